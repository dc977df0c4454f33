// The Address List update from a 3G network: members and groups matched by station name,
// conflicts reported, merges, appends within the record limit, the report text, the ids
// of the new entries, and one transaction.
#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "net3g/address_list_update.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/main_window_hooks.h"
#include "profile/networks_3g.h"
#include "profile/system_model.h"

namespace {

// Each test starts from the prepared list tables, with networks NET1 and OTHER on record and their
// ids kept to compare with NET_BK_ENTRY_ID, and a NET1 network object holding the member
// "12=ALPHA,". Every SetModified call is recorded, so a test can check how often the main window
// was told of a change and with what value.
class AddressUpdateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PrepareListTables(kProgram);
        netId = AddNetwork("NET1", 10);
        otherId = AddNetwork("OTHER", 10);
        network.Members = {"12=ALPHA,"};
        // The hook captures this fixture, so TearDown must put back empty hooks before the fixture
        // is destroyed; otherwise a later SetModified call would write into a dead object.
        RuvoMainWindowHooks().SetModified = [this](bool m) { modifiedCalls << m; };
    }
    void TearDown() override { RuvoMainWindowHooks() = TMainWindowHooks{}; }
    Dataset& addresses() { return Table(SyxDeviceSlotOf(kBookAddress), kBookAddress); }
    // Adds an entry with call type 1, which the update replaces with 11 on the entries it merges
    // or appends. The binding fields RF_ADR_NETW_NAME and NET_BK_ENTRY_ID are written only for a
    // non-empty net.
    void addAddress(const QByteArray& name, const QByteArray& address, const QByteArray& net = {},
                    double id = 0) {
        QList<QPair<const char*, FieldValue>> v = {{"STATION_NAME", B(name)},
                                                   {"CALL_ADDRESS", B(address)},
                                                   {"CALL_TYPE", FieldValue::integer(1)}};
        if (!net.isEmpty())
            v << QPair<const char*, FieldValue>{"RF_ADR_NETW_NAME", B(net)}
              << QPair<const char*, FieldValue>{"NET_BK_ENTRY_ID", FieldValue::real(id)};
        AddRecord(addresses(), v);
    }
    // Reads one field of the entry found by station name, as bytes, so numbers come back as text
    // such as "11".
    QByteArray field(const QByteArray& station, const char* name) {
        return ValueOf(addresses(), "STATION_NAME", B(station), name);
    }

    ProfileSession session;
    // The name is that of the network registered as netId; the entries the update appends end up
    // bound to that id.
    T3GNetwork network{"NET1"};
    double netId = 0, otherId = 0;
    QList<bool> modifiedCalls;
};

// EXISTING stays first and the two new members follow in list order, numbered on from it
// (REC_NUM_ID 1 to 3), each with its own non-zero REC_ENTRY_ID, call type 11 and a binding to NET1
// with its id. The copy marks the address book modified and calls SetModified exactly once, with
// true.
TEST_F(AddressUpdateTest, NewMembersAreAppendedWithTheirIdsAndTheNetworkBinding) {
    addAddress("EXISTING", "3");
    network.Members = {"12=ALPHA,", "13=BRAVO,"};
    EXPECT_EQ(UpdateAddressList(network, T3GAddressCopy::Members),
              QStringLiteral("2 entries copied (or merged)\r\n"));
    Dataset& t = addresses();
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(Column(t, "STATION_NAME"), (QList<QByteArray>{"EXISTING", "ALPHA", "BRAVO"}));
    EXPECT_EQ(Column(t, "REC_NUM_ID"), (QList<QByteArray>{"1", "2", "3"}));
    EXPECT_EQ(field("ALPHA", "CALL_ADDRESS"), "12");
    EXPECT_EQ(field("ALPHA", "CALL_TYPE"), "11");
    EXPECT_EQ(field("ALPHA", "RF_ADR_NETW_NAME"), "NET1");
    EXPECT_EQ(
        addresses()
            .lookup(QStringLiteral("STATION_NAME"), {B("ALPHA")}, QStringLiteral("NET_BK_ENTRY_ID"))
            .toFloat(),
        netId);
    EXPECT_GT(
        addresses()
            .lookup(QStringLiteral("STATION_NAME"), {B("BRAVO")}, QStringLiteral("REC_ENTRY_ID"))
            .toFloat(),
        0);
    EXPECT_NE(field("ALPHA", "REC_ENTRY_ID"), field("BRAVO", "REC_ENTRY_ID"));
    EXPECT_EQ(SyxBookDevice[kBookAddress]->modified[kBookAddress], 1);
    EXPECT_EQ(modifiedCalls, QList<bool>{true});
}

