// The wizard's grid editors on their own: the key filters, the row keys, the row rules
// that keep the cursor on an invalid row, the automatic numbering, the members' master
// buttons, the groups' member picker and the contacts' hidden column.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "../support/scripted_prompts.h"
#include "net3g/ui/address_grids.h"
#include "profile/networks_3g.h"

namespace {

// Drives the members, groups and contacts grid editors directly on a bare panel, sending real key
// presses and mouse clicks to whatever widget has the focus and then checking cells, the current
// cell, row counts, and the beeps and message boxes that the scripted prompts record. Each test
// builds its editor on the fixture's panel and network and calls show() before any input, so that
// the keys reach the grid. It then reads the results back through Cell, CurrentRow and
// CurrentColumn. The network starts with two members, at addresses 1 and 12.
class GridTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The size decides how many rows are visible; the master button test resizes the panel to
        // 700 by 700 so that more rows show than the buttons the grid starts with.
        panel.resize(700, 420);
        network.Members = {"1=ALPHA,", "12=BRAVO,"};
    }
    // Shows the panel with its grid active.
    void show() {
        panel.show();
        panel.activateWindow();
        // An ASSERT in a void helper ends only the helper, not the test; a panel that never
        // becomes active would leave every later key with no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    }
    // Keys go to whatever widget has the focus at that moment, so a key that opens or closes a
    // cell editor changes where the next key lands.
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void type(const QString& text) {
        // Each character is sent as its Latin-1 code, and focus() is read again for each one, so
        // text must be plain ASCII for the key filters to see the intended key.
        for (const QChar c : text) QTest::keyClick(focus(), c.toLatin1());
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(focus(), k, m);
    }
    static void clickCell(TUIBase& editor, int row, int column) {
        TRuvoStringGrid* grid = editor.Grid();
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        // The click lands three quarters of the way across the cell, not at its centre, which
        // keeps it beside the master radio buttons that sit in column 1 of the members grid.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(r.left() + r.width() * 3 / 4, r.center().y()));
    }
    // Fills the members grid with rows of addresses first + 1, first + 2, ... and valid names.
    static void fillMembers(TUIIndAddresses& members, int rows, int first = 0) {
        members.Grid()->setRowCount(rows);
        for (int r = 0; r < rows; ++r) {
            members.SetCell(2, r, QString::number(first + r));
            // Row r gets address first + r, so fillMembers(m, 3, 1) gives 1, 2, 3. Names M000,
            // M001, ... are three characters long, which meets the lower bound of the 3 to 15
            // length rule and keeps them unique.
            members.SetCell(3, r, QStringLiteral("M%1").arg(r, 3, 10, QLatin1Char('0')));
        }
    }
    static QString editing(TUIBase& editor) {
        // With no editor open it returns a marker string, so a comparison fails readably instead
        // of dereferencing null.
        QLineEdit* e = editor.Grid()->CellEditor();
        return e ? e->text() : QStringLiteral("<no editor>");
    }

    // Records beeps, message boxes and queued answers in place of real prompts while the fixture
    // lives.
    ScriptedPrompts prompts;
    QWidget panel;
    // Every editor in these tests is built on this network, which SetUp fills with the two
    // members.
    T3GNetwork network{"NET1"};
};

