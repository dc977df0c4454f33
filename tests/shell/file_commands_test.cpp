// The profile commands of the main window end to end against the simulated radio: a
// profile created, saved, closed, reopened, programmed, compared and loaded back, with
// scripted answers to the boxes and file dialogs; the save question's Yes with a
// cancelled Save As; a failed save and a failed open; and the Program/Load/Compare dialog
// with its per-list states, which cannot be closed while its run goes on.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "device/programming_engine.h"
#include "device/ui/device_selection_dialog.h"
#include "device/ui/list_run_dialog.h"
#include "device/wait_services.h"
#include "editors/ui/reopen_file.h"
#include "kelvane/kelvane.h"
#include "profile/networks_3g.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "shell/main_window.h"
#include "shell_test_support.h"
#include "support/list_fixtures.h"

namespace {

QString caption(const QString& type, const QString& profile = QStringLiteral("unnamed")) {
    return QStringLiteral("Ruvo   Transceiver Type: ") + type + QStringLiteral("     Profile: ") +
           profile;
}

// What the Program/Load/Compare dialog showed after its run.
struct RunSeen {
    QString caption;
    QStringList states;  // state texts, top to bottom
    QList<bool> warnings;
    int gauge = -1;
    bool closedDuringRun = false;
    bool runningSeen = false;
    bool cancelEnabledDuringRun = true;
    QString actionCaption;
};

class FileCommandsTest : public ::testing::Test {
  protected:
    // The radio the program finds on COM1: the scenario of the engine's tests.
    virtual QString scenarioSource() const {
        return TestDataFile(QStringLiteral("scenarios/engine_mobile.json"));
    }
    void SetUp() override {
        previousClock = RsdSetWaitClock(&clock);
        s.writeSettings({QStringLiteral("[Communications]"), QStringLiteral("SerialPort=0"),
                         QStringLiteral("[Transceiver]"),
                         QStringLiteral("PromptForTransceiverType=0"),
                         QStringLiteral("DefaultTransceiverType=1")});
        // The simulated radio on a private copy of its scenario.
        scenario = s.env.file(QStringLiteral("radio.json"));
        ASSERT_TRUE(QFile::copy(scenarioSource(), scenario));
        QFile::setPermissions(scenario, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenario).constData()), 0);
        ASSERT_TRUE(s.start());
        QApplication::setActiveWindow(&s.main());
        // Programming gives the radio the profile's administrator password.
        s.dialogs.adminPassword = QStringLiteral("1234");
        profiles = s.dataRoot() + QStringLiteral("/Profiles");
        QDir().mkpath(profiles);
    }
    void TearDown() override {
        s.shutDown();
        IFlCloseConnection();
        KlvReloadScenario(QFile::encodeName(s.env.file(QStringLiteral("none.json"))).constData());
        RsdSetWaitClock(previousClock);
    }
    // A profile with two channels, as the Channel List editor would leave it.
    void buildProfile() {
        PrepareListTables(kProgram);
        AddChannel("CH1", 2000, 1);
        AddChannel("CH2", 3000, 3);
        s.main().SetModified(true);
    }
    QList<QByteArray> channels() {
        PrepareListTables(kProgram);
        return Column(Table(RfSlot(), kBookChannel), "LABEL");
    }
    // A dialog step that presses the Action button, looks at the dialog during and after
    // the run, and closes it.
    ModalScript::Step runDialog(RunSeen& seen) {
        return [&seen](QDialog& d) {
            auto& dialog = dynamic_cast<TUniform_Form&>(d);
            // While the engine works it processes the window messages: try to close then.
            QTimer::singleShot(0, &dialog, [&] {
                seen.runningSeen = dialog.Running();
                seen.cancelEnabledDuringRun = dialog.CancelButton()->isEnabled();
                dialog.reject();
                dialog.close();
                QTest::keyClick(&dialog, Qt::Key_Escape);
                seen.closedDuringRun = !dialog.isVisible();
            });
            QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
            seen.caption = dialog.windowTitle();
            seen.actionCaption = dialog.ActionButton()->text();
            for (int r = 0; r < TUniform_Form::kRowCount; ++r) {
                seen.states << dialog.RowStatus(r)->text();
                seen.warnings << !dialog.RowWarning(r)->isHidden();
            }
            seen.gauge = dialog.GaugeBar()->value();
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        };
    }

    ShellSession s;
    InstantClock clock;
    RsdClock* previousClock = nullptr;
    QString scenario;
    QString profiles;
};