// Each case holds one entry ALPHA that matches the member and the group "12=ALPHA,G,1" by name, so
// nothing is appended and only the match decides. The rules: a different address is never copied;
// a member with the same address merges only when bound to another network, losing that binding; a
// group with the same address merges whatever its binding, keeping NET1 and dropping OTHER. The
// address never changes.
TEST_F(AddressUpdateTest, TheCasesOfTheMatchedEntries) {
    const struct {
        const char* what;
        T3GAddressCopy copy;
        const char* recordAddress;
        const char* boundTo;  // empty: no binding
        const char* report;
        const char* bindingAfter;
        int callTypeAfter;
    } cases[] = {
        {"member, other address", T3GAddressCopy::Members, "13", "", "Address 12 not copied", "",
         1},
        {"member bound to another network", T3GAddressCopy::Members, "12", "OTHER",
         "1 entries copied (or merged)\r\n", "", 11},
        {"member bound to this network", T3GAddressCopy::Members, "12", "NET1",
         "Address 12 not copied", "NET1", 1},
        {"member bound to none", T3GAddressCopy::Members, "12", "", "Address 12 not copied", "", 1},
        {"group bound to this network", T3GAddressCopy::Groups, "12", "NET1",
         "1 entries copied (or merged)\r\n", "NET1", 11},
        {"group bound to another network", T3GAddressCopy::Groups, "12", "OTHER",
         "1 entries copied (or merged)\r\n", "", 11},
        {"group, other address", T3GAddressCopy::Groups, "13", "", "Address 12 not copied", "", 1},
    };
    for (const auto& c : cases) {
        // Emptied each round so the case's ALPHA is the only entry, and a count of 1 afterwards
        // means nothing was appended.
        addresses().emptyTable();
        const QByteArray bound = c.boundTo;
        // An unbound entry passes otherId too, but addAddress ignores the id when net is empty.
        addAddress("ALPHA", c.recordAddress, bound, bound == "NET1" ? netId : otherId);
        network.Members = {"12=ALPHA,"};
        network.Groups = {"12=ALPHA,G,1"};
        EXPECT_EQ(UpdateAddressList(network, c.copy), QString::fromLatin1(c.report)) << c.what;
        EXPECT_EQ(addresses().recordCount(), 1) << c.what;
        EXPECT_EQ(field("ALPHA", "RF_ADR_NETW_NAME"), c.bindingAfter) << c.what;
        EXPECT_EQ(field("ALPHA", "CALL_TYPE"), QByteArray::number(c.callTypeAfter)) << c.what;
        EXPECT_EQ(field("ALPHA", "CALL_ADDRESS"), c.recordAddress) << c.what;
        // A binding that stays keeps its entry id; one that goes loses it.
        const FieldValue id = addresses().lookup(QStringLiteral("STATION_NAME"), {B("ALPHA")},
                                                 QStringLiteral("NET_BK_ENTRY_ID"));
        // Entries left unmerged, with call type 1, keep what addAddress gave them and are not
        // checked.
        if (QByteArray(c.bindingAfter) == "NET1") {
            EXPECT_EQ(id.toFloat(), netId) << c.what;
        } else if (c.callTypeAfter == 11) {
            EXPECT_TRUE(id.isNull()) << c.what;
        }
    }
}

