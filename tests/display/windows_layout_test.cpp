// The windows as a user sees them on a real X display (Qt's xcb platform on a private
// Xvfb server), one test per window: nothing clipped, empty or misplaced, at the default
// size and maximised. The main window with its tool bar and channel count; the Channel
// List at the first start, with a profile named on the command line and maximised; the
// System View; the Preferences dialog; the Program dialog before and after its run; and
// the list windows in the workspace: opened beside a maximised one, cascaded and tiled.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "device/ui/device_selection_dialog.h"
#include "device/ui/list_run_dialog.h"
#include "device/wait_services.h"
#include "editors/ui/channel_editor.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/network_editor.h"
#include "kelvane/kelvane.h"
#include "profile/settings.h"
#include "shell/main_window.h"
#include "shell/message_box_prompts.h"
#include "shell/shell_test_support.h"
#include "support/list_fixtures.h"
#include "xvfb_display.h"

namespace {

// The dialog stands over the middle of the window it belongs to. (The main window stands
// in the screen's top left corner, so that a dialog centred on the screen fails.)
void expectCentredOn(const QWidget& dialog, const QWidget& window, const char* what) {
    const QPoint offset = dialog.frameGeometry().center() - window.frameGeometry().center();
    EXPECT_LE(std::abs(offset.x()), 48) << what;
    EXPECT_LE(std::abs(offset.y()), 48) << what;
}

class WindowLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        RUVO_NEEDS_X_DISPLAY();
        ShellApp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        previousClock = RsdSetWaitClock(&clock);
    }
    void TearDown() override {
        if (!XvfbDisplayRunning()) return;
        s.shutDown();
        IFlCloseConnection();
        KlvReloadScenario(QFile::encodeName(s.env.file(QStringLiteral("none.json"))).constData());
        RsdSetWaitClock(previousClock);
    }
    // The program started with the settings of a first ./scripts/run, against the
    // simulated radio on COM1; its window shown at its default size.
    void start(const QStringList& arguments = {}) {
        s.writeSettings({QStringLiteral("[Communications]"), QStringLiteral("SerialPort=0"),
                         QStringLiteral("[Transceiver]"),
                         QStringLiteral("PromptForTransceiverType=0"),
                         QStringLiteral("DefaultTransceiverType=1")});
        const QString radio = s.env.file(QStringLiteral("radio.json"));
        QFile::remove(radio);
        ASSERT_TRUE(
            QFile::copy(TestDataFile(QStringLiteral("scenarios/engine_mobile.json")), radio));
        QFile::setPermissions(radio, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(radio).constData()), 0);
        ASSERT_TRUE(s.start(arguments, !arguments.isEmpty()));
        s.dialogs.adminPassword = QStringLiteral("1234");
        main().move(0, 0);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.main()));
        settle();
        const QPoint away =
            main().screen()->availableGeometry().center() - main().frameGeometry().center();
        ASSERT_GT(away.manhattanLength(), 150);
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
    TQuorvMain_Form& main() { return s.main(); }
    DataGrid* grid() const { return EdcChannelBookEdit_Form->EdcChanBook_wwDBGrid; }
    void maximise() {
        main().setGeometry(main().screen()->availableGeometry());
        settle();
    }

    // The Channel List shows its titles and frequencies in full, and its columns fill
    // the grid by the list's rule.
    void expectChannelListReadable(const std::string& where) {
        SCOPED_TRACE(where);
        DataGrid* g = grid();
        const int w = g->viewport()->width();
        EXPECT_EQ(g->columnWidth(0), w * 40 / 100 - 15);
        EXPECT_EQ(g->columnWidth(1), w * 15 / 100);
        EXPECT_EQ(g->columnWidth(3), w * 20 / 100);
        const QFontMetrics titles = g->horizontalHeader()->fontMetrics();
        for (int c = 0; c < 5; ++c)
            EXPECT_LE(titles.horizontalAdvance(g->column(c).title) + 8, g->columnWidth(c))
                << g->column(c).title.toStdString();
        const QFontMetrics cells = g->fontMetrics();
        for (int r = 0; r < std::min(g->model()->rowCount(), 30); ++r)
            for (int c = 0; c < 4; ++c) {
                const QString text = g->model()->index(r, c).data().toString();
                EXPECT_LE(cells.horizontalAdvance(text) + 6, g->columnWidth(c))
                    << text.toStdString();
            }
    }

    static QMdiSubWindow* frameOf(const QWidget* editor) {
        return editor ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
    }
    // Runs a View command and answers the 3G mode question with OK; the window it shows.
    TRuvoEditorForm* view(const char* action) {
        main().ActionNamed(QString::fromLatin1(action))->trigger();
        settle();
        return main().ActiveEditor();
    }

    // The window lies whole in the workspace and every grid in it shows at least one whole
    // row, and all its columns unless the window is as wide as the workspace.
    static void expectColumnsShown(QWidget* editor, const std::string& where) {
        SCOPED_TRACE(where);
        QMdiSubWindow* frame = frameOf(editor);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->isMinimized());
        EXPECT_TRUE(frame->parentWidget()->rect().contains(frame->geometry()))
            << frame->geometry().x() << "," << frame->geometry().y() << " "
            << frame->geometry().width() << "x" << frame->geometry().height() << " in "
            << frame->parentWidget()->width() << "x" << frame->parentWidget()->height();
        for (DataGrid* g : editor->findChildren<DataGrid*>()) {
            if (!g->isVisibleTo(editor)) continue;
            const QRect inEditor(g->mapTo(editor, QPoint(0, 0)), g->size());
            EXPECT_TRUE(editor->rect().contains(inEditor)) << g->objectName().toStdString();
            if (frame->width() < frame->parentWidget()->width()) {
                EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width())
                    << g->objectName().toStdString();
            }
            EXPECT_GE(g->viewport()->height(), g->verticalHeader()->defaultSectionSize())
                << g->objectName().toStdString();
        }
    }

    // The Network List shows its grid with at least the given number of whole networks,
    // the current network's channels and, for a 3G ALE network, its footer.
    static void expectNetworkListShown(int networks, const std::string& where) {
        SCOPED_TRACE(where);
        TWneNetworkBookEdit_Form* editor = WneNetworkBookEdit_Form;
        ASSERT_NE(editor, nullptr);
        QMdiSubWindow* frame = frameOf(editor);
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->isMinimized());
        EXPECT_TRUE(frame->parentWidget()->rect().contains(frame->geometry()));
        DataGrid* grid = editor->WneNetworkBook_wwDBGrid;
        const int row = grid->verticalHeader()->defaultSectionSize();
        EXPECT_GE(grid->viewport()->height(), row * networks);
        const QRect gridRect(grid->mapTo(editor, QPoint(0, 0)), grid->size());
        EXPECT_TRUE(editor->rect().contains(gridRect));
        DataGrid* channels = editor->WneNetwEntryChanList_wwDBGrid;
        if (networks > 1) {
            const int rows = channels->model()->rowCount();
            EXPECT_GE(channels->viewport()->height(),
                      channels->verticalHeader()->defaultSectionSize() * rows);
            const QRect channelRect(channels->mapTo(editor, QPoint(0, 0)), channels->size());
            EXPECT_TRUE(editor->rect().contains(channelRect));
        }
        if (editor->pnl3GFooter->isVisibleTo(editor)) {
            EXPECT_TRUE(editor->rect().contains(editor->pnl3GFooter->geometry()));
            ExpectNothingClipped(*editor->pnl3GFooter, "3G footer");
        }
    }

    ShellSession s;
    InstantClock clock;
    RsdClock* previousClock = nullptr;
};

