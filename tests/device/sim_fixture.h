#pragma once
// A test fixture for the radio system access: a private copy of a scenario file loaded
// into the device library, a journal of the library calls, the trace log at level 6 and a
// clock whose waits cost nothing.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "../support/scripted_prompts.h"
#include "../support/test_env.h"
#include "device/device_access.h"
#include "device/wait_services.h"
#include "kelvane/kelvane.h"
#include "profile/command_line.h"
#include "profile/trace_log.h"

// Ticks advance only by sleeping.
class FakeClock : public RsdClock {
  public:
    quint64 ticks() override { return now; }
    void sleep(int ms) override { now += static_cast<quint64>(ms > 0 ? ms : 1); }
    quint64 now = 1000;
};

class CountingPump : public RsdPump {
  public:
    void processEvents() override { ++calls; }
    int calls = 0;
};

class SimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GmnResetLog();
        GmnResetCommandLine();
        GmnSetArguments({QStringLiteral("/loglevel=6"),
                         QStringLiteral("/logfile=") + env.file(QStringLiteral("log.txt"))});
        GmnOpenLog();
        RsdSetWaitClock(&clock);
        RsdSetWaitPump(&pump);
        qputenv("KELVANE_JOURNAL", QFile::encodeName(journalPath()));
    }
    void TearDown() override {
        IFlCloseConnection();
        KlvReloadScenario(QFile::encodeName(env.file(QStringLiteral("none.json")))
                              .constData());  // detach from the copy
        qunsetenv("KELVANE_JOURNAL");
        RsdSetWaitClock(nullptr);
        RsdSetWaitPump(nullptr);
        GmnResetLog();
        GmnResetCommandLine();
    }
    // Copies the fixture into the test's folder and loads it.
    QString load(const QString& fixture) {
        const QString target = env.file(fixture);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(TestDataFile(QStringLiteral("scenarios/") + fixture), target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(KlvReloadScenario(QFile::encodeName(target).constData()), 0);
        return target;
    }
    QString loadAndLink(const QString& fixture) {
        const QString path = load(fixture);
        EXPECT_EQ(IFlCreateLink(0), 0);
        return path;
    }
    QString journalPath() const { return env.file(QStringLiteral("journal.txt")); }
    QList<QByteArray> journal() const {
        QList<QByteArray> lines = ReadWholeFile(journalPath()).split('\n');
        lines.removeAll(QByteArray());
        return lines;
    }
    int journalCount(const QByteArray& call) const {
        int n = 0;
        for (const QByteArray& l : journal())
            if (l.startsWith(call + '(')) ++n;
        return n;
    }
    void clearJournal() { QFile::resize(journalPath(), 0); }
    QByteArray log() {
        GmnCloseLog();
        const QByteArray all = ReadWholeFile(env.file(QStringLiteral("log.txt")));
        const QByteArray text = all.mid(logOffset);  // what was written since the last look
        logOffset = all.size();
        // Go on appending to the same log.
        GmnResetLog();
        GmnSetArguments({QStringLiteral("/loglevel=6"),
                         QStringLiteral("/logfile=") + env.file(QStringLiteral("log.txt")),
                         QStringLiteral("/appendlog")});
        GmnOpenLog();
        return text;
    }
    int logCount(const QByteArray& text) {
        const QByteArray all = log();
        int n = 0;
        for (int at = all.indexOf(text); at >= 0; at = all.indexOf(text, at + 1)) ++n;
        return n;
    }

    TestEnvironment env;
    qsizetype logOffset = 0;
    FakeClock clock;
    CountingPump pump;
};
