#pragma once
// TProfile: the program's own INI-format text file. The settings file and every profile
// file are opened as its descendant TPrivateIniFile (private_ini.h); the port map uses it
// directly.
//
// The file format, which other copies of the program read and write as well:
// - lines end with CR LF; a line is read up to its CR, so the LF that follows is the first
//   byte of the next line, and key lines are trimmed on the left (every byte up to 32)
//   before they are looked at;
// - a section header is "[" name "]", found at any "[" that does not follow a backslash,
//   also in the middle of a line; its name is its line less the first and last byte;
// - a key line is key "=" value; the key (the text before the first "=") counts only when
//   it has at least 2 bytes, the value is everything after that "=", untrimmed;
// - "[" and "]" in written keys, values and section names are stored as "\[" and "\]";
//   reading undoes these escapes anywhere in a line.
// Section and key names are compared exactly, with case; the first of two sections or
// keys of the same name wins.
//
// The object reads the whole file when it is created and keeps it in memory; every read
// and write works on that copy, and UpdateFile (or the destructor) writes a changed copy
// back in one safe replacement (atomic_file.h). The bytes written are exactly those that
// editing the file line by line would give. A header index and per-section key indexes,
// kept up to date across edits, spare the rescans of the file that every lookup would
// otherwise cost.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "profile/atomic_file.h"

class TProfile {
  public:
    // Opens the file: reads it, or creates it empty when it does not exist. A file without
    // any write permission bit is opened read-only: every write to it raises EWriteError.
    // Raises EFCreateError or EFOpenError when the file can be neither created nor read.
    // The access rule decides the permissions of a file it creates and of every write
    // (atomic_file.h).
    explicit TProfile(const QString& fileName, RuvoFileAccess access = RuvoFileAccess::Umask);
    // Writes pending changes back (a failure is logged; call UpdateFile to see it).
    virtual ~TProfile();
    TProfile(const TProfile&) = delete;
    TProfile& operator=(const TProfile&) = delete;

    const QString& FileName() const { return fileName_; }
    bool IsReadOnly() const { return readOnly_; }
    // True while the copy in memory holds changes that are not on the disk yet.
    bool IsModified() const { return modified_; }
    // The file's bytes as they stand in memory.
    const QByteArray& Bytes() const { return data_; }

