// The main window's profile commands: New, Open, Close, Save, Save As, Load From
// Transceiver, Program, Compare and Exit, the save question, the caption and the start
// profile.
#include <QApplication>
#include <QFileInfo>

#include "editors/ui/reopen_file.h"
#include "files/profile_file.h"
#include "profile/command_line.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/private_ini.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/ui/modal_runner.h"
#include "shell/engine_bridge.h"
#include "shell/main_window.h"
#include "shell/shell_strings.h"
#include "shell/splash_screen.h"
#include "shell/transceiver_type_dialog.h"

namespace {

// Sets the wait cursor when built and restores it when destroyed, so every return and every
// exception restores it. Override cursors stack: OpenProfileFile and QuorvImportUP_BitBtnClick
// each hold one at the same time, and each pops only its own. Copying is deleted so that each
// object pushes once and pops once.
class Hourglass {
  public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// The caption of the program's own message boxes.
QString appTitle() {
    const QString title = SyxApplicationTitle();
    // The program's own title is used when SyxApplicationTitle gives one; otherwise the fixed
    // title from shell_text is used.
    return title.isEmpty() ? shell_text::kApplicationTitle : title;
}

}  // namespace

// ---------------------------------------------------------------- caption and names

void TQuorvMain_Form::writeCaption(const QString& form, const QString& profile) {
    // The window title is the form text, then the current radio type name, then the profile label,
    // then the profile. With no radio type object, the type part is empty.
    const QString type = SyxRadioType ? SyxRadioType->currentName : QString();
    setWindowTitle(form + type + shell_text::kCaptionProfile + profile);
}

// This marks the profile as named. It also keeps the name twice: as text in profileName_ and as
// CP1252 bytes in the profile file state.
void TQuorvMain_Form::SetProfileCaption(const QString& fileName) {
    profileName_ = fileName;
    writeCaption(shell_text::kCaptionTransceiver, fileName);
    profileNamed_ = true;
    PrgProfileFileState().profileName = ruvo::stringToCp1252(fileName);
}

bool TQuorvMain_Form::IsSupportedType(const QString& typeName) {
    // Only these two type names are refused. Every other name passes, including an empty one.
    return typeName != QLatin1String("Sorv") && typeName != QLatin1String("4730M");
}

QString TQuorvMain_Form::TransceiverTypeNameOf(int number) {
    const QString name = SyxRadioTypeNameOfNumber(number);
    // A number with no known name gives "Kelo".
    return name.isEmpty() ? QStringLiteral("Kelo") : name;
}

QString TQuorvMain_Form::TransceiverTypeName() {
    return TransceiverTypeNameOf(ShellTransceiverNumber());
}

QString TQuorvMain_Form::DefaultTypeName() {
    // The stored default option is mapped to a type code through the chooser's InitialCode. The
    // name is then looked up by that code, and a code with no entry gives an empty name.
    const int code = TUpfChooseUPType_Form::InitialCode(RuvoOptions().DefaultTransceiverType);
    return TSyxRadioType_cls().names.value(code);
}

// ---------------------------------------------------------------- the empty profile

void TQuorvMain_Form::clear3GNetworks() {
    // The OnChange handler is taken out before Clear and put back afterwards. This way, clearing
    // fires no change event and does not mark the new profile as modified.
    if (!Current3GNetworks) return;
    // Emptied for another profile: no change event, the new profile is not modified.
    auto onChange = std::move(Current3GNetworks->OnChange);
    Current3GNetworks->OnChange = nullptr;
    Current3GNetworks->Clear();
    Current3GNetworks->OnChange = std::move(onChange);
}

bool TQuorvMain_Form::setUpEmptyProfile(int systemType, const QString& typeName,
                                        const QString& captionForm) {
    // CloseEditors runs before anything else changes. If an editor refuses to close, the method
    // returns false and the open profile's data, type and caption stay as they were.
    profileNamed_ = false;
    if (!CloseEditors()) return false;
    SyxCurrentSysCfg->FreeDeviceConfigurations();
    SetModified(false);
    SyxCurrentSysCfg->SetSystemType(systemType);
    SyxRadioType->SetRadioType(typeName);
    SyxCurrentSysCfg->LoadDefaultAccessRights();
    writeCaption(captionForm, shell_text::kUnnamed);
    profileNamed_ = false;
    profileName_.clear();
    PrgProfileFileState().profileName.clear();
    clear3GNetworks();
    // The profile is rebuilt in this order: configurations freed, modified flag cleared, system
    // and radio type set, default access rights loaded, caption set to the unnamed text, names
    // cleared, 3G networks emptied, then the channel editor, clipboard tables and editors
    // refreshed.
    RefreshChannelEditor();
    TGdbDBCommonServices::EmptyClipboardTables();
    RefreshEditors();
    return true;
}

int TQuorvMain_Form::chooseTypeCode(bool* accepted) {
    // The dialog's chosenCode is returned whatever button closed it. The caller learns whether the
    // dialog was accepted only through the optional accepted pointer, which may be null.
    TUpfChooseUPType_Form dialog(this);
    const int result = RsdShowModal(dialog);
    if (accepted) *accepted = result == QDialog::Accepted;
    return dialog.chosenCode;
}

bool TQuorvMain_Form::NewProfile(QObject* sender, int systemType, const QString& typeName,
                                 bool prompt, bool fromFile) {
    // Unsaved changes are settled first; Cancel or a failed save ends the call before anything is
    // read. With a null sender, the given system type and type name are used as they are. With a
    // sender, the system becomes sstMobile and the type comes from the import file, from the
    // dialog, or from the default.
    if (!ConfirmSave()) return false;
    QString type = typeName;
    int system = systemType;
    const TRuvoOptions& options = RuvoOptions();
    // A refused profile leaves the open one as it was, with its file.
    const bool hadFile = ProfileHasFile;
    // Each refusal sets the radio type's refused flag and restores ProfileHasFile to its value on
    // entry, because it is cleared at the start of the sender branch.
    auto refuse = [hadFile] {
        SyxRadioType->refused = true;
        ProfileHasFile = hadFile;
        return false;
    };
    if (sender) {
        system = sstMobile;
        // The type dialog is asked only for a new profile that is not taken from a file, when the
        // caller asks for a prompt and the option PromptForTransceiverType is on.
        const bool ask = !fromFile && prompt && options.PromptForTransceiverType;
        int chosen = 0;
        if (ask) {
            bool accepted = false;
            chosen = chooseTypeCode(&accepted);
            if (!accepted) return false;
        }
        ProfileHasFile = false;
        if (fromFile) {
            const QString fileName = options.CurrentImportProfile;
            // Reading the type must not create the file when it is missing.
            if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
                RuvoPrompts().messageBox(shell_text::kProfileMissing.arg(fileName),
                                         shell_text::kErrorCaption, MsgIcon::Error, mbOK);
                return refuse();
            }
            try {
                auto file = RuvoOpenPrivateIni(fileName);
                // A file that is not a profile file is closed unread and refused, and the error is
                // logged with its full path.
                if (!TPrgProfileFiles::IsProfileFile(*file)) {
                    TPrivateIniFile::CloseAndFree(file, false);
                    GmnLog(kLogError, QStringLiteral("Not a profile file, refused: ") + fileName);
                    RuvoPrompts().messageBox(
                        shell_text::kNotAProfile.arg(QFileInfo(fileName).fileName()),
                        shell_text::kErrorCaption, MsgIcon::Error, mbOK);
                    return refuse();
                }
                // The type is read as bytes from General/TransceiverType and decoded from CP1252.
                // A missing key gives an empty type, which falls back to the default type below.
                type = ruvo::cp1252ToString(
                    RuvoIniReadString("General", "TransceiverType", QByteArray(), *file));
                TPrivateIniFile::CloseAndFree(file, false);
            } catch (const RuvoException& e) {
                // A RuvoException raised while opening or reading the file is shown with its own
                // message, and the profile is refused.
                RuvoPrompts().messageBox(e.message(), appTitle(), MsgIcon::Error, mbOK);
                return refuse();
            }
            if (type.isEmpty()) type = DefaultTypeName();
        } else if (ask) {
            type = TSyxRadioType_cls().names.value(chosen);
        } else {
            type = DefaultTypeName();
        }
    }
    // The flag is cleared before the checks. Each failing check sets it again through refuse, so
    // it stays false only when the profile is set up.
    SyxRadioType->refused = false;
    // The supported-type check applies only to a type read from a file. A type from the dialog or
    // from the default is only checked to be known.
    if (fromFile && !IsSupportedType(type)) {
        RuvoPrompts().messageBox(shell_text::kCannotLoadProfileType.arg(type, type), appTitle(),
                                 MsgIcon::Warning, mbOK);
        return refuse();
    }
    if (SyxRadioTypeCode(type) < 0) {
        // A type this program does not know: nothing of the open profile is touched.
        GmnLog(kLogError,
               QStringLiteral("Profile of unknown transceiver type '%1' refused").arg(type));
        RuvoPrompts().messageBox(shell_text::kUnknownType.arg(type), appTitle(), MsgIcon::Warning,
                                 mbOK);
        return refuse();
    }
    // Setting up the empty profile fails only when an editor refuses to close. In that case the
    // open profile stays and the call is refused as well.
    if (!setUpEmptyProfile(system, type, shell_text::kCaptionTransceiver)) return refuse();
    return true;
}

