// The dataset layer as the lists use it: cursor, states, order, filters, master-detail,
// events, calculated and lookup fields, bookmarks and byte values.
#include "profile/dataset.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>

#include "../support/test_env.h"
#include "profile/errors.h"

namespace {

FieldDef fd(const char* name, FieldType t, int size = 0) {
    return FieldDef::make(QString::fromLatin1(name), t, size);
}

FieldValue B(const char* s) {
    return FieldValue::bytes(QByteArray(s));
}

class DatasetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = Database::open(env.file(QStringLiteral("work.db")), false);
        db->createTable(
            QStringLiteral("chan.db"),
            {fd("LABEL", FieldType::ftString, 20), fd("RX_FREQ", FieldType::ftFloat),
             fd("REC_NUM_ID", FieldType::ftInteger), fd("NET_BK_ENTRY_ID", FieldType::ftDateTime),
             fd("SYS_REC", FieldType::ftBytes, 2), fd("NOTE", FieldType::ftMemo)});
        t = std::make_unique<Dataset>(*db, QStringLiteral("chan.db"));
    }

    void add(const char* label, double freq, int num = 0, double net = 0) {
        t->append();
        t->fieldByName(QStringLiteral("LABEL")).setString(label);
        t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(freq);
        t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(num);
        if (net != 0) t->fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).setFloat(net);
        t->post();
    }

    // Labels of the view in order, walking the cursor as the lists do.
    QByteArray labels() {
        QByteArray out;
        for (t->first(); !t->eof(); t->next())
            out += t->fieldByName(QStringLiteral("LABEL")).asString() + ' ';
        return out.trimmed();
    }

    QByteArray current() { return t->fieldByName(QStringLiteral("LABEL")).asString(); }

    TestEnvironment env;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> t;
};

TEST_F(DatasetTest, InsertGoesBeforeTheCurrentRowAndAppendAtTheEndAndTheOrderSurvivesReopen) {
    t->open();
    add("A", 1);
    add("B", 2);
    add("C", 3);
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("B")}));
    t->insert();
    t->fieldByName(QStringLiteral("LABEL")).setString("X");
    t->post();
    EXPECT_EQ(current(), "X");
    t->first();
    t->insert();  // before the first row
    t->fieldByName(QStringLiteral("LABEL")).setString("F");
    t->post();
    EXPECT_EQ(labels(), "F A X B C");
    t->close();
    t->open();
    EXPECT_EQ(labels(), "F A X B C");
    EXPECT_EQ(t->recordCount(), 5);
}

TEST_F(DatasetTest, ScrollingPostsAModifiedRecordAndDropsAnUntouchedInsert) {
    t->open();
    add("A", 1);
    add("B", 2);
    t->first();
    t->edit();
    t->fieldByName(QStringLiteral("LABEL")).setString("A2");
    t->next();  // posts
    EXPECT_EQ(t->state(), DataSetState::dsBrowse);
    t->insert();
    t->next();  // nothing typed: cancelled
    EXPECT_EQ(t->recordCount(), 2);
    t->refresh();
    EXPECT_EQ(labels(), "A2 B");
}

TEST_F(DatasetTest, DeleteMovesToTheNextRowAndAtTheEndToTheLastWithEof) {
    t->open();
    for (const char* l : {"A", "B", "C", "D"}) add(l, 1);
    t->setRecNo(2);
    t->deleteRecord();
    EXPECT_EQ(current(), "C");
    EXPECT_FALSE(t->eof());
    t->last();
    t->deleteRecord();
    EXPECT_EQ(current(), "C");
    EXPECT_TRUE(t->eof());
    // The lists' delete loop empties a table.
    t->first();
    while (!t->eof()) t->deleteRecord();
    EXPECT_TRUE(t->isEmpty());
    EXPECT_TRUE(t->bof());
}

TEST_F(DatasetTest, BofAndEofFollowTheCursor) {
    t->open();
    EXPECT_TRUE(t->bof() && t->eof());
    add("A", 1);
    add("B", 2);
    t->first();
    EXPECT_TRUE(t->bof());
    EXPECT_FALSE(t->eof());
    t->next();
    EXPECT_FALSE(t->bof());
    t->next();
    EXPECT_TRUE(t->eof());
    EXPECT_EQ(current(), "B");
    t->prior();
    t->prior();
    EXPECT_TRUE(t->bof());
    EXPECT_EQ(current(), "A");
}

TEST_F(DatasetTest, DuplicateKeyRaisesKeyViolationAndKeepsTheInsertOpen) {
    t->open();
    t->addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
    add("A", 1);
    t->append();
    t->fieldByName(QStringLiteral("LABEL")).setString("A");
    try {
        t->post();
        FAIL() << "no key violation";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key violation."));
    }
    EXPECT_EQ(t->state(), DataSetState::dsInsert);
    t->fieldByName(QStringLiteral("LABEL")).setString("B");
    t->post();
    EXPECT_EQ(labels(), "A B");
    // The same on an edit: the edit stays open, the stored row unchanged.
    t->last();
    t->edit();
    t->fieldByName(QStringLiteral("LABEL")).setString("A");
    EXPECT_THROW(t->post(), EDatabaseError);
    t->cancel();
    EXPECT_EQ(labels(), "A B");
    // A unique index over existing duplicates is refused.
    add("C", 1);
    EXPECT_THROW(t->addIndex(QStringLiteral("FREQ"), QStringLiteral("RX_FREQ"), ixUnique),
                 EDatabaseError);
}

TEST_F(DatasetTest, TheCurrentIndexOrdersAndTheCursorFollowsAReKeyedRow) {
    t->open();
    t->addIndex(QStringLiteral("RX_FREQ"), QStringLiteral("RX_FREQ"));
    add("M", 5);
    add("L", 1);
    add("H", 9);
    EXPECT_EQ(labels(), "M L H");  // physical order
    t->setIndexName(QStringLiteral("RX_FREQ"));
    EXPECT_EQ(labels(), "L M H");
    t->first();
    t->edit();
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(20);
    t->post();
    EXPECT_EQ(current(), "L");
    EXPECT_EQ(t->recNo(), 3);
    EXPECT_TRUE(t->findKey({FieldValue::real(9)}));
    EXPECT_EQ(current(), "H");
    EXPECT_FALSE(t->findKey({FieldValue::real(7)}));
    t->setIndexFieldNames(QStringLiteral("LABEL"));  // an order without an index
    EXPECT_EQ(labels(), "H L M");
}