TEST_F(GridTest, AddressAndNameKeys) {
    TUIIndAddresses members(&panel, network);
    members.nameLengthLimit = 15;
    show();
    clickCell(members, 0, 2);
    // Five digits into the address: the cell keeps four and the fifth key beeps.
    type(QStringLiteral("12345"));
    EXPECT_EQ(members.Cell(2, 0), QStringLiteral("1234"));
    EXPECT_EQ(prompts.beeps, 1);
    // A letter in the address column is refused with a second beep.
    type(QStringLiteral("x"));
    EXPECT_EQ(prompts.beeps, 2);
    clickCell(members, 0, 3);
    // Lower case is raised to upper case, '?', '@' and digits pass, and '[' is refused with the
    // third beep.
    type(QStringLiteral("a?@z9["));
    EXPECT_EQ(members.Cell(3, 0), QStringLiteral("A?@Z9"));
    EXPECT_EQ(prompts.beeps, 3);
    // The column of the master buttons takes no key.
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(GridTest, AMembersNameForTheDataApplicationsStopsAtEightWithAMessage) {
    TUIIndAddresses members(&panel, network);
    members.nameLengthLimit = 8;
    show();
    clickCell(members, 0, 3);
    // Nine letters against a limit of 8: the ninth is dropped, and an error box explains the limit
    // instead of just a beep.
    type(QStringLiteral("ABCDEFGHI"));
    EXPECT_EQ(members.Cell(3, 0), QStringLiteral("ABCDEFGH"));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("You cannot use Halvern Velora data applications if the network "
                             "contains any members with a name longer than 8 characters"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Error"));
}

TEST_F(GridTest, ANewRowIsNumberedAfterTheRowAbove) {
    TUIIndAddresses members(&panel, network);
    show();
    clickCell(members, 0, 2);
    // Address 7 with a valid name; Down on the last valid row appends row 1 and numbers it 7 + 1 =
    // 8.
    type(QStringLiteral("7"));
    key(Qt::Key_Tab);
    type(QStringLiteral("ALPHA"));
    key(Qt::Key_Down);
    ASSERT_EQ(members.RowCount(), 2);
    EXPECT_EQ(members.Cell(2, 1), QStringLiteral("8"));
    EXPECT_EQ(members.CurrentRow(), 1);
    // Below a row without a number the address stays empty.
    members.SetCell(2, 1, QStringLiteral("x"));
    // AddRow returns the new row's index, here 2; the row above holds x, which is not a number, so
    // the new address is left empty.
    members.AutoNumberAddress(2, members.AddRow());
    EXPECT_EQ(members.Cell(2, 2), QString());
}

TEST_F(GridTest, AnInvalidRowKeepsTheCursor) {
    TUIIndAddresses members(&panel, network);
    show();
    clickCell(members, 0, 2);
    // 1023 passes the four-digit key filter but fails the range check of 0 to 1022 when Down tries
    // to leave the row.
    type(QStringLiteral("1023"));
    key(Qt::Key_Tab);
    type(QStringLiteral("ALPHA"));
    key(Qt::Key_Down);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Address 1023 is outside the range 0 to 1022"));
    EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Error"));
    // The row is not left: no row is appended, and the cursor returns to the address column with
    // its editor still showing 1023.
    EXPECT_EQ(members.RowCount(), 1);
    EXPECT_EQ(members.CurrentColumn(), 2);
    EXPECT_EQ(editing(members), QStringLiteral("1023"));
    // A click on another row is refused too, with the message again.
    members.AddRow();
    clickCell(members, 1, 3);
    EXPECT_EQ(members.CurrentRow(), 0);
    EXPECT_EQ(prompts.boxes.size(), 2);
    // Mended, the row can be left.
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    EXPECT_EQ(members.Cell(2, 0), QStringLiteral("102"));
    key(Qt::Key_Down);
    EXPECT_EQ(members.CurrentRow(), 1);
}

TEST_F(GridTest, TheRowRulesOfTheMembers) {
    TUIIndAddresses members(&panel, network);
    show();
    // The rows are filled directly, without key presses, so ValidateRow is called by hand on row
    // 1.
    members.Grid()->setRowCount(2);
    for (int c = 0; c < 4; ++c) members.SetCell(c, 1, QString());
    members.SetCell(2, 0, QStringLiteral("5"));
    members.SetCell(3, 0, QStringLiteral("ALPHA"));
    members.SetCell(2, 1, QStringLiteral("5"));
    members.SetCell(3, 1, QStringLiteral("ALPHA"));
    // The three calls show the order of the rules: a duplicate address is reported first, then a
    // duplicate name, then a name length outside 3 to 15.
    EXPECT_FALSE(members.ValidateRow(1));
    EXPECT_EQ(prompts.boxes.last().text, QStringLiteral("Address '5' is not unique"));
    members.SetCell(2, 1, QStringLiteral("6"));
    EXPECT_FALSE(members.ValidateRow(1));
    EXPECT_EQ(prompts.boxes.last().text, QStringLiteral("Member name 'ALPHA' is not unique"));
    // A failing name rule also moves the cursor to the name column, 3.
    EXPECT_EQ(members.CurrentColumn(), 3);
    members.SetCell(3, 1, QStringLiteral("AL"));
    EXPECT_FALSE(members.ValidateRow(1));
    EXPECT_EQ(prompts.boxes.last().text,
              QStringLiteral("Name AL has a length outside the range 3 to 15"));
    // Each failed rule also beeps, hence at least three beeps.
    EXPECT_GE(prompts.beeps, 3);
}

TEST_F(GridTest, DeleteInsertAndTheFullGrid) {
    TUIIndAddresses members(&panel, network);
    show();
    // Deleting the only row empties it.
    members.SetCell(2, 0, QStringLiteral("5"));
    members.SetCell(3, 0, QStringLiteral("ALPHA"));
    // The click on column 0 is followed by Delete removing the row, not editing a cell.
    clickCell(members, 0, 0);
    key(Qt::Key_Delete);
    // The grid never drops below one row: deleting its only row clears the cells instead.
    EXPECT_EQ(members.RowCount(), 1);
    EXPECT_TRUE(members.Cell(2, 0).isEmpty());
    EXPECT_TRUE(members.Cell(3, 0).isEmpty());

    // With 1023 rows, Down on the last one beeps and adds nothing.
    fillMembers(members, 1023);
    // editRow, SelectCell and SetRowSelectMode put the grid into row selection on the last row
    // without typing; 1023 rows is one row for each address from 0 to 1022.
    members.editRow = 1022;
    members.SelectCell(1, 1022);
    members.SetRowSelectMode();
    members.Grid()->setFocus();
    const int beeps = prompts.beeps;
    key(Qt::Key_Down);
    EXPECT_EQ(members.RowCount(), 1023);
    EXPECT_EQ(prompts.beeps, beeps + 1);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // Insert is refused too when full.
    key(Qt::Key_Insert);
    EXPECT_EQ(members.RowCount(), 1023);
    // Delete a row: the one after it becomes current.
    clickCell(members, 0, 0);
    key(Qt::Key_Delete);
    EXPECT_EQ(members.RowCount(), 1022);
    // Row 0 held address 0, so once it is deleted the row that held 1 becomes row 0.
    EXPECT_EQ(members.Cell(2, 0), QStringLiteral("1"));
    // Insert puts an empty row at the current place.
    key(Qt::Key_Insert);
    EXPECT_EQ(members.RowCount(), 1023);
    EXPECT_TRUE(members.Cell(2, 0).isEmpty());
    EXPECT_EQ(members.Cell(2, 1), QStringLiteral("1"));
}

TEST_F(GridTest, TheMasterFollowsInsertsDeletesAndClicks) {
    TUIIndAddresses members(&panel, network);
    show();
    // Rows with addresses 1, 2 and 3; SetMasterRow(2) checks only that row's button.
    fillMembers(members, 3, 1);
    members.SetMasterRow(2);
    EXPECT_TRUE(members.Button(2)->isChecked());
    EXPECT_FALSE(members.Button(0)->isChecked());
    clickCell(members, 0, 0);
    // Inserting a row above the master moves it from row 2 to row 3, and deleting the inserted row
    // moves it back.
    key(Qt::Key_Insert);
    EXPECT_EQ(members.MasterRow(), 3);
    key(Qt::Key_Delete);
    EXPECT_EQ(members.MasterRow(), 2);
    int changes = 0;
    // onChanged is set only now, so the insert and delete above are not counted; the single button
    // click reports one change.
    members.onChanged = [&] { ++changes; };
    QTest::mouseClick(members.Button(0), Qt::LeftButton);
    EXPECT_EQ(members.MasterRow(), 0);
    EXPECT_TRUE(members.Button(0)->isChecked());
    EXPECT_FALSE(members.Button(2)->isChecked());
    EXPECT_EQ(changes, 1);
    // Asynchronous: the buttons do not apply.
    network.SetSyncMode(1);
    // PlaceButtons runs again after the sync mode changes, and only then are the buttons disabled.
    members.PlaceButtons();
    EXPECT_FALSE(members.Button(1)->isEnabled());
}

TEST_F(GridTest, EveryVisibleMemberRowHasItsMasterButton) {
    panel.resize(700, 700);  // more rows than the buttons the grid starts with
    TUIIndAddresses members(&panel, network);
    show();
    fillMembers(members, 60, 1);
    members.PlaceButtons();
    TRuvoStringGrid* grid = members.Grid();
    // rowAt on the viewport's bottom pixel gives the last row that is at least partly visible.
    const int lastVisible = grid->rowAt(grid->viewport()->height() - 1);
    // The check only means something if more rows are visible than kButtons, which forces the
    // editor to create buttons beyond its starting set.
    ASSERT_GT(lastVisible, TUIIndAddresses::kButtons);
    for (int r = 0; r <= lastVisible; ++r) {
        ASSERT_NE(members.Button(r), nullptr) << r;
        ASSERT_TRUE(members.Button(r)->isVisible()) << r;
        // Each button's centre must lie inside its own row's column 1 cell.
        EXPECT_TRUE(grid->visualRect(grid->model()->index(r, 1))
                        .contains(members.Button(r)->geometry().center()))
            << r;
    }
    // The row just below the visible area has either no button or a hidden one.
    EXPECT_FALSE(members.Button(lastVisible + 1) && members.Button(lastVisible + 1)->isVisible());
    QTest::mouseClick(members.Button(lastVisible), Qt::LeftButton);
    EXPECT_EQ(members.MasterRow(), lastVisible);
}

TEST_F(GridTest, AGroupAddressMustDifferFromTheMembers) {
    TUIGrpAddresses groups(&panel, network);
    groups.nameLengthLimit = 15;
    // The names offered by the member picker, and the addresses 1 and 12, which a group address
    // may not reuse.
    groups.LoadMemberNames(QStringLiteral("ALPHA,BRAVO"));
    groups.SetMemberAddresses({QStringLiteral("1"), QStringLiteral("12")});
    show();
    clickCell(groups, 0, 1);
    type(QStringLiteral("12"));
    key(Qt::Key_Tab);
    type(QStringLiteral("team"));
    // The group name column raises lower case to upper case, as the member names do.
    EXPECT_EQ(groups.Cell(2, 0), QStringLiteral("TEAM"));
    key(Qt::Key_Tab);  // to the members, with the picker
    ASSERT_TRUE(groups.PickerOpen());
    // TogglePickerList opens the checkable list; checking item 1 writes BRAVO into the picker's
    // text.
    groups.TogglePickerList();
    ASSERT_TRUE(groups.PickerList()->isVisible());
    groups.PickerList()->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(groups.Picker()->text(), QStringLiteral("BRAVO"));
    // Leaving the row checks uniqueness across members and groups. 12 belongs to a member, so the
    // box appears, the cursor returns to the group address column, and no row is added.
    key(Qt::Key_Down);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Address '12' is not unique.\r\n\r\nAddresses must be unique across "
                             "all network members and groups"));
    EXPECT_EQ(groups.Cell(3, 0), QStringLiteral("BRAVO"));  // the picker wrote its text
    EXPECT_EQ(groups.CurrentRow(), 0);
    EXPECT_EQ(groups.CurrentColumn(), 1);
    EXPECT_EQ(groups.RowCount(), 1);
}