bool TQuorvMain_Form::AdoptTransceiverType() {
    // The type comes from the transceiver's number, not from a file or dialog. No save question is
    // asked here. On success the caption uses the system label and the profile has no file.
    const QString type = TransceiverTypeName();
    SyxRadioType->refused = false;
    if (!IsSupportedType(type)) {
        RuvoPrompts().messageBox(shell_text::kCannotLoadFromType.arg(type, type), appTitle(),
                                 MsgIcon::Warning, mbOK);
        SyxRadioType->refused = true;
        return false;
    }
    if (!setUpEmptyProfile(sstMobile, type, shell_text::kCaptionSystem)) {
        SyxRadioType->refused = true;
        return false;
    }
    ProfileHasFile = false;
    return true;
}

void TQuorvMain_Form::ResetToEmptyProfile() {
    // The current system type and radio type are kept when their objects exist; otherwise
    // sstMobile and the default type are used. ProfileHasFile is cleared even if the editors
    // refuse to close.
    const int system = SyxCurrentSysCfg ? SyxCurrentSysCfg->systemType : sstMobile;
    const QString type = SyxRadioType ? SyxRadioType->currentName : DefaultTypeName();
    setUpEmptyProfile(system, type, shell_text::kCaptionTransceiver);
    ProfileHasFile = false;
}

