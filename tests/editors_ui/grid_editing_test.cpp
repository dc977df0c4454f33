// Editing a list in the grid as a user does: typing into cells, Enter as Tab, Insert,
// Down below the last row, a refused post, posting when the grid or its window is left.
#include <QApplication>
#include <QSignalSpy>

#include "grid_fixture.h"
#include "profile/errors.h"

namespace {

// Every test starts with three channels, Alpha, Bravo and Charlie, shown on row 0, column 0 and in
// browse state.
class GridEditing : public GridFixture {
  protected:
    void SetUp() override {
        GridFixture::SetUp();
        useChannelColumns();
        addChannel("Alpha", 2182);
        addChannel("Bravo", 4125, 4417);
        addChannel("Charlie", 8291);
        showGrid(*channels);
    }
};

TEST_F(GridEditing, TypedCellsStayInTheRecordUntilTheUserLeavesTheRowThenThePostWritesThem) {
    // Typing on a cell opens its editor with the text; Return writes it into the record and closes
    // the editor.
    type(QStringLiteral("Delta"));
    ASSERT_NE(grid->cellEditor(0)->openEditor(), nullptr);
    key(Qt::Key_Return);
    EXPECT_EQ(grid->cellEditor(0)->openEditor(), nullptr);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(state(), DataSetState::dsEdit);
    EXPECT_EQ(shown(0, 0), QStringLiteral("Delta"));
    type(QStringLiteral("14250.5"));
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(fileColumn(*channels, "LABEL").first(), QByteArray("Alpha"));  // not posted yet
    // Down leaves the row: both typed cells are posted together and the dataset follows to row 1.
    key(Qt::Key_Down);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(channels->currentRow(), 1);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    // The post writes the whole record: the label and TX_FREQ change.
    EXPECT_EQ(fileColumn(*channels, "LABEL"), (QList<QByteArray>{"Delta", "Bravo", "Charlie"}));
    EXPECT_EQ(fileColumn(*channels, "TX_FREQ").first(), QByteArray("14250.5"));
    EXPECT_EQ(fileColumn(*channels, "RX_FREQ").first(), QByteArray("2182"));  // untouched
    EXPECT_EQ(shown(0, 1), QStringLiteral("14,250.500"));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GridEditing, EnterActsAsTabAndWrapsToTheFirstCellOfTheNextRowPastHiddenColumns) {
    // Column 3 is hidden, so navigation treats column 4 as the last cell.
    grid->setColumnVisible(3, false);
    grid->setCurrentCell(0, 2);
    key(Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 4);  // the hidden column is passed
    // Keypad Enter from the last visible cell wraps to row 1, column 0, and moves the dataset with
    // it.
    key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_EQ(channels->currentRow(), 1);
    // Shift+Tab from the first cell goes back to the last visible cell of row 0.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(grid->currentColumn(), 4);
    // Enter closes an open cell editor the same way.
    grid->setCurrentCell(1, 0);
    type(QStringLiteral("Bee"));
    key(Qt::Key_Return);
    EXPECT_EQ(grid->currentColumn(), 1);
    EXPECT_EQ(shown(1, 0), QStringLiteral("Bee"));
}

TEST_F(GridEditing, InsertAddsARecordBeforeTheCurrentOneAndThePostKeepsItThere) {
    grid->setCurrentCell(1, 0);
    // Insert puts a blank record at row 1 and pushes Bravo down to row 2.
    key(Qt::Key_Insert);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(state(), DataSetState::dsInsert);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(shown(1, 0), QString());
    EXPECT_EQ(shown(2, 0), QStringLiteral("Bravo"));
    type(QStringLiteral("Able"));
    key(Qt::Key_Tab);
    type(QStringLiteral("3023"));
    // Up leaves the new row and posts it; the grid lands on Alpha above it.
    key(Qt::Key_Up);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(fileColumn(*channels, "LABEL"),
              (QList<QByteArray>{"Alpha", "Able", "Bravo", "Charlie"}));
    // REC_NUM_ID follows file order after the insert: Able takes 2 and the records after it move
    // up by one.
    EXPECT_EQ(fileColumn(*channels, "REC_NUM_ID"), (QList<QByteArray>{"1", "2", "3", "4"}));
}

TEST_F(GridEditing, DownOnTheLastRowAppendsAndAnUntouchedNewRowIsDroppedWhenTheUserMovesAway) {
    grid->setCurrentCell(2, 1);
    // Down on the last row appends a record and keeps the column, 1.
    key(Qt::Key_Down);
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(state(), DataSetState::dsInsert);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(grid->currentColumn(), 1);
    key(Qt::Key_Down);  // an untouched new row does not make another one
    EXPECT_EQ(grid->model()->rowCount(), 4);
    // Up from a new row with nothing typed drops it and returns to Charlie, with no post.
    key(Qt::Key_Up);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(channels->currentRow(), 2);
    // A new row the user typed into is kept, and Down makes the next one.
    key(Qt::Key_Down);
    key(Qt::Key_Home);
    type(QStringLiteral("Delta"));
    key(Qt::Key_Tab);
    type(QStringLiteral("10101"));
    // The typed row posts as record 4 and Down makes a fifth row.
    key(Qt::Key_Down);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(fileColumn(*channels, "LABEL"),
              (QList<QByteArray>{"Alpha", "Bravo", "Charlie", "Delta"}));
    EXPECT_EQ(fileColumn(*channels, "REC_NUM_ID").last(), QByteArray("4"));
    // The click leaves the fifth, untouched row, which is dropped.
    clickCell(0, 0);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->currentRow(), 0);
    // Tab past the last cell of the last row appends as well.
    grid->setCurrentCell(3, 4);
    // Tab from the last cell of the last row appends and goes to column 0 of the new row.
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(grid->currentColumn(), 0);
}

