/*
 * Shows a Dataset in a table view through a DataGridModel and keeps the dataset's cursor and the
 * view's current row together. Every change of the current cell passes through GridSelectionModel
 * to admitCurrent, which commits an open cell editor, runs the cell and record leaving rules, and
 * moves the dataset with setRecNo. Cursor events from the dataset come back through syncCurrent.
 * The flags moving_, syncing_, leavingCell_ and closingEditor_ keep these paths from re-entering
 * one another. Pending edits are posted when the focus leaves the grid or its window is
 * deactivated. Thrown errors end in reportError.
 */
#include "editors/ui/data_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "editors/ui/cell_editors.h"
#include "profile/errors.h"
#include "profile/prompts.h"

// The grid's selection model: every change of the current cell is admitted by the grid
// first, so that the dataset's cursor and the grid's current row never part.
class GridSelectionModel : public QItemSelectionModel {
  public:
    GridSelectionModel(QAbstractItemModel* model, DataGrid* grid)
        : QItemSelectionModel(model, grid), grid_(grid) {}
    // An invalid admitted index for a valid request is a refusal: the count goes up and
    // syncCurrent puts the view back on the dataset's row. An invalid request, which clears the
    // current cell, passes unchanged. An admitted index in another column or row replaces the one
    // requested.
    void setCurrentIndex(const QModelIndex& index,
                         QItemSelectionModel::SelectionFlags command) override {
        const QModelIndex admitted = grid_->admitCurrent(index);
        if (index.isValid() && !admitted.isValid()) {
            ++refusals;
            grid_->syncCurrent();
            return;
        }
        QItemSelectionModel::setCurrentIndex(admitted, command);
    }
    // setCurrentCell compares this count before and after its move to learn whether the move was
    // refused.
    int refusals = 0;

  private:
    DataGrid* grid_;
};

namespace {

// The indicator column: one fixed width, whatever the rows hold. (The standard header
// measures its sections' texts each time rows come or go, which costs in long lists.) Its
// sections are plain, with the mark of the current record (the current, edited or new
// one): they are drawn anew with every page a long list scrolls.
class IndicatorHeader : public QHeaderView {
  public:
    explicit IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {}
    // The width is the fixed one the grid sets and the height is one default row, so no section
    // text is ever measured.
    QSize sizeHint() const override { return {width(), defaultSectionSize()}; }

  protected:
    // Draws a plain section: a button-coloured fill, one-pixel lines in the mid colour on its
    // right and bottom edges, and the model's mark centred over it. A section with an empty mark
    // gets only the fill and lines.
    void paintSection(QPainter* painter, const QRect& rect, int section) const override {
        if (!rect.isValid()) return;
        const QPalette& colours = palette();
        painter->fillRect(rect, colours.button());
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colours.mid());
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colours.mid());
        const QString mark =
            model() ? model()->headerData(section, Qt::Vertical).toString() : QString();
        if (mark.isEmpty()) return;
        painter->setPen(colours.color(QPalette::ButtonText));
        painter->drawText(rect, Qt::AlignCenter, mark);
    }
};

}  // namespace

