// The NET List window as a user drives it: NETs typed with their defaults, the members of
// the current NET with their slots, the cells that do not apply to an immediate link,
// the maxima of both lists, copy and paste of a NET with its members, the member sort
// and its question, and the Address List entries that lose the call address of a
// deleted NET; and the search box that finds a NET by the start of its name.
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>

#include "editors/net_list_services.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/incremental_search.h"
#include "editors/ui/net_editor.h"
#include "editors/ui/window_history.h"
#include "lists_fixture.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

// Column indices of the NET grid, in the order of the titles checked when the window opens; later
// columns such as Tune Time are found by field name through columnOf instead.
enum { colName = 0, colAddress, colNetwork, colOutgoing, colIncoming, colLink, colResponse };
// Member grid columns: the slot number comes first and the member address second, matching the
// titles "Slot" and "Member Address".
enum { colSlot = 0, colMember };

// Each test starts with the networks North and South added and the NET List window open, its NET
// grid focused, so the helpers below can type straight into it.
class NetList : public ListsFixture {
  protected:
    void SetUp() override {
        ListsFixture::SetUp();
        north = addNetwork("North");
        addNetwork("South");
        // A failed ASSERT here ends SetUp with a fatal failure, and Google Test then skips the
        // test body, so no test runs against a null window.
        window = static_cast<TfmNetBook*>(openEditor(ekNets));
        ASSERT_NE(window, nullptr);
        nets = window->dgNetBook;
        members = window->dgMemberList;
        focusEditorGrid(window, nets);
    }
    // Both tables sit behind the two grids; the member table holds only the current NET's members,
    // so its count changes when another NET row becomes current.
    Dataset& netTable() const { return *window->NetTable(); }
    Dataset& memberTable() const { return *window->MemberTable(); }
    // Types a NET into a new row below the last one and posts it.
    void typeNet(const QString& name, const QString& address = QString()) {
        focusEditorGrid(window, nets);
        if (netTable().isEmpty()) {
            clickCell(nets, 0, 0);
            key(Qt::Key_Insert);
        } else {
            nets->setCurrentCell(nets->model()->rowCount() - 1, 0);
            key(Qt::Key_Down);
        }
        type(name);
        key(Qt::Key_Tab);
        if (!address.isEmpty()) type(address);
        key(Qt::Key_Tab);
        nets->postPending();
        ASSERT_EQ(netTable().state(), DataSetState::dsBrowse);
    }
    // Types members into the current NET's list.
    void typeMembers(const QStringList& addresses) {
        focusEditorGrid(window, members);
        for (const QString& a : addresses) {
            if (memberTable().isEmpty()) {
                clickCell(members, 0, colMember);
                key(Qt::Key_Insert);
            } else {
                members->setCurrentCell(members->model()->rowCount() - 1, colMember);
                key(Qt::Key_Down);
            }
            type(a);
            members->postPending();
        }
    }
    // Sets a field on the current NET row directly through the dataset rather than through a grid
    // cell, for fields such as LINK and NETWORK_NAME.
    void setNetField(const char* field, const FieldValue& value) {
        netTable().edit();
        netTable().fieldByName(QString::fromLatin1(field)).setValue(value);
        netTable().post();
    }
    // Names are read as the grid shows them, which is upper case even when they were typed in
    // lower case (m1 is read back as M1).
    QList<QByteArray> memberNames() const { return column(members, "NTLIST_NAME"); }

    TfmNetBook* window = nullptr;
    DataGrid* nets = nullptr;
    DataGrid* members = nullptr;
    double north = 0;
};

// Opening the NET editor a second time returns the same window instead of a new one.
TEST_F(NetList, OpensOnceWithItsTwoGridsAndTheirTitles) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("NET List"));
    EXPECT_EQ(main().Editor(ekNets), window);
    EXPECT_EQ(window->viewMenuItem, action("ViewNets_Action"));
    EXPECT_EQ(openEditor(ekNets), window);
    QStringList titles;
    for (int c = 0; c < nets->columnCount(); ++c) titles << nets->column(c).title;
    EXPECT_EQ(titles, (QStringList{"NET Name", "Address", "Network", "Outgoing~Calls",
                                   "Incoming~Calls", "Link", "Response", "Tune Time~(secs)",
                                   "LQA~Exchange", "Slot Width", "Access Rights"}));
    EXPECT_EQ(members->column(colSlot).title, QStringLiteral("Slot"));
    EXPECT_EQ(members->column(colMember).title, QStringLiteral("Member Address"));
    EXPECT_EQ(window->llMemberList->text(), QStringLiteral("Members for NET:"));
    // The member grid: 20 pixels below the NETs, half as wide.
    EXPECT_EQ(members->geometry().top(), nets->geometry().bottom() + 21);
    // Integer division: a contents width of 801 expects a member grid 400 pixels wide.
    EXPECT_EQ(members->width(), window->contentsRect().width() / 2);
}