// Rows top to bottom: Controls, Modes, Channels, Networks, NETs, Phone Links, Addresses,
// Keypad. Program leaves the Modes unticked.
const QStringList kProgrammed = {QStringLiteral("Done"), QString(),
                                 QStringLiteral("Done"), QStringLiteral("Done"),
                                 QStringLiteral("Done"), QStringLiteral("Done"),
                                 QStringLiteral("Done"), QStringLiteral("Done")};
const QStringList kSame = {QStringLiteral("Same"), QString(),
                           QStringLiteral("Same"), QStringLiteral("Same"),
                           QStringLiteral("Same"), QStringLiteral("Same"),
                           QStringLiteral("Same"), QStringLiteral("Same")};

TEST_F(FileCommandsTest, ProfileCreatedSavedClosedReopenedProgrammedComparedAndLoaded) {
    // New, edited, saved: a profile without a file is saved as.
    s.shortcut(Qt::Key_N);
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
    buildProfile();
    s.prompts.fileNames << profiles + QStringLiteral("/first");
    s.shortcut(Qt::Key_S);
    const QString file = profiles + QStringLiteral("/first.ruvo");
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(s.main().windowTitle(),
              caption(QStringLiteral("Kelo"), QStringLiteral("first.ruvo")));
    EXPECT_FALSE(s.main().Modified());
    EXPECT_TRUE(ProfileHasFile);
    EXPECT_EQ(RuvoOptions().CurrentExportProfile, file);
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    // Close: no question (saved), an empty profile.
    s.trigger(QStringLiteral("Close_Action"));
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
    EXPECT_FALSE(ProfileHasFile);
    EXPECT_TRUE(channels().isEmpty());

    // Open through the file dialog; the 3G networks of the profile before do not come along.
    Current3GNetworks->GetOrAdd("STALE");
    s.main().SetModified(false);
    s.prompts.fileNames << file;
    s.shortcut(Qt::Key_O);
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();
    EXPECT_EQ(s.main().windowTitle(),
              caption(QStringLiteral("Kelo"), QStringLiteral("first.ruvo")));
    EXPECT_EQ(channels(), (QList<QByteArray>{"CH1", "CH2"}));
    EXPECT_FALSE(s.main().Modified());
    EXPECT_EQ(s.main().ProfileRecentFiles()->Names(), QStringList{file});
    EXPECT_EQ(RuvoOptions().CurrentLoadProfile, QStringLiteral("first.ruvo"));
    EXPECT_EQ(Current3GNetworks->Find("STALE"), nullptr);

    // Program the radio with it.
    RunSeen programmed;
    s.dialogs.steps << runDialog(programmed);
    s.trigger(QStringLiteral("ProgramTransceiver_Action"));
    ASSERT_TRUE(s.dialogs.shown.contains(QStringLiteral("Uniform_Form")))
        << s.dialogs.shown.join(',').toStdString();
    EXPECT_EQ(programmed.caption, QStringLiteral("Done"));
    EXPECT_EQ(programmed.states, kProgrammed);
    EXPECT_EQ(programmed.gauge, 100);
    EXPECT_TRUE(programmed.runningSeen);
    EXPECT_FALSE(programmed.closedDuringRun);
    EXPECT_FALSE(programmed.cancelEnabledDuringRun);
    EXPECT_EQ(s.prompts.beeps, 1);
    EXPECT_EQ(PrgProgrammingProgress, nullptr);
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    // Compare: the radio holds the profile.
    RunSeen compared;
    s.dialogs.steps << runDialog(compared);
    s.trigger(QStringLiteral("CompareWithTransceiver_Action"));
    EXPECT_EQ(compared.caption, QStringLiteral("Done"));
    EXPECT_EQ(compared.states, kSame);
    EXPECT_EQ(s.prompts.beeps, 3);  // the login's beep before it asked, and the end of the run

    // Load it back into an empty profile of the radio's type.
    Current3GNetworks->GetOrAdd("STALE");
    s.main().SetModified(false);
    RunSeen loaded;
    s.dialogs.steps << runDialog(loaded);
    s.trigger(QStringLiteral("LoadFromTransceiver_Action"));
    EXPECT_EQ(loaded.caption, QStringLiteral("Done"));
    EXPECT_EQ(s.main().windowTitle(),
              QStringLiteral("Ruvo   System Type: Kelo     Profile: unnamed"));
    EXPECT_FALSE(ProfileHasFile);
    EXPECT_EQ(channels(), (QList<QByteArray>{"CH1", "CH2"}));
    EXPECT_EQ(Current3GNetworks->Find("STALE"), nullptr);
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();
}