// The model's rules are wrapped so that no exception escapes while cells are asked for: a failing
// read-only rule makes the cell read-only, a failing style rule gives the plain style, and a
// failing grey rule leaves the cell normal.
DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DataGridModel(this)) {
    model_->greyColour = inactiveCaptionColour();
    model_->greyRule = [this](int row, int column) { return CellMustBeGreyOut(row, column); };
    model_->readOnlyRule = [this](int row, int column) {
        try {
            // Without a readOnlyRule this rule makes no cell read-only.
            return readOnlyRule && readOnlyRule(row, column);
        } catch (const std::exception&) {
            return true;
        }
    };
    model_->styleRule = [this](int row, int column, GridCellStyle& style) {
        // The rules are asked while the grid paints: a rule that fails draws the cell
        // plainly.
        try {
            if (cellStyleRule) cellStyleRule(row, column, style);
        } catch (const std::exception&) {
            style = GridCellStyle();
        }
    };
    // The model's errors are reported the same way as the grid's own.
    model_->errorSink = [this](const RuvoException& e) { reportError(e); };
    setModel(model_);
    // setModel made a standard selection model; it is replaced, and then deleted, because
    // setSelectionModel does not delete the old one.
    QItemSelectionModel* standard = selectionModel();
    setSelectionModel(new GridSelectionModel(model_, this));
    delete standard;

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing starts on a double click, on the platform's edit key, or on any typed key.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    // The cell editors draw each cell whole, its background and the grid's lines with it
    // (GridCellEditor::paint); the grid only fills what lies beyond its cells. (Filling
    // the whole viewport first, as item views do, costs as much again as a page of cells.)
    setShowGrid(false);
    viewport()->setAutoFillBackground(false);

    QHeaderView* titles = horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setHighlightSections(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A title is a button of its own: it does not select the column.
    disconnect(titles, SIGNAL(sectionPressed(int)), this, nullptr);
    disconnect(titles, SIGNAL(sectionEntered(int)), this, nullptr);
    // A title click moves the current cell into that column on the current row when there are
    // records and the cell can take the focus. titleClicked is emitted either way.
    connect(titles, &QHeaderView::sectionClicked, this, [this](int c) {
        const int row = currentRow();
        if (model_->hasRecords() && row >= 0 && cellCanTakeFocus(row, c)) setCurrentCell(row, c);
        emit titleClicked(c);
    });

    // The indicator column and rows of one fixed height (large lists scroll fast).
    auto* rows = new IndicatorHeader(this);
    setVerticalHeader(rows);
    rows->setSectionsClickable(true);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed mode with one default size means rows are never measured, so row height is the font
    // height plus 6 pixels.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setDefaultAlignment(Qt::AlignCenter);
    // The indicator column is one mark character wide plus 12 pixels.
    rows->setFixedWidth(fontMetrics().horizontalAdvance(QChar(0x25B6)) + 12);

    // A cursor move made elsewhere in the dataset moves the grid's current row.
    connect(model_, &DataGridModel::cursorEvent, this, &DataGrid::syncCurrent);
    connect(model_, &DataGridModel::cellWritten, this, &DataGrid::cellEdited);
    connect(model_, &DataGridModel::stateChanged, this, [this](int state) {
        // Clearing the mark outside insert state makes newRecordUntouched fall back to the
        // dataset's modified flag for any later insert that the grid did not make itself.
        if (state != static_cast<int>(DataSetState::dsInsert)) newRecordMark_ = false;
        emit stateChanged(state);
    });
    connect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
}

// Emits gridDestroying first and then disconnects the application's focus signal, so that tearing
// down child widgets cannot trigger postPending. The model is detached from the dataset last.
DataGrid::~DataGrid() {
    emit gridDestroying();
    disconnect(qApp, &QApplication::focusChanged, this, &DataGrid::onFocusChanged);
    // A cell editor still open when the grid goes is dropped, not written.
    if (openEditor_) dropEditor(openEditor_, QAbstractItemDelegate::NoHint);
    model_->setDataset(nullptr);
}

QColor DataGrid::inactiveCaptionColour() {
    return QColor(191, 205, 219);
}

// With no rule, or with a rule that throws, the cell is not greyed.
bool DataGrid::CellMustBeGreyOut(int row, int column) const {
    try {
        return greyOutRule && greyOutRule(row, column);
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------- set-up

void DataGrid::setDataset(Dataset* dataset) {
    // An open editor belongs to the old dataset's record, so it is dropped unwritten. Widths are
    // then applied again, since a column's default width comes from the new dataset's field
    // definitions.
    if (openEditor_) dropEditor(openEditor_, QAbstractItemDelegate::NoHint);
    model_->setDataset(dataset);
    for (int c = 0; c < columnCount(); ++c) applyColumnWidth(c);
    sizeColumns();
    syncCurrent();
}

void DataGrid::sizeColumns() {
    // columnSizer receives the viewport's width; viewportEvent calls this again whenever that
    // width changes.
    if (columnSizer && columnCount() > 0) columnSizer(viewport()->width());
}

// Rebuilds the whole column list, old columns and the new one, through setColumns. The old editors
// are in the new list, so they are kept. Returns the index of the new last column.
int DataGrid::addColumn(GridColumn column) {
    QList<GridColumn> all;
    for (int c = 0; c < columnCount(); ++c) all << model_->column(c);
    all << std::move(column);
    setColumns(all);
    return columnCount() - 1;
}

void DataGrid::setColumns(const QList<GridColumn>& columns) {
    // The open editor is dropped unwritten first. Then each old column's delegate is unset, and an
    // editor that no new column uses is deleted later from the event loop.
    if (openEditor_) dropEditor(openEditor_, QAbstractItemDelegate::NoHint);
    // Cell editors that the new columns no longer use go with their columns.
    QList<GridCellEditor*> kept;
    for (const GridColumn& c : columns)
        if (c.editor) kept << c.editor;
    for (int c = 0; c < columnCount(); ++c) {
        GridCellEditor* old = model_->column(c).editor;
        setItemDelegateForColumn(c, nullptr);
        if (old && !kept.contains(old)) old->deleteLater();
    }
    model_->setColumns(std::vector<GridColumn>(columns.begin(), columns.end()));
    for (int c = 0; c < columnCount(); ++c) adoptColumn(c);
    sizeColumns();
    syncCurrent();
}

// A column without an editor gets a TextCellEditor(0, ...). The grid becomes the editor's parent
// and the delegate of that column, and the column's visible flag and width are applied.
void DataGrid::adoptColumn(int c) {
    GridColumn& col = model_->column(c);
    if (!col.editor) col.editor = new TextCellEditor(0, this);
    col.editor->setParent(this);
    col.editor->grid_ = this;
    setItemDelegateForColumn(c, col.editor);
    setColumnHidden(c, !col.visible);
    applyColumnWidth(c);
}

int DataGrid::charactersToPixels(int characters) const {
    // For an average character width of 7 pixels, 10 characters give 7 * 10 + 8 = 78 pixels.
    return fontMetrics().averageCharWidth() * characters + 8;
}

void DataGrid::applyColumnWidth(int c) {
    const GridColumn& col = model_->column(c);
    int chars = col.width;
    // With no width set, a text field's size is clamped to 4..30 characters and any other field
    // gets 10. For example, a text field of size 50 gives 30 characters and one of size 2 gives 4.
    // The result is never narrower than neededWidth.
    if (chars <= 0) {
        const FieldDef* def = model_->fieldDefOf(c);
        chars = def && def->isText() && def->size > 0 ? std::clamp(def->size, 4, 30) : 10;
    }
    setColumnWidth(c, std::max(charactersToPixels(chars), neededWidth(c)));
}

// Returns the largest of the set width in pixels, each title line (titles are split at '~') plus
// 16, and each usual text and each text the editor can show plus 12. An out-of-range column gives
// 0.
int DataGrid::neededWidth(int c) const {
    if (c < 0 || c >= columnCount()) return 0;
    const GridColumn& col = model_->column(c);
    // Room for the header's margins and sort mark, and for the cell's text margins and
    // focus frame.
    int px = col.width > 0 ? charactersToPixels(col.width) : 0;
    const QFontMetrics titles = horizontalHeader()->fontMetrics();
    for (const QString& line : col.title.split(QLatin1Char('~')))
        px = std::max(px, titles.horizontalAdvance(line) + 16);
    const QFontMetrics cells = fontMetrics();
    QStringList texts = col.usualTexts;
    if (col.editor) texts << col.editor->shownTexts();
    for (const QString& text : texts) px = std::max(px, cells.horizontalAdvance(text) + 12);
    return px;
}

// Each share sets its column's width, but never below what that column needs. The rest column then
// takes the client width left over by every other visible column, again at least its need. For
// example, a client width of 600 with 450 used gives the rest column 150. An out-of-range rest
// column gets nothing.
void DataGrid::fitColumns(int clientWidth, const QList<ColumnShare>& shares, int rest) {
    for (const ColumnShare& share : shares)
        if (share.column >= 0 && share.column < columnCount())
            setColumnWidth(share.column, std::max(share.width, neededWidth(share.column)));
    if (rest < 0 || rest >= columnCount()) return;
    int used = 0;
    for (int c = 0; c < columnCount(); ++c)
        if (c != rest && !isColumnHidden(c)) used += columnWidth(c);
    setColumnWidth(rest, std::max(neededWidth(rest), clientWidth - used));
}

QString DataGrid::fieldNameOf(int c) const {
    return c >= 0 && c < columnCount() ? model_->column(c).fieldName : QString();
}

GridCellEditor* DataGrid::cellEditor(int c) const {
    return c >= 0 && c < columnCount() ? model_->column(c).editor : nullptr;
}

void DataGrid::setColumnVisible(int c, bool visible) {
    if (c < 0 || c >= columnCount()) return;
    model_->column(c).visible = visible;
    setColumnHidden(c, !visible);
}

void DataGrid::setColumnReadOnly(int c, bool readOnly) {
    if (c < 0 || c >= columnCount()) return;
    model_->column(c).readOnly = readOnly;
    model_->refreshCells();
}

void DataGrid::setColumnTitle(int c, const QString& title) {
    if (c < 0 || c >= columnCount()) return;
    model_->column(c).title = title;
    emit model_->headerDataChanged(Qt::Horizontal, c, c);
}

void DataGrid::setEditable(bool on) {
    // Turning editing off drops an open editor without writing it.
    if (!on && openEditor_) dropEditor(openEditor_, QAbstractItemDelegate::NoHint);
    model_->setEditable(on);
}

void DataGrid::setMultiSelect(bool on) {
    multiSelect_ = on;
    // Turning multi-selection off shrinks the selection to the current row.
    if (!on) selectCurrentRow();
}

// When canMultiSelect is set, it decides. Otherwise several rows may be selected only while the
// dataset is browsing, never during an edit or an insert.
bool DataGrid::multiSelectAllowed() const {
    if (!multiSelect_) return false;
    if (canMultiSelect) return canMultiSelect();
    const Dataset* ds = dataset();
    return ds && ds->state() == DataSetState::dsBrowse;
}

// ---------------------------------------------------------------- current cell

int DataGrid::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

int DataGrid::currentColumn() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

// Out-of-range, hidden and greyed cells cannot take the focus.
bool DataGrid::cellCanTakeFocus(int row, int column) const {
    if (column < 0 || column >= columnCount() || isColumnHidden(column)) return false;
    return !model_->isGreyed(row, column);
}

int DataGrid::firstFocusableColumn(int row) const {
    for (int c = 0; c < columnCount(); ++c)
        if (cellCanTakeFocus(row, c)) return c;
    return -1;
}

int DataGrid::lastFocusableColumn(int row) const {
    for (int c = columnCount() - 1; c >= 0; --c)
        if (cellCanTakeFocus(row, c)) return c;
    return -1;
}

// Gives the column asked for when it can take the focus, else the next one to its right that can,
// else the first in the row, else the column asked for. For example, with five columns and column
// 2 greyed, a request for 2 gives 3. If 3 and 4 are greyed too, it gives 0; if every column is
// greyed, it gives 2.
int DataGrid::focusableColumn(int row, int column) const {
    if (cellCanTakeFocus(row, column)) return column;
    for (int c = std::max(column + 1, 0); c < columnCount(); ++c)
        if (cellCanTakeFocus(row, c)) return c;
    const int first = firstFocusableColumn(row);
    return first >= 0 ? first : column;
}

QModelIndex DataGrid::admitCurrent(const QModelIndex& requested) {
    Dataset* ds = dataset();
    // Requests made while the grid itself moves or syncs, while the model handles a dataset event,
    // or with no active dataset pass unchanged.
    if (!requested.isValid() || syncing_ || moving_ || model_->handlingEvent() || !ds ||
        !ds->active())
        return requested;
    // A new row means leaving the record: the editor is committed, the record is posted or
    // cancelled, and only then does the dataset move. The persistent index follows the row if a
    // cancelled new record shifts the rows, and becomes invalid if its row is gone.
    if (requested.row() != ds->currentRow()) {
        QPersistentModelIndex target(requested);
        if (!commitCellEditor() || !leaveRecord() || !target.isValid()) return {};
        // moving_ makes syncCurrent ignore the cursor events that setRecNo raises. setRecNo counts
        // from 1, so row 4 becomes record 5.
        moving_ = true;
        try {
            ds->setRecNo(target.row() + 1);
        } catch (const std::exception& e) {
            moving_ = false;
            reportError(e);
            return {};
        }
        moving_ = false;
        // The dataset may land on another record than the one asked for; its row wins, and the
        // column is moved to one that can take the focus.
        const int row = ds->currentRow();
        if (row < 0 || row >= model_->rowCount()) return {};
        return model_->index(row, focusableColumn(row, target.column()));
    }
    const QModelIndex cur = currentIndex();
    // Within one row, only a change of column runs cellLeaving, after the open editor is
    // committed.
    if (cellLeaving && cur.isValid() && cur.column() != requested.column())
        if (!commitCellEditor() || !leaveCell()) return {};
    return model_->index(requested.row(), focusableColumn(requested.row(), requested.column()));
}

// Asks cellLeaving about the current cell only while the dataset is being edited or inserted;
// otherwise it returns true. leavingCell_ stops a rule that moves the cell from recursing. moving_
// keeps the rule's own cursor moves from re-syncing the view. A rule that throws is reported and
// counts as a refusal.
bool DataGrid::leaveCell() {
    Dataset* ds = dataset();
    const QModelIndex cur = currentIndex();
    if (!cellLeaving || leavingCell_ || !cur.isValid() || !ds || !ds->active()) return true;
    if (ds->state() != DataSetState::dsEdit && ds->state() != DataSetState::dsInsert) return true;
    const bool wasMoving = moving_;
    moving_ = true;
    leavingCell_ = true;
    bool ok = false;
    try {
        ok = cellLeaving(cur.row(), cur.column());
    } catch (const std::exception& e) {
        reportError(e);
    }
    leavingCell_ = false;
    moving_ = wasMoving;
    return ok;
}

// Returns true when there is nothing to post. A false return leaves the record, and the grid,
// where they are.
bool DataGrid::leaveRecord() {
    Dataset* ds = dataset();
    if (!ds || !ds->active()) return true;
    if (ds->state() != DataSetState::dsEdit && ds->state() != DataSetState::dsInsert) return true;
    // The rules of the cell left come first (a new record nobody touched has none).
    if (!newRecordUntouched() && !leaveCell()) return false;
    // The state is checked again because the cell rule may itself have posted or cancelled the
    // record.
    if (ds->state() != DataSetState::dsEdit && ds->state() != DataSetState::dsInsert) return true;
    const bool wasMoving = moving_;
    moving_ = true;
    try {
        // A new record that nobody changed since the grid made it is dropped again (the
        // values its insert events gave it do not count as a change).
        if (newRecordUntouched())
            ds->cancel();
        else
            ds->checkBrowseMode();
    } catch (const std::exception& e) {
        moving_ = wasMoving;
        reportError(e);
        return false;
    }
    moving_ = wasMoving;
    return true;
}

// Puts the view's current cell on the dataset's current row. This does nothing while the grid
// itself moves, or when the view is already on that row.
void DataGrid::syncCurrent() {
    if (moving_ || syncing_) return;
    Dataset* ds = dataset();
    if (!ds || !ds->active()) return;
    const int row = ds->currentRow();
    if (row < 0 || row >= model_->rowCount()) return;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.row() == row) return;
    // The record was changed under an open cell editor: what it holds is dropped.
    if (openEditor_) dropEditor(openEditor_, QAbstractItemDelegate::NoHint);
    // Keeps the previous column when it is visible, moved to one that can take the focus.
    // Otherwise the first focusable column is used, or 0 when the row has none.
    int column = cur.isValid() && !isColumnHidden(cur.column()) ? focusableColumn(row, cur.column())
                                                                : firstFocusableColumn(row);
    if (column < 0) column = 0;
    // syncing_ makes admitCurrent pass the move unchanged, so no commit or leaving rule runs. With
    // several rows selected, only the current index moves (NoUpdate), which keeps the
    // multi-selection.
    syncing_ = true;
    if (selectionModel()->selectedRows().size() > 1)
        selectionModel()->setCurrentIndex(model_->index(row, column),
                                          QItemSelectionModel::NoUpdate);
    else
        setCurrentIndex(model_->index(row, column));
    syncing_ = false;
    scrollTo(currentIndex());
}

// Returns false for a cell out of range and when the selection model refused the move. A move
// admitted to another column still returns true.
bool DataGrid::setCurrentCell(int row, int column) {
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= columnCount()) return false;
    auto* sm = static_cast<GridSelectionModel*>(selectionModel());
    const int refusals = sm->refusals;
    // (Through the view, so that a later Shift selection starts from here.)
    setCurrentIndex(model_->index(row, column));
    return sm->refusals == refusals;
}

QList<int> DataGrid::selectedRows() const {
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows()) rows << i.row();
    // Sorted ascending, because the selection's order follows how the rows were picked, not the
    // row order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QList<Bookmark> DataGrid::selectedBookmarks() const {
    QList<Bookmark> marks;
    const Dataset* ds = dataset();
    if (!ds) return marks;
    // Rows without a bookmark are left out.
    for (int row : selectedRows())
        if (const Bookmark b = ds->bookmarkOfRow(row)) marks << b;
    return marks;
}