TEST_F(WindowLayout, MainWindowShowsEveryToolButtonTheWholeCountAndCentresItsBoxes) {
    start({TestDataFile(QStringLiteral("profiles/many_channels.ruvo"))});
    QToolBar* bar = main().ButtonToolBar();
    // No command hides behind the tool bar's overflow button at the default size.
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    EXPECT_FALSE(overflow->isVisible());
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        QWidget* button = bar->widgetForAction(a);
        ASSERT_NE(button, nullptr) << a->objectName().toStdString();
        EXPECT_TRUE(button->isVisible()) << a->objectName().toStdString();
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << a->objectName().toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    // A three-digit count stands whole at the menu bar's right end.
    QLabel* count = main().ChannelCountLabel();
    EXPECT_EQ(count->text(), QStringLiteral("Total Channels Used 150 of 400"));
    EXPECT_GE(count->width(), count->sizeHint().width());
    const QRect inBar(count->mapTo(main().menuBar(), QPoint(0, 0)), count->size());
    EXPECT_TRUE(main().menuBar()->rect().contains(inBar));
    main().ShowChannelCount(1999, 2000, true);
    settle();
    EXPECT_GE(count->width(), count->sizeHint().width());
    ExpectNothingClipped(*main().statusBar(), "status bar");

    // The save question opens over the main window, also when none of the program's
    // windows is active.
    MessageBoxPrompts boxes;
    for (const bool active : {true, false}) {
        QApplication::setActiveWindow(active ? &main() : nullptr);
        QRect seen;
        QWidget* owner = nullptr;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            (void)QTest::qWaitForWindowExposed(box);
            seen = box->frameGeometry();
            owner = box->parentWidget();
            expectCentredOn(*box, main(), "save question");
            static_cast<QMessageBox*>(box)->reject();
        });
        boxes.messageBox(QStringLiteral("Save changes to the current profile?"),
                         QStringLiteral("Confirmation"), MsgIcon::Confirmation,
                         mbYes | mbNo | mbCancel, 0);
        EXPECT_EQ(owner, &main()) << active;
        EXPECT_FALSE(seen.isEmpty());
    }
}

