// The Channel List's tools as a user drives them: the find dialog, the access rights of
// the list, an entry, selected entries and a field, the allowed-modes pop-up, Select All,
// and the Channel Clipboard window.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

#include "books_fixture.h"
#include "editors/book_editing.h"
#include "editors/ui/access_rights_dialog.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/find_dialog.h"
#include "editors/ui/window_history.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

class ChannelTools : public BooksFixture {
  protected:
    // The Channel List window's dataset; the helpers below read it, so they follow whichever
    // record the grid has made current.
    Dataset& table() const { return *channelList()->ChannelTable(); }
    // LABEL values in the grid's row order, the form every list check in this file compares
    // against.
    QList<QByteArray> labels() const { return column(grid, "LABEL"); }
    // The LABEL of the dataset's current record, used after Find and paste steps to see where the
    // cursor has landed.
    QByteArray current() const { return table().fieldByName(QStringLiteral("LABEL")).asString(); }
    // A step of the modal script: ticks the named boxes (by a click, as a user does) and
    // presses OK.
    ModalScript::Step tickAndOk(const QStringList& boxes, QString* caption = nullptr) {
        // The lambda keeps a copy of the names and the caption pointer, so the string it points to
        // must live until the dialog runs. In these tests that is a local of the test body. A name
        // with no matching box is skipped, and OK is still pressed.
        return [boxes, caption](QDialog& dialog) {
            if (caption) *caption = dialog.windowTitle();
            for (const QString& name : boxes) {
                auto* box = dialog.findChild<QCheckBox*>(name);
                // The click lands near the box's left edge, halfway down. It toggles the box, so a
                // box that opens ticked ends up cleared.
                if (box) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
            }
            ClickButton(dialog, QStringLiteral("NacOk_BitBtn"));
        };
    }
};

// The search ignores case, since "NORTH" matches "north 2". It starts after the current row: from
// row 0 ("North 1") the next match is row 2, not the row the cursor is on.
TEST_F(ChannelTools, FindOpensWithTheColumnsCaptionAndMovesToTheNextMatch) {
    addChannels(table(), {"North 1", "South", "north 2", "East"});
    channelList()->UpdateLocalEditMenu();
    clickCell(grid, 0, 0);
    key(Qt::Key_F, Qt::ControlModifier);
    TRuvoFindDialog* find = channelList()->FindDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Find :  Channel Name"));
    EXPECT_FALSE(find->MatchCase_CheckBox->isVisible());
    QTest::keyClicks(find->FindWhat_Edit, QStringLiteral("NORTH"));
    QTest::mouseClick(find->FindNext_Button, Qt::LeftButton);
    EXPECT_EQ(current(), QByteArray("north 2"));
    EXPECT_EQ(grid->currentRow(), 2);
    // From the last match the user is asked at the end; Cancel stays.
    s.prompts.answers = {mrCancel};
    // Row 2 is the last match going down, so the end-of-list question comes up. The queued
    // mrCancel answers it and the cursor stays on "north 2".
    QTest::mouseClick(find->FindNext_Button, Qt::LeftButton);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("End of list reached. Continue from the beginning?"));
    EXPECT_EQ(current(), QByteArray("north 2"));
    // Up, whole cell.
    QTest::mouseClick(find->Up_RadioButton, Qt::LeftButton);
    find->FindWhat_Edit->clear();
    QTest::keyClicks(find->FindWhat_Edit, QStringLiteral("south"));
    find->WholeWord_CheckBox->setChecked(true);
    QTest::mouseClick(find->FindNext_Button, Qt::LeftButton);
    EXPECT_EQ(current(), QByteArray("South"));
}

