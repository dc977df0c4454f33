// The Control List page without its window: the control each type description gives,
// the items a radio type or an access word hides, the rows of a device's Control List
// with the missing items added from the radio type's defaults (paired by item number),
// the numbers, lists and memos as stored and shown, and the option items that follow
// a changed item.
#include "editors/control_page.h"

#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "editors/control_list_services.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

using P = TCtrControlPage;

// Checks the Control List page's helpers without a window: Describe turns an item's type
// description into a TCtrItemDescription, and the rest are checked against that.
// HiddenForRadioType and HiddenByAccess decide which items a page leaves out. ShownNumber,
// StoredNumber, ListIndex, ListValue and the memo helpers convert between stored values and shown
// text. Prepare builds a device's page rows and adds missing items to the table.
// CtrFollowDependencies rewrites option items after a change. Tests that touch tables open a
// ProfileSession and run GmnBuildDefaultControlList before Prepare or the dependency calls.
TCtrItemDescription describe(int id, const char* type, const QString& radio = "Kelo") {
    return P::Describe(id, "Name", "", type, false, radio);
}

// The password flag follows the item number, not the text: items 106, 119 and 162 get it with the
// same T10 type that leaves item 1 without it.
TEST(ControlPageTest, TheTypeDescriptionGivesTheControl) {
    const TCtrItemDescription text = describe(1, "T16");
    EXPECT_EQ(text.kind, TCtrItemKind::Text);
    EXPECT_EQ(text.maxLength, 16);
    EXPECT_FALSE(text.password);
    EXPECT_TRUE(describe(106, "T10").password);
    EXPECT_TRUE(describe(119, "T10").password);
    EXPECT_TRUE(describe(162, "T10").password);

    // Entries are split on "~" and the text after "|" becomes the unit.
    const TCtrItemDescription list = describe(25, "E~2~3~4~5~6|ch/s");
    EXPECT_EQ(list.kind, TCtrItemKind::List);
    EXPECT_EQ(list.entries, (QList<QByteArray>{"2", "3", "4", "5", "6"}));
    EXPECT_EQ(list.unit, QByteArray("ch/s"));
    // Dependency tokens before the first "~" are no entries.
    EXPECT_EQ(describe(1019, "E2039~On~Off~Standard").entries,
              (QList<QByteArray>{"On", "Off", "Standard"}));

    // For "R10,14,0.1;10|V" the minimum is 10, the maximum 14, the increment 0.1 and the scale 10,
    // and one decimal follows from the increment's one fractional digit.
    const TCtrItemDescription scaled = describe(53, "R10,14,0.1;10|V");
    EXPECT_EQ(scaled.kind, TCtrItemKind::Number);
    EXPECT_EQ(scaled.minimum, 10);
    EXPECT_EQ(scaled.maximum, 14);
    EXPECT_DOUBLE_EQ(scaled.increment, 0.1);
    EXPECT_EQ(scaled.scale, 10);
    EXPECT_EQ(scaled.decimals, 1);
    EXPECT_EQ(scaled.textLength, 4);  // "14" and "0.1" less one
    EXPECT_EQ(scaled.unit, QByteArray("V"));
    // With an increment of 1 there are no decimals, so the text length is just the five digits of
    // the maximum 30000.
    const TCtrItemDescription whole = describe(3, "N1600,30000,1;1|kHz");
    EXPECT_EQ(whole.decimals, 0);
    EXPECT_EQ(whole.textLength, 5);

    // M20 and M40 give 3 and 20 lines of 66 and 200 characters, so neither number is simply the
    // one after the M.
    const TCtrItemDescription memo = describe(135, "M20");
    EXPECT_EQ(memo.kind, TCtrItemKind::Memo);
    EXPECT_EQ(memo.maxLines, 3);
    EXPECT_EQ(memo.memoMaxLength, 66);
    EXPECT_EQ(describe(168, "M40").maxLines, 20);
    EXPECT_EQ(describe(168, "M40").memoMaxLength, 200);

    EXPECT_EQ(describe(108, "W20").kind, TCtrItemKind::AddressGrid);
    // Any other leading letter, or text that does not parse, gives no control at all.
    for (const char* none : {"V~F Enabled~F Disabled", "S2001", "S", "D", "x", "Q1"})
        EXPECT_EQ(describe(2001, none).kind, TCtrItemKind::None) << none;
}

