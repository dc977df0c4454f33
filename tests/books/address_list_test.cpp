// The Address List window as a user drives it: the call type deciding which cells apply
// and emptying the others, the network, channel and phone link kept as ids and names,
// the group-address check and its messages, phone numbers cut to their length, capitals
// on an ALE network, the list's maximum, Clear List with its field access words, and
// find.
#include <QComboBox>

#include "editors/network_lookup.h"
#include "editors/ui/address_editor.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "lists_fixture.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

// Grid column indexes in the order of the titles the first test checks; the helpers and tests
// address cells only through these.
enum {
    colName = 0,
    colCallType,
    colAddress,
    colMessage,
    colNetwork,
    colChannel,
    colMode,
    colPhoneLink,
    colAccess
};

class AddressList : public ListsFixture {
  protected:
    // Adds two networks, North and Ale, and gives North the channels N1 (USB) and N2 (LSB); the
    // channel and mode tests rely on these. It then appends the phone link "Office" with entry id
    // 777 to the address slot's phone-link work table. The phone-link test later expects that id
    // copied into TEL_BK_ENTRY_ID.
    void SetUp() override {
        ListsFixture::SetUp();
        north = addNetwork("North", 1);
        ale = addNetwork("Ale", 0);
        addChannelEntry(north, "N1", "USB");
        addChannelEntry(north, "N2", "LSB");
        const int slot = SyxDeviceSlotOf(kBookAddress);
        TAdbAddressBookServices::AdbReloadDeviceTables(slot);
        Dataset& links = *SyxDeviceTable[slot]->workTables[kBookPhoneLink];
        links.appendRecord({{QStringLiteral("TELECOM_NAME"), FieldValue::bytes("Office")},
                            {QStringLiteral("REC_NUM_ID"), FieldValue::integer(1)},
                            {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(777)}});
        window = static_cast<TAdbAddressBookEdit_Form*>(openEditor(ekAddresses));
        // ASSERT stops SetUp here, so no test runs against a null window.
        ASSERT_NE(window, nullptr);
        grid = window->AddressBook_wwDBGrid;
        focusEditorGrid(window, grid);
    }
    Dataset& table() const { return *window->AddressTable(); }
    // Types a station's name into a new row below the last one.
    void typeStation(const QString& name) {
        // On an empty list a click and Insert start the first row. Otherwise Down from the last
        // row appends a new one. The name is typed and Tab leaves the name cell.
        if (table().isEmpty()) {
            clickCell(grid, 0, 0);
            key(Qt::Key_Insert);
        } else {
            grid->setCurrentCell(grid->model()->rowCount() - 1, 0);
            key(Qt::Key_Down);
        }
        type(name);
        key(Qt::Key_Tab);
        // Remembers the new row, which choose and typeInto then edit.
        row = grid->currentRow();
    }
    // Picks an entry of a list cell of the station's row as a user does (Alt+Down, the
    // entry, Tab).
    QStringList choose(int column, const QString& entry) {
        grid->setCurrentCell(row, column);
        key(Qt::Key_Down, Qt::AltModifier);
        // Returns an empty list, and chooses nothing, when the cell's editor is not a combo box.
        auto* combo = qobject_cast<QComboBox*>(grid->cellEditor(column)->openEditor());
        if (!combo) return {};
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        combo->hidePopup();
        // MatchStartsWith lets a short code pick a full entry: "PH" finds "PH  - Phone\t6". With
        // no match the index is -1 and the combo is left with no current entry.
        combo->setCurrentIndex(combo->findText(entry, Qt::MatchStartsWith));
        key(Qt::Key_Tab);
        return offered;
    }
    void typeInto(int column, const QString& text) {
        grid->setCurrentCell(row, column);
        type(text);
        key(Qt::Key_Tab);
    }

    TAdbAddressBookEdit_Form* window = nullptr;
    double north = 0, ale = 0;
    int row = 0;  // the row of the station typed last
};

