// The Channel List window as a user drives it: typing channels, the list's rules and
// limits, cut, copy and paste with numbered names, delete with selected rows, Sort List,
// the unique-name error and an edit that cannot be kept when the window is left.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "books_fixture.h"
#include "editors/book_editing.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

// Fixture for the Channel List window. Labels are read back through the grid's view.
class ChannelList : public BooksFixture {
  protected:
    Dataset& table() const { return *channelList()->ChannelTable(); }
    QList<QByteArray> labels() const { return column(grid, "LABEL"); }
};

// Checks the state straight after start-up, before anything has been typed.
TEST_F(ChannelList, IsMadeAtStartUpMaximisedAndEmptyWithTheEditCommandsOff) {
    EXPECT_EQ(channelList()->windowTitle(), QStringLiteral("Channel List"));
    EXPECT_EQ(main().Editor(ekChannels), channelList());
    // The form's parent is its subwindow in the workspace, and that subwindow is maximised.
    EXPECT_TRUE(channelList()->parentWidget()->isMaximized());
    // The window keeps its title bar: the main window's caption and labels stay its own.
    EXPECT_FALSE(main().windowTitle().contains(QStringLiteral("[Channel List]")));
    EXPECT_TRUE(table().isEmpty());
    // The window's table has the name of the profile's channel work table.
    EXPECT_EQ(table().tableName(),
              SyxBookDevice[kBookChannel]->workTables[kBookChannel]->tableName());
    EXPECT_FALSE(action("Cut_Action")->isEnabled());
    EXPECT_FALSE(action("Paste_Action")->isEnabled());
    // The access-rights command is on even when there are no channels.
    EXPECT_TRUE(action("AccessRightsList_Action")->isEnabled());
    EXPECT_TRUE(main().ChannelCountLabel()->isVisible());
    EXPECT_EQ(main().ChannelCountLabel()->text(), QStringLiteral("Total Channels Used 0 of 400"));
}

TEST_F(ChannelList, ATypedChannelWithATxFrequencyOnlyGetsItAsRxAndTheDefaultMode) {
    // typeChannel leaves Rx empty, so the Rx value checked below comes from the Tx.
    typeChannel(QStringLiteral("Base"), QStringLiteral("4125"));
    EXPECT_EQ(labels(), (QList<QByteArray>{"Base"}));
    EXPECT_EQ(column(grid, "TX_FREQ"), (QList<QByteArray>{"4125"}));
    EXPECT_EQ(column(grid, "RX_FREQ"), (QList<QByteArray>{"4125"}));
    EXPECT_EQ(column(grid, "ALLOWED_MODES_NAME"), (QList<QByteArray>{"USB"}));
    EXPECT_EQ(column(grid, "ALLOWED_MODES"), (QList<QByteArray>{"1"}));
    // The first channel gets number 1. The entry id only has to be set; no particular value is
    // expected.
    EXPECT_EQ(column(grid, "REC_NUM_ID"), (QList<QByteArray>{"1"}));
    EXPECT_NE(column(grid, "REC_ENTRY_ID").first(), QByteArray("0"));
    // The view formats frequencies with a thousands separator and three decimals, while the column
    // holds 4125.
    EXPECT_EQ(shown(grid, 0, 1), QStringLiteral("4,125.000"));
    // The profile is modified and the Edit commands are on.
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    EXPECT_EQ(SyxBookDevice[kBookChannel]->modified[kBookChannel], 1);
    EXPECT_TRUE(action("Cut_Action")->isEnabled());
    EXPECT_EQ(main().ChannelCountLabel()->text(), QStringLiteral("Total Channels Used 1 of 400"));
}