// ---------------------------------------------------------------- the save question

bool TQuorvMain_Form::ConfirmSave() {
    if (!Modified()) return true;
    const int answer = RuvoPrompts().messageBox(shell_text::kSaveChanges, shell_text::kConfirmation,
                                                MsgIcon::Confirmation, mbYes | mbNo | mbCancel);
    // No discards the changes by clearing the modified flag, so no later check asks again.
    if (answer == mrNo) {
        SetModified(false);
        return true;
    }
    // Cancel, and any other answer (the box gives mrCancel when it is closed without a button),
    // keeps the profile and stops the caller.
    if (answer != mrYes) return false;
    // Yes: the profile goes on only once it is saved. A cancelled file dialog or a failed
    // write keeps it open and modified.
    try {
        // Save clears the modified flag only when the save succeeds. An exception is passed to
        // HandleException and counts as not saved.
        QuorvSaveUP_SubMenuItemClick();
    } catch (const std::exception& e) {
        HandleException(e);
        return false;
    }
    return !Modified();
}

// ---------------------------------------------------------------- commands

void TQuorvMain_Form::QuorvCreateNewUP_BitBtnClick() {
    PostActiveEditor();
    // Passing this as the sender makes the new profile a mobile one, with its type from the dialog
    // or from the default, and not read from a file.
    if (!NewProfile(this, sstMobile, QString(), true, false)) return;
    profileName_.clear();
    clear3GNetworks();
    if (TRuvoEditorForm* channels = Editor(ekChannels)) {
        (void)channels;
        // The channel count is shown only while the channel editor is open. It shows 0 when there
        // is no device configuration or work table for the channel book, against the data limit's
        // maximum for that book.
        const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel];
        Dataset* table = cfg ? cfg->workTables[kBookChannel] : nullptr;
        ShowChannelCount(table ? table->recordCount() : 0,
                         GlmBkDataLimits->GetMaxRecords(kBookChannel), true);
    }
}

void TQuorvMain_Form::QuorvOpenUP_BitBtnClick() {
    PostActiveEditor();
    OpenProfileFile(QString());
}

