// The profile's system model and the constant tables.
#include "profile/system_model.h"

#include <gtest/gtest.h>

#include "profile/constants.h"

namespace {

// Each test starts from system type 0 and frees the configurations at the end, because
// SetSystemType fills the global SyxDeviceTable.
class SystemModelTest : public ::testing::Test {
  protected:
    void SetUp() override { cfg.SetSystemType(0); }
    void TearDown() override { cfg.FreeDeviceConfigurations(); }
    TSyxCurrentSysCfg_cls cfg;
};

TEST_F(SystemModelTest, EverySystemTypeGetsItsSlotsAndListsResolveToRfOrJunctionBox) {
    // slotSet is a bit mask: bit n set means SyxDeviceTable[n] is filled, so 9 (binary 1001) means
    // slots 0 and 3; rf is the slot that lists 0, 1, 2 and 6 resolve to.
    struct Case {
        int type;
        const char* name;
        quint16 slotSet;
        int rf;
    };
    const Case cases[] = {{0, "Mobile", 9, sdsRF1},
                          {1, "Dual Mobile", 25, sdsRF1},
                          {2, "Simple RC", 169, sdsRF1},
                          {3, "Multiple Control Points RC", 185, sdsRF1},
                          {4, "Star Split Site RC", 494, sdsRF_TX},
                          {5, "Daisy Chain Split Site RC", 1710, sdsRF_TX}};
    for (const Case& c : cases) {
        // The previous type's configurations are freed first, so that no slot from it remains.
        cfg.FreeDeviceConfigurations();
        ASSERT_TRUE(cfg.SetSystemType(c.type));
        EXPECT_EQ(cfg.systemName, QString::fromLatin1(c.name));
        EXPECT_EQ(cfg.slotSet, c.slotSet);
        for (int slot = 0; slot < kSlotCount; ++slot)
            EXPECT_EQ(SyxDeviceTable[slot] != nullptr, bool((c.slotSet >> slot) & 1))
                << c.name << " slot " << slot;
        // Lists 0, 1, 2 and 6 go to the RF slot of the type.
        for (int list : {0, 1, 2, 6})
            EXPECT_EQ(SyxDeviceSlotOf(list), c.rf) << c.name << " list " << list;
        // Lists 3, 4 and 5 always go to the first junction box, whatever the type.
        for (int list : {3, 4, 5})
            EXPECT_EQ(SyxDeviceSlotOf(list), sdsJB1) << c.name << " list " << list;
        // The mode book has no device; the other two books point at the same configuration objects
        // as the slot table.
        EXPECT_EQ(SyxBookDevice[kBookMode], nullptr);
        EXPECT_EQ(SyxBookDevice[kBookNetworkChannels], SyxDeviceTable[c.rf]);
        EXPECT_EQ(SyxBookDevice[kBookCustomKeys], SyxDeviceTable[sdsJB1]);
        // Each of the indexes 1 to 8 of deviceSelected must be 1 after SetSystemType.
        for (int i = 1; i <= 8; ++i) EXPECT_EQ(cfg.deviceSelected[i], 1);
    }
    // A new configuration: all process flags set, nothing modified, no tables.
    const TSyxDeviceConfiguration_cls& d = *SyxDeviceTable[sdsJB1];
    // d is the junction box of the last case, type 5, just after it was made.
    for (int list = 0; list < kBookCount; ++list) {
        EXPECT_EQ(d.process[list], 1);
        EXPECT_EQ(d.modified[list], 0);
        EXPECT_EQ(d.workTables[list], nullptr);
    }
}

TEST_F(SystemModelTest, AnInvalidSystemTypeIsRefusedAndChangesNothing) {
    // Star Split Site RC is set first, so the refused calls can be seen to leave the type, the
    // name and the RF_TX configuration pointer untouched.
    cfg.SetSystemType(sstStarSplitSiteRC);
    TSyxDeviceConfiguration_cls* tx = SyxDeviceTable[sdsRF_TX];
    // Only types 0 to 5 are valid, so both 6 and -1 are refused.
    EXPECT_FALSE(cfg.SetSystemType(6));
    EXPECT_FALSE(cfg.SetSystemType(-1));
    EXPECT_EQ(cfg.systemType, sstStarSplitSiteRC);
    EXPECT_EQ(cfg.systemName, QStringLiteral("Star Split Site RC"));
    EXPECT_EQ(SyxDeviceTable[sdsRF_TX], tx);
}

TEST(RadioTypeTest, LookupsByNameIncludingTheShortNames) {
    struct Case {
        const char* name;
        quint16 modes;
        int number;
        const char* file;
    };
    // Lookups are exact and case sensitive: "kelo" gives 0 modes, number 0 and no file name;
    // "Mirn" and "Mirn Mobile" get numbers but the Not_Supported file.
    const Case cases[] = {{"Pask", 0x1F9B, 2, "Pask"},
                          {"Kelo", 0x1FFF, 0, "Kelo"},
                          {"Mirn (2010)", 0x1007, 1, "Mirn"},
                          {"Mirn", 0x1007, 1, "Not_Supported"},
                          {"Mirn Mobile", 0x0007, 3, "Not_Supported"},
                          {"Mirn (2011) Mirn Mobile", 0x0007, 3, "Mirn_Mobile"},
                          {"Pask Voice", 0x0003, 4, "Pask_Voice"},
                          {"Kelox", 0x7FFF, 7, "Kelox"},
                          {"Wend", 0x0007, 12, "Wend"},
                          {"Sorv", 0x7FFF, 15, "Sorv"},
                          {"Yarl", 0x1FFF, 16, "Yarl"},
                          {"kelo", 0, 0, ""}};
    for (const Case& c : cases) {
        const QString n = QString::fromLatin1(c.name);
        EXPECT_EQ(SyxRadioTypeModeSet(n), c.modes) << c.name;
        EXPECT_EQ(SyxRadioTypeNumber(n), c.number) << c.name;
        EXPECT_EQ(SyxRadioTypeFileName(n), QString::fromLatin1(c.file)) << c.name;
    }
    // Number 16 maps to code 12, and 8 has no code, giving -1.
    EXPECT_EQ(SyxRadioTypeCodeOfNumber(16), 12);
    EXPECT_EQ(SyxRadioTypeCodeOfNumber(8), -1);
}

TEST(RadioTypeTest, SetRadioTypeSelectsTheDefaultsTableAndRefusesUnknownNames) {
    TSyxRadioType_cls rt;
    // A new object knows 13 names, and none is selected yet.
    EXPECT_EQ(rt.names.size(), 13);
    EXPECT_TRUE(rt.currentName.isEmpty());
    // "4730" selects the RTDfltSorv.db table and counts as manpack family.
    ASSERT_TRUE(rt.SetRadioType(QStringLiteral("4730")));
    EXPECT_EQ(rt.DefaultsTableName(), QStringLiteral("RTDfltSorv.db"));
    EXPECT_TRUE(SyxIsManpackFamily(rt));
    // The types without a defaults table keep the previous selection.
    ASSERT_TRUE(rt.SetRadioType(QStringLiteral("4730M")));
    EXPECT_EQ(rt.DefaultsTableName(), QStringLiteral("RTDfltSorv.db"));
    // An unknown name returns false and keeps the previous selection.
    EXPECT_FALSE(rt.SetRadioType(QStringLiteral("Nope")));
    EXPECT_EQ(rt.currentName, QStringLiteral("4730M"));
    ASSERT_TRUE(rt.SetRadioType(QStringLiteral("Kelo")));
    EXPECT_FALSE(SyxIsManpackFamily(rt));
    // Kelo is not manpack family, and its default sideband mask is 1.
    EXPECT_EQ(rt.defaultSidebandMask, 1);
}

TEST(ModeNameTest, ExactCaseSensitiveIndexes) {
    // Names must match exactly: "usb" is not found and gives 15, just above the 14 of ISB-L.
    EXPECT_EQ(SyxModeNameIndex(QStringLiteral("USB")), 0);
    EXPECT_EQ(SyxModeNameIndex(QStringLiteral("ISB-L")), 14);
    EXPECT_EQ(SyxModeNameIndex(QStringLiteral("usb")), 15);
}

TEST(BookListTest, FindByExactIdAndName) {
    TSyxBookList list;
    SyxAddBookRec(list, new TSyxBookRec("Alpha", 0.1));
    SyxAddBookRec(list, new TSyxBookRec("Beta", 0.2));
    int i = -1;
    // FindById returns the position through i; 0.2 was added second, so i is 1.
    EXPECT_TRUE(list.FindById(0.2, i));
    EXPECT_EQ(i, 1);
    EXPECT_FALSE(list.FindById(std::nextafter(0.2, 1.0), i));  // one binary digit off
    EXPECT_TRUE(list.FindByName("Alpha", i));
    EXPECT_EQ(i, 0);
    // FindByName is case sensitive, so "alpha" does not find "Alpha".
    EXPECT_FALSE(list.FindByName("alpha", i));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(ConstantsTest, VocabularyAndDeviceTypes) {
    TQuorvLngGlobalConst c;
    // Each text is found by a base constant plus an offset; an offset with no entry gives an empty
    // text, as with offset 9 here.
    EXPECT_EQ(c.text(kVocCallSystem + 10), QStringLiteral("3G ALE"));
    EXPECT_TRUE(c.text(kVocCallSystem + 9).isEmpty());
    EXPECT_EQ(c.text(kVocSounding + 6), QStringLiteral("11.0"));
    EXPECT_EQ(c.callType(3).code, QStringLiteral("EM"));
    EXPECT_TRUE(c.callType(4).code.isEmpty() && c.callType(4).display.isEmpty());
    EXPECT_EQ(c.text(kVocSlotText + sdsRC_CTRL1),
              QStringLiteral("Remote Control on control site 1 "));
    EXPECT_TRUE(c.text(kVocSlotText + sdsMN).isEmpty());
    EXPECT_EQ(c.text(kVocListName + kBookNet), QStringLiteral("Net List"));
    EXPECT_TRUE(c.text(kVocListName + kBookNetMembers).isEmpty());
    EXPECT_EQ(c.text(kVocIncomingCalls + 2), QStringLiteral("Members only"));
    EXPECT_EQ(c.text(kVocSlotWidth + 1), QStringLiteral("Fixed"));
    // Types 9 and 11 are distinct entries that share the name UNKNOWN, and 15 has no entry at all,
    // giving nullptr.
    ASSERT_NE(c.deviceType(9), nullptr);
    EXPECT_EQ(c.deviceType(9)->name, QStringLiteral("UNKNOWN"));
    EXPECT_EQ(c.deviceType(11)->name, QStringLiteral("UNKNOWN"));
    EXPECT_NE(c.deviceType(9), c.deviceType(11));
    EXPECT_EQ(c.deviceType(15), nullptr);
}

TEST(ConstantsTest, FieldNamesAndAccessRanges) {
    TGstGlobalConst_cls g;
    // fieldNames has gaps; index 20, for one, is empty.
    EXPECT_EQ(g.fieldNames[0], QStringLiteral("LABEL"));
    EXPECT_EQ(g.fieldNames[54], QStringLiteral("SLOT_WIDTH"));
    EXPECT_TRUE(g.fieldNames[20].isEmpty());
    EXPECT_EQ(g.fieldAccessIndex(QStringLiteral("NET_ADDRESS")), 45);
    EXPECT_EQ(g.itemBases[sdsJB2], 100);
    EXPECT_EQ(g.deviceNames[sdsAB], QStringLiteral("Adaptor Box"));
    EXPECT_EQ(g.bitmapNames[26], QStringLiteral("Warn"));
    // A range maps the fields firstField to lastField onto indexes starting at firstIndex; for the
    // net book these run from 45 (NET_ADDRESS) to 54 (SLOT_WIDTH).
    const TGstFieldAccessRange net = g.fieldAccessRanges[kBookNet];
    EXPECT_EQ(net.firstIndex, 45);
    EXPECT_EQ(net.lastField - net.firstField + net.firstIndex, 54);  // NET_ADDRESS to SLOT_WIDTH
    EXPECT_EQ(g.fieldAccessRanges[kBookKeypad].firstField, 3);
}

}  // namespace
