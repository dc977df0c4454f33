// The Program/Load/Compare dialog: the boxes preset from the settings and tied to each
// other by mode, a row's name that toggles its box, and how the engine's reports show -
// a failed list, a failed run, a missing unit - with their captions, bold texts, warning
// images, status line, gauge and beeps.
#include "device/ui/list_run_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "device/wait_services.h"
#include "kelvane/kelvane.h"
#include "profile/settings.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "support/list_fixtures.h"

namespace {

// Rows: 0 Controls, 1 Modes, 2 Channels, 3 Networks, 4 NETs, 5 Phone Links, 6 Addresses, 7 Keypad.
constexpr int kControls = 0, kModes = 1, kChannels = 2, kKeypad = 7;

// A clock whose waits take no time.
class InstantClock : public RsdClock {
  public:
    quint64 ticks() override { return now; }
    // The fake time moves only here, by the requested milliseconds but at least 1, so every wait
    // advances the clock: sleep(0) and sleep(-5) each add 1, and sleep(250) adds 250.
    void sleep(int ms) override { now += static_cast<quint64>(ms > 0 ? ms : 1); }
    quint64 now = 1000;
};

// Builds the dialog on its own, with no main window session, so each test can drive its report
// methods directly.
class UniformFormTest : public ::testing::Test {
  protected:
    // ShellApp() is called first so that the widgets have an application. Options are then reset
    // to their defaults, and the shared row states are zeroed so that none are left over from an
    // earlier test.
    void SetUp() override {
        ShellApp();
        OptSetDefaults();
        PrgListStates.fill(0);
    }
    TestEnvironment env;
    ScriptedPrompts prompts;
};

// This is Program mode with the selection prompt on. Modes is unchecked and locked, Channels is
// ticked, Keypad stays unticked while AlwaysUseOrPromptForKeys is off, and the compare note is
// hidden.
TEST_F(UniformFormTest, ProgramModePresetsTheBoxesFromTheSettings) {
    RuvoOptions().PromptForSelectingListsToProcess = true;
    RuvoOptions().AlwaysUseOrPromptForKeys = false;
    TUniform_Form dialog(pdmProgram);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Lists To Program"));
    EXPECT_EQ(dialog.ActionButton()->text(), QStringLiteral("Program"));
    EXPECT_FALSE(dialog.RowCheckBox(kModes)->isChecked());
    EXPECT_FALSE(dialog.RowCheckBox(kModes)->isEnabled());
    EXPECT_TRUE(dialog.RowCheckBox(kChannels)->isChecked());
    EXPECT_FALSE(dialog.RowCheckBox(kKeypad)->isChecked());
    EXPECT_TRUE(dialog.CompareNote()->isHidden());
    EXPECT_EQ(dialog.RowLabel(kChannels)->text(), QStringLiteral("Channels"));
    // The status label's object name is checked exactly as it is spelled.
    EXPECT_EQ(dialog.RowStatus(kChannels)->objectName(), QStringLiteral("ChanelsStatus"));
    // A click on a row's name toggles its box.
    QTest::mouseClick(dialog.RowLabel(kKeypad), Qt::LeftButton);
    EXPECT_TRUE(dialog.RowCheckBox(kKeypad)->isChecked());
    // Checked takes an index of its own, not the row number: after row kKeypad (7) is ticked,
    // index 5 is expected to be set.
    EXPECT_TRUE(dialog.Checked(5));
}

// With the prompt off, all kRowCount boxes are disabled whatever their check state. Compare mode
// is the mode that shows the note.
TEST_F(UniformFormTest, WithoutTheSelectionPromptEveryBoxIsDisabled) {
    RuvoOptions().PromptForSelectingListsToProcess = false;
    TUniform_Form dialog(pdmCompare);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Start Comparing"));
    for (int r = 0; r < TUniform_Form::kRowCount; ++r)
        EXPECT_FALSE(dialog.RowCheckBox(r)->isEnabled()) << r;
    EXPECT_FALSE(dialog.CompareNote()->isHidden());
    EXPECT_EQ(dialog.CompareNote()->text(),
              QStringLiteral("Note: Compare function does not compare 3G parameters"));
    QTest::mouseClick(dialog.RowLabel(kChannels), Qt::LeftButton);
    EXPECT_TRUE(dialog.RowCheckBox(kChannels)->isChecked());  // a disabled box does not toggle
}

// In Load mode, Modes follows Channels. While Channels is ticked, Modes is ticked and locked.
// Unticking Channels frees Modes, and ticking Channels again re-ticks and re-locks it.
TEST_F(UniformFormTest, LoadModeTiesTheModesToTheChannels) {
    RuvoOptions().PromptForSelectingListsToProcess = true;
    TUniform_Form dialog(pdmLoad);
    EXPECT_TRUE(dialog.RowCheckBox(kModes)->isChecked());
    EXPECT_FALSE(dialog.RowCheckBox(kModes)->isEnabled());
    ClickRadio(dialog.RowCheckBox(kChannels));
    EXPECT_FALSE(dialog.RowCheckBox(kChannels)->isChecked());
    EXPECT_TRUE(dialog.RowCheckBox(kModes)->isEnabled());
    ClickRadio(dialog.RowCheckBox(kChannels));
    EXPECT_TRUE(dialog.RowCheckBox(kModes)->isChecked());
    EXPECT_FALSE(dialog.RowCheckBox(kModes)->isEnabled());
}

// Each report test calls BeginAction first, as a run does. ListFailed(0) marks the Controls row
// alone with a bold "Failed" and its warning image, and the caption changes to the running form.
TEST_F(UniformFormTest, FailedControlsInProgramModeMarksItsRowOnly) {
    TUniform_Form dialog(pdmProgram);
    dialog.BeginAction();
    dialog.ListFailed(0);
    EXPECT_EQ(dialog.RowStatus(kControls)->text(), QStringLiteral("Failed"));
    EXPECT_TRUE(dialog.RowStatus(kControls)->font().bold());
    EXPECT_FALSE(dialog.RowWarning(kControls)->isHidden());
    EXPECT_EQ(dialog.RowStatus(kChannels)->text(), QString());  // still pending
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Programming ..."));
}

// The failure text goes after "Loading Failed: " in the caption. Each row still pending becomes a
// bold "Aborted" with its warning image shown.
TEST_F(UniformFormTest, FailedRunShowsTheCommunicationFailureAndAbortsThePendingRows) {
    TUniform_Form dialog(pdmLoad);
    dialog.BeginAction();
    dialog.OperationFailed(QStringLiteral("Failed to get device serial number or name"));
    EXPECT_EQ(dialog.windowTitle(),
              QStringLiteral("Loading Failed: Failed to get device serial number or name"));
    EXPECT_EQ(dialog.StatusLabel()->text(), QStringLiteral("Communication failure"));
    EXPECT_EQ(dialog.RowStatus(kChannels)->text(), QStringLiteral("Aborted"));
    EXPECT_TRUE(dialog.RowStatus(kChannels)->font().bold());
    EXPECT_FALSE(dialog.RowWarning(kChannels)->isHidden());
    dialog.StepProgress(1);  // no total yet: the gauge is full
    EXPECT_EQ(dialog.GaugeBar()->value(), 100);
}

// The missing unit aborts and unticks lists such as Channels. Controls and Keypad keep an empty
// status in Program mode, although the Controls warning image is shown.
TEST_F(UniformFormTest, MissingRfUnitAbortsItsLists) {
    TUniform_Form dialog(pdmProgram);
    dialog.BeginAction();
    dialog.RfUnitMissing();
    EXPECT_EQ(dialog.StatusLabel()->text(), QStringLiteral("RF Unit was not detected"));
    EXPECT_EQ(dialog.RowStatus(kChannels)->text(), QStringLiteral("Aborted"));
    EXPECT_FALSE(dialog.RowCheckBox(kChannels)->isChecked());
    EXPECT_FALSE(dialog.RowWarning(kControls)->isHidden());
    EXPECT_EQ(dialog.RowStatus(kControls)->text(), QString());  // Controls go on in Program mode
    EXPECT_EQ(dialog.RowStatus(kKeypad)->text(), QString());
}

// The program on a simulated Mobile radio with a new profile of one channel; waits take
// no time.
class UniformFormRun : public ::testing::Test {
  protected:
    // Writes the settings (port 0, no type prompt, default type 1) and loads the scenario into the
    // simulated radio, where 0 means it was accepted. It then starts the shell and gives the admin
    // password to any dialog that asks. The main window is made active so that the N shortcut
    // reaches it, and the one-channel profile is built.
    void start(const QString& scenario) {
        s.writeSettings({QStringLiteral("[Communications]"), QStringLiteral("SerialPort=0"),
                         QStringLiteral("[Transceiver]"),
                         QStringLiteral("PromptForTransceiverType=0"),
                         QStringLiteral("DefaultTransceiverType=1")});
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0);
        ASSERT_TRUE(s.start());
        // Set only after the asserts above pass, because a failed ASSERT returns from start early
        // and TearDown must then not shut down a session that never started.
        started = true;
        s.dialogs.adminPassword = QStringLiteral("1234");
        QApplication::setActiveWindow(&s.main());
        s.shortcut(Qt::Key_N);
        PrepareListTables(kProgram);
        AddChannel("CH1", 2000, 1);
    }
    // The order matters. The session is shut down and the connection closed first. Then a scenario
    // path that no test writes is loaded, so the next test does not inherit this one's faults. The
    // previous clock is restored last.
    void TearDown() override {
        if (started) s.shutDown();
        IFlCloseConnection();
        KlvReloadScenario(QFile::encodeName(s.env.file(QStringLiteral("none.json"))).constData());
        RsdSetWaitClock(previous);
    }
    InstantClock clock;
    // The initializer runs when the fixture is built, and clock is declared before it, so the
    // instant clock is installed before ShellSession s is constructed. The old clock is kept for
    // TearDown.
    RsdClock* previous = RsdSetWaitClock(&clock);
    ShellSession s;
    bool started = false;
};

