// The Phone Link List window as a user drives it: typing links, choosing a network and a
// channel of its channel list, the greyed channel without a network, the references kept
// as ids and names and repaired when the window is activated, the list's maximum, Clear
// List with the field access words, and find.
#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "editors/book_helpers.h"
#include "editors/network_lookup.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/phone_link_editor.h"
#include "editors/ui/window_history.h"
#include "lists_fixture.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/system_model.h"

namespace {

// Column indexes in the grid's order, the order of the titles checked in the first test; choose()
// and setCurrentCell() address cells by these numbers, so a reordered grid needs them changed.
enum { colName = 0, colAddress, colNetwork, colChannel, colAccess };

// Each test starts from two networks, North with three channel entries and South with one, and the
// Phone Link List open with its grid focused, so the keys the helpers send go to the links grid.
class PhoneLinkList : public ListsFixture {
  protected:
    void SetUp() override {
        ListsFixture::SetUp();
        // addNetwork returns the network's record id, which the tests compare with a link's
        // NET_BK_ENTRY_ID and use to locate the network by REC_ENTRY_ID.
        north = addNetwork("North");
        south = addNetwork("South");
        addChannelEntry(north, "N1", "USB");
        addChannelEntry(north, "N2", "LSB");
        // The range entry 1...20 belongs to North so the channel choice can show that such an
        // entry is left out of the list offered.
        addChannelEntry(north, "1...20", "USB");
        addChannelEntry(south, "S1", "USB");
        window = static_cast<TTelTelecomBookEdit_Form*>(openEditor(ekPhoneLinks));
        ASSERT_NE(window, nullptr);
        links = window->TelecomBook_wwDBGrid;
        focusEditorGrid(window, links);
    }
    Dataset& table() const { return *window->PhoneLinkTable(); }
    // Types a link into a new row below the last one and leaves the row.
    void typeLink(const QString& name, const QString& address) {
        // An empty table has no row to move down from, so Insert after a click in the first cell
        // makes row 0; otherwise Down from the last row appends one below it.
        if (table().isEmpty()) {
            clickCell(links, 0, 0);
            key(Qt::Key_Insert);
        } else {
            links->setCurrentCell(links->model()->rowCount() - 1, 0);
            key(Qt::Key_Down);
        }
        type(name);
        // The two Tabs move past the name and then the address, so the cursor ends in the Network
        // column, as the greyed-channel test checks.
        key(Qt::Key_Tab);
        type(address);
        key(Qt::Key_Tab);
    }
    // Opens the list of a lookup cell as a user does (Alt+Down) and picks the entry.
    QStringList choose(int row, int column, const QString& entry) {
        links->setCurrentCell(row, column);
        // Alt+Down opens the cell's list as a user would; a cell whose editor is not a combo box
        // gives an empty list and picks nothing.
        key(Qt::Key_Down, Qt::AltModifier);
        auto* combo = qobject_cast<QComboBox*>(links->cellEditor(column)->openEditor());
        if (!combo) return {};
        QStringList offered;
        // The entries are read before the pick so the caller can check exactly what the list
        // offered.
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        combo->hidePopup();
        // findText gives -1 for an entry that is not in the list, and setCurrentIndex(-1) leaves
        // no current item, so a misspelt entry picks nothing.
        combo->setCurrentIndex(combo->findText(entry));
        key(Qt::Key_Tab);
        return offered;
    }
    void post() {
        // Posts any pending edit; the state check proves the table is back in browse state rather
        // than still editing.
        links->postPending();
        ASSERT_EQ(table().state(), DataSetState::dsBrowse);
    }

    TTelTelecomBookEdit_Form* window = nullptr;
    DataGrid* links = nullptr;
    double north = 0, south = 0;
};

TEST_F(PhoneLinkList, OpensOnceFromTheViewMenuAndIsInTheWindowHistory) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Phone Link List"));
    EXPECT_EQ(main().Editor(ekPhoneLinks), window);
    EXPECT_EQ(window->viewMenuItem, action("ViewPhoneLinks_Action"));
    EXPECT_TRUE(main().Browser()->Contains(action("ViewPhoneLinks_Action")));
    EXPECT_EQ(openEditor(ekPhoneLinks), window);
    EXPECT_EQ(main().Workspace()->subWindowList().size(), 2);  // the Channel List and this
    QStringList titles;
    for (int c = 0; c < links->columnCount(); ++c) titles << links->column(c).title;
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Phone Link Name"),
                           QStringLiteral("Interconnect Address"), QStringLiteral("Network~Name"),
                           QStringLiteral("Channel"), QStringLiteral("Access Rights")}));
}