// Selects the whole current row alone, or clears the selection when there is no current cell.
void DataGrid::selectCurrentRow() {
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        clearSelection();
}

QRect DataGrid::cellRect(int row, int column) const {
    return visualRect(model_->index(row, column));
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Emitted only when the row or the column differs; either index may be invalid and then gives
    // -1.
    if (current.row() != previous.row() || current.column() != previous.column())
        emit currentCellChanged(current.row(), current.column(), previous.row(), previous.column());
}

// ---------------------------------------------------------------- editing

void DataGrid::editorOpened(GridCellEditor* delegate, QWidget* editor) {
    // Only one editor is tracked; commitCellEditor and dropEditor work on this pair.
    openDelegate_ = delegate;
    openEditor_ = editor;
}

void DataGrid::editorClosed(QWidget* editor) {
    // A close of some other editor leaves the tracked pair alone.
    if (openEditor_ == editor) {
        openEditor_ = nullptr;
        openDelegate_ = nullptr;
    }
}

void DataGrid::dropEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // The focus comes back to the grid first: a focused editor that is hidden would pass
    // the focus on as a Tab, and the grid would move to the next cell.
    // (Without its cell editor's filter, so that losing the focus writes nothing.)
    const QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == editor || editor->isAncestorOf(focused))) {
        if (openDelegate_) editor->removeEventFilter(openDelegate_);
        setFocus(Qt::OtherFocusReason);
    }
    // While closeEditor runs, focusNextPrevChild swallows any focus move that the closing editor
    // passes on.
    closingEditor_ = true;
    closeEditor(editor, hint);
    closingEditor_ = false;
}

