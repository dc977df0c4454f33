#pragma once
// The program started against a simulated radio system (a copy of a scenario file that
// the test may change), with a clock that never waits, and the Program, Load and
// Compare commands run through their dialog as a user runs them.

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include "controls_fixture.h"
#include "device/programming_engine.h"
#include "device/ui/list_run_dialog.h"
#include "device/wait_services.h"
#include "kelvane/kelvane.h"
#include "support/test_env.h"

// The Program/Load/Compare dialog's caption and row states (Controls, Modes, Channels,
// Networks, NETs, Phone Links, Addresses, Keypad) after its run.
struct RunSeen {
    QString caption;
    QStringList states;
};

class RadioFixture : public ControlsFixture {
  protected:
    QStringList settings() const override {
        return {QStringLiteral("[Communications]"), QStringLiteral("SerialPort=0"),
                QStringLiteral("[Transceiver]"), QStringLiteral("PromptForTransceiverType=0"),
                QStringLiteral("DefaultTransceiverType=1")};
    }
    void SetUp() override {
        previousClock = RsdSetWaitClock(&clock);
        scenario = s.env.file(QStringLiteral("radio.json"));
        ASSERT_TRUE(
            QFile::copy(TestDataFile(QStringLiteral("scenarios/engine_mobile.json")), scenario));
        QFile::setPermissions(scenario, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0);
        ControlsFixture::SetUp();
        s.dialogs.adminPassword = QStringLiteral("1234");
    }
    void TearDown() override {
        ControlsFixture::TearDown();
        IFlCloseConnection();
        KlvReloadScenario(QFile::encodeName(s.env.file(QStringLiteral("none.json"))).constData());
        RsdSetWaitClock(previousClock);
    }
    RunSeen run(const char* command) {
        RunSeen seen;
        s.dialogs.steps << [&seen](QDialog& d) {
            auto& dialog = dynamic_cast<TUniform_Form&>(d);
            QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
            seen.caption = dialog.windowTitle();
            for (int r = 0; r < TUniform_Form::kRowCount; ++r)
                seen.states << dialog.RowStatus(r)->text();
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        };
        trigger(command);
        focusGrid(channelList());
        return seen;
    }

    InstantClock clock;
    RsdClock* previousClock = nullptr;
    QString scenario;
};
