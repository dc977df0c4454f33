// The Control List window as a user drives it: opening it, the items the access words
// and the options hide, the password edits, the message lengths, scaled numbers, the
// channel and address limits, the position sources that follow the GPS mode, memos, the
// self-address grid with its Edit Address dialog, access rights and the option items
// that follow another item.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include "controls_fixture.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/edit_address_dialog.h"
#include "editors/ui/window_history.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/networks_3g.h"
#include "profile/system_model.h"
#include "support/list_fixtures.h"

namespace {

using ControlList = ControlsFixture;

// The View command must be enabled before any Control List exists. Opening it registers the form
// as the ekControls editor and the command in the browser. All the Edit commands, and the field
// access rights command, stay off, while the list and entry access rights commands stay on.
TEST_F(ControlList, OpensFromItsViewCommandOnceWithOnlyTheAccessRightsCommands) {
    ASSERT_TRUE(action("ViewControls_Action")->isEnabled());
    TCtrControlBookEdit_Form* f = openControls();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Control List"));
    EXPECT_EQ(main().Editor(ekControls), f);
    EXPECT_TRUE(main().Browser()->Contains(action("ViewControls_Action")));
    // The first item is current; the sales page is not offered.
    EXPECT_EQ(f->CurrentItem(), 1);
    // Row 0's item number is 1, so the current item 1 is also the first row of the page.
    EXPECT_EQ(f->CtrItemNumber(0), 1);
    EXPECT_FALSE(f->CtrPages_PageControl->isTabVisible(1));
    for (const char* off :
         {"Cut_Action", "Copy_Action", "Paste_Action", "Delete_Action", "SelectAll_Action",
          "Find_Action", "SortList_Action", "ClearList_Action", "AccessRightsField_Action"})
        EXPECT_FALSE(action(off)->isEnabled()) << off;
    for (const char* on : {"AccessRightsList_Action", "AccessRightsEntry_Action"})
        EXPECT_TRUE(action(on)->isEnabled()) << on;
    // The Edit shortcuts change nothing.
    const QByteArray name = stored(1);
    focusItem(1);
    s.shortcut(Qt::Key_X);
    s.shortcut(Qt::Key_D);
    EXPECT_EQ(stored(1), name);
    // The command again brings the same window forward.
    trigger("ViewControls_Action");
    EXPECT_EQ(form(), f);
    // The count stays at two, so the repeated command made no new sub-window; it only brought the
    // existing form forward.
    EXPECT_EQ(main().Workspace()->subWindowList().size(), 2);
}

TEST_F(ControlList, AnAdministratorHiddenItemShowsOnlyWithItsOption) {
    // The access word is written into the table before the window is built. Without the option,
    // item 19 gets no row, and CtrRowOf returns -1.
    storeWord(19, kAccAdminHidden);
    openControls();
    EXPECT_EQ(form()->CtrRowOf(19), -1);
    // Preferences: show administrator hidden settings; the page is built again.
    s.dialogs.steps << [](QDialog& dialog) {
        ClickRadio(dialog.findChild<QCheckBox*>(QStringLiteral("OptShowAdminHidden_CheckBox")));
        ClickButton(dialog, QStringLiteral("OptOk_BitBtn"));
    };
    trigger("Preferences_Action");
    QCoreApplication::processEvents();
    // The window is made active again after the dialog. Item 19 now has a row; its note reads AH
    // and its lock image stays empty.
    activateControls();
    ASSERT_GE(form()->CtrRowOf(19), 0);
    EXPECT_EQ(form()->CtrItemNoteLabel(19)->text(), QStringLiteral("AH"));
    EXPECT_TRUE(form()->CtrItemLockImage(19)->pixmap().isNull());
}

TEST_F(ControlList, ThePageIsBuiltAgainWhenTheRadioTypeChangedUnderIt) {
    openControls();
    EXPECT_EQ(form()->CtrRowOf(1029), -1);
    // Item 1029 has no row for the starting radio type. The type is changed under the open page,
    // and the focus moves to the channel list so that activateControls makes the Control List
    // active again. The page is then built again, and 1029 lands directly after 1028.
    SyxRadioType->SetRadioType(QStringLiteral("Kelox"));
    focusGrid(channelList());
    activateControls();
    EXPECT_GE(form()->CtrRowOf(1029), 0);
    EXPECT_EQ(form()->CtrRowOf(1028), form()->CtrRowOf(1029) - 1);
}

class ControlListAllItems : public ControlsFixture {
  protected:
    // The base settings plus the [Hiding] lines that show every item. Hidden and locked items of
    // every level then get rows, including item 106.
    QStringList settings() const override { return BooksFixture::settings() + ShowEverySetting(); }
};

TEST_F(ControlListAllItems, APasswordTakesDigitsOnlyAndNoPaste) {
    openControls();
    // Item 106 is a TNoPasteMaskEdit shown in password echo mode, and its note carries two marks.
    auto* edit = qobject_cast<TNoPasteMaskEdit*>(control(106));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form()->CtrItemNoteLabel(106)->text(), QStringLiteral("AH  AL"));
    focusItem(106);
    // end(false) moves the cursor past the existing 1234 without selecting it, so typed keys
    // append to it rather than replace it.
    edit->end(false);
    // A letter is refused with one warning box and one beep, and the text stays 1234.
    type(QStringLiteral("a"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text, QStringLiteral("Only digits allowed"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Error"));
    EXPECT_EQ(s.prompts.boxes[0].icon, MsgIcon::Warning);
    EXPECT_EQ(s.prompts.beeps, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    // Pasting does nothing.
    QApplication::clipboard()->setText(QStringLiteral("999"));
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("1234"));
    // The digit typed after the refused keys is appended. Tab then writes 12345 to the table and
    // marks the profile modified.
    type(QStringLiteral("5"));
    leave();
    EXPECT_EQ(stored(106), QByteArray("12345"));
    EXPECT_TRUE(main().Modified());
}

TEST_F(ControlListAllItems, MessagesOverTheTotalLengthWarnWithTheExcessAndAreStillWritten) {
    // Items 200 to 208 hold 111 characters each, 9 × 111 = 999, and item 209 is empty. Six typed
    // characters make 1005, which is 5 over a total of 1000.
    for (int item = 200; item <= 208; ++item) store(item, QByteArray(111, 'M'));  // 999
    store(209, QByteArray());
    openControls();
    EXPECT_EQ(form()->MessagesTotal(), 999);
    typeOver(209, QStringLiteral("ABCDEF"));
    leave();
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("Exceeded limit on total Messages length by 5 characters"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Warning"));
    EXPECT_EQ(s.prompts.beeps, 1);
    // The warning does not block the write; ABCDEF is stored anyway.
    EXPECT_EQ(stored(209), QByteArray("ABCDEF"));
    // A stored message longer than its definition allows is shown whole.
    EXPECT_EQ(qobject_cast<QLineEdit*>(control(200))->text().size(), 111);
}

TEST_F(ControlList, LeavingTheChannelLimitUnchangedWritesNothingAndALowerLimitCutsTheList) {
    addChannels(*channelList()->ChannelTable(), [] {
        QList<QByteArray> names;
        // 120 channels, more than the limit of 100 set below, so that lowering the limit has
        // records to cut.
        for (int i = 0; i < 120; ++i) names << "CH" + QByteArray::number(1000 + i);
        return names;
    }());
    openControls();
    auto* spin = qobject_cast<TCtrSpinEdit*>(control(2));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->text(), QStringLiteral("400"));
    EXPECT_EQ(spin->maximum(), 600);
    // A focus followed by a Tab with nothing typed must leave Modified false and the stored 400 as
    // it was.
    focusItem(2);
    leave();
    EXPECT_FALSE(main().Modified());
    EXPECT_EQ(stored(2), QByteArray("400"));

    // Lowering the limit to 100, below the 120 channels present, gives one truncation notice. It
    // cuts the table to 100 records and sets 100 in both GlmBkDataLimits and the channel list's
    // BookUtilities.
    typeOver(2, QStringLiteral("100"));
    leave();
    EXPECT_EQ(stored(2), QByteArray("100"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The number of records in the Channel List could be truncated to "
                             "the maximum number of records allowed for the current transceiver "
                             "type"));
    EXPECT_EQ(channelList()->ChannelTable()->recordCount(), 100);
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookChannel), 100);
    EXPECT_EQ(channelList()->BookUtilities()->MaxRecords(), 100);
    EXPECT_TRUE(main().Modified());
}

TEST_F(ControlList, TheAddressLimitFollowsAtOnceAndANumberOutOfRangeKeepsTheStoredValue) {
    openControls();
    // Item 143 sets the address book limit. GlmBkDataLimits reports the new value as soon as the
    // control is left, without the window being opened again.
    typeOver(143, QStringLiteral("200"));
    leave();
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookAddress), 200);
    // Beyond the maximum the keys are refused; below the minimum the value stays.
    typeOver(19, QStringLiteral("99"));
    EXPECT_EQ(qobject_cast<TCtrSpinEdit*>(control(19))->text(), QStringLiteral("9"));
    // Zero is below item 7's minimum. Leaving keeps the value already stored, and the spin shows
    // its text for that value, no limit.
    typeOver(7, QStringLiteral("0"));
    leave();
    EXPECT_EQ(stored(7), QByteArray("\xA5"));
    EXPECT_EQ(qobject_cast<TCtrSpinEdit*>(control(7))->text(), QStringLiteral("no limit"));
    // Items 95 and 96 may be left empty.
    typeOver(95, QString());
    QTest::keyClick(focus(), Qt::Key_Backspace);
    leave();
    EXPECT_EQ(stored(95), QByteArray());
}