// Closing only hides the dialog. The window keeps the same object and a title click shows it
// again, retitled for the clicked column and with the grid moved to that column.
TEST_F(ChannelTools, TheFindDialogIsMadeOnceAndItsCaptionFollowsTheColumnOfATitleClick) {
    // The third argument makes the Rx column of "B" read 7001, which the search below finds.
    addChannels(table(), {"A", "B"}, 7000);
    clickCell(grid, 0, 0);
    key(Qt::Key_F, Qt::ControlModifier);
    TRuvoFindDialog* first = channelList()->FindDialog();
    ASSERT_NE(first, nullptr);
    first->close();
    focusGrid(channelList());
    clickTitle(grid, 2);
    // Pointer equality proves the dialog was reused rather than built again.
    EXPECT_EQ(channelList()->FindDialog(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Find :  Rx [kHz]"));
    EXPECT_EQ(grid->currentColumn(), 2);
    first->FindWhat_Edit->setText(QStringLiteral("7001"));
    QTest::mouseClick(first->FindNext_Button, Qt::LeftButton);
    EXPECT_EQ(current(), QByteArray("B"));
}

// The entry's word lives in its own record's SYS_REC field. Column 4 shows it as text, and an
// entry with a zero word shows an empty cell, as row 0 does.
TEST_F(ChannelTools, EntryAccessRightsAreWrittenIntoTheRecordAndShownInItsColumn) {
    addChannels(table(), {"A", "B"});
    channelList()->UpdateLocalEditMenu();
    clickCell(grid, 1, 0);
    QString caption;
    s.dialogs.steps << tickAndOk({QStringLiteral("NacUserMdfyPrtct_CheckBox")}, &caption);
    trigger("AccessRightsEntry_Action");
    // The caption names the entry by its label, here "B".
    EXPECT_EQ(caption, QStringLiteral("Access Rights for the B Entry"));
    EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(table().fieldByName(QStringLiteral("SYS_REC"))),
              kAccUserLocked);
    EXPECT_EQ(shown(grid, 1, 4), QStringLiteral("User Locked"));
    EXPECT_EQ(shown(grid, 0, 4), QString());
    // A changed entry word is a change of the profile.
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    // A click on the access cell opens the same dialog; Cancel changes nothing.
    clickCell(grid, 1, 4);
    // The second dialog counts as shown. No step is left in the script for it, and the word stays
    // User Locked.
    EXPECT_EQ(s.dialogs.shown.size(), 2);
    EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(table().fieldByName(QStringLiteral("SYS_REC"))),
              kAccUserLocked);
}