TEST_F(DatasetTest, FiltersArePredicatesAndLocateFindsInTheView) {
    t->open();
    add("North", 1, 0, 1);
    add("south", 2, 0, 2);
    add("NorthEast", 3, 0, 1);
    t->setFilters({Filter::equalsNumber(QStringLiteral("NET_BK_ENTRY_ID"), 1)});
    EXPECT_EQ(labels(), "North NorthEast");
    EXPECT_EQ(t->totalRecordCount(), 3);
    EXPECT_FALSE(t->locate(QStringLiteral("LABEL"), {B("south")}));
    t->clearFilters();
    EXPECT_TRUE(t->locate(QStringLiteral("LABEL"), {B("SOUTH")}, loCaseInsensitive));
    EXPECT_EQ(current(), "south");
    EXPECT_TRUE(t->locate(QStringLiteral("LABEL"), {B("NorthE")}, loPartialKey));
    EXPECT_EQ(current(), "NorthEast");
}

TEST_F(DatasetTest, LocateByTheOrderingTextFindsWhatAWalkWouldFind) {
    t->open();
    t->addIndex(QStringLiteral("BY_LABEL"), QStringLiteral("LABEL;REC_NUM_ID"));
    for (int i = 0; i < 50; ++i)
        add(QByteArray("L" + QByteArray::number(i % 7)).constData(), i, 50 - i);
    add("", 99, 0);  // a row without a label
    t->setIndexName(QStringLiteral("BY_LABEL"));
    // The first of the equal labels in the view's order, as the walk meets them.
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("L3")}));
    EXPECT_EQ(current(), "L3");
    const qint64 first = t->fieldByName(QStringLiteral("REC_NUM_ID")).asInteger();
    for (t->first(); current() != "L3"; t->next()) {
    }
    EXPECT_EQ(t->fieldByName(QStringLiteral("REC_NUM_ID")).asInteger(), first);
    EXPECT_FALSE(t->locate(QStringLiteral("LABEL"), {B("L7")}));
    EXPECT_FALSE(t->locate(QStringLiteral("LABEL"), {B("L")}));
    ASSERT_TRUE(
        t->locate(QStringLiteral("LABEL"), {B("")}));  // the empty text finds the empty label
    EXPECT_EQ(t->fieldByName(QStringLiteral("RX_FREQ")).asFloat(), 99);
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("l3")}, loCaseInsensitive));
    EXPECT_EQ(current(), "L3");
    t->setFilters({Filter::equalsNumber(QStringLiteral("RX_FREQ"), 45)});  // 45 % 7 = 3
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("L3")}));
    EXPECT_EQ(t->fieldByName(QStringLiteral("RX_FREQ")).asFloat(), 45);
    EXPECT_FALSE(t->locate(QStringLiteral("LABEL"), {B("L4")}));
}

// The look-up index is kept across edits and new records rather than made anew for each:
// what it finds stays what a walk of the view would find.
TEST_F(DatasetTest, LookUpsFollowTheEditsAndTheNewRecordsAfterTheirIndexWasMade) {
    t->open();
    t->addIndex(QStringLiteral("BY_NUM"), QStringLiteral("REC_NUM_ID"));
    add("A", 1, 10);
    add("B", 2, 20);
    add("C", 3, 30);
    auto numOf = [&](const char* label) {
        return t->lookup(QStringLiteral("LABEL"), {B(label)}, QStringLiteral("REC_NUM_ID"));
    };
    auto numOfAll = [&](const char* label) {
        return t->lookupAll(QStringLiteral("LABEL"), {B(label)}, QStringLiteral("REC_NUM_ID"));
    };
    auto set = [&](const char* label, const char* field, const FieldValue& v) {
        ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B(label)}));
        t->edit();
        t->fieldByName(QString::fromLatin1(field)).setValue(v);
        t->post();
    };
    EXPECT_EQ(numOf("B").toInt(), 20);
    // An edit of another field keeps the record under its key; an edit of the key moves it.
    set("B", "RX_FREQ", FieldValue::real(5));
    EXPECT_EQ(t->lookup(QStringLiteral("LABEL"), {B("B")}, QStringLiteral("RX_FREQ")).toFloat(), 5);
    set("B", "LABEL", B("D"));
    EXPECT_TRUE(numOf("B").isNull());
    EXPECT_EQ(numOf("D").toInt(), 20);

    // In an ordered view a new record of a key comes first when it sorts first.
    t->setIndexName(QStringLiteral("BY_NUM"));
    EXPECT_EQ(numOf("A").toInt(), 10);
    EXPECT_EQ(numOfAll("A").toInt(), 10);
    add("A", 4, 5);
    add("A", 6, 50);
    EXPECT_EQ(numOf("A").toInt(), 5);
    EXPECT_EQ(numOfAll("A").toInt(), 5);
    // A record that moves in the order gives way to the next of its key.
    ASSERT_TRUE(t->locate(QStringLiteral("REC_NUM_ID"), {FieldValue::integer(5)}));
    t->edit();
    t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(60);
    t->post();
    EXPECT_EQ(numOf("A").toInt(), 10);

    // A new record the filter hides is found over all records only; a cancelled one not at all.
    t->setFilters({Filter::equalsNumber(QStringLiteral("RX_FREQ"), 1)});
    EXPECT_EQ(numOf("A").toInt(), 10);
    EXPECT_EQ(numOfAll("A").toInt(), 10);
    add("E", 7, 70);
    EXPECT_TRUE(numOf("E").isNull());
    EXPECT_EQ(numOfAll("E").toInt(), 70);
    t->clearFilters();
    t->append();
    t->fieldByName(QStringLiteral("LABEL")).setString("F");
    EXPECT_TRUE(numOf("F").isNull());
    t->cancel();
    EXPECT_TRUE(numOf("F").isNull());

    // In the physical order a record inserted before the first of its key comes first.
    t->setIndexName(QString());
    EXPECT_EQ(numOf("A").toInt(), 10);
    t->first();
    t->insert();
    t->fieldByName(QStringLiteral("LABEL")).setString("A");
    t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(1);
    t->post();
    EXPECT_EQ(numOf("A").toInt(), 1);
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("A")}));
    EXPECT_EQ(t->recNo(), 1);
}