// These maxima come from the item number, not the description: 10 and 170 drop from 50 to 20 while
// item 2 keeps its 600.
TEST(ControlPageTest, TheProgramSetsSomeMaximaAndItem90sEntriesByRadioType) {
    EXPECT_EQ(describe(2, "N1,600,1;1").maximum, 600);
    EXPECT_EQ(describe(10, "N1,50,1;1").maximum, 20);
    EXPECT_EQ(describe(170, "N1,50,1;1").maximum, 20);
    EXPECT_EQ(describe(22, "N1,125,1;1|W", "Kelo").maximum, 125);
    // Item 22 is cut from 125 W to 25 only for the 4730 family of radio types.
    for (const char* radio : {"4730", "4730v", "4730M"})
        EXPECT_EQ(describe(22, "N1,125,1;1|W", radio).maximum, 25) << radio;
    // Item 90 keeps its own three entries on Kelo, but other radio types get entries of the
    // program's own that replace or extend them.
    const QByteArray own = "E~50 Ohm~Halvern~SWR";
    EXPECT_EQ(describe(90, own, "Kelo").entries.size(), 3);
    EXPECT_EQ(describe(90, own, "4730").entries,
              (QList<QByteArray>{"50 Ohm", "Halvern", "SWR", "ATU/50 Ohm/Halvern", "ATU"}));
    EXPECT_EQ(describe(90, own, "4730v").entries,
              (QList<QByteArray>{"50 Ohm", "SWR", "ATU/50 Ohm", "ATU"}));
    EXPECT_EQ(describe(90, own, "Wend").entries,
              (QList<QByteArray>{"None", "Halvern interface", "SWR measurement"}));
}

// Hiding depends on the pair, as 165 shows: hidden on Kelo but not on Wend.
TEST(ControlPageTest, ItemsHiddenByRadioType) {
    struct Case {
        int item;
        const char* radio;
        bool hidden;
    };
    const Case cases[] = {
        {165, "Kelo", true},
        {165, "Wend", false},
        {180, "Pask", true},
        {180, "4730", false},
        {182, "4730", true},
        {41, "Pask Voice", true},
        {41, "Kelo", false},
        {127, "Wend", true},
        {127, "Yarl", false},
        {179, "4730v", true},
        {179, "4730", false},
        {50, "Mirn (2010)", true},
        {124, "Mirn (2011) Mirn Mobile", true},
        {62, "Kelo", true},
        {62, "4730v", false},
        {158, "Kelo", true},
        {158, "Sorv", false},
        {51, "4730v", true},
        {51, "4730M", false},
        {66, "Tove", false},
        {66, "Yarl", true},
        {188, "Yarl", false},
        {188, "Kelo", true},
        {1026, "Sorv", false},
        {1026, "Kelo", true},
        {1028, "Kelox", false},
        {1028, "Tove", true},
        {1029, "Kelox", false},
        {1029, "Kelo", true},
        {1019, "Kelox", true},
        {1027, "4730M", true},
        {1, "Kelo", false},
    };
    // Each failure names its item and radio type, since most items appear in two cases.
    for (const Case& c : cases)
        EXPECT_EQ(P::HiddenForRadioType(c.item, QString::fromLatin1(c.radio)), c.hidden)
            << c.item << " on " << c.radio;
}