TEST_F(GridEditing, ADuplicateNameShowsTheEditorsMessageAndTheRecordStaysInEdit) {
    grid->setCurrentCell(2, 0);
    key(Qt::Key_Down);
    type(QStringLiteral("Alpha"));
    key(Qt::Key_Tab);
    type(QStringLiteral("5000"));
    // The post fails on the existing name Alpha: one key-violation error and the editor's own
    // message box.
    key(Qt::Key_Up);
    ASSERT_EQ(errors, QStringList{kKeyViolation});
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, kDuplicateNameMessage);
    // The record stays in insert on row 3 with what was typed still shown.
    EXPECT_EQ(state(), DataSetState::dsInsert);
    EXPECT_EQ(grid->currentRow(), 3);
    EXPECT_EQ(shown(3, 0), QStringLiteral("Alpha"));
    EXPECT_EQ(shown(3, 1), QStringLiteral("5,000.000"));
    // A click elsewhere is refused the same way.
    clickCell(0, 0);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(grid->currentRow(), 3);
    // The user corrects the name and leaves.
    grid->setCurrentCell(3, 0);
    // With a name not yet used, Up posts with no new error.
    type(QStringLiteral("Echo"));
    key(Qt::Key_Up);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(fileColumn(*channels, "LABEL"),
              (QList<QByteArray>{"Alpha", "Bravo", "Charlie", "Echo"}));
    // Renaming a row to an existing name keeps the edit too.
    grid->setCurrentCell(1, 0);
    // Renaming Bravo to Charlie fails the same way when Down tries to post, so the grid stays on
    // row 1 in edit.
    type(QStringLiteral("Charlie"));
    key(Qt::Key_Down);
    EXPECT_EQ(errors.size(), 3);
    EXPECT_EQ(state(), DataSetState::dsEdit);
    EXPECT_EQ(grid->currentRow(), 1);
}

TEST_F(GridEditing, EscapeCancelsTheEditOfTheRecord) {
    type(QStringLiteral("Zulu"));
    key(Qt::Key_Escape);  // the open cell goes back to its text
    EXPECT_EQ(shown(0, 0), QStringLiteral("Alpha"));
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    type(QStringLiteral("Zulu"));
    // Return puts the typed name into the record; now Escape cancels the whole record edit.
    key(Qt::Key_Return);
    EXPECT_EQ(state(), DataSetState::dsEdit);
    key(Qt::Key_Escape);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(shown(0, 0), QStringLiteral("Alpha"));
}