bool DataGrid::focusNextPrevChild(bool next) {
    // Returning true reports the move as handled without moving.
    if (closingEditor_) return true;
    return QTableView::focusNextPrevChild(next);
}

// With no open editor there is nothing to write, so it returns true. The delegate clears
// lastWriteOk_ when its write fails; the editor then stays open and false is returned. After a
// good write the editor is closed, unless commitData already closed it.
bool DataGrid::commitCellEditor() {
    if (!openEditor_ || !openDelegate_) return true;
    QWidget* editor = openEditor_;
    GridCellEditor* delegate = openDelegate_;
    delegate->lastWriteOk_ = true;
    commitData(editor);
    if (!delegate->lastWriteOk_) return false;
    if (openEditor_ == editor) dropEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

// Editors other than the tracked one are ignored. A positive direction moves forward, a negative
// one back, and 0 stays on the cell.
void DataGrid::finishEditing(QWidget* editor, int direction) {
    if (editor != openEditor_ || !commitCellEditor()) return;
    if (direction != 0) moveToNextCell(direction > 0);
}

// A refused commit skips leaveRecord. The view is re-synced after leaveRecord whether it succeeded
// or not.
bool DataGrid::postPending() {
    if (!commitCellEditor()) return false;
    const bool ok = leaveRecord();
    syncCurrent();
    return ok;
}

// The editor's contents are reverted, the dataset's edit or insert is cancelled, errors are
// reported, and the view follows the dataset.
void DataGrid::cancelPending() {
    if (openEditor_) dropEditor(openEditor_, QAbstractItemDelegate::RevertModelCache);
    Dataset* ds = dataset();
    if (!ds || !ds->active()) return;
    try {
        ds->cancel();
    } catch (const std::exception& e) {
        reportError(e);
    }
    syncCurrent();
}

bool DataGrid::canAddRecords() const {
    const Dataset* ds = dataset();
    return ds && ds->active() && insertAllowed_ && isEditable() && !ds->readOnly();
}

// Inserts at the dataset's current position after the current record is left. The snapshot is
// taken right after the insert so that values set by insert events do not count as changes.
// syncCurrent runs on every path so the view follows wherever the dataset ended.
bool DataGrid::insertRecord() {
    if (!canAddRecords()) return false;
    Dataset* ds = dataset();
    if (!commitCellEditor() || !leaveRecord()) {
        syncCurrent();
        return false;
    }
    try {
        ds->insert();
        rememberNewRecord();
    } catch (const std::exception& e) {
        reportError(e);
        syncCurrent();
        return false;
    }
    syncCurrent();
    return true;
}

bool DataGrid::appendRecord() {
    if (!canAddRecords()) return false;
    Dataset* ds = dataset();
    if (!commitCellEditor() || !leaveRecord()) {
        syncCurrent();
        return false;
    }
    try {
        // From the end of the list, as the editors' numbering of new records expects.
        if (!ds->isEmpty()) {
            ds->last();
            ds->next();
        }
        ds->append();
        rememberNewRecord();
    } catch (const std::exception& e) {
        reportError(e);
        syncCurrent();
        return false;
    }
    syncCurrent();
    return true;
}

// Stores every data field's value as the insert left it and sets the mark. Outside insert state
// the snapshot stays empty.
void DataGrid::rememberNewRecord() {
    Dataset* ds = dataset();
    newRecord_.clear();
    if (!ds || ds->state() != DataSetState::dsInsert) return;
    for (int f = 0; f < ds->dataFieldCount(); ++f) newRecord_.push_back(ds->field(f).value());
    newRecordMark_ = true;
}

// Returns false unless the dataset is inserting. For an insert the grid did not mark, it falls
// back to the dataset's modified flag. Otherwise any field that differs from the snapshot counts
// as a change.
bool DataGrid::newRecordUntouched() const {
    const Dataset* ds = dataset();
    if (!ds || ds->state() != DataSetState::dsInsert) return false;
    if (!newRecordMark_) return !ds->modified();
    auto* self = const_cast<Dataset*>(ds);
    for (int f = 0; f < ds->dataFieldCount(); ++f)
        if (self->field(f).value() != newRecord_[static_cast<size_t>(f)]) return false;
    return true;
}

// Moves to the next row in the same column. On the last row it appends instead, unless that row is
// a new record nobody touched, in which case it returns false.
bool DataGrid::moveDown() {
    Dataset* ds = dataset();
    if (!ds || !ds->active()) return false;
    const int row = currentRow();
    if (row >= 0 && row + 1 < model_->rowCount()) return setCurrentCell(row + 1, currentColumn());
    // Below the last row a new record is appended, unless the last row is a new record
    // the user has not touched yet.
    if (newRecordUntouched()) return false;
    return appendRecord();
}

// Commits the editor first; a refused write stays on the cell. Forward goes to the next focusable
// cell to the right, then the first one of the next row, and below the last row it appends.
// Backward mirrors this and returns false at the first cell.
bool DataGrid::moveToNextCell(bool forward) {
    if (!commitCellEditor()) return false;
    const int rows = model_->rowCount();
    int row = currentRow();
    if (rows == 0 || row < 0) return false;
    const int column = currentColumn();
    if (forward) {
        for (int c = column + 1; c < columnCount(); ++c)
            if (cellCanTakeFocus(row, c)) return setCurrentCell(row, c);
        if (row + 1 < rows)
            return setCurrentCell(row + 1, std::max(firstFocusableColumn(row + 1), 0));
        // On an untouched new last row nothing is appended: the move goes to that row's own first
        // column. For example, Tab from the last cell of an untouched new row lands on its first
        // focusable cell.
        if (!newRecordUntouched() && !appendRecord()) return false;
        row = currentRow();
        return setCurrentCell(row, std::max(firstFocusableColumn(row), 0));
    }
    for (int c = column - 1; c >= 0; --c)
        if (cellCanTakeFocus(row, c)) return setCurrentCell(row, c);
    if (row > 0) return setCurrentCell(row - 1, std::max(lastFocusableColumn(row - 1), 0));
    return false;
}

bool DataGrid::dropDownCurrentCell() {
    const QModelIndex index = currentIndex();
    GridCellEditor* delegate = index.isValid() ? cellEditor(index.column()) : nullptr;
    // Returns false when the current column has no editor or the editor does not drop down.
    return delegate && delegate->dropDown(index);
}

// Scans the rows in order for the first whose text in that column starts with the given text,
// ignoring case. It moves there and keeps the current column, or uses the given column when there
// is no current cell. Empty text and out-of-range columns give false.
bool DataGrid::locatePrefix(int column, const QString& text) {
    if (text.isEmpty() || column < 0 || column >= columnCount()) return false;
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->cellText(row, column).startsWith(text, Qt::CaseInsensitive))
            return setCurrentCell(row, currentColumn() >= 0 ? currentColumn() : column);
    return false;
}

