// The grid's model follows its dataset row by row: in a large list, typing, posting,
// inserting, appending and deleting never reset it, and a record that moves in the
// list's order moves in the grid with the grid's current row.
#include <QSignalSpy>

#include "grid_fixture.h"
#include "profile/db_services.h"

namespace {

class GridModel : public GridFixture {
  protected:
    void SetUp() override {
        GridFixture::SetUp();
        useChannelColumns();
        channels->disableControls();
        for (int i = 0; i < 2000; ++i) addChannel("CH" + QByteArray::number(10000 + i), 2000 + i);
        channels->enableControls();
        showGrid(*channels);
    }
};

TEST_F(GridModel, EditingALargeListNeverResetsTheModel) {
    ASSERT_EQ(grid->model()->rowCount(), 2000);
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(grid->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
    grid->setCurrentCell(1000, 0);
    type(QStringLiteral("Renamed"));
    key(Qt::Key_Tab);
    type(QStringLiteral("7000"));
    key(Qt::Key_Down);
    EXPECT_EQ(fileColumn(*channels, "LABEL")[1000], QByteArray("Renamed"));
    EXPECT_GT(changed.count(), 0);
    grid->setCurrentCell(1999, 0);
    key(Qt::Key_Down);  // append
    key(Qt::Key_Up);    // and drop again
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);
    channels->deleteRecord();
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(grid->model()->rowCount(), 1999);
    EXPECT_EQ(grid->currentRow(), channels->currentRow());
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(GridModel, ARecordThatMovesInTheListsOrderMovesInTheGridAndStaysCurrent) {
    channels->setIndexName(QString());  // the order of the names
    QSignalSpy moved(grid->model(), &QAbstractItemModel::rowsMoved);
    QSignalSpy resets(grid->model(), &QAbstractItemModel::modelReset);
    grid->setCurrentCell(0, 0);
    type(QStringLiteral("CH15000"));
    key(Qt::Key_Return);
    key(Qt::Key_Down);  // leaving the row posts it: CH10000 becomes CH15000
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(shown(1999, 0), QStringLiteral("CH15000"));
    EXPECT_EQ(shown(0, 0), QStringLiteral("CH10001"));
    // Down goes to the record that stood below the one left, wherever that one went.
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_EQ(channels->currentRow(), 0);
    EXPECT_EQ(channels->fieldByName(QStringLiteral("LABEL")).asString(), QByteArray("CH10001"));
}

TEST_F(GridFixture, AGridOutlivesADatasetThatIsDestroyedUnderIt) {
    Database& db = TGdbDBCommonServices::WorkDatabase();
    db.createTable(QStringLiteral("gridgone.db"),
                   {FieldDef::make(QStringLiteral("LABEL"), FieldType::ftString, 20)});
    auto table = std::make_unique<Dataset>(db, QStringLiteral("gridgone.db"));
    table->open();
    table->appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("One")}});
    grid->setColumns({GridColumn(QStringLiteral("LABEL"), QStringLiteral("Name"))});
    showGrid(*table);
    ASSERT_EQ(grid->model()->rowCount(), 1);
    table.reset();  // a profile change frees the work tables
    EXPECT_EQ(grid->dataset(), nullptr);
    EXPECT_EQ(grid->model()->rowCount(), 0);
    grid->viewport()->repaint();
    key(Qt::Key_Down);
    type(QStringLiteral("x"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

}  // namespace