TEST(ControlPageTest, ItemsHiddenByTheirAccessWordUnlessTheOptionShowsThem) {
    // A default TCtrHidingOptions shows nothing extra, yet access word 0 is still visible.
    TCtrHidingOptions none;
    EXPECT_FALSE(P::HiddenByAccess(0, false, none));
    // Each access level is paired with the member that reveals it, so the loop can set exactly one
    // option per case.
    const std::pair<int, bool TCtrHidingOptions::*> levels[] = {
        {kAccUserHidden, &TCtrHidingOptions::showUserHidden},
        {kAccUserLocked, &TCtrHidingOptions::showUserLocked},
        {kAccAdminHidden, &TCtrHidingOptions::showAdminHidden},
        {kAccAdminLocked, &TCtrHidingOptions::showAdminLocked},
        {kAccFactoryHidden, &TCtrHidingOptions::showFactoryHidden},
        {kAccFactoryLocked, &TCtrHidingOptions::showFactoryLocked},
    };
    for (const auto& [word, option] : levels) {
        EXPECT_TRUE(P::HiddenByAccess(word, false, none)) << word;
        TCtrHidingOptions shown;
        // Setting only the matching member must be enough to show the item.
        shown.*option = true;
        EXPECT_FALSE(P::HiddenByAccess(word, false, shown)) << word;
    }
    // Set at the factory only: shown with the factory locked settings.
    EXPECT_TRUE(P::HiddenByAccess(0, true, none));
    TCtrHidingOptions factory;
    factory.showFactoryLocked = true;
    // A factory-only item needs just the factory locked option, not the factory hidden one.
    EXPECT_FALSE(P::HiddenByAccess(0, true, factory));
    // Word 44 (administrator password): both administrator options.
    TCtrHidingOptions admin;
    admin.showAdminHidden = true;
    EXPECT_TRUE(P::HiddenByAccess(0x44, false, admin));
    admin.showAdminLocked = true;
    // Only with the administrator locked option added to the hidden one does word 0x44 show.
    EXPECT_FALSE(P::HiddenByAccess(0x44, false, admin));
}

TEST(ControlPageTest, NumbersAsStoredAndShown) {
    const TCtrItemDescription scaled = describe(53, "R10,14,0.1;10|V");
    // The stored integer is divided by the scale 10 and shown with one decimal, so "110" becomes
    // "11.0", not "11".
    EXPECT_EQ(P::ShownNumber(scaled, "125"), QStringLiteral("12.5"));
    EXPECT_EQ(P::ShownNumber(scaled, "110"), QStringLiteral("11.0"));
    QByteArray value;
    ASSERT_TRUE(P::StoredNumber(scaled, QStringLiteral("12.5"), value));
    EXPECT_EQ(value, QByteArray("125"));
    // 13.3 times 10 is stored as "133".
    ASSERT_TRUE(P::StoredNumber(scaled, QStringLiteral("13.3"), value));
    EXPECT_EQ(value, QByteArray("133"));
    // Out of range, empty or not a number: the stored value stays.
    EXPECT_FALSE(P::StoredNumber(scaled, QStringLiteral("9.9"), value));
    // 14.1 lies just above the maximum 14, so it is refused like 9.9 below the minimum.
    EXPECT_FALSE(P::StoredNumber(scaled, QStringLiteral("14.1"), value));
    EXPECT_FALSE(P::StoredNumber(scaled, QString(), value));
    EXPECT_FALSE(P::StoredNumber(scaled, QStringLiteral("abc"), value));

    // Items 95 and 96 may be empty.
    const TCtrItemDescription interval = describe(95, "N0,1440,1;1|min");
    // For item 95 an empty value shows as empty text, and storing empty text is accepted and gives
    // an empty value.
    EXPECT_EQ(P::ShownNumber(interval, ""), QString());
    ASSERT_TRUE(P::StoredNumber(interval, QString(), value));
    EXPECT_EQ(value, QByteArray());

    // "no limit" is the byte A5.
    const TCtrItemDescription channels = describe(2, "N1,600,1;1");
    // kCtrNoLimit shows as the words "no limit" and is stored back unchanged for item 2.
    EXPECT_EQ(P::ShownNumber(channels, kCtrNoLimit), QStringLiteral("no limit"));
    ASSERT_TRUE(P::StoredNumber(channels, QStringLiteral("no limit"), value));
    EXPECT_EQ(value, kCtrNoLimit);
    // Item 19 does not allow "no limit", so the same text is refused there.
    EXPECT_FALSE(P::StoredNumber(describe(19, "N0,31,1;1"), QStringLiteral("no limit"), value));
}

