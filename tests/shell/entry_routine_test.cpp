// The entry routine in-process: start-up and shut-down with and without "/keeptemp", the
// failures that end the start, the second instance, the start profile and the settings
// the start reads.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "profile/command_line.h"
#include "profile/db_services.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "shell/main_window.h"
#include "shell/splash_screen.h"
#include "shell_test_support.h"

namespace {

// Builds the expected main window title. Mind the three blanks before "Transceiver" and the five
// before "Profile:"; a profile not yet saved shows "unnamed".
QString caption(const QString& type, const QString& profile = QStringLiteral("unnamed")) {
    return QStringLiteral("Ruvo   Transceiver Type: ") + type + QStringLiteral("     Profile: ") +
           profile;
}

// A plain start shows the main window on type Pask, unmodified, with a private folder under the
// test environment that holds work.db. Exiting through Exit_Action removes that folder, keeps the
// settings, writes the log lines and resets the global pointers.
TEST(EntryRoutine, StartsAndShutsDownRemovingThePrivateFolder) {
    ShellSession s;
    ASSERT_TRUE(s.start({QStringLiteral("/loglevel=6")}));
    TQuorvMain_Form& main = s.main();
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(main.windowTitle(), caption(QStringLiteral("Pask")));
    EXPECT_FALSE(main.Modified());
    EXPECT_EQ(SyxRadioType->currentName, QStringLiteral("Pask"));
    const QString privateFolder = TGdbDBCommonServices::PrivateFolder();
    ASSERT_TRUE(QFileInfo(privateFolder).isDir());
    EXPECT_TRUE(privateFolder.startsWith(s.env.path()));
    EXPECT_TRUE(QFileInfo(privateFolder + QStringLiteral("/work.db")).isFile());

    // Exit, as the user would: the close sequence ends the loop.
    QTimer::singleShot(0, &main, [&] { s.trigger(QStringLiteral("Exit_Action")); });
    s.entry->Exec();
    s.shutDown();

    EXPECT_FALSE(QFileInfo::exists(privateFolder));
    EXPECT_TRUE(QFileInfo(s.settingsFile()).isFile());
    const QByteArray log = ReadWholeFile(s.logFile());
    EXPECT_TRUE(log.contains("I-") && log.contains("Starting up"));
    EXPECT_TRUE(log.contains("Deleting App Table:temp"));
    EXPECT_FALSE(log.contains("Keeping Temp Files"));
    EXPECT_TRUE(log.contains("Shut down"));
    EXPECT_EQ(SyxCurrentSysCfg, nullptr);
    EXPECT_EQ(SyxRadioType, nullptr);
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    // The recent-file lists live in the data root, beside the settings.
    EXPECT_TRUE(QFileInfo(s.dataRoot() + QStringLiteral("/Open.recent")).isFile());
    EXPECT_TRUE(QFileInfo(s.dataRoot() + QStringLiteral("/Upgrade.recent")).isFile());
    EXPECT_TRUE(QFileInfo(s.dataRoot() + QStringLiteral("/Profiles")).isDir());
}

// A fresh start, and a start over a data root an older run left open to other users,
// leave nothing of the data root that others may read.
TEST(EntryRoutine, TheDataRootIsTheOwnersAloneAfterAFreshAndAnOldStart) {
    // Under umask 022 new files would be readable by others. The first block checks a fresh start.
    // The second pre-makes the settings, recent lists and log with group and other read access,
    // opens the data root to others and checks that a start takes all of that off.
    ScopedUmask mask(022);
    {
        ShellSession s;
        ASSERT_TRUE(s.start({QStringLiteral("/loglevel=6")}));
        s.shutDown();
        EXPECT_EQ(OpenToOthers(s.dataRoot()), QStringList());
    }
    ShellSession s;
    QDir().mkpath(s.dataRoot() + QStringLiteral("/Profiles"));
    for (const QString& name : {QStringLiteral("ruvo.ini"), QStringLiteral("Open.recent"),
                                QStringLiteral("Upgrade.recent"), QStringLiteral("RUVOLOG.TXT")}) {
        QFile f(s.dataRoot() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.setPermissions(f.permissions() | QFile::ReadGroup | QFile::ReadOther);
    }
    QFile::setPermissions(s.dataRoot(),
                          QFile::permissions(s.dataRoot()) | QFile::ReadOther | QFile::ExeOther);
    ASSERT_FALSE(OpenToOthers(s.dataRoot()).isEmpty());
    ASSERT_TRUE(s.start({QStringLiteral("/loglevel=3"), QStringLiteral("/appendlog")}));
    s.shutDown();
    EXPECT_EQ(OpenToOthers(s.dataRoot()), QStringList());
    // The start logs that it took the access of others off the data root.
    EXPECT_TRUE(ReadWholeFile(s.logFile()).contains("Data root: access of other users taken off"));
}

// With /keeptemp, work.db is still there after shut-down and no table-deleting line is logged. The
// test removes the folder itself.
TEST(EntryRoutine, KeepTempKeepsTheWorkTables) {
    ShellSession s;
    ASSERT_TRUE(s.start({QStringLiteral("/keeptemp"), QStringLiteral("/loglevel=6")}));
    const QString privateFolder = TGdbDBCommonServices::PrivateFolder();
    s.shutDown();
    EXPECT_TRUE(QFileInfo(privateFolder + QStringLiteral("/work.db")).isFile());
    const QByteArray log = ReadWholeFile(s.logFile());
    EXPECT_TRUE(log.contains("I-") && log.contains("Keeping Temp Files"));
    EXPECT_FALSE(log.contains("Deleting App Table:"));
    EXPECT_FALSE(log.contains("Deleting Sys Table:"));
    QDir(privateFolder).removeRecursively();
}

// A start given an empty folder fails with exit status 1 after one Error box with a Warning icon.
// The settings file is left byte for byte as it was, no private folder stays in tmp and the
// database is closed.
TEST(EntryRoutine, MissingTemplateDatabaseShowsErrorAndEndsWithoutWritingSettings) {
    ShellSession s;
    s.writeSettings({QStringLiteral("[Communications]"), QStringLiteral("SerialPort=1")});
    const QByteArray before = ReadWholeFile(s.settingsFile());
    const QString empty = s.env.file(QStringLiteral("NoData"));
    QDir().mkpath(empty);
    EXPECT_FALSE(s.start({}, false, empty));
    EXPECT_EQ(s.entry->ExitStatus(), 1);
    EXPECT_EQ(s.entry->MainWindow(), nullptr);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes.first().caption, QStringLiteral("Error"));
    EXPECT_EQ(s.prompts.boxes.first().icon, MsgIcon::Warning);
    EXPECT_FALSE(s.prompts.boxes.first().text.isEmpty());
    s.shutDown();
    EXPECT_EQ(ReadWholeFile(s.settingsFile()), before);
    // No private folder is left in the temporary folder.
    EXPECT_TRUE(QDir(s.env.file(QStringLiteral("tmp")))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_FALSE(TGdbDBCommonServices::IsOpen());
}

// An invalid switch ends the start with status 2 and one box, before any database, work folder,
// settings file, splash or profile.
TEST(EntryRoutine, CommandLineErrorEndsBeforeTheDatabaseOrAProfile) {
    ShellSession s;
    EXPECT_FALSE(s.start({QStringLiteral("/help")}, true));
    EXPECT_EQ(s.entry->ExitStatus(), 2);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes.first().caption, QStringLiteral("Invalid option on command line"));
    EXPECT_FALSE(TGdbDBCommonServices::IsOpen());
    EXPECT_TRUE(QDir(s.env.file(QStringLiteral("tmp")))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(s.settingsFile()));
    EXPECT_TRUE(s.dialogs.shown.isEmpty());  // no splash, no profile
}

// A second program shares the first one's runtime folder, taken from the server name, but has its
// own data and temporary folders. It must hand over, exit with code 0 and write nothing under
// those folders. The running instance emits activationRequested once and restores its minimized
// window.
TEST(EntryRoutine, SecondStartHandsOverToTheRunningInstance) {
    ShellSession s;
    ASSERT_TRUE(s.start());
    TSyxSingleInstance* instance = SyxInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->IsListening());
    QSignalSpy activated(instance, &TSyxSingleInstance::activationRequested);
    s.main().showMinimized();

