// The keypad's key table and custom-key table of a new profile: the key set of the radio
// type from the template, the custom keys with "Invisible", and tables that are kept
// once made.
#include <gtest/gtest.h>

#include "../support/list_fixtures.h"
#include "../support/profile_session.h"
#include "editors/keypad_services.h"
#include "editors/table_preparation.h"
#include "profile/errors.h"
#include "profile/system_model.h"

namespace {

// One radio type name and the key-set number that type should map to; the same number is checked
// against the entry ids and DEV_PROFILE_ID of the prepared key table.
struct KeySetCase {
    const char* radioType;
    int keySet;
};

// Runs the key-table test once for each KeySetCase in the instantiation below.
class KeySetTest : public ::testing::TestWithParam<KeySetCase> {};

TEST_P(KeySetTest, ANewKeyTableTakesTheRadioTypesKeySet) {
    const KeySetCase& c = GetParam();
    // The mapping is checked on its own first, before a session exists, so a wrong number shows up
    // apart from the table checks.
    EXPECT_EQ(TKeyBookServices::KeyKeySetOf(QString::fromLatin1(c.radioType)), c.keySet);
    // The session's radio type decides which key set the preparation picks; the system type is
    // fixed and only the radio type varies between cases.
    ProfileSession s(QString::fromLatin1(c.radioType), sstStarSplitSiteRC);
    Dataset* keys = nullptr;
    // A null pointer lets the call create the table, and the call must store that same pointer in
    // the device's keypad work-table slot, which the next assertion checks.
    TKeyBookServices::KeyPrepareKeyTable(sdsJB1, keys);
    ASSERT_EQ(keys, Device(sdsJB1).workTables[kBookKeypad]);
    ASSERT_EQ(keys->recordCount(), 18);
    // The template's keys of one set carry the entry ids -(10000 + 100 x set + key).
    int k = 0;
    // Rows run in table order and k counts from 1. For Kelo, set 6, the first key is expected at
    // -(10000 + 600 + 1) = -10601 and the eighteenth at -10618.
    for (keys->first(); !keys->eof(); keys->next()) {
        ++k;
        EXPECT_EQ(F(*keys, "REC_ENTRY_ID").asFloat(), -(10000.0 + 100 * c.keySet + k)) << k;
        EXPECT_EQ(F(*keys, "DEV_PROFILE_ID").asInteger(), c.keySet);
        EXPECT_TRUE(F(*keys, "RADIO_TYPE").asString().isEmpty());
    }
    // The last row of every set is expected to be the key named "Special".
    keys->last();
    EXPECT_EQ(F(*keys, "KEY_NAME").asString(), "Special");
}

// Both "Mirn (2010)" and the shorter "Mirn" map to set 2, and both Mobile spellings map to set 3,
// so the short names are checked alongside the long ones.
INSTANTIATE_TEST_SUITE_P(
    RadioTypes, KeySetTest,
    ::testing::Values(KeySetCase{"Pask", 0}, KeySetCase{"Pask Voice", 1},
                      KeySetCase{"Mirn (2010)", 2}, KeySetCase{"Mirn (2011) Mirn Mobile", 3},
                      KeySetCase{"Wend", 4}, KeySetCase{"Tove", 5}, KeySetCase{"Kelo", 6},
                      KeySetCase{"Kelox", 7}, KeySetCase{"Sorv", 8}, KeySetCase{"4730", 9},
                      KeySetCase{"4730v", 10}, KeySetCase{"4730M", 11}, KeySetCase{"Yarl", 12},
                      KeySetCase{"Mirn", 2}, KeySetCase{"Mirn Mobile", 3}));

// A name that matches none of the cases above falls back to set 0, the same set as "Pask".
TEST(KeySetTest, AnUnknownRadioTypeTakesTheFirstSet) {
    EXPECT_EQ(TKeyBookServices::KeyKeySetOf("Zelt"), 0);
}

// With the Kelo type on a mobile system, the custom-key table comes from the template with exactly
// seven names.
TEST(CustomKeyTableTest, HoldsTheTemplatesCustomKeysUnderAUniqueName) {
    ProfileSession s(QStringLiteral("Kelo"), sstMobile);
    Dataset* custom = nullptr;
    TKeyBookServices::KeyPrepareCustomKeyTable(sdsJB1, custom);
    ASSERT_EQ(custom, Device(sdsJB1).workTables[kBookCustomKeys]);
    // The unique primary index on CUST_KEY_NAME is what refuses a second key of the same name
    // further down.
    ASSERT_NE(custom->primaryIndex(), nullptr);
    EXPECT_EQ(custom->primaryIndex()->name, QStringLiteral("CUST_KEY_NAME"));
    EXPECT_TRUE(custom->primaryIndex()->isUnique());
    // The names are sorted before the comparison, so the check does not depend on the template's
    // row order.
    QList<QByteArray> names = Column(*custom, "CUST_KEY_NAME");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (QList<QByteArray>{"Call Base", "Channel Up 10", "Emergency", "Invisible",
                                        "Mute On/Off", "Scan On/Off", "Send Position"}));
    // "Invisible" is in use by the handset: the profile keeps it.
    EXPECT_EQ(ValueOf(*custom, "CUST_KEY_NAME", B("Invisible"), "KEY_BK_REF_COUNT"), "1");
    EXPECT_TRUE(ValueOf(*custom, "CUST_KEY_NAME", B("Invisible"), "CUST_KEY_ACTIONS")
                    .startsWith("\xFEInvisible\xFD"));

