/*
 * Routes main-window requests from the programming code through a table of optional hooks, so the
 * same code runs with or without a window. Each PrgMain function reads its hook from the single
 * TPrgMainWindowCallbacks object and calls it when set. When the hook is empty, the call is
 * skipped, answered with mrCancel, or handed to a headless routine. Those headless routines
 * rebuild an empty profile through PrgSetUpEmptyProfile.
 */
#include "device/engine_callbacks.h"

#include <QFileInfo>

#include "device/engine_strings.h"
#include "device/programming_engine.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/private_ini.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/trace_log.h"

TPrgMainWindowCallbacks& PrgMainWindowCallbacks() {
    // Built on the first call and shared by every caller afterwards. A window fills in its
    // members, and any member left empty falls back as the functions below show.
    static TPrgMainWindowCallbacks hooks;
    return hooks;
}

bool PrgMainAdoptTransceiverType() {
    const auto& h = PrgMainWindowCallbacks().AdoptTransceiverType;
    return h ? h() : PrgHeadlessAdoptTransceiverType();
}

bool PrgMainNewProfileFromFile() {
    const auto& h = PrgMainWindowCallbacks().NewProfileFromFile;
    return h ? h() : PrgHeadlessNewProfileFromFile();
}

void PrgMainSetModified(bool modified) {
    if (const auto& h = PrgMainWindowCallbacks().SetModified) h(modified);
}

void PrgMainShowListAccess(int accessWord) {
    if (const auto& h = PrgMainWindowCallbacks().ShowListAccess) h(accessWord);
}

void PrgMainRefreshChannelEditor() {
    if (const auto& h = PrgMainWindowCallbacks().RefreshChannelEditor) h();
}

void PrgMainResetToEmptyProfile() {
    const auto& h = PrgMainWindowCallbacks().ResetToEmptyProfile;
    if (h)
        h();
    else
        PrgHeadlessResetToEmptyProfile();
}

void PrgMainShowSaveWait(bool shown) {
    if (const auto& h = PrgMainWindowCallbacks().ShowSaveWait) h(shown);
}

int PrgMainSelectDevices(QList<TIDevDesc_Type>& devices) {
    const auto& h = PrgMainWindowCallbacks().SelectDevices;
    // Without a hook no devices can be chosen, so the call reports mrCancel and leaves the list as
    // it was.
    return h ? h(devices) : mrCancel;
}

void PrgMainSetHourglass(bool busy) {
    if (const auto& h = PrgMainWindowCallbacks().SetHourglass) h(busy);
}

// ---------------------------------------------------------------- the model's part

void PrgSetUpEmptyProfile(int systemType, const QString& radioTypeName) {
    // Old device configurations are freed before the system type changes. The profile is then
    // marked unmodified and the default access rights are loaded after the new type is set.
    SyxCurrentSysCfg->FreeDeviceConfigurations();
    PrgMainSetModified(false);
    SyxCurrentSysCfg->SetSystemType(systemType);
    SyxRadioType->SetRadioType(radioTypeName);
    SyxCurrentSysCfg->LoadDefaultAccessRights();
    if (Current3GNetworks) Current3GNetworks->Clear();
    ProfileHasFile = false;
}

bool PrgHeadlessAdoptTransceiverType() {
    QString name = SyxRadioType->currentName;
    if (PrgProgrammingProgress) {
        const QString reported =
            PrgExpectedRadioTypeName(PrgProgrammingProgress->DetectRadioType());
        // An empty name for the detected type keeps the current name, so a failed detection still
        // yields a profile.
        if (!reported.isEmpty()) name = reported;
    }
    PrgSetUpEmptyProfile(sstMobile, name);
    return true;
}

bool PrgHeadlessNewProfileFromFile() {
    const QString fileName = RuvoOptions().CurrentImportProfile;
    // An empty name, or a path that is not a regular file, throws with the path quoted in the
    // message.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        throw RuvoGeneralError(prg_text::kProfileMissing.arg(fileName));
    QString name;
    {
        auto file = RuvoOpenPrivateIni(fileName);
        name = QString::fromLatin1(
            RuvoIniReadString("General", "TransceiverType", QByteArray(), *file));
        // The ini file is closed inside its own block, before the name it gave is checked.
        TPrivateIniFile::CloseAndFree(file, false);
    }
    // With no TransceiverType in the file, the default from the options is used. value() gives an
    // empty string when that index is out of range, and that empty name then fails the code check.
    if (name.isEmpty()) name = SyxRadioType->names.value(RuvoOptions().DefaultTransceiverType);
    // A negative code is refused. refused is set, no profile is built and the caller gets false.
    if (SyxRadioTypeCode(name) < 0) {
        GmnLog(kLogError,
               QStringLiteral("Profile of unknown transceiver type '%1' refused").arg(name));
        SyxRadioType->refused = true;
        return false;
    }
    SyxRadioType->refused = false;
    PrgSetUpEmptyProfile(sstMobile, name);
    return true;
}

void PrgHeadlessResetToEmptyProfile() {
    PrgSetUpEmptyProfile(SyxCurrentSysCfg->systemType, SyxRadioType->currentName);
}
