// The dataset layer where the list editors lean on it hardest: a detail list that
// follows its master through refused posts and relinks, calculated fields that depend
// on a row's place, a refused delete, bookmarks of deleted rows and index names.
#include <gtest/gtest.h>

#include "../support/test_env.h"
#include "profile/dataset.h"
#include "profile/errors.h"

namespace {

FieldDef fd(const char* name, FieldType t, int size = 0) {
    return FieldDef::make(QString::fromLatin1(name), t, size);
}

FieldValue B(const char* s) {
    return FieldValue::bytes(QByteArray(s));
}

// A network table and its channel list, linked as the network editor links them.
class MasterDetailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = Database::open(env.file(QStringLiteral("work.db")), false);
        db->createTable(QStringLiteral("netw.db"),
                        {fd("NETW_NAME", FieldType::ftString, 20),
                         fd("REC_ENTRY_ID", FieldType::ftDateTime), fd("NOTE", FieldType::ftMemo)});
        db->createTable(QStringLiteral("list.db"), {fd("RF_LABEL", FieldType::ftString, 20),
                                                    fd("REC_NUM_ID", FieldType::ftInteger),
                                                    fd("NET_BK_ENTRY_ID", FieldType::ftDateTime)});
        nets = std::make_unique<Dataset>(*db, QStringLiteral("netw.db"));
        list = std::make_unique<Dataset>(*db, QStringLiteral("list.db"));
        nets->open();
        nets->addIndex(QString(), QStringLiteral("NETW_NAME"), ixPrimary);
        nets->appendRecord({{QStringLiteral("NETW_NAME"), B("N1")},
                            {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.1)}});
        nets->appendRecord({{QStringLiteral("NETW_NAME"), B("N2")},
                            {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.2)}});
        list->open();
        list->addIndex(QStringLiteral("REC_NUM_ID"), QStringLiteral("REC_NUM_ID;NET_BK_ENTRY_ID"),
                       ixPrimary);
        list->addIndex(QStringLiteral("NET_BK_ENTRY_ID"), QStringLiteral("NET_BK_ENTRY_ID"));
        addChannel("a1", 1, 0.1);
        addChannel("a2", 2, 0.1);
        addChannel("a3", 3, 0.1);
        addChannel("b1", 1, 0.2);
        list->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
        nets->first();
        list->setMasterSource(nets.get(), QStringLiteral("REC_ENTRY_ID"));
    }

    void addChannel(const char* label, int num, double net) {
        list->appendRecord({{QStringLiteral("RF_LABEL"), B(label)},
                            {QStringLiteral("REC_NUM_ID"), FieldValue::integer(num)},
                            {QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(net)}});
    }

    // The detail's rows as a grid reads them, without moving the cursor.
    QByteArray shown() const {
        QByteArray out;
        const int f = list->fieldIndex(QStringLiteral("RF_LABEL"));
        for (int r = 0; r < list->recordCount(); ++r) out += list->rowValue(r, f).toBytes() + ' ';
        return out.trimmed();
    }
    QByteArray current() const { return list->fieldByName(QStringLiteral("RF_LABEL")).asString(); }
    void touchNetwork() {
        nets->edit();
        nets->fieldByName(QStringLiteral("NOTE")).setString("changed");
        nets->post();
    }

    TestEnvironment env;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> nets;
    std::unique_ptr<Dataset> list;
};

TEST_F(MasterDetailTest, AfterAPostRefusedDuringAMasterMoveTheNextMasterChangeShowsItsRows) {
    bool refuse = true;
    list->events.beforePost = [&](Dataset&) {
        if (refuse) throw EAbort();
    };
    ASSERT_EQ(shown(), "a1 a2 a3");
    list->first();
    list->edit();
    list->fieldByName(QStringLiteral("RF_LABEL")).setString("a1x");
    // The master moves on; the detail's pending post is refused and raises.
    EXPECT_THROW(nets->next(), EAbort);
    EXPECT_EQ(list->state(), DataSetState::dsEdit);
    list->cancel();
    refuse = false;
    ASSERT_EQ(nets->fieldByName(QStringLiteral("NETW_NAME")).asString(), "N2");
    // A change of the master that keeps its key applies the key the detail missed.
    touchNetwork();
    EXPECT_EQ(shown(), "b1");
    // A new detail row takes the link of the master and shows among its rows.
    list->append();
    list->fieldByName(QStringLiteral("RF_LABEL")).setString("b2");
    list->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(2);
    list->post();
    EXPECT_EQ(shown(), "b1 b2");
    // Deleting the first row shown deletes the master's first channel, not another's.
    list->first();
    list->deleteRecord();
    EXPECT_EQ(shown(), "b2");
    nets->first();
    EXPECT_EQ(shown(), "a1 a2 a3");
}