    // Appending a row that repeats "Emergency" must fail on post with EDatabaseError; the cancel
    // afterwards drops the refused insert, so the table is left as prepared.
    custom->append();
    F(*custom, "CUST_KEY_NAME").setString("Emergency");
    EXPECT_THROW(custom->post(), EDatabaseError);
    custom->cancel();
}

TEST(CustomKeyTableTest, PreparedTablesKeepTheProfilesKeys) {
    ProfileSession s;
    Dataset* custom = nullptr;
    Dataset* keys = nullptr;
    TKeyBookServices::KeyPrepareCustomKeyTable(sdsJB1, custom);
    TKeyBookServices::KeyPrepareKeyTable(sdsJB1, keys);
    // Both edits go through SetField, which locates, edits and posts, so they are committed before
    // the second preparation runs.
    ASSERT_TRUE(SetField(*keys, "KEY_NAME", B("Key 2"), "CUSTOM_KEY_NAM1", B("Emergency")));
    ASSERT_TRUE(SetField(*custom, "CUST_KEY_NAME", B("Emergency"), "KEY_BK_REF_COUNT",
                         FieldValue::integer(1)));
    // Removing "Call Base" leaves six custom keys, the count the second preparation must keep.
    ASSERT_TRUE(DeleteWhere(*custom, "CUST_KEY_NAME", B("Call Base")));
    // A profile read or a second run prepares the tables again.
    Dataset* custom2 = nullptr;
    Dataset* keys2 = nullptr;
    TKeyBookServices::KeyPrepareCustomKeyTable(sdsJB1, custom2);
    TKeyBookServices::KeyPrepareKeyTable(sdsJB1, keys2);
    // Getting the same pointers back means the tables were not rebuilt from the template; a
    // rebuild would bring back seven custom keys and lose the Key 2 cell.
    EXPECT_EQ(custom2, custom);
    EXPECT_EQ(keys2, keys);
    EXPECT_EQ(custom->recordCount(), 6);
    EXPECT_EQ(keys->recordCount(), 18);
    EXPECT_EQ(ValueOf(*keys, "KEY_NAME", B("Key 2"), "CUSTOM_KEY_NAM1"), "Emergency");
}

