// The main window driven as a user would: New and Close with the transceiver-type
// dialog, the save question, the caption, Exit, the status bar and labels, the 3G change,
// the exception handler, and the commands that stop before the radio is reached.
#include "shell/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <functional>

#include "editors/ui/reopen_file.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "shell/transceiver_type_dialog.h"
#include "shell_test_support.h"

namespace {

// The expected caption is an exact string, spaces included: prefix, type name, then profile name,
// with "unnamed" as the default profile.
QString caption(const QString& type, const QString& profile = QStringLiteral("unnamed")) {
    return QStringLiteral("Ruvo   Transceiver Type: ") + type + QStringLiteral("     Profile: ") +
           profile;
}

// A step that picks a type in the transceiver-type dialog and presses OK.
ModalScript::Step chooseType(int code) {
    // The dynamic_cast on a reference throws if a different dialog appears, which makes the test
    // fail loudly instead of clicking the wrong widgets.
    return [code](QDialog& d) {
        auto& dialog = dynamic_cast<TUpfChooseUPType_Form&>(d);
        ClickRadio(dialog.TypeButton(code));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    };
}

class MainWindowTest : public ::testing::Test {
  protected:
    // The settings turn the type prompt on with default type 1. The main window is made active so
    // that key clicks such as Ctrl+N reach its shortcuts.
    void SetUp() override {
        s.writeSettings({QStringLiteral("[Transceiver]"),
                         QStringLiteral("PromptForTransceiverType=1"),
                         QStringLiteral("DefaultTransceiverType=1")});
        ASSERT_TRUE(s.start());
        QApplication::setActiveWindow(&s.main());
    }
    // Marks the profile modified as an edit would.
    void edit() { s.main().SetModified(true); }
    ShellSession s;
};

// Each Ctrl+N shows one type dialog, so 11 shown dialogs is the number of codes the loop does not
// skip.
TEST_F(MainWindowTest, NewProfileShowsEachTransceiverTypeInTheCaption) {
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
    const QStringList names = TSyxRadioType_cls().names;
    for (int code = 0; code < kRadioTypeCount; ++code) {
        if (code == 10 || code == 11) continue;  // another edition's types are not offered
        s.dialogs.steps << chooseType(code);
        QTest::keyClick(&s.main(), Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(s.main().windowTitle(), caption(names.at(code))) << code;
        EXPECT_EQ(SyxRadioType->currentName, names.at(code));
        // Each new profile starts unmodified, which is why the next Ctrl+N asks no save question.
        EXPECT_FALSE(s.main().Modified());
    }
    EXPECT_EQ(s.dialogs.shown.size(), 11);
    EXPECT_TRUE(s.dialogs.shown.contains(QStringLiteral("UpfChooseUPType_Form")));
}

TEST_F(MainWindowTest, TypeDialogHidesOtherEditionsAndStartsFromTheSetting) {
    struct Case {
        int setting;
        int checked;
    };
    // A setting that is an offered code is preselected. Codes 10 and 11 and the out-of-range 40
    // all fall back to code 0, and chosenCode matches the checked button.
    for (const Case c : {Case{1, 1}, Case{9, 9}, Case{12, 12}, Case{0, 0}, Case{10, 0}, Case{11, 0},
                         Case{40, 0}}) {
        RuvoOptions().DefaultTransceiverType = c.setting;
        TUpfChooseUPType_Form dialog;
        EXPECT_TRUE(dialog.TypeButton(c.checked)->isChecked()) << c.setting;
        EXPECT_EQ(dialog.chosenCode, c.checked);
        EXPECT_TRUE(dialog.TypeButton(10)->isHidden());
        EXPECT_TRUE(dialog.TypeButton(11)->isHidden());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Transceiver Type"));
    }
}

// Home clears every radio button. OK with nothing checked shows one warning box and leaves the
// dialog open, and the second OK after choosing type 5 closes it.
TEST_F(MainWindowTest, TypeDialogHomeThenOkWarnsAndStaysOpen) {
    bool stayedOpen = false;
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TUpfChooseUPType_Form&>(d);
        QTest::keyClick(&dialog, Qt::Key_Home);
        for (int code = 0; code < kRadioTypeCount; ++code)
            EXPECT_FALSE(dialog.TypeButton(code)->isChecked());
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        stayedOpen = dialog.isVisible();
        ClickRadio(dialog.TypeButton(5));
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("New_Action"));
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(
        s.prompts.boxes.first().text,
        QStringLiteral("Transceiver type is not specified. Please select a transceiver type."));
    EXPECT_EQ(s.prompts.boxes.first().icon, MsgIcon::Warning);
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Tove")));
}

// The first New sets type 12. On the second New the save question comes before the type dialog, so
// the No answer is queued first. Cancelling the type dialog afterwards leaves the caption and the
// 3G network as they were.
TEST_F(MainWindowTest, NewWithTheDialogCancelledChangesNothing) {
    s.dialogs.steps << chooseType(12);
    s.trigger(QStringLiteral("New_Action"));
    Current3GNetworks->GetOrAdd("Net3G");
    edit();
    s.dialogs.steps << [](QDialog& d) {
        QTest::keyClick(&d, Qt::Key_Home);
        ClickButton(d, QStringLiteral("UpfCancel_BitBtn"));
    };
    s.prompts.answers << mrNo;  // the save question
    s.trigger(QStringLiteral("New_Action"));
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Yarl")));
    EXPECT_EQ(Current3GNetworks->Count(), 1);
}

// With the prompt off, no dialog appears and the default type sets the caption directly.
TEST_F(MainWindowTest, NewWithoutThePromptUsesTheDefaultType) {
    RuvoOptions().PromptForTransceiverType = false;
    RuvoOptions().DefaultTransceiverType = 7;
    s.trigger(QStringLiteral("New_Action"));
    EXPECT_TRUE(s.dialogs.shown.isEmpty());
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelox")));
    RuvoOptions().DefaultTransceiverType = 11;  // another edition's type never becomes a profile
    s.trigger(QStringLiteral("New_Action"));
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Pask")));
}

// Cancel on the Yes/No/Cancel question stops New before the type dialog, so the edits, the 3G
// network and the caption all stay.
TEST_F(MainWindowTest, SaveQuestionOnNewWithCancelKeepsEverything) {
    Current3GNetworks->GetOrAdd("Net3G");
    edit();
    s.prompts.answers << mrCancel;
    s.trigger(QStringLiteral("New_Action"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes.first().text, QStringLiteral("Save changes to the current profile?"));
    EXPECT_EQ(s.prompts.boxes.first().caption, QStringLiteral("Confirmation"));
    EXPECT_EQ(s.prompts.boxes.first().icon, MsgIcon::Confirmation);
    EXPECT_EQ(s.prompts.boxes.first().buttons, mbYes | mbNo | mbCancel);
    EXPECT_TRUE(s.dialogs.shown.isEmpty());
    EXPECT_TRUE(s.main().Modified());
    EXPECT_EQ(Current3GNetworks->Count(), 1);
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
}

// No drops the edits: the 3G networks are emptied and the modified flag is cleared before type 2
// is applied.
TEST_F(MainWindowTest, SaveQuestionOnNewWithNoDropsTheChanges) {
    Current3GNetworks->GetOrAdd("Net3G");
    edit();
    s.prompts.answers << mrNo;
    s.dialogs.steps << chooseType(2);
    s.trigger(QStringLiteral("New_Action"));
    EXPECT_FALSE(s.main().Modified());
    EXPECT_EQ(Current3GNetworks->Count(), 0);
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Mirn (2010)")));
}

TEST_F(MainWindowTest, NoQuestionWhenNotModified) {
    s.dialogs.steps << chooseType(1);
    s.trigger(QStringLiteral("New_Action"));
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

// Cancel keeps the window open and not shut down. The second Exit, answered No, emits closed and
// finishes shutdown, giving one question per Exit and two boxes in all.
TEST_F(MainWindowTest, SaveQuestionOnExit) {
    bool closed = false;
    QObject::connect(&s.main(), &TQuorvMain_Form::closed, [&] { closed = true; });
    edit();
    s.prompts.answers << mrCancel;
    s.trigger(QStringLiteral("Exit_Action"));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(s.main().isVisible());
    EXPECT_FALSE(s.main().ShutDownDone());
    EXPECT_TRUE(s.main().Modified());

    s.prompts.answers << mrNo;
    s.trigger(QStringLiteral("Exit_Action"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(s.main().ShutDownDone());
    EXPECT_EQ(s.prompts.boxes.size(), 2);
}

TEST_F(MainWindowTest, SaveQuestionOnOpen) {
    edit();
    s.prompts.answers << mrCancel;
    s.trigger(QStringLiteral("Open_Action"));
    EXPECT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_TRUE(s.main().Modified());
}

// The radio choice of 8 made before Cancel is still applied. Close also clears ProfileHasFile, the
// current load profile and the 3G networks.
TEST_F(MainWindowTest, CloseUsesTheDialogsChoiceEvenWhenCancelledAndEmptiesThe3GNetworks) {
    Current3GNetworks->GetOrAdd("Net3G");
    s.dialogs.steps << [](QDialog& d) {
        auto& dialog = dynamic_cast<TUpfChooseUPType_Form&>(d);
        ClickRadio(dialog.TypeButton(8));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    };
    ProfileHasFile = true;
    RuvoOptions().CurrentLoadProfile = QStringLiteral("x.ruvo");
    s.trigger(QStringLiteral("Close_Action"));
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Wend")));
    EXPECT_FALSE(ProfileHasFile);
    EXPECT_EQ(Current3GNetworks->Count(), 0);
    EXPECT_FALSE(s.main().Modified());
    EXPECT_TRUE(RuvoOptions().CurrentLoadProfile.isEmpty());
}

// Adding and then clearing leaves the count at zero, yet the profile is still marked modified and
// Save is enabled: any change counts, not the net result.
TEST_F(MainWindowTest, A3GChangeMarksTheProfileModified) {
    EXPECT_FALSE(s.main().Modified());
    Current3GNetworks->GetOrAdd("Net3G");
    Current3GNetworks->Clear();
    EXPECT_TRUE(s.main().Modified());
    EXPECT_TRUE(s.action(QStringLiteral("Save_Action"))->isEnabled());
}

// A SerialPort of -1 means no port is chosen. The boxes are cleared on each pass, so the size
// check counts only the current command's box.
TEST_F(MainWindowTest, TransferCommandsWithoutASerialPortSayWhy) {
    RuvoOptions().SerialPort = -1;
    for (const char* name : {"LoadFromTransceiver_Action", "ProgramTransceiver_Action",
                             "CompareWithTransceiver_Action"}) {
        s.prompts.boxes.clear();
        s.trigger(QString::fromLatin1(name));
        ASSERT_EQ(s.prompts.boxes.size(), 1) << name;
        EXPECT_EQ(s.prompts.boxes.first().text, QStringLiteral("A COM port has not been selected"));
        EXPECT_EQ(s.prompts.boxes.first().caption, QStringLiteral("COM Port Error"));
        EXPECT_EQ(s.prompts.boxes.first().icon, MsgIcon::Error);
    }
}

// The same missing path is tried three ways: a direct open, a new profile that imports from it,
// and the Open dialog. Each shows one box and leaves no file behind.
TEST_F(MainWindowTest, OpeningAMissingFileSaysSoAndCreatesNothing) {
    const QString gone = s.env.file(QStringLiteral("gone.ruvo"));
    s.main().OpenProfileFile(gone);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes.first().text,
              QStringLiteral("The profile file \"%1\" does not exist.").arg(gone));
    EXPECT_EQ(s.prompts.boxes.first().caption, QStringLiteral("Error"));
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));

    // The type of a file that is not there is never read into an empty new file.
    s.prompts.boxes.clear();
    RuvoOptions().CurrentImportProfile = gone;
    EXPECT_FALSE(s.main().NewProfile(&s.main(), 0, QString(), true, true));
    EXPECT_TRUE(SyxRadioType->refused);
    EXPECT_FALSE(QFileInfo::exists(gone));
    EXPECT_EQ(s.prompts.boxes.size(), 1);

    // A file chosen in the dialog that is not there.
    s.prompts.boxes.clear();
    s.prompts.fileNames << gone;
    s.trigger(QStringLiteral("Open_Action"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(gone));
}

// A profile whose TransceiverType is Sorv is refused with one box. The caption and the open
// profile's file flag are left unchanged.
TEST_F(MainWindowTest, NewProfileFromAFileOfAnotherEditionIsRefused) {
    const QString file = s.env.file(QStringLiteral("sorv.ruvo"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[General]\r\nTransceiverType=Sorv\r\n");
    f.close();
    RuvoOptions().CurrentImportProfile = file;
    ProfileHasFile = true;
    EXPECT_FALSE(s.main().NewProfile(&s.main(), 0, QString(), true, true));
    EXPECT_TRUE(SyxRadioType->refused);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(
        s.prompts.boxes.first().text,
        QStringLiteral(
            "Cannot load the profile for the \"Sorv\" transceiver type. Please install Military "
            "Ruvo to work with Sorv transceivers."));
    EXPECT_EQ(s.main().windowTitle(), caption(QStringLiteral("Kelo")));
    EXPECT_TRUE(ProfileHasFile);  // the open profile keeps its file
}

// EAbort is silent. The database error's text is replaced by a user-facing message, and the
// general error is shown as it is, with the Ruvo caption and an error icon, so two boxes appear in
// all.
TEST_F(MainWindowTest, ExceptionHandlerShowsTheUsersMessage) {
    s.main().Guard([] { throw EAbort(); });
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
    s.main().Guard([] { throw EDatabaseError(QStringLiteral("Key violation.")); });
    s.main().Guard([] {
        throw RuvoGeneralError(
            QStringLiteral("The Programmer could not communicate with the Tessra system. "));
    });
    ASSERT_EQ(s.prompts.boxes.size(), 2);
    EXPECT_EQ(s.prompts.boxes.at(0).text,
              QStringLiteral("The first field must be unique for every record in the list."));
    EXPECT_EQ(s.prompts.boxes.at(1).text,
              QStringLiteral("The Programmer could not communicate with the Tessra system. "));
    EXPECT_EQ(s.prompts.boxes.at(1).caption, QStringLiteral("Ruvo"));
    EXPECT_EQ(s.prompts.boxes.at(1).icon, MsgIcon::Error);
}

// A count is shown only while the last argument is true. The test expects 0x45 to give both
// administrator texts and 0 to hide the access label.
TEST_F(MainWindowTest, LabelsAndStatusBar) {
    s.main().ShowChannelCount(12, 400, true);
    EXPECT_EQ(s.main().ChannelCountLabel()->text(),
              QStringLiteral("Total Channels Used 12 of 400"));
    EXPECT_TRUE(s.main().ChannelCountLabel()->isVisible());
    s.main().ShowChannelCount(0, 0, false);
    EXPECT_FALSE(s.main().ChannelCountLabel()->isVisible());
    s.main().ShowListAccess(0x45);
    EXPECT_TRUE(s.main().ListAccessLabel()->isVisible());
    EXPECT_EQ(s.main().ListAccessLabel()->text(),
              QStringLiteral("List is Administrator Hidden / Administrator Locked"));
    s.main().ShowListAccess(0);
    EXPECT_FALSE(s.main().ListAccessLabel()->isVisible());
    // The long hint of an action goes to panel 0.
    QStatusTipEvent tip(QStringLiteral("Close current profile"));
    QApplication::sendEvent(&s.main(), &tip);
    EXPECT_EQ(s.main().StatusPanel(0)->text(), QStringLiteral("Close current profile"));
    EXPECT_EQ(s.action(QStringLiteral("Close_Action"))->statusTip(),
              QStringLiteral("Close current profile"));
}

// Clearing the verified flag also clears the stored password.
TEST_F(MainWindowTest, AdministratorFlagAndPassword) {
    s.main().SetAdminVerified(true);
    s.main().SetAdminPassword("1234");
    EXPECT_TRUE(s.main().AdminVerified());
    s.main().SetAdminVerified(false);
    EXPECT_TRUE(s.main().AdminPassword().isEmpty());
}

// The setting is written to the settings file as soon as the switch is toggled, not at exit.
TEST_F(MainWindowTest, ToolbarSwitchWritesTheSettingAtOnce) {
    QAction* toolbar = s.action(QStringLiteral("Toolbar_Action"));
    EXPECT_TRUE(toolbar->isChecked());
    toolbar->trigger();
    EXPECT_FALSE(s.main().ButtonToolBar()->isVisible());
    EXPECT_TRUE(ReadWholeFile(s.settingsFile()).contains("OptUseToolbar=0"));
}

// Every command of the menus (sub-menus too) and of the tool bar, but the recent files.
QList<QAction*> commands(TQuorvMain_Form& main) {
    // Recent-file and window-list entries are collected so the walk skips them. Separators are
    // skipped too, and found.contains stops an action that sits in both a menu and the tool bar
    // from being counted twice.
    QList<QAction*> entries = main.ProfileRecentFiles()->Entries();
    entries += main.FirmwareRecentFiles()->Entries();
    // The Window menu's entries of the open windows are named by their windows.
    entries += main.WindowListEntries();
    QList<QAction*> found;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator() || entries.contains(a) || found.contains(a)) continue;
            found << a;
            if (a->menu()) walk(a->menu()->actions());
        }
    };
    // Only the contents of each menu-bar menu are walked, not the top-level menu actions
    // themselves.
    for (QAction* top : main.menuBar()->actions()) walk(top->menu()->actions());
    walk(main.ButtonToolBar()->actions());
    return found;
}

// A recent entry is added so that the exclusion of recent entries is exercised. The count above 50
// shows that the walk reached the menus, and no status tip or tooltip may still hold a '|'.
TEST_F(MainWindowTest, EveryCommandHasAnIconAndNoHintShowsItsBar) {
    s.main().ProfileRecentFiles()->Add(s.env.file(QStringLiteral("a.ruvo")));
    const QList<QAction*> all = commands(s.main());
    EXPECT_GT(all.size(), 50);
    for (QAction* a : all) {
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
        EXPECT_FALSE(a->statusTip().contains(QLatin1Char('|'))) << a->objectName().toStdString();
        EXPECT_FALSE(a->toolTip().contains(QLatin1Char('|'))) << a->objectName().toStdString();
    }
    EXPECT_EQ(s.action(QStringLiteral("Close_Action"))->toolTip(), QStringLiteral("Close"));
    // The controls of the windows, the list grids among them.
    for (const QWidget* w : s.main().findChildren<QWidget*>()) {
        EXPECT_FALSE(w->statusTip().contains(QLatin1Char('|'))) << w->objectName().toStdString();
        EXPECT_FALSE(w->toolTip().contains(QLatin1Char('|'))) << w->objectName().toStdString();
    }
    auto* grid = s.main().findChild<QWidget*>(QStringLiteral("EdcChannel_Grid"));
    ASSERT_NE(grid, nullptr);
    // The grid keeps the longer text as its status tip and the shorter one as its tooltip.
    EXPECT_EQ(grid->statusTip(),
              QStringLiteral("Enter,Tab, Arrows - Navigate;  Shift+DownArrow - select records"));
    EXPECT_EQ(grid->toolTip(), QStringLiteral("Enter,Tab, Arrows - Navigate"));
}

TEST_F(MainWindowTest, TheToolbarSwitchIsInTheContextMenuOfBothBarsNotABarButton) {
    QAction* toolbar = s.action(QStringLiteral("Toolbar_Action"));
    EXPECT_FALSE(s.main().ButtonToolBar()->actions().contains(toolbar));
    auto* menu = s.main().findChild<QMenu*>(QStringLiteral("QuorvToolBar_PopupMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->actions(), QList<QAction*>{toolbar});
    // The window is shown and exposed so that the bars have real geometry for the context-menu
    // events.
    s.main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.main()));
    for (QWidget* bar : {static_cast<QWidget*>(s.main().ButtonToolBar()),
                         static_cast<QWidget*>(s.main().menuBar())}) {
        const QPoint at(bar->width() - 5, bar->height() / 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &event);
        EXPECT_TRUE(menu->isVisible()) << bar->objectName().toStdString();
        menu->hide();
    }
    // From the menu bar's context menu a hidden tool bar comes back.
    toolbar->trigger();
    EXPECT_FALSE(s.main().ButtonToolBar()->isVisible());
    toolbar->trigger();
    EXPECT_TRUE(s.main().ButtonToolBar()->isVisible());
}

TEST_F(MainWindowTest, PreferencesOpenModally) {
    s.trigger(QStringLiteral("Preferences_Action"));
    EXPECT_EQ(s.dialogs.shown, QStringList{QStringLiteral("OptionsForm")});
}

// With no editor window open, the editing commands are disabled while the profile, transfer and
// view commands are enabled.
TEST_F(MainWindowTest, CommandsOfOtherWindowsStayDisabled) {
    for (const char* name :
         {"Print_Action", "PrintPreview_Action", "Cut_Action", "Copy_Action", "Paste_Action",
          "Delete_Action", "Find_Action", "SortList_Action", "ClearList_Action"})
        EXPECT_FALSE(s.action(QString::fromLatin1(name))->isEnabled()) << name;
    for (const char* name :
         {"New_Action", "Open_Action", "Close_Action", "SaveAs_Action",
          "LoadFromTransceiver_Action", "ProgramTransceiver_Action",
          "CompareWithTransceiver_Action", "Exit_Action", "ViewChannels_Action",
          "ViewNetworks_Action", "FirmwareUpgrade_Action", "ImportOlderChannels_Action"})
        EXPECT_TRUE(s.action(QString::fromLatin1(name))->isEnabled()) << name;
    EXPECT_FALSE(s.action(QStringLiteral("Save_Action"))->isEnabled());  // not modified
}

}  // namespace
