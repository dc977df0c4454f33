// Data limits from the radio type's defaults and from the Control List, and the Control
// List services that follow the item definitions.
#include "profile/data_limits.h"

#include <gtest/gtest.h>

#include "../support/profile_session.h"
#include "../support/scripted_prompts.h"
#include "editors/control_list_services.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"

namespace {

// Looks up a field of the dataset by its Latin-1 name.
Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}

// Builds the default Control List of the sdsRF1 slot, then returns that slot's Control List work
// table.
Dataset& controlList() {
    GmnBuildDefaultControlList(sdsRF1);
    return *SyxDeviceTable[sdsRF1]->workTables[kBookControl];
}

// Finds the row of the item by ITEM_ID, sets its VALUE and, when word is 0 or more, its access
// word in SYS_REC, then posts; a missing item fails the test and ends only this helper.
void setItem(Dataset& t, int item, const QByteArray& value, int word = -1) {
    ASSERT_TRUE(t.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)})) << item;
    t.edit();
    F(t, "VALUE").setString(value);
    if (word >= 0) TGdbDBCommonServices::WriteAccessWord(F(t, "SYS_REC"), word);
    t.post();
}

// A fresh session's limits, before anything is read from the Control List.
TEST(DataLimitsTest, ANewProfileTakesItsLimitsFromTheRadioTypesDefaults) {
    ProfileSession s;
    const TGlmBkDataLimits_cls& l = *GlmBkDataLimits;
    EXPECT_EQ(l.GetMaxRecords(kBookChannel), 400);
    EXPECT_EQ(l.GetMaxRecords(kBookNetwork),
              20);  // "no limit": the type description's second field
    EXPECT_EQ(l.GetMaxRecords(kBookNet), 20);
    EXPECT_EQ(l.GetMaxRecords(kBookNetworkChannels), 100);
    EXPECT_EQ(l.GetMaxRecords(kBookAddress), 500);
    EXPECT_EQ(l.GetMaxRecords(kBookPhoneLink), 30);
    EXPECT_EQ(l.GetMaxRecords(kBookNetMembers), 20);
    // The Control List itself has no record limit.
    EXPECT_EQ(l.GetMaxRecords(kBookControl), kNoRecordLimit);
    EXPECT_EQ(l.rxMin, 1600);
    EXPECT_EQ(l.txMax, 29999);
}

TEST(DataLimitsTest, TheControlListFeedsTheLimitsAndTheExtendedChannelOption) {
    ProfileSession s;
    Dataset& ctrl = controlList();
    setItem(ctrl, 2, QByteArray(1, '\xA5'));
    setItem(ctrl, 143, "250");
    setItem(ctrl, 6, "20000");
    setItem(ctrl, 2029, "1");
    // The limits hold what the last LoadLimits read, so it runs again after the items change.
    GlmBkDataLimits->LoadLimits();
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookChannel), 600);
    // Item 143 gives the Address List maximum: "250" gives 250 records.
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookAddress), 250);
    // Item 6 gives rxMax directly.
    EXPECT_EQ(GlmBkDataLimits->rxMax, 20000);
    // With item 2029 set to "1", TxBarred answers true for 0 and false for 1.
    EXPECT_TRUE(GlmBkDataLimits->TxBarred(0));
    EXPECT_FALSE(GlmBkDataLimits->TxBarred(1));

    setItem(ctrl, 2, "100");
    setItem(ctrl, 10, "5");
    setItem(ctrl, 1027, "2");
    GlmBkDataLimits->LoadLimits();
    // ApplyExtendedChannelOption runs after the load; the channel maximum stays 600 although item
    // 2 now reads "100".
    GlmBkDataLimits->ApplyExtendedChannelOption();
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookChannel), 600);
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookNetwork), 20);

    // Only items that feed a limit ask for a reload.
    ASSERT_TRUE(ctrl.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(143)}));
    ctrl.edit();
    F(ctrl, "VALUE").setString("251");
    // The answer follows the edited value against what the limits hold: 251 differs from the
    // loaded 250, 250 does not.
    EXPECT_TRUE(GlmBkDataLimits->ItemChangesLimits(ctrl));
    F(ctrl, "VALUE").setString("250");
    EXPECT_FALSE(GlmBkDataLimits->ItemChangesLimits(ctrl));
    // The edit is dropped, so item 143 keeps "250" on its row.
    ctrl.cancel();
    ASSERT_TRUE(ctrl.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(19)}));
    // Item 19 feeds no limit, so it never asks for a reload.
    EXPECT_FALSE(GlmBkDataLimits->ItemChangesLimits(ctrl));

    setItem(ctrl, 143, "many");
    // A limit item that is not a number makes the whole load raise.
    EXPECT_THROW(GlmBkDataLimits->LoadLimits(), EConvertError);
}

