// Command line, trace log, error raising and the record id counter.
#include "profile/trace_log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "../support/scripted_prompts.h"
#include "../support/test_env.h"
#include "profile/command_line.h"
#include "profile/dataset.h"
#include "profile/errors.h"
#include "profile/utilities.h"

namespace {

// The log, the parsed command line and the terminate request are shared by every test, so reset()
// clears all three before and after each one; otherwise a level, an option or an open file would
// carry over to the next test.
class LogTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    void reset() {
        GmnResetLog();
        GmnResetCommandLine();
        ResetApplicationTerminate();
    }
    // The arguments are set before the log opens, because the level and the file name are read
    // from them.
    void start(const QStringList& args) {
        GmnSetArguments(args);
        GmnOpenLog();
    }
    QString logFile() const { return env.file(QStringLiteral("log.txt")); }
    // Closes the log first so that all of its text is in the file before the file is read.
    QList<QByteArray> logLines() {
        GmnCloseLog();
        return ReadWholeFile(logFile()).split('\n');
    }
    TestEnvironment env;
};

TEST_F(LogTest, LinesCarryTheLevelLetterAndTheTimeAndHonourTheLevel) {
    // Level 4 lets error, info and warning entries through.
    start({QStringLiteral("/loglevel=4"), QStringLiteral("/logfile=") + logFile()});
    ASSERT_TRUE(GmnLogIsOpen());
    GmnLog(kLogError, "an error");
    GmnLog(kLogInfo, "a note");
    // kLogCall is above level 4, so this entry is dropped and the info line at index 4 is followed
    // directly by the warning at index 5.
    GmnLog(kLogCall, "too detailed");
    GmnLogBegin(kLogWarning, QByteArray("begin"));
    GmnLogAppend(kLogWarning, QByteArray("+more"));
    GmnLogEnd(kLogWarning, QByteArray("+end"));
    const QList<QByteArray> lines = logLines();
    // Expected layout: an empty first line, the open banner, a line at index 2 not checked here,
    // then one line for each entry written.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines[0].isEmpty());
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^ \\*\\*\\* Open log \\(level 4\\) at \\d{1,2}/[A-Z][a-z]{2}/\\d{4} "
                           "\\d\\d:\\d\\d:\\d\\d \\*\\*\\*$"))
            .match(QString::fromLatin1(lines[1]))
            .hasMatch())
        << lines[1].constData();
    // Each entry line is one level letter, a dash, the time as hh:mm:ss:mmm, a blank and the text.
    const QRegularExpression line(
        QStringLiteral("^([OFEWICA])-\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d (.*)$"));
    auto m = line.match(QString::fromLatin1(lines[3]));
    ASSERT_TRUE(m.hasMatch()) << lines[3].constData();
    EXPECT_EQ(m.captured(1), QStringLiteral("E"));
    EXPECT_EQ(m.captured(2), QStringLiteral("an error"));
    m = line.match(QString::fromLatin1(lines[4]));
    EXPECT_EQ(m.captured(1), QStringLiteral("I"));
    m = line.match(QString::fromLatin1(lines[5]));
    EXPECT_EQ(m.captured(1), QStringLiteral("W"));
    // Begin, Append and End build a single line, their texts joined with nothing between them.
    EXPECT_EQ(m.captured(2), QStringLiteral("begin+more+end"));
    EXPECT_FALSE(ReadWholeFile(logFile()).contains("too detailed"));
}

// Each case starts from a missing file and fresh state. Levels outside 0 to 6, whether 9 or -1,
// become 6; text that is not a number counts as 0, and level 0 writes no file.
TEST_F(LogTest, LevelOptionsAndFileOptions) {
    struct Case {
        QStringList args;
        bool logged;
        int level;
    };
    const QString file = QStringLiteral("/logfile=") + logFile();
    const Case cases[] = {
        {{file}, false, 0},                                 // no level: no log
        {{QStringLiteral("/loglevel=9"), file}, true, 6},   // above 6
        {{QStringLiteral("/loglevel=-1"), file}, true, 6},  // below 0
        {{QStringLiteral("/loglevel=x"), file}, false, 0},  // not a number: 0
        {{QStringLiteral("/loglevel=2"), file, QStringLiteral("/appendlog")},
         true,
         2},  // no file yet: created
    };
    for (const Case& c : cases) {
        QFile::remove(logFile());
        reset();
        start(c.args);
        EXPECT_EQ(GmnLogLevel(), c.level) << c.args.join(' ').toStdString();
        GmnCloseLog();
        EXPECT_EQ(QFile::exists(logFile()), c.logged) << c.args.join(' ').toStdString();
    }
}