TEST_F(ControlList, AChangeStandsWhenAnotherLimitItemCannotBeRead) {
    // Item 143 holds text that is not a number. Changing item 2 still stores 300, and one box
    // names the unreadable value in quotes.
    store(143, "many");  // as a damaged profile file may hold it
    openControls();
    // The channel limit is read before the change, so that the later check shows it did not move
    // while another limit item could not be read.
    const qint32 channels = GlmBkDataLimits->GetMaxRecords(kBookChannel);
    typeOver(2, QStringLiteral("300"));
    leave();
    EXPECT_EQ(stored(2), QByteArray("300"));
    EXPECT_EQ(qobject_cast<TCtrSpinEdit*>(control(2))->text(), QStringLiteral("300"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_TRUE(s.prompts.boxes[0].text.contains(QStringLiteral("'many'")))
        << s.prompts.boxes[0].text.toStdString();
    // The limits stay as one unit.
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookChannel), channels);
    EXPECT_TRUE(main().Modified());
}

TEST_F(ControlList, ThePositionSourcesFollowTheGpsMode) {
    openControls();
    // Item 92 starts at Auto, and item 39 then offers four position sources.
    auto* gps = qobject_cast<QComboBox*>(control(92));
    auto* source = qobject_cast<QComboBox*>(control(39));
    ASSERT_TRUE(gps && source);
    EXPECT_EQ(gps->currentText(), QStringLiteral("Auto"));
    EXPECT_EQ(source->count(), 4);
    focusItem(92);
    // One Down key picks NMEA, which is stored as 2. The source list in item 39 shrinks to two
    // entries, the second being NMEA.
    key(Qt::Key_Down);  // NMEA
    leave();
    EXPECT_EQ(stored(92), QByteArray("2"));
    ASSERT_EQ(source->count(), 2);
    EXPECT_EQ(source->itemText(1), QStringLiteral("NMEA"));
    // The choice made on the shorter list is what gets stored for item 39.
    focusItem(39);
    key(Qt::Key_Down);
    leave();
    EXPECT_EQ(stored(39), QByteArray("2"));
}