TEST_F(NetList, ANetWithOnlyANameGetsItsDefaultsAndAnUpperCaseAddress) {
    // The address is typed in lower case; the table holds it in upper case (ab12 becomes AB12).
    typeNet(QStringLiteral("Alpha"), QStringLiteral("ab12"));
    EXPECT_EQ(text(netTable(), "NET_NAME"), "Alpha");
    EXPECT_EQ(text(netTable(), "NET_ADDRESS"), "AB12");
    // The values a NET row gets when only its name and address are typed.
    const std::pair<const char*, qint64> defaults[] = {
        {"OUTGOING_CALLS", 1}, {"INCOMING_CALLS", 1}, {"LINK", 0},      {"RESPONSE", 1},
        {"TUNE_TIME", 0},      {"EXCHANGE_LQA", 0},   {"SLOT_WIDTH", 0}};
    for (const auto& [field, value] : defaults)
        EXPECT_EQ(netTable().fieldByName(QString::fromLatin1(field)).asInteger(), value) << field;
    // The entry id is set when the row is posted, not typed by the user.
    EXPECT_FALSE(netTable().fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).isNull());
    // The stored 1 of INCOMING_CALLS is shown as "Enabled", and the stored 0 of LINK as "Only if
    // response".
    EXPECT_EQ(shown(nets, 0, colIncoming), QStringLiteral("Enabled"));
    EXPECT_EQ(shown(nets, 0, colLink), QStringLiteral("Only if response"));
    EXPECT_EQ(window->edNetName->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(SyxBookDevice[kBookNet]->modified[kBookNet], 1);
}

// A LINK value of 2 greys out RESPONSE, TUNE_TIME, EXCHANGE_LQA and SLOT_WIDTH so their cells
// cannot take focus; INCOMING_CALLS stays open, and a LINK of 1 greys none of them.
TEST_F(NetList, AnImmediateLinkGreysTheFourCellsThatFollowIt) {
    typeNet(QStringLiteral("Alpha"));
    EXPECT_TRUE(nets->cellCanTakeFocus(0, colResponse));
    setNetField("LINK", FieldValue::integer(2));
    for (const char* f : {"RESPONSE", "TUNE_TIME", "EXCHANGE_LQA", "SLOT_WIDTH"}) {
        EXPECT_TRUE(window->CellMustBeGreyOut(QString::fromLatin1(f))) << f;
        EXPECT_FALSE(nets->cellCanTakeFocus(0, nets->columnOf(QString::fromLatin1(f)))) << f;
    }
    EXPECT_FALSE(window->CellMustBeGreyOut(QStringLiteral("INCOMING_CALLS")));
    setNetField("LINK", FieldValue::integer(1));
    EXPECT_FALSE(window->CellMustBeGreyOut(QStringLiteral("RESPONSE")));
}

// Members belong to the NET that was current when they were typed: moving back to Alpha shows M1
// and M2 again. The slot is the member's 1-based position in its NET's list.
TEST_F(NetList, MembersBelongToTheirNetAndShowTheirSlots) {
    typeNet(QStringLiteral("Alpha"));
    typeMembers({QStringLiteral("m1"), QStringLiteral("m2")});
    typeNet(QStringLiteral("Beta"));
    typeMembers({QStringLiteral("x9")});
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"X9"}));
    EXPECT_EQ(shown(members, 0, colSlot), QStringLiteral("1"));
    focusEditorGrid(window, nets);
    nets->setCurrentCell(0, colName);
    EXPECT_EQ(window->edNetName->text(), QStringLiteral("Alpha"));
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"M1", "M2"}));
    EXPECT_EQ(shown(members, 1, colSlot), QStringLiteral("2"));
    EXPECT_EQ(SyxBookDevice[kBookNetMembers]->modified[kBookNetMembers], 1);
    // A member emptied is deleted at once and the slots close up.
    focusEditorGrid(window, members);
    members->setCurrentCell(0, colMember);
    memberTable().edit();
    // An emptied address is posted like any edit; the row then disappears and M2 moves from slot 2
    // to slot 1.
    memberTable().fieldByName(QStringLiteral("NTLIST_NAME")).clear();
    members->postPending();
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"M2"}));
    EXPECT_EQ(shown(members, 0, colSlot), QStringLiteral("1"));
}

