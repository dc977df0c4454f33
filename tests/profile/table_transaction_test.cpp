// A change of several records made whole or not at all: an error before commit() puts the
// file and every open view of the table back as they were; commit() keeps the change.
#include "profile/table_transaction.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "../support/test_env.h"

namespace {

class TableTransactionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db = Database::open(env.file(QStringLiteral("work.db")), false);
        db->createTable(QStringLiteral("chan.db"),
                        {FieldDef::make(QStringLiteral("LABEL"), FieldType::ftString, 20),
                         FieldDef::make(QStringLiteral("REC_NUM_ID"), FieldType::ftInteger)});
        t = std::make_unique<Dataset>(*db, QStringLiteral("chan.db"));
        other = std::make_unique<Dataset>(*db, QStringLiteral("chan.db"));
        t->open();
        for (int i = 1; i <= 3; ++i)
            t->appendRecord(
                {{QStringLiteral("LABEL"), FieldValue::bytes("C" + QByteArray::number(i))},
                 {QStringLiteral("REC_NUM_ID"), FieldValue::integer(i)}});
        other->open();
    }
    // Numbers the records 10, 20, 30 and, when asked, fails half way.
    void renumber(bool fail) {
        TableTransaction change(*t);
        t->first();
        for (int n = 10; !t->eof(); n += 10) {
            t->edit();
            t->fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(n);
            t->post();
            if (fail && n == 20) throw std::runtime_error("disk full");
            t->next();
        }
        change.commit();
    }
    static QList<qint64> numbers(Dataset& d) {
        QList<qint64> out;
        const int f = d.fieldIndex(QStringLiteral("REC_NUM_ID"));
        for (int r = 0; r < d.recordCount(); ++r) out << d.rowValue(r, f).toInt();
        return out;
    }

    TestEnvironment env;
    std::unique_ptr<Database> db;
    std::unique_ptr<Dataset> t, other;
};

TEST_F(TableTransactionTest, AnErrorBeforeCommitPutsTheFileAndEveryViewBack) {
    EXPECT_THROW(renumber(true), std::runtime_error);
    EXPECT_EQ(numbers(*t), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(numbers(*other), (QList<qint64>{1, 2, 3}));
    Dataset reread(*db, QStringLiteral("chan.db"));
    reread.open();
    EXPECT_EQ(numbers(reread), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(t->state(), DataSetState::dsBrowse);
}

TEST_F(TableTransactionTest, CommitKeepsTheChange) {
    renumber(false);
    Dataset reread(*db, QStringLiteral("chan.db"));
    reread.open();
    EXPECT_EQ(numbers(reread), (QList<qint64>{10, 20, 30}));
    EXPECT_EQ(numbers(*t), (QList<qint64>{10, 20, 30}));
}

// With one dataset open, new records stay in memory until the file is needed: the ones
// added under the mark go with a roll-back, the ones before it stay.
TEST_F(TableTransactionTest, RecordsKeptInMemoryFollowTheMarkAndTheRollBack) {
    other->close();
    t->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("C4")},
                     {QStringLiteral("REC_NUM_ID"), FieldValue::integer(4)}});
    try {
        TableTransaction change(*t);
        t->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("C5")},
                         {QStringLiteral("REC_NUM_ID"), FieldValue::integer(5)}});
        t->first();
        t->deleteRecord();
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(numbers(*t), (QList<qint64>{1, 2, 3, 4}));
    Dataset reread(*db, QStringLiteral("chan.db"));
    reread.open();
    EXPECT_EQ(numbers(reread), (QList<qint64>{1, 2, 3, 4}));
}

}  // namespace