// Prepares both keypad tables of a Kelo mobile profile before each test, with the custom-key table
// first, the same order the list preparation in list_fixtures uses.
class CustomKeyCells : public ::testing::Test {
  protected:
    void SetUp() override {
        TKeyBookServices::KeyPrepareCustomKeyTable(sdsJB1, custom);
        TKeyBookServices::KeyPrepareKeyTable(sdsJB1, keys);
    }
    // Writes the cells of a key (empty texts leave a cell empty) and posts it.
    void setCells(const char* key, const QList<QByteArray>& names) {
        // Locate moves the keys table's current record, and the following edit and post act on
        // that row.
        ASSERT_TRUE(keys->locate(QStringLiteral("KEY_NAME"), {FieldValue::bytes(key)}));
        keys->edit();
        // Cells past the end of names are written as empty texts, so a short list also clears any
        // later cells of the key.
        const QList<int> cells = TKeyBookServices::KeyCustomKeyFields(*keys);
        for (int i = 0; i < cells.size(); ++i)
            keys->field(cells[i]).setString(i < names.size() ? names[i] : QByteArray());
        keys->post();
    }
    // Leaves the keys table on the located key. Trailing empty cells are dropped, so cells reading
    // "Emergency", "", "" compare equal to {"Emergency"}; an empty cell in the middle would stay.
    QList<QByteArray> cellsOf(const char* key) {
        keys->locate(QStringLiteral("KEY_NAME"), {FieldValue::bytes(key)});
        QList<QByteArray> names;
        for (int f : TKeyBookServices::KeyCustomKeyFields(*keys))
            names << keys->field(f).asString();
        while (!names.isEmpty() && names.last().isEmpty()) names.removeLast();
        return names;
    }
    // The count comes back as bytes, so the tests compare it with text such as "2".
    QByteArray count(const char* name) {
        return ValueOf(*custom, "CUST_KEY_NAME", B(name), "KEY_BK_REF_COUNT");
    }
    // Initialised before SetUp runs, so the profile exists when the tables are prepared.
    ProfileSession s{QStringLiteral("Kelo"), sstMobile};
    Dataset* custom = nullptr;
    Dataset* keys = nullptr;
};

// The cells are field indexes in field order; ten are expected, running from CUSTOM_KEY_NAM1 to
// CUSTOM_KEY_NAM10.
TEST_F(CustomKeyCells, TheCellsAreTheTenFieldsBeforeTheEndMarker) {
    const QList<int> cells = TKeyBookServices::KeyCustomKeyFields(*keys);
    ASSERT_EQ(cells.size(), 10);
    EXPECT_EQ(keys->fieldDef(cells.first()).name, QStringLiteral("CUSTOM_KEY_NAM1"));
    EXPECT_EQ(keys->fieldDef(cells.last()).name, QStringLiteral("CUSTOM_KEY_NAM10"));
}

// Works on the first key while it is in edit state; nothing is posted, and the cancel at the end
// discards the changes.
TEST_F(CustomKeyCells, GapsCloseInOrderAndOnlyAChangeCounts) {
    keys->first();
    keys->edit();
    const QList<int> cells = TKeyBookServices::KeyCustomKeyFields(*keys);
    keys->field(cells[2]).setString("Emergency");
    keys->field(cells[5]).setString("Call Base");
    // The filled cells 2 and 5 move up to cells 0 and 1 in their original order, and the call
    // returns true because something moved.
    EXPECT_TRUE(TKeyBookServices::KeyCloseGaps(*keys));
    EXPECT_EQ(keys->field(cells[0]).asString(), "Emergency");
    EXPECT_EQ(keys->field(cells[1]).asString(), "Call Base");
    EXPECT_TRUE(keys->field(cells[2]).isNull());
    // A second pass finds no gap and returns false, telling a caller that no field changed.
    EXPECT_FALSE(TKeyBookServices::KeyCloseGaps(*keys));
    keys->cancel();
}

// Expected counts: Emergency is named by Key 2 and Key 3, giving 2; Call Base and Send Position
// are named once each; Scan On/Off is named by no key, giving 0. Invisible is named by no cell yet
// keeps 1.
TEST_F(CustomKeyCells, CountsAreTheCellsThatNameEachKeyAndInvisibleKeepsItsOwn) {
    setCells("Key 2", {"Emergency", "Call Base"});
    setCells("Key 3", {"Emergency"});
    setCells("Special", {"Send Position"});
    // setCells posts the cells without touching the counts, so this recount is the first to change
    // them and returns true.
    EXPECT_TRUE(TKeyBookServices::KeyRecountCustomKeys(*keys, *custom));
    EXPECT_EQ(count("Emergency"), "2");
    EXPECT_EQ(count("Call Base"), "1");
    EXPECT_EQ(count("Send Position"), "1");
    EXPECT_EQ(count("Scan On/Off"), "0");
    EXPECT_EQ(count("Invisible"), "1");
    // Nothing has changed since the last recount, so this one returns false.
    EXPECT_FALSE(TKeyBookServices::KeyRecountCustomKeys(*keys, *custom));
    // A count that drifted (an edit given up halfway) is put right.
    ASSERT_TRUE(SetField(*custom, "CUST_KEY_NAME", B("Call Base"), "KEY_BK_REF_COUNT",
                         FieldValue::integer(5)));
    EXPECT_TRUE(TKeyBookServices::KeyRecountCustomKeys(*keys, *custom));
    EXPECT_EQ(count("Call Base"), "1");
}