// A row still in insert state shows an empty slot cell, while the posted rows keep their numbers.
TEST_F(NetList, AMemberNotYetPostedShowsNoSlot) {
    typeNet(QStringLiteral("Alpha"));
    typeMembers({QStringLiteral("m1"), QStringLiteral("m2")});
    // A new row below the last member, and one inserted before the first.
    for (const bool before : {false, true}) {
        focusEditorGrid(window, members);
        // The first pass appends below M2 with Down; the second inserts above M1 with Insert.
        members->setCurrentCell(before ? 0 : members->model()->rowCount() - 1, colMember);
        key(before ? Qt::Key_Insert : Qt::Key_Down);
        type(QStringLiteral("m9"));
        ASSERT_EQ(memberTable().state(), DataSetState::dsInsert) << before;
        const int fresh = members->currentRow();
        EXPECT_EQ(shown(members, fresh, colSlot), QString()) << before;
        // When the new row was inserted at row 0, M1 has moved to row 1; otherwise M1 is still at
        // row 0. Either way it must still show slot 1.
        EXPECT_EQ(shown(members, fresh == 0 ? 1 : 0, colSlot), QStringLiteral("1")) << before;
        // The two Escapes must bring the member table back to browse state without posting the
        // row, so only M1 and M2 remain afterwards.
        key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        ASSERT_EQ(memberTable().state(), DataSetState::dsBrowse) << before;
    }
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"M1", "M2"}));
    EXPECT_EQ(shown(members, 1, colSlot), QStringLiteral("2"));
}

// Bravo gets a member so that the test can also check the member grid follows the NET the search
// lands on.
TEST_F(NetList, TheSearchBoxGoesToTheFirstNetWhoseNameStartsWithTheTypedText) {
    typeNet(QStringLiteral("Alpha"));
    typeNet(QStringLiteral("Bravo"));
    typeMembers({QStringLiteral("b1")});
    typeNet(QStringLiteral("Beta"));
    auto* search = window->findChild<GridIncrementalSearch*>(QStringLiteral("isNetBk"));
    ASSERT_NE(search, nullptr);
    // The box stands above the NET grid, clear of it.
    EXPECT_TRUE(search->isVisible());
    EXPECT_LE(search->geometry().bottom(), nets->geometry().top());
    EXPECT_GE(search->geometry().top(), window->contentsRect().top());
    search->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    ASSERT_TRUE(search->hasFocus());
    // The typed prefix "br" matches Bravo and not Beta, which also starts with B; the current NET
    // row and the member grid move to Bravo.
    type(QStringLiteral("br"));
    EXPECT_EQ(text(netTable(), "NET_NAME"), "Bravo");
    EXPECT_EQ(nets->currentRow(), 1);
    EXPECT_EQ(window->edNetName->text(), QStringLiteral("Bravo"));
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"B1"}));
    // Down moves on through the list; Enter hands the focus to the grid.
    key(Qt::Key_Down);
    EXPECT_EQ(text(netTable(), "NET_NAME"), "Beta");
    key(Qt::Key_Return);
    EXPECT_TRUE(nets->hasFocus());
    // Searching and moving the focus add and remove no NETs.
    EXPECT_EQ(netTable().recordCount(), 3);
}

// Rows are appended straight into the tables up to each maximum; a user's Down on the last row
// must then raise the refusal box and add no row.
TEST_F(NetList, TheMaximaOfNetsAndOfEachNetsMembersRefuseTheNextEntry) {
    const qint64 maxNets = GlmBkDataLimits->GetMaxRecords(kBookNet);
    const qint64 maxMembers = GlmBkDataLimits->GetMaxRecords(kBookNetMembers);
    ASSERT_EQ(maxMembers, 20);
    for (qint64 i = 1; i <= maxNets; ++i)
        netTable().appendRecord(
            {{QStringLiteral("NET_NAME"), FieldValue::bytes("N" + QByteArray::number(i))},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
             {QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(1000 + double(i))}});
    netTable().last();
    focusEditorGrid(window, nets);
    // The grid row of the last NET is maxNets - 1, since grid rows count from 0.
    nets->setCurrentCell(static_cast<int>(maxNets - 1), colName);
    key(Qt::Key_Down);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum allowed number of nets in a profile is %1. A new entry "
                             "cannot be created")
                  .arg(maxNets));
    EXPECT_EQ(netTable().recordCount(), maxNets);

    // The first NET is made current so that the 20 members appended next belong to it.
    netTable().first();
    for (qint64 i = 1; i <= maxMembers; ++i)
        memberTable().appendRecord(
            {{QStringLiteral("NTLIST_NAME"), FieldValue::bytes("M" + QByteArray::number(i))},
             {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)},
             {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(2000 + double(i))}});
    ASSERT_EQ(memberTable().recordCount(), maxMembers);
    focusEditorGrid(window, members);
    members->setCurrentCell(static_cast<int>(maxMembers - 1), colMember);
    key(Qt::Key_Down);
    ASSERT_EQ(s.prompts.boxes.size(), 2);
    EXPECT_EQ(s.prompts.boxes[1].text,
              QStringLiteral("The maximum allowed number of members in a net list is 20. A new "
                             "entry cannot be created"));
    EXPECT_EQ(memberTable().recordCount(), maxMembers);
    // The maximum is each NET's own: the next NET still takes members.
    focusEditorGrid(window, nets);
    // Row 1 is the second NET, N2, whose member list is still empty.
    nets->setCurrentCell(1, colName);
    typeMembers({QStringLiteral("Z1")});
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"Z1"}));
}