TEST_F(GridEditing, ThePendingEditIsPostedWhenTheFocusLeavesTheGrid) {
    grid->setCurrentCell(1, 0);
    type(QStringLiteral("Bravo2"));
    // Focus going to another widget posts the pending edit.
    other->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(fileColumn(*channels, "LABEL")[1], QByteArray("Bravo2"));
    EXPECT_TRUE(errors.isEmpty());
    // A combo list opening inside the grid is not leaving it.
    grid->setFocus();
    type(QStringLiteral("Bravo3"));
    key(Qt::Key_Return);
    EXPECT_EQ(state(), DataSetState::dsEdit);
    // Dropping down cell 0's list does not count as leaving the grid; the edit stays pending.
    grid->cellEditor(0)->dropDown(grid->model()->index(1, 0));
    QApplication::focusWidget()->clearFocus();  // focus to nothing: not a leave
    EXPECT_EQ(state(), DataSetState::dsEdit);
}

TEST_F(GridEditing, ThePendingEditIsPostedWhenTheWindowIsDeactivated) {
    type(QStringLiteral("Alpha1"));
    key(Qt::Key_Return);
    ASSERT_EQ(state(), DataSetState::dsEdit);
    // Activating another top-level window deactivates the grid's window, which posts.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(fileColumn(*channels, "LABEL")[0], QByteArray("Alpha1"));
}

TEST_F(GridEditing, AnOpenCellIsWrittenAndPostedWhenTheWindowIsDeactivatedAndTheGridStaysOnIt) {
    grid->setCurrentCell(1, 0);
    type(QStringLiteral("Bravo9"));
    ASSERT_NE(grid->cellEditor(0)->openEditor(), nullptr);
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(fileColumn(*channels, "LABEL")[1], QByteArray("Bravo9"));
    // The open editor is written before the post, and the current cell stays on row 1, column 0.
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 0);
}

TEST_F(GridEditing, APostThatFailsOnLeavingIsShownAndTheEditIsKept) {
    grid->setCurrentCell(2, 0);
    // Bravo already exists, so the post made by leaving fails.
    type(QStringLiteral("Bravo"));
    other->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(errors, QStringList{kKeyViolation});
    EXPECT_EQ(prompts.boxes.last().text, kDuplicateNameMessage);
    EXPECT_EQ(state(), DataSetState::dsEdit);
    EXPECT_EQ(shown(2, 0), QStringLiteral("Bravo"));
    // Deactivating the window tries the post again; it fails again and the edit is kept.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(window.get(), &deactivate);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(state(), DataSetState::dsEdit);
}

TEST_F(GridEditing, AnInsertRefusedByTheListsMaximumIsShownAndChangesNothing) {
    // Refuses a fourth record: it cancels the insert and throws, and the grid shows the message.
    channels->events.afterInsert = [](Dataset& t) {
        if (t.recordCount() > 3) {
            t.cancel();
            throw DBEditError(QStringLiteral("The list is full"));
        }
    };
    // Insert is refused: the row count stays 3 and the grid stays on row 0.
    key(Qt::Key_Insert);
    EXPECT_EQ(errors, QStringList{QStringLiteral("The list is full")});
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
    EXPECT_EQ(grid->currentRow(), 0);
    grid->setCurrentCell(2, 0);
    // Down on the last row is refused the same way, and the grid stays on row 2.
    key(Qt::Key_Down);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 2);
}

TEST_F(GridEditing, AReadOnlyGridTakesNoTypingAndAddsNoRows) {
    // A grid that is not editable opens no editor and adds no rows on Down or Insert.
    grid->setEditable(false);
    type(QStringLiteral("X"));
    EXPECT_EQ(grid->cellEditor(0)->openEditor(), nullptr);
    grid->setCurrentCell(2, 0);
    key(Qt::Key_Down);
    key(Qt::Key_Insert);
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(state(), DataSetState::dsBrowse);
}

}  // namespace