TEST_F(ControlList, AMemoKeepsItsLineLimit) {
    openControls();
    auto* memo = qobject_cast<QPlainTextEdit*>(control(168));
    ASSERT_NE(memo, nullptr);
    QString lines;
    for (int i = 1; i <= 20; ++i) lines += QStringLiteral("L%1\n").arg(i);
    // chop drops the trailing newline, so the text forms exactly 20 blocks and no empty 21st.
    lines.chop(1);
    typeOver(168, lines);
    // A 21st line is not taken, typed or pasted.
    key(Qt::Key_Return);
    EXPECT_EQ(memo->document()->blockCount(), 20);
    QApplication::clipboard()->setText(QStringLiteral("X1\nX2\nX3"));
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->document()->blockCount(), 20);
    leave();
    QByteArray expected;
    // Each line is stored followed by 0x03, the last one included, so 20 lines give 20 separators.
    for (int i = 1; i <= 19; ++i) expected += "L" + QByteArray::number(i) + '\x03';
    expected += "L20X1\x03";
    EXPECT_EQ(stored(168), expected);
    // A memo of three lines.
    typeOver(135, QStringLiteral("A\nB\nC\nD"));
    leave();
    EXPECT_EQ(stored(135), QByteArray("A\x03"
                                      "B\x03"
                                      "CD\x03"));
}

