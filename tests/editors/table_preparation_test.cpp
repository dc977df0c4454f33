// The table preparation of every list before a run, in every system type: which device
// holds which table, indexes and master-detail links, and the repair of the names by
// which lists refer to each other after renames and deletions.
#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/network_list_services.h"
#include "editors/phone_link_services.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"

namespace {

// An empty list stands for a table without a primary index, so the comparison fails instead of
// dereferencing null.
QStringList primaryKey(Dataset& t) {
    return t.primaryIndex() ? t.primaryIndex()->fields : QStringList();
}

// Returns the names in the book list's item order.
QList<QByteArray> bookNames(const TSyxBookList& list) {
    QList<QByteArray> names;
    for (int i = 0; i < list.Count(); ++i) names << list.GetItem(i)->name;
    return names;
}

// A field of a network channel-list entry, whatever network is current.
QByteArray entryValue(double entryId, const char* field) {
    // The channel-list table is a detail of the network table, so a lookup would see only the
    // current network's entries. The link is removed for the lookup and restored with the same
    // master and fields, so later checks see the table as before.
    Dataset& list = Table(RfSlot(), kBookNetworkChannels);
    Dataset* master = list.masterSource();
    const QString fields = list.masterFields();
    list.clearMasterSource();
    const QByteArray v = ValueOf(list, "REC_ENTRY_ID", FieldValue::real(entryId), field);
    list.setMasterSource(master, fields);
    return v;
}

// Runs once for each system type in the instantiation below.
class EveryListTest : public ::testing::TestWithParam<int> {};

TEST_P(EveryListTest, OpensEachListOnTheDeviceThatHoldsItIndexedAndLinked) {
    // Save mode runs the full preparation, repairs included, on a fresh profile.
    ProfileSession s(QStringLiteral("Kelo"), GetParam());
    PrepareListTables(kSave);
    const int rf = RfSlot();
    // The split-site types, and any system type ordered after them, hold the RF lists on sdsRF_TX;
    // the others hold them on sdsRF1. The check rests on the order of the system-type constants.
    EXPECT_EQ(rf, GetParam() >= sstStarSplitSiteRC ? sdsRF_TX : sdsRF1);
    const QList<int> rfLists = {kBookChannel, kBookNetwork,         kBookNet,
                                kBookMode,    kBookNetworkChannels, kBookNetMembers};
    const QList<int> jbLists = {kBookPhoneLink, kBookAddress, kBookKeypad, kBookCustomKeys};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SyxDeviceTable[slot]) continue;
        // List 0 is not checked. Every other list must have a table exactly on its holding slot
        // and on no other, and that table must be active.
        for (int list = 1; list < kBookCount; ++list) {
            const bool held = (slot == rf && rfLists.contains(list)) ||
                              (slot == sdsJB1 && jbLists.contains(list));
            Dataset* t = SyxDeviceTable[slot]->workTables[list];
            EXPECT_EQ(t != nullptr, held) << "slot " << slot << " list " << list;
            if (t) {
                EXPECT_TRUE(t->active()) << "slot " << slot << " list " << list;
            }
        }
    }

    EXPECT_EQ(primaryKey(Table(rf, kBookChannel)), QStringList{QStringLiteral("LABEL")});
    EXPECT_EQ(Table(rf, kBookChannel).indexName(), QStringLiteral("REC_NUM_ID"));
    EXPECT_EQ(primaryKey(Table(rf, kBookNetwork)), QStringList{QStringLiteral("NETW_NAME")});
    EXPECT_EQ(Table(rf, kBookNetwork).indexName(), QStringLiteral("REC_NUM_ID"));
    EXPECT_EQ(Table(rf, kBookNetworkChannels).masterSource(), &Table(rf, kBookNetwork));
    EXPECT_EQ(Table(rf, kBookNetworkChannels).indexName(), QStringLiteral("NET_BK_ENTRY_ID"));
    EXPECT_EQ(primaryKey(Table(rf, kBookNet)), QStringList{QStringLiteral("NET_NAME")});
    EXPECT_EQ(Table(rf, kBookNetMembers).masterSource(), &Table(rf, kBookNet));
    EXPECT_EQ(Table(rf, kBookNetMembers).indexName(), QStringLiteral("NET_BK_ENTRY_ID"));
    EXPECT_EQ(primaryKey(Table(sdsJB1, kBookPhoneLink)),
              QStringList{QStringLiteral("TELECOM_NAME")});
    EXPECT_EQ(primaryKey(Table(sdsJB1, kBookAddress)), QStringList{QStringLiteral("STATION_NAME")});
    EXPECT_EQ(primaryKey(Table(sdsJB1, kBookCustomKeys)),
              QStringList{QStringLiteral("CUST_KEY_NAME")});
    // These are the counts of a new Kelo profile: 13 modes, 18 keys and 7 custom keys.
    EXPECT_EQ(Table(rf, kBookMode).recordCount(), 13);
    EXPECT_EQ(Table(sdsJB1, kBookKeypad).recordCount(), 18);
    EXPECT_EQ(Table(sdsJB1, kBookCustomKeys).recordCount(), 7);

    // A second preparation keeps every table and its records.
    std::vector<Dataset*> before;
    // Collects both slots' pointers for every list, interleaved, so the two vectors compare table
    // by table.
    for (int list = 0; list < kBookCount; ++list)
        before.push_back(Device(rf).workTables[list]),
            before.push_back(Device(sdsJB1).workTables[list]);
    // Rows added between the two preparations show that the second one keeps them instead of
    // rebuilding from the template.
    const double ch = AddChannel("Ch1", 4000, 1);
    const double net = AddNetwork("N");
    AddNetworkChannel(net, "Ch1", ch, 1);
    // Program mode adds repairs to what save ran, and the table pointers must still match
    // afterwards.
    PrepareListTables(kProgram);
    std::vector<Dataset*> after;
    for (int list = 0; list < kBookCount; ++list)
        after.push_back(Device(rf).workTables[list]),
            after.push_back(Device(sdsJB1).workTables[list]);
    EXPECT_EQ(before, after);
    EXPECT_EQ(bookNames(Device(rf).bookLists[kBookChannel]), QList<QByteArray>{"Ch1"});
    // The channel-list entry shows its channel's frequency and the mode's name.
    Table(rf, kBookNetwork).first();
    Dataset& entries = Table(rf, kBookNetworkChannels);
    ASSERT_EQ(entries.recordCount(), 1);
    entries.first();
    // AddNetworkChannel writes no frequency, so the 4000 comes from channel Ch1, and scan mode 1
    // reads as USB.
    EXPECT_EQ(F(entries, "TX_FREQ").asFloat(), 4000);
    EXPECT_EQ(F(entries, "SCAN_MODE_NAME").asString(), "USB");
}