// ---------------------------------------------------------------- errors and leaving

void DataGrid::reportError(const std::exception& error) {
    // An EAbort is silent.
    if (dynamic_cast<const EAbort*>(&error)) return;
    // Any other non-Ruvo exception is wrapped with its what() text, read as local 8-bit, in a
    // RuvoGeneralError.
    const auto* known = dynamic_cast<const RuvoException*>(&error);
    const RuvoGeneralError wrapped(QString::fromLocal8Bit(error.what()));
    const RuvoException& e = known ? *known : wrapped;
    // reporting_ is set while the message is shown and then restored to its earlier value, so a
    // nested report keeps it set. While it is set, focus changes and window deactivation do not
    // post, so a message box taking the focus cannot trigger another post.
    const bool nested = reporting_;
    reporting_ = true;
    try {
        if (errorHandler)
            errorHandler(e);
        else
            ShowError(e.message());
    } catch (const std::exception& inner) {
        ShowError(QString::fromLocal8Bit(inner.what()));
    }
    reporting_ = nested;
}

// The parent chain continues past window boundaries, so a popup parented under the grid still
// counts as its own.
bool DataGrid::owns(const QWidget* widget) const {
    // Across windows: the list of an open combo box is a window of its own.
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == this) return true;
    return false;
}

void DataGrid::onFocusChanged(QWidget* old, QWidget* now) {
    // Posts only when the focus moves from a widget of the grid to a widget outside it; moves
    // where either side is null are left to the window deactivation in event().
    if (!old || !now || reporting_ || !owns(old) || owns(now)) return;
    postPending();
}