TEST_F(PhoneLinkList, ALinkTypedWithANetworkAndChannelKeepsTheirIdsAndNames) {
    // Moves the Network List's own cursor to South, its last record, so the check at the end can
    // show that picking North for the link left that cursor alone.
    networks().last();
    typeLink(QStringLiteral("Office"), QStringLiteral("0123"));
    const QStringList networksOffered = choose(0, colNetwork, QStringLiteral("North"));
    EXPECT_EQ(networksOffered, (QStringList{QStringLiteral("North"), QStringLiteral("South")}));
    // The channel list offered is the network's own, without its range entry.
    const QStringList channelsOffered = choose(0, colChannel, QStringLiteral("N2"));
    // Only N1 and N2 are offered: North's range entry 1...20 is missing, and South's S1 is not in
    // North's channel list.
    EXPECT_EQ(channelsOffered, (QStringList{QStringLiteral("N1"), QStringLiteral("N2")}));
    post();
    EXPECT_EQ(text(table(), "TELECOM_NAME"), "Office");
    EXPECT_EQ(text(table(), "TEL_CALL_ADDRESS"), "0123");
    EXPECT_EQ(text(table(), "RF_TEL_NETW_NAME"), "North");
    // The network is kept by record id as well as by name, and the id must equal the North value
    // from SetUp.
    EXPECT_EQ(table().fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).asFloat(), north);
    EXPECT_EQ(text(table(), "RF_TEL_NET_LIST_LABEL"), "N2");
    // The scan mode comes from the channel entry: N2 was added with LSB in SetUp, so picking N2
    // gives LSB here.
    EXPECT_EQ(text(table(), "RF_TEL_SCAN_MODE_NAME"), "LSB");
    EXPECT_FALSE(table().fieldByName(QStringLiteral("NETW_LIST_ENTRY_ID")).isNull());
    EXPECT_FALSE(table().fieldByName(QStringLiteral("REC_ENTRY_ID")).isNull());
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    EXPECT_EQ(SyxBookDevice[kBookPhoneLink]->modified[kBookPhoneLink], 1);
    // Choosing the links' network never moved the Network List's own cursor.
    EXPECT_EQ(text(networks(), "NETW_NAME"), "South");
}

TEST_F(PhoneLinkList, WithoutANetworkTheChannelIsGreyedAndTabGoesToTheNextRow) {
    typeLink(QStringLiteral("Office"), QStringLiteral("0123"));
    EXPECT_EQ(links->currentColumn(), colNetwork);
    // Without a network there is no channel list to choose from, so the Channel cell is greyed and
    // refuses focus.
    EXPECT_TRUE(window->CellMustBeGreyOut(QStringLiteral("RF_TEL_NET_LIST_LABEL")));
    EXPECT_FALSE(links->cellCanTakeFocus(0, colChannel));
    // Tab from the Network cell skips the greyed Channel cell and the Access Rights cell and opens
    // a new row at its Phone Link Name.
    key(Qt::Key_Tab);
    EXPECT_EQ(links->currentRow(), 1);
    EXPECT_EQ(links->currentColumn(), colName);
    // Escape drops that new empty row, leaving the one typed link.
    key(Qt::Key_Escape);
    EXPECT_EQ(table().recordCount(), 1);
    choose(0, colNetwork, QStringLiteral("South"));
    post();
    EXPECT_TRUE(links->cellCanTakeFocus(0, colChannel));
}

TEST_F(PhoneLinkList, AnotherNetworkDropsTheChannelAndDeleteEmptiesTheReference) {
    typeLink(QStringLiteral("Office"), QStringLiteral("0123"));
    choose(0, colNetwork, QStringLiteral("North"));
    choose(0, colChannel, QStringLiteral("N1"));
    post();
    // Switching to South clears the label, the list entry id and the scan mode together, because
    // N1 belongs to North's list.
    choose(0, colNetwork, QStringLiteral("South"));
    post();
    EXPECT_EQ(text(table(), "RF_TEL_NETW_NAME"), "South");
    EXPECT_EQ(table().fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).asFloat(), south);
    EXPECT_TRUE(table().fieldByName(QStringLiteral("RF_TEL_NET_LIST_LABEL")).isNull());
    EXPECT_TRUE(table().fieldByName(QStringLiteral("NETW_LIST_ENTRY_ID")).isNull());
    EXPECT_TRUE(table().fieldByName(QStringLiteral("RF_TEL_SCAN_MODE_NAME")).isNull());
    // S1 is picked from South's list so the two Delete cases below have a channel to clear.
    choose(0, colChannel, QStringLiteral("S1"));
    post();
    // Delete in the Channel cell empties the channel; in the Network cell, everything.
    links->setCurrentCell(0, colChannel);
    key(Qt::Key_Delete);
    post();
    EXPECT_TRUE(table().fieldByName(QStringLiteral("RF_TEL_NET_LIST_LABEL")).isNull());
    EXPECT_EQ(text(table(), "RF_TEL_NETW_NAME"), "South");
    choose(0, colChannel, QStringLiteral("S1"));
    links->setCurrentCell(0, colNetwork);
    key(Qt::Key_Delete);
    post();
    for (const char* f : {"RF_TEL_NETW_NAME", "NET_BK_ENTRY_ID", "RF_TEL_NET_LIST_LABEL",
                          "NETW_LIST_ENTRY_ID", "RF_TEL_SCAN_MODE_NAME"})
        EXPECT_TRUE(table().fieldByName(QString::fromLatin1(f)).isNull()) << f;
}