INSTANTIATE_TEST_SUITE_P(SystemTypes, EveryListTest,
                         ::testing::Values(sstMobile, sstDualMobile, sstSimpleRC,
                                           sstMultipleControlPointsRC, sstStarSplitSiteRC,
                                           sstDaisyChainSplitSiteRC));

class ReferencesTest : public ::testing::TestWithParam<int> {};

TEST_P(ReferencesTest, NamesFollowRenamesAndDeletionsInTheReferencedLists) {
    // Open mode builds the tables without repairs, so the edits below stay unrepaired until
    // program mode runs.
    ProfileSession s(QStringLiteral("Kelo"), GetParam());
    PrepareListTables(kOpen);
    const int rf = RfSlot();
    // Three channels and two networks with two entries each, one of them a range with no channel;
    // the phone links and addresses then point at those entries by id and name.
    const double ch1 = AddChannel("Ch1", 4000, 0b011);  // USB, LSB
    const double ch2 = AddChannel("Ch2", 5000, 0b001);
    const double ch3 = AddChannel("Ch3", 6000, 0b001);
    const double netA = AddNetwork("NetA");
    const double netB = AddNetwork("NetB");
    const double a1 = AddNetworkChannel(netA, "Ch1", ch1, 1);
    const double a2 = AddNetworkChannel(netA, "Ch2", ch2, 1);
    const double b3 = AddNetworkChannel(netB, "Ch3", ch3, 1);
    const double range = AddNetworkChannel(netB, "1...20", 0, 1);
    AddPhoneLink("PL1", netA, "NetA", a1, "Ch1", "USB");
    const double pl2 = AddPhoneLink("PL2", netB, "NetB", b3, "Ch3", "USB");
    AddAddress("St1", 0, netA, "NetA", a2, "Ch2", "USB");
    // Call type 6 with no network: St2 refers only to the phone link PL2.
    AddAddress("St2", 6, 0, {}, 0, {}, {}, pl2, "PL2");
    AddAddress("St3", 0, netB, "NetB", b3, "Ch3", "USB");

    // The user renames and deletes in the referenced lists.
    Dataset& channels = Table(rf, kBookChannel);
    Dataset& networks = Table(rf, kBookNetwork);
    ASSERT_TRUE(SetField(channels, "LABEL", B("Ch1"), "LABEL", B("Chan1")));
    ASSERT_TRUE(DeleteWhere(channels, "LABEL", B("Ch3")));
    // NetA must be current before editing entry a1, since the entries table shows only the current
    // network's entries.
    ASSERT_TRUE(networks.locate(QStringLiteral("NETW_NAME"), {B("NetA")}));
    ASSERT_TRUE(SetField(Table(rf, kBookNetworkChannels), "REC_ENTRY_ID", FieldValue::real(a1),
                         "SCAN_MODE", FieldValue::integer(2)));
    ASSERT_TRUE(SetField(networks, "NETW_NAME", B("NetA"), "NETW_NAME", B("Alpha")));
    ASSERT_TRUE(DeleteWhere(networks, "NETW_NAME", B("NetB")));
    ASSERT_TRUE(SetField(Table(sdsJB1, kBookPhoneLink), "TELECOM_NAME", B("PL2"), "TELECOM_NAME",
                         B("Phone2")));

    // Program mode runs every repair, and each check below compares the names against the edits
    // above.
    PrepareListTables(kProgram);

    // Ch3 is gone and Ch1 is renamed, so the book list holds only Chan1 and Ch2, in that order,
    // and Ch1's id still finds the renamed item.
    EXPECT_EQ(bookNames(Device(rf).bookLists[kBookChannel]), (QList<QByteArray>{"Chan1", "Ch2"}));
    int index = -1;
    ASSERT_TRUE(Device(rf).bookLists[kBookChannel].FindById(ch1, index));
    EXPECT_EQ(Device(rf).bookLists[kBookChannel].GetItem(index)->name, "Chan1");
    // Network channel lists: the renamed channel, the new scan mode, the lost channel,
    // the range left alone.
    EXPECT_EQ(entryValue(a1, "RF_LABEL"), "Chan1");
    EXPECT_EQ(entryValue(a1, "SCAN_MODE_NAME"), "LSB");
    EXPECT_EQ(entryValue(a2, "RF_LABEL"), "Ch2");
    // b3 pointed at the deleted Ch3, so its label is emptied; the range entry has no channel id
    // and keeps its text.
    EXPECT_EQ(entryValue(b3, "RF_LABEL"), "");
    EXPECT_EQ(entryValue(range, "RF_LABEL"), "1...20");

    struct Expect {
        int list;
        const char* keyField;
        const char* key;
        const char* field;
        const char* value;
    };
    // PL1 follows NetA's rename, Ch1's rename and the new scan mode, while Phone2's network NetB
    // was deleted, so all three of its RF names are emptied. St1 follows NetA, St2 follows the
    // phone link's rename, and St3, which was on NetB, loses its RF names.
    const Expect expected[] = {
        {kBookPhoneLink, "TELECOM_NAME", "PL1", "RF_TEL_NETW_NAME", "Alpha"},
        {kBookPhoneLink, "TELECOM_NAME", "PL1", "RF_TEL_NET_LIST_LABEL", "Chan1"},
        {kBookPhoneLink, "TELECOM_NAME", "PL1", "RF_TEL_SCAN_MODE_NAME", "LSB"},
        {kBookPhoneLink, "TELECOM_NAME", "Phone2", "RF_TEL_NETW_NAME", ""},
        {kBookPhoneLink, "TELECOM_NAME", "Phone2", "RF_TEL_NET_LIST_LABEL", ""},
        {kBookPhoneLink, "TELECOM_NAME", "Phone2", "RF_TEL_SCAN_MODE_NAME", ""},
        {kBookAddress, "STATION_NAME", "St1", "RF_ADR_NETW_NAME", "Alpha"},
        {kBookAddress, "STATION_NAME", "St1", "RF_ADR_NET_LIST_LABEL", "Ch2"},
        {kBookAddress, "STATION_NAME", "St1", "RF_ADR_SCAN_MODE_NAME", "USB"},
        {kBookAddress, "STATION_NAME", "St2", "RF_ADR_TELECOM_NAME", "Phone2"},
        {kBookAddress, "STATION_NAME", "St3", "RF_ADR_NETW_NAME", ""},
        {kBookAddress, "STATION_NAME", "St3", "RF_ADR_NET_LIST_LABEL", ""},
        {kBookAddress, "STATION_NAME", "St3", "RF_ADR_SCAN_MODE_NAME", ""},
    };
    for (const Expect& e : expected)
        EXPECT_EQ(ValueOf(Table(sdsJB1, e.list), e.keyField, B(e.key), e.field), e.value)
            << e.key << " " << e.field;
    // The entry ids of the references stay as they were.
    EXPECT_EQ(ValueOf(Table(sdsJB1, kBookAddress), "STATION_NAME", B("St1"), "NET_BK_ENTRY_ID"),
              FieldValue::real(netA).toBytes());
    // The phone links' own channel book list now mirrors the RF unit's channels.
    EXPECT_EQ(bookNames(Device(sdsJB1).bookLists[kBookChannel]),
              (QList<QByteArray>{"Chan1", "Ch2"}));
    // The repairs leave the entries table linked to the network table.
    EXPECT_EQ(Table(rf, kBookNetworkChannels).masterSource(), &networks);
}

