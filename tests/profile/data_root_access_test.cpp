// Secrets at rest: the data root and the program's own files in it are the owner's alone,
// replaced files keep their permissions, and an older, wider data root is narrowed at start.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "../support/test_env.h"
#include "profile/atomic_file.h"
#include "profile/command_line.h"
#include "profile/settings.h"
#include "profile/trace_log.h"

namespace {

// Each test runs under umask 022 in its own environment; options, log and command line are reset
// before and after, so nothing one test set reaches the next.
class DataRootAccessTest : public ::testing::Test {
  protected:
    void SetUp() override { OptSetDefaults(); }
    void TearDown() override {
        GmnResetLog();
        GmnResetCommandLine();
        OptSetDefaults();
    }
    // Log and command line are reset first, so GmnOpenLog sees only these arguments.
    void startLog(const QStringList& arguments) {
        GmnResetLog();
        GmnResetCommandLine();
        GmnSetArguments(arguments);
        GmnOpenLog();
    }
    // The file is written, then set to the exact mode, since the umask would otherwise narrow the
    // mode it is created with; a failed assertion ends only this helper.
    static void writeFile(const QString& path, const QByteArray& bytes, int mode) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)), 0);
    }
    QString root() const { return OptGetDataDir(); }

    TestEnvironment env;
    // Under umask 022 a file created with the default mode is 0644, as the Umask case below
    // expects.
    ScopedUmask umask{022};
};

TEST_F(DataRootAccessTest, AFreshDataRootAndItsFilesAreTheOwnersAlone) {
    // OptSecureDataDir creates the data root and its Profiles folder owner-only.
    ASSERT_TRUE(OptSecureDataDir());
    EXPECT_EQ(FileMode(root()), 0700);
    EXPECT_EQ(FileMode(root() + QStringLiteral("/Profiles")), 0700);
    OptLoadSettings();  // creates the empty settings file
    EXPECT_EQ(FileMode(OptSettingsFileName()), 0600);
    OptSaveSettings();
    EXPECT_EQ(FileMode(OptSettingsFileName()), 0600);
    // Level 4 lets the info line through, so the log file exists to be checked.
    startLog({QStringLiteral("/loglevel=4")});
    GmnLog(kLogInfo, QStringLiteral("a line"));
    EXPECT_EQ(FileMode(root() + QStringLiteral("/RUVOLOG.TXT")), 0600);
    // No path under the root is open to other users.
    EXPECT_EQ(OpenToOthers(root()), QStringList());
    // What another user on the machine sees, where the tests may become one.
    QFile::setPermissions(env.path(), QFile::permissions(env.path()) | QFile::ExeOther);
    QFile::setPermissions(env.file(QStringLiteral("data")),
                          QFile::permissions(env.file(QStringLiteral("data"))) | QFile::ExeOther);
    const QString probe = env.file(QStringLiteral("probe.txt"));
    writeFile(probe, "open to all", 0644);
    // When no answer can be had, the result is empty and the checks below are skipped.
    if (const std::optional<bool> canRead = OtherUserCanRead(probe)) {
        EXPECT_TRUE(*canRead);  // the other user does reach the test's folder
        EXPECT_EQ(OtherUserCanRead(OptSettingsFileName()), std::optional<bool>(false));
        EXPECT_EQ(OtherUserCanRead(root() + QStringLiteral("/RUVOLOG.TXT")),
                  std::optional<bool>(false));
    }
}

