// Finding and selecting rows in the grid: Shift and Ctrl selections under the editor's
// rule, the incremental search and a click on a column title.
#include <QHeaderView>
#include <QSignalSpy>

#include "editors/ui/incremental_search.h"
#include "grid_fixture.h"

namespace {

class GridSelection : public GridFixture {
  protected:
    void SetUp() override {
        GridFixture::SetUp();
        useChannelColumns();
        for (const char* name : {"Alpha", "beta", "Bravo", "Charlie", "Delta"})
            addChannel(name, 2000 + channels->recordCount());
        showGrid(*channels);
    }
};

TEST_F(GridSelection, ShiftDownSelectsRowsAndAPlainKeyLeavesOnlyTheCurrentRow) {
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(channels->currentRow(), 2);
    key(Qt::Key_Down);
    EXPECT_EQ(grid->selectedRows(), QList<int>{3});
    // The selection's records, for the editors' cut, copy and delete.
    key(Qt::Key_Up, Qt::ShiftModifier);
    ASSERT_EQ(grid->selectedBookmarks().size(), 2);
    EXPECT_EQ(grid->selectedBookmarks()[0], channels->bookmarkOfRow(2));
    EXPECT_EQ(grid->selectedBookmarks()[1], channels->bookmarkOfRow(3));
}

TEST_F(GridSelection, CtrlClicksAddSingleRows) {
    clickCell(0, 0);
    clickCell(3, 0, Qt::ControlModifier);
    clickCell(4, 0, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 3, 4}));
    EXPECT_EQ(channels->currentRow(), 4);
    clickCell(3, 0, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 4}));
    clickCell(1, 0);
    EXPECT_EQ(grid->selectedRows(), QList<int>{1});
}

TEST_F(GridSelection, TheEditorsRuleDecidesWhenRowsMayBeSelected) {
    // Like the Channel List: only while the name column is current.
    grid->canMultiSelect = [this] { return grid->currentColumn() == 0; };
    grid->setCurrentCell(0, 1);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows(), QList<int>{2});
    clickCell(4, 1, Qt::ControlModifier);
    EXPECT_EQ(grid->selectedRows(), QList<int>{4});
    grid->setCurrentCell(0, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows(), (QList<int>{0, 1}));
    // With multi-selection off the current row is the selection.
    grid->setMultiSelect(false);
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->selectedRows(), QList<int>{2});
}

TEST_F(GridSelection, TheIncrementalSearchGoesToTheFirstNameStartingWithTheTypedText) {
    GridIncrementalSearch search(grid, QStringLiteral("LABEL"), window.get());
    QSignalSpy missed(&search, &GridIncrementalSearch::notFound);
    search.show();
    search.setFocus();
    grid->setCurrentCell(4, 1);
    type(QStringLiteral("b"));
    EXPECT_EQ(channels->currentRow(), 1);  // "beta": letter case does not matter
    EXPECT_EQ(grid->currentRow(), 1);
    EXPECT_EQ(grid->currentColumn(), 1);
    type(QStringLiteral("R"));
    EXPECT_EQ(channels->currentRow(), 2);  // "Bravo"
    type(QStringLiteral("x"));
    EXPECT_EQ(channels->currentRow(), 2);
    EXPECT_EQ(missed.count(), 1);
    key(Qt::Key_Down);  // the arrows move the grid
    EXPECT_EQ(channels->currentRow(), 3);
    key(Qt::Key_Return);
    EXPECT_TRUE(grid->hasFocus());
    // A search posts the record being edited first.
    grid->setCurrentColumn(0);
    type(QStringLiteral("Charles"));
    search.setFocus();
    search.clear();
    type(QStringLiteral("d"));
    EXPECT_EQ(channels->currentRow(), 4);
    EXPECT_EQ(fileColumn(*channels, "LABEL")[3], QByteArray("Charles"));
}

TEST_F(GridSelection, AClickOnAColumnTitleMovesToThatColumnAndIsPassedOn) {
    QSignalSpy titles(grid, &DataGrid::titleClicked);
    grid->setCurrentCell(2, 0);
    const QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    ASSERT_EQ(titles.count(), 1);
    EXPECT_EQ(titles[0][0].toInt(), 2);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), 2);
    EXPECT_EQ(grid->selectedRows(), QList<int>{2});  // the title does not select the column
}

}  // namespace