TEST_F(FileCommandsTest, SaveQuestionOnOpenAndExitWithEachAnswer) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    const QString other = profiles + QStringLiteral("/other.ruvo");
    s.prompts.fileNames << other;
    s.trigger(QStringLiteral("SaveAs_Action"));
    s.shortcut(Qt::Key_N);
    buildProfile();

    // Open, No: the changes are dropped and the file opens.
    s.prompts.answers << mrNo;
    s.prompts.fileNames << other;
    s.shortcut(Qt::Key_O);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.main().windowTitle(),
              caption(QStringLiteral("Kelo"), QStringLiteral("other.ruvo")));
    EXPECT_FALSE(s.main().Modified());

    // Open, Yes: the profile's own file is saved first, then the chosen one opens.
    AddChannel("CH9", 9000, 1);
    s.main().SetModified(true);
    const QString third = profiles + QStringLiteral("/third.ruvo");
    QFile::copy(other, third);
    s.prompts.answers << mrYes;
    s.prompts.fileNames << third;
    s.shortcut(Qt::Key_O);
    EXPECT_EQ(s.prompts.boxes.size(), 2);
    EXPECT_TRUE(ReadWholeFile(other).contains("CH9"));
    EXPECT_EQ(s.main().windowTitle(),
              caption(QStringLiteral("Kelo"), QStringLiteral("third.ruvo")));

    // Exit, Yes: saved, then the program closes.
    AddChannel("CH8", 8000, 1);
    s.main().SetModified(true);
    bool closed = false;
    QObject::connect(&s.main(), &TQuorvMain_Form::closed, [&] { closed = true; });
    s.prompts.answers << mrYes;
    s.trigger(QStringLiteral("Exit_Action"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(ReadWholeFile(third).contains("CH8"));
}

TEST_F(FileCommandsTest, CompareShowsDifferentListsAndEndsAsFailed) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    RunSeen programmed;
    s.dialogs.steps << runDialog(programmed);
    s.trigger(QStringLiteral("ProgramTransceiver_Action"));
    ASSERT_EQ(programmed.caption, QStringLiteral("Done"));
    AddChannel("CH3", 5000, 1);
    RunSeen compared;
    s.dialogs.steps << runDialog(compared);
    s.trigger(QStringLiteral("CompareWithTransceiver_Action"));
    EXPECT_EQ(compared.caption, QStringLiteral("Comparing Failed"));
    EXPECT_EQ(compared.states.at(2), QStringLiteral("Different"));
    EXPECT_TRUE(compared.warnings.at(2));
    EXPECT_EQ(compared.states.at(0), QStringLiteral("Same"));
    EXPECT_FALSE(compared.warnings.at(0));
}