// Covers both ways a typed row can be incomplete: a name without a frequency, then a frequency
// without a name. Each row is dropped without a box.
TEST_F(ChannelList, ARowWithoutAFrequencyOrWithoutANameGoesAtOnce) {
    typeChannel(QStringLiteral("Lonely"), QString());
    EXPECT_TRUE(labels().isEmpty());
    clickCell(grid, 0, 0);
    key(Qt::Key_Insert);
    // Tab moves past the empty name to the Tx cell of the new row.
    key(Qt::Key_Tab);
    type(QStringLiteral("5000"));
    leaveNewRow();
    EXPECT_TRUE(labels().isEmpty());
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

TEST_F(ChannelList, AFrequencyOutsideTheRangeIsRefusedAndTheEditStaysOpen) {
    typeChannel(QStringLiteral("Base"), QStringLiteral("4125"));
    grid->setCurrentCell(0, 1);
    type(QStringLiteral("45000"));
    key(Qt::Key_Tab);
    // Tab tries to leave the cell. The value is checked against 1600 to 29999 first, and the
    // refusal comes as a single box.
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(
        s.prompts.boxes[0].text,
        QStringLiteral(
            "45000 is not a valid value for field 'Tx [kHz]'. The allowed range is 1600 to 29999"));
    EXPECT_NE(grid->cellEditor(1)->openEditor(), nullptr);  // still typing
    EXPECT_EQ(column(grid, "TX_FREQ"), (QList<QByteArray>{"4125"}));
    // Two Escapes take the row back to browse state with the old value kept.
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    EXPECT_EQ(table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(column(grid, "TX_FREQ"), (QList<QByteArray>{"4125"}));
}

// Leaving the Tx cell with Tab fills the empty Rx while the row is still being inserted, before
// any post.
TEST_F(ChannelList, LeavingTheTxCellCopiesItIntoAnEmptyRxCell) {
    clickCell(grid, 0, 0);
    key(Qt::Key_Insert);
    type(QStringLiteral("Relay"));
    key(Qt::Key_Tab);
    type(QStringLiteral("8291"));
    key(Qt::Key_Tab);
    EXPECT_EQ(table().state(), DataSetState::dsInsert);
    EXPECT_EQ(shown(grid, 0, 2), QStringLiteral("8,291.000"));
}

// Insert at row 1 puts the new row before B. It takes B's number 2, and B and C move to 3 and 4.
TEST_F(ChannelList, InsertStandsBeforeTheCurrentRowAndTakesItsNumber) {
    addChannels(table(), {"A", "B", "C"});
    grid->setCurrentCell(1, 0);
    key(Qt::Key_Insert);
    type(QStringLiteral("AB"));
    key(Qt::Key_Tab);
    type(QStringLiteral("3000"));
    // Down posts the new row.
    key(Qt::Key_Down);
    EXPECT_EQ(labels(), (QList<QByteArray>{"A", "AB", "B", "C"}));
    EXPECT_EQ(column(grid, "REC_NUM_ID"), (QList<QByteArray>{"1", "2", "3", "4"}));
}

TEST_F(ChannelList, AListAtItsMaximumRefusesANewRowWithTheChannelMessage) {
    addChannels(table(), {"A", "B"});
    // The maximum is lowered to the two rows already present, so Insert is refused before a row
    // opens.
    GlmBkDataLimits->maxRecords[kBookChannel] = 2;
    grid->setCurrentCell(1, 0);
    key(Qt::Key_Insert);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum allowed number of channels in a profile is 2. A new "
                             "entry cannot be created"));
    EXPECT_EQ(labels(), (QList<QByteArray>{"A", "B"}));
    EXPECT_EQ(table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(column(grid, "REC_NUM_ID"), (QList<QByteArray>{"1", "2"}));
}

// Up tries to post the edited row. The duplicate keeps row 1 in edit until a unique name is typed.
TEST_F(ChannelList, ADuplicateNameShowsTheUniqueNameMessageAndTheRowStaysInEdit) {
    addChannels(table(), {"Alpha", "Bravo"});
    grid->setCurrentCell(1, 0);
    type(QStringLiteral("Alpha"));
    key(Qt::Key_Up);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The first field must be unique for every record in the list."));
    EXPECT_EQ(table().state(), DataSetState::dsEdit);
    EXPECT_EQ(grid->currentRow(), 1);
    type(QStringLiteral("Charlie"));
    key(Qt::Key_Up);
    EXPECT_EQ(labels(), (QList<QByteArray>{"Alpha", "Charlie"}));
}

// The duplicate is left in edit and then another window is opened, so leaving the window has to
// deal with the unposted edit.
TEST_F(ChannelList, AnEditThatCannotBePostedWhenTheWindowIsLeftIsExplainedAndDropped) {
    addChannels(table(), {"Alpha", "Bravo"});
    grid->setCurrentCell(1, 0);
    type(QStringLiteral("Alpha"));
    key(Qt::Key_Return);
    ASSERT_EQ(table().state(), DataSetState::dsEdit);
    // The user goes to another window.
    TEdcChannelBookEdit_Form* clipboard = openClipboardWindow();
    ASSERT_NE(clipboard, nullptr);
    // One box: why, and that the change was not kept.
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    // The reason and the consequence are joined by CR LF in one error box.
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The first field must be unique for every record in the list.\r\n"
                             "The change to the list could not be kept."));
    EXPECT_EQ(s.prompts.boxes[0].icon, MsgIcon::Error);
    EXPECT_EQ(table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(labels(), (QList<QByteArray>{"Alpha", "Bravo"}));
}