// The limits load as one unit: a limit item that is no number raises the conversion error
// and leaves every limit as it was, the channel maximum read before it included.
TEST(DataLimitsTest, ABadLimitItemLeavesEveryLimitAsItWas) {
    ProfileSession s;
    Dataset& ctrl = controlList();
    GlmBkDataLimits->LoadLimits();
    // A copy of the limits as they were, to compare after each failed load.
    const TGlmBkDataLimits_cls before = *GlmBkDataLimits;
    setItem(ctrl, 2, "123");
    setItem(ctrl, 5, "1700");
    // Two kinds of bad text: not a number at all, and 4294967296, one more than the largest 32-bit
    // unsigned value.
    for (const QByteArray& bad : {QByteArray("lots"), QByteArray("4294967296")}) {
        setItem(ctrl, 6, bad);
        EXPECT_THROW(GlmBkDataLimits->LoadLimits(), EConvertError);
        EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookChannel), before.GetMaxRecords(kBookChannel));
        EXPECT_EQ(GlmBkDataLimits->rxMin, before.rxMin);
        EXPECT_EQ(GlmBkDataLimits->rxMax, before.rxMax);
    }
    // Once item 6 reads as a number, the same load also takes the 123 of item 2 and the 1700 of
    // item 5.
    setItem(ctrl, 6, "20000");
    GlmBkDataLimits->LoadLimits();
    EXPECT_EQ(GlmBkDataLimits->GetMaxRecords(kBookChannel), 123);
    EXPECT_EQ(GlmBkDataLimits->rxMin, 1700);
}

// Looking up a "no limit" item leaves the shared definitions table as it stood: the
// Control List editor's device filter, index and position stay.
TEST(DataLimitsTest, LookingUpALimitLeavesTheDefinitionsAsTheyStood) {
    // The definitions table also serves the Control List editor, so a lookup must leave its
    // filter, index and cursor where it found them.
    ProfileSession s;
    Dataset& defs = *GdbTemplates().CtrDfn00;
    const QString index = defs.indexName();
    // The lookup gives "20" for item type 10 on sdsRF1, in both states of the table.
    EXPECT_EQ(GlmLimitFromItemType(10, sdsRF1), "20");
    EXPECT_FALSE(defs.filtered());
    EXPECT_EQ(defs.indexName(), index);
    // Filtered to the junction box's items, on one of them.
    defs.setFilters(
        {Filter::equals(QStringLiteral("APPLIES_TO_DEV"), SyxSlotInfo(sdsJB1).deviceName)});
    defs.last();
    const Bookmark at = defs.bookmark();
    const int shown = defs.recordCount();
    EXPECT_EQ(GlmLimitFromItemType(10, sdsRF1), "20");
    EXPECT_EQ(defs.filters().size(), 1);
    EXPECT_EQ(defs.recordCount(), shown);
    EXPECT_EQ(defs.bookmark(), at);
    EXPECT_EQ(defs.indexName(), index);
    // The filter comes off before the test ends.
    defs.clearFilters();
}

TEST(ControlListServicesTest, ItemsForcedByOtherItems) {
    ProfileSession s;
    Dataset& ctrl = controlList();
    Dataset& defs = *GdbTemplates().CtrDfn00;
    // Positions the definitions on the item's definition by the empty index name, finds the item's
    // Control List row, and returns the off and on flags that CtrGetItemDependency reports for it.
    auto dependency = [&](int item) {
        defs.setIndexName(QString());
        EXPECT_TRUE(defs.findKey({FieldValue::integer(item)}));
        EXPECT_TRUE(ctrl.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)}));
        bool off = false, on = false;
        TCtrControlBookServices::CtrGetItemDependency(ctrl, off, on);
        return std::make_pair(off, on);
    };
    struct Case {
        int item, other;
        const char* value;
        bool off, on;
    };
    // Each case sets the other item first, then reads the dependency: with item 2039 at "1", item
    // 1005 is forced on; at "2" or "0", forced off.
    const Case cases[] = {{1005, 2039, "1", false, true}, {1005, 2039, "2", true, false},
                          {1005, 2039, "0", true, false}, {1019, 2039, "2", true, false},
                          {1019, 2039, "3", false, true}, {1019, 2039, "1", false, false},
                          {1025, 22, "30", true, false},  {1025, 22, "125", false, false}};
    for (const Case& c : cases) {
        setItem(ctrl, c.other, c.value);
        EXPECT_EQ(dependency(c.item), std::make_pair(c.off, c.on)) << c.item << "=" << c.value;
    }
    // On a 4730 the power limit is 24.
    SyxRadioType->SetRadioType(QStringLiteral("4730"));
    setItem(ctrl, 22, "30");
    EXPECT_EQ(dependency(1025), std::make_pair(false, false));
    // Item 85 at "1" with both access bits set; item 1031 is then forced off.
    setItem(ctrl, 85, "1", kAccAdminHidden | kAccFactoryLocked);
    EXPECT_EQ(dependency(1031), std::make_pair(true, false));
}