INSTANTIATE_TEST_SUITE_P(SystemTypes, ReferencesTest,
                         ::testing::Values(sstMobile, sstStarSplitSiteRC));

TEST(NetworkTablesTest, TheChannelListShowsAndFillsTheCurrentNetworksEntries) {
    // A split-site type puts the RF tables on sdsRF_TX, which the last check contrasts with
    // sdsRF_RX.
    ProfileSession s(QStringLiteral("Kelo"), sstStarSplitSiteRC);
    Dataset* networks = nullptr;
    Dataset* entries = nullptr;
    TWneNetworkBookServices::WneOpenNetworkTables(sdsRF_TX, networks, entries);
    ASSERT_EQ(networks, Device(sdsRF_TX).workTables[kBookNetwork]);
    ASSERT_EQ(entries, Device(sdsRF_TX).workTables[kBookNetworkChannels]);
    // The Channel List was made first: the entries' frequencies have their source.
    ASSERT_NE(Device(sdsRF_TX).workTables[kBookChannel], nullptr);
    const double ch = AddChannel("Ch1", 7000, 1);
    const double a = AddNetwork("A");
    const double b = AddNetwork("B");
    AddNetworkChannel(a, "Ch1", ch, 1);
    AddNetworkChannel(b, "Ch1", ch, 1);
    AddNetworkChannel(b, "1...5", 0, 1);

    // B shows its two entries and A only its own, though both use Ch1.
    networks->locate(QStringLiteral("NETW_NAME"), {B("B")});
    EXPECT_EQ(Column(*entries, "RF_LABEL"), (QList<QByteArray>{"Ch1", "1...5"}));
    networks->locate(QStringLiteral("NETW_NAME"), {B("A")});
    EXPECT_EQ(Column(*entries, "RF_LABEL"), QList<QByteArray>{"Ch1"});
    entries->first();
    EXPECT_EQ(F(*entries, "TX_FREQ").asFloat(), 7000);
    // An entry inserted under a network belongs to it.
    entries->append();
    // A is still current from the locate above, so on post the master link fills NET_BK_ENTRY_ID
    // with A's id.
    F(*entries, "REC_NUM_ID").setInteger(99);
    F(*entries, "RF_LABEL").setString("Ch1");
    entries->post();
    EXPECT_EQ(F(*entries, "NET_BK_ENTRY_ID").asFloat(), a);

    // A table whose link and order another pass took away is linked again, in the order
    // the link needs.
    entries->clearMasterSource();
    entries->setIndexName(QStringLiteral("REC_NUM_ID"));
    // The refresh puts back the master link and the NET_BK_ENTRY_ID order the link needs, reusing
    // the existing table; B then shows 2 entries, because the appended entry belongs to A.
    TGbkBookServices::RefreshNetworkLookups();
    EXPECT_EQ(entries->masterSource(), networks);
    EXPECT_EQ(entries->indexName(), QStringLiteral("NET_BK_ENTRY_ID"));
    networks->locate(QStringLiteral("NETW_NAME"), {B("B")});
    EXPECT_EQ(entries->recordCount(), 2);
    EXPECT_EQ(Device(sdsRF_TX).workTables[kBookNetworkChannels], entries);  // not made again
    // The refresh makes no network table on the receive slot.
    EXPECT_EQ(Device(sdsRF_RX).workTables[kBookNetwork], nullptr);
}