// A run whose Channel List the radio refuses to take: the dialog as the user sees it.
TEST_F(UniformFormRun, AListTheRadioRefusesFailsTheRunWithThreeBeeps) {
    // Copies the mobile scenario and adds one fault entry for IFbSetBkInstData at the given
    // address, with the status, after and times values written as shown. As the test's name says,
    // this makes the radio refuse the Channel List.
    const QString scenario = s.env.file(QStringLiteral("radio.json"));
    {
        QFile source(TestDataFile(QStringLiteral("scenarios/engine_mobile.json")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(source.readAll()).object();
        QJsonArray faults;
        faults.append(QJsonObject{{QStringLiteral("call"), QStringLiteral("IFbSetBkInstData")},
                                  {QStringLiteral("address"), QStringLiteral("0x00200009")},
                                  {QStringLiteral("status"), -1004},
                                  {QStringLiteral("after"), 0},
                                  {QStringLiteral("times"), 100}});
        root.insert(QStringLiteral("faults"), faults);
        // The inner scope closes target, which flushes the JSON to disk before start() reads the
        // scenario.
        QFile target(scenario);
        ASSERT_TRUE(target.open(QIODevice::WriteOnly));
        target.write(QJsonDocument(root).toJson());
    }
    ASSERT_NO_FATAL_FAILURE(start(scenario));

    QString caption;
    QStringList states;
    bool channelsWarning = false, gaugeHidden = false;
    // The step runs inside the modal dialog. The dialog is read right after the Program click, so
    // the run has already ended by the time mouseClick returns, which the instant clock allows.
    // Cancel then closes the dialog.
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TUniform_Form&>(d);
        QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
        caption = dialog.windowTitle();
        for (int r = 0; r < TUniform_Form::kRowCount; ++r) states << dialog.RowStatus(r)->text();
        channelsWarning = !dialog.RowWarning(kChannels)->isHidden();
        gaugeHidden = dialog.GaugePanel()->isHidden();
        EXPECT_TRUE(dialog.CancelButton()->isEnabled());
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("ProgramTransceiver_Action"));
    EXPECT_TRUE(caption.startsWith(QStringLiteral("Programming Failed"))) << caption.toStdString();
    EXPECT_EQ(states.at(kChannels), QStringLiteral("Failed"));
    EXPECT_TRUE(channelsWarning);
    EXPECT_TRUE(states.contains(QStringLiteral("Aborted")));
    EXPECT_TRUE(gaugeHidden);
    // A failed run is expected to beep exactly three times through the scripted prompts.
    EXPECT_EQ(s.prompts.beeps, 3);
}

// After a compare that found the Channel List different, File > Print Preview opens its
// list dialog clean: no state text and no warning image of the compare.
TEST_F(UniformFormRun, PrintPreviewOpensWithoutTheStatesOfTheLastRun) {
    ASSERT_NO_FATAL_FAILURE(start(TestDataFile(QStringLiteral("scenarios/engine_mobile.json"))));

    QStringList compared, previewed;
    // previewWarning starts true, so the final check fails if the preview step never runs.
    bool comparedWarning = false, previewWarning = true;
    // Clears warning, then appends each row's status text and ORs in whether any row shows its
    // warning image.
    const auto rows = [](TUniform_Form& dialog, QStringList& states, bool& warning) {
        warning = false;
        for (int r = 0; r < TUniform_Form::kRowCount; ++r) {
            states << dialog.RowStatus(r)->text();
            warning = warning || !dialog.RowWarning(r)->isHidden();
        }
    };
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TUniform_Form&>(d);
        QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
        rows(dialog, compared, comparedWarning);
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("CompareWithTransceiver_Action"));
    // The compare found the channels different and showed it.
    ASSERT_EQ(compared.value(kChannels), QStringLiteral("Different"));
    EXPECT_TRUE(comparedWarning);

    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TUniform_Form&>(d);
        EXPECT_EQ(dialog.ActionButton()->text(), QStringLiteral("Preview"));
        rows(dialog, previewed, previewWarning);
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("PrintPreview_Action"));
    // Expects kRowCount empty strings: no status from the compare survives into the preview
    // dialog.
    EXPECT_EQ(previewed, QStringList(TUniform_Form::kRowCount, QString()));
    EXPECT_FALSE(previewWarning);
}

}  // namespace