TEST_F(FileCommandsTest, ListsUntickedInTheDialogAreNotProcessed) {
    RuvoOptions().PromptForSelectingListsToProcess = true;
    s.shortcut(Qt::Key_N);
    buildProfile();
    QStringList states;
    QString afterRun, afterOk;
    bool keypadEnabledAfterRun = true;
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TUniform_Form&>(d);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Lists To Program"));
        EXPECT_FALSE(dialog.RowCheckBox(1)->isEnabled());  // Modes are never programmed
        // A click on a row's name toggles its box.
        QTest::mouseClick(dialog.RowLabel(7), Qt::LeftButton);
        EXPECT_FALSE(dialog.RowCheckBox(7)->isChecked());
        ClickRadio(dialog.RowCheckBox(5));
        QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
        for (int r = 0; r < TUniform_Form::kRowCount; ++r) states << dialog.RowStatus(r)->text();
        afterRun = dialog.ActionButton()->text();
        keypadEnabledAfterRun = dialog.RowCheckBox(7)->isEnabled();
        QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);  // "OK": back to the choice
        afterOk = dialog.windowTitle();
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("ProgramTransceiver_Action"));
    EXPECT_EQ(states, (QStringList{QStringLiteral("Done"), QString(), QStringLiteral("Done"),
                                   QStringLiteral("Done"), QStringLiteral("Done"), QString(),
                                   QStringLiteral("Done"), QString()}));
    EXPECT_EQ(afterRun, QStringLiteral("OK"));
    EXPECT_FALSE(keypadEnabledAfterRun);
    EXPECT_EQ(afterOk, QStringLiteral("Select Lists To Program"));
}

TEST_F(FileCommandsTest, YesToTheSaveQuestionWithTheSaveCancelledKeepsTheProfile) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    s.prompts.answers << mrYes;  // save changes? then the Save As dialog is cancelled
    s.shortcut(Qt::Key_N);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_TRUE(s.main().Modified());
    EXPECT_EQ(channels(), (QList<QByteArray>{"CH1", "CH2"}));
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
    EXPECT_TRUE(QDir(profiles).entryList(QDir::Files).isEmpty());

    // The same on Exit: the program goes on.
    bool closed = false;
    QObject::connect(&s.main(), &TQuorvMain_Form::closed, [&] { closed = true; });
    s.prompts.answers << mrYes;
    s.trigger(QStringLiteral("Exit_Action"));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(s.main().Modified());

    // Yes with a file chosen: saved, then the new profile.
    s.prompts.answers << mrYes;
    s.prompts.fileNames << profiles + QStringLiteral("/kept.ruvo");
    s.shortcut(Qt::Key_N);
    EXPECT_TRUE(QFile::exists(profiles + QStringLiteral("/kept.ruvo")));
    EXPECT_FALSE(s.main().Modified());
    EXPECT_TRUE(channels().isEmpty());
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
}

TEST_F(FileCommandsTest, SaveAsChangesCaptionAndExportNameOnlyOnceAFileIsWritten) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    const QString first = profiles + QStringLiteral("/one.ruvo");
    s.prompts.fileNames << first;
    s.trigger(QStringLiteral("SaveAs_Action"));
    ASSERT_TRUE(QFile::exists(first));
    s.main().SetModified(true);

    // Cancelled: nothing changes, the profile stays modified and keeps its file.
    s.trigger(QStringLiteral("SaveAs_Action"));
    EXPECT_TRUE(s.main().Modified());
    EXPECT_TRUE(ProfileHasFile);
    EXPECT_EQ(RuvoOptions().CurrentExportProfile, first);
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo"), QStringLiteral("one.ruvo")));

    // A write that fails (a read-only file): the error is shown, nothing else changes.
    const QString locked = profiles + QStringLiteral("/locked.ruvo");
    QFile lockedFile(locked);
    ASSERT_TRUE(lockedFile.open(QIODevice::WriteOnly));
    lockedFile.write("keep");
    lockedFile.close();
    QFile::setPermissions(locked, QFile::ReadOwner);
    s.prompts.fileNames << locked;
    s.trigger(QStringLiteral("SaveAs_Action"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes.first().icon, MsgIcon::Error);
    EXPECT_EQ(ReadWholeFile(locked), QByteArray("keep"));
    EXPECT_TRUE(s.main().Modified());
    EXPECT_EQ(RuvoOptions().CurrentExportProfile, first);
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo"), QStringLiteral("one.ruvo")));

    // Save now writes the profile's own file.
    s.prompts.boxes.clear();
    s.shortcut(Qt::Key_S);
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    EXPECT_FALSE(s.main().Modified());
}