TEST(NetTablesTest, MembersShowAndJoinTheCurrentNet) {
    ProfileSession s;
    PrepareListTables(kOpen);
    Dataset& nets = Table(sdsRF1, kBookNet);
    Dataset& members = Table(sdsRF1, kBookNetMembers);
    // The locates below find the NETs by the ids that AddRecord returns here.
    const double n1 = AddRecord(nets, {{"NET_NAME", B("Ops")}});
    const double n2 = AddRecord(nets, {{"NET_NAME", B("Base")}});
    nets.locate(QStringLiteral("NET_BK_ENTRY_ID"), {FieldValue::real(n2)});
    // With Base current, both members take n2 through the master link, although AddRecord is given
    // no NET id.
    AddRecord(members, {{"NTLIST_NAME", B("B1")}});
    AddRecord(members, {{"NTLIST_NAME", B("B2")}});
    EXPECT_EQ(Column(members, "NET_BK_ENTRY_ID"),
              (QList<QByteArray>{FieldValue::real(n2).toBytes(), FieldValue::real(n2).toBytes()}));
    nets.locate(QStringLiteral("NET_BK_ENTRY_ID"), {FieldValue::real(n1)});
    EXPECT_TRUE(members.isEmpty());
    nets.locate(QStringLiteral("NET_NAME"), {B("Base")});
    EXPECT_EQ(Column(members, "NTLIST_NAME"), (QList<QByteArray>{"B1", "B2"}));
    // A duplicate NET name is refused by the key.
    nets.append();
    F(nets, "NET_NAME").setString("Ops");
    F(nets, "REC_NUM_ID").setInteger(9);
    EXPECT_THROW(nets.post(), EDatabaseError);
    // The cancel drops the refused row.
    nets.cancel();
}

