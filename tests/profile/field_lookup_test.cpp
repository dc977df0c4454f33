// Fields found by a name written in the code: the remembered field number never hands out
// another field, whatever became of the dataset.
#include "profile/field_lookup.h"

#include <gtest/gtest.h>

#include "../support/test_env.h"
#include "profile/database.h"
#include "profile/dataset.h"
#include "profile/errors.h"

namespace {

FieldDef fd(const char* name, FieldType t, int size = 0) {
    return FieldDef::make(QString::fromLatin1(name), t, size);
}

TEST(FieldNamedTest, FindsTheFieldOfItsNameAlsoAfterTheFieldsChanged) {
    TestEnvironment env;
    auto db = Database::open(env.file(QStringLiteral("work.db")), false);
    db->createTable(QStringLiteral("a.db"),
                    {fd("LABEL", FieldType::ftString, 20), fd("RX_FREQ", FieldType::ftFloat)});
    db->createTable(QStringLiteral("b.db"),
                    {fd("RX_FREQ", FieldType::ftFloat), fd("LABEL", FieldType::ftString, 20)});
    Dataset a(*db, QStringLiteral("a.db"));
    a.open();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(FieldNamed(a, "LABEL").index(), 0);
        EXPECT_EQ(FieldNamed(a, "RX_FREQ").index(), 1);
    }
    // Another dataset at another place in memory, with the fields the other way round.
    auto b = std::make_unique<Dataset>(*db, QStringLiteral("b.db"));
    b->open();
    EXPECT_EQ(FieldNamed(*b, "LABEL").index(), 1);
    EXPECT_EQ(&FieldNamed(*b, "LABEL").dataset(), b.get());
    // The same dataset closed and opened over a table whose fields changed.
    a.close();
    db->dropTable(QStringLiteral("a.db"));
    db->createTable(QStringLiteral("a.db"),
                    {fd("NOTE", FieldType::ftMemo), fd("RX_FREQ", FieldType::ftFloat),
                     fd("LABEL", FieldType::ftString, 20)});
    a.open();
    EXPECT_EQ(FieldNamed(a, "LABEL").index(), 2);
    EXPECT_EQ(FieldNamed(a, "RX_FREQ").index(), 1);
    // Any case matches as fieldByName matches; a missing name raises as it does.
    EXPECT_EQ(FieldNamed(a, "label").index(), 2);
    EXPECT_THROW(FieldNamed(a, "MISSING"), EDatabaseError);
    // Looking a field up that may be missing gives null for it, as findField does.
    EXPECT_EQ(FindFieldNamed(a, "MISSING"), nullptr);
    EXPECT_EQ(FindFieldNamed(a, "NOTE"), &a.field(0));
    EXPECT_EQ(FindFieldNamed(*b, "NOTE"), nullptr);
}

}  // namespace