TEST_F(LogTest, AppendLogKeepsTheEarlierRun) {
    start({QStringLiteral("/loglevel=4"), QStringLiteral("/logfile=") + logFile()});
    GmnLog(kLogInfo, "first run");
    // The reset closes the first log, so the second run opens the same file again, this time with
    // /appendlog.
    reset();
    start({QStringLiteral("/loglevel=4"), QStringLiteral("/logfile=") + logFile(),
           QStringLiteral("/appendlog")});
    GmnLog(kLogInfo, "second run");
    GmnCloseLog();
    const QByteArray all = ReadWholeFile(logFile());
    EXPECT_TRUE(all.contains("first run"));
    EXPECT_TRUE(all.contains("second run"));
}

// The folder under /proc cannot be created, so the open fails and the log stays closed. /dev/full
// opens, but every write to it fails, and the failed 5000-byte write closes the log.
TEST_F(LogTest, AnUnwritableLogLeavesTheProgramRunningWithoutALog) {
    start({QStringLiteral("/loglevel=6"), QStringLiteral("/logfile=/proc/no/such/folder/log.txt")});
    EXPECT_FALSE(GmnLogIsOpen());
    GmnLog(kLogError, "nowhere");  // no throw
    reset();
    start({QStringLiteral("/loglevel=6"), QStringLiteral("/logfile=/dev/full")});
    GmnLog(kLogError, QByteArray(5000, 'x'));  // the write fails: the log closes
    EXPECT_FALSE(GmnLogIsOpen());
}

// Each byte is written as two hex digits inside brackets, then the text inside braces, where the
// run of two zero bytes becomes a single dot. A length of 0 dumps up to the terminating zero, so
// "Hi" gives 48 69.
TEST_F(LogTest, HexDumpWritesPairsAndOneDotPerRunOfUnprintableBytes) {
    start({QStringLiteral("/loglevel=6"), QStringLiteral("/logfile=") + logFile()});
    GmnLogBegin(kLogAll, QByteArray("data "));
    GmnLogHexDump(kLogAll, "A\0\0B", 4);
    GmnLogEnd(kLogAll, QByteArray());
    GmnLogBegin(kLogAll, QByteArray("text "));
    GmnLogHexDump(kLogAll, "Hi", 0);
    GmnLogEnd(kLogAll, QByteArray());
    const QByteArray all = ReadWholeFile(logFile());
    EXPECT_TRUE(all.contains("data [ 41 00 00 42 ]{A.B}")) << all.constData();
    EXPECT_TRUE(all.contains("text [ 48 69 ]{Hi}"));
}

// The status -14 goes only to the log, as Exception:-14 followed by the text; the exception the
// caller catches carries the text alone.
TEST_F(LogTest, RaiseErrorLogsTheStatusAndGivesTheUserOnlyTheText) {
    start({QStringLiteral("/loglevel=2"), QStringLiteral("/logfile=") + logFile()});
    try {
        GmnRaiseError(QStringLiteral("Cannot read the device"), -14);
        FAIL();
    } catch (const RuvoGeneralError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot read the device"));
    }
    EXPECT_TRUE(ReadWholeFile(logFile()).contains("Exception:-14 Cannot read the device"));
}

// Two profile names, both help forms and a repeated switch are each refused: parsing returns
// false, exactly one box shows the usage, and the program is asked to end.
TEST_F(LogTest, InvalidOrRepeatedOptionsShowTheUsageAndEndTheProgram) {
    const QList<QStringList> bad = {{QStringLiteral("a.ruvo"), QStringLiteral("b.ruvo")},
                                    {QStringLiteral("/help")},
                                    {QStringLiteral("/?")},
                                    {QStringLiteral("/keeptemp"), QStringLiteral("/keeptemp")}};
    for (const QStringList& args : bad) {
        reset();
        ScriptedPrompts prompts;
        GmnSetArguments(args);
        EXPECT_FALSE(GmnParseCommandLine());
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Invalid option on command line"));
        EXPECT_EQ(prompts.boxes[0].text,
                  QStringLiteral("Valid options are:\r\r/loglevel=<level>\r/logfile=<filename>\r"
                                 "/appendlog\r/keeptemp\r<profile_name>"));
        EXPECT_TRUE(ApplicationTerminateRequested());
    }
    // A valid set: switches in any order, the one argument that is not a switch taken as the
    // profile, and /dumpall setting the dump parameter.
    reset();
    GmnSetArguments(
        {QStringLiteral("/keeptemp"), QStringLiteral("/dumpall"), QStringLiteral("x.ruvo")});
    EXPECT_TRUE(GmnParseCommandLine());
    EXPECT_TRUE(GmnParamIsSet(kParmKeepTemp));
    EXPECT_TRUE(GmnParamIsSet(kParmDump));
    EXPECT_EQ(GmnParamText(kParmProfile), QStringLiteral("x.ruvo"));
    EXPECT_FALSE(ApplicationTerminateRequested());
    // One rule for the dump switch: any letter case, blanks around it.
    for (const QString& dump :
         {QStringLiteral("/DUMP"), QStringLiteral(" /Dump "), QStringLiteral("/dump")}) {
        reset();
        GmnSetArguments({dump});
        EXPECT_TRUE(GmnParseCommandLine());
        EXPECT_TRUE(GmnParamIsSet(kParmDump)) << dump.toStdString();
        EXPECT_FALSE(GmnParamIsSet(kParmProfile)) << dump.toStdString();
        EXPECT_TRUE(GmnIsDumpSwitch(dump));
    }
    // A name that only starts with dump and has no leading slash is not the switch.
    EXPECT_FALSE(GmnIsDumpSwitch(QStringLiteral("dump.ruvo")));
}