    // Adds the name of every section header, in file order, duplicates included.
    void ReadSections(QList<QByteArray>& strings) const;
    // Adds the key of every line of the section (an empty entry for a blank line or a line
    // without a key).
    void ReadSection(const QByteArray& section, QList<QByteArray>& strings) const;
    // Adds every line of the section, trimmed on the left (blank lines as empty entries).
    void ReadSectionValues(const QByteArray& section, QList<QByteArray>& strings) const;
    // The same lines as views of the file's bytes, valid until the file changes; a line
    // holding a bracket escaped by a backslash is unescaped into a text kept in
    // `unescaped`, which the view shows.
    void ReadSectionValueViews(const QByteArray& section, std::vector<QByteArrayView>& lines,
                               std::vector<QByteArray>& unescaped) const;
    // The value of the key, or the default when the section or the key is missing.
    QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                          const QByteArray& def) const;
    // The value of the key; nothing when the section or the key is missing.
    std::optional<QByteArray> FindValue(const QByteArray& section, const QByteArray& key) const;
    // Sets the key's line: appends the section when missing, adds the key at the end of
    // its section (before the next header) when missing, replaces a differing line in
    // place and leaves an identical line alone.
    void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);
    // Replaces the whole text in memory (written back by UpdateFile), as a series of
    // writes would have left it. Raises EWriteError on a read-only file.
    void SetBytes(const QByteArray& bytes);
    // True when a header of that name exists.
    bool HasSection(const QByteArray& section) const { return findSection(section) >= 0; }
    // Removes the first line of the section with that key; nothing when missing.
    void DeleteKey(const QByteArray& section, const QByteArray& key);
    // Removes the first section of that name from its "[" up to the next header's "[" or
    // the end of the file; nothing when missing.
    void EraseSection(const QByteArray& section);

    // Integer values: "0x"/"0X" followed by digits and "$" followed by digits are
    // hexadecimal, other texts decimal; a missing key or a text that is no number gives
    // the default.
    qint32 ReadInteger(const QByteArray& section, const QByteArray& key, qint32 def) const;
    bool ReadBool(const QByteArray& section, const QByteArray& key, bool def) const;
    // The default passes through its two-decimal text, so a missing key yields the default
    // rounded to two decimals; a text that is no number gives the default unchanged.
    double ReadFloat(const QByteArray& section, const QByteArray& key, double def) const;
    void WriteInteger(const QByteArray& section, const QByteArray& key, qint32 value);
    void WriteBool(const QByteArray& section, const QByteArray& key, bool value);
    // General format with at most 15 significant digits, "." as decimal separator.
    void WriteFloat(const QByteArray& section, const QByteArray& key, double value);

    // Writes the changed copy to the disk (temporary file and rename). Nothing when nothing
    // changed. Raises EWriteError when the file cannot be written; the old file stays.
    void UpdateFile();

    // The file's bytes without the first section of that name (the whole file when the
    // section is missing).
    QByteArray CopyWithoutSection(const QByteArray& name) const;
    // The line-break step of the profile signature: in blocks of 1,024 bytes from the start,
    // each block is overwritten from its first byte by its own bytes other than CR and LF;
    // the rest of the block keeps its bytes and the size does not change.
    static void RemoveLineBreaks(QByteArray& bytes);
    // The same step, written into a new text.
    static QByteArray LineBreaksRemoved(const QByteArray& bytes);

    // Self-check of the indexes against the bytes (headers, their names and extents, and
    // every key found so far); used by the tests of the engine.
    bool IndexMatchesBytes() const;

    // Text forms used by the typed routines.
    static QByteArray FloatText(double value);
    static bool ParseInteger(const QByteArray& text, qint32& value);
    static bool ParseFloat(const QByteArray& text, double& value);
    // "[" and "]" as "\[" and "\]", and back.
    static QByteArray EscapeBrackets(const QByteArray& text);
    static QByteArray UnescapeBrackets(const char* begin, const char* end);

  private:
    // The keys of one section found so far: each key's first line (offset from the
    // section's body), and how far the section has been scanned.
    struct KeyIndex {
        bool valid = false;
        qsizetype scanned = 0;
        QHash<QByteArray, qsizetype> lines;
    };
    struct Header {
        qsizetype pos = 0;      // the "["
        qsizetype lineEnd = 0;  // the CR that ends the header line, or the file size
        qsizetype body = 0;     // one past that CR (the file size when there is none)
        QByteArray name;
        KeyIndex keys;
    };
    // A key line: where it starts (after the previous CR), its first significant byte, its
    // end (its CR or the file size) and the end of its line break.
    struct LineRef {
        qsizetype start = 0, sig = 0, end = 0, endWithBreak = 0;
    };

    void ensureIndex() const;
    Header makeHeader(qsizetype pos) const;
    bool isHeaderAt(qsizetype pos) const;
    qsizetype nextHeaderIndex(qsizetype from) const;  // first header at or after the position
    int findSection(const QByteArray& name) const;
    qsizetype sectionEnd(int header) const;
    bool findKeyLine(int header, const QByteArray& key, LineRef& ref) const;
    LineRef lineAt(qsizetype start) const;
    // The key of the line [start, end), empty when it has none.
    QByteArray lineKey(qsizetype start, qsizetype end) const;
    template <typename Visit>
    void forEachSectionLine(int header, Visit visit) const;
    template <typename Visit>
    void forEachSectionValue(const QByteArray& section, Visit visit) const;

    void checkWritable() const;
    QByteArray lineBreakForAppend() const;
    void insertAt(qsizetype pos, const QByteArray& text);
    // Replaces the bytes [a, b) with the text and brings the indexes up to date.
    // replacedLine is the start of the one key line the edit replaces, or -1.
    void edit(qsizetype a, qsizetype b, const QByteArray& text, qsizetype replacedLine = -1);

    QString fileName_;
    RuvoFileAccess access_;
    QByteArray data_;
    bool readOnly_ = false;
    bool modified_ = false;
    mutable bool indexed_ = false;
    mutable std::vector<Header> headers_;
    // The header the last section search found, while the headers stay as they are (the
    // writers write one section's keys one after the other).
    mutable qsizetype lastFound_ = -1;
};

// The text that writing keys one after the other into an empty file gives (sections in the
// order they were first written, each section's keys in the order they were first written,
// a key written again changing its line in place), put together without looking anything
// up in the text: a writer of a whole file builds it here and hands it to the file at once.
class TIniTextBuilder {
  public:
    // As TProfile::WriteString.
    void WriteString(QByteArrayView section, QByteArrayView key, QByteArrayView value);
    // Puts the text into the file, which must hold nothing yet; writes that the file class
    // would read back differently (a line break inside a name or value, a key it would
    // not find again) are made through the file class one by one instead.
    void WriteTo(TProfile& file) const;

  private:
    // A section's lines are kept as the file holds them ("key=value" and CR LF, brackets
    // escaped), its keys found again through a table of where their lines start, by the
    // hash of the key as written.
    struct Slot {
        size_t hash = 0;
        qsizetype line = -1;  // free when negative
    };
    struct Section {
        QByteArray name;
        std::string body;
        std::vector<Slot> lineTable;
        qsizetype keyCount = 0;
    };
    void addLine(Section& s, QByteArrayView key, QByteArrayView value);

    std::vector<Section> sections_;
    QHash<QByteArray, size_t> byName_;
    size_t last_ = 0;  // the section written last (writers write a section's keys in a row)
    std::string key_;  // the key being written, brackets escaped
    std::string line_;
    // The writes from the first that is not regular on, made through the file class
    // after the ones before it.
    std::vector<std::array<QByteArray, 3>> irregular_;
};
