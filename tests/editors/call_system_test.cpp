// The call systems a network may use, from the Control List items that offer them, and
// the rewrite of the 3G ALE feature item when the 3G option or licence is on.
#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "editors/network_list_services.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"

namespace {

constexpr TWneCallSystemFlags kOn{true, false};
constexpr TWneCallSystemFlags kItalic{false, true};
constexpr TWneCallSystemFlags kOff{false, false};

void setItem(int item, const QByteArray& value) {
    Dataset& control = Table(SyxDeviceSlotOf(kBookControl), kBookControl);
    ASSERT_TRUE(SetField(control, "ITEM_ID", FieldValue::integer(item), "VALUE", B(value)));
}

QByteArray item(int id) {
    return ValueOf(Table(SyxDeviceSlotOf(kBookControl), kBookControl), "ITEM_ID",
                   FieldValue::integer(id), "VALUE");
}

// The radio type's defaults: 1033 and 1038 at 1 (off), 2001 0, 2017 3, 2032 0, 2033 3,
// 2035 3, 2036 3, 2037 0, 2052 3.
const TWneCallSystemAvailability kDefaults = {kOn, kOn,     kItalic, kItalic, kItalic, kOn,
                                              kOn, kItalic, kOn,     kOff,    kItalic};

struct AvailabilityCase {
    const char* what;
    QList<QPair<int, QByteArray>> items;
    QByteArray item2052After;
    TWneCallSystemAvailability expected;
};

TWneCallSystemAvailability with(
    std::initializer_list<std::pair<int, TWneCallSystemFlags>> changes) {
    TWneCallSystemAvailability a = kDefaults;
    for (auto [code, flags] : changes) a[static_cast<size_t>(code)] = flags;
    return a;
}

class CallSystemTest : public ::testing::TestWithParam<AvailabilityCase> {};

TEST_P(CallSystemTest, FollowsTheControlListItems) {
    const AvailabilityCase& c = GetParam();
    for (int system : {sstMobile, sstStarSplitSiteRC}) {
        ProfileSession s(QStringLiteral("Kelo"), system);
        GmnBuildDefaultControlList(SyxDeviceSlotOf(kBookControl));
        for (const auto& [id, value] : c.items) setItem(id, value);
        TWneCallSystemAvailability a;
        TWneNetworkBookServices::WneGetCallSystemAvailability(a);
        EXPECT_EQ(a, c.expected) << c.what;
        EXPECT_EQ(item(2052), c.item2052After) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, CallSystemTest,
    ::testing::Values(
        AvailabilityCase{"defaults", {}, "3", kDefaults},
        AvailabilityCase{"3G option on", {{1033, "0"}}, "2", with({{kCallSystem3GAle, kOn}})},
        AvailabilityCase{
            "3G licence on", {{1038, "0"}, {2052, "1"}}, "2", with({{kCallSystem3GAle, kOn}})},
        AvailabilityCase{"both off", {{2052, "1"}}, "1", with({{kCallSystem3GAle, kOff}})},
        AvailabilityCase{"3G on, feature off for good",
                         {{1033, "0"}, {2052, "0"}},
                         "0",
                         with({{kCallSystem3GAle, kOn}})},
        AvailabilityCase{"selcall barred",
                         {{2032, "1"}},
                         "3",
                         with({{kCallSystemHalvernSelcall, kOff}, {kCallSystemOpenSelcall, kOff}})},
        AvailabilityCase{
            "selcall italic, ALE/ZARN 2",
            {{2032, "3"}, {2001, "2"}},
            "3",
            with({{kCallSystemHalvernSelcall, kItalic}, {kCallSystemOpenSelcall, kItalic}})},
        AvailabilityCase{"RFDS on, marine 1",
                         {{2017, "0"}, {2037, "1"}},
                         "3",
                         with({{kCallSystemRfds, kOn}, {kCallSystemMarine, kOff}})}));

TEST(CallSystemAvailabilityTest, WithoutAControlListTheDefaultsAreOnlyRead) {
    ProfileSession s;
    TWneCallSystemAvailability a;
    a[kCallSystemUnused] = {true, true};  // the unused code's pair is not the routine's
    TWneNetworkBookServices::WneGetCallSystemAvailability(a);
    TWneCallSystemAvailability expected = kDefaults;
    expected[kCallSystemUnused] = {true, true};
    EXPECT_EQ(a, expected);
    EXPECT_EQ(Device(sdsRF1).workTables[kBookControl], nullptr);

    // A filter another routine left on the shared defaults table hides nothing here.
    Dataset* defaults = GdbCurrentDefaultsTable();
    defaults->setFilters({Filter::equals(QStringLiteral("APPLIES_TO_DEV"), "Junction Box")});
    TWneNetworkBookServices::WneGetCallSystemAvailability(a);
    EXPECT_EQ(a, expected);
    defaults->clearFilters();
}

// A damaged item does not keep the Network List from opening: its value is logged and
// the radio type's default taken in its place; a missing item is not offered.
TEST(CallSystemAvailabilityTest, AValueThatIsNotANumberTakesTheDefaultAndAMissingItemIsNotOffered) {
    ProfileSession s;
    GmnBuildDefaultControlList(sdsRF1);
    setItem(2033, "x");
    setItem(2037, "1");
    TWneCallSystemAvailability a;
    ASSERT_NO_THROW(TWneNetworkBookServices::WneGetCallSystemAvailability(a));
    EXPECT_EQ(a[kCallSystemPolice], kItalic);  // the Kelo default of 2033 is 3
    EXPECT_EQ(a[kCallSystemMarine], kOff);
    EXPECT_EQ(item(2033), "x");  // the table is not rewritten
    setItem(2033, "0");
    ASSERT_TRUE(DeleteWhere(Table(sdsRF1, kBookControl), "ITEM_ID", FieldValue::integer(2035)));
    TWneNetworkBookServices::WneGetCallSystemAvailability(a);
    EXPECT_EQ(a[kCallSystemPolice], kOn);
    EXPECT_EQ(a[kCallSystemWawa], kOff);
    EXPECT_EQ(a[kCallSystemVoiceOnly], kOn);
}

}  // namespace
