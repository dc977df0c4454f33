// File > Import Zelt Channels: an older Vintra radio's channel file, written here from its
// byte layout, replaces the Channel List - numbers and names as labels, frequencies
// clamped to the data limits with the row flagged, sideband letters as allowed modes -
// and files that cannot be used leave the list as it was.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtEndian>

#include "books_fixture.h"
#include "editors/book_helpers.h"
#include "editors/vintra_channels.h"
#include "profile/data_limits.h"
#include "profile/settings.h"
#include "profile/system_model.h"

namespace {

// One channel as the file holds it; a frequency of -1 is absent (its high byte FF).
struct FileChannel {
    // The channel number, written as a little-endian word at offsets 0-1. The out-of-order test
    // shows that a number lower than the one before it ends the import.
    int number;
    // Whole kHz, written as a word at offsets 2-3. Any negative value writes 0xFF00 instead, which
    // puts FF in the high byte.
    int txKhz;
    // One byte at offset 4 counting hundredths of a kHz: 4125 with 50 is expected to show as
    // 4125.5, and 8000 with 25 as 8000.25.
    int txTens;
    // The same pair as for Tx, at offsets 5-6 and 7.
    int rxKhz;
    int rxTens;
    // Sideband letters at offsets 8-11. Only the first four bytes are written, and a shorter text
    // leaves zero bytes behind it.
    QByteArray modes;
    // Up to 20 bytes at offset 26, with zero bytes after a shorter name. The import puts the
    // number in front of it to make the channel's label.
    QByteArray name;
};

// Builds the bytes of a file: "ZLT", three version characters and filler, then one fixed-size
// record per channel and, unless endMark is false, an all-zero record that ends the list. For
// "4.0" the header is 3+3+47 = 53 bytes and each record is 51; below 4.0 the header is 3+3+42 = 48
// and each record is 47.
QByteArray channelFile(const QByteArray& version, const QList<FileChannel>& channels,
                       bool endMark = true) {
    // The layout is chosen from the version text read as a number. So "4.1" and " 4." take the
    // long layout, while "3.9" or a text that is not a number takes the short one.
    const bool longFormat = version.toDouble() >= 4.0;
    QByteArray bytes("ZLT");
    // Cut or padded with blanks to exactly three bytes, so the header length depends only on the
    // layout.
    bytes += version.left(3).leftJustified(3, ' ');
    bytes += QByteArray(longFormat ? 47 : 42, '\x11');
    // Writes value low byte first, at at and at+1.
    auto word = [](QByteArray& r, int at, int value) {
        r[at] = static_cast<char>(value & 0xFF);
        r[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    const int size = longFormat ? 51 : 47;
    for (const FileChannel& c : channels) {
        // Zero-filled, so any field not set below, and the bytes after the name, read as zero.
        QByteArray r(size, '\0');
        word(r, 0, c.number);
        if (c.txKhz < 0)
            word(r, 2, 0xFF00);
        else
            word(r, 2, c.txKhz);
        r[4] = static_cast<char>(c.txTens);
        if (c.rxKhz < 0)
            word(r, 5, 0xFF00);
        else
            word(r, 5, c.rxKhz);
        r[7] = static_cast<char>(c.rxTens);
        // Replacing exactly as many bytes as are inserted keeps the record at its fixed size; the
        // count is clamped to the four bytes of the field.
        r.replace(8, static_cast<int>(qMin<qsizetype>(c.modes.size(), 4)), c.modes.left(4));
        r.replace(12, 14, QByteArray(14, '\x22'));  // not read
        // As with the modes, at most 20 bytes replace the same number of bytes, so the record size
        // does not change.
        r.replace(26, static_cast<int>(qMin<qsizetype>(c.name.size(), 20)), c.name.left(20));
        bytes += r;
    }
    // The end mark has the record's full size. The short-tail test leaves it out and appends its
    // own bytes instead.
    if (endMark) bytes += QByteArray(size, '\0');
    return bytes;
}

// Fixture for the import command. Files are written into a Zelt folder of the session's
// environment and are chosen through the scripted file dialog.
class ChannelImport : public BooksFixture {
  protected:
    void SetUp() override {
        BooksFixture::SetUp();
        folder = s.env.file(QStringLiteral("Zelt"));
        // mkpath also succeeds when the folder already exists.
        QDir().mkpath(folder);
    }
    // Writes the bytes into the test folder and returns the full path for import().
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Chooses the file in the dialog and runs the command; the answers to the questions
    // are scripted by the test.
    void import(const QString& path) {
        // The queued name is what the file dialog returns. An empty name stands for Cancel, as the
        // test of the cancelled dialog uses it.
        s.prompts.fileNames << path;
        s.trigger(QStringLiteral("ImportOlderChannels_Action"));
        // Lets queued events run, so the boxes and the grid show the result of the import before
        // the test checks them.
        QCoreApplication::processEvents();
    }
    Dataset& table() const { return *channelList()->ChannelTable(); }
    QList<QByteArray> labels() const { return column(grid, "LABEL"); }
    // The texts of every box shown since the box list was last cleared, in the order shown.
    QStringList boxTexts() const {
        QStringList texts;
        for (const auto& b : s.prompts.boxes) texts << b.text;
        return texts;
    }
    QString folder;
};

// The single warning that follows an import in which any record was clamped or given a default
// mode. Two such records in one file still give one box.
const QString kRenamed = QStringLiteral(
    "Records violating their data limits were found while loading a channel list and were "
    "renamed to \"?...\"");

// One file that exercises each rule: a clamped Tx, a channel with only an Rx, one with no
// frequency that is left out, and unknown mode letters that get the default.
TEST_F(ChannelImport, AVersion4FileImportsAsTheLayoutSays) {
    // The character a renamed label takes after "?". It advances with each renamed row, so setting
    // it makes the names predictable: "2MAST" becomes "?AAST" and "7ODD" becomes "?BDD", each with
    // its first two characters replaced.
    int& cycle = TGbkBookServices::TemporaryLabelCharacter();
    cycle = 'A';
    const QString path = writeFile(
        QStringLiteral("site.zlt"),
        channelFile("4.0", {
                               {1, 4125, 50, 4125, 50, "U", "BASE"},
                               {2, 30000, 0, 8000, 25, "L", "MAST"},  // above the Tx maximum
                               {5, -1, 0, 8000, 0, "LU", "RX ONLY"},  // gaps are allowed
                               {6, -1, 0, -1, 0, "A", "NOTHING"},     // no frequency: goes
                               {7, 2000, 0, 2000, 0, "X", "ODD"},     // unknown letters
                           }));
    import(path);
    // The chosen path is kept in the options as the last imported Zelt file.
    EXPECT_EQ(RuvoOptions().CurrentImportZeltChannels, path);
    // Channel 6 has neither frequency and is gone, so four rows remain.
    EXPECT_EQ(labels(), (QList<QByteArray>{"1BASE", "?AAST", "5RX ONLY", "?BDD"}));
    // 30000 is clamped to 29999, the Tx maximum. A Tx of -1 stays empty while its Rx keeps 8000.
    EXPECT_EQ(column(grid, "TX_FREQ"), (QList<QByteArray>{"4125.5", "29999", "", "2000"}));
    EXPECT_EQ(column(grid, "RX_FREQ"), (QList<QByteArray>{"4125.5", "8000.25", "8000", "2000"}));
    EXPECT_EQ(column(grid, "ALLOWED_MODES_NAME"),
              (QList<QByteArray>{"USB", "LSB", "USB/LSB", "USB"}));
    // Mode masks: U is 1, L is 2 and both together are 3. The unknown X falls back to 1.
    EXPECT_EQ(column(grid, "ALLOWED_MODES"), (QList<QByteArray>{"1", "2", "3", "1"}));
    // The renaming warning, nothing else; the list is modified.
    EXPECT_EQ(boxTexts(), QStringList{kRenamed});
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Warning"));
    // The import marks the profile's channel book modified.
    EXPECT_EQ(SyxBookDevice[kBookChannel]->modified[kBookChannel], 1);
    // The count in the main window follows the imported rows: four out of a limit of 400.
    EXPECT_EQ(main().ChannelCountLabel()->text(), QStringLiteral("Total Channels Used 4 of 400"));
}

// Reads the bytes directly with EdcReadVintraChannels, without the command, to check which record
// size each version text selects.
TEST_F(ChannelImport, OldFormatsAndVersionTexts) {
    struct Case {
        QByteArray version;
        int recordSize;
    };
    // " 4." reads as 4 and takes the long layout, like "4.1".
    for (const Case& c : {Case{"4.1", 51}, Case{"3.9", 47}, Case{" 4.", 51}}) {
        const TEdcVintraFile file = EdcReadVintraChannels(channelFile(
            c.version, {{1, 3000, 0, 3000, 0, "U", "ONE"}, {2, 3100, 0, 3100, 0, "A", "TWO"}}));
        EXPECT_EQ(EdcVintraRecordSize(file.version), c.recordSize) << c.version.constData();
        ASSERT_EQ(file.channels.size(), 2) << c.version.constData();
        EXPECT_EQ(file.channels[1].name, "TWO");
        EXPECT_EQ(file.channels[1].modeLetters, "A");
    }
    // A version text that is not a number counts as 0: the short layout.
    for (const QByteArray& version : {QByteArray("abc"), QByteArray("V2 "), QByteArray("2\0\0", 3),
                                      QByteArray("\xFF\xFF\xFF")}) {
        // The file is built with the short layout and its version bytes are then overwritten. Each
        // text must still read as version 0, and so as the short layout, with no fault.
        QByteArray bytes = channelFile(
            "3.0", {{1, 3000, 0, 3000, 0, "U", "ONE"}, {2, 3100, 0, 3100, 0, "A", "TWO"}});
        // Offset 3 is just after the three-byte "ZLT" mark.
        bytes.replace(3, 3, version);
        const TEdcVintraFile file = EdcReadVintraChannels(bytes);
        EXPECT_EQ(file.fault, TEdcVintraFault::None) << version.toHex().constData();
        EXPECT_EQ(file.version, 0.0) << version.toHex().constData();
        ASSERT_EQ(file.channels.size(), 2) << version.toHex().constData();
        EXPECT_EQ(file.channels[1].name, "TWO");
    }
    // A 3.9 file imports through the command as well.
    import(writeFile(QStringLiteral("old.zlt"), channelFile("3.9",
                                                            {{ 3,
                                                               7000,
                                                               10,
                                                               7000,
                                                               10,
                                                               "A",
                                                               "AM NET" }})));
    // The number and the name make the label, and the letter A becomes AM.
    EXPECT_EQ(labels(), (QList<QByteArray>{"3AM NET"}));
    EXPECT_EQ(column(grid, "ALLOWED_MODES_NAME"), (QList<QByteArray>{"AM"}));
    // No box at all: the list was empty, so no question was asked, and nothing needed clamping.
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

// The numbers run 1, 3, 2, 4. The import stops at the 2 that goes back, keeps channels 1 and 3,
// drops the 4 after it and reports the format.
TEST_F(ChannelImport, NumbersOutOfOrderKeepTheChannelsBeforeAndReportTheFormat) {
    import(
        writeFile(QStringLiteral("order.zlt"), channelFile("4.0", {{1, 3000, 0, 3000, 0, "U", "A"},
                                                                   {3, 3100, 0, 3100, 0, "U", "B"},
                                                                   {2, 3200, 0, 3200, 0, "U", "C"},
                                                                   { 4,
                                                                     3300,
                                                                     0,
                                                                     3300,
                                                                     0,
                                                                     "U",
                                                                     "D" }})));
    EXPECT_EQ(labels(), (QList<QByteArray>{"1A", "3B"}));
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral("The format of the Zelt Channels file is illegal")});
}

TEST_F(ChannelImport, DuplicateLabelsAreDropped) {
    // "1" + "2X" and "12" + "X" make the same label.
    import(
        writeFile(QStringLiteral("dup.zlt"), channelFile("4.0", {{1, 3000, 0, 3000, 0, "U", "2X"},
                                                                 {12, 3100, 0, 3100, 0, "U", "X"},
                                                                 { 13,
                                                                   3200,
                                                                   0,
                                                                   3200,
                                                                   0,
                                                                   "U",
                                                                   "Y" }})));
    // Only one of the two rows labelled "12X" is kept, and the discard is reported in one box.
    EXPECT_EQ(labels(), (QList<QByteArray>{"12X", "13Y"}));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Duplicated channel numbers in the Vintra channel list have been "
                              "discarded")});
}