TEST(ChannelRepairTest, EntriesTakeTheChannelListsNamesEvenFromAStaleBookList) {
    ProfileSession s;
    PrepareListTables(kOpen);
    const double ch = AddChannel("Ch1", 4000, 1);
    const double net = AddNetwork("N");
    const double entry = AddNetworkChannel(net, "Ch1", ch, 1);
    AddPhoneLink("PL", net, "N", entry, "Ch1", "USB");
    // The book list is built now, before the rename below, so it is out of date when the sync
    // runs.
    TEdcChannelBookServices::EdcReloadDeviceChannelBook(sdsRF1);
    TSyxBookList& stale = Device(sdsRF1).bookLists[kBookChannel];
    ASSERT_EQ(bookNames(stale), QList<QByteArray>{"Ch1"});

    // Renamed in the Channel List after the book list was made.
    ASSERT_TRUE(SetField(Table(sdsRF1, kBookChannel), "LABEL", B("Ch1"), "LABEL", B("Coast")));
    // A false flag asks the sync to repair the channel lists; it sets the flag once it has done
    // so, refreshing the stale book list from the Channel List and then the entry and phone-link
    // labels from that list.
    bool repaired = false;
    TTelTelecomBookServices::TelSyncLookupFields(&Table(sdsJB1, kBookPhoneLink),
                                                 &Table(sdsRF1, kBookNetwork), repaired, &stale,
                                                 &Table(sdsRF1, kBookNetworkChannels));
    EXPECT_TRUE(repaired);
    EXPECT_EQ(bookNames(stale), QList<QByteArray>{"Coast"});
    EXPECT_EQ(entryValue(entry, "RF_LABEL"), "Coast");
    EXPECT_EQ(
        ValueOf(Table(sdsJB1, kBookPhoneLink), "TELECOM_NAME", B("PL"), "RF_TEL_NET_LIST_LABEL"),
        "Coast");

    // With the flag set the channel lists are not repaired again.
    ASSERT_TRUE(SetField(Table(sdsRF1, kBookChannel), "LABEL", B("Coast"), "LABEL", B("Reef")));
    // The flag is still true from the first call, so the rename to Reef is not carried over and
    // the entry keeps Coast.
    TTelTelecomBookServices::TelSyncLookupFields(&Table(sdsJB1, kBookPhoneLink),
                                                 &Table(sdsRF1, kBookNetwork), repaired, &stale,
                                                 &Table(sdsRF1, kBookNetworkChannels));
    EXPECT_EQ(entryValue(entry, "RF_LABEL"), "Coast");

    // A channel-list table that no device holds has no Channel List to trust: an empty
    // book list does not wipe its labels.
    Dataset* loose = nullptr;
    // Slot -1 builds a channel-list table that no device holds.
    TGdbDBCommonServices::BuildNetChanListView(-1, loose);
    AddRecord(*loose, {{"RF_LABEL", B("Ch9")}, {"CHAN_BK_ENTRY_ID", FieldValue::real(ch)}});
    TSyxBookList empty;
    // With an empty book list and no owning device, the label Ch9 is kept instead of being
    // cleared.
    TWneNetworkBookServices::WneRepairChannelLabels(empty, loose);
    EXPECT_EQ(Column(*loose, "RF_LABEL"), QList<QByteArray>{"Ch9"});
}

}  // namespace