// Row B is first given Administrator Locked. With three rows selected the dialog opens with no
// boxes ticked, so B's old bit is not offered. OK then gives every row only the ticked User
// Hidden.
TEST_F(ChannelTools, SeveralSelectedEntriesStartFromAnEmptyWordAndAllGetTheResult) {
    addChannels(table(), {"A", "B", "C"});
    clickCell(grid, 1, 0);
    // The record has to be in edit state for the field write, and post stores it before the
    // selection moves away.
    table().edit();
    int word = kAccAdminLocked;
    TGdbDBCommonServices::WriteAccessWord(table().fieldByName(QStringLiteral("SYS_REC")), word);
    table().post();
    clickCell(grid, 0, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(grid->selectedRows().size(), 3);
    QString caption;
    // This starts true, so the EXPECT_FALSE below also fails if the dialog step never runs.
    bool adminLockedTicked = true;
    s.dialogs.steps << [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        adminLockedTicked =
            dialog.findChild<QCheckBox*>(QStringLiteral("NacAdminMdfyPrtct_CheckBox"))->isChecked();
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("NacUserHidden_CheckBox"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ClickButton(dialog, QStringLiteral("NacOk_BitBtn"));
    };
    trigger("AccessRightsEntry_Action");
    EXPECT_EQ(caption, QStringLiteral("Access Rights for the selected entries"));
    EXPECT_FALSE(adminLockedTicked);
    EXPECT_EQ(column(grid, "Access_Rights"),
              (QList<QByteArray>{"User Hidden", "User Hidden", "User Hidden"}));
}

// The list word is kept twice: in the device's listAccess for the channel book and in the window's
// own copy. Both must change, and the main window's label shows the new state.
TEST_F(ChannelTools, ListAccessRightsChangeTheDevicesWordAndTheAccessLabel) {
    QString caption;
    s.dialogs.steps << tickAndOk({QStringLiteral("NacAdminHidden_CheckBox")}, &caption);
    trigger("AccessRightsList_Action");
    EXPECT_EQ(caption, QStringLiteral("Access Rights for the Channel List"));
    EXPECT_EQ(SyxBookDevice[kBookChannel]->listAccess[kBookChannel], kAccAdminHidden);
    EXPECT_EQ(channelList()->listAccess, kAccAdminHidden);
    EXPECT_TRUE(main().ListAccessLabel()->isVisible());
    EXPECT_EQ(main().ListAccessLabel()->text(), QStringLiteral("List is Administrator Hidden"));
    EXPECT_TRUE(action("Save_Action")->isEnabled());
}

// Grid column 1 is the Tx column, but its word sits at fieldAccess index 2. Grid columns and field
// indices differ by one here.
TEST_F(ChannelTools, FieldAccessRightsEditTheWordOfTheCurrentColumnsField) {
    addChannels(table(), {"A"});
    channelList()->UpdateLocalEditMenu();
    clickCell(grid, 0, 1);
    QString caption;
    s.dialogs.steps << tickAndOk({QStringLiteral("NacUserMdfyPrtct_CheckBox")}, &caption);
    trigger("AccessRightsField_Action");
    EXPECT_EQ(caption, QStringLiteral("Access Rights for the Tx [kHz] Field"));
    EXPECT_EQ(SyxBookDevice[kBookChannel]->fieldAccess[2], kAccUserLocked);  // TX_FREQ
    EXPECT_TRUE(action("Save_Action")->isEnabled());
}

// From column 2, Right moves to the modes cell and Alt+Down opens the pop-up. Its column 1 holds
// the ticks. The stored ALLOWED_MODES is a bit mask by row: USB (row 0) is 1, LSB (row 1) is 2, AM
// (row 2) is 4.
TEST_F(ChannelTools, TheModePopupTicksModesWithSpaceAndEnterAppliesThem) {
    addChannels(table(), {"A", "B"});
    clickCell(grid, 0, 2);
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::AltModifier);
    TEdcModePopup* popup = channelList()->EdcModeBk_wwDBGrid;
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->rowCount(), 13);                         // the modes of "Kelo"
    EXPECT_EQ(popup->item(0, 1)->checkState(), Qt::Checked);  // USB, as the channel has it
    ASSERT_EQ(QApplication::focusWidget(), popup);
    key(Qt::Key_Space);  // USB off
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Space);  // AM on
    // Enter applies the ticks and closes the pop-up. The cell shows "AM" at once, but the record
    // is only written when the row is left.
    key(Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(shown(grid, 0, 3), QStringLiteral("AM"));
    key(Qt::Key_Down);  // leaving the row posts it
    EXPECT_EQ(column(grid, "ALLOWED_MODES"), (QList<QByteArray>{"4", "1"}));
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    // Esc drops what was ticked.
    key(Qt::Key_Down, Qt::AltModifier);
    key(Qt::Key_Space);
    key(Qt::Key_Escape);
    EXPECT_EQ(column(grid, "ALLOWED_MODES"), (QList<QByteArray>{"4", "1"}));
    // The device's Mode List is not touched by the pop-up.
    Dataset* modes = SyxBookDevice[kBookChannel]->workTables[kBookMode];
    // ENBLD_IN_CHAN_REC stays 0 in every record of the device's Mode List.
    for (int r = 0; r < modes->recordCount(); ++r)
        EXPECT_EQ(
            modes->rowValue(r, modes->fieldIndex(QStringLiteral("ENBLD_IN_CHAN_REC"))).toInt(), 0);
}

