// The main window's Edit commands routed to the active list window: their enabled states,
// the grid's pop-up menu, the record navigation buttons, posting before a menu opens, and
// a window without a list.
#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>

#include "books_fixture.h"
#include "editors/ui/book_utilities.h"
#include "profile/db_services.h"
#include "shell/grid_actions.h"

namespace {

class EditCommands : public BooksFixture {
  protected:
    Dataset& table() const { return *channelList()->ChannelTable(); }
};

TEST_F(EditCommands, TheEditCommandsFollowTheActiveListsStateAndAccessRightsStayOn) {
    // With no channel yet, every command on the list is off and only AccessRightsList is on.
    for (const char* n : {"Cut_Action", "Copy_Action", "Delete_Action", "SelectAll_Action",
                          "Find_Action", "SortList_Action", "ClearList_Action",
                          "AccessRightsEntry_Action", "AccessRightsField_Action"})
        EXPECT_FALSE(action(n)->isEnabled()) << n;
    EXPECT_TRUE(action("AccessRightsList_Action")->isEnabled());
    // After one typed channel they all come on. Paste stays off, since nothing has been copied.
    typeChannel(QStringLiteral("One"), QStringLiteral("3000"));
    for (const char* n : {"Cut_Action", "Copy_Action", "Delete_Action", "SelectAll_Action",
                          "Find_Action", "SortList_Action", "ClearList_Action",
                          "AccessRightsEntry_Action", "AccessRightsField_Action"})
        EXPECT_TRUE(action(n)->isEnabled()) << n;
    EXPECT_FALSE(action("Paste_Action")->isEnabled());
    // While a row is being edited they are off, and on again once it is posted.
    grid->setCurrentCell(0, 1);
    type(QStringLiteral("5000"));
    key(Qt::Key_Tab);
    EXPECT_EQ(table().state(), DataSetState::dsEdit);
    EXPECT_FALSE(action("Cut_Action")->isEnabled());
    // Down and then Escape end the edit, and Cut comes back on.
    key(Qt::Key_Down);
    key(Qt::Key_Escape);
    EXPECT_TRUE(action("Cut_Action")->isEnabled());
}

TEST_F(EditCommands, OpeningAMenuPostsThePendingEditOfTheActiveList) {
    addChannels(table(), {"A"});
    grid->setCurrentCell(0, 0);
    type(QStringLiteral("Renamed"));
    key(Qt::Key_Tab);
    ASSERT_EQ(table().state(), DataSetState::dsEdit);
    // The Edit menu is found by its object name among the menu bar's menus, so the test does not
    // depend on its position in the bar.
    const QList<QMenu*> menus = main().menuBar()->findChildren<QMenu*>();
    QMenu* edit = nullptr;
    for (QMenu* m : menus)
        if (m->objectName() == QLatin1String("Edit_Menu")) edit = m;
    ASSERT_NE(edit, nullptr);
    // Emitting aboutToShow must post the pending rename: the table returns to dsBrowse, with LABEL
    // reading Renamed.
    emit edit->aboutToShow();
    EXPECT_EQ(table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(column(grid, "LABEL"), (QList<QByteArray>{"Renamed"}));
}

TEST_F(EditCommands, TheGridsPopUpMenuHoldsTheEditCommands) {
    addChannels(table(), {"A", "B"});
    // The pop-up is filled before its actions are read; the separator is listed as "-".
    channelList()->UpdateLocalEditMenu();
    QMenu* popup = QuorvGridPopupMenu(main());
    ASSERT_NE(popup, nullptr);
    QStringList items;
    for (QAction* a : popup->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(items, (QStringList{QStringLiteral("Cut_Action"), QStringLiteral("Copy_Action"),
                                  QStringLiteral("Paste_Action"), QStringLiteral("Delete_Action"),
                                  QStringLiteral("-"), QStringLiteral("SelectAll_Action")}));
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    // The grid asks for its menu through customContextMenuRequested, and the request shows the
    // pop-up.
    emit grid->customContextMenuRequested(grid->cellRect(1, 0).center());
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
    // Its Copy is the Edit command of the active list.
    grid->setCurrentCell(1, 0);
    // Action 1 is Copy. With row 1 current, it puts B, and only B, into the channel clipboard.
    popup->actions().at(1)->trigger();
    ASSERT_EQ(GdbClipboard().Channels->recordCount(), 1);
    GdbClipboard().Channels->first();
    EXPECT_EQ(GdbClipboard().Channels->fieldByName(QStringLiteral("LABEL")).asString(),
              QByteArray("B"));
}

TEST_F(EditCommands, TheNavigationButtonsMoveTheFocusedGrid) {
    addChannels(table(), {"A", "B", "C", "D"});
    focusGrid(channelList());
    // The navigation states are refreshed for the focused grid before Last is checked.
    QuorvUpdateDatasetActions(main());
    ASSERT_TRUE(action("RecordLast_Action")->isEnabled());
    EXPECT_TRUE(main().ButtonToolBar()->actions().contains(action("RecordFirst_Action")));
    // Refresh has no button of its own; it stands in the View menu.
    EXPECT_FALSE(main().ButtonToolBar()->actions().contains(action("Refresh_Action")));
    // With four rows, Last goes to row 3, Prior to 2, First to 0 and Next to 1. The table's
    // current record follows the grid to B.
    trigger("RecordLast_Action");
    EXPECT_EQ(grid->currentRow(), 3);
    trigger("RecordPrior_Action");
    EXPECT_EQ(grid->currentRow(), 2);
    trigger("RecordFirst_Action");
    EXPECT_EQ(grid->currentRow(), 0);
    trigger("RecordNext_Action");
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(table().fieldByName(QStringLiteral("LABEL")).asString(), QByteArray("B"));
}

TEST_F(EditCommands, WithTheClipboardWindowActiveTheCommandsGoToItsList) {
    addChannels(table(), {"A"});
    TEdcChannelBookEdit_Form* clipboard = openClipboardWindow();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(main().ActiveEditor(), clipboard);
    // The clipboard window's own list is empty, so Cut is off and the channel count label is
    // hidden.
    EXPECT_FALSE(action("Cut_Action")->isEnabled());  // its list is empty
    EXPECT_FALSE(main().ChannelCountLabel()->isVisible());
    // Focusing the channel grid makes the channel list the active editor again, and Cut and the
    // label come back.
    focusGrid(channelList());
    EXPECT_EQ(main().ActiveEditor(), channelList());
    EXPECT_TRUE(channelList()->editEnabled);
    EXPECT_TRUE(action("Cut_Action")->isEnabled());
    EXPECT_TRUE(main().ChannelCountLabel()->isVisible());
}

TEST_F(EditCommands, PasteFollowsTheClipboardWheneverTheProgramIsIdle) {
    addChannels(table(), {"A"});
    clickCell(grid, 0, 0);
    // Ctrl+C on a selected cell fills the clipboard and enables Paste.
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(action("Paste_Action")->isEnabled());
    // The clipboard emptied behind the window's back (a new profile empties it).
    GdbClipboard().Channels->emptyTable();
    QEventLoop idle;
    QTimer::singleShot(20, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_FALSE(action("Paste_Action")->isEnabled());
    // Pasting an empty clipboard changes nothing.
    main().SetModified(false);
    channelList()->EdcPaste_BitBtnClick();
    EXPECT_FALSE(main().Modified());
    EXPECT_EQ(column(grid, "LABEL"), (QList<QByteArray>{"A"}));
}

}  // namespace
