#pragma once
// Profile files: the open profile written as an INI text file (".ruvo" or ".qvl") with
// a general section, a devices section, a section per device slot and one per list of
// the RF unit and the junction box, escaped values and a closing signature; and read
// back into the lists.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TPrivateIniFile;

// The state the file code keeps for the rest of the program.
struct TPrgProfileFileState {
    QByteArray versionText;  // "RuvoVersion" of the file read last
    QByteArray comment;      // "Comment" of the file read last, written back on save
    QByteArray profileName;  // written as "ProfileName" when the profile has a name
    QList<QByteArray> invalidControlEntries;
};
TPrgProfileFileState& PrgProfileFileState();

// A 3G member, group or external-contact line ("key=rest") as the profile file stores it:
// the "=" becomes ",", and a "," or "\" in the key is written "\x2C" or "\x5C", so that
// keys and names holding "=" or "," come back as they were. Files written before keep
// reading as they did. Nothing when the stored text has no ",".
QByteArray Profile3GLineText(const QByteArray& line);
std::optional<QByteArray> Profile3GLineFromText(const QByteArray& text);

// What the profile reader asks of the main window. The main window installs these hooks
// when it is created; until then (and in tests that leave them empty) every call does
// nothing.
struct TPrgProfileFileHooks {
    // After a direct open: the caption from the radio type and the file name.
    std::function<void(const QString& fileName)> SetProfileCaption;
    // The 3G configurations were read: the profile's modified state is cleared.
    std::function<void(bool modified)> SetModified;
};

// The hooks in use.
TPrgProfileFileHooks& PrgProfileFileHooks();

// The calls through the hooks.
void PrgFileSetProfileCaption(const QString& fileName);
void PrgFileSetModified(bool modified);

class TPrgProfileFiles {
  public:
    // Writes the whole profile. The work tables must be prepared for saving. The file is
    // written beside the target and renamed over it once complete and signed, so a
    // failed save leaves the previous file as it was. Raises on failure.
    static void WriteProfileFile(const QString& fileName);
    // Reads the file into the prepared work tables of the open profile. A missing file is
    // refused (nothing is created). Raises on errors that are not database errors.
    static void ReadProfileFile(const QString& fileName, bool directOpen = false);
    // Adds the items of the definitions that the Control List lacks, with their defaults.
    static void PrgAddMissingControlItems();
    // Whether the opened file is a profile file at all: it holds the general or the
    // devices section that every profile file has. Random bytes, another INI file or an
    // empty file are not profiles, and are refused before the open profile is replaced.
    static bool IsProfileFile(const TPrivateIniFile& file);
};

// The action blob up to its first FD, then its action records without the repetitions
// of the records copied so far, ended by a zero byte.
QByteArray NormaliseActionBlob(const QByteArray& blob);

// The texts of the file.
inline const char kProfileFileVersion[] = "5.18";
inline const char kProfileFileDate[] = "17 October 2016";