TEST(ControlPageTest, ListsMemosAndPositionSources) {
    const TCtrItemDescription group = describe(87, "E~None~A~B~C");
    // For item 87 an empty value selects entry 0, which stores back as empty, while "2" selects
    // index 2.
    EXPECT_EQ(P::ListIndex(group, ""), 0);
    EXPECT_EQ(P::ListIndex(group, "2"), 2);
    EXPECT_EQ(P::ListValue(group, 0), QByteArray());
    EXPECT_EQ(P::ListValue(group, 3), QByteArray("3"));
    const TCtrItemDescription onOff = describe(33, "E~Off~On");
    // On an ordinary list, empty or out-of-range values select nothing (-1), and entry 0 stores as
    // "0".
    EXPECT_EQ(P::ListIndex(onOff, ""), -1);
    EXPECT_EQ(P::ListIndex(onOff, "7"), -1);
    EXPECT_EQ(P::ListValue(onOff, 0), QByteArray("0"));

    // Memo lines are each ended by \x03; an empty memo has no lines.
    EXPECT_EQ(P::MemoLines("TESSRA HF\x03KELO\x03"), (QStringList{"TESSRA HF", "KELO"}));
    EXPECT_EQ(P::MemoLines(""), QStringList());
    // Only the first three lines are kept, each ended by \x03, so "D" is dropped.
    EXPECT_EQ(P::MemoValue({"A", "B", "C", "D"}, 3), QByteArray("A\x03"
                                                                "B\x03"
                                                                "C\x03"));

    // Value 0 offers only entry 0, value 1 offers all four, and 2 or 3 offer entry 0 plus
    // themselves.
    EXPECT_EQ(P::PositionSourceEntries(0), (QList<int>{0}));
    EXPECT_EQ(P::PositionSourceEntries(1), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(P::PositionSourceEntries(2), (QList<int>{0, 2}));
    EXPECT_EQ(P::PositionSourceEntries(3), (QList<int>{0, 3}));

    EXPECT_EQ(P::MessagesWarning(1000), QString());
    // The warning appears only past 1000 characters and gives the excess, 1005 less 1000.
    EXPECT_EQ(P::MessagesWarning(1005),
              QStringLiteral("Exceeded limit on total Messages length by 5 characters"));
    // Cells are split on commas and padded with empty cells up to kCtrAddressRows.
    EXPECT_EQ(P::AddressCells("1/A,2/B").mid(0, 3), (QList<QByteArray>{"1/A", "2/B", ""}));
    EXPECT_EQ(P::AddressCells("").size(), kCtrAddressRows);
}

Dataset& controlList() {
    return Table(SyxDeviceSlotOf(kBookControl), kBookControl);
}

TEST(ControlPageTest, TheRowsOfAMobileControlListAddMissingItemsFromTheirOwnDefaults) {
    ProfileSession s;
    GmnBuildDefaultControlList(sdsRF1);
    Dataset& table = controlList();
    // Two items gone, as from a file of an older program.
    ASSERT_TRUE(DeleteWhere(table, "ITEM_ID", FieldValue::integer(19)));
    ASSERT_TRUE(DeleteWhere(table, "ITEM_ID", FieldValue::integer(135)));
    // Filters and index that others left on the definitions stay as they were.
    Dataset& defs = *GdbTemplates().CtrDfn00;
    // An index and filter on the shared definitions must survive Prepare, which is checked by
    // count and index name afterwards.
    defs.setIndexName(QStringLiteral("ITEM_NAME"));
    defs.setFilters({Filter::equals(QStringLiteral("APPLIES_TO_DEV"), "Junction Box")});
    const int filtered = defs.recordCount();

    const QList<TCtrPageItem> page =
        P::Prepare(sdsRF1, table, TCtrHidingOptions{}, QStringLiteral("Kelo"));
    EXPECT_EQ(defs.recordCount(), filtered);
    EXPECT_EQ(defs.indexName(), QStringLiteral("ITEM_NAME"));
    defs.clearFilters();

    // Prepare wrote the Kelo defaults into the table itself, not just into the page.
    EXPECT_EQ(ValueOf(table, "ITEM_ID", FieldValue::integer(19), "VALUE"), QByteArray("16"));
    EXPECT_EQ(ValueOf(table, "ITEM_ID", FieldValue::integer(135), "VALUE"),
              QByteArray("TESSRA HF\x03KELO\x03"));
    // Definition order, the radio type's and the access words' hidden items left out.
    QList<int> items;
    for (const TCtrPageItem& i : page) items << i.description.itemId;
    EXPECT_EQ(items.first(), 1);
    // Rows come in definition order, which here is ascending item number.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    EXPECT_TRUE(items.contains(108));
    EXPECT_TRUE(items.contains(10022));
    // Some of these are hidden by radio type (165, 1019, 1027, 1029) and others by their access
    // words.
    for (int hidden : {106, 101, 109, 137, 165, 1019, 1027, 1029, 2001, 131, 1001})
        EXPECT_FALSE(items.contains(hidden)) << hidden;
    // An item not on the page comes back as a default TCtrPageItem, so checks on it fail instead
    // of crashing.
    const auto item = [&](int id) {
        for (const TCtrPageItem& i : page)
            if (i.description.itemId == id) return i;
        return TCtrPageItem{};
    };
    EXPECT_EQ(item(2).value, QByteArray("400"));
    // Item 7 defaults to the no-limit value, which is allowed because its description says so.
    EXPECT_EQ(item(7).value, kCtrNoLimit);
    EXPECT_TRUE(item(7).description.noLimitAllowed);
    EXPECT_EQ(item(1).accessWord, 0);
    EXPECT_FALSE(item(1).readOnly);
    EXPECT_EQ(P::MessagesLength(table), 16);  // "PLEASE CALL BASE"

    // With every option on the factory and administrator items show too.
    TCtrHidingOptions all{true, true, true, true, true, true};
    QList<int> shown;
    for (const TCtrPageItem& i : P::Prepare(sdsRF1, table, all, QStringLiteral("Kelo")))
        shown << i.description.itemId;
    // Item 3 appears only with the options on, being factory locked.
    for (int id : {106, 101, 109, 137, 3}) EXPECT_TRUE(shown.contains(id)) << id;
    for (const TCtrPageItem& i : P::Prepare(sdsRF1, table, all, QStringLiteral("Kelo"))) {
        if (i.description.itemId == 3) {
            EXPECT_EQ(i.accessWord, kAccFactoryLocked);
            // A factory locked item is shown read-only even when the options reveal it.
            EXPECT_TRUE(i.readOnly);
        }
        if (i.description.itemId == 106) {
            // The password item's value reaches the page as stored.
            EXPECT_EQ(i.value, QByteArray("1234"));
        }
    }
}

TEST(ControlPageTest, ASplitSiteDevicesPageHoldsOnlyItsOwnItems) {
    ProfileSession s(QStringLiteral("Kelo"), sstSimpleRC);
    const int slot = sdsJB1;
    GmnBuildDefaultControlList(slot);
    Dataset& table = Table(slot, kBookControl);
    // Filters are cleared first so the check sees every definition the junction box slot can take.
    GdbTemplates().CtrDfn00->clearFilters();
    // On a junction box slot only items between 101 and 999 remain.
    for (const TCtrPageItem& i :
         P::Prepare(slot, table, TCtrHidingOptions{}, QStringLiteral("Kelo")))
        EXPECT_TRUE(i.description.itemId > 100 && i.description.itemId < 1000)
            << i.description.itemId;
}

TEST(ControlPageTest, AnOptionItemFollowsTheItemItDependsOn) {
    ProfileSession s;
    GmnBuildDefaultControlList(sdsRF1);
    Dataset& table = controlList();
    ASSERT_TRUE(SetField(table, "ITEM_ID", FieldValue::integer(22), "VALUE", B("30")));
    table.first();
    // The bookmark confirms that following dependencies leaves the cursor where it was.
    const Bookmark here = table.bookmark();
    // 1025 looks at item 22: 30 W or less forces the high-power option off.
    EXPECT_EQ(TCtrControlBookServices::CtrFollowDependencies(table, 22), (QList<int>{1025}));
    // Setting item 22 to 30 W turns option 1025 off with the value "0".
    EXPECT_EQ(ValueOf(table, "ITEM_ID", FieldValue::integer(1025), "VALUE"), QByteArray("0"));
    EXPECT_EQ(table.bookmark(), here);
    // Nothing follows an item no rule looks at, and a standard option ("2") stays.
    EXPECT_TRUE(TCtrControlBookServices::CtrFollowDependencies(table, 19).isEmpty());
    ASSERT_TRUE(SetField(table, "ITEM_ID", FieldValue::integer(1025), "VALUE", B("2")));
    EXPECT_TRUE(TCtrControlBookServices::CtrFollowDependencies(table, 22).isEmpty());
    // Sources are the numbers before the first "~" of an E type, or the comma list after S.
    EXPECT_EQ(TCtrControlBookServices::CtrDependencySources(1019, "E2039~On"), (QList<int>{2039}));
    EXPECT_EQ(TCtrControlBookServices::CtrDependencySources(1001, "S2001,2052"),
              (QList<int>{2001, 2052}));
}

}  // namespace