// The same duplicate, but the post is started when the File menu is about to show, as happens
// before a save.
TEST_F(ChannelList, ARowThatCannotBePostedBeforeASaveIsExplainedAndCancelled) {
    addChannels(table(), {"Alpha", "Bravo"});
    grid->setCurrentCell(1, 0);
    type(QStringLiteral("Alpha"));
    key(Qt::Key_Return);
    ASSERT_EQ(table().state(), DataSetState::dsEdit);
    // Opening the File menu posts the active editor's edit first.
    emit main().FileMenu()->aboutToShow();
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The first field must be unique for every record in the list."));
    EXPECT_EQ(table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(labels(), (QList<QByteArray>{"Alpha", "Bravo"}));
}

// A row opened by Down and never typed in is cancelled by PostEditor without a box.
TEST_F(ChannelList, ANewRowNobodyTouchedIsDroppedBeforeACopy) {
    addChannels(table(), {"Alpha"});
    grid->setCurrentCell(0, 0);
    key(Qt::Key_Down);  // a new row below
    ASSERT_EQ(table().state(), DataSetState::dsInsert);
    channelList()->PostEditor(channelList());
    EXPECT_EQ(table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(labels(), (QList<QByteArray>{"Alpha"}));
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

// Ctrl+C copies and Ctrl+V pastes before the current row. A pasted name that already exists gets "
// 1", then " 2", appended.
TEST_F(ChannelList, CopyEnablesPasteAndPasteGivesADuplicateNameANumber) {
    addChannels(table(), {"CH1", "CH2"});
    // addChannels writes straight into the table, so the Edit actions are refreshed by hand before
    // Paste is checked.
    channelList()->UpdateLocalEditMenu();
    EXPECT_FALSE(action("Paste_Action")->isEnabled());
    clickCell(grid, 0, 0);
    key(Qt::Key_C, Qt::ControlModifier);
    // The copied row goes into the shared channel clipboard dataset.
    EXPECT_EQ(GdbClipboard().Channels->recordCount(), 1);
    EXPECT_TRUE(action("Paste_Action")->isEnabled());
    clickCell(grid, 1, 0);
    key(Qt::Key_V, Qt::ControlModifier);
    // The row is pasted before CH2, the current row.
    EXPECT_EQ(labels(), (QList<QByteArray>{"CH1", "CH1 1", "CH2"}));
    key(Qt::Key_V, Qt::ControlModifier);
    // The second paste lands after the first, still before CH2, and the numbers run 1 to 4.
    EXPECT_EQ(labels(), (QList<QByteArray>{"CH1", "CH1 1", "CH1 2", "CH2"}));
    EXPECT_EQ(column(grid, "REC_NUM_ID"), (QList<QByteArray>{"1", "2", "3", "4"}));
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    // The modes of the pasted channels are the radio type's: no "Mode Error".
    EXPECT_TRUE(s.prompts.boxes.isEmpty());
}

// Shift+Down from row 1 selects rows 1 and 2, and Ctrl+X cuts them. Paste at row 2 then puts them
// before R5.
TEST_F(ChannelList, SelectedRowsAreCutAndPastedInTheirOrderBeforeTheCurrentRow) {
    addChannels(table(), {"R1", "R2", "R3", "R4", "R5"});
    clickCell(grid, 1, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{1, 2}));
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(labels(), (QList<QByteArray>{"R1", "R4", "R5"}));
    EXPECT_EQ(column(*&grid, "LABEL").size(), 3);
    clickCell(grid, 2, 0);
    trigger("Paste_Action");
    EXPECT_EQ(labels(), (QList<QByteArray>{"R1", "R4", "R2", "R3", "R5"}));
    // Cut does not renumber. R1 and R4 keep 1 and 4, the pasted rows take 5 and 6 after R4, and R5
    // moves to 7.
    EXPECT_EQ(column(grid, "REC_NUM_ID"), (QList<QByteArray>{"1", "4", "5", "6", "7"}));
}

// A and B are copied, then the limit is set to 4 with three rows present. 3 + 2 = 5 is over the
// limit, so the whole paste is refused.
TEST_F(ChannelList, APasteBeyondTheMaximumShowsThePasteMessageAndChangesNothing) {
    addChannels(table(), {"A", "B", "C"});
    clickCell(grid, 0, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    GlmBkDataLimits->maxRecords[kBookChannel] = 4;
    trigger("Paste_Action");
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum number of records you can paste into the list is 4"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Information"));
    EXPECT_EQ(s.prompts.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(labels(), (QList<QByteArray>{"A", "B", "C"}));
    // Save stays off: neither the rows added straight into the table nor the refused paste leave
    // the profile modified.
    EXPECT_FALSE(action("Save_Action")->isEnabled());
}

TEST_F(ChannelList, PastedChannelsWithModesTheRadioTypeLacksAreReported) {
    addChannels(table(), {"A"});
    Dataset* clipboard = GdbClipboard().Channels;
    // A hand-built clipboard record whose modes include FM.
    clipboard->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("Odd")},
                             {QStringLiteral("TX_FREQ"), FieldValue::real(3000)},
                             {QStringLiteral("RX_FREQ"), FieldValue::real(3000)},
                             {QStringLiteral("ALLOWED_MODES_NAME"), FieldValue::bytes("USB/FM")},
                             {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(3)}});
    channelList()->UpdateLocalEditMenu();
    clickCell(grid, 0, 0);
    trigger("Paste_Action");
    // The mode problem is reported once, with the Mode Error caption, and the row is still pasted
    // before A.
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Mode Error"));
    EXPECT_EQ(labels(), (QList<QByteArray>{"Odd", "A"}));
}

