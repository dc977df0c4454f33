// The settings file ruvo.ini: every option with its section, key and type, in the order in
// which the file is written, and the routines that load and save them.
#include <QDir>
#include <QFile>

#include "profile/errors.h"
#include "profile/private_ini.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/text_cipher.h"
#include "profile/trace_log.h"

namespace {

// Text and Path differ only in how the QString becomes bytes in the file.
enum class Kind { Integer, Boolean, Text, Path };

// One option of the file. Texts are Windows-1252 bytes in the file; paths are kept in the
// file-name encoding of the system, so that any folder name comes back unchanged.
struct Entry {
    // Each helper below sets exactly one of the three member pointers, the one that matches kind,
    // and leaves the other two null.
    const char* section;
    const char* key;
    Kind kind;
    int TRuvoOptions::*integer = nullptr;
    bool TRuvoOptions::*boolean = nullptr;
    QString TRuvoOptions::*text = nullptr;
};

constexpr Entry I(const char* s, const char* k, int TRuvoOptions::*m) {
    return {s, k, Kind::Integer, m, nullptr, nullptr};
}
constexpr Entry B(const char* s, const char* k, bool TRuvoOptions::*m) {
    return {s, k, Kind::Boolean, nullptr, m, nullptr};
}
constexpr Entry T(const char* s, const char* k, QString TRuvoOptions::*m) {
    return {s, k, Kind::Text, nullptr, nullptr, m};
}
constexpr Entry P(const char* s, const char* k, QString TRuvoOptions::*m) {
    return {s, k, Kind::Path, nullptr, nullptr, m};
}

const char kComm[] = "Communications";
const char kGen[] = "General";
const char kHide[] = "Hiding";
const char kTrx[] = "Transceiver";
const char kList[] = "List";
const char kPasswordKey[] = "DefaultAdminPassword";
const char kExtraDeviceKey[] = "ExtraSerialDevice";

using O = TRuvoOptions;
// Both loading and saving walk this table, so its order is the order of keys in the written file.
// A new option needs a member in TRuvoOptions, its default, and one line here.
const Entry kEntries[] = {
    I(kComm, "SerialPort", &O::SerialPort),
    B(kGen, "LoadLastProfileOnStartup", &O::LoadLastProfileOnStartup),
    B(kGen, "OptTileHoriz_b", &O::OptTileHoriz_b),
    B(kGen, "OptTileVert_b", &O::OptTileVert_b),
    B(kGen, "OptTileCascade_b", &O::OptTileCascade_b),
    T(kGen, "OptProfileWindows_str", &O::OptProfileWindows_str),
    P(kGen, "CurrentLoadProfile", &O::CurrentLoadProfile),
    P(kGen, "CurrentImageFile", &O::CurrentImageFile),
    P(kGen, "CurrentImportZeltChannels", &O::CurrentImportZeltChannels),
    P(kGen, "CurrentImportProfile", &O::CurrentImportProfile),
    P(kGen, "CurrentExportProfile", &O::CurrentExportProfile),
    P(kGen, "CurrentExportRteFile", &O::CurrentExportRteFile),
    B(kGen, "OptUseToolbar", &O::OptUseToolbar),
    I(kGen, "LastTempTableNumber", &O::LastTempTableNumber),
    I(kGen, "LastChildWinMode", &O::LastChildWinMode),
    I(kGen, "LastMainWinMode", &O::LastMainWinMode),
    B(kGen, "PreviewPrinting", &O::PreviewPrinting),
    B(kGen, "DaylightSavings", &O::DaylightSavings),
    T(kGen, "DaylightSavingsLastUpdate", &O::DaylightSavingsLastUpdate),
    T(kGen, "DaylightSavingsOffset", &O::DaylightSavingsOffset),
    T(kGen, "UTCOffset", &O::UTCOffset),
    T(kGen, "UTCOffsetLastUpdate", &O::UTCOffsetLastUpdate),
    I(kGen, "TimeZoneIndex", &O::TimeZoneIndex),
    B(kHide, "ShowFactoryHiddenSettings", &O::ShowFactoryHiddenSettings),
    B(kHide, "ShowFactoryLockedSettings", &O::ShowFactoryLockedSettings),
    B(kHide, "ShowAdminHiddenSettings", &O::ShowAdminHiddenSettings),
    B(kHide, "ShowAdminLockedSettings", &O::ShowAdminLockedSettings),
    B(kHide, "ShowUserHiddenSettings", &O::ShowUserHiddenSettings),
    B(kHide, "ShowUserLockedSettings", &O::ShowUserLockedSettings),
    B(kTrx, "PromptForTransceiverType", &O::PromptForTransceiverType),
    I(kTrx, "DefaultTransceiverType", &O::DefaultTransceiverType),
    T(kTrx, kPasswordKey, &O::DefaultAdminPassword),
    B(kList, "PromptForSelectingListsToProcess", &O::PromptForSelectingListsToProcess),
    B(kList, "AlwaysUseOrPromptForChannels", &O::AlwaysUseOrPromptForChannels),
    B(kList, "AlwaysUseOrPromptForModes", &O::AlwaysUseOrPromptForModes),
    B(kList, "AlwaysUseOrPromptForNetworks", &O::AlwaysUseOrPromptForNetworks),
    B(kList, "AlwaysUseOrPromptForAddresses", &O::AlwaysUseOrPromptForAddresses),
    B(kList, "AlwaysUseOrPromptForPhoneLinks", &O::AlwaysUseOrPromptForPhoneLinks),
    B(kList, "AlwaysUseOrPromptForControls", &O::AlwaysUseOrPromptForControls),
    B(kList, "AlwaysUseOrPromptForKeys", &O::AlwaysUseOrPromptForKeys),
    B(kList, "AlwaysUseOrPromptForNets", &O::AlwaysUseOrPromptForNets),
};

// The password entry is recognised by its key name, because it takes the cipher step on both read
// and write.
bool isPassword(const Entry& e) {
    return qstrcmp(e.key, kPasswordKey) == 0;
}

// Paths use the system's file-name encoding through QFile::encodeName; every other text is stored
// as Windows-1252.
QByteArray toBytes(const QString& text, Kind kind) {
    return kind == Kind::Path ? QFile::encodeName(text) : ruvo::stringToCp1252(text);
}

QString fromBytes(const QByteArray& bytes, Kind kind) {
    return kind == Kind::Path ? QFile::decodeName(bytes) : ruvo::cp1252ToString(bytes);
}

// A stored text whose escapes are damaged gives its default; the trace log says which.
QString readText(TPrivateIniFile& file, const Entry& e, const QString& def) {
    try {
        // The default goes in as bytes in the same encoding, so a missing key decodes back to def.
        return fromBytes(RuvoIniReadString(e.section, e.key, toBytes(def, e.kind), file), e.kind);
    } catch (const EConvertError& error) {
        GmnLog(kLogError,
               QStringLiteral("Settings: [%1] %2 is damaged (%3); the default is used")
                   .arg(QLatin1String(e.section), QLatin1String(e.key), error.message()));
        return def;
    }
}

QString readPassword(TPrivateIniFile& file, const Entry& e) {
    const QString stored = readText(file, e, QString());
    try {
        // The stored text goes back to Windows-1252 bytes before it is deciphered, which reverses
        // the encipher step in OptSaveSettings.
        return ruvo::cp1252ToString(CtrCodeString(ruvo::stringToCp1252(stored), kCtrDecipher));
    } catch (const EFormatError& error) {
        GmnLog(kLogError,
               QStringLiteral(
                   "Settings: the stored default administrator password cannot be read (%1); "
                   "no default password is used")
                   .arg(error.message()));
        return QString();
    }
}

}  // namespace

