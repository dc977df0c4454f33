#pragma once
// The program's options: process-wide values that the settings file ruvo.ini keeps
// between runs, and the folders the rest of the program uses.

#include <QString>
#include <QStringList>

struct TRuvoOptions {
    // [Communications]
    int SerialPort = -1;  // 0-based port index, -1 none
    // A further serial device to offer among the ports, such as a pseudo-terminal of a
    // simulated radio ("ExtraSerialDevice"; written only when set).
    QString ExtraSerialDevice;
    // [General]
    bool LoadLastProfileOnStartup = false;
    bool OptTileHoriz_b = false;
    bool OptTileVert_b = false;
    bool OptTileCascade_b = false;
    QString OptProfileWindows_str;
    QString CurrentLoadProfile;
    QString CurrentImageFile;
    QString CurrentImportZeltChannels;
    QString CurrentImportProfile;
    QString CurrentExportProfile;
    QString CurrentExportRteFile;
    bool OptUseToolbar = true;
    int LastTempTableNumber = 0;
    int LastChildWinMode = 0;
    int LastMainWinMode = 0;
    bool PreviewPrinting = false;
    bool DaylightSavings = false;
    QString DaylightSavingsLastUpdate = QStringLiteral("00:00:00 AM");
    QString DaylightSavingsOffset = QStringLiteral("01:00:00 AM");
    QString UTCOffset = QStringLiteral("00:00:00 AM");
    QString UTCOffsetLastUpdate = QStringLiteral("00:00:00 AM");
    int TimeZoneIndex = 42;
    // [Hiding]
    bool ShowFactoryHiddenSettings = false;
    bool ShowFactoryLockedSettings = false;
    bool ShowAdminHiddenSettings = false;
    bool ShowAdminLockedSettings = false;
    bool ShowUserHiddenSettings = false;
    bool ShowUserLockedSettings = false;
    // [Transceiver]
    bool PromptForTransceiverType = true;
    int DefaultTransceiverType = 0;
    QString DefaultAdminPassword;  // in clear while in memory
    // [List]
    bool PromptForSelectingListsToProcess = false;
    bool AlwaysUseOrPromptForChannels = true;
    bool AlwaysUseOrPromptForModes = true;
    bool AlwaysUseOrPromptForNetworks = true;
    bool AlwaysUseOrPromptForAddresses = true;
    bool AlwaysUseOrPromptForPhoneLinks = true;
    bool AlwaysUseOrPromptForControls = true;
    bool AlwaysUseOrPromptForKeys = true;
    bool AlwaysUseOrPromptForNets = true;
};

// The option values of the process.
TRuvoOptions& RuvoOptions();

// Resets every option to its default.
void OptSetDefaults();

// The program file's folder, ending with "/".
QString OptGetExeDir();
// The installation root: the program's folder less a final "bin/" when it has one.
QString OptGetInstallRoot();
// The settings and data root: $XDG_DATA_HOME/Halvern/RUVO (default
// ~/.local/share/Halvern/RUVO). Holds the settings file, the trace log and the folders
// "Image", "Zelt" and "Profiles".
QString OptGetDataDir();
inline QString OptGetAppDataDir() {
    return OptGetDataDir();
}
// Creates the data root when it is missing, owner-only (0700); false when that fails.
bool OptEnsureDataDir();
// The start-up step of the data root: creates it and its "Profiles" folder owner-only
// when missing, and takes the group and other permissions off the data root, "Profiles"
// and the program's own files in it (settings, trace log, recent-file lists, port map)
// where an older run left them wider; what was narrowed is written to the trace log in
// one line. False when the data root cannot be created.
bool OptSecureDataDir();
// The program's own files in the data root, by name, each kept owner-only.
QStringList OptPrivateDataFiles();

// The settings file: OptGetDataDir() + "/ruvo.ini".
QString OptSettingsFileName();
// The option values that stand when the settings file lacks a key.
TRuvoOptions OptDefaultValues();
// Reads every option from the settings file, with the defaults for missing keys or values
// that are no number. The data root and an empty settings file are created when missing.
// The stored administrator password is deciphered; a stored form that cannot be deciphered
// (a damaged file) is logged and taken as no password, and a damaged text value as its
// default, so that a damaged file never stops the program. Raises EFCreateError when the
// settings file can be neither created nor read.
void OptLoadSettings();
// Writes every option to the settings file, in the file's fixed key order, the
// administrator password enciphered. Creates the data root first when it is missing.
// Raises EWriteError when the file cannot be written; the old file then stays.
void OptSaveSettings();
// Sets the program-this-list flags of every present device slot from the [List] options:
// Control List Controls, Channel List Channels, Network List Networks, Phone Link List
// PhoneLinks, Address List Addresses, Keypad List Keys, NET List Nets, Mode List Modes; the
// network-channel, NET-member and custom-key lists always.
void OptApplyListOptions();