// Only address A is expected to lose its call address: it calls 12, Alpha's address, on North. B
// calls 12 on South, and C calls 13, the address of Beta, which is not deleted.
TEST_F(NetList, DeletingANetClearsTheCallAddressOnlyOfTheAddressesCallingItOnItsNetwork) {
    const int slot = SyxDeviceSlotOf(kBookAddress);
    Dataset& addresses = *SyxDeviceTable[slot]->workTables[kBookAddress];
    auto addAddress = [&](const char* name, const char* address, const char* network, int n) {
        addresses.appendRecord({{QStringLiteral("STATION_NAME"), FieldValue::bytes(name)},
                                {QStringLiteral("REC_NUM_ID"), FieldValue::integer(n)},
                                {QStringLiteral("CALL_TYPE"), FieldValue::integer(0)},
                                {QStringLiteral("CALL_ADDRESS"), FieldValue::bytes(address)},
                                {QStringLiteral("RF_ADR_NETW_NAME"), FieldValue::bytes(network)}});
    };
    addAddress("A", "12", "North", 1);
    addAddress("B", "12", "South", 2);
    addAddress("C", "13", "North", 3);
    typeNet(QStringLiteral("Alpha"), QStringLiteral("12"));
    setNetField("NETWORK_NAME", FieldValue::bytes("North"));
    typeNet(QStringLiteral("Beta"), QStringLiteral("13"));
    setNetField("NETWORK_NAME", FieldValue::bytes("North"));
    focusEditorGrid(window, nets);
    nets->setCurrentCell(0, colName);
    trigger("Delete_Action");
    EXPECT_EQ(column(nets, "NET_NAME"), (QList<QByteArray>{"Beta"}));
    // Finds the first Address List row with that station name and returns its CALL_ADDRESS.
    auto callAddressOf = [&](const char* name) {
        return addresses
            .lookupAll(QStringLiteral("STATION_NAME"), {FieldValue::bytes(name)},
                       QStringLiteral("CALL_ADDRESS"))
            .toBytes();
    };
    EXPECT_EQ(callAddressOf("A"), QByteArray());
    EXPECT_EQ(callAddressOf("B"), "12");
    EXPECT_EQ(callAddressOf("C"), "13");
    // Clearing the whole list leaves the Address List alone.
    s.prompts.answers << mrOk;
    trigger("ClearList_Action");
    EXPECT_TRUE(netTable().isEmpty());
    EXPECT_EQ(callAddressOf("C"), "13");
}

// Copy takes the current NET with all its members; each paste adds a NET named with the next
// number after the original's name, with a fresh NET entry id and fresh member entry ids. The
// original keeps its id.
TEST_F(NetList, ACopiedNetIsPastedTwiceWithItsMembersUnderFreshIds) {
    typeNet(QStringLiteral("Alpha"), QStringLiteral("12"));
    typeMembers({QStringLiteral("M1"), QStringLiteral("M2")});
    // The member grid stands on the last member: the copy still takes every member.
    focusEditorGrid(window, nets);
    nets->setCurrentCell(0, colName);
    const double id = netTable().fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).asFloat();
    trigger("Copy_Action");
    trigger("Paste_Action");
    trigger("Paste_Action");
    ASSERT_EQ(netTable().recordCount(), 3);
    QList<double> ids;
    for (const QByteArray& name : column(nets, "NET_NAME")) {
        // Locating a NET makes it current, which makes the member grid show that NET's members.
        ASSERT_TRUE(netTable().locate(QStringLiteral("NET_NAME"), {FieldValue::bytes(name)}));
        ids << netTable().fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).asFloat();
        EXPECT_EQ(memberNames(), (QList<QByteArray>{"M1", "M2"})) << name.constData();
        EXPECT_EQ(text(netTable(), "NET_ADDRESS"), "12");
    }
    EXPECT_EQ(QSet<double>(ids.begin(), ids.end()).size(), 3);
    EXPECT_TRUE(ids.contains(id));
    QSet<QByteArray> names;
    for (const QByteArray& n : column(nets, "NET_NAME")) names << n;
    EXPECT_EQ(names, (QSet<QByteArray>{"Alpha", "Alpha 1", "Alpha 2"}));
    // Every member has an entry id of its own.
    Dataset& all = memberTable();
    QSet<double> memberIds;
    for (const QByteArray& name : column(nets, "NET_NAME")) {
        netTable().locate(QStringLiteral("NET_NAME"), {FieldValue::bytes(name)});
        for (all.first(); !all.eof(); all.next())
            memberIds << all.fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat();
    }
    // Three NETs with two members each give six members, and each must have a distinct
    // REC_ENTRY_ID.
    EXPECT_EQ(memberIds.size(), 6);
}