QString OptSettingsFileName() {
    return OptGetDataDir() + QStringLiteral("/ruvo.ini");
}

void OptLoadSettings() {
    // The return value is not checked here; if the folder is missing, RuvoOpenPrivateIni is the
    // call that fails and raises the error.
    OptEnsureDataDir();  // a failure shows as the file's creation error below
    std::unique_ptr<TPrivateIniFile> file =
        RuvoOpenPrivateIni(OptSettingsFileName(), RuvoFileAccess::OwnerOnly);
    // Defaults are computed on each call, because the path defaults depend on the data root.
    const TRuvoOptions def = OptDefaultValues();
    TRuvoOptions& o = RuvoOptions();
    for (const Entry& e : kEntries) {
        switch (e.kind) {
            case Kind::Integer:
                // RuvoIniReadInteger falls back to the default both for a missing key and for a
                // value that is not a number.
                o.*e.integer = RuvoIniReadInteger(e.section, e.key, def.*e.integer, *file);
                break;
            case Kind::Boolean:
                o.*e.boolean = RuvoIniReadBool(e.section, e.key, def.*e.boolean, *file);
                break;
            case Kind::Text:
            case Kind::Path:
                o.*e.text =
                    isPassword(e) ? readPassword(*file, e) : readText(*file, e, def.*e.text);
                break;
        }
    }
    // ExtraSerialDevice is not in kEntries; it is read on its own as a path with an empty default,
    // because its key exists only when it is set.
    o.ExtraSerialDevice =
        readText(*file, P(kComm, kExtraDeviceKey, &O::ExtraSerialDevice), QString());
    // Load passes false to CloseAndFree; the save routine passes true.
    TPrivateIniFile::CloseAndFree(file, false);
}