// A right click in the pop-up stores the current ticks as the default for new channels without
// applying them to the row. Escape then closes the pop-up and "A" keeps "USB". USB (1) plus LSB
// (2) gives the mask 3.
TEST_F(ChannelTools, ARightClickInThePopupMakesTheTickedModesTheDefaultOfNewChannels) {
    addChannels(table(), {"A"});
    // A click on the modes cell opens the pop-up too.
    clickCell(grid, 0, 3);
    TEdcModePopup* popup = channelList()->EdcModeBk_wwDBGrid;
    ASSERT_TRUE(popup->isVisible());
    key(Qt::Key_Down);
    key(Qt::Key_Space);  // LSB on: USB and LSB
    QTest::mouseClick(popup->viewport(), Qt::RightButton, {},
                      popup->visualItemRect(popup->item(0, 0)).center());
    key(Qt::Key_Escape);
    EXPECT_EQ(channelList()->DefaultModeMask(), 3);
    EXPECT_EQ(channelList()->DefaultModeNames(), QByteArray("USB/LSB"));
    typeChannel(QStringLiteral("New"), QStringLiteral("3000"));
    EXPECT_EQ(column(grid, "ALLOWED_MODES_NAME"), (QList<QByteArray>{"USB", "USB/LSB"}));
    // Delete on the modes cell empties them; the post brings the default back.
    grid->setCurrentCell(0, 3);
    // Delete clears the modes cell to nothing. When the row is posted, the default mask fills the
    // empty value again.
    key(Qt::Key_Delete);
    EXPECT_EQ(shown(grid, 0, 3), QString());
    key(Qt::Key_Down);
    EXPECT_EQ(column(grid, "ALLOWED_MODES_NAME"), (QList<QByteArray>{"USB/LSB", "USB/LSB"}));
}

// Ctrl+A from column 2 moves the current column to 0 and selects every row. Ctrl+C then copies all
// three records into the shared clipboard dataset.
TEST_F(ChannelTools, SelectAllSelectsEveryRowFromTheNameColumn) {
    addChannels(table(), {"A", "B", "C"});
    channelList()->UpdateLocalEditMenu();
    clickCell(grid, 1, 2);
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 1, 2}));
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(GdbClipboard().Channels->recordCount(), 3);
}

class ChannelClipboardWindow : public ChannelTools {
  protected:
    // The radio type "Pask", whose Channel Clipboard offers only the two sidebands.
    QStringList settings() const override {
        // The transceiver type is taken from these settings instead of being asked for, so the
        // fixture can build the profile without a prompt.
        return {QStringLiteral("[Transceiver]"), QStringLiteral("PromptForTransceiverType=0"),
                QStringLiteral("DefaultTransceiverType=0")};
    }
};

// Opening the clipboard window must not add records to or drop records from the profile's Mode
// List. Its own mode choices come from the radio type (2 entries, LSB second), and the main
// window's browser then counts two entries.
TEST_F(ChannelClipboardWindow, OpeningItLeavesTheProfilesModeListAsItIs) {
    Dataset* modes = SyxBookDevice[kBookChannel]->workTables[kBookMode];
    ASSERT_NE(modes, nullptr);
    const int before = modes->recordCount();
    ASSERT_GT(before, 2);
    TEdcChannelBookEdit_Form* clipboard = openClipboardWindow();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->windowTitle(), QStringLiteral("Channel Clipboard"));
    EXPECT_EQ(modes->recordCount(), before);
    ASSERT_EQ(clipboard->ModeChoices().size(), 2);
    EXPECT_EQ(clipboard->ModeChoices()[1].name, QByteArray("LSB"));
    EXPECT_EQ(main().Browser()->Count(), 2);
}