// A walk that looks every record up and marks it, adding records on the way (as a compare
// of a list does), makes each look-up index once rather than once per record.
TEST_F(DatasetTest, AWalkThatLooksUpAndMarksEveryRecordMakesEachIndexOnce) {
    t->open();
    t->addIndex(QStringLiteral("BY_LABEL"), QStringLiteral("LABEL"));
    t->setIndexName(QStringLiteral("BY_LABEL"));
    for (int i = 0; i < 100; ++i) add(QByteArray("R" + QByteArray::number(i)).constData(), i, i);
    const int before = t->lookupIndexesMade();
    for (int i = 0; i < 100; ++i) {
        const QByteArray label = "R" + QByteArray::number(i);
        ASSERT_EQ(t->lookup(QStringLiteral("LABEL"), {FieldValue::bytes(label)},
                            QStringLiteral("REC_NUM_ID"))
                      .toInt(),
                  i);
        ASSERT_EQ(t->lookupAll(QStringLiteral("LABEL"), {FieldValue::bytes(label)},
                               QStringLiteral("RX_FREQ"))
                      .toFloat(),
                  i);
        ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {FieldValue::bytes(label)}));
        t->edit();
        t->fieldByName(QStringLiteral("NOTE")).setString("compared");
        t->post();
        add(QByteArray("S" + label).constData(), 1000 + i, 1000 + i);
        EXPECT_EQ(t->lookup(QStringLiteral("LABEL"), {FieldValue::bytes("S" + label)},
                            QStringLiteral("REC_NUM_ID"))
                      .toInt(),
                  1000 + i);
    }
    EXPECT_EQ(t->lookupIndexesMade() - before, 2);  // one over the view, one over all records
}

// An index of one field's values over the view finds the row an exact locate() moves to,
// whatever the kind of the value, and is made anew once the rows or the view change.
TEST_F(DatasetTest, AViewIndexFindsTheRowLocateFindsAndFollowsEveryChange) {
    t->open();
    add("A", 1, 3);
    add("B", 2.5, 4);
    add("A", 7, 3);  // a second record of each key: the first in the view is found
    add("", 0, 0);
    t->append();  // null label, frequency and number
    t->post();
    const int label = t->fieldIndex(QStringLiteral("LABEL"));
    const int freq = t->fieldIndex(QStringLiteral("RX_FREQ"));
    const int num = t->fieldIndex(QStringLiteral("REC_NUM_ID"));
    Dataset::ViewIndex byLabel(*t, label), byFreq(*t, freq), byNum(*t, num);
    const struct {
        const Dataset::ViewIndex* index;
        const char* field;
        FieldValue value;
    } cases[] = {
        {&byLabel, "LABEL", B("A")},
        {&byLabel, "LABEL", B("B")},
        {&byLabel, "LABEL", B("")},  // an empty text and null alike
        {&byLabel, "LABEL", FieldValue()},
        {&byLabel, "LABEL", B("Z")},
        {&byLabel, "LABEL", FieldValue::integer(5)},
        {&byFreq, "RX_FREQ", FieldValue::real(2.5)},
        {&byFreq, "RX_FREQ", FieldValue::integer(1)},  // an integer meets the same float
        {&byFreq, "RX_FREQ", FieldValue::real(0)},
        {&byFreq, "RX_FREQ", FieldValue()},
        {&byFreq, "RX_FREQ", FieldValue::real(9)},
        {&byNum, "REC_NUM_ID", FieldValue::real(4)},
        {&byNum, "REC_NUM_ID", FieldValue::integer(3)},
        {&byNum, "REC_NUM_ID", FieldValue()},
    };
    auto agree = [&](const char* when) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(when) + " " + c.field + " " + c.value.toBytes().toStdString());
            int row = -2;
            ASSERT_TRUE(c.index->find(c.value, row));
            const int before = t->currentRow();
            const bool found = t->locate(QString::fromLatin1(c.field), {c.value});
            EXPECT_EQ(row, found ? t->currentRow() : -1);
            if (!found) {
                EXPECT_EQ(t->currentRow(), before);
            }
        }
    };
    agree("as filled");
    // Values locate() compares as texts, and fields worked out rather than stored, are
    // left to locate().
    int row = 0;
    EXPECT_FALSE(byLabel.find(FieldValue::real(1), row));
    EXPECT_FALSE(byFreq.find(B("1"), row));
    EXPECT_FALSE(Dataset::ViewIndex(*t, t->fieldCount()).find(B("A"), row));
    // An edit, a new record, a deletion, another order and a filter each change the rows
    // found.
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("B")}));
    t->edit();
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(1);
    t->fieldByName(QStringLiteral("LABEL")).setString("Z");
    t->post();
    agree("after an edit");
    t->first();
    t->insert();
    t->fieldByName(QStringLiteral("LABEL")).setString("A");
    t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(4);
    t->post();
    agree("after an insert");
    t->first();
    t->deleteRecord();
    agree("after a deletion");
    t->setIndexFieldNames(QStringLiteral("RX_FREQ;LABEL"));
    agree("in another order");
    t->setFilters({Filter::equalsNumber(QStringLiteral("REC_NUM_ID"), 3)});
    agree("filtered");
    // A record being edited is located (which posts it) rather than found.
    t->first();
    t->edit();
    t->fieldByName(QStringLiteral("LABEL")).setString("Q");
    EXPECT_FALSE(byLabel.find(B("Q"), row));
}

// A post that changes no value writes nothing to the table (the reference repairs before
// a save post every record they visit).
TEST_F(DatasetTest, APostThatChangesNothingWritesNothing) {
    t->open();
    add("A", 1, 1);
    add("B", 2, 2);
    db->commit();  // the new records reach the file
    const int writes = sqlite3_total_changes(db->handle());
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("B")}));
    t->edit();
    t->fieldByName(QStringLiteral("LABEL")).setString("B");
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(2);
    t->post();
    EXPECT_EQ(sqlite3_total_changes(db->handle()), writes);
    t->edit();
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(3);
    t->post();
    EXPECT_EQ(sqlite3_total_changes(db->handle()), writes + 1);
    t->close();
    t->open();
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("B")}));
    EXPECT_EQ(t->fieldByName(QStringLiteral("RX_FREQ")).asFloat(), 3);
}