TEST_F(AddressList, OpensOnceWithTheCallTypesAndColumnTitles) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Address List"));
    EXPECT_EQ(main().Editor(ekAddresses), window);
    EXPECT_EQ(window->viewMenuItem, action("ViewAddresses_Action"));
    EXPECT_EQ(openEditor(ekAddresses), window);
    QStringList titles;
    for (int c = 0; c < grid->columnCount(); ++c) titles << grid->column(c).title;
    EXPECT_EQ(titles, (QStringList{"Name    ", "Call", "Address/Phone Number ", "Message",
                                   "Network", "Channel", "Mode", "Phone Link", "Access Rights"}));
    auto* types = dynamic_cast<ComboCellEditor*>(grid->cellEditor(colCallType));
    ASSERT_NE(types, nullptr);
    // Index 5 holds call type 6 because type 4 is skipped: the entries run 0, 1, 2, 3, 5, 6 and
    // on.
    EXPECT_EQ(types->items().size(), 11);  // call type 4 has no entry
    EXPECT_EQ(types->items()[5], QStringLiteral("PH  - Phone\t6"));
}

TEST_F(AddressList, AStationOnANetworkChannelKeepsTheIdsAndTheChannelsMode) {
    typeStation(QStringLiteral("Base"));
    // Choosing SL stores call type 0, as checked below.
    choose(colCallType, QStringLiteral("SL"));
    typeInto(colAddress, QStringLiteral("1234"));
    EXPECT_EQ(choose(colNetwork, QStringLiteral("North")), (QStringList{"North", "Ale"}));
    EXPECT_EQ(choose(colChannel, QStringLiteral("N2")), (QStringList{"N1", "N2"}));
    // postPending posts the edited row; the dataset must then be back in browse state before its
    // fields are read.
    grid->postPending();
    ASSERT_EQ(table().state(), DataSetState::dsBrowse);
    EXPECT_EQ(text(table(), "STATION_NAME"), "Base");
    EXPECT_EQ(table().fieldByName(QStringLiteral("CALL_TYPE")).asInteger(), 0);
    EXPECT_EQ(text(table(), "CALL_ADDRESS"), "1234");
    EXPECT_EQ(table().fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).asFloat(), north);
    EXPECT_EQ(text(table(), "RF_ADR_NET_LIST_LABEL"), "N2");
    // The mode comes from the chosen channel, not from user input: N2 was added with LSB.
    EXPECT_EQ(text(table(), "RF_ADR_SCAN_MODE_NAME"), "LSB");
    EXPECT_FALSE(table().fieldByName(QStringLiteral("NETW_LIST_ENTRY_ID")).isNull());
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    // The phone link does not apply to a selective call.
    EXPECT_FALSE(grid->cellCanTakeFocus(0, colPhoneLink));
    // Both the grid and the form agree that the phone link does not apply here: the cell refuses
    // focus and CellMustBeGreyOut reports it.
    EXPECT_TRUE(window->CellMustBeGreyOut(QStringLiteral("RF_ADR_TELECOM_NAME")));
}

