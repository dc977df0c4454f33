/*
 * Lays a second table view over the left edge of a DataGrid that shows the grid's first count
 * columns from the same model and selection model, so those cells stay in place while the grid
 * scrolls sideways beneath it. The two vertical scroll bars drive each other. Header resizes,
 * model resets, inserted columns and the grid's resize and show events all call updateLayout,
 * which copies widths, heights, delegates and geometry from the grid. When the current cell moves
 * to a scrolling column that lies under the overlay, keepCurrentVisible scrolls the grid back by
 * the covered amount.
 */
#include "editors/ui/frozen_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

#include "editors/ui/data_grid.h"

GridFrozenColumns::GridFrozenColumns(DataGrid* grid, int count)
    : QTableView(grid), grid_(grid), count_(count) {
    setObjectName(grid->objectName() + QStringLiteral("_Frozen"));
    setModel(grid->model());
    // Sharing the selection model means a row selected in either view is highlighted in both.
    setSelectionModel(grid->selectionModel());
    // With no focus and no edit triggers, the keyboard and all editing stay with the grid.
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(grid->horizontalHeader()->defaultAlignment());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(grid->verticalScrollMode());
    setFrameShape(QFrame::NoFrame);
    // The grid's other columns slide under this one pixel by pixel.
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Putting the viewport under this view draws the overlay on top of the grid's own first
    // columns.
    grid->viewport()->stackUnder(this);

    // The two connections run in both directions without looping, because setValue emits
    // valueChanged only when the value actually changes.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int) {
                // Only resizing a frozen section changes the overlay's widths.
                if (section < count_) updateLayout();
            });
    connect(grid->model(), &QAbstractItemModel::modelReset, this, &GridFrozenColumns::updateLayout);
    connect(grid->model(), &QAbstractItemModel::columnsInserted, this,
            &GridFrozenColumns::updateLayout);
    connect(grid, &DataGrid::currentCellChanged, this, &GridFrozenColumns::keepCurrentVisible);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
    updateLayout();
    show();
}

int GridFrozenColumns::frozenWidth() const {
    int width = 0;
    // Hidden frozen columns add nothing, and count_ is bounded by the grid's column count; frozen
    // widths of 80, 60, 60 and 40 give 240.
    for (int c = 0; c < count_ && c < grid_->columnCount(); ++c)
        if (!grid_->isColumnHidden(c)) width += grid_->columnWidth(c);
    return width;
}

void GridFrozenColumns::updateLayout() {
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        // Columns past count_ are always hidden; a frozen column is hidden wherever the grid hides
        // it.
        setColumnHidden(c, c >= count_ || grid_->isColumnHidden(c));
        if (c < count_) setColumnWidth(c, grid_->columnWidth(c));
    }
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(grid_->verticalHeader()->defaultSectionSize());
    horizontalHeader()->setFixedHeight(grid_->horizontalHeader()->height());
    setItemDelegate(grid_->itemDelegate());
    for (int c = 0; c < count_ && c < columns; ++c)
        setItemDelegateForColumn(c, grid_->itemDelegateForColumn(c));
    const int frame = grid_->frameWidth();
    // The overlay starts just past the grid's vertical header and frame, and its height covers the
    // header plus the viewport, so its own header lines up with the grid's.
    setGeometry(grid_->verticalHeader()->width() + frame, frame, frozenWidth(),
                grid_->viewport()->height() + grid_->horizontalHeader()->height());
    // Re-syncing the scroll position after the layout changes keeps the rows aligned.
    verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
}

bool GridFrozenColumns::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) updateLayout();
    // The base result is returned, so every watched event still reaches the grid.
    return QTableView::eventFilter(watched, event);
}

void GridFrozenColumns::keepCurrentVisible() {
    const int column = grid_->currentColumn();
    const int row = grid_->currentRow();
    // A frozen current column or no current row needs no scrolling.
    if (column < count_ || row < 0) return;
    const QRect cell = grid_->cellRect(row, column);
    if (cell.left() < frozenWidth()) {
        QScrollBar* bar = grid_->horizontalScrollBar();
        // With a frozen width of 240 and the cell's left edge at 200, the bar goes back 40 pixels,
        // so the cell starts just right of the overlay.
        bar->setValue(bar->value() - (frozenWidth() - cell.left()));
    }
}