bool DataGrid::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate && !reporting_) postPending();
    return QTableView::event(event);
}

// The viewport does not fill itself, so only the part of the update region right of the last
// column and below the last row is filled with the base brush. The cells' edges are the headers'
// lengths minus their scroll offsets; for example, columns 500 pixels long scrolled by 100 end at
// x = 400.
void DataGrid::paintEvent(QPaintEvent* event) {
    QRegion beyond = event->region();
    const int right = horizontalHeader()->length() - horizontalHeader()->offset();
    const int bottom = verticalHeader()->length() - verticalHeader()->offset();
    beyond -= QRect(0, 0, std::max(0, right), std::max(0, bottom));
    if (!beyond.isEmpty()) {
        QPainter painter(viewport());
        const QBrush base = palette().brush(QPalette::Base);
        for (const QRect& r : beyond) painter.fillRect(r, base);
    }
    QTableView::paintEvent(event);
}

bool DataGrid::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // Only a change of width re-runs columnSizer; a change of height alone does not.
        if (resize->size().width() != resize->oldSize().width()) sizeColumns();
    }
    return QTableView::viewportEvent(event);
}

// ---------------------------------------------------------------- keys and mouse

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // The hook sees each key first: returning true consumes the key, and a hook that throws is
    // reported and also consumes it.
    if (keyDownHook) {
        try {
            if (keyDownHook(*event)) return;
        } catch (const std::exception& e) {
            reportError(e);
            return;
        }
    }
    // The keypad flag is stripped so that the keypad's Enter counts as unmodified.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
        // Unmodified Return, Enter and Tab move forward as moveToNextCell does; with modifiers the
        // view handles them.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            if (mods != Qt::NoModifier) break;
            moveToNextCell(true);
            return;
        // Backtab moves backward whatever its modifiers.
        case Qt::Key_Backtab:
            moveToNextCell(false);
            return;
        case Qt::Key_Insert:
            if (mods != Qt::NoModifier) break;
            insertRecord();
            return;
        // Alt+Down drops down the cell's editor. A plain Down on the last row goes through
        // moveDown, which may append a record. Any other Down is left to the view.
        case Qt::Key_Down:
            if (mods == Qt::AltModifier) {
                dropDownCurrentCell();
                return;
            }
            if (mods == Qt::NoModifier && currentRow() + 1 >= model_->rowCount()) {
                moveDown();
                return;
            }
            break;
        // Escape cancels only while the dataset is being edited or inserted; in browse state the
        // view handles it.
        case Qt::Key_Escape:
            if (Dataset* ds = dataset(); ds && (ds->state() == DataSetState::dsEdit ||
                                                ds->state() == DataSetState::dsInsert)) {
                cancelPending();
                return;
            }
            break;
        default:
            break;
    }
    QTableView::keyPressEvent(event);
}