// With nothing to copy the report has no trailing line break and SetModified is never called.
TEST_F(AddressUpdateTest, NothingToCopy) {
    network.Members.clear();
    EXPECT_EQ(UpdateAddressList(network, T3GAddressCopy::Members),
              QStringLiteral("No entries copied"));
    EXPECT_TRUE(modifiedCalls.isEmpty());
}

// Eight entries under a limit of 10 leave room for two: M1 and M2 go in, and the report adds a
// blank line and the limit message. With the table full no group goes in, and the count line then
// has a single line break before the message. A limit of 12 lets G1 and G2 in, in list order, as
// the address of G2 shows.
TEST_F(AddressUpdateTest, TheRecordLimitStopsTheCopy) {
    for (int i = 0; i < 8; ++i)
        addAddress("S" + QByteArray::number(i), QByteArray::number(100 + i));
    GlmBkDataLimits->maxRecords[kBookAddress] = 10;
    network.Members = {"1=M1,", "2=M2,", "3=M3,", "4=M4,", "5=M5,"};
    network.Groups = {"21=G1,G,1", "22=G2,G,1", "23=G3,G,2"};
    EXPECT_EQ(UpdateAddressList(network, T3GAddressCopy::Members),
              QStringLiteral("2 entries copied (or merged)\r\n\r\nNo more Address List entries "
                             "allowed"));
    EXPECT_EQ(addresses().recordCount(), 10);
    EXPECT_EQ(UpdateAddressList(network, T3GAddressCopy::Groups),
              QStringLiteral("No entries copied\r\nNo more Address List entries allowed"));
    GlmBkDataLimits->maxRecords[kBookAddress] = 12;
    EXPECT_EQ(UpdateAddressList(network, T3GAddressCopy::Groups),
              QStringLiteral("2 entries copied (or merged)\r\n\r\nNo more Address List entries "
                             "allowed"));
    EXPECT_EQ(field("G2", "CALL_ADDRESS"), "22");
}

// Calls the copy directly, with no record limit and netId as the binding, so its exception reaches
// the test. Afterwards ALPHA is gone and EXISTING keeps its OTHER binding and call type 1: the
// append and the merge made before the failure are both undone.
TEST_F(AddressUpdateTest, AFailedCopyLeavesTheAddressListAsItWas) {
    addAddress("EXISTING", "3", "OTHER", otherId);
    // BRAVO is in the table but hidden from the walk, so its append fails with a key
    // violation after ALPHA was appended and EXISTING merged.
    addAddress("BRAVO", "99");
    network.Members = {"12=ALPHA,", "3=EXISTING,", "13=BRAVO,"};
    Dataset& t = addresses();
    // The filter decides what the walk sees, so BRAVO finds no match by name and is taken as new
    // while the table still holds it.
    t.setFilters({Filter{QStringLiteral("STATION_NAME<>BRAVO"), [](const RecordRef& r) {
                             return r.text(QStringLiteral("STATION_NAME")) != "BRAVO";
                         }}});
    int copied = 0;
    EXPECT_THROW(
        Net3GCopyToAddressList(t, network, T3GAddressCopy::Members, kNoRecordLimit, netId, copied),
        RuvoException);
    // Cleared so the comparison sees every record, BRAVO included.
    t.clearFilters();
    EXPECT_EQ(Column(t, "STATION_NAME"), (QList<QByteArray>{"EXISTING", "BRAVO"}));
    EXPECT_EQ(field("EXISTING", "RF_ADR_NETW_NAME"), "OTHER");
    EXPECT_EQ(field("EXISTING", "CALL_TYPE"), "1");
    // The table is usable afterwards, and the data file agrees with what it shows.
    t.refresh();
    EXPECT_EQ(t.recordCount(), 2);
}

}  // namespace
