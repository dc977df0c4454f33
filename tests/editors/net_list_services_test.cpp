// The NET List routines without a window: a renamed network followed by the NETs that
// name it, and the member sort that keeps every member's entry id and leaves the other
// NETs' members alone.
#include "editors/net_list_services.h"

#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "profile/system_model.h"

namespace {

// Opens the NET and member tables on the slot whose device holds the NET List, and adds rows with
// chosen ids so a test can tie members to NETs by number.
class NetListServices : public ::testing::Test {
  protected:
    void SetUp() override {
        // A negative slot means no device holds the list in this profile, and the test stops
        // there.
        slot = SyxDeviceSlotOf(kBookNet);
        ASSERT_GE(slot, 0);
        TfmNetBookServices::OpenNetTables(slot, nets, members);
        ASSERT_NE(nets, nullptr);
        ASSERT_NE(members, nullptr);
    }
    // The REC_NUM_ID and NET_BK_ENTRY_ID passed here override what AddRecord fills in, so n and id
    // are the values the tests see.
    void addNet(const QByteArray& name, const QByteArray& network, double id, int n) {
        AddRecord(*nets, {{"NET_NAME", B(name)},
                          {"NETWORK_NAME", B(network)},
                          {"REC_NUM_ID", FieldValue::integer(n)},
                          {"NET_BK_ENTRY_ID", FieldValue::real(id)}});
    }
    void addMember(const QByteArray& name, double netId, double id, int n) {
        AddRecord(*members, {{"NTLIST_NAME", B(name)},
                             {"REC_NUM_ID", FieldValue::integer(n)},
                             {"REC_ENTRY_ID", FieldValue::real(id)},
                             {"NET_BK_ENTRY_ID", FieldValue::real(netId)}});
    }
    // Makes the NET current, so the member table shows only that NET's members.
    void showNet(const QByteArray& name) {
        ASSERT_TRUE(nets->locate(QStringLiteral("NET_NAME"), {B(name)}));
    }

    ProfileSession s;
    int slot = -1;
    Dataset* nets = nullptr;
    Dataset* members = nullptr;
};

TEST_F(NetListServices, ARenamedNetworkIsFollowedByEveryNetNamingItAndNoOther) {
    addNet("Ops", "North", 1, 1);
    addNet("Air", "North", 2, 2);
    addNet("Sea", "South", 3, 3);
    // Ops and Air name North while Sea names South, so 2 NETs are rewritten and Sea is left alone;
    // a network that no NET names gives 0.
    EXPECT_EQ(TfmNetBookServices::NetFollowNetworkRename("North", "Northern"), 2);
    EXPECT_EQ(ValueOf(*nets, "NET_NAME", B("Ops"), "NETWORK_NAME"), "Northern");
    EXPECT_EQ(ValueOf(*nets, "NET_NAME", B("Air"), "NETWORK_NAME"), "Northern");
    EXPECT_EQ(ValueOf(*nets, "NET_NAME", B("Sea"), "NETWORK_NAME"), "South");
    EXPECT_EQ(TfmNetBookServices::NetFollowNetworkRename("Gone", "New"), 0);
}

TEST_F(NetListServices, TheMemberSortOrdersOneNetIgnoringCaseAndKeepsTheEntryIds) {
    addNet("Ops", "North", 1, 1);
    addNet("Air", "North", 2, 2);
    showNet("Ops");
    addMember("b", 1, 11, 1);
    addMember("A", 1, 12, 2);
    addMember("c", 1, 13, 3);
    showNet("Air");
    addMember("z", 2, 21, 1);
    addMember("y", 2, 22, 2);
    showNet("Ops");
    // Only the current NET, Ops, is sorted: "b", "A", "c" become "A", "b", "c" ignoring case. Each
    // name keeps its entry id (12, 11, 13) and REC_NUM_ID is renumbered 1 to 3, while Air keeps
    // "z", "y".
    TfmNetBookServices::NetSortMembers(*members);
    EXPECT_EQ(Column(*members, "NTLIST_NAME"), (QList<QByteArray>{"A", "b", "c"}));
    EXPECT_EQ(Column(*members, "REC_ENTRY_ID"), (QList<QByteArray>{"12", "11", "13"}));
    EXPECT_EQ(Column(*members, "REC_NUM_ID"), (QList<QByteArray>{"1", "2", "3"}));
    showNet("Air");
    EXPECT_EQ(Column(*members, "NTLIST_NAME"), (QList<QByteArray>{"z", "y"}));
}

}  // namespace