// The member sort first asks for confirmation, and the mrNo answer leaves the order B, A, C as
// typed. After mrYes the names are sorted and each member keeps its REC_ENTRY_ID, while slots are
// numbered again from 1 in the new order.
TEST_F(NetList, TheMemberSortAsksFirstAndKeepsEveryMembersEntryId) {
    typeNet(QStringLiteral("Alpha"));
    typeMembers({QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("c")});
    // Maps each member name to its entry id before the sort, so that every entry id can be
    // compared after it.
    QMap<QByteArray, double> ids;
    for (memberTable().first(); !memberTable().eof(); memberTable().next())
        ids[text(memberTable(), "NTLIST_NAME")] =
            memberTable().fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat();
    focusEditorGrid(window, members);
    ASSERT_TRUE(window->MemberGridActive());
    s.prompts.answers << mrNo;
    trigger("SortList_Action");
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].caption, QStringLiteral("Confirm Member Sort"));
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("Sorting the NET member address list may require reprogramming of "
                             "other transceivers in the NET.\rDo you wish to continue?"));
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"B", "A", "C"}));
    s.prompts.answers << mrYes;
    trigger("SortList_Action");
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"A", "B", "C"}));
    for (memberTable().first(); !memberTable().eof(); memberTable().next())
        EXPECT_EQ(memberTable().fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat(),
                  ids[text(memberTable(), "NTLIST_NAME")]);
    EXPECT_EQ(shown(members, 0, colSlot), QStringLiteral("1"));
    EXPECT_EQ(shown(members, 2, colSlot), QStringLiteral("3"));
}

// typeMembers leaves the focus on the member grid, so the member grid is the active one without
// another call.
TEST_F(NetList, WithTheMemberGridActiveOnlyTheListAccessRightsAreOffered) {
    typeNet(QStringLiteral("Alpha"));
    typeMembers({QStringLiteral("M1")});
    EXPECT_TRUE(window->MemberGridActive());
    EXPECT_FALSE(window->EditCommandAvailable(ecAccessEntry));
    EXPECT_FALSE(window->EditCommandAvailable(ecAccessField));
    EXPECT_TRUE(window->EditCommandAvailable(ecAccessList));
    focusEditorGrid(window, nets);
    EXPECT_FALSE(window->MemberGridActive());
    EXPECT_TRUE(window->EditCommandAvailable(ecAccessEntry));
}

// The first Clear List answer is mrCancel, which keeps Beta's M3; the second is mrOk, which
// empties Beta's list only. Alpha still has M1 and M2 when it becomes current again.
TEST_F(NetList, ClearingTheMembersAsksAndEmptiesOnlyTheCurrentNetsList) {
    typeNet(QStringLiteral("Alpha"));
    typeMembers({QStringLiteral("M1"), QStringLiteral("M2")});
    typeNet(QStringLiteral("Beta"));
    typeMembers({QStringLiteral("M3")});
    focusEditorGrid(window, members);
    s.prompts.answers << mrCancel << mrOk;
    trigger("ClearList_Action");
    EXPECT_EQ(s.prompts.boxes.last().text,
              QStringLiteral("Clear contents of NET member address list"));
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"M3"}));
    trigger("ClearList_Action");
    EXPECT_TRUE(memberTable().isEmpty());
    focusEditorGrid(window, nets);
    nets->setCurrentCell(0, colName);
    EXPECT_EQ(memberNames(), (QList<QByteArray>{"M1", "M2"}));
}

}  // namespace