TEST_F(FileCommandsTest, AFatalErrorWhileOpeningLeavesAnEmptyProfile) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    Current3GNetworks->GetOrAdd("NET 3G");
    const QString path = profiles + QStringLiteral("/broken.ruvo");
    s.prompts.fileNames << path;
    s.trigger(QStringLiteral("SaveAs_Action"));
    ASSERT_TRUE(QFile::exists(path));
    QByteArray text = ReadWholeFile(path);
    const qsizetype section = text.indexOf("[Control JB1]");
    ASSERT_GE(section, 0);
    text.replace(text.indexOf("\nControl", section), 8, "\nControlX");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
    f.close();

    // Opened from its recent entry, as the user would.
    s.main().ProfileRecentFiles()->Add(path);
    s.main().ProfileRecentFiles()->Entries().first()->trigger();
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes.first().icon, MsgIcon::Error);
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
    EXPECT_FALSE(ProfileHasFile);
    EXPECT_FALSE(s.main().Modified());
    EXPECT_TRUE(channels().isEmpty());
    EXPECT_EQ(Current3GNetworks->Count(), 0);
}

TEST_F(FileCommandsTest, OpeningAProfileOfAnotherEditionIsRefused) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    const QString mine = profiles + QStringLiteral("/mine.ruvo");
    s.prompts.fileNames << mine;
    s.trigger(QStringLiteral("SaveAs_Action"));
    const QString other = profiles + QStringLiteral("/other.ruvo");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nTransceiverType=4730M\r\n");
    f.close();
    s.main().OpenProfileFile(other);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_TRUE(s.prompts.boxes.first().text.startsWith(
        QStringLiteral("Cannot load the profile for the \"4730M\"")));
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo"), QStringLiteral("mine.ruvo")));
    EXPECT_EQ(channels(), (QList<QByteArray>{"CH1", "CH2"}));
    EXPECT_TRUE(s.main().ProfileRecentFiles()->Names().isEmpty());
    EXPECT_EQ(RuvoOptions().CurrentImportProfile, mine);
    EXPECT_TRUE(ProfileHasFile);
}

TEST_F(FileCommandsTest, AFileThatIsNoProfileIsRefusedAndTheOpenProfileStays) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    const QString mine = profiles + QStringLiteral("/mine.ruvo");
    s.prompts.fileNames << mine;
    s.trigger(QStringLiteral("SaveAs_Action"));
    const QStringList recent = s.main().ProfileRecentFiles()->Names();
    // Random bytes, an INI file of another kind, an empty file.
    for (const char* name : {"random_bytes.ruvo", "settings_not_profile.ruvo", "empty.ruvo"}) {
        SCOPED_TRACE(name);
        const QString path = profiles + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(path);
        ASSERT_TRUE(
            QFile::copy(TestDataFile(QStringLiteral("profiles/") + QLatin1String(name)), path));
        const QByteArray before = ReadWholeFile(path);
        s.prompts.boxes.clear();
        s.main().OpenProfileFile(path);
        ASSERT_EQ(s.prompts.boxes.size(), 1);
        EXPECT_EQ(s.prompts.boxes.first().text,
                  QStringLiteral("The file \"%1\" is not a profile file.\r\nThe open profile "
                                 "stays as it is.")
                      .arg(QLatin1String(name)));
        EXPECT_EQ(s.prompts.boxes.first().icon, MsgIcon::Error);
        EXPECT_EQ(s.main().windowTitle(),
                  caption(QStringLiteral("Kelo"), QStringLiteral("mine.ruvo")));
        EXPECT_EQ(channels(), (QList<QByteArray>{"CH1", "CH2"}));
        EXPECT_FALSE(s.main().Modified());
        EXPECT_TRUE(ProfileHasFile);
        EXPECT_EQ(s.main().ProfileRecentFiles()->Names(), recent);
        EXPECT_EQ(ReadWholeFile(path), before);  // the file itself is left alone
    }
}