TEST_F(ControlList, AnItemAndTheListGetTheirAccessRights) {
    openControls();
    // AccessRightsEntry works on the item that has the focus, here item 19.
    focusItem(19);
    s.dialogs.steps << [](QDialog& dialog) {
        ClickRadio(dialog.findChild<QCheckBox*>(QStringLiteral("NacUserMdfyPrtct_CheckBox")));
        ClickButton(dialog, QStringLiteral("NacOk_BitBtn"));
    };
    trigger("AccessRightsEntry_Action");
    // Ticking the user modify-protect box writes kAccUserLocked as the item's word. The note
    // becomes UL and the lock image is set.
    EXPECT_EQ(storedWord(19), kAccUserLocked);
    EXPECT_EQ(form()->CtrItemNoteLabel(19)->text(), QStringLiteral("UL"));
    EXPECT_FALSE(form()->CtrItemLockImage(19)->pixmap().isNull());
    EXPECT_TRUE(main().Modified());

    s.dialogs.steps << [](QDialog& dialog) {
        ClickRadio(dialog.findChild<QCheckBox*>(QStringLiteral("NacUserHidden_CheckBox")));
        ClickButton(dialog, QStringLiteral("NacOk_BitBtn"));
    };
    // The list command writes kAccUserHidden to the Control List's listAccess in both slots,
    // sdsRF1 and sdsJB1.
    trigger("AccessRightsList_Action");
    for (int slot : {sdsRF1, sdsJB1})
        EXPECT_EQ(SyxDeviceTable[slot]->listAccess[kBookControl], kAccUserHidden) << slot;
}

TEST_F(ControlList, TheHighPowerOptionFollowsTheTransmitPower) {
    openControls();
    // Item 1025 starts at 1. A transmit power of 30 in item 22 turns it to 0 when item 22 is left.
    EXPECT_EQ(stored(1025), QByteArray("1"));
    typeOver(22, QStringLiteral("30"));
    leave();
    EXPECT_EQ(stored(22), QByteArray("30"));
    EXPECT_EQ(stored(1025), QByteArray("0"));
}

// ---------------------------------------------------------------- a scaled number

class ControlList4730 : public ControlsFixture {
  protected:
    QStringList settings() const override {
        return {QStringLiteral("[Transceiver]"), QStringLiteral("PromptForTransceiverType=0"),
                QStringLiteral("DefaultTransceiverType=6")};
    }
};

TEST_F(ControlList4730, AScaledNumberShowsItsStoredValueDividedAndStoresItAgain) {
    ASSERT_EQ(SyxRadioType->currentName, QStringLiteral("4730"));
    // Item 53 stores 125 and shows it divided by ten as 12.5 V. A focus and a leave write nothing,
    // and Up adds one tenth, stored as 126.
    store(53, "125");
    openControls();
    auto* spin = qobject_cast<TCtrSpinEdit*>(control(53));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->text(), QStringLiteral("12.5"));
    EXPECT_EQ(form()->CtrItemUnitLabel(53)->text(), QStringLiteral("V"));
    focusItem(53);
    leave();
    EXPECT_EQ(stored(53), QByteArray("125"));
    EXPECT_FALSE(main().Modified());
    focusItem(53);
    key(Qt::Key_Up);
    leave();
    EXPECT_EQ(stored(53), QByteArray("126"));
    // A second decimal is not taken.
    typeOver(53, QStringLiteral("13.35"));
    EXPECT_EQ(spin->text(), QStringLiteral("13.3"));
    leave();
    EXPECT_EQ(stored(53), QByteArray("133"));
    // The 4730's transmit power goes to 25 W.
    EXPECT_EQ(qobject_cast<TCtrSpinEdit*>(control(22))->maximum(), 25);
}

