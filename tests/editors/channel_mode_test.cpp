// A device's channel and mode tables: the modes of the radio type, a Mode List that is
// kept once it holds records, the named-entry lists of channels and modes, and scan-mode
// bits of network channel entries from their mode names.
#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "editors/channel_list_services.h"
#include "editors/network_list_services.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

QList<QByteArray> modeNames() {
    return Column(Table(RfSlot(), kBookMode), "MODE_NAME");
}

struct ModeCase {
    const char* radioType;
    int systemType;
    QList<QByteArray> modes;
};

class ModeTableTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ModeTableTest, HoldsTheRadioTypesModesInStandardOrder) {
    const ModeCase& c = GetParam();
    ProfileSession s(QString::fromLatin1(c.radioType), c.systemType);
    TEdcChannelBookServices::EdcReloadDeviceChannelBook(RfSlot());
    EXPECT_EQ(modeNames(), c.modes);
    // Default modes carry no radio type of their own and the template's profile id.
    for (const QByteArray& id : Column(Table(RfSlot(), kBookMode), "DEV_PROFILE_ID"))
        EXPECT_EQ(id, "0");
}

INSTANTIATE_TEST_SUITE_P(
    RadioTypes, ModeTableTest,
    ::testing::Values(ModeCase{"Kelo",
                               sstMobile,
                               {"USB", "LSB", "AM", "USBW", "LSBW", "USB 3k", "LSB 3k", "USB PT",
                                "LSB PT", "USB CW", "LSB CW", "AM CW", "CW"}},
                      ModeCase{"Pask",
                               sstStarSplitSiteRC,
                               {"USB", "LSB", "USBW", "LSBW", "USB PT", "LSB PT", "USB CW",
                                "LSB CW", "AM CW", "CW"}},
                      ModeCase{"Mirn (2010)", sstMobile, {"USB", "LSB", "AM", "CW"}},
                      ModeCase{"Pask Voice", sstDaisyChainSplitSiteRC, {"USB", "LSB"}},
                      ModeCase{"Kelox",
                               sstMobile,
                               {"USB", "LSB", "AM", "USBW", "LSBW", "USB 3k", "LSB 3k", "USB PT",
                                "LSB PT", "USB CW", "LSB CW", "AM CW", "CW", "ISB-U", "ISB-L"}}));

TEST(ChannelBookTest, BookListsFollowTheTablesAndALoadedModeListIsKept) {
    ProfileSession s;
    TEdcChannelBookServices::EdcReloadDeviceChannelBook(sdsRF1);
    TSyxDeviceConfiguration_cls& rf = Device(sdsRF1);
    const double a = AddChannel("Alpha", 3000, 1);
    const double b = AddChannel("Bravo", 4000, 1);
    AddChannel("Charlie", 5000, 1);
    ASSERT_TRUE(SetField(Table(sdsRF1, kBookChannel), "LABEL", B("Alpha"), "LABEL", B("Able")));
    ASSERT_TRUE(DeleteWhere(Table(sdsRF1, kBookChannel), "LABEL", B("Charlie")));

    // A Mode List as a load from the radio leaves it: two modes of its own.
    Dataset& modes = Table(sdsRF1, kBookMode);
    modes.emptyTable();
    AddRecord(modes, {{"MODE_NAME", B("USB")}});
    AddRecord(modes, {{"MODE_NAME", B("Data")}});

    TEdcChannelBookServices::EdcReloadDeviceChannelBook(sdsRF1);
    const TSyxBookList& channels = rf.bookLists[kBookChannel];
    ASSERT_EQ(channels.Count(), 2);
    EXPECT_EQ(channels.GetItem(0)->name, "Able");
    EXPECT_EQ(channels.GetItem(0)->entryId, a);
    EXPECT_EQ(channels.GetItem(1)->name, "Bravo");
    EXPECT_EQ(channels.GetItem(1)->entryId, b);
    EXPECT_EQ(modeNames(), (QList<QByteArray>{"USB", "Data"}));

    // The mode book list is made once, from the Mode List as it then is.
    TEdcChannelBookServices::EdcBuildDeviceModeList(sdsRF1);
    AddRecord(modes, {{"MODE_NAME", B("CW")}});
    TEdcChannelBookServices::EdcBuildDeviceModeList(sdsRF1);
    const TSyxBookList& modeList = rf.bookLists[kBookMode];
    ASSERT_EQ(modeList.Count(), 2);
    EXPECT_EQ(modeList.GetItem(1)->name, "Data");
    EXPECT_NE(dynamic_cast<TMdbBookRecord*>(modeList.GetItem(1)), nullptr);
}

