// The guard that sets a table aside for a walk: whatever the walk changes of the views,
// the record events, the master link, the filters and the index is back when the guard
// ends, whether the walk ends normally or by an error, and only what was set aside.
#include "profile/table_state_guard.h"

#include <gtest/gtest.h>

#include "../support/test_env.h"
#include "profile/errors.h"

namespace {

FieldDef fd(const char* name, FieldType t, int size = 0) {
    return FieldDef::make(QString::fromLatin1(name), t, size);
}

FieldValue B(const char* s) {
    return FieldValue::bytes(QByteArray(s));
}

class CountingLink : public DataLink {
  public:
    void dataEvent(Dataset&, DataEvent, int) override { ++events; }
    int events = 0;
};

// A network table and its channel list (a detail by network id), with a view on the
// channel list, an index by label, a filter and a record event.
class TableStateGuardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = Database::open(env.file(QStringLiteral("work.db")), false);
        db->createTable(QStringLiteral("netw.db"), {fd("NETW_NAME", FieldType::ftString, 20),
                                                    fd("REC_ENTRY_ID", FieldType::ftDateTime)});
        db->createTable(QStringLiteral("chan.db"), {fd("LABEL", FieldType::ftString, 20),
                                                    fd("REC_NUM_ID", FieldType::ftInteger),
                                                    fd("NET_BK_ENTRY_ID", FieldType::ftDateTime)});
        nets = std::make_unique<Dataset>(*db, QStringLiteral("netw.db"));
        t = std::make_unique<Dataset>(*db, QStringLiteral("chan.db"));
        nets->open();
        nets->appendRecord({{QStringLiteral("NETW_NAME"), B("N1")},
                            {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.1)}});
        nets->appendRecord({{QStringLiteral("NETW_NAME"), B("N2")},
                            {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(0.2)}});
        t->open();
        add("c", 1, 0.1);
        add("a", 2, 0.1);
        add("b", 3, 0.2);
        add("d", 4, 0.1);
        t->addIndex(QStringLiteral("NET_BK_ENTRY_ID"), QStringLiteral("NET_BK_ENTRY_ID;LABEL"));
        t->addIndex(QStringLiteral("LABEL"), QStringLiteral("LABEL"));
        t->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
        t->setMasterSource(nets.get(), QStringLiteral("REC_ENTRY_ID"));
        t->setFilters({Filter::equals(QStringLiteral("LABEL"), "a")});
        t->addFilter(Filter{QStringLiteral("LABEL<>d"), [](const RecordRef& r) {
                                return r.text(QStringLiteral("LABEL")) != "d";
                            }});
        t->events.beforePost = [this](Dataset&) { ++posts; };
        t->addLink(&link);
        nets->first();
    }
    void TearDown() override { t->removeLink(&link); }

    void add(const char* label, int num, double net) {
        t->appendRecord({{QStringLiteral("LABEL"), B(label)},
                         {QStringLiteral("REC_NUM_ID"), FieldValue::integer(num)},
                         {QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(net)}});
    }

    QByteArray labels() {
        QByteArray out;
        for (int r = 0; r < t->recordCount(); ++r)
            out += t->rowValue(r, t->fieldIndex(QStringLiteral("LABEL"))).toBytes();
        return out;
    }

    // What the walks below change: every record shown, another order, a post.
    void walk() {
        t->clearFilters();
        t->setIndexName(QStringLiteral("LABEL"));
        t->first();
        t->edit();
        t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(9);
        t->post();
    }

    TestEnvironment env;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> nets;
    std::unique_ptr<Dataset> t;
    CountingLink link;
    int posts = 0;
};

TEST_F(TableStateGuardTest, EverythingSetAsideComesBackAfterTheWalkAndAfterAFailure) {
    ASSERT_EQ(labels(), "a");
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failed walk" : "walk");
        link.events = 0;
        posts = 0;
        try {
            TableStateGuard guard(*t);
            guard.holdViews().detachEvents().suspendMaster().keepFilters().keepIndex();
            EXPECT_TRUE(guard.hadMaster());
            EXPECT_EQ(t->masterSource(), nullptr);
            walk();
            EXPECT_EQ(labels(), "abcd");  // every network, unfiltered, by label
            if (fail) throw EDatabaseError(QStringLiteral("walk failed"));
        } catch (const EDatabaseError&) {
        }
        EXPECT_EQ(posts, 0);        // the event was detached during the walk
        EXPECT_EQ(link.events, 1);  // the view was told once, at the end
        EXPECT_EQ(t->masterSource(), nets.get());
        EXPECT_EQ(t->masterFields(), QStringLiteral("REC_ENTRY_ID"));
        EXPECT_EQ(t->indexName(), QStringLiteral("NET_BK_ENTRY_ID"));
        ASSERT_EQ(t->filters().size(), 2);
        EXPECT_EQ(t->filters()[0].text, QStringLiteral("LABEL=a"));
        EXPECT_EQ(labels(), "a");
        EXPECT_FALSE(t->controlsDisabled());
        t->edit();
        t->post();
        EXPECT_EQ(posts, 1);  // the event is attached again
    }
}

TEST_F(TableStateGuardTest, OnlyTheStepsTakenAreUndone) {
    {
        TableStateGuard guard(*t);
        guard.keepIndex().holdViews(false).suspendMaster(false);
        walk();
        EXPECT_EQ(posts, 1);  // events stay attached
        EXPECT_EQ(t->masterSource(), nets.get());
    }
    EXPECT_EQ(t->indexName(), QStringLiteral("NET_BK_ENTRY_ID"));
    EXPECT_TRUE(t->filters().isEmpty());  // the filters were not kept
    EXPECT_EQ(labels(), "acd");           // network N1, by label within it
    // A guard over no table does nothing.
    TableStateGuard none(nullptr);
    none.holdViews().detachEvents().suspendMaster().keepFilters().keepIndex().cancelOnExit();
    EXPECT_FALSE(none.hadMaster());
}

TEST_F(TableStateGuardTest, APendingInsertIsCancelledBeforeTheTableIsPutBack) {
    t->clearFilters();
    const int before = t->recordCount();
    {
        TableStateGuard guard(*t);
        guard.cancelOnExit().detachEvents();
        t->append();
        t->fieldByName(QStringLiteral("LABEL")).setString("e");
    }
    EXPECT_EQ(t->state(), DataSetState::dsBrowse);
    EXPECT_EQ(t->recordCount(), before);
    EXPECT_EQ(posts, 0);
}

}  // namespace