// ---------------------------------------------------------------- self addresses

class ControlListAddresses : public ControlsFixture {
  protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        // A work copy of the network template is made in slot sdsRF1 before NET1 and NET2 are
        // added. The dialog's network box then lists all plus these two, three entries in total.
        Dataset*& networks = SyxDeviceTable[sdsRF1]->workTables[kBookNetwork];
        TGdbDBCommonServices::CreateWorkCopy(sdsRF1, *GdbTemplates().NetwBk00, networks);
        AddNetwork("NET1", 1);  // Halvern Selcall
        AddNetwork("NET2", 0);
    }
    TCtrAddressGrid* grid() const { return qobject_cast<TCtrAddressGrid*>(control(108)); }
    // Double-clicks a row of the grid; the dialog is driven by the step.
    void editRow(int row, ModalScript::Step step) {
        focusItem(108);
        // The step is queued before the double-click, because the modal dialog opens inside the
        // click.
        s.dialogs.steps << std::move(step);
        // The click lands at the centre of the row's first cell, in the viewport's coordinates.
        // processEvents then lets the dialog and its step run.
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 0));
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QCoreApplication::processEvents();
    }
};

TEST_F(ControlListAddresses, ADoubleClickedAddressOpensWithItsAddressAndNetwork) {
    // Stored out of order, the addresses are shown sorted, so row 0 is 123/NET1.
    store(108, "456/NET2,123/NET1");
    openControls();
    ASSERT_NE(grid(), nullptr);
    EXPECT_EQ(grid()->Cell(0), QByteArray("123/NET1"));  // sorted
    EXPECT_EQ(grid()->statusTip(), QStringLiteral("Double Click or Delete - Edit adresses"));
    QString address, network;
    bool netEnabled = false;
    // The step reads the dialog's fields before cancelling, while the dialog still exists. Cancel
    // leaves item 108 and Modified unchanged.
    editRow(0, [&](QDialog& d) {
        auto& dialog = dynamic_cast<TCtrEditAddressDialog&>(d);
        address = dialog.SelfidEdit->text();
        network = dialog.NetBox->currentText();
        netEnabled = dialog.NetBox->isEnabled();
        EXPECT_EQ(dialog.NetBox->itemText(0), QStringLiteral("all"));
        EXPECT_EQ(dialog.NetBox->count(), 3);
        QTest::mouseClick(dialog.CtrEditAddressCancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(address, QStringLiteral("123"));
    EXPECT_EQ(network, QStringLiteral("NET1"));
    EXPECT_TRUE(netEnabled);
    EXPECT_EQ(stored(108), QByteArray("456/NET2,123/NET1"));
    EXPECT_FALSE(main().Modified());
}

TEST_F(ControlListAddresses, TheAddressIsCheckedAsItIsTyped) {
    openControls();
    struct Case {
        const char* typed;
        const char* kept;
        const char* warning;
    };
    // 16 digits keep the first 15. A space, a question mark or a comma is dropped, each with one
    // warning, and lower case turns upper with no warning.
    const Case cases[] = {
        {"1234567890123456", "123456789012345", "The maximum allowed address length is 15"},
        {"12 3", "123", "Spaces are not allowed in a Self ID"},
        {"1?2", "12", "Question marks are not allowed in a Self ID"},
        {"1,2", "12", "Commas are not allowed in a Self ID"},
        {"ab", "AB", nullptr},
    };
    for (const Case& c : cases) {
        // Cleared on each pass, so the box count covers only the current case.
        s.prompts.boxes.clear();
        QString kept;
        editRow(0, [&](QDialog& d) {
            auto& dialog = dynamic_cast<TCtrEditAddressDialog&>(d);
            QTest::keyClicks(dialog.SelfidEdit, QString::fromLatin1(c.typed));
            kept = dialog.SelfidEdit->text();
            QTest::mouseClick(dialog.CtrEditAddressCancelBtn, Qt::LeftButton);
        });
        EXPECT_EQ(kept, QString::fromLatin1(c.kept)) << c.typed;
        if (c.warning) {
            ASSERT_EQ(s.prompts.boxes.size(), 1) << c.typed;
            EXPECT_EQ(s.prompts.boxes[0].text, QString::fromLatin1(c.warning));
            EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Warning"));
        } else {
            EXPECT_TRUE(s.prompts.boxes.isEmpty()) << c.typed;
        }
    }
    // Every dialog was cancelled, so item 108 stays empty.
    EXPECT_EQ(stored(108), QByteArray());
}

TEST_F(ControlListAddresses, ASelcallNetworkTakesDigitsOnlyAndAnAcceptedAddressIsStoredSorted) {
    store(108, "9/NET2");
    openControls();
    bool stayedOpen = false;
    // Row 1 is the empty row after the single stored address 9/NET2.
    editRow(1, [&](QDialog& d) {
        auto& dialog = dynamic_cast<TCtrEditAddressDialog&>(d);
        QTest::keyClicks(dialog.SelfidEdit, QStringLiteral("A1"));
        dialog.NetBox->setFocus();
        QTest::keyClicks(dialog.NetBox->lineEdit(), QStringLiteral("NET1"));
        // A1 on NET1 is refused with an error box, and the dialog stays open.
        QTest::mouseClick(dialog.CtrEditAddressOkBtn, Qt::LeftButton);
        // Checked inside the step, before the second OK closes the dialog.
        stayedOpen = dialog.isVisible() && dialog.result() != QDialog::Accepted;
        // The same address on every network is taken.
        dialog.NetBox->lineEdit()->selectAll();
        QTest::keyClicks(dialog.NetBox->lineEdit(), QStringLiteral("all"));
        QTest::mouseClick(dialog.CtrEditAddressOkBtn, Qt::LeftButton);
    });
    EXPECT_TRUE(stayedOpen);
    // At least one box is required; only the first is checked, the refusal on NET1.
    ASSERT_GE(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral(
                  "With Halvern Selcall network, selfid address must only contain numeric values"));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Invalid Selfid"));
    EXPECT_EQ(s.prompts.boxes[0].icon, MsgIcon::Error);
    // The accepted A1/all is stored after 9/NET2, and the profile is marked modified.
    EXPECT_EQ(stored(108), QByteArray("9/NET2,A1/all"));
    EXPECT_TRUE(main().Modified());
}

TEST_F(ControlListAddresses, DeletingTheThirdOfFiveKeepsTheOthersInRowOrder) {
    store(108, "1/A,2/B,3/C,4/D,5/E");
    openControls();
    focusItem(108);
    // Deleting row 2 removes 3/C. The rows below move up, so row 2 now shows 4/D and row 4 is
    // empty.
    grid()->setCurrentCell(2, 0);
    key(Qt::Key_Delete);
    EXPECT_EQ(stored(108), QByteArray("1/A,2/B,4/D,5/E"));
    EXPECT_EQ(grid()->Cell(2), QByteArray("4/D"));
    EXPECT_EQ(grid()->Cell(4), QByteArray());
    // Delete on an empty row changes nothing.
    grid()->setCurrentCell(6, 0);
    key(Qt::Key_Delete);
    EXPECT_EQ(stored(108), QByteArray("1/A,2/B,4/D,5/E"));
}

TEST_F(ControlListAddresses, OkWithoutAChangeStillSetsTheSelfIdOfA3GNetwork) {
    T3GNetwork* net = Current3GNetworks->GetOrAdd("NET3G");
    net->SetHasMessaging(true);
    // Member 77 is named BASE. OK with the address unchanged still sets the network's SelfId to
    // BASE(77), the member name followed by the address in parentheses, while item 108 stays as it
    // was.
    net->Members = {"77=BASE,", "78=CAR,"};
    store(108, "77/NET3G");
    openControls();
    editRow(0, [](QDialog& d) {
        auto& dialog = dynamic_cast<TCtrEditAddressDialog&>(d);
        QTest::mouseClick(dialog.CtrEditAddressOkBtn, Qt::LeftButton);
    });
    EXPECT_EQ(net->SelfId, QByteArray("BASE(77)"));
    EXPECT_EQ(stored(108), QByteArray("77/NET3G"));
}

}  // namespace