TEST_F(MasterDetailTest, TheDetailKeepsItsCursorAndEditWhileTheMasterKeyIsUnchanged) {
    struct Case {
        const char* what;
        bool relink;
    };
    for (const Case& c : {Case{"linked", false}, Case{"relinked", true}}) {
        SCOPED_TRACE(c.what);
        list->setRecNo(2);
        ASSERT_EQ(current(), "a2");
        if (c.relink) {
            // A repair pass suspends the link and puts it back.
            list->clearMasterSource();
            EXPECT_EQ(current(), "a2");
            list->setMasterSource(nets.get(), QStringLiteral("REC_ENTRY_ID"));
        }
        EXPECT_EQ(current(), "a2");
        EXPECT_EQ(shown(), "a1 a2 a3");
        // A pending detail edit survives the master entering and leaving edit mode.
        list->edit();
        list->fieldByName(QStringLiteral("RF_LABEL")).setString("a2x");
        nets->edit();
        EXPECT_EQ(list->state(), DataSetState::dsEdit);
        EXPECT_EQ(current(), "a2x");
        nets->cancel();
        EXPECT_EQ(list->state(), DataSetState::dsEdit);
        list->cancel();
        touchNetwork();
        EXPECT_EQ(current(), "a2");
        // A new master key still starts the detail at its first row.
        nets->next();
        EXPECT_EQ(current(), "b1");
        nets->first();
    }
}

// The rows a view is told have changed.
class ChangedRows : public DataLink {
  public:
    void dataEvent(Dataset&, DataEvent ev, int info) override {
        if (ev == DataEvent::deRecordChange) changed << info;
    }
    QList<int> changed;
};

// A member list whose calculated "Slot" is the member's record number.
class SlotTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = Database::open(env.file(QStringLiteral("work.db")), false);
        db->createTable(QStringLiteral("members.db"), {fd("NTLIST_NAME", FieldType::ftString, 20),
                                                       fd("REC_NUM_ID", FieldType::ftInteger)});
        t = std::make_unique<Dataset>(*db, QStringLiteral("members.db"));
        t->addCalculatedField(QStringLiteral("Slot"), FieldType::ftSmallint, 0);
        t->events.onCalcFields = [](Dataset& ds) {
            ds.fieldByName(QStringLiteral("Slot")).setInteger(ds.recNo());
        };
        t->open();
        slot = t->fieldIndex(QStringLiteral("Slot"));
        for (const char* name : {"A", "B", "C"}) t->appendRecord({{kName, B(name)}});
    }

    // "name:slot" of every row, read as the grid reads them.
    QByteArray slotText() const {
        QByteArray out;
        const int name = t->fieldIndex(kName);
        for (int r = 0; r < t->recordCount(); ++r)
            out += t->rowValue(r, name).toBytes() + ':' +
                   QByteArray::number(t->rowValue(r, slot).toInt()) + ' ';
        return out.trimmed();
    }

    const QString kName = QStringLiteral("NTLIST_NAME");
    TestEnvironment env;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> t;
    int slot = -1;
};

TEST_F(SlotTest, ACalculatedFieldIsWorkedOutForItsOwnRow) {
    t->first();
    EXPECT_EQ(slotText(), "A:1 B:2 C:3");
    // The cursor's row reads its own number too, wherever the cursor went before.
    t->last();
    EXPECT_EQ(t->fieldByName(QStringLiteral("Slot")).asInteger(), 3);
    t->first();
    EXPECT_EQ(t->fieldByName(QStringLiteral("Slot")).asInteger(), 1);
}

TEST_F(SlotTest, SlotsFollowTheRowsWhenRowsComeAndGo) {
    EXPECT_EQ(slotText(), "A:1 B:2 C:3");
    // A row not yet posted has no slot, and the others keep theirs until it is posted.
    t->setRecNo(2);
    t->insert();
    t->fieldByName(kName).setString("X");
    EXPECT_EQ(slotText(), "A:1 X:-1 B:2 C:3");
    ChangedRows views;
    t->addLink(&views);
    t->post();
    EXPECT_EQ(slotText(), "A:1 X:2 B:3 C:4");
    // The views are told of the rows whose slot changed.
    EXPECT_EQ(views.changed, (QList<int>{2, 3}));
    t->removeLink(&views);
    t->first();
    t->deleteRecord();
    EXPECT_EQ(slotText(), "X:1 B:2 C:3");
    // The row being edited keeps its slot.
    t->last();
    t->edit();
    t->fieldByName(kName).setString("Z");
    EXPECT_EQ(slotText(), "X:1 B:2 Z:3");
    EXPECT_EQ(t->fieldByName(QStringLiteral("Slot")).asInteger(), 3);
    t->post();
    // Another order renumbers them.
    t->setIndexFieldNames(kName);
    EXPECT_EQ(slotText(), "B:1 X:2 Z:3");
}

class EditingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = Database::open(env.file(QStringLiteral("work.db")), false);
        db->createTable(QStringLiteral("chan.db"), {fd("LABEL", FieldType::ftString, 20),
                                                    fd("REC_NUM_ID", FieldType::ftInteger)});
        t = std::make_unique<Dataset>(*db, QStringLiteral("chan.db"));
        t->open();
        for (const char* l : {"A", "B", "C"}) t->appendRecord({{kLabel, B(l)}});
    }
    QByteArray labels() {
        QByteArray out;
        for (t->first(); !t->eof(); t->next()) out += t->fieldByName(kLabel).asString() + ' ';
        return out.trimmed();
    }

    const QString kLabel = QStringLiteral("LABEL");
    TestEnvironment env;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> t;
};

TEST_F(EditingTest, ADeleteRefusedByBeforeDeleteKeepsTheEditInProgress) {
    QByteArray seen;
    bool refuse = true;
    t->beforeDelete = [&](Dataset& ds) {
        seen = ds.fieldByName(kLabel).asString();
        if (refuse) throw EAbort();
    };
    t->first();
    t->edit();
    t->fieldByName(kLabel).setString("A2");
    EXPECT_THROW(t->deleteRecord(), EAbort);
    EXPECT_EQ(seen, "A2");  // the record as the user has it
    EXPECT_EQ(t->state(), DataSetState::dsEdit);
    EXPECT_TRUE(t->modified());
    EXPECT_EQ(t->fieldByName(kLabel).asString(), "A2");
    t->post();
    EXPECT_EQ(labels(), "A2 B C");
    // An accepted delete of a record being edited deletes it and drops the edit.
    refuse = false;
    t->setRecNo(2);
    t->edit();
    t->fieldByName(kLabel).setString("B2");
    t->deleteRecord();
    EXPECT_EQ(t->state(), DataSetState::dsBrowse);
    EXPECT_EQ(t->fieldByName(kLabel).asString(), "C");
    t->refresh();
    EXPECT_EQ(labels(), "A2 C");
}

TEST_F(EditingTest, TheBookmarkOfADeletedRowStaysInvalid) {
    Dataset other(*db, QStringLiteral("chan.db"));
    struct Case {
        const char* what;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"appended here",
         [&] {
             t->appendRecord({{kLabel, B("N")}});
         }},
        {"appended by another dataset of the table",
         [&] {
             other.open();
             other.appendRecord({{kLabel, B("O")}});
             other.close();
             t->refresh();
         }},
        {"appended after the dataset was reopened",
         [&] {
             t->close();
             t->open();
             t->appendRecord({{kLabel, B("R")}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t->last();
        const Bookmark gone = t->bookmark();
        t->deleteRecord();
        c.add();
        EXPECT_FALSE(t->bookmarkValid(gone));
        EXPECT_FALSE(t->gotoBookmark(gone));
        t->last();
        EXPECT_NE(t->bookmark(), gone);
    }
    // Rows emptied in one go do not lend their bookmarks either.
    t->first();
    const Bookmark first = t->bookmark();
    t->emptyTable();
    t->appendRecord({{kLabel, B("E")}});
    EXPECT_FALSE(t->bookmarkValid(first));
}

TEST_F(EditingTest, AnUnknownIndexNameIsRefusedAndChangesNothing) {
    t->addIndex(QStringLiteral("BY_LABEL"), QStringLiteral("LABEL"));
    t->setIndexName(QStringLiteral("BY_LABEL"));
    t->last();
    try {
        t->setIndexName(QStringLiteral("NO_SUCH_INDEX"));
        FAIL() << "an unknown index was accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_INDEX")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("chan.db"))) << e.message().toStdString();
    }
    EXPECT_EQ(t->indexName(), QStringLiteral("BY_LABEL"));
    EXPECT_EQ(t->fieldByName(kLabel).asString(), "C");
    // Opening a table with an unknown current index is refused as well; the table stays
    // closed until a known index is named.
    t->close();
    t->setIndexName(QStringLiteral("NO_SUCH_INDEX"));
    EXPECT_THROW(t->open(), EDatabaseError);
    EXPECT_FALSE(t->active());
    t->setIndexName(QStringLiteral("BY_LABEL"));
    t->open();
    EXPECT_EQ(labels(), "A B C");
    // The empty name is the primary index, or the physical order of a table without one.
    t->setIndexName(QString());
    EXPECT_EQ(t->indexName(), QString());
}

}  // namespace