TEST_F(DatasetTest, DetailFollowsItsMasterAndAnInsertFillsTheLinkField) {
    db->createTable(QStringLiteral("netw.db"), {fd("NETW_NAME", FieldType::ftString, 20),
                                                fd("REC_ENTRY_ID", FieldType::ftDateTime)});
    Dataset nets(*db, QStringLiteral("netw.db"));
    nets.open();
    nets.appendRecord({{QStringLiteral("NETW_NAME"), B("N1")},
                       {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.1)}});
    nets.appendRecord({{QStringLiteral("NETW_NAME"), B("N2")},
                       {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.2)}});
    t->open();
    add("a", 1, 1, 0.1);
    add("b", 2, 1, 0.2);
    add("c", 3, 2, 0.1);
    t->addIndex(QStringLiteral("NET_BK_ENTRY_ID"), QStringLiteral("NET_BK_ENTRY_ID"));
    t->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
    t->setMasterSource(&nets, QStringLiteral("REC_ENTRY_ID"));
    nets.first();
    EXPECT_EQ(labels(), "a c");
    nets.next();
    EXPECT_EQ(labels(), "b");
    t->append();
    t->fieldByName(QStringLiteral("LABEL")).setString("d");
    t->post();
    EXPECT_DOUBLE_EQ(t->fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).asFloat(), 0.2);
    EXPECT_EQ(labels(), "b d");
    // Suspending the link shows every row.
    t->clearMasterSource();
    EXPECT_EQ(t->recordCount(), 4);
}

TEST_F(DatasetTest, DetachedEventsDoNotFireAndComeBackAsOneSet) {
    t->open();
    int posts = 0, inserts = 0, deletes = 0;
    t->events.beforePost = [&](Dataset&) { ++posts; };
    t->events.afterInsert = [&](Dataset&) { ++inserts; };
    t->events.afterDelete = [&](Dataset&) { ++deletes; };
    add("A", 1);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(inserts, 1);
    DatasetEventSet saved = t->events;
    t->events = DatasetEventSet{};
    add("B", 2);
    t->deleteRecord();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(deletes, 0);
    t->events = saved;
    t->deleteRecord();
    EXPECT_EQ(deletes, 1);
}

TEST_F(DatasetTest, ABeforePostThatRaisesKeepsTheEdit) {
    t->open();
    add("A", 1);
    t->events.beforePost = [](Dataset& ds) {
        if (ds.fieldByName(QStringLiteral("RX_FREQ")).asFloat() < 0) throw EAbort();
    };
    t->edit();
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(-1);
    EXPECT_THROW(t->post(), EAbort);
    EXPECT_EQ(t->state(), DataSetState::dsEdit);
    t->cancel();
    EXPECT_DOUBLE_EQ(t->fieldByName(QStringLiteral("RX_FREQ")).asFloat(), 1);
}

TEST_F(DatasetTest, BytesAndCodePageTextsRoundTripUnchanged) {
    t->open();
    const QByteArray text("\xA5\x03line\x04\xE9\x80", 9);
    t->append();
    t->fieldByName(QStringLiteral("LABEL")).setString(QByteArray(1, '\xA5'));
    t->fieldByName(QStringLiteral("NOTE")).setString(text);
    t->fieldByName(QStringLiteral("SYS_REC")).setBytes(QByteArray("\x12", 1));
    t->post();
    t->close();
    t->open();
    EXPECT_EQ(t->fieldByName(QStringLiteral("LABEL")).asString(), QByteArray(1, '\xA5'));
    EXPECT_EQ(t->fieldByName(QStringLiteral("NOTE")).asString(), text);
    EXPECT_EQ(t->fieldByName(QStringLiteral("SYS_REC")).asBytes(), QByteArray("\x12\x00", 2));
    // Texts longer than the field are cut; an empty text is null.
    t->edit();
    t->fieldByName(QStringLiteral("LABEL")).setString(QByteArray(30, 'x'));
    EXPECT_EQ(t->fieldByName(QStringLiteral("LABEL")).asString().size(), 20);
    t->fieldByName(QStringLiteral("LABEL")).setString("");
    EXPECT_TRUE(t->fieldByName(QStringLiteral("LABEL")).isNull());
    t->cancel();
}

TEST_F(DatasetTest, BookmarksReturnToTheirRecord) {
    t->open();
    for (const char* l : {"A", "B", "C"}) add(l, 1);
    t->setRecNo(2);
    const Bookmark b = t->bookmark();
    t->last();
    EXPECT_TRUE(t->gotoBookmark(b));
    EXPECT_EQ(current(), "B");
    t->deleteRecord();
    EXPECT_FALSE(t->gotoBookmark(b));
    EXPECT_FALSE(t->bookmarkValid(b));
}

TEST_F(DatasetTest, ARowsBookmarkIsReadWithoutMovingTheCursor) {
    t->open();
    add("A", 1);
    add("B", 2);
    t->first();
    const Bookmark a = t->bookmark();
    t->next();
    const Bookmark b = t->bookmark();
    EXPECT_EQ(t->bookmarkOfRow(0), a);
    EXPECT_EQ(t->bookmarkOfRow(1), b);
    EXPECT_EQ(t->currentRow(), 1);
    EXPECT_EQ(t->bookmarkOfRow(2), 0);
    t->append();  // a record being inserted has no bookmark yet
    EXPECT_EQ(t->bookmarkOfRow(2), 0);
    t->cancel();
}

TEST_F(DatasetTest, CalculatedAndLookupFieldsAreWorkedOutPerRecord) {
    db->createTable(QStringLiteral("list.db"), {fd("RF_LABEL", FieldType::ftString, 20)});
    t->open();
    add("A", 1.5);
    add("B", 2.5);
    Dataset list(*db, QStringLiteral("list.db"));
    list.addCalculatedField(QStringLiteral("UPPER"), FieldType::ftString, 20);
    list.addLookupField(QStringLiteral("RX_FREQ"), FieldType::ftFloat, 0, t.get(),
                        QStringLiteral("RF_LABEL"), QStringLiteral("LABEL"),
                        QStringLiteral("RX_FREQ"));
    list.events.onCalcFields = [](Dataset& ds) {
        ds.fieldByName(QStringLiteral("UPPER"))
            .setString("<" + ds.fieldByName(QStringLiteral("RF_LABEL")).asString() + ">");
    };
    list.open();
    list.appendRecord({{QStringLiteral("RF_LABEL"), B("B")}});
    list.appendRecord({{QStringLiteral("RF_LABEL"), B("Z")}});
    list.first();
    EXPECT_EQ(list.fieldByName(QStringLiteral("UPPER")).asString(), "<B>");
    EXPECT_DOUBLE_EQ(list.fieldByName(QStringLiteral("RX_FREQ")).asFloat(), 2.5);
    list.next();
    EXPECT_TRUE(list.fieldByName(QStringLiteral("RX_FREQ")).isNull());
    // A change in the lookup table is seen at once.
    t->first();
    t->next();
    t->edit();
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(7);
    t->post();
    list.first();
    EXPECT_DOUBLE_EQ(list.fieldByName(QStringLiteral("RX_FREQ")).asFloat(), 7);
    EXPECT_THROW(list.fieldByName(QStringLiteral("UPPER")).setString("x"), EDatabaseError);
}