// After the recount, Emergency is 2 (from Key 2 and Special) and Call Base is 1.
TEST_F(CustomKeyCells, DeletingACellClosesUpTheRestAndTheSpecialKeyStays) {
    setCells("Key 2", {"Emergency", "Call Base", "Send Position"});
    setCells("Special", {"Emergency"});
    TKeyBookServices::KeyRecountCustomKeys(*keys, *custom);
    keys->locate(QStringLiteral("KEY_NAME"), {FieldValue::bytes("Key 2")});
    const QList<int> cells = TKeyBookServices::KeyCustomKeyFields(*keys);
    // Deleting cell 1 of Key 2 drops "Call Base" and moves "Send Position" up into cell 1. Call
    // Base's count falls to 0, while Emergency keeps 2 because cell 0 still names it.
    EXPECT_TRUE(TKeyBookServices::KeyDeleteCell(*keys, *custom, cells[1]));
    EXPECT_EQ(cellsOf("Key 2"), (QList<QByteArray>{"Emergency", "Send Position"}));
    EXPECT_EQ(count("Call Base"), "0");
    EXPECT_EQ(count("Emergency"), "2");
    keys->locate(QStringLiteral("KEY_NAME"), {FieldValue::bytes("Special")});
    // The field indexes taken from Key 2 hold for every row of the same table, so cells[0] is also
    // Special's first cell; on that key the delete is refused and returns false.
    EXPECT_FALSE(TKeyBookServices::KeyDeleteCell(*keys, *custom, cells[0]));
    EXPECT_EQ(cellsOf("Special"), (QList<QByteArray>{"Emergency"}));
    // Not a custom-key cell, or an empty one: nothing.
    keys->locate(QStringLiteral("KEY_NAME"), {FieldValue::bytes("Key 2")});
    EXPECT_FALSE(TKeyBookServices::KeyDeleteCell(*keys, *custom, keys->fieldIndex("KEY_NAME")));
    EXPECT_FALSE(TKeyBookServices::KeyDeleteCell(*keys, *custom, cells[5]));
}

// Runs once for each of the two modes; each pass first spoils the count, so only the preparation
// can bring it back to 1.
TEST_F(CustomKeyCells, SaveAndProgramWorkTheCountsOutFromTheCellsAgain) {
    setCells("Key 2", {"Emergency"});
    // setCells alone does not count, so the cell written above is not yet reflected in the count.
    ASSERT_EQ(count("Emergency"), "0");
    for (int mode : {prgSave, prgProgram}) {
        ASSERT_TRUE(SetField(*custom, "CUST_KEY_NAME", B("Emergency"), "KEY_BK_REF_COUNT",
                             FieldValue::integer(3)));
        // The keypad case of the list preparation prepares both tables again, and in these modes
        // the counts are worked out from the cells: 1 for Emergency from Key 2, and Invisible kept
        // at 1.
        PrepareListTables(mode);
        EXPECT_EQ(count("Emergency"), "1") << mode;
        EXPECT_EQ(count("Invisible"), "1") << mode;
    }
}

TEST_F(CustomKeyCells, ClearingEmptiesEveryKeyTheSpecialKeyToo) {
    setCells("Key 2", {"Emergency", "Call Base"});
    setCells("Special", {"Emergency"});
    // Unlike a single-cell delete, clearing also empties Special, and every count except
    // Invisible's falls to 0.
    TKeyBookServices::KeyClearCustomKeys(*keys, *custom);
    EXPECT_TRUE(cellsOf("Key 2").isEmpty());
    EXPECT_TRUE(cellsOf("Special").isEmpty());
    EXPECT_EQ(count("Emergency"), "0");
    EXPECT_EQ(count("Invisible"), "1");
}

}  // namespace
