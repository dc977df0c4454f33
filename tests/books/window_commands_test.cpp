// The main window's View, Window, Tools and Help commands with the list windows: each
// window opened once, the Window menu's list of the open windows, the arrangements,
// the open windows and their tiling remembered between runs, the Toolbar switch written
// at once, the firmware upgrade with its recent files, and help by context.
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>

#include "editors/ui/keypad_editor.h"
#include "editors/ui/phone_link_editor.h"
#include "editors/ui/reopen_file.h"
#include "lists_fixture.h"
#include "profile/help_contexts.h"
#include "profile/settings.h"

namespace {

// Each editor sits inside a QMdiSubWindow frame, which is its parent widget; a null editor or a
// parent of another kind gives null.
QMdiSubWindow* frameOf(TRuvoEditorForm* editor) {
    return editor ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
}

class WindowCommands : public ListsFixture {
  protected:
    QStringList settings() const override {
        // Keeps the fixture's own settings lines and adds LoadLastProfileOnStartup=1 in a
        // [General] section.
        QStringList lines = ListsFixture::settings();
        lines << QStringLiteral("[General]") << QStringLiteral("LoadLastProfileOnStartup=1");
        return lines;
    }
    // The three windows as the workspace shows them: the Channel List, Phone Links, Keypad.
    QList<QMdiSubWindow*> openThree() {
        openEditor(ekPhoneLinks);
        openEditor(ekKeypad);
        // CreationOrder keeps the indexes fixed whatever window is active: 0 the Channel List, 1
        // Phone Links, 2 Keypad.
        return main().Workspace()->subWindowList(QMdiArea::CreationOrder);
    }
    QString settingsText() const {
        QFile f(s.settingsFile());
        // Reads the settings file from disk, so the checks see what was written rather than the
        // options in memory; an unreadable file gives an empty text.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(WindowCommands, TheWindowMenuListsTheOpenWindowsAndBringsThemForward) {
    openThree();
    QStringList entries;
    for (QAction* entry : main().WindowListEntries())
        entries << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
    EXPECT_EQ(entries,
              (QStringList{QStringLiteral("&1 Channel List"), QStringLiteral("&2 Phone Link List"),
                           QStringLiteral("&3 Keypad List *")}));
    for (QAction* entry : main().WindowListEntries())
        if (entry->text() == QLatin1String("&2 Phone Link List")) entry->trigger();
    EXPECT_EQ(main().ActiveEditor(), main().Editor(ekPhoneLinks));
    // Closing a window takes it off the list.
    frameOf(main().Editor(ekKeypad))->close();
    // Pending deletions are flushed so the closed frame is gone before aboutToShow rebuilds the
    // menu's list.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    emit main().findChild<QMenu*>(QStringLiteral("Window_Menu"))->aboutToShow();
    EXPECT_EQ(main().WindowListEntries().size(), 2);
}

TEST_F(WindowCommands, TileHorizontallyAndTileVerticallyAreTwoArrangementsAndCascadeAThird) {
    const QList<QMdiSubWindow*> windows = openThree();
    ASSERT_EQ(windows.size(), 3);
    const QRect area = main().Workspace()->viewport()->rect();
    trigger("WindowTileHorizontally_Action");
    for (QMdiSubWindow* w : windows) {
        EXPECT_FALSE(w->isMaximized());
        EXPECT_EQ(w->geometry().left(), area.left());
        EXPECT_EQ(w->geometry().width(), area.width());
        // A third of the area's height, allowing one pixel for rounding: a 601-pixel viewport
        // gives tiles of 200 or 201.
        EXPECT_NEAR(w->geometry().height(), area.height() / 3, 1);
    }
    EXPECT_NE(windows[0]->geometry().top(), windows[1]->geometry().top());
    trigger("WindowTileVertically_Action");
    for (QMdiSubWindow* w : windows) {
        EXPECT_EQ(w->geometry().top(), area.top());
        EXPECT_EQ(w->geometry().height(), area.height());
        EXPECT_NEAR(w->geometry().width(), area.width() / 3, 1);
    }
    EXPECT_NE(windows[0]->geometry().left(), windows[1]->geometry().left());
    trigger("WindowCascade_Action");
    // Cascaded windows overlap, each a step below and right of the one behind it.
    QList<int> tops;
    for (QMdiSubWindow* w : windows) tops << w->geometry().top();
    // The tops are sorted so the check needs no particular front-to-back order, only three
    // distinct steps.
    std::sort(tops.begin(), tops.end());
    EXPECT_LT(tops[0], tops[1]);
    EXPECT_LT(tops[1], tops[2]);
    // A cascaded window is taller than a horizontal tile's third, so it is no longer tiled.
    EXPECT_GT(windows[0]->geometry().height(), area.height() / 3);
}

TEST_F(WindowCommands, ArrangeAllLinesTheMinimisedWindowsUpAlongTheBottom) {
    const QList<QMdiSubWindow*> windows = openThree();
    trigger("WindowMinimizeAll_Action");
    for (QMdiSubWindow* w : windows) ASSERT_TRUE(w->isMinimized());
    // One minimised window is moved out of line so Arrange All has to bring it back.
    windows[2]->move(200, 10);
    trigger("WindowArrangeAll_Action");
    // QRect's bottom is its last pixel row, so bottom()+1 is the line the minimised windows must
    // rest on.
    const int bottom = main().Workspace()->viewport()->rect().bottom() + 1;
    int x = 0;
    for (QMdiSubWindow* w : windows) {
        EXPECT_EQ(w->geometry().bottom() + 1, bottom);
        EXPECT_EQ(w->geometry().left(), x);
        // Each window starts where the previous one ends, in creation order from the left edge.
        x += w->width();
    }
}

TEST_F(WindowCommands, TheOpenWindowsAndTheirTilingComeBackAtTheNextStart) {
    openThree();
    trigger("WindowTileVertically_Action");
    EXPECT_TRUE(RuvoOptions().OptTileVert_b);
    trigger("Exit_Action");
    s.shutDown();
    EXPECT_TRUE(settingsText().contains(QStringLiteral("OptProfileWindows_str=136")));
    EXPECT_TRUE(settingsText().contains(QStringLiteral("OptTileVert_b=1")));

    // Starting again reads the settings file back; processEvents lets queued work, such as
    // reopening the windows, run before the checks.
    ASSERT_TRUE(s.start({}, true));
    QCoreApplication::processEvents();
    ASSERT_NE(main().Editor(ekPhoneLinks), nullptr);
    ASSERT_NE(main().Editor(ekKeypad), nullptr);
    const QRect area = main().Workspace()->viewport()->rect();
    for (QMdiSubWindow* w : main().Workspace()->subWindowList()) {
        EXPECT_EQ(w->geometry().top(), area.top());
        EXPECT_NEAR(w->geometry().width(), area.width() / 3, 1);
    }
    // A restore clears the arrangement settings.
    EXPECT_FALSE(RuvoOptions().OptTileVert_b);
}

TEST_F(WindowCommands, ADamagedWindowListStopsTheRestoreAtItsFirstNonDigit) {
    // The 6 before the x brings back the Keypad List; the 3 after it is never read, so the Phone
    // Link List stays closed.
    RuvoOptions().OptProfileWindows_str = QStringLiteral("6x3");
    RuvoOptions().OptTileHoriz_b = true;
    main().CloseEditors();
    main().RestoreOpenWindows();
    EXPECT_NE(main().Editor(ekKeypad), nullptr);
    EXPECT_EQ(main().Editor(ekPhoneLinks), nullptr);
    // The restore that stops early leaves the tiling setting set, unlike the full restore in the
    // test before.
    EXPECT_TRUE(RuvoOptions().OptTileHoriz_b);
}

TEST_F(WindowCommands, UntickingToolbarHidesItAndWritesTheSettingAtOnce) {
    ASSERT_TRUE(main().ButtonToolBar()->isVisible());
    ASSERT_TRUE(action("Toolbar_Action")->isChecked());
    trigger("Toolbar_Action");
    EXPECT_FALSE(main().ButtonToolBar()->isVisible());
    // The setting is in the file straight after the click, without an exit.
    EXPECT_TRUE(settingsText().contains(QStringLiteral("OptUseToolbar=0")));
    trigger("Toolbar_Action");
    EXPECT_TRUE(main().ButtonToolBar()->isVisible());
    EXPECT_TRUE(settingsText().contains(QStringLiteral("OptUseToolbar=1")));
}

TEST_F(WindowCommands, RefreshStandsInTheViewMenuAndReadsTheFocusedListAgain) {
    auto* view = main().findChild<QMenu*>(QStringLiteral("View_Menu"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->actions().contains(action("Refresh_Action")));
    // The record is added to the channel table directly; Refresh has the focused list read it,
    // giving one record.
    addChannels(*channelList()->ChannelTable(), {"A"});
    focusGrid(channelList());
    trigger("Refresh_Action");
    EXPECT_EQ(channelList()->ChannelTable()->recordCount(), 1);
}

TEST_F(WindowCommands, F1AsksForTheHelpOfTheListWindow) {
    QList<int> asked;
    // The viewer notes each help context asked for instead of opening help.
    THlpHelp_cls::SetViewer([&asked](const QString&, int context) {
        asked << context;
        return true;
    });
    auto* phone = static_cast<TTelTelecomBookEdit_Form*>(openEditor(ekPhoneLinks));
    focusEditorGrid(phone, phone->TelecomBook_wwDBGrid);
    key(Qt::Key_F1);
    auto* keypad = static_cast<TKeyBookEdit_Form*>(openEditor(ekKeypad));
    focusEditorGrid(keypad, keypad->KeyBk_wwDBGrid);
    key(Qt::Key_F1);
    // Contents may add a further request, so at least two are required and only the first two are
    // checked.
    trigger("Contents_Action");
    // The viewer is reset before the checks so a failing assertion cannot leave it holding a
    // reference to the local list.
    THlpHelp_cls::SetViewer(nullptr);
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked[0], hcPhoneLinks);
    EXPECT_EQ(asked[1], hcKeypadCustomKeys);
}

// The firmware upgrade with a dialog standing in for the upgrade dialog.
class FirmwareCommand : public WindowCommands {
  protected:
    void SetUp() override {
        // After the start-up, which sets the program's own upgrade dialog.
        WindowCommands::SetUp();
        // Each opening of the upgrade dialog only counts up, so the tests see how often the
        // command got as far as the dialog.
        TQuorvMain_Form::SetFirmwareUpgradeDialog([this] { ++dialogs; });
    }
    void TearDown() override {
        WindowCommands::TearDown();
        TQuorvMain_Form::SetFirmwareUpgradeDialog(nullptr);
    }
    QString image(const QString& name) const {
        const QString path = s.dataRoot() + QLatin1Char('/') + name;
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write("image");
        return path;
    }
    int dialogs = 0;
};

TEST_F(FirmwareCommand, ChosenImagesOpenTheDialogAndGoOnTopOfTheRecentFiles) {
    // With no port selected the command stops at the message and never reaches the dialog.
    RuvoOptions().SerialPort = -1;
    trigger("FirmwareUpgrade_Action");
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text, QStringLiteral("A COM port has not been selected"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("COM Port Error"));
    EXPECT_EQ(dialogs, 0);

    RuvoOptions().SerialPort = 0;
    const QString first = image(QStringLiteral("first.img"));
    // The queued name answers the next file dialog; with none queued, that dialog counts as
    // cancelled.
    s.prompts.fileNames << first;
    trigger("FirmwareUpgrade_Action");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(RuvoOptions().CurrentImageFile, first);
    // Cancelling the file dialog opens nothing.
    trigger("FirmwareUpgrade_Action");
    EXPECT_EQ(dialogs, 1);

    // A recent entry whose file exists opens the dialog without a file dialog; one whose
    // file is gone asks for a file.
    TRuvoReopenFile* recent = main().FirmwareRecentFiles();
    ASSERT_EQ(recent->Names(), (QStringList{first}));
    recent->Entries().first()->trigger();
    EXPECT_EQ(dialogs, 2);
    // The first image is removed and a second queued, so the recent entry must fall back to the
    // file dialog.
    QFile::remove(first);
    const QString second = image(QStringLiteral("second.img"));
    s.prompts.fileNames << second;
    recent->Entries().first()->trigger();
    EXPECT_EQ(dialogs, 3);
    // The newly chosen file goes on top and the missing one stays behind it.
    EXPECT_EQ(recent->Names(), (QStringList{second, first}));
}

}  // namespace