TEST_F(WindowLayout, ChannelListAtTheFirstStartFromTheCommandLineAndMaximised) {
    start();
    expectChannelListReadable("first start");
    s.shutDown();
    start({TestDataFile(QStringLiteral("profiles/many_channels.ruvo"))});
    ASSERT_EQ(grid()->model()->rowCount(), 150);
    expectChannelListReadable("profile named on the command line");
    maximise();
    expectChannelListReadable("maximised");
    // Another list window opened over it opens maximised in its place; the Channel List
    // behind it keeps a size that shows its columns.
    main().ActionNamed(QStringLiteral("ViewAddresses_Action"))->trigger();
    settle();
    auto* frame = qobject_cast<QMdiSubWindow*>(EdcChannelBookEdit_Form->parentWidget());
    ASSERT_NE(frame, nullptr);
    ASSERT_FALSE(frame->isMaximized());
    expectChannelListReadable("beside the Address List");
    frame->showMaximized();
    settle();

    // The modes pop-up over a channel: every mode with its tick box, on the screen.
    grid()->setFocus();
    grid()->setCurrentCell(3, 3);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::AltModifier);
    TEdcModePopup* popup = EdcChannelBookEdit_Form->EdcModeBk_wwDBGrid;
    ASSERT_TRUE(popup->isVisible());
    EXPECT_FALSE(popup->verticalScrollBar()->isVisible());
    EXPECT_FALSE(popup->horizontalScrollBar()->isVisible());
    const QRect onScreen(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    EXPECT_TRUE(main().screen()->geometry().contains(onScreen));
    for (int r = 0; r < popup->rowCount(); ++r) {
        const QRect tick = popup->visualItemRect(popup->item(r, 1));
        EXPECT_TRUE(popup->viewport()->rect().contains(tick)) << r;
    }
    QTest::keyClick(popup, Qt::Key_Escape);
}

TEST_F(WindowLayout, SystemViewShowsTheBusInATreeOverTheMainWindow) {
    start();
    int devices = 0;
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TSldSelDev_Dlg&>(d);
        settle();
        expectCentredOn(dialog, main(), "System View");
        ExpectNothingClipped(dialog, "System View");
        QTreeWidget* tree = dialog.View()->Tree();
        ASSERT_NE(tree, nullptr);
        for (int device : dialog.View()->ShownDevices()) {
            ++devices;
            const QModelIndex index = dialog.View()->IndexOf(device);
            const QRect item = tree->visualRect(index);
            EXPECT_TRUE(tree->viewport()->rect().contains(item));
            EXPECT_GE(item.width(),
                      tree->fontMetrics().horizontalAdvance(dialog.View()->CaptionOf(device)));
        }
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("SystemView_Action"));
    EXPECT_EQ(devices, 2);
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

TEST_F(WindowLayout, PreferencesShowEveryTabAndPageInFull) {
    start();
    bool seen = false;
    s.dialogs.steps << [&](QDialog& dialog) {
        seen = true;
        settle();
        auto* pages = dialog.findChild<QTabWidget*>(QStringLiteral("OptPages_TabWidget"));
        ASSERT_NE(pages, nullptr);
        QTabBar* tabs = pages->tabBar();
        for (int i = 0; i < pages->count(); ++i) {
            EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << i;
            EXPECT_GE(tabs->tabRect(i).width(),
                      tabs->fontMetrics().horizontalAdvance(pages->tabText(i)))
                << i;
        }
        for (QToolButton* scroll : tabs->findChildren<QToolButton*>())
            EXPECT_FALSE(scroll->isVisible());
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
        for (int i = 0; i < pages->count(); ++i) {
            pages->setCurrentIndex(i);
            settle();
            ExpectNothingClipped(*pages->currentWidget(), pages->tabText(i).toStdString());
        }
        ExpectNothingClipped(dialog, "buttons");
    };
    s.trigger(QStringLiteral("Preferences_Action"));
    EXPECT_TRUE(seen);
}

TEST_F(WindowLayout, ProgramDialogBeforeAndAfterItsRun) {
    start({TestDataFile(QStringLiteral("profiles/mobile.ruvo"))});
    QString caption;
    s.dialogs.steps << [&](QDialog& d) {
        auto& dialog = dynamic_cast<TUniform_Form&>(d);
        settle();
        expectCentredOn(dialog, main(), "Program dialog");
        ExpectNothingClipped(dialog, "before the run");
        QTest::mouseClick(dialog.ActionButton(), Qt::LeftButton);
        settle();
        caption = dialog.windowTitle();
        ExpectNothingClipped(dialog, "after the run");
        for (int r = 0; r < TUniform_Form::kRowCount; ++r) {
            // Each row's state stands beside its name, not over it.
            if (dialog.RowStatus(r)->text().isEmpty()) continue;
            EXPECT_GE(dialog.RowStatus(r)->x(),
                      dialog.RowLabel(r)->x() + dialog.RowLabel(r)->sizeHint().width())
                << r;
        }
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    };
    s.trigger(QStringLiteral("ProgramTransceiver_Action"));
    EXPECT_EQ(caption, QStringLiteral("Done"));
}