TEST_F(FileCommandsTest, SystemViewShowsTheBusDevicesInATree) {
    QStringList shown;
    bool viewOnly = false;
    QWidget* owner = nullptr;
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TSldSelDev_Dlg&>(d);
        viewOnly = dialog.ViewOnly();
        owner = dialog.parentWidget();
        ASSERT_EQ(dialog.View()->Kind(), kSldTreeView);
        for (int device : dialog.View()->ShownDevices()) shown << dialog.View()->CaptionOf(device);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("PXB Devices"));
        EXPECT_FALSE(dialog.SelectButton()->isEnabled());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("SystemView_Action"));
    EXPECT_TRUE(viewOnly);
    EXPECT_EQ(owner, &s.main());
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("JB Unit"), QStringLiteral("RF Unit")}));
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

TEST_F(FileCommandsTest, TheListDialogBelongsToTheMainWindowEvenWhenNoWindowIsActive) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    // The window is on the screen, but the desktop has the focus: no window of the
    // program is active.
    s.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.main()));
    QApplication::setActiveWindow(nullptr);
    QWidget* owner = nullptr;
    s.dialogs.steps << [&](QDialog& d) {
        owner = d.parentWidget();
        QTest::mouseClick(dynamic_cast<TUniform_Form&>(d).CancelButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("ProgramTransceiver_Action"));
    EXPECT_EQ(owner, &s.main());
}

// The radio that ./scripts/run starts the program against.
class DefaultRadioTest : public FileCommandsTest {
  protected:
    QString scenarioSource() const override {
        return QStringLiteral(RUVO_CATALOGUE_DIR "/../../kelvane/scenarios/default.json");
    }
};

TEST_F(DefaultRadioTest, TheDefaultRadioTakesAProfileAndGivesItBack) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    RunSeen programmed, compared, loaded;
    s.dialogs.steps << runDialog(programmed);
    s.trigger(QStringLiteral("ProgramTransceiver_Action"));
    EXPECT_EQ(programmed.caption, QStringLiteral("Done"));
    EXPECT_EQ(programmed.states, kProgrammed);
    s.dialogs.steps << runDialog(compared);
    s.trigger(QStringLiteral("CompareWithTransceiver_Action"));
    EXPECT_EQ(compared.caption, QStringLiteral("Done"));
    EXPECT_EQ(compared.states, kSame);
    // Load asks first about the unsaved profile; No drops it.
    s.prompts.answers << mrNo;
    s.dialogs.steps << runDialog(loaded);
    s.trigger(QStringLiteral("LoadFromTransceiver_Action"));
    EXPECT_EQ(loaded.caption, QStringLiteral("Done"));
    EXPECT_EQ(channels(), (QList<QByteArray>{"CH1", "CH2"}));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes.first().text, QStringLiteral("Save changes to the current profile?"));
}

TEST_F(FileCommandsTest, StartProfileFromTheCommandLine) {
    s.shortcut(Qt::Key_N);
    buildProfile();
    const QString path = profiles + QStringLiteral("/start.ruvo");
    s.prompts.fileNames << path;
    s.trigger(QStringLiteral("SaveAs_Action"));
    s.shutDown();

    ShellSession second;
    // The same data root: the test's environment is still in force.
    ASSERT_TRUE(second.start({path}, true));
    EXPECT_EQ(second.main().windowTitle(),
              caption(QStringLiteral("Kelo"), QStringLiteral("start.ruvo")));
    EXPECT_EQ(channels(), (QList<QByteArray>{"CH1", "CH2"}));
    EXPECT_TRUE(second.dialogs.shown.isEmpty());  // the splash was modeless
    EXPECT_TRUE(second.prompts.boxes.isEmpty());
    second.shutDown();
}

}  // namespace