// Each refused file must leave the existing "Keep" row. Because the list is not empty, the
// question comes first, so every case queues a Yes.
TEST_F(ChannelImport, FilesThatCannotBeUsedLeaveTheListAsItWas) {
    addChannels(table(), {"Keep"});
    const QString empty =
        QStringLiteral("The Vintra channel list you are trying to convert is empty");
    const QString cutInHeader = QStringLiteral(
        "The Zelt Channels file ends inside its header. No channels have been imported");
    const QString cutInRecord = QStringLiteral(
        "The Zelt Channels file ends inside a channel record. No channels have been imported");
    // The bytes of a file under tests/data/zelt.
    const auto damaged = [](const char* name) {
        QFile f(TestDataFile(QStringLiteral("zelt/") + QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A copy of the long-format sample with its version bytes set to "3.0".
    QByteArray saysVersion3 = damaged("site_v40.zlt");
    saysVersion3.replace(3, 3, "3.0");
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"empty.zlt", QByteArray(), empty},
        {"short.zlt", QByteArray("ZLT4"), empty},
        // Damaged copies of the sample file: its version bytes (which count as version 0,
        // whose layout finds an end mark where the first channel should be), cut inside
        // the header, only the header, cut inside the third channel.
        {"damaged_version.zlt", damaged("damaged_version.zlt"), empty},
        {"cut_in_header.zlt", damaged("cut_in_header.zlt"), cutInHeader},
        {"header_only.zlt", damaged("header_only.zlt"), empty},
        {"cut_in_record.zlt", damaged("cut_in_record.zlt"), cutInRecord},
        {"end_mark_only.zlt", channelFile("4.0", {}), empty},
        // Channels without any frequency, which the Channel List would drop one by one.
        {"no_frequencies.zlt",
         channelFile("4.0", {{1, -1, 0, -1, 0, "U", "A"}, {2, -1, 0, -1, 0, "L", "B"}}), empty},
        // The sample file with the version of the short layout: the end of its header
        // reads as an end mark.
        {"says_version_3.zlt", saysVersion3, empty},
    };
    for (const auto& c : cases) {
        // Boxes are cleared for each case, so the error is always the second box.
        s.prompts.boxes.clear();
        s.prompts.answers << mrYes;
        import(writeFile(QString::fromLatin1(c.name), c.bytes));
        // The question, then the error.
        EXPECT_EQ(boxTexts().value(1), c.message) << c.name;
        // Exactly the question and the error: no renaming warning follows a refused file.
        EXPECT_EQ(boxTexts().size(), 2) << c.name;
        EXPECT_EQ(labels(), (QList<QByteArray>{"Keep"})) << c.name;
    }
    // A file that is not there.
    s.prompts.boxes.clear();
    s.prompts.answers << mrYes;
    // A path in the folder to which no file has been written.
    const QString missing = folder + QStringLiteral("/missing.zlt");
    import(missing);
    EXPECT_EQ(boxTexts().value(1), QStringLiteral("Failed to open the file: ") + missing);
    EXPECT_EQ(labels(), (QList<QByteArray>{"Keep"}));
    // Cancel in the file dialog and No to the question change nothing either.
    s.prompts.boxes.clear();
    // No answer is queued, because the cancelled dialog must not ask anything.
    s.prompts.answers.clear();
    import(QString());
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    // No to the question: the confirmation is the only box, and the list keeps its row.
    s.prompts.answers << mrNo;
    import(writeFile(QStringLiteral("good.zlt"), channelFile("4.0",
                                                             {{ 1,
                                                                3000,
                                                                0,
                                                                3000,
                                                                0,
                                                                "U",
                                                                "NEW" }})));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(labels(), (QList<QByteArray>{"Keep"}));
    // Yes replaces the list.
    s.prompts.answers << mrYes;
    import(folder + QStringLiteral("/good.zlt"));
    EXPECT_EQ(labels(), (QList<QByteArray>{"1NEW"}));
}

// What some files hold after their last whole record: a short end mark or end-of-file
// filler ends the list as an end mark does; the start of another channel is a record cut
// off, and the file is refused.
TEST_F(ChannelImport, AShortTailAfterTheLastRecord) {
    const QString cutInRecord = QStringLiteral(
        "The Zelt Channels file ends inside a channel record. No channels have been imported");
    const QList<FileChannel> two{{1, 3000, 0, 3000, 0, "U", "ONE"},
                                 {2, 3100, 0, 3100, 0, "A", "TWO"}};
    // Each case is a tail shorter than a record after two whole records. The imports field tells
    // whether the tail ends the list or causes the file to be refused.
    const struct {
        const char* name;
        QByteArray version;
        QByteArray tail;
        bool imports;
    } cases[] = {
        {"end mark of two bytes", "4.0", QByteArray(2, '\0'), true},
        {"end mark and more", "4.0", QByteArray("\0\0\x33\x44", 4), true},
        {"CR LF", "4.0", "\r\n", true},
        {"one 1A", "4.0", "\x1A", true},
        {"one NUL", "3.9", QByteArray(1, '\0'), true},
        {"filler", "3.9", QByteArray("\x1A\0\r\n\x1A", 5), true},
        {"the start of channel 3", "4.0", QByteArray("\x03\0\xB8\x0B", 4), false},
        {"text", "3.9", "end", false},
        {"one other byte", "4.0", "\x03", false},
    };
    for (const auto& c : cases) {
        // The table is reset to the single "Keep" row each time, so every import asks the question
        // and a refusal can be seen.
        table().emptyTable();
        addChannels(table(), {"Keep"});
        s.prompts.boxes.clear();
        s.prompts.answers << mrYes;
        import(writeFile(QStringLiteral("tail.zlt"), channelFile(c.version, two, false) + c.tail));
        if (c.imports) {
            EXPECT_EQ(labels(), (QList<QByteArray>{"1ONE", "2TWO"})) << c.name;
            EXPECT_EQ(boxTexts().size(), 1) << c.name;  // the question only
        } else {
            EXPECT_EQ(labels(), (QList<QByteArray>{"Keep"})) << c.name;
            EXPECT_EQ(boxTexts().value(1), cutInRecord) << c.name;
        }
    }
}

TEST_F(ChannelImport, TheChannelMaximumStopsTheImportAndKeepsTheRowsSoFar) {
    // The limit comes from the data limits of the current radio type, and two channels more than
    // that are written.
    const int maximum = GlmBkDataLimits->GetMaxRecords(kBookChannel);
    QList<FileChannel> channels;
    for (int n = 1; n <= maximum + 2; ++n)
        channels << FileChannel{n, 3000 + n, 0, 3000 + n, 0, "U", "CH"};
    import(writeFile(QStringLiteral("big.zlt"), channelFile("4.0", channels)));
    // The first maximum channels are kept. The list was empty, so the truncation message is the
    // only box.
    EXPECT_EQ(table().recordCount(), maximum);
    EXPECT_EQ(boxTexts(),
              QStringList{QStringLiteral(
                  "The number of records in the Channel List has been truncated to the maximum "
                  "number of records allowed for the current transceiver type")});
}

// Calls the mode mapping directly with each letter text and Tx frequency, under a chosen set of
// barred modes.
TEST_F(ChannelImport, SidebandLettersToAllowedModes) {
    struct Case {
        const char* letters;
        qint64 tx;
        bool barLsb;
        // The expected mask: U is 1, L is 2, A is 4, and the letters combine by adding.
        qint64 mask;
        const char* names;
        // Whether the mapping reports a breach. Rows with a breach get renamed by the import, as
        // "?BDD" shows.
        bool breach;
    };
    const Case cases[] = {
        {"U", 300000, false, 1, "USB", false}, {"L", 300000, false, 2, "LSB", false},
        {"A", 300000, false, 4, "AM", false},  {"LU", 300000, false, 3, "USB/LSB", false},
        {"LU", 300000, true, 1, "USB", true},  // LSB barred for transmitting
        {"LU", 0, true, 3, "USB/LSB", false},  // no transmit frequency: nothing barred
        {"L", 300000, true, 1, "USB", true},   // nothing left: the type's default
        {"Q", 0, false, 1, "USB", true},       {"", 0, false, 1, "USB", true},
    };
    // txBarred is global data-limit state. It is saved here and put back after the loop, so later
    // tests see the radio type's own values.
    const auto saved = GlmBkDataLimits->txBarred;
    for (const Case& c : cases) {
        // As the cases show, the second entry bars LSB for transmitting; the other two stay false.
        GlmBkDataLimits->txBarred = {false, c.barLsb, false};
        bool breach = false;
        qint64 mask = 0;
        QByteArray names;
        // Results come back through the reference arguments. They are reset before each call, so
        // each case sees only what that call sets.
        TEdcChannelBookEdit_Form::EdcMapVintraModes(c.letters, c.tx, breach, mask, names);
        EXPECT_EQ(mask, c.mask) << c.letters << " " << c.barLsb;
        EXPECT_EQ(names, QByteArray(c.names)) << c.letters;
        EXPECT_EQ(breach, c.breach) << c.letters << " " << c.barLsb;
    }
    GlmBkDataLimits->txBarred = saved;
}

// Control bytes in a name are shown as blanks in the label.
TEST_F(ChannelImport, ControlBytesInANameBecomeBlanks) {
    import(writeFile(QStringLiteral("ctl.zlt"), channelFile("4.0",
                                                            {{ 1,
                                                               3000,
                                                               0,
                                                               3000,
                                                               0,
                                                               "U",
                                                               "A\x04"
                                                               "B\x03" }})));
    // The name literal in the file above is split after \x04 and after \x03, because a following
    // hex letter such as B would otherwise become part of the escape. The label is "1" plus "A B
    // ".
    EXPECT_EQ(labels(), (QList<QByteArray>{"1A B "}));
}

}  // namespace

namespace {

// Imports both sample files from the test data in turn; the second replaces what the first brought
// in.
TEST_F(ChannelImport, TheSampleFilesImport) {
    struct Case {
        const char* file;
        QList<QByteArray> labels;
        QList<QByteArray> modes;
    };
    const Case cases[] = {
        {"zelt/site_v40.zlt", {"1BASE", "2MAST", "5RX ONLY"}, {"USB", "USB/LSB", "AM"}},
        {"zelt/site_v39.zlt", {"1DISTRESS", "3NIGHT"}, {"USB", "LSB"}},
    };
    for (const Case& c : cases) {
        import(TestDataFile(QString::fromLatin1(c.file)));
        EXPECT_EQ(labels(), c.labels) << c.file;
        EXPECT_EQ(column(grid, "ALLOWED_MODES_NAME"), c.modes) << c.file;
    }
    EXPECT_EQ(s.prompts.boxes.size(), 1);  // the question before the second import
}

}  // namespace