TEST_F(AddressList, TabOrEnterAtTheEndOfTheRowGoesToTheNextRowsName) {
    // The row ends at the network cell unless the call is a message call.
    struct Case {
        const char* callType;
        Qt::Key key;
        bool chooseNetwork;  // Tab in the network's open list rather than in the cell
        bool nextRow;
    };
    // SL and GS end the row at the network cell. Tab, Return and Enter, or Tab in the open list,
    // then move to a new row. ME continues past the network cell instead.
    const Case cases[] = {
        {"SL", Qt::Key_Tab, false, true},   {"GS", Qt::Key_Return, false, true},
        {"SL", Qt::Key_Enter, false, true}, {"SL", Qt::Key_Tab, true, true},
        {"ME", Qt::Key_Tab, false, false},  {"ME", Qt::Key_Tab, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("S%1").arg(++n);
        typeStation(name);
        choose(colCallType, QString::fromLatin1(c.callType));
        if (c.chooseNetwork) {
            choose(colNetwork, QStringLiteral("North"));
        } else {
            grid->setCurrentCell(row, colNetwork);
            // Without chooseNetwork the key is pressed on the network cell itself, not inside its
            // list.
            key(c.key);
        }
        const std::string what = std::string(c.callType) + " " + std::to_string(n);
        if (c.nextRow) {
            // As Down below the last row: the station is posted and a new row begins.
            EXPECT_EQ(grid->currentRow(), row + 1) << what;
            EXPECT_EQ(grid->currentColumn(), colName) << what;
            EXPECT_EQ(table().state(), DataSetState::dsInsert) << what;
            EXPECT_EQ(column(grid, "STATION_NAME").value(row), name.toLatin1()) << what;
            // Esc drops the blank row the move opened, so each case leaves exactly one record.
            key(Qt::Key_Escape);
        } else {
            EXPECT_EQ(grid->currentRow(), row) << what;
            EXPECT_GT(grid->currentColumn(), colNetwork) << what;
        }
        // Each station must post before the next case builds on the table.
        ASSERT_TRUE(grid->postPending()) << what;
        if (c.chooseNetwork)
            EXPECT_EQ(column(grid, "RF_ADR_NETW_NAME").value(row), QByteArray("North")) << what;
    }
    // Six cases, so six records; the dropped blank rows are not counted.
    EXPECT_EQ(table().recordCount(), n);
    // Within the list Tab goes to the next station's name, not a new row.
    grid->setCurrentCell(0, colNetwork);
    key(Qt::Key_Tab);
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), colName);
    EXPECT_EQ(table().recordCount(), n);
}

TEST_F(AddressList, ChangingToAPhoneCallEmptiesWhatNoLongerAppliesAndOffersThePhoneLink) {
    typeStation(QStringLiteral("Base"));
    choose(colCallType, QStringLiteral("SL"));
    typeInto(colAddress, QStringLiteral("1234"));
    typeInto(colMessage, QStringLiteral("hello"));
    choose(colNetwork, QStringLiteral("North"));
    choose(colChannel, QStringLiteral("N1"));
    grid->postPending();
    // Switching to a phone call nulls the message, network, channel and mode fields. The address
    // survives, and the phone link becomes focusable while the network cell does not.
    choose(colCallType, QStringLiteral("PH"));
    for (const char* f : {"MESSAGE", "RF_ADR_NETW_NAME", "NET_BK_ENTRY_ID", "RF_ADR_NET_LIST_LABEL",
                          "RF_ADR_SCAN_MODE_NAME"})
        EXPECT_TRUE(table().fieldByName(QString::fromLatin1(f)).isNull()) << f;
    EXPECT_TRUE(grid->cellCanTakeFocus(0, colPhoneLink));
    EXPECT_FALSE(grid->cellCanTakeFocus(0, colNetwork));
    choose(colPhoneLink, QStringLiteral("Office"));
    grid->postPending();
    EXPECT_EQ(text(table(), "RF_ADR_TELECOM_NAME"), "Office");
    // The link's entry id 777 from SetUp is copied into the row along with its name.
    EXPECT_EQ(table().fieldByName(QStringLiteral("TEL_BK_ENTRY_ID")).asFloat(), 777);
    EXPECT_EQ(text(table(), "CALL_ADDRESS"), "1234");
}