// As the title says, the record with ITEM_ID 106 is the password item: its value prints as eight
// stars and the stored text never reaches the log.
TEST_F(LogTest, TableDumpsShowStateAndRecordsButNeverAPasswordItem) {
    start({QStringLiteral("/loglevel=6"), QStringLiteral("/logfile=") + logFile()});
    auto db = Database::open(env.file(QStringLiteral("w.db")), false);
    db->createTable(QStringLiteral("ctrl.db"),
                    {FieldDef::make(QStringLiteral("ITEM_ID"), FieldType::ftInteger),
                     FieldDef::make(QStringLiteral("VALUE"), FieldType::ftString, 40)});
    Dataset t(*db, QStringLiteral("ctrl.db"));
    t.open();
    t.appendRecord({{QStringLiteral("ITEM_ID"), FieldValue::integer(106)},
                    {QStringLiteral("VALUE"), FieldValue::bytes("Secret1")}});
    t.appendRecord({{QStringLiteral("ITEM_ID"), FieldValue::integer(7)},
                    {QStringLiteral("VALUE"), FieldValue::bytes("Plain7")}});
    t.setFilters({Filter::equalsNumber(QStringLiteral("ITEM_ID"), 106)});
    GmnLogTableRecord(kLogAll, t);
    t.clearFilters();
    GmnLogTableRecords(kLogAll, t);
    const QByteArray all = ReadWholeFile(logFile());
    // records counts every row of the table, while after filter counts only the rows that pass
    // ITEM_ID=106.
    EXPECT_TRUE(all.contains("Table name:ctrl.db state:1 active:1 records:2 after filter:1"))
        << all.constData();
    EXPECT_TRUE(all.contains("           1 filters. Names - 0:ITEM_ID=106"));
    EXPECT_TRUE(all.contains("           2 fields. Names - 0:ITEM_ID 1:VALUE"));
    EXPECT_TRUE(all.contains("0:7 1:Plain7 "));
    EXPECT_TRUE(all.contains("0:106 1:******** "));
    EXPECT_FALSE(all.contains("Secret1"));
}

// Each call adds 0.00001 to the running sum, which starts from zero after the reset.
TEST(UniqueIdTest, IdsAreTheRunningSumInExtendedPrecision) {
    GmnResetUniqueId();
    EXPECT_EQ(GmnNextUniqueId(), 0.00001);
    EXPECT_EQ(GmnNextUniqueId(), 0.00002);
    EXPECT_EQ(GmnNextUniqueId(), 0.00003);  // a plain double sum would give 3.0000000000000004e-05
}

TEST(UtilitiesTest, SmallHelpers) {
    QString major, minor;
    // The major part is the first number; the digits after it run together with the dots and the
    // letter dropped, so 10.3b gives 103.
    GmnVersionParts(QStringLiteral("V2.10.3b"), major, minor);
    EXPECT_EQ(major, QStringLiteral("2"));
    EXPECT_EQ(minor, QStringLiteral("103"));
    QStringList pieces;
    // Any character of the first string splits the text, and a delimiter at the end yields a final
    // empty piece.
    GmnDelimitedPieces(QStringLiteral(",;"), QStringLiteral("a,b;c,"), pieces);
    EXPECT_EQ(pieces, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                   QString()}));
    pieces.clear();
    // An empty input yields no pieces at all, not one empty piece.
    GmnDelimitedPieces(QStringLiteral(","), QString(), pieces);
    EXPECT_TRUE(pieces.isEmpty());
    // Halves round to even: 5 of 50 is 2.5, giving 2, and 7 of 50 is 3.5, giving 4.
    EXPECT_EQ(GmnPercentOf(5, 50), 2);  // 2.5 to even
    EXPECT_EQ(GmnPercentOf(7, 50), 4);  // 3.5 to even
    // GmnStrAlloc(5) gives one byte more than asked for, six in all.
    EXPECT_EQ(GmnStrAlloc(5).size(), 6);
}

}  // namespace