class CountingLink : public DataLink {
  public:
    void dataEvent(Dataset&, DataEvent ev, int) override { events << ev; }
    QList<DataEvent> events;
};

TEST_F(DatasetTest, NestedDisableControlsTellTheViewsOnceAtTheEnd) {
    t->open();
    CountingLink link;
    t->addLink(&link);
    t->disableControls();
    t->disableControls();
    add("A", 1);
    add("B", 1);
    t->enableControls();
    EXPECT_TRUE(link.events.isEmpty());
    t->enableControls();
    ASSERT_EQ(link.events.size(), 1);
    EXPECT_EQ(link.events[0], DataEvent::deDataSetChange);
}

TEST_F(DatasetTest, ChangesOutsideEditStatesAreRefused) {
    t->open();
    add("A", 1);
    EXPECT_THROW(t->fieldByName(QStringLiteral("LABEL")).setString("B"), EDatabaseError);
    EXPECT_THROW(t->fieldByName(QStringLiteral("MISSING")), EDatabaseError);
    EXPECT_THROW(t->fieldByName(QStringLiteral("REC_NUM_ID")).setString("12x"), EDatabaseError);
    t->edit();
    EXPECT_THROW(t->fieldByName(QStringLiteral("REC_NUM_ID")).setString("12x"), EDatabaseError);
    t->fieldByName(QStringLiteral("REC_NUM_ID")).setString("12");
    t->post();
    EXPECT_EQ(t->fieldByName(QStringLiteral("REC_NUM_ID")).asInteger(), 12);
}

TEST_F(DatasetTest, DeleteWhereAndBatchAppendWorkOnWholeSetsOfRows) {
    t->open();
    add("A", 1, 0, 1);
    add("B", 2, 0, 2);
    add("C", 3, 0, 1);
    db->createTable(QStringLiteral("copy.db"), {fd("LABEL", FieldType::ftString, 20),
                                                fd("NET_BK_ENTRY_ID", FieldType::ftDateTime)});
    Dataset copy(*db, QStringLiteral("copy.db"));
    copy.open();
    copy.addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
    copy.batchAppendFrom(*t);
    EXPECT_EQ(copy.recordCount(), 3);
    // A batch that meets a duplicate adds nothing.
    EXPECT_THROW(copy.batchAppendFrom(*t), EDatabaseError);
    EXPECT_EQ(copy.recordCount(), 3);
    copy.refresh();
    EXPECT_EQ(copy.recordCount(), 3);
    t->deleteWhere(QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(1));
    EXPECT_EQ(labels(), "B");
}

// Records every event with its row, as a grid's model receives them.
class RowLink : public DataLink {
  public:
    void dataEvent(Dataset&, DataEvent ev, int info) override {
        if (ev != DataEvent::deUpdateState && ev != DataEvent::deFieldChange)
            events << qMakePair(ev, info);
    }
    QList<QPair<DataEvent, int>> events;
};

TEST_F(DatasetTest, APostTellsTheViewsWhichRowMovedWhereInsteadOfChangingEverything) {
    t->open();
    t->addIndex(QStringLiteral("RX_FREQ"), QStringLiteral("RX_FREQ"));
    t->setIndexName(QStringLiteral("RX_FREQ"));
    add("L", 1);
    add("M", 5);
    add("H", 9);
    RowLink link;
    t->addLink(&link);
    // A re-keyed row leaves row 0 for row 2 and stays current.
    t->first();
    link.events.clear();
    t->edit();
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(20);
    t->post();
    ASSERT_EQ(link.events.size(), 1);
    EXPECT_EQ(link.events[0], qMakePair(DataEvent::deRowMoved, 0));
    EXPECT_EQ(t->currentRow(), 2);
    EXPECT_EQ(current(), "L");
    // An edit that keeps the row's place changes that row only.
    link.events.clear();
    t->edit();
    t->fieldByName(QStringLiteral("LABEL")).setString("X");
    t->post();
    ASSERT_EQ(link.events.size(), 1);
    EXPECT_EQ(link.events[0], qMakePair(DataEvent::deRecordChange, 2));
    // A new record inserted before row 1 is posted to its place in the order.
    t->setRecNo(2);
    link.events.clear();
    t->insert();
    ASSERT_GE(link.events.size(), 1);
    EXPECT_EQ(link.events[0], qMakePair(DataEvent::deRowInserted, 1));
    t->fieldByName(QStringLiteral("LABEL")).setString("N");
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(12);
    link.events.clear();
    t->post();
    ASSERT_EQ(link.events.size(), 1);
    EXPECT_EQ(link.events[0], qMakePair(DataEvent::deRowMoved, 1));
    EXPECT_EQ(t->currentRow(), 2);
    EXPECT_EQ(labels(), "M H N X");
}

TEST_F(DatasetTest, APostedRecordThatTheFilterHidesIsRemovedFromTheViews) {
    t->open();
    add("A", 1, 0, 1);
    add("B", 2, 0, 1);
    t->setFilters({Filter::equalsNumber(QStringLiteral("NET_BK_ENTRY_ID"), 1)});
    RowLink link;
    t->addLink(&link);
    t->first();
    link.events.clear();
    t->edit();
    t->fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).setFloat(2);
    t->post();
    ASSERT_EQ(link.events.size(), 1);
    EXPECT_EQ(link.events[0], qMakePair(DataEvent::deRowRemoved, 0));
    EXPECT_EQ(labels(), "B");
    t->append();
    t->fieldByName(QStringLiteral("LABEL")).setString("C");
    t->fieldByName(QStringLiteral("NET_BK_ENTRY_ID")).setFloat(3);
    link.events.clear();
    t->post();
    ASSERT_EQ(link.events.size(), 1);
    EXPECT_EQ(link.events[0], qMakePair(DataEvent::deRowRemoved, 1));
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(DatasetTest, ADetailFollowsAMasterRowThatMovedInTheMastersOrder) {
    db->createTable(QStringLiteral("netw.db"), {fd("NETW_NAME", FieldType::ftString, 20),
                                                fd("REC_ENTRY_ID", FieldType::ftDateTime)});
    Dataset nets(*db, QStringLiteral("netw.db"));
    nets.open();
    nets.addIndex(QString(), QStringLiteral("NETW_NAME"), ixPrimary);
    nets.appendRecord({{QStringLiteral("NETW_NAME"), B("N1")},
                       {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.1)}});
    nets.appendRecord({{QStringLiteral("NETW_NAME"), B("N2")},
                       {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.2)}});
    t->open();
    add("a", 1, 1, 0.1);
    add("b", 2, 1, 0.2);
    t->addIndex(QStringLiteral("NET_BK_ENTRY_ID"), QStringLiteral("NET_BK_ENTRY_ID"));
    t->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
    t->setMasterSource(&nets, QStringLiteral("REC_ENTRY_ID"));
    nets.first();
    EXPECT_EQ(labels(), "a");
    // The first network is renamed past the second and takes another entry id: the
    // master's row moves, and the detail shows the rows of the new id.
    add("c", 3, 2, 0.3);
    nets.first();
    nets.edit();
    nets.fieldByName(QStringLiteral("NETW_NAME")).setString("N3");
    nets.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(0.3);
    nets.post();
    EXPECT_EQ(nets.currentRow(), 1);
    EXPECT_EQ(labels(), "c");
}