TEST(ControlListServicesTest, SyncKeepsTheDevicesItemsInDefinitionOrder) {
    ProfileSession s(QStringLiteral("Kelo"), sstSimpleRC);
    GmnBuildDefaultControlList(sdsJB1);
    Dataset& jb = *SyxDeviceTable[sdsJB1]->workTables[kBookControl];
    const int items = jb.recordCount();
    // A list that already has every item of the device keeps its count.
    TCtrControlBookServices::CtrSyncControlList(sdsJB1, jb);  // complete: untouched
    EXPECT_EQ(jb.recordCount(), items);
    // Item 3 is added by hand to the junction box's list; the sync takes it away again, as the
    // check below shows.
    jb.appendRecord({{QStringLiteral("ITEM_ID"), FieldValue::integer(3)},
                     {QStringLiteral("ITEM_NAME"), FieldValue::bytes("RF item")}});
    // Item 143 gets its own value and a user-locked access word, to see both survive the sync.
    setItem(jb, 143, "123", kAccUserLocked);
    TCtrControlBookServices::CtrSyncControlList(sdsJB1, jb);
    EXPECT_EQ(jb.recordCount(), items);
    EXPECT_FALSE(jb.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(3)}));
    ASSERT_TRUE(jb.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(143)}));
    EXPECT_EQ(F(jb, "VALUE").asString(), "123");
    EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(F(jb, "SYS_REC")), kAccUserLocked);
    // The sync leaves the shared definitions unfiltered.
    EXPECT_FALSE(GdbTemplates().CtrDfn00->filtered());
}

TEST(ControlListServicesTest, AddressGridTextKeepsWholeAddressesUpTo1200Characters) {
    ScriptedPrompts prompts;
    QList<QByteArray> cells;
    // Twenty cells of 70 characters each, too many to fit.
    for (int i = 0; i < 20; ++i) cells << QByteArray(70, char('a' + i));
    const QByteArray text = CtrAddressGridToText(cells);
    // 16 cells of 70 plus 15 commas make 1135 characters; a 17th cell would make 1206, over 1200,
    // so it and the rest are dropped whole.
    EXPECT_EQ(text.size(), 1135);
    EXPECT_EQ(text.count(','), 15);
    // The cells list is changed in place: the cells that did not fit are emptied.
    EXPECT_TRUE(cells[15].size() == 70 && cells[16].isEmpty() && cells[19].isEmpty());
    // The cut is reported once, in one message box.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("The address list is too long, last addresses could be trancated"));
    QList<QByteArray> few = {"B", "ccc", "", "aa"};
    EXPECT_EQ(CtrAddressGridToText(few), "ccc,aa");  // one-character cells are skipped
    // GridSort sorts in place: "B" comes before "aa" in byte order, and the empty cell goes to the
    // end.
    GridSort(few);
    EXPECT_EQ(few.mid(0, 4), QList<QByteArray>({"B", "aa", "ccc", ""}));
    int pos = 1;
    // pos is moved past what was read.
    EXPECT_EQ(TCtrControlBookServices::CtrNextOptionToken("N1,600,1;1|ch", pos), "1");
    EXPECT_EQ(pos, 2);
    pos = 1;
    // From position 1 the next combo item is empty; from position 2 it is "On,1".
    EXPECT_EQ(TCtrControlBookServices::CtrNextComboItem("E~On,1~Off|u", pos), "");
    pos = 2;
    EXPECT_EQ(TCtrControlBookServices::CtrNextComboItem("E~On,1~Off|u", pos), "On,1");
}

}  // namespace
