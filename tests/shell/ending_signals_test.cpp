// The program ended from outside by SIGTERM (a desktop session at logout), SIGHUP or
// SIGINT: the real program for each signal, in its main loop and with a box open, and
// the end in-process, where the unsaved changes and "/keeptemp" are looked at.
#include "shell/ending_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "profile/db_services.h"
#include "shell/main_window.h"
#include "shell_test_support.h"

namespace {

QByteArray lastLine(const QByteArray& log) {
    const QList<QByteArray> lines = log.trimmed().split('\n');
    return lines.isEmpty() ? QByteArray() : lines.last().trimmed();
}

QStringList workFolders(const QString& tmp) {
    return QDir(tmp).entryList({QStringLiteral("ruvo-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// Waits (at most a minute, for a loaded machine) until the file holds the text.
bool waitForText(const QString& file, const QByteArray& text, const QProcess& process) {
    for (int i = 0; i < 3000 && process.state() == QProcess::Running; ++i) {
        if (ReadWholeFile(file).contains(text)) return true;
        QTest::qWait(20);
    }
    return ReadWholeFile(file).contains(text);
}

TEST(EndingSignals, TheProgramEndedByASignalLeavesNoWorkFolder) {
    struct Case {
        int signalNumber;
        // A damaged profile on the command line: its error box is open (a modal loop runs)
        // when the signal comes.
        bool boxOpen;
    };
    const Case cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGINT, false},
                          {SIGTERM, true},  {SIGHUP, true},  {SIGINT, true}};
    for (const Case& c : cases) {
        const QByteArray name = TRuvoEndingSignals::Name(c.signalNumber);
        SCOPED_TRACE(name.toStdString() + (c.boxOpen ? " with a box open" : " in the main loop"));
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString tmp = home.filePath(QStringLiteral("tmp"));
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        const QString root = home.filePath(QStringLiteral("data/Halvern/RUVO"));
        ASSERT_TRUE(QDir().mkpath(tmp) && QDir().mkpath(runtime) && QDir().mkpath(root));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // No splash: the program goes straight into its loop (or to the profile's box).
        {
            QFile settings(root + QStringLiteral("/ruvo.ini"));
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
            settings.write("[General]\r\nLoadLastProfileOnStartup=1\r\nCurrentImportProfile=\r\n");
        }
        QStringList arguments{QStringLiteral("/loglevel=6")};
        if (c.boxOpen) {
            const QString damaged = home.filePath(QStringLiteral("damaged.ruvo"));
            ASSERT_TRUE(
                QFile::copy(TestDataFile(QStringLiteral("profiles/random_bytes.ruvo")), damaged));
            arguments << damaged;
        }

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("TMPDIR"), tmp);
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(RUVO_PROGRAM), arguments);
        ASSERT_TRUE(program.waitForStarted(10000));
        const QString log = root + QStringLiteral("/RUVOLOG.TXT");
        // "Starting up": the handlers are in place and the work folder made. The box that
        // refuses the damaged profile is shown right after its line in the trace log.
        const bool ready = waitForText(
            log,
            c.boxOpen ? QByteArray("Not a profile file, refused: ") : QByteArray("Starting up"),
            program);
        if (!ready) program.kill();
        ASSERT_TRUE(ready) << ReadWholeFile(log).toStdString();
        ASSERT_EQ(workFolders(tmp).size(), 1);

        ASSERT_EQ(::kill(static_cast<pid_t>(program.processId()), c.signalNumber), 0);
        const bool ended = program.waitForFinished(60000);
        if (!ended) program.kill();
        ASSERT_TRUE(ended) << "still running after " << name.toStdString();
        // It ended as the signal ends a program, after its own shut-down.
        EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(program.exitCode(), c.signalNumber);
        EXPECT_EQ(workFolders(tmp), QStringList());
        EXPECT_TRUE(ReadWholeFile(root + QStringLiteral("/ruvo.ini")).contains("LastMainWinMode="));
        const QByteArray written = ReadWholeFile(log);
        EXPECT_TRUE(written.contains("Ending on " + name)) << written.toStdString();
        EXPECT_TRUE(written.contains("Deleting App Table:temp"));
        EXPECT_TRUE(lastLine(written).endsWith("Shut down")) << written.toStdString();
    }
}

// In-process, with the handler installed: SIGTERM sent to the test itself ends the
// session without a question; unsaved changes are dropped with a line in the trace log,
// and "/keeptemp" still keeps the work folder.
TEST(EndingSignals, AnEndOnASignalAsksNothingAndSaysTheChangesWereDropped) {
    struct Case {
        bool modified;
        bool keepTemp;
    };
    for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.modified ? "modified" : "not modified") +
                     (c.keepTemp ? ", /keeptemp" : ""));
        ShellSession s;
        QStringList arguments{QStringLiteral("/loglevel=6")};
        if (c.keepTemp) arguments << QStringLiteral("/keeptemp");
        ASSERT_TRUE(s.start(arguments));
        s.main().SetModified(c.modified);
        const QString privateFolder = TGdbDBCommonServices::PrivateFolder();
        ASSERT_TRUE(QFileInfo(privateFolder).isDir());

        TRuvoEndingSignals endingSignals;
        int received = 0;
        bool ended = false;
        QObject::connect(&endingSignals, &TRuvoEndingSignals::received, [&](int signalNumber) {
            received = signalNumber;
            ended = s.entry->EndOnSignal(signalNumber);
        });
        ASSERT_EQ(::kill(getpid(), SIGTERM), 0);
        QTRY_COMPARE_WITH_TIMEOUT(received, SIGTERM, 20000);
        EXPECT_TRUE(ended);

        EXPECT_EQ(s.entry->MainWindow(), nullptr);
        EXPECT_TRUE(s.prompts.boxes.isEmpty());  // the save question was not asked
        EXPECT_EQ(QFileInfo(privateFolder).isDir(), c.keepTemp);
        EXPECT_TRUE(QFileInfo(s.settingsFile()).isFile());
        const QByteArray log = ReadWholeFile(s.logFile());
        EXPECT_TRUE(log.contains("Ending on SIGTERM"));
        EXPECT_EQ(log.contains("Unsaved profile changes dropped"), c.modified) << log.toStdString();
        EXPECT_EQ(log.contains("Keeping Temp Files"), c.keepTemp);
        EXPECT_TRUE(lastLine(log).endsWith("Shut down")) << log.toStdString();
        if (c.keepTemp) QDir(privateFolder).removeRecursively();
    }
}

}  // namespace