// Switching back and forth between indexes while records come, go and change shows every
// order as a fresh sort would: the orders kept from earlier switches follow the changes.
TEST_F(DatasetTest, OrdersKeptAcrossIndexSwitchesFollowInsertsEditsAndDeletes) {
    t->open();
    t->addIndex(QStringLiteral("LABEL"), QStringLiteral("LABEL"));
    t->addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID"));
    add("D", 1, 4);
    add("B", 2, 1);
    add("C", 3, 3);
    add("A", 4, 2);
    t->setIndexName(QStringLiteral("LABEL"));
    EXPECT_EQ(labels(), "A B C D");
    t->setIndexName(QStringLiteral("REC_NUM_ID"));
    EXPECT_EQ(labels(), "B A C D");
    add("E", 5, 0);  // joins both kept orders
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("C")}));
    t->edit();  // moves in both orders
    t->fieldByName(QStringLiteral("LABEL")).setString("0");
    t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(9);
    t->post();
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("A")}));
    t->deleteRecord();
    EXPECT_EQ(labels(), "E B D 0");
    t->setIndexName(QStringLiteral("LABEL"));
    EXPECT_EQ(labels(), "0 B D E");
    t->setIndexName(QString());  // the physical order
    EXPECT_EQ(labels(), "D B 0 E");
    t->close();
    t->open();
    t->setIndexName(QStringLiteral("LABEL"));
    EXPECT_EQ(labels(), "0 B D E");
}

// A detail shows the rows of its master's key found in its index order, and, when the
// master's key is of another kind than the detail's field, the same rows a walk finds.
TEST_F(DatasetTest, ADetailShowsItsMastersRowsWhateverTheKindOfTheKey) {
    db->createTable(QStringLiteral("netw.db"),
                    {fd("NETW_NAME", FieldType::ftString, 20), fd("NUM", FieldType::ftInteger),
                     fd("NUM_TEXT", FieldType::ftString, 5)});
    Dataset nets(*db, QStringLiteral("netw.db"));
    nets.open();
    nets.appendRecord({{QStringLiteral("NETW_NAME"), B("N1")},
                       {QStringLiteral("NUM"), FieldValue::integer(2)},
                       {QStringLiteral("NUM_TEXT"), B("2")}});
    t->open();
    t->addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID;LABEL"));
    t->setIndexName(QStringLiteral("REC_NUM_ID"));
    add("c", 1, 2);
    add("a", 1, 10);
    add("b", 1, 2);
    add("d", 1, 1);
    t->setMasterSource(&nets, QStringLiteral("NUM"));
    EXPECT_EQ(labels(), "b c");
    t->setMasterSource(&nets, QStringLiteral("NUM_TEXT"));
    EXPECT_EQ(labels(), "b c");
    t->clearMasterSource();
    EXPECT_EQ(labels(), "d b c a");
}

// The table structure read once is kept, and follows new indexes, dropped and re-made
// tables and a rolled-back change of structure.
TEST_F(DatasetTest, TheKeptTableStructureFollowsItsChanges) {
    t->open();
    t->addIndex(QStringLiteral("LABEL"), QStringLiteral("LABEL"), ixUnique);
    Dataset other(*db, QStringLiteral("chan.db"));
    other.open();
    EXPECT_TRUE(other.hasIndex(QStringLiteral("LABEL")));
    other.close();
    t->close();
    db->exec(QStringLiteral("SAVEPOINT s"));
    db->createTable(QStringLiteral("chan.db"), {fd("ONLY", FieldType::ftInteger)});
    EXPECT_EQ(db->schema(QStringLiteral("chan.db")).fields.size(), 1);
    EXPECT_TRUE(db->schema(QStringLiteral("chan.db")).indexes.isEmpty());
    db->exec(QStringLiteral("ROLLBACK TO s"));
    db->exec(QStringLiteral("RELEASE s"));
    EXPECT_EQ(db->schema(QStringLiteral("chan.db")).fields.size(), 6);
    t->open();
    EXPECT_TRUE(t->hasIndex(QStringLiteral("LABEL")));
    db->dropTable(QStringLiteral("chan.db"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("chan.db")));
    EXPECT_THROW(db->schema(QStringLiteral("chan.db")), EDatabaseError);
}

// New records of a table that one dataset alone has open stay in memory until something
// reads the file: a table filled and dropped is never written, while every other reader
// (another dataset, a statement, a reopen) sees the records with their last values.
TEST_F(DatasetTest, RecordsKeptInMemoryReachEveryReaderOfTheTable) {
    t->open();
    const int writes = sqlite3_total_changes(db->handle());
    add("A", 1, 1);
    add("B", 2, 2);
    add("C", 3, 3);
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("B")}));
    t->edit();
    t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(20);
    t->post();
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("C")}));
    t->deleteRecord();
    EXPECT_EQ(sqlite3_total_changes(db->handle()), writes);  // nothing written yet
    const Bookmark a = [&] {
        t->first();
        return t->bookmark();
    }();
    // Another dataset opened over the table reads them from the file.
    Dataset other(*db, QStringLiteral("chan.db"));
    other.open();
    EXPECT_EQ(other.recordCount(), 2);
    ASSERT_TRUE(other.locate(QStringLiteral("LABEL"), {B("B")}));
    EXPECT_EQ(other.fieldByName(QStringLiteral("RX_FREQ")).asFloat(), 20);
    EXPECT_EQ(sqlite3_total_changes(db->handle()), writes + 2);
    other.close();
    // So does a statement, and the records keep their ids (the bookmarks).
    add("D", 4, 4);
    {
        Statement st = db->prepare(QStringLiteral("SELECT COUNT(*) FROM \"chan.db\""));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnInt(0), 3);
    }
    t->close();
    t->open();
    EXPECT_EQ(labels(), "A B D");
    ASSERT_TRUE(t->gotoBookmark(a));
    EXPECT_EQ(current(), "A");
    // A table filled and dropped is never written.
    t->close();
    db->createTable(QStringLiteral("temp.db"), {fd("LABEL", FieldType::ftString, 20)});
    Dataset temp(*db, QStringLiteral("temp.db"));
    temp.open();
    const int before = sqlite3_total_changes(db->handle());
    for (const char* l : {"x", "y", "z"}) temp.appendRecord({{QStringLiteral("LABEL"), B(l)}});
    temp.close();
    db->dropTable(QStringLiteral("temp.db"));
    db->commit();
    EXPECT_EQ(sqlite3_total_changes(db->handle()), before);
}