    QTemporaryDir otherData;
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QFileInfo(instance->ServerName()).absolutePath());
    env.insert(QStringLiteral("XDG_DATA_HOME"), otherData.path());
    env.insert(QStringLiteral("TMPDIR"), otherData.path());
    second.setProcessEnvironment(env);
    second.start(QStringLiteral(RUVO_PROGRAM), {QStringLiteral("/loglevel=6")});
    ASSERT_TRUE(second.waitForStarted(5000));
    // The running instance answers while its loop runs.
    QElapsedTimer clock;
    clock.start();
    // The first instance runs in this test's process, so events are processed in 20 ms slices
    // while waiting for the second to end, for up to 10 s.
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        second.waitForFinished(20);
    }
    if (second.state() != QProcess::NotRunning) second.kill();
    ASSERT_EQ(second.state(), QProcess::NotRunning)
        << second.readAllStandardError().toStdString() << instance->ServerName().toStdString();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 2000);
    QCoreApplication::processEvents();
    EXPECT_FALSE(s.main().isMinimized());
    // The second start wrote nothing: no settings, no log, no work folder.
    EXPECT_FALSE(QFileInfo::exists(otherData.filePath(QStringLiteral("Halvern"))));
    EXPECT_TRUE(QDir(otherData.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST(EntryRoutine, NoStartProfileShowsTheSplashForTwoSeconds) {
    ShellSession s;
    int interval = 0;
    bool hourglass = false;
    // This step runs when a dialog is shown. It records the splash's timer interval and hourglass
    // flag, then accepts the dialog.
    s.dialogs.steps << [&](QDialog& d) {
        auto* splash = qobject_cast<TSplashScreen*>(&d);
        ASSERT_NE(splash, nullptr);
        interval = splash->Timer()->interval();
        hourglass = splash->hourglass;
        d.accept();
    };
    // A profile argument naming a missing file is ignored: the splash shows, no box appears and
    // the file is not created.
    ASSERT_TRUE(s.start({s.env.file(QStringLiteral("missing.ruvo"))}, true));
    EXPECT_EQ(s.dialogs.shown, QStringList{QStringLiteral("SplashScreen")});
    EXPECT_EQ(interval, 2000);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(SplashScreen, nullptr);  // closed at the end of the start
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Pask")));
    EXPECT_TRUE(s.prompts.boxes.isEmpty());  // the missing file is ignored
    EXPECT_FALSE(QFileInfo::exists(s.env.file(QStringLiteral("missing.ruvo"))));
}

// LoadLastProfileOnStartup on with an empty CurrentImportProfile shows neither splash nor box.
TEST(EntryRoutine, LoadLastProfileWithoutAFileShowsNoSplash) {
    ShellSession s;
    s.writeSettings({QStringLiteral("[General]"), QStringLiteral("LoadLastProfileOnStartup=1"),
                     QStringLiteral("CurrentImportProfile=")});
    ASSERT_TRUE(s.start({}, true));
    EXPECT_TRUE(s.dialogs.shown.isEmpty());
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

// DefaultTransceiverType picks the type: 1 gives Kelo, 12 gives Yarl, and 10, 11 and 99 give Pask.
// SerialPort n shows as COM(n+1) in status panel 1: 0 gives COM1, 2 gives COM3, and -1 leaves the
// panel empty. LastMainWinMode is read back by WindowStateCode.
TEST(EntryRoutine, SettingsReadAtStartUp) {
    struct Case {
        int defaultType;
        QString type;
        int port;
        QString panel;
        int winMode;
    };
    const Case cases[] = {
        {10, QStringLiteral("Pask"), -1, QString(), 0},
        {11, QStringLiteral("Pask"), 0, QStringLiteral("COM1"), 2},
        {1, QStringLiteral("Kelo"), 2, QStringLiteral("COM3"), 0},
        {12, QStringLiteral("Yarl"), -1, QString(), 0},
        {99, QStringLiteral("Pask"), -1, QString(), 0},
    };
    for (const Case& c : cases) {
        ShellSession s;
        s.writeSettings({QStringLiteral("[Communications]"),
                         QStringLiteral("SerialPort=%1").arg(c.port), QStringLiteral("[General]"),
                         QStringLiteral("LastMainWinMode=%1").arg(c.winMode),
                         QStringLiteral("[Transceiver]"),
                         QStringLiteral("DefaultTransceiverType=%1").arg(c.defaultType)});
        ASSERT_TRUE(s.start());
        EXPECT_EQ(s.main().windowTitle(), caption(c.type)) << c.defaultType;
        EXPECT_EQ(s.main().StatusPanel(1)->text(), c.panel);
        EXPECT_EQ(s.main().WindowStateCode(), c.winMode);
        s.shutDown();
    }
}

// The switch with blanks around it and in capitals still turns dump mode on: the button shows, one
// beep sounds, and the command line sets the dump switch and no profile. A plain start has
// neither.
TEST(EntryRoutine, DumpSwitchInCapitalsShowsTheDumpButtonAndBeeps) {
    ShellSession s;
    ASSERT_TRUE(s.start({QStringLiteral(" /DUMP ")}));
    EXPECT_TRUE(s.main().DumpMode());
    EXPECT_TRUE(s.action(QStringLiteral("Dump_Action"))->isVisible());
    EXPECT_EQ(s.prompts.beeps, 1);
    // The command line takes it as the dump switch too, not as a profile to open.
    EXPECT_TRUE(GmnParamIsSet(kParmDump));
    EXPECT_FALSE(GmnParamIsSet(kParmProfile));
    s.shutDown();

    ShellSession plain;
    ASSERT_TRUE(plain.start());
    EXPECT_FALSE(plain.main().DumpMode());
    EXPECT_FALSE(plain.action(QStringLiteral("Dump_Action"))->isVisible());
}

// A maximized window is saved at shut-down as LastMainWinMode=2, the value the settings cases
// above read back.
TEST(EntryRoutine, WindowStateIsKeptForTheNextStart) {
    ShellSession s;
    ASSERT_TRUE(s.start());
    s.main().showMaximized();
    s.shutDown();
    EXPECT_TRUE(ReadWholeFile(s.settingsFile()).contains("LastMainWinMode=2"));
}

}  // namespace