// A press on another record leaves the current one before the view acts on the click. If leaving
// is refused, the view re-syncs and the press is consumed. If the target row is gone, the press is
// also consumed.
void DataGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex at = indexAt(pos);
    Dataset* ds = dataset();
    if (at.isValid() && ds && ds->active() && at.row() != ds->currentRow()) {
        // The record left is posted before the click takes effect; when that is
        // refused the grid stays where it is.
        QPersistentModelIndex target(at);
        if (!commitCellEditor() || !leaveRecord()) {
            syncCurrent();
            event->accept();
            return;
        }
        if (!target.isValid()) {
            syncCurrent();
            event->accept();
            return;
        }
        // A new record dropped above the click moved the rows under the mouse.
        if (indexAt(pos) != QModelIndex(target)) {
            setCurrentCell(target.row(), target.column());
            event->accept();
            return;
        }
    }
    // Otherwise the view's own press sets the current cell through admitCurrent, which now finds
    // the record already left.
    QTableView::mousePressEvent(event);
}

// Left and Right skip cells that cannot take the focus, and stay put when none are left. Home and
// End without Ctrl go to the row's first or last focusable cell. Everything else is the view's
// own.
QModelIndex DataGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid()) return QTableView::moveCursor(action, modifiers);
    const int row = cur.row();
    switch (action) {
        case MoveLeft:
            for (int c = cur.column() - 1; c >= 0; --c)
                if (cellCanTakeFocus(row, c)) return model_->index(row, c);
            return cur;
        case MoveRight:
            for (int c = cur.column() + 1; c < columnCount(); ++c)
                if (cellCanTakeFocus(row, c)) return model_->index(row, c);
            return cur;
        case MoveHome:
            if (modifiers & Qt::ControlModifier) break;
            return model_->index(row, std::max(firstFocusableColumn(row), 0));
        case MoveEnd:
            if (modifiers & Qt::ControlModifier) break;
            return model_->index(row, std::max(lastFocusableColumn(row), 0));
        default:
            break;
    }
    return QTableView::moveCursor(action, modifiers);
}

// Without multi-selection, any key press, and any mouse action that would change the selection,
// selects the target row alone. A NoUpdate from a non-key event is kept.
QItemSelectionModel::SelectionFlags DataGrid::selectionCommand(const QModelIndex& index,
                                                               const QEvent* event) const {
    const QItemSelectionModel::SelectionFlags command = QTableView::selectionCommand(index, event);
    if (multiSelectAllowed()) return command;
    // Without multi-selection the current row is the selection.
    const bool key = event && event->type() == QEvent::KeyPress;
    if (command == QItemSelectionModel::NoUpdate && !key) return command;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}