// The keys of unique indexes are checked in memory as the file checks them: a repeated key
// raises "Key violation." at the post (a whole float meets the same integer), a null key
// may repeat, and a key given up by an edit or a delete may be taken again.
TEST_F(DatasetTest, KeysOfRecordsKeptInMemoryAreCheckedAsTheFileChecksThem) {
    t->open();
    t->addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
    t->addIndex(QStringLiteral("NUM"), QStringLiteral("REC_NUM_ID;RX_FREQ"), ixUnique);
    add("A", 1, 1);
    add("B", 2, 1);
    auto post = [&](const char* label, double freq, int num) {
        t->append();
        t->fieldByName(QStringLiteral("LABEL")).setString(label);
        t->fieldByName(QStringLiteral("RX_FREQ")).setFloat(freq);
        t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(num);
        try {
            t->post();
            return QStringLiteral("posted");
        } catch (const EDatabaseError& e) {
            t->cancel();
            return e.message();
        }
    };
    EXPECT_EQ(post("A", 9, 9), QStringLiteral("Key violation."));
    EXPECT_EQ(post("X", 2.0, 1), QStringLiteral("Key violation."));
    EXPECT_EQ(post("X", 2.5, 1), QStringLiteral("posted"));
    // A null in the key lets it repeat.
    t->append();
    t->fieldByName(QStringLiteral("LABEL")).setString("N1");
    t->post();
    t->append();
    t->fieldByName(QStringLiteral("LABEL")).setString("N2");
    t->post();
    // An edit to a taken key is refused; the key it gives up is free again.
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("B")}));
    t->edit();
    t->fieldByName(QStringLiteral("LABEL")).setString("A");
    EXPECT_THROW(t->post(), EDatabaseError);
    t->fieldByName(QStringLiteral("LABEL")).setString("B2");
    t->post();
    EXPECT_EQ(post("B", 7, 7), QStringLiteral("posted"));
    ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {B("A")}));
    t->deleteRecord();
    EXPECT_EQ(post("A", 1, 1), QStringLiteral("posted"));
    // The file holds the same: every record written, and its own check agrees.
    t->close();
    t->open();
    EXPECT_EQ(labels(), "A B B2 N1 N2 X");
    EXPECT_EQ(post("N1", 0, 0), QStringLiteral("Key violation."));
    // With a second dataset open, the file checks each record as it is written.
    Dataset other(*db, QStringLiteral("chan.db"));
    other.open();
    EXPECT_EQ(post("X", 5, 5), QStringLiteral("Key violation."));
    EXPECT_EQ(post("Y", 5, 5), QStringLiteral("posted"));
    other.appendRecord({{QStringLiteral("LABEL"), B("Z")}});
    other.close();
    // The first dataset does not hold Z: the file still checks its keys.
    EXPECT_EQ(post("Z", 6, 6), QStringLiteral("Key violation."));
}

// A table that is dropped takes everything the database keeps of it along, whether its
// records were pending or in the file and whatever indexes it had; a dataset still open over
// it keeps that state until it closes, and a table made again under the name keeps the
// state its new records need.
TEST_F(DatasetTest, ADroppedTableLeavesNoStateBehind) {
    t->open();
    add("A", 1);
    t->close();
    const size_t kept = db->tableStateCount();  // chan.db's
    const QList<FieldDef> fields{fd("LABEL", FieldType::ftString, 20),
                                 fd("NUM", FieldType::ftInteger)};
    const auto fill = [](Dataset& table, int count) {
        for (int r = 0; r < count; ++r)
            table.appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes(QByteArray::number(r))},
                                {QStringLiteral("NUM"), FieldValue::integer(r)}});
    };
    for (int n = 0; n < 60; ++n) {
        const QString name = QStringLiteral("temp%1.db").arg(n);
        db->createTable(name, fields);
        Dataset work(*db, name);
        work.open();
        if (n % 3 == 1) work.addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
        fill(work, 50);
        if (n % 3 == 2) db->commit();  // the records are in the file
        work.close();
        db->dropTable(name);
    }
    EXPECT_EQ(db->tableStateCount(), kept);
    // Dropped while a dataset is open over it: the state goes when that dataset closes.
    db->createTable(QStringLiteral("open.db"), fields);
    auto open = std::make_unique<Dataset>(*db, QStringLiteral("open.db"));
    open->open();
    fill(*open, 3);
    db->dropTable(QStringLiteral("open.db"));
    EXPECT_EQ(db->tableStateCount(), kept + 1);
    open.reset();
    EXPECT_EQ(db->tableStateCount(), kept);
    // Made again while a dataset of the old table is open: once that one closes, the new
    // table's records kept in memory still reach the file.
    db->createTable(QStringLiteral("again.db"), fields);
    auto old = std::make_unique<Dataset>(*db, QStringLiteral("again.db"));
    old->open();
    db->createTable(QStringLiteral("again.db"), fields);
    Dataset fresh(*db, QStringLiteral("again.db"));
    fresh.open();
    old.reset();
    fill(fresh, 2);
    fresh.close();
    db->commit();
    Statement st = db->prepare(QStringLiteral("SELECT COUNT(*) FROM \"again.db\""));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnInt(0), 2);
}

