#pragma once
// TPrivateIniFile: the file class of the settings file and of every profile file. It is
// TProfile plus the signature that profile files get when they are closed after writing.
// Beside the class, the routines through which every caller reads and writes these files:
// the value escaping that keeps any byte and the record-field separators on one printable
// line, typed wrappers, the open routine and the close routine that signs.
//
// Escaped value text, byte by byte:
//   ","  "/"  "\"                 ->  "\x2C"  "\x2F"  "\x5C"            (escape)
//   01 02 03 04 (field separators) ->  ","
//   20..7E otherwise               ->  the byte itself
//   any other byte                 ->  "\x" and two upper-case hex digits (escape)
// An escape that is followed by more text is followed by a ",". Unescaping reads "," as the
// byte 04, "\x" and the hex digits up to the next "," (which it consumes) as one byte, drops
// "\" with any other following character, and copies the rest.

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

#include "profile/ini_profile.h"

class TPrivateIniFile : public TProfile {
  public:
    explicit TPrivateIniFile(const QString& fileName,
                             RuvoFileAccess access = RuvoFileAccess::Umask);

    // Signs the file when asked and it is a profile file, writes it back and frees it.
    // Nothing for a null file. The file is freed also when signing or writing fails; the
    // error then passes on.
    static void CloseAndFree(std::unique_ptr<TPrivateIniFile>& file, bool sign);

    // Adds or renews the signature when the file is a profile file (extension ".ruvo" or
    // ".qvl", any case) that exists and is not read-only; other files stay unchanged.
    void SignIfProfileFile();
    // The signature value for the file's present content (section and key of the signature
    // left out).
    QByteArray ComputeSignature() const;
    // True when the file carries the signature of its present content. Opening never
    // checks it; files with a missing, stale or foreign signature open like any other.
    bool SignatureIsValid() const;

    // The names of the signature's section and key.
    static QByteArray SignatureSection();
    static QByteArray SignatureKey();
    // One step of the signature cipher, keyed afresh each time: n bytes to n bytes.
    static QByteArray EncipherBytes(const QByteArray& bytes);
    static QByteArray DecipherName(const QByteArray& stored);

    static bool IsProfileFileName(const QString& fileName);
};

// Opens (or creates empty) the file; read-only when it has no write permission bit. The
// access rule decides the permissions of a new file and of every write (atomic_file.h).
std::unique_ptr<TPrivateIniFile> RuvoOpenPrivateIni(const QString& fileName,
                                                    RuvoFileAccess access = RuvoFileAccess::Umask);

// The unescaped value when the key exists, the default (never unescaped) when it does not.
QByteArray RuvoIniReadString(const QByteArray& section, const QByteArray& key,
                             const QByteArray& def, TPrivateIniFile& file);
// Writes the escaped value.
void RuvoIniWriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                        TPrivateIniFile& file);
// Writes the text as it is (only the bracket escaping of the file class): for texts that
// are already escaped and for the creation date of profile files.
void RuvoIniWriteStringRaw(const QByteArray& section, const QByteArray& key, const QByteArray& text,
                           TPrivateIniFile& file);
qint32 RuvoIniReadInteger(const QByteArray& section, const QByteArray& key, qint32 def,
                          TPrivateIniFile& file);
bool RuvoIniReadBool(const QByteArray& section, const QByteArray& key, bool def,
                     TPrivateIniFile& file);
void RuvoIniWriteInteger(const QByteArray& section, const QByteArray& key, qint32 value,
                         TPrivateIniFile& file);
void RuvoIniWriteBool(const QByteArray& section, const QByteArray& key, bool value,
                      TPrivateIniFile& file);
void RuvoIniEraseSection(const QByteArray& section, TPrivateIniFile& file);

QByteArray RuvoEscapeValue(const QByteArray& value);
// The same text, as the value itself when it needs no escape, or else written into the
// buffer; valid while both stay unchanged.
QByteArrayView RuvoEscapeValueInto(QByteArrayView value, std::string& buffer);
// As RuvoEscapeValue, except that every byte below 20 hex (the separators included) is
// written as "\x" and two hex digits, so that a blob comes back byte for byte.
QByteArray RuvoEscapeBlob(const QByteArray& value);
// Raises EConvertError for "\x" followed by no hex digits or by other characters.
QByteArray RuvoUnescapeValue(const QByteArray& text);
// The same for a text in a view (a copy of it when it needs no unescaping).
QByteArray RuvoUnescapeValueOf(QByteArrayView text);
// Every byte as "\x" and two upper-case hex digits, joined by ",".
QByteArray RuvoBytesToEscapes(const QByteArray& bytes);