TEST_F(GridTest, AGroupNeedsMembers) {
    TUIGrpAddresses groups(&panel, network);
    groups.nameLengthLimit = 8;
    groups.LoadMemberNames(QStringLiteral("ALPHA,BRAVO"));
    show();
    clickCell(groups, 0, 1);
    // Address 20 belongs to no member, so only the empty member list can fail here.
    type(QStringLiteral("20"));
    key(Qt::Key_Tab);
    type(QStringLiteral("TEAM"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(groups.PickerOpen());
    key(Qt::Key_Tab);  // leaving the row without members
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("Member list cannot be empty"));
    EXPECT_TRUE(groups.PickerOpen());  // back on the members cell
    groups.TogglePickerList();
    // Checking both items gives ALPHA,BRAVO, the names joined by commas in list order.
    groups.PickerList()->item(0)->setCheckState(Qt::Checked);
    groups.PickerList()->item(1)->setCheckState(Qt::Checked);
    // Tab off the members cell, the last column, leaves a valid row and appends a new one numbered
    // 20 + 1 = 21, with the cursor on its address column.
    key(Qt::Key_Tab);
    EXPECT_EQ(groups.Cell(3, 0), QStringLiteral("ALPHA,BRAVO"));
    ASSERT_EQ(groups.RowCount(), 2);
    EXPECT_EQ(groups.Cell(1, 1), QStringLiteral("21"));
    EXPECT_EQ(groups.CurrentRow(), 1);
    EXPECT_EQ(groups.CurrentColumn(), 1);
}

TEST_F(GridTest, TheContactsColumnTheGatewayDoesNotUseIsSkipped) {
    network.SetGatewayType(3);  // SMS only: no e-mail
    TUIExternalContacts contacts(&panel, network);
    contacts.nameLengthLimit = 8;
    contacts.rowLimit = 1000;
    show();
    // For this gateway type, column 2 is the hidden one, and it is greyed.
    EXPECT_EQ(contacts.HiddenColumn(), 2);
    EXPECT_TRUE(contacts.CellIsGreyed(2, 0));
    // A click on the hidden column selects the row and opens no editor.
    clickCell(contacts, 0, 2);
    EXPECT_TRUE(contacts.rowSelectMode);  // the click selects the row
    EXPECT_EQ(contacts.Grid()->CellEditor(), nullptr);
    clickCell(contacts, 0, 1);
    type(QStringLiteral("joe"));
    // Tab from the name skips column 2 and lands on column 3.
    key(Qt::Key_Tab);
    EXPECT_EQ(contacts.CurrentColumn(), 3);
    type(QStringLiteral("+44 1"));
    // Shift+Tab from column 3 skips it the other way, back to column 1.
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(contacts.CurrentColumn(), 1);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);  // the last column of a valid row: a new row
    ASSERT_EQ(contacts.RowCount(), 2);
    EXPECT_EQ(contacts.CurrentRow(), 1);
    EXPECT_EQ(contacts.CurrentColumn(), 1);
    EXPECT_EQ(contacts.Cell(1, 0), QStringLiteral("JOE"));
    EXPECT_EQ(contacts.Cell(3, 0), QStringLiteral("+44 1"));
}

TEST_F(GridTest, ContactsWithTheEmailGatewayEndAtTheEmail) {
    network.SetGatewayType(2);  // e-mail only
    TUIExternalContacts contacts(&panel, network);
    show();
    // With gateway type 2 the e-mail column, 2, is the last one, so Tab from it validates the row.
    EXPECT_TRUE(contacts.IsLastCol(2));
    clickCell(contacts, 0, 1);
    type(QStringLiteral("ann"));
    key(Qt::Key_Tab);
    type(QStringLiteral("bad"));
    key(Qt::Key_Tab);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, QStringLiteral("The email address 'bad' is not valid"));
    EXPECT_EQ(contacts.RowCount(), 1);
}

TEST_F(GridTest, PastedTextGoesThroughTheKeyFilter) {
    TUIIndAddresses members(&panel, network);
    members.nameLengthLimit = 15;
    show();
    // The pasted text is filtered as if it were typed: the letters are raised and '[' is refused
    // with one beep, and the x after it does not arrive either.
    QApplication::clipboard()->setText(QStringLiteral("bob[x"));
    clickCell(members, 0, 3);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(members.Cell(3, 0), QStringLiteral("BOB"));
    EXPECT_EQ(prompts.beeps, 1);
}

}  // namespace