// SCAN_MODE of an entry from its SCAN_MODE_NAME: the bit of the name's position in the
// device's Mode List, which depends on the radio type's modes.
struct ScanCase {
    const char* radioType;
    const char* modeName;
    qint64 scanMode;  // 99: unchanged
};

class ScanModeBitTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanModeBitTest, TakesTheBitOfTheNamedModesPosition) {
    const ScanCase& c = GetParam();
    ProfileSession s(QString::fromLatin1(c.radioType), sstMobile);
    TEdcChannelBookServices::EdcReloadDeviceChannelBook(sdsRF1);
    Dataset* networks = nullptr;
    Dataset* entries = nullptr;
    TWneNetworkBookServices::WneOpenNetworkTables(sdsRF1, networks, entries);
    const double net = AddNetwork("N");
    AddNetworkChannel(net, "Ch", 0, 99);
    entries->first();
    SetField(*entries, "RF_LABEL", B("Ch"), "SCAN_MODE_NAME", B(c.modeName));
    TWneNetworkBookServices::WneSetScanModeBit(*entries, Table(sdsRF1, kBookMode));
    EXPECT_EQ(entries->state(), DataSetState::dsBrowse);  // a browsed row is posted
    entries->refresh();
    EXPECT_EQ(F(*entries, "SCAN_MODE").asInteger(), c.scanMode);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScanModeBitTest,
    ::testing::Values(ScanCase{"Kelo", "USB", 1}, ScanCase{"Kelo", "USBW", 1 << 3},
                      ScanCase{"Pask", "USBW", 1 << 2}, ScanCase{"Kelo", "CW", 1 << 12},
                      ScanCase{"Pask", "CW", 1 << 9}, ScanCase{"Pask", "AM", 99},
                      ScanCase{"Kelo", "usb", 99}, ScanCase{"Kelo", "", 99}));

TEST(ScanModeBitTest, AnEntryBeingInsertedIsLeftForItsCallerToPost) {
    ProfileSession s;
    TEdcChannelBookServices::EdcReloadDeviceChannelBook(sdsRF1);
    Dataset* networks = nullptr;
    Dataset* entries = nullptr;
    TWneNetworkBookServices::WneOpenNetworkTables(sdsRF1, networks, entries);
    AddNetwork("N");
    entries->append();
    F(*entries, "REC_NUM_ID").setInteger(1);
    F(*entries, "SCAN_MODE_NAME").setString("LSB");
    TWneNetworkBookServices::WneSetScanModeBit(*entries, Table(sdsRF1, kBookMode));
    EXPECT_EQ(entries->state(), DataSetState::dsInsert);
    EXPECT_EQ(F(*entries, "SCAN_MODE").asInteger(), 2);
    entries->cancel();
    // An empty Mode List changes nothing.
    Table(sdsRF1, kBookMode).emptyTable();
    entries->append();
    F(*entries, "SCAN_MODE").setInteger(4);
    F(*entries, "SCAN_MODE_NAME").setString("USB");
    TWneNetworkBookServices::WneSetScanModeBit(*entries, Table(sdsRF1, kBookMode));
    EXPECT_EQ(F(*entries, "SCAN_MODE").asInteger(), 4);
    entries->cancel();
}

}  // namespace