// "A" and "B" are copied, pasted into the scratch window and edited there, then cut back into the
// Channel List above "C".
TEST_F(ChannelClipboardWindow, ChannelsMoveToTheClipboardAndBackInTheirOrderWithNumberedNames) {
    addChannels(table(), {"A", "B", "C"});
    clickCell(grid, 0, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    // The Save action's enabled state serves as the profile's modified flag. It is recorded after
    // the copy so that only later steps are measured.
    const bool modifiedBefore = action("Save_Action")->isEnabled();
    TEdcChannelBookEdit_Form* clipboard = openClipboardWindow();
    ASSERT_NE(clipboard, nullptr);
    DataGrid* scratch = clipboard->EdcChanBook_wwDBGrid;
    focusGrid(clipboard);
    EXPECT_TRUE(action("Paste_Action")->isEnabled());
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(column(scratch, "LABEL"), (QList<QByteArray>{"A", "B"}));
    // Edits in the scratch list are no change of the profile.
    EXPECT_EQ(action("Save_Action")->isEnabled(), modifiedBefore);
    clickCell(scratch, 1, 1);
    // Up posts the edit. The value stays in the scratch table and travels with the record on the
    // way back.
    type(QStringLiteral("9999"));
    key(Qt::Key_Up);
    EXPECT_EQ(column(scratch, "TX_FREQ"), (QList<QByteArray>{"2000", "9999"}));
    EXPECT_EQ(action("Save_Action")->isEnabled(), modifiedBefore);
    // Back into the Channel List: the names exist, so they get numbers.
    clickCell(scratch, 0, 0);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(column(scratch, "LABEL").isEmpty());
    focusGrid(channelList());
    clickCell(grid, 2, 0);
    // The names already exist, so a number is added. It rises with each record inserted rather
    // than per name: "B" goes in first as "B 1", then "A" as "A 2". Row 3 keeps the 9999 edited in
    // the scratch list.
    key(Qt::Key_V, Qt::ControlModifier);
    // The last clipboard record goes in first: "B 1", then "A 2".
    EXPECT_EQ(labels(), (QList<QByteArray>{"A", "B", "A 2", "B 1", "C"}));
    EXPECT_EQ(column(grid, "TX_FREQ")[3], QByteArray("9999"));
    EXPECT_TRUE(action("Save_Action")->isEnabled());
}

// The Channel List's list and field words are set directly on the device. Clearing the clipboard
// window's table must leave them, and the Channel List's records, unchanged.
TEST_F(ChannelClipboardWindow, ClearingTheClipboardWindowLeavesTheChannelListsAccessWords) {
    SyxBookDevice[kBookChannel]->listAccess[kBookChannel] = kAccUserLocked;
    SyxBookDevice[kBookChannel]->fieldAccess[0] = kAccAdminLocked;
    addChannels(table(), {"A"});
    clickCell(grid, 0, 0);
    key(Qt::Key_C, Qt::ControlModifier);
    TEdcChannelBookEdit_Form* clipboard = openClipboardWindow();
    focusGrid(clipboard);
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(clipboard->ChannelTable()->recordCount(), 1);
    trigger("ClearList_Action");
    EXPECT_TRUE(clipboard->ChannelTable()->isEmpty());
    EXPECT_EQ(SyxBookDevice[kBookChannel]->listAccess[kBookChannel], kAccUserLocked);
    EXPECT_EQ(SyxBookDevice[kBookChannel]->fieldAccess[0], kAccAdminLocked);
    EXPECT_EQ(labels(), (QList<QByteArray>{"A"}));
}

// The clipboard window's dataset is kept after its window is destroyed, and a reopened window
// shows the same records.
TEST_F(ChannelClipboardWindow, ItsTableOutlivesTheWindow) {
    TEdcChannelBookEdit_Form* clipboard = openClipboardWindow();
    addChannels(*clipboard->ChannelTable(), {"Kept"});
    Dataset* scratch = clipboard->ChannelTable();
    qobject_cast<QMdiSubWindow*>(clipboard->parentWidget())->close();
    // This runs the pending deleteLater requests so the closed form is really destroyed before the
    // pointers are checked. Without it the form would still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(EdcChannelClipboard_Form, nullptr);
    EXPECT_EQ(main().Editor(ekChannelClipboard), nullptr);
    clipboard = openClipboardWindow();
    ASSERT_NE(clipboard, nullptr);
    // The same Dataset pointer proves the table was reused, not rebuilt and refilled.
    EXPECT_EQ(clipboard->ChannelTable(), scratch);
    EXPECT_EQ(column(clipboard->EdcChanBook_wwDBGrid, "LABEL"), (QList<QByteArray>{"Kept"}));
}

}  // namespace