// Ctrl+D deletes the two selected rows, then the one left. With the list empty, Delete and Cut
// turn off.
TEST_F(ChannelList, DeleteRemovesTheSelectedRowsAndTheLastOneTurnsTheEditCommandsOff) {
    addChannels(table(), {"A", "B", "C"});
    channelList()->UpdateLocalEditMenu();
    clickCell(grid, 0, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(labels(), (QList<QByteArray>{"C"}));
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    EXPECT_TRUE(action("Delete_Action")->isEnabled());
    key(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(labels().isEmpty());
    EXPECT_FALSE(action("Delete_Action")->isEnabled());
    EXPECT_FALSE(action("Cut_Action")->isEnabled());
    EXPECT_EQ(main().ChannelCountLabel()->text(), QStringLiteral("Total Channels Used 0 of 400"));
}

// Shift+Down from a frequency cell does not extend the selection, so only the current row counts
// as selected.
TEST_F(ChannelList, ShiftDownOutsideTheNameColumnSelectsNoRows) {
    addChannels(table(), {"A", "B", "C"});
    clickCell(grid, 0, 1);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows().size(), 1);
}

// Sort List orders the rows by name, renumbers them 1 to 4 and moves the current row to the top.
TEST_F(ChannelList, SortListNumbersTheChannelsByNameAndEditingAfterwardsKeepsTheRules) {
    addChannels(table(), {"Delta", "Alpha", "Charlie", "Bravo"});
    channelList()->UpdateLocalEditMenu();
    clickCell(grid, 2, 0);
    trigger("SortList_Action");
    EXPECT_EQ(labels(), (QList<QByteArray>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(column(grid, "REC_NUM_ID"), (QList<QByteArray>{"1", "2", "3", "4"}));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    // A channel whose Rx is emptied takes its Tx again when posted.
    grid->setCurrentCell(1, 2);
    key(Qt::Key_Delete);
    // Typing x opens the cell editor on the Rx cell and Backspace empties it. Tab then leaves the
    // empty cell and Up posts the row.
    type(QStringLiteral("x"));
    key(Qt::Key_Backspace);
    key(Qt::Key_Tab);
    key(Qt::Key_Up);
    EXPECT_EQ(column(grid, "RX_FREQ")[1], column(grid, "TX_FREQ")[1]);
}

// The locks set by hand must be back to 0 once the list is cleared.
TEST_F(ChannelList, ClearListAsksAndOnOkEmptiesTheListAndResetsItsAccessWords) {
    addChannels(table(), {"A", "B"});
    SyxBookDevice[kBookChannel]->listAccess[kBookChannel] = kAccUserLocked;
    SyxBookDevice[kBookChannel]->fieldAccess[0] = kAccAdminLocked;
    channelList()->UpdateLocalEditMenu();
    // Cancel to the first question leaves both rows. The second trigger has no scripted answer
    // left, and the list is cleared.
    s.prompts.answers = {mrCancel};
    trigger("ClearList_Action");
    EXPECT_EQ(labels().size(), 2);
    EXPECT_EQ(s.prompts.boxes.last().text, QStringLiteral("Clear list contents?"));
    EXPECT_EQ(s.prompts.boxes.last().caption, QStringLiteral("Confirmation"));
    trigger("ClearList_Action");
    EXPECT_TRUE(labels().isEmpty());
    EXPECT_EQ(SyxBookDevice[kBookChannel]->listAccess[kBookChannel], 0);
    EXPECT_EQ(SyxBookDevice[kBookChannel]->fieldAccess[0], 0);
}

TEST_F(ChannelList, ClosingTheWindowOnlyMinimisesIt) {
    // Closing the subwindow keeps the form and the main window's reference to it; the window is
    // only minimised.
    auto* sub = qobject_cast<QMdiSubWindow*>(channelList()->parentWidget());
    sub->close();
    QCoreApplication::processEvents();
    ASSERT_NE(channelList(), nullptr);
    EXPECT_TRUE(sub->isMinimized());
    EXPECT_EQ(main().Editor(ekChannels), channelList());
}

TEST_F(ChannelList, CuttingToTheChannelLimitWithTheWindowOpenLeavesTheFirstRows) {
    QList<QByteArray> names;
    // 120 channels named C100 to C219. Truncating to 100 removes 20 from the end, so row 99 shows
    // C199.
    for (int i = 0; i < 120; ++i) names << QByteArray("C") + QByteArray::number(100 + i);
    addChannels(table(), names);
    EXPECT_EQ(TEdcChannelBookEdit_Form::EdcTruncateToMaxChannels(100), 20);
    EXPECT_EQ(grid->model()->rowCount(), 100);
    EXPECT_EQ(shown(grid, 99, 0), QStringLiteral("C199"));
}

// New replaces the profile's tables. The window must move to the new, empty channel table and go
// on accepting typed channels.
TEST_F(ChannelList, ANewProfileGivesTheWindowTheNewListAndItsAccessWord) {
    addChannels(table(), {"A"});
    // (By its name: the new table may take the freed one's place in memory.)
    const QString before = table().tableName();
    trigger("New_Action");
    ASSERT_NE(channelList()->ChannelTable(), nullptr);
    EXPECT_NE(channelList()->ChannelTable()->tableName(), before);
    EXPECT_TRUE(table().isEmpty());
    typeChannel(QStringLiteral("Fresh"), QStringLiteral("2000"));
    EXPECT_EQ(labels(), (QList<QByteArray>{"Fresh"}));
}

}  // namespace