TEST_F(AddressList, AFortyFiveCharacterNumberIsCutToFortyWhenTheCallBecomesAPhoneCall) {
    typeStation(QStringLiteral("Base"));
    // NC is chosen first because it takes the 45-character address without a message, as the empty
    // box list below confirms.
    choose(colCallType, QStringLiteral("NC"));
    // Five groups: an address of 45 characters that passes the group check.
    const QString number = QStringLiteral("123456789,123456789,123456789,123456789,12345");
    ASSERT_EQ(number.size(), 45);
    typeInto(colAddress, number);
    ASSERT_TRUE(s.prompts.boxes.isEmpty());
    EXPECT_EQ(text(table(), "CALL_ADDRESS"), number.toLatin1());
    choose(colCallType, QStringLiteral("PH"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    // Changing to PH shows one "Invalid Address" box. The stored address becomes its first 40
    // characters, four "123456789," groups, ending in a comma.
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("Truncating address to maximum 40 characters."));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Invalid Address"));
    EXPECT_EQ(text(table(), "CALL_ADDRESS"), number.left(40).toLatin1());
}

TEST_F(AddressList, TheGroupAddressCheck) {
    struct Case {
        const char* address;
        QString message;
        const char* kept;
    };
    // A null kept means no cut address is expected: QByteArray(nullptr) is empty. Only the
    // 16-letter single address is cut, to its first 15 letters, with no message.
    const Case cases[] = {
        {"ABC,DEF,GHI,JKL,MNO,PQR", QStringLiteral("Too many group addresses."), nullptr},
        {"ABC1,ABC2,DEF,GHI,JKL,MNO", QString(), nullptr},
        {"A B", QStringLiteral("No spaces permitted in address 'A B'"), nullptr},
        {"ABCDEFGHIJKLMNOP", QString(), "ABCDEFGHIJKLMNO"},
        {"ABCD,EFGH", QString(), nullptr},
        {"ABCDEFGHIJKLMN;ABCDEFGHIJKLMN:ABCDEFGHIJKLMN,AB",
         QStringLiteral("The group address 'ABCDEFGHIJKLMN;ABCDEFGHIJKLMN:ABCDEFGHIJKLMN,AB' is "
                        "too long: its addresses may take at most 47 characters, each counted in "
                        "steps of three."),
         nullptr},
    };
    for (const Case& c : cases) {
        QByteArray cut;
        EXPECT_EQ(TAdbAddressBookEdit_Form::CheckAddress(c.address, cut), c.message) << c.address;
        EXPECT_EQ(cut, QByteArray(c.kept)) << c.address;
    }
}

TEST_F(AddressList, LeavingTheAddressShowsTheCheckAndTheEntryIsNotKeptUntilMended) {
    typeStation(QStringLiteral("Base"));
    choose(colCallType, QStringLiteral("SL"));
    // An address that fails the check shows an "Address Error" box. The row then cannot be posted
    // and stays in edit or insert state until a valid address is typed.
    typeInto(colAddress, QStringLiteral("ABC,DEF,GHI,JKL,MNO,PQR"));
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text, QStringLiteral("Too many group addresses."));
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Address Error"));
    EXPECT_EQ(grid->currentColumn(), colName);
    EXPECT_FALSE(grid->postPending());
    EXPECT_NE(table().state(), DataSetState::dsBrowse);
    typeInto(colAddress, QStringLiteral("A B"));
    EXPECT_EQ(s.prompts.boxes.last().text, QStringLiteral("No spaces permitted in address 'A B'"));
    typeInto(colAddress, QStringLiteral("ABCDEFGHIJKLMNOP"));
    // A 16-letter address is silently cut to 15 letters, and the row then posts.
    EXPECT_EQ(text(table(), "CALL_ADDRESS"), "ABCDEFGHIJKLMNO");
    EXPECT_TRUE(grid->postPending());
}

TEST_F(AddressList, AnAddressOnAnAleNetworkIsKeptInCapitals) {
    typeStation(QStringLiteral("Base"));
    choose(colCallType, QStringLiteral("SL"));
    typeInto(colAddress, QStringLiteral("abc"));
    // Choosing the Ale network turns the typed "abc" into capitals. On North the address typed
    // afterwards keeps its case.
    choose(colNetwork, QStringLiteral("Ale"));
    ASSERT_TRUE(grid->postPending());
    EXPECT_EQ(text(table(), "CALL_ADDRESS"), "ABC");
    choose(colNetwork, QStringLiteral("North"));
    typeInto(colAddress, QStringLiteral("xyz"));
    ASSERT_TRUE(grid->postPending());
    EXPECT_EQ(text(table(), "CALL_ADDRESS"), "xyz");
}