void OptSaveSettings() {
    OptEnsureDataDir();  // a failure shows as the file's creation error below
    std::unique_ptr<TPrivateIniFile> file =
        RuvoOpenPrivateIni(OptSettingsFileName(), RuvoFileAccess::OwnerOnly);
    const TRuvoOptions& o = RuvoOptions();
    for (const Entry& e : kEntries) {
        switch (e.kind) {
            case Kind::Integer:
                RuvoIniWriteInteger(e.section, e.key, o.*e.integer, *file);
                break;
            case Kind::Boolean:
                RuvoIniWriteBool(e.section, e.key, o.*e.boolean, *file);
                break;
            case Kind::Text:
            case Kind::Path: {
                QByteArray bytes = toBytes(o.*e.text, e.kind);
                // Enciphering works on the Windows-1252 bytes, the form that readPassword
                // deciphers from.
                if (isPassword(e)) bytes = CtrCodeString(bytes, kCtrEncipher);
                RuvoIniWriteString(e.section, e.key, bytes, *file);
                break;
            }
        }
        // The extra device is handled at the SerialPort entry, so its key is written at that point
        // of the fixed order. It is deleted when empty, so the file holds it only while it is set.
        if (e.integer == &O::SerialPort) {
            if (o.ExtraSerialDevice.isEmpty())
                file->DeleteKey(kComm, kExtraDeviceKey);
            else
                RuvoIniWriteString(kComm, kExtraDeviceKey, QFile::encodeName(o.ExtraSerialDevice),
                                   *file);
        }
    }
    TPrivateIniFile::CloseAndFree(file, true);
}

void OptApplyListOptions() {
    // With no current system configuration there are no device slots to set, so nothing is done.
    if (!SyxCurrentSysCfg) return;
    const TRuvoOptions& o = RuvoOptions();
    // Indexed by list number: 0 Control, 1 Channel, 2 Network, 3 Phone Link, 4 Address, 5 Keypad,
    // 6 NET, 7 Mode. The last three lists are always processed.
    const bool flags[kBookCount] = {o.AlwaysUseOrPromptForControls,
                                    o.AlwaysUseOrPromptForChannels,
                                    o.AlwaysUseOrPromptForNetworks,
                                    o.AlwaysUseOrPromptForPhoneLinks,
                                    o.AlwaysUseOrPromptForAddresses,
                                    o.AlwaysUseOrPromptForKeys,
                                    o.AlwaysUseOrPromptForNets,
                                    o.AlwaysUseOrPromptForModes,
                                    true,
                                    true,
                                    true};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        TSyxDeviceConfiguration_cls* device = SyxDeviceTable[static_cast<size_t>(slot)];
        // A slot is skipped when the configuration lacks it or the device table holds no object
        // for it.
        if (!SyxCurrentSysCfg->HasSlot(slot) || !device) continue;
        for (int list = 0; list < kBookCount; ++list)
            device->process[static_cast<size_t>(list)] = flags[list] ? 1 : 0;
    }
}