// Deleting by a field value drops the matching records whether they are pending or already
// in the file, and the orders kept for other indexes lose them too.
TEST_F(DatasetTest, DeleteWhereReachesPendingAndWrittenRecordsAlike) {
    t->open();
    t->addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID"));
    add("A", 1, 1);
    add("B", 2, 2);
    db->commit();  // A and B are in the file
    add("C", 3, 1);
    add("D", 4, 2);
    t->setIndexName(QStringLiteral("REC_NUM_ID"));
    t->setIndexName(QString());
    t->deleteWhere(QStringLiteral("REC_NUM_ID"), FieldValue::integer(1));
    EXPECT_EQ(labels(), "B D");
    t->setIndexName(QStringLiteral("REC_NUM_ID"));
    EXPECT_EQ(labels(), "B D");
    Dataset other(*db, QStringLiteral("chan.db"));
    other.open();
    EXPECT_EQ(other.recordCount(), 2);
    EXPECT_FALSE(other.locate(QStringLiteral("LABEL"), {B("C")}));
}

}  // namespace

namespace {

// Whether the file itself holds the table, asked past the Database.
bool inFile(Database& db, const char* table) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1,
                       &st, nullptr);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

}  // namespace

// A new table reaches the file only when something needs it there, with the structure and
// the indexes it was given: until then it exists for every question about it, a statement
// that names it finds it with its records and indexes, a commit writes it, and a table made
// and dropped never reaches the file at all.
TEST_F(DatasetTest, ANewTableReachesTheFileWhenAStatementOrACommitNeedsIt) {
    const QString name = QStringLiteral("made.db");
    db->createTable(name, {fd("LABEL", FieldType::ftString, 20), fd("NUM", FieldType::ftInteger),
                           fd("ID", FieldType::ftDateTime), fd("RAW", FieldType::ftBytes, 2)});
    EXPECT_FALSE(inFile(*db, "made.db"));
    EXPECT_TRUE(db->tableExists(name));
    EXPECT_TRUE(db->tableNames().contains(name));
    Dataset made(*db, name);
    made.open();
    made.addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
    made.addIndex(QStringLiteral("NUM"), QStringLiteral("NUM"));
    for (const char* l : {"b", "a"})
        made.appendRecord({{QStringLiteral("LABEL"), B(l)}, {QStringLiteral("NUM"), B("7")}});
    EXPECT_FALSE(inFile(*db, "made.db"));
    const TableSchema known = db->schema(name);
    // A statement naming the table finds it, its records and its unique index.
    {
        Statement st = db->prepare(QStringLiteral("SELECT COUNT(*), SUM(NUM) FROM \"made.db\""));
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.columnInt(0), 2);
        EXPECT_EQ(st.columnInt(1), 14);
    }
    EXPECT_TRUE(inFile(*db, "made.db"));
    EXPECT_THROW(db->exec(QStringLiteral(
                     "INSERT INTO \"made.db\"(\"_seq\", LABEL) VALUES(1, CAST('a' AS BLOB))")),
                 EDatabaseError);
    // The structure read back from the file is the one known before.
    db->exec(QStringLiteral("CREATE TABLE other(x)"));  // the kept structures are read anew
    const TableSchema read = db->schema(name);
    ASSERT_EQ(read.fields.size(), known.fields.size());
    for (int i = 0; i < read.fields.size(); ++i) {
        EXPECT_EQ(read.fields[i].name, known.fields[i].name);
        EXPECT_EQ(read.fields[i].type, known.fields[i].type);
        EXPECT_EQ(read.fields[i].size, known.fields[i].size);
    }
    ASSERT_EQ(read.indexes.size(), 2);
    EXPECT_TRUE(read.indexes[0].isPrimary());
    EXPECT_EQ(read.indexes[1].name, QStringLiteral("NUM"));
    made.close();
    // A commit writes a new table; one made and dropped never reaches the file.
    db->createTable(QStringLiteral("kept.db"), {fd("LABEL", FieldType::ftString, 20)});
    db->createTable(QStringLiteral("gone.db"), {fd("LABEL", FieldType::ftString, 20)});
    db->dropTable(QStringLiteral("gone.db"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("gone.db")));
    db->commit();
    EXPECT_TRUE(inFile(*db, "kept.db"));
    EXPECT_FALSE(inFile(*db, "gone.db"));
    // A table made after a savepoint goes with the rollback.
    db->exec(QStringLiteral("SAVEPOINT s"));
    db->createTable(QStringLiteral("undone.db"), {fd("LABEL", FieldType::ftString, 20)});
    db->exec(QStringLiteral("ROLLBACK TO s"));
    db->exec(QStringLiteral("RELEASE s"));
    EXPECT_FALSE(db->tableExists(QStringLiteral("undone.db")));
}

// The keys of many records kept in memory stay checked as records come, go, change their
// keys and are refused: a key given up can be taken again, a key in use cannot, and a post
// refused by one index leaves no trace in the others.
TEST_F(DatasetTest, KeysInMemoryFollowManyRecordsThatComeGoAndChange) {
    t->open();
    t->addIndex(QString(), QStringLiteral("LABEL"), ixPrimary);
    t->addIndex(QStringLiteral("NUM"), QStringLiteral("REC_NUM_ID"), ixUnique);
    const auto label = [](int i) { return QByteArray("L") + QByteArray::number(i); };
    const auto append = [&](const QByteArray& l, int num) {
        t->append();
        t->fieldByName(QStringLiteral("LABEL")).setString(l);
        t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(num);
        t->post();
    };
    for (int i = 0; i < 200; ++i) append(label(i), i);
    // Every other record goes; a few change their label.
    for (int i = 0; i < 200; i += 2) {
        ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {FieldValue::bytes(label(i))}));
        t->deleteRecord();
    }
    for (int i = 1; i < 20; i += 2) {
        ASSERT_TRUE(t->locate(QStringLiteral("LABEL"), {FieldValue::bytes(label(i))}));
        t->edit();
        t->fieldByName(QStringLiteral("LABEL")).setString(label(i) + "x");
        t->post();
    }
    // Keys given up are free; keys in use are refused at the post, the insert left open.
    append(label(0), 0);
    append(label(1), 1001);
    for (const auto& [l, num] : {std::pair{label(3) + "x", 2000}, std::pair{label(4), 5},
                                 std::pair{label(199), 2001}, std::pair{label(6), 199}}) {
        t->append();
        t->fieldByName(QStringLiteral("LABEL")).setString(l);
        t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(num);
        EXPECT_THROW(t->post(), EDatabaseError) << l.constData();
        EXPECT_EQ(t->state(), DataSetState::dsInsert);
        t->cancel();
    }
    // The label of a refused post (its number was in use) was not taken.
    append(label(6), 3000);
    EXPECT_EQ(t->recordCount(), 103);
    // The file agrees once the records reach it.
    Statement st = db->prepare(QStringLiteral("SELECT COUNT(*) FROM \"chan.db\""));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.columnInt(0), 103);
}