// A list window opened while the active one is maximised opens maximised; a window brought
// to the front again is maximised again, and the windows behind it keep a size that shows
// their columns. With none maximised, a list window opens in the remembered state.
TEST_F(WindowLayout, ListWindowsOpenBesideAMaximisedOneMaximised) {
    start({TestDataFile(QStringLiteral("profiles/mobile.ruvo"))});
    maximise();
    ASSERT_TRUE(frameOf(EdcChannelBookEdit_Form)->isMaximized());
    const char* const lists[] = {"ViewNetworks_Action", "ViewPhoneLinks_Action",
                                 "ViewAddresses_Action", "ViewKeypad_Action", "ViewNets_Action"};
    QList<TRuvoEditorForm*> opened;
    for (const char* action : lists) {
        TRuvoEditorForm* editor = view(action);
        ASSERT_NE(editor, nullptr) << action;
        EXPECT_TRUE(frameOf(editor)->isMaximized()) << action;
        opened << editor;
    }
    for (TRuvoEditorForm* editor : opened)
        if (!frameOf(editor)->isMaximized())
            expectColumnsShown(editor, editor->windowTitle().toStdString() + " behind");
    expectNetworkListShown(3, "behind the others");
    EXPECT_TRUE(frameOf(view("ViewNetworks_Action"))->isMaximized());
    EXPECT_TRUE(frameOf(view("ViewPhoneLinks_Action"))->isMaximized());

    // None maximised: the list windows open in the remembered state.
    for (const int state : {0, 2}) {
        for (QMdiSubWindow* frame : main().Workspace()->subWindowList())
            if (frame->isMaximized()) frame->showNormal();
        settle();
        for (const char* action : {"ViewPhoneLinks_Action", "ViewAddresses_Action",
                                   "ViewKeypad_Action", "ViewNets_Action"}) {
            TRuvoEditorForm* editor = view(action);
            frameOf(editor)->close();
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            RuvoOptions().LastChildWinMode = state;
            editor = view(action);
            ASSERT_NE(editor, nullptr) << action;
            EXPECT_EQ(frameOf(editor)->isMaximized(), state == 2) << action;
            if (state == 0) expectColumnsShown(editor, action);
            if (state == 2) frameOf(editor)->showNormal();
            settle();
        }
    }
}

// The Network List keeps a size that shows its networks, the current network's channels
// and the 3G footer when another list window opens beside it and when the windows are
// cascaded; tiled, it shows at least one whole network row.
TEST_F(WindowLayout, NetworkListBesideOtherListWindowsCascadedAndTiled) {
    start({TestDataFile(QStringLiteral("profiles/mobile.ruvo"))});
    maximise();
    for (QMdiSubWindow* frame : main().Workspace()->subWindowList()) frame->showNormal();
    RuvoOptions().LastChildWinMode = 0;
    view("ViewNetworks_Action");
    ASSERT_NE(WneNetworkBookEdit_Form, nullptr);
    // The 3G ALE network, with its footer.
    WneNetworkBookEdit_Form->WneNetworkBook_wwDBGrid->setCurrentCell(1, 0);
    settle();
    ASSERT_TRUE(WneNetworkBookEdit_Form->pnl3GFooter->isVisibleTo(WneNetworkBookEdit_Form));
    expectNetworkListShown(3, "opened");
    view("ViewPhoneLinks_Action");
    expectNetworkListShown(3, "beside the Phone Link List");
    frameOf(WneNetworkBookEdit_Form)->showMaximized();
    settle();
    view("ViewAddresses_Action");
    frameOf(main().ActiveEditor())->showNormal();
    settle();
    expectNetworkListShown(3, "restored beside the Address List");
    main().ActionNamed(QStringLiteral("WindowCascade_Action"))->trigger();
    settle();
    expectNetworkListShown(3, "cascaded");
    expectColumnsShown(EdcChannelBookEdit_Form, "Channel List cascaded");
    expectColumnsShown(main().Editor(ekPhoneLinks), "Phone Link List cascaded");
    view("ViewKeypad_Action");
    for (const char* tile : {"WindowTileHorizontally_Action", "WindowTileVertically_Action"}) {
        main().ActionNamed(QString::fromLatin1(tile))->trigger();
        settle();
        expectNetworkListShown(1, tile);
    }
}

}  // namespace