TEST_F(PhoneLinkList, RenamedNetworksAndChannelsShowAtTheNextActivation) {
    typeLink(QStringLiteral("Office"), QStringLiteral("0123"));
    choose(0, colNetwork, QStringLiteral("North"));
    choose(0, colChannel, QStringLiteral("N1"));
    post();
    // The network is renamed and the channel's label changed elsewhere.
    Dataset& net = networks();
    // The network and the channel are changed straight in their datasets, not through this window,
    // so the links still hold the old names.
    ASSERT_TRUE(net.locate(QStringLiteral("REC_ENTRY_ID"), {FieldValue::real(north)}));
    net.edit();
    net.fieldByName(QStringLiteral("NETW_NAME")).setString("Northern");
    net.post();
    Dataset& channels = *TGbkBookServices::GetNetworkTables().channels;
    ASSERT_TRUE(channels.locate(QStringLiteral("LABEL"), {FieldValue::bytes("N1")}));
    channels.edit();
    channels.fieldByName(QStringLiteral("LABEL")).setString("N1b");
    channels.post();
    // Focusing the Channel List and then this window again activates it, which is when the names
    // are read afresh from the ids.
    focusGrid(channelList());
    focusEditorGrid(window, links);
    EXPECT_EQ(text(table(), "RF_TEL_NETW_NAME"), "Northern");
    EXPECT_EQ(text(table(), "RF_TEL_NET_LIST_LABEL"), "N1b");
}

TEST_F(PhoneLinkList, TheThirtyFirstLinkIsRefusedWithTheListsMessage) {
    ASSERT_EQ(GlmBkDataLimits->GetMaxRecords(kBookPhoneLink), 30);
    Dataset& t = table();
    // Records are appended to the dataset directly, which fills the list to its maximum of 30
    // without going through the grid.
    for (int i = 1; i <= 30; ++i)
        t.appendRecord(
            {{QStringLiteral("TELECOM_NAME"), FieldValue::bytes("L" + QByteArray::number(i))},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)}});
    t.last();
    // Row 29 is the last of the 30 rows, so Down from it asks the grid for a 31st record.
    links->setCurrentCell(29, colName);
    key(Qt::Key_Down);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum allowed number of phone addresses in a profile is30. A "
                             "new entry cannot be created"));
    EXPECT_EQ(t.recordCount(), 30);
    EXPECT_EQ(t.state(), DataSetState::dsBrowse);
}

TEST_F(PhoneLinkList, ClearListEmptiesTheListAndItsFieldAccessWordsOnlyWhenConfirmed) {
    typeLink(QStringLiteral("Office"), QStringLiteral("0123"));
    post();
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookPhoneLink];
    // Every field access word is set to 2 and the list's access word to 4, so words the clear
    // resets show as 0 and words it leaves show as 2.
    for (int i = 0; i < kFieldAccessCount; ++i) cfg->fieldAccess[static_cast<size_t>(i)] = 2;
    cfg->listAccess[kBookPhoneLink] = 4;
    // Answers are taken in order: Cancel for the first Clear List, which keeps the link and the
    // access words, then OK for the second.
    s.prompts.answers << mrCancel;
    trigger("ClearList_Action");
    EXPECT_EQ(table().recordCount(), 1);
    EXPECT_EQ(cfg->fieldAccess[16], 2);
    s.prompts.answers << mrOk;
    trigger("ClearList_Action");
    EXPECT_TRUE(table().isEmpty());
    EXPECT_EQ(cfg->listAccess[kBookPhoneLink], 0);
    // Only the field access words 16 to 20 are reset; 15 and 21 keep 2, which shows the clear
    // stays within that range.
    for (int i = 16; i <= 20; ++i) EXPECT_EQ(cfg->fieldAccess[static_cast<size_t>(i)], 0) << i;
    EXPECT_EQ(cfg->fieldAccess[15], 2);
    EXPECT_EQ(cfg->fieldAccess[21], 2);
}

TEST_F(PhoneLinkList, CopyPasteGivesAFreshIdAndANumberedNameAndFindSearchesTheColumn) {
    typeLink(QStringLiteral("Office"), QStringLiteral("0123"));
    post();
    // The copy's id is kept to show that the pasted record gets a new one.
    const double id = table().fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat();
    links->setCurrentCell(0, colName);
    trigger("Copy_Action");
    EXPECT_TRUE(action("Paste_Action")->isEnabled());
    trigger("Paste_Action");
    ASSERT_EQ(table().recordCount(), 2);
    // The test expects the pasted record first, named from the copied Office with a number added,
    // and its address copied unchanged.
    table().first();
    EXPECT_EQ(text(table(), "TELECOM_NAME"), "Office 1");
    EXPECT_NE(table().fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat(), id);
    EXPECT_EQ(text(table(), "TEL_CALL_ADDRESS"), "0123");
    links->setCurrentCell(0, colAddress);
    trigger("Find_Action");
    ASSERT_NE(window->FindDialog(), nullptr);
    EXPECT_EQ(window->FindDialog()->windowTitle(), QStringLiteral("Find :  Interconnect Address"));
    window->FindDialog()->close();
}

}  // namespace