TEST_F(AddressList, AStationWithoutCallTypeBecomesSelectiveAndWithoutNameGoes) {
    typeStation(QStringLiteral("Base"));
    // A station posted with no call type gets type 0.
    ASSERT_TRUE(grid->postPending());
    EXPECT_EQ(table().fieldByName(QStringLiteral("CALL_TYPE")).asInteger(), 0);
    table().edit();
    // Clearing the name and posting removes the station, so the list ends empty.
    table().fieldByName(QStringLiteral("STATION_NAME")).clear();
    table().post();
    EXPECT_TRUE(table().isEmpty());
}

TEST_F(AddressList, TheFiveHundredAndFirstAddressIsRefusedWithTheListsMessage) {
    const qint64 maximum = GlmBkDataLimits->GetMaxRecords(kBookAddress);
    Dataset& t = table();
    // Records are appended straight to the dataset up to the list's maximum, bypassing the grid.
    // Only the next row, the one Down would add, goes through the grid's check.
    for (qint64 i = 1; i <= maximum; ++i)
        t.appendRecord(
            {{QStringLiteral("STATION_NAME"), FieldValue::bytes("S" + QByteArray::number(i))},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
             {QStringLiteral("CALL_TYPE"), FieldValue::integer(0)}});
    grid->setCurrentCell(static_cast<int>(maximum - 1), colName);
    key(Qt::Key_Down);
    // Down on the last row is refused with one message giving the maximum, and no record is added.
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum number of addresses in a profile is %1. A new entry "
                             "cannot be created")
                  .arg(maximum));
    EXPECT_EQ(t.recordCount(), maximum);
}

TEST_F(AddressList, ClearListEmptiesTheListAndItsFieldAccessWords) {
    typeStation(QStringLiteral("Base"));
    ASSERT_TRUE(grid->postPending());
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookAddress];
    // Every field access word is set to 2 first, so the test can see which ones Clear List resets.
    for (int i = 0; i < kFieldAccessCount; ++i) cfg->fieldAccess[static_cast<size_t>(i)] = 2;
    // The queued mrOk answers Clear List's confirmation prompt.
    s.prompts.answers << mrOk;
    trigger("ClearList_Action");
    EXPECT_TRUE(table().isEmpty());
    // Only entries 21 to 30 are reset to 0. Entry 20 keeps its 2, showing that other field access
    // words are left alone.
    for (int i = 21; i <= 30; ++i) EXPECT_EQ(cfg->fieldAccess[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(cfg->fieldAccess[20], 2);
}

TEST_F(AddressList, FindSearchesTheColumnsFieldTheModeIncluded) {
    typeStation(QStringLiteral("Base"));
    choose(colCallType, QStringLiteral("SL"));
    choose(colNetwork, QStringLiteral("North"));
    choose(colChannel, QStringLiteral("N2"));
    ASSERT_TRUE(grid->postPending());
    typeStation(QStringLiteral("Other"));
    choose(colCallType, QStringLiteral("SL"));
    choose(colNetwork, QStringLiteral("North"));
    choose(colChannel, QStringLiteral("N1"));
    ASSERT_TRUE(grid->postPending());
    // The current column, Mode, decides the find dialog's title and the field that is searched.
    ASSERT_TRUE(grid->setCurrentCell(1, colMode));
    trigger("Find_Action");
    ASSERT_NE(window->FindDialog(), nullptr);
    EXPECT_EQ(window->FindDialog()->windowTitle(), QStringLiteral("Find :  Mode"));
    EXPECT_TRUE(window->BookUtilities()->FindText(
        QStringLiteral("LSB"), QStringLiteral("RF_ADR_SCAN_MODE_NAME"), true, false));
    EXPECT_EQ(text(table(), "STATION_NAME"), "Base");
    window->FindDialog()->close();
}

}  // namespace