void TQuorvMain_Form::OpenProfileFile(const QString& fileName) {
    // A named file that is not there is reported before the save question. Nothing changes and no
    // file is created. An empty name makes the import show the file dialog.
    if (!fileName.isEmpty() && !QFileInfo(fileName).isFile()) {
        // A recent entry or a start profile whose file has gone: said plainly, nothing
        // changes and nothing is created.
        RuvoPrompts().messageBox(shell_text::kProfileMissing.arg(fileName),
                                 shell_text::kErrorCaption, MsgIcon::Error, mbOK);
        return;
    }
    if (!ConfirmSave()) return;
    // directOpen_ tells QuorvImportUP_BitBtnClick to skip its file dialog and use
    // CurrentImportProfile. ClearDirect resets it on every way out of this method, including an
    // exception.
    directOpen_ = false;
    TRuvoOptions& options = RuvoOptions();
    // An open that is refused or fails leaves the settings naming the profile on screen.
    const QString previousImport = options.CurrentImportProfile;
    // Before the import, profileName_ already names the new file so that code running during the
    // import sees it. A refused or failed open puts both values back.
    const QString previousName = profileName_;
    if (!fileName.isEmpty()) {
        profileName_ = QFileInfo(fileName).fileName();
        options.CurrentImportProfile = fileName;
        directOpen_ = true;
    }
    struct ClearDirect {
        bool& flag;
        ~ClearDirect() { flag = false; }
    } clearDirect{directOpen_};
    {
        Hourglass busy;
        bool opened = false;
        try {
            opened = QuorvImportUP_BitBtnClick();
        } catch (...) {
            options.CurrentImportProfile = previousImport;
            throw;
        }
        if (!opened) {
            options.CurrentImportProfile = previousImport;
            profileName_ = previousName;
            return;
        }
        if (TRuvoEditorForm* channels = Editor(ekChannels)) {
            // After a successful open, the channel editor reloads its list access for the channel
            // book, shows it, updates its local Edit menu, moves its table to the first record and
            // shows the record count.
            channels->LoadListAccess(kBookChannel);
            ShowListAccess(channels->listAccess);
            channels->UpdateLocalEditMenu();
            const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel];
            Dataset* table = cfg ? cfg->workTables[kBookChannel] : nullptr;
            if (table) table->first();
            ShowChannelCount(table ? table->recordCount() : 0,
                             GlmBkDataLimits->GetMaxRecords(kBookChannel), true);
        }
    }
    // The profile to load next time is the file name from the caption (SetProfileCaption stores
    // only the name without the folder), or empty for an unnamed profile.
    options.CurrentLoadProfile = profileNamed_ ? profileName_ : QString();
}

bool TQuorvMain_Form::QuorvImportUP_BitBtnClick() {
    TRuvoOptions& options = RuvoOptions();
    // The dialog is skipped only for a direct open of a file that exists. Otherwise it starts in
    // the folder of the last import when that path exists, or else in the Profiles folder under
    // the application data folder.
    if (!(directOpen_ && QFileInfo(options.CurrentImportProfile).isFile())) {
        QString folder;
        if (!options.CurrentImportProfile.isEmpty() &&
            QFileInfo(options.CurrentImportProfile).exists())
            folder = QFileInfo(options.CurrentImportProfile).absolutePath();
        else
            folder = OptGetAppDataDir() + QStringLiteral("/Profiles");
        const QString chosen =
            RuvoPrompts().openFileName(QString(), shell_text::kProfileFilter, folder);
        if (chosen.isEmpty()) return false;
        if (!QFileInfo(chosen).isFile()) {
            RuvoPrompts().messageBox(shell_text::kProfileMissing.arg(chosen),
                                     shell_text::kErrorCaption, MsgIcon::Error, mbOK);
            return false;
        }
        options.CurrentImportProfile = chosen;
    }
    // Editors are closed before loading. If one refuses, the open ends as not opened and the
    // profile on screen is kept.
    if (!CloseEditors()) return false;
    {
        Hourglass busy;
        try {
            // Loading goes through the shell's connect-and-identify step and, when a run object
            // exists, ShellRunOpen. Any exception resets to an empty profile, unless the load was
            // refused, and is then rethrown.
            ShellConnectAndIdentify(7);
            if (ShellRunObjectExists()) ShellRunOpen();
        } catch (...) {
            // The profile on screen is no longer the file's: an empty profile, named by
            // nothing, takes its place.
            if (!SyxRadioType->refused) ResetToEmptyProfile();
            throw;
        }
    }
    // A refused load ends with no recent-file entry and no caption change.
    if (SyxRadioType->refused) return false;
    if (profileRecent_) profileRecent_->Add(options.CurrentImportProfile);
    SetProfileCaption(QFileInfo(options.CurrentImportProfile).fileName());
    return true;
}

void TQuorvMain_Form::QuorvCloseUP_SubMenuItemClick() {
    // After the save question, the type comes from the dialog's chosen code whatever button closed
    // it, or from the default type. The load-on-start profile is cleared only when the editors did
    // close.
    if (!ConfirmSave()) return;
    ProfileHasFile = false;
    QString type;
    if (RuvoOptions().PromptForTransceiverType)
        type =
            TSyxRadioType_cls().names.value(chooseTypeCode(nullptr));  // whichever button closed it
    else
        type = DefaultTypeName();
    if (!setUpEmptyProfile(sstMobile, type, shell_text::kCaptionTransceiver)) return;
    RuvoOptions().CurrentLoadProfile.clear();
    SetModified(false);
}