TEST_F(DataRootAccessTest, AnOlderWiderDataRootIsNarrowedAtStartWithOneLogLine) {
    // A data root left by an older start: root 0755, Profiles 0775, the program's files 0644.
    QDir().mkpath(root() + QStringLiteral("/Profiles"));
    ::chmod(QFile::encodeName(root()).constData(), 0755);
    ::chmod(QFile::encodeName(root() + QStringLiteral("/Profiles")).constData(), 0775);
    for (const QString& name : OptPrivateDataFiles())
        writeFile(root() + QLatin1Char('/') + name, "x\r\n", 0644);
    writeFile(root() + QStringLiteral("/Profiles/shared.ruvo"), "[General]\r\n", 0644);
    const QString log = env.file(QStringLiteral("start.log"));
    // The log goes to a file outside the root, so the narrowing can be read from it.
    startLog({QStringLiteral("/loglevel=3"), QStringLiteral("/logfile=") + log});

    ASSERT_TRUE(OptSecureDataDir());
    EXPECT_EQ(FileMode(root()), 0700);
    EXPECT_EQ(FileMode(root() + QStringLiteral("/Profiles")), 0700);
    for (const QString& name : OptPrivateDataFiles())
        EXPECT_EQ(FileMode(root() + QLatin1Char('/') + name), 0600) << name.toStdString();
    // The user's own profiles keep what they had; the folder above them is closed.
    EXPECT_EQ(FileMode(root() + QStringLiteral("/Profiles/shared.ruvo")), 0644);
    GmnCloseLog();
    // Exactly one line reports the narrowing; it starts with "W-" and names the narrowed files.
    const QList<QByteArray> lines = ReadWholeFile(log).split('\n');
    int narrowedLines = 0;
    for (const QByteArray& line : lines)
        if (line.contains("Data root: access of other users taken off")) {
            ++narrowedLines;
            EXPECT_TRUE(line.startsWith("W-"));
            EXPECT_TRUE(line.contains("ruvo.ini") && line.contains("Open.recent"));
        }
    EXPECT_EQ(narrowedLines, 1);

    // A second start finds nothing to narrow and says nothing.
    startLog({QStringLiteral("/loglevel=3"), QStringLiteral("/logfile=") + log});
    ASSERT_TRUE(OptSecureDataDir());
    GmnCloseLog();
    EXPECT_FALSE(ReadWholeFile(log).contains("Data root:"));
}

TEST_F(DataRootAccessTest, AnAppendedOrRewrittenLogIsNarrowed) {
    ASSERT_TRUE(OptSecureDataDir());
    const QString log = root() + QStringLiteral("/RUVOLOG.TXT");
    writeFile(log, "old\n", 0644);
    // The appended log keeps its old content but is narrowed from 0644 to 0600.
    startLog({QStringLiteral("/loglevel=4"), QStringLiteral("/appendlog")});
    GmnLog(kLogInfo, QStringLiteral("more"));
    GmnCloseLog();
    EXPECT_EQ(FileMode(log), 0600);
    EXPECT_TRUE(ReadWholeFile(log).startsWith("old\n"));
    ::chmod(QFile::encodeName(log).constData(), 0640);
    startLog({QStringLiteral("/loglevel=4")});
    GmnCloseLog();
    EXPECT_EQ(FileMode(log), 0600);
}

// Replacing a file keeps its permissions and never widens them; a new file follows its
// access rule.
TEST_F(DataRootAccessTest, AtomicWritesKeepThePermissionsOfTheFileTheyReplace) {
    struct Case {
        int before;  // -1: no file yet
        RuvoFileAccess access;
        int after;
    };
    // A new file follows its access rule: 0644 under umask 022, or 0600 when owner-only; an
    // existing file keeps its mode under Umask, even 0604, and owner-only narrows 0644 to 0600
    // without ever widening.
    const Case cases[] = {
        {-1, RuvoFileAccess::Umask, 0644},       {-1, RuvoFileAccess::OwnerOnly, 0600},
        {0600, RuvoFileAccess::Umask, 0600},     {0640, RuvoFileAccess::Umask, 0640},
        {0604, RuvoFileAccess::Umask, 0604},     {0644, RuvoFileAccess::OwnerOnly, 0600},
        {0600, RuvoFileAccess::OwnerOnly, 0600},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file, numbered from 1, and the number appears in a failure
        // message.
        const QString path = env.file(QStringLiteral("file%1.txt").arg(++n));
        if (c.before >= 0) writeFile(path, "old", c.before);
        RuvoWriteFileAtomically(path, "new", c.access);
        EXPECT_EQ(FileMode(path), c.after) << "case " << n;
        EXPECT_EQ(ReadWholeFile(path), QByteArray("new"));
    }
}

}  // namespace