void TQuorvMain_Form::QuorvSaveUP_SubMenuItemClick() {
    PostActiveEditor();
    Hourglass busy;
    // Save and Save As differ only in the number passed to ShellSaveProfile and in the
    // PostActiveEditor call. When the save fails, the modified flag stays set, so ConfirmSave
    // reports the profile as not saved.
    if (ShellSaveProfile(5)) {
        SetModified(false);
        SetProfileCaption(QFileInfo(RuvoOptions().CurrentExportProfile).fileName());
    }
}

void TQuorvMain_Form::QuorvSaveUPAs_SubMenuItemClick() {
    Hourglass busy;
    if (ShellSaveProfile(6)) {
        SetModified(false);
        SetProfileCaption(QFileInfo(RuvoOptions().CurrentExportProfile).fileName());
    }
}

bool TQuorvMain_Form::checkSerialPort() {
    // A negative SerialPort means no COM port is set. Each device command shows the error and
    // stops before any connection is made.
    if (RuvoOptions().SerialPort >= 0) return true;
    RuvoPrompts().messageBox(shell_text::kNoComPort, shell_text::kComPortError, MsgIcon::Error,
                             mbOK);
    return false;
}

void TQuorvMain_Form::QuorvReadPXBDevice_BitBtnClick() {
    if (!checkSerialPort()) return;
    // Reading from the transceiver replaces the profile, so unsaved changes are settled first. The
    // read runs only when identification did not refuse the transceiver type.
    if (!ConfirmSave()) return;
    PostActiveEditor();
    ShellConnectAndIdentify(1);
    profileName_.clear();
    if (!SyxRadioType->refused) ShellUniformRun(1);
}

void TQuorvMain_Form::QuorvProgramPXBDevice_BitBtnClick() {
    if (!checkSerialPort()) return;
    PostActiveEditor();
    // Identification runs before the type check, so the type is the connected transceiver's. An
    // unsupported type is warned about and nothing is programmed; its name fills both placeholders
    // of the message.
    ShellConnectAndIdentify(0);
    const QString type = TransceiverTypeName();
    if (IsSupportedType(type))
        ShellUniformRun(0);
    else
        RuvoPrompts().messageBox(shell_text::kCannotProgramType.arg(type, type), appTitle(),
                                 MsgIcon::Warning, mbOK);
}

void TQuorvMain_Form::QuorvVerifyPXBDevice_BitBtnClick() {
    if (!checkSerialPort()) return;
    PostActiveEditor();
    // This works like Program: identify first, then compare only for a supported type.
    ShellConnectAndIdentify(2);
    const QString type = TransceiverTypeName();
    if (IsSupportedType(type))
        ShellUniformRun(2);
    else
        RuvoPrompts().messageBox(shell_text::kCannotCompareType.arg(type, type), appTitle(),
                                 MsgIcon::Warning, mbOK);
}

void TQuorvMain_Form::QuorvExit_BitBtnClick() {
    close();
}

// ---------------------------------------------------------------- the start profile

void TQuorvMain_Form::QuorvLoadStartProfile() {
    Hourglass busy;
    TRuvoOptions& options = RuvoOptions();
    bool commandLineProfile = false;
    // A command-line profile counts only when its file exists. Its absolute path then replaces the
    // import path, and it is opened even when the option to load the last profile is off.
    const QString named = GmnParamIsSet(kParmProfile) ? GmnParamText(kParmProfile) : QString();
    if (!named.isEmpty() && QFileInfo(named).isFile()) {
        options.CurrentImportProfile = QFileInfo(named).absoluteFilePath();
        commandLineProfile = true;
    }
    // The splash is closed on every return from here.
    struct CloseSplash {
        ~CloseSplash() { SplashClose(); }
    } closeSplash;
    // With nothing to open at start, the splash is shown with 2000 and the method returns.
    if (!commandLineProfile && !options.LoadLastProfileOnStartup) {
        SplashShow(2000, true);
        return;
    }
    if (!options.CurrentImportProfile.isEmpty()) {
        SplashShow(0, true);
        // The profile opens, if there is one, and the open windows are restored; each goes through
        // its own Guard call. Windows are restored only when the option to load the last profile
        // is on, so a command-line profile alone restores none.
        Guard([this, &options] { OpenProfileFile(options.CurrentImportProfile); });
    }
    if (options.LoadLastProfileOnStartup) Guard([this] { RestoreOpenWindows(); });
}
