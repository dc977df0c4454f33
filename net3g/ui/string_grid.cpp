/*
 * Provides the four-column grid used by the wizard's address pages and the editing logic behind
 * it. TRuvoStringGrid is a QTableWidget that passes keys, mouse presses, wheel, scroll and resize
 * to its TUIBase editor, which decides where the cursor may go. TUICellDelegate paints the marker
 * column and greyed cells, and it filters every keystroke or paste in an open cell through the
 * editor's KeyPressIn. TUIBase keeps the row rules: leaving a row first calls ValidateRow, which
 * reports the CheckRow failure and reopens the failing cell. The grid passes nothing to an editor
 * until Setup attaches one.
 */
#include "net3g/ui/string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/network_lines.h"
#include "profile/prompts.h"

namespace {

// Every row is a fixed 20 pixels high.
constexpr int kRowHeight = 20;
// Column 0 is the marker column and columns 1 to 3 hold the data.
constexpr int kColumns = 4;

// The first character must be at or above 0x20 and must not be DEL (0x7F).
bool printable(const QString& text) {
    return !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
}

}  // namespace

// darker(106) divides the window colour's brightness by 1.06. The result is the background of
// greyed cells.
QColor Net3GLightColour() {
    return QApplication::palette().color(QPalette::Window).darker(106);
}

// ---------------------------------------------------------------- TRuvoStringGrid

TRuvoStringGrid::TRuvoStringGrid(QWidget* parent) : QTableWidget(parent) {
    setColumnCount(kColumns);
    setRowCount(1);
    setFrameShape(QFrame::StyledPanel);
    verticalHeader()->hide();
    // Rows cannot be resized, so every row keeps the 20-pixel height.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // There is no horizontal scroll bar, because the editor's SizeColumns fits the columns to the
    // width.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // These triggers would open an editor on any move or key, but the edit override refuses it in
    // row-select mode and in cells that cannot be edited.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed);
    // Tab is handled in event() rather than by the view's own tab navigation.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The marker column shows the current row.
    connect(this, &QTableWidget::currentCellChanged, this, [this] { viewport()->update(); });
}

// A cell that has no item reads as empty.
QString TRuvoStringGrid::Cell(int column, int row) const {
    const QTableWidgetItem* i = item(row, column);
    return i ? i->text() : QString();
}

// Writes outside the grid are ignored. Items are created on first write, and column 0 items get no
// ItemIsEditable flag. A value that has not changed is not written again.
void TRuvoStringGrid::SetCell(int column, int row, const QString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    QTableWidgetItem* i = item(row, column);
    if (!i) {
        i = new QTableWidgetItem;
        if (column == 0) i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, i);
    }
    if (i->text() != text) i->setText(text);
}

QLineEdit* TRuvoStringGrid::CellEditor() const {
    // This is null when no editor is open at the current cell.
    return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

void TRuvoStringGrid::OpenCellEditor() {
    const QModelIndex at = currentIndex();
    // Nothing opens when an editor is already open, there is no current cell or no editor, the
    // grid is in row-select mode, or the cell cannot be edited.
    if (CellEditor() || !at.isValid() || !editor_ || editor_->rowSelectMode ||
        !editor_->CellEditable(at.column(), at.row()))
        return;
    QAbstractItemView::edit(at);
}

void TRuvoStringGrid::CloseCellEditor() {
    if (QLineEdit* e = CellEditor()) {
        // The text is committed before the editor closes, so what was typed reaches the item.
        commitData(e);
        closeEditor(e, QAbstractItemDelegate::NoHint);
    }
}

int TRuvoStringGrid::TopRow() const {
    return rowAt(0);
}

int TRuvoStringGrid::BottomRow() const {
    // rowAt gives -1 below the last row, so a part-filled viewport reports the last row.
    const int r = rowAt(viewport()->height() - 1);
    return r < 0 ? rowCount() - 1 : r;
}

void TRuvoStringGrid::keyPressEvent(QKeyEvent* event) {
    // The editor sees each key first. Tab, Enter, Up, Down, Insert and Delete end here when it
    // consumes them.
    if (editor_ && editor_->GridKeyDown(event->key(), event->modifiers())) return;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The cursor moves only by the editor's rules.
            return;
        default:
            break;
    }
    // A character typed on a selected row opens the editor of the current cell.
    if (editor_ && !editor_->rowSelectMode && printable(event->text())) {
        OpenCellEditor();
        // The first keystroke is passed to the new editor, so the character that opened it is not
        // lost.
        if (QLineEdit* e = CellEditor()) QApplication::sendEvent(e, event);
        return;
    }
    // An ignored key goes on to the parent widget.
    event->ignore();
}

void TRuvoStringGrid::mousePressEvent(QMouseEvent* event) {
    // The base handler is not called, so selection and focus come only from this method and the
    // editor's GridMouseDown.
    setFocus(Qt::MouseFocusReason);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (editor_ && i.isValid() && event->button() == Qt::LeftButton)
        editor_->GridMouseDown(i.column(), i.row());
}

void TRuvoStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex i = indexAt(event->position().toPoint());
    if (editor_ && i.isValid() && event->button() == Qt::LeftButton)
        editor_->GridMouseUp(i.column(), i.row());
}

void TRuvoStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double click works as a second press, so the view's own double-click editing never runs.
    mousePressEvent(event);
}

void TRuvoStringGrid::mouseMoveEvent(QMouseEvent*) {
    // No drag selection: one cell or one row is selected at a time.
}

void TRuvoStringGrid::wheelEvent(QWheelEvent* event) {
    const QModelIndex i = indexAt(event->position().toPoint());
    // The wheel is swallowed when GridMouseWheel returns false; TUIBase always returns true.
    if (editor_ && i.isValid() && !editor_->GridMouseWheel(i.column(), i.row())) return;
    QTableWidget::wheelEvent(event);
}

void TRuvoStringGrid::scrollContentsBy(int dx, int dy) {
    QTableWidget::scrollContentsBy(dx, dy);
    // The editor is told after every scroll, and TUIBase then resizes the columns.
    if (editor_) editor_->GridTopLeftChanged();
}

void TRuvoStringGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    if (editor_) {
        editor_->SizeColumns();
        editor_->GridTopLeftChanged();
    }
}

bool TRuvoStringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Every edit attempt, whether from a trigger or from OpenCellEditor, passes this check.
    if (!editor_ || editor_->rowSelectMode || !index.isValid() ||
        !editor_->CellEditable(index.column(), index.row()))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

bool TRuvoStringGrid::event(QEvent* event) {
    // Tab and Shift+Tab move inside the grid, by the editor's rules, instead of moving the
    // focus to the next control.
    if (event->type() == QEvent::KeyPress && editor_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab arrives either as Key_Backtab or as Key_Tab with Shift, and both are passed on
        // as Key_Backtab. A key the editor declines takes Qt's default route.
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((key->key() == Qt::Key_Tab || back) &&
            editor_->GridKeyDown(back ? Qt::Key_Backtab : Qt::Key_Tab, key->modifiers()))
            return true;
    }
    return QTableWidget::event(event);
}

// ---------------------------------------------------------------- TUICellDelegate

TUICellDelegate::TUICellDelegate(TUIBase* editor) : QStyledItemDelegate(editor), editor_(editor) {}

QWidget* TUICellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex& index) const {
    auto* cell = new QLineEdit(parent);
    // The editor is frameless and has no context menu, so Cut and Paste go only through the key
    // filter below.
    cell->setFrame(false);
    cell->setContextMenuPolicy(Qt::NoContextMenu);
    // The grid holds what the user typed at every moment, so that the row rules, the
    // callbacks and the page's store always read the cell as it shows.
    const QPersistentModelIndex at(index);
    TRuvoStringGrid* grid = editor_->Grid();
    // The persistent index follows the row when rows are inserted above it, and becomes invalid
    // when the row is removed, so no other cell is written.
    connect(cell, &QLineEdit::textEdited, grid, [grid, at](const QString& text) {
        if (at.isValid()) grid->SetCell(at.column(), at.row(), text);
    });
    return cell;
}

void TUICellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem o(option);
    if (index.column() == 0) {
        // The marker column: the row the user works in carries an arrow.
        painter->fillRect(o.rect, o.palette.color(QPalette::Button));
        if (index.row() == editor_->Grid()->currentRow()) {
            QStyleOption arrow;
            // The arrow sits in a square at the cell's right end, inset by 4 pixels on each side.
            arrow.rect = QRect(o.rect.right() - o.rect.height(), o.rect.top(), o.rect.height(),
                               o.rect.height())
                             .adjusted(4, 4, -4, -4);
            arrow.palette = o.palette;
            arrow.state = QStyle::State_Enabled;
            editor_->Grid()->style()->drawPrimitive(QStyle::PE_IndicatorArrowRight, &arrow, painter,
                                                    editor_->Grid());
        }
        return;
    }
    if (editor_->CellIsGreyed(index.column(), index.row())) {
        // A greyed cell shows the highlight only while it is selected with no editor open;
        // otherwise it shows the light colour. The Selected state is then removed, so the style
        // does not paint over that fill.
        const bool current = (o.state & QStyle::State_Selected) && !editor_->Grid()->CellEditor();
        painter->fillRect(o.rect,
                          current ? o.palette.color(QPalette::Highlight) : Net3GLightColour());
        o.state &= ~QStyle::State_Selected;
        o.backgroundBrush = Qt::NoBrush;
        if (current) o.palette.setColor(QPalette::Text, o.palette.color(QPalette::HighlightedText));
    }
    QStyledItemDelegate::paint(painter, o, index);
}

void TUICellDelegate::typeInto(QLineEdit* cell, int column, const QString& text) const {
    for (QChar c : text) {
        // Text stops at the first line break. The first character KeyPressIn refuses beeps and
        // stops, and the characters before it stay: pasting "AB\nCD" inserts "AB".
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) break;
        if (!editor_->KeyPressIn(column, c, cell)) {
            RuvoPrompts().beep();
            return;
        }
        cell->insert(QString(c));
        // Each character emits textEdited, so the grid cell follows the edit character by
        // character.
        emit cell->textEdited(cell->text());
    }
}

bool TUICellDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* cell = qobject_cast<QLineEdit*>(object);
    if (!cell) return QStyledItemDelegate::eventFilter(object, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // With an editor open, DeleteRowKey returns false, so Delete falls through below and
        // deletes text.
        if (editor_->GridKeyDown(key->key(), key->modifiers())) return true;
        const int column = editor_->CurrentColumn();
        // Pasted text goes through the column's key filter like typed text.
        if (key->matches(QKeySequence::Paste)) {
            typeInto(cell, column, QApplication::clipboard()->text());
            return true;
        }
        // A cut notifies the editor and then lets the line edit cut the text.
        if (key->matches(QKeySequence::Cut) && cell->hasSelectedText()) {
            editor_->CellEdited(column);
            return false;
        }
        // A plain typed character goes through the same column filter as a paste.
        if (printable(key->text()) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            typeInto(cell, column, key->text());
            return true;
        }
        // Backspace and Delete notify the editor and then keep their normal editing.
        if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) {
            editor_->CellEdited(column);
            return false;
        }
        if (key->key() == Qt::Key_Escape) {
            // Esc is the page's: it cancels as the Cancel button does.
            if (auto* dialog = qobject_cast<QDialog*>(cell->window())) dialog->reject();
            return true;
        }
    }
    // The selection of the X window system is not pasted with the middle button.
    if ((event->type() == QEvent::MouseButtonRelease ||
         event->type() == QEvent::MouseButtonPress) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton)
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- TUIBase

TUIBase::TUIBase(QWidget* panel) : QObject(panel), grid_(new TRuvoStringGrid(panel)) {
    // The grid fills the panel with no margins. The delegate is a child of this editor.
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    grid_->setItemDelegate(new TUICellDelegate(this));
}

TUIBase::~TUIBase() {
    // The grid is a child of the panel, not of this object, so it is detached here and finds no
    // editor afterwards.
    grid_->SetEditor(nullptr);
}

void TUIBase::Setup() {
    BuildGrid();
    // Row 0 starts blank in every column.
    for (int c = 0; c < grid_->columnCount(); ++c) grid_->SetCell(c, 0, QString());
    grid_->SetEditor(this);
    // The first current cell is row 0, column 1.
    grid_->setCurrentCell(0, 1);
    errorColumn = 0;
    editRow = 0;
    // A limit of 0 means names have no length limit.
    nameLengthLimit = 0;
    rowLimit = kNet3GMaxMembers;
}

// Rows holds each row as the text of every column, the marker column included.
TNet3GRows TUIBase::Rows() const {
    TNet3GRows rows;
    rows.reserve(RowCount());
    for (int r = 0; r < RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid_->columnCount(); ++c) cells << Cell(c, r);
        rows << cells;
    }
    return rows;
}

bool TUIBase::CheckNameLength(const QString& name, int maximum) {
    // The 0 passed as the last argument is a column number; only the message is used when the name
    // is too long.
    const TNet3GCheck c = TUIRowRules::CheckNameLength(name, maximum, 0);
    if (c.ok) return true;
    RuvoPrompts().beep();
    RuvoPrompts().messageBox(c.message, net3g_text::kError, MsgIcon::Error, mbOK);
    return false;
}

void TUIBase::Changed() {
    if (onChanged) onChanged();
}

void TUIBase::Beep() {
    RuvoPrompts().beep();
}

QString TUIBase::UnselectedText(const QLineEdit* cell) {
    if (!cell) return QString();
    QString text = cell->text();
    // This is the text that stays after a typed character replaces the selection. "1234" with "23"
    // selected gives "14".
    if (cell->hasSelectedText()) text.remove(cell->selectionStart(), cell->selectedText().size());
    return text;
}

bool TUIBase::GridSelectCell(int column, int row) const {
    return row >= 0 && row < RowCount() && column >= 0 && column < grid_->columnCount();
}

// Column 0 can never be edited.
bool TUIBase::CellEditable(int column, int row) const {
    return column > 0 && GridSelectCell(column, row);
}

void TUIBase::CellEdited(int) {
    Changed();
}

bool TUIBase::AddressKeyPress(QChar& key, const QLineEdit* cell) {
    // At most four digits.
    if (UnselectedText(cell).size() > 3) return false;
    return key >= QLatin1Char('0') && key <= QLatin1Char('9');
}

bool TUIBase::NameKeyPress(QChar& key, const QLineEdit* cell) {
    // Typing stops once the unselected text reaches nameLengthLimit.
    if (nameLengthLimit > 0 && UnselectedText(cell).size() >= nameLengthLimit) return false;
    if (key >= QLatin1Char('a') && key <= QLatin1Char('z')) key = key.toUpper();
    // Digits, "?", "@" and the capital letters.
    return (key >= QLatin1Char('0') && key <= QLatin1Char('9')) ||
           (key >= QLatin1Char('?') && key <= QLatin1Char('Z'));
}

bool TUIBase::OtherKeyPress(QChar&, const QLineEdit*) {
    return true;
}

// The return value says whether the key was used. Keys it returns false for keep their normal
// handling.
bool TUIBase::GridKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    switch (key) {
        case Qt::Key_Tab:
            return TabKey(modifiers & Qt::ShiftModifier);
        case Qt::Key_Backtab:
            return TabKey(true);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return EnterKey();
        case Qt::Key_Up:
            return UpKey();
        case Qt::Key_Down:
            return DownKey();
        case Qt::Key_Insert:
            return InsertRowKey();
        case Qt::Key_Delete:
            return DeleteRowKey();
        default:
            return false;
    }
}

void TUIBase::GridMouseDown(int column, int row) {
    // Leaving a row requires the row being edited to be valid; clicks inside the same row are
    // never checked.
    if (row != editRow && !ValidateRow(editRow)) return;
    if (row < 0 || row >= RowCount()) return;
    // A click in the marker column selects the whole row; any other column opens that cell.
    if (column == 0) {
        SetRowSelectMode();
        SelectCell(1, row);
    } else {
        SetEditMode();
        SelectCell(column, row);
    }
    editRow = row;
}

void TUIBase::GridMouseUp(int, int) {}

bool TUIBase::GridMouseWheel(int, int) {
    return true;
}

void TUIBase::GridTopLeftChanged() {
    SizeColumns();
}

bool TUIBase::DownKey() {
    const int row = CurrentRow();
    // On an invalid row the cursor stays put, and the key is still consumed.
    if (!ValidateRow(row)) return true;
    if (IsLastRow(row)) {
        if (IsFull()) {
            Beep();
            return true;
        }
        // Down on the last row appends a row unless the grid is full. Column 1 is used when the
        // cursor is in the marker column.
        const int added = AddRow();
        SelectCell(CurrentColumn() > 0 ? CurrentColumn() : 1, added);
        editRow = added;
        return true;
    }
    SelectCell(CurrentColumn(), row + 1);
    editRow = row + 1;
    return true;
}

bool TUIBase::UpKey() {
    const int row = CurrentRow();
    if (!ValidateRow(row)) return true;
    if (row > 0) {
        SelectCell(CurrentColumn(), row - 1);
        editRow = row - 1;
    }
    return true;
}

bool TUIBase::DeleteRowKey() {
    if (grid_->CellEditor()) return false;
    const int row = CurrentRow();
    if (row < 0) return true;
    // The last remaining row is cleared rather than removed, so the grid never has zero rows.
    if (RowCount() == 1) {
        for (int c = 1; c < grid_->columnCount(); ++c) SetCell(c, row, QString());
    } else {
        for (int c = 1; c < grid_->columnCount(); ++c) SetCell(c, row, QString());
        grid_->removeRow(row);
        // Deleting row 2 of 3 selects row 1.
        const int now = std::min(row, RowCount() - 1);
        SetRowSelectMode();
        SelectCell(1, now);
        editRow = now;
    }
    Changed();
    return true;
}

bool TUIBase::InsertRowKey() {
    if (grid_->CellEditor()) return false;
    const int row = CurrentRow();
    // A row is inserted only while the current row is valid.
    if (row < 0 || !ValidateRow(row)) return true;
    if (IsFull()) {
        Beep();
        return true;
    }
    // An empty row is added at the end and moved to the current position.
    grid_->insertRow(row);
    for (int c = 0; c < grid_->columnCount(); ++c) SetCell(c, row, QString());
    // RowAdded does nothing in TUIBase; it is the hook for subclasses.
    RowAdded(row);
    SelectCell(CurrentColumn() > 0 ? CurrentColumn() : 1, row);
    editRow = row;
    Changed();
    return true;
}

bool TUIBase::TabKey(bool back) {
    const int row = CurrentRow();
    const int column = CurrentColumn();
    if (back) {
        // Moving back inside a row never validates. Moving to the previous row's last column needs
        // a valid row, and from column 1 of row 0 nothing moves.
        if (column > 1) {
            SelectCell(column - 1, row);
        } else if (row > 0 && ValidateRow(row)) {
            SelectCell(grid_->columnCount() - 1, row - 1);
            editRow = row - 1;
        }
        return true;
    }
    if (IsLastCol(column)) {
        // Tab from the last column validates the edited row, then edits column 1 of the row below.
        if (!ValidateRow(editRow)) return true;
        return EditRowBelow(1);
    }
    SelectCell(column + 1, row);
    editRow = CurrentRow();
    return true;
}

bool TUIBase::EditRowBelow(int column) {
    const int row = CurrentRow();
    // The row below is edited if there is one; otherwise a row is appended, or a beep sounds when
    // the grid is full.
    if (!IsLastRow(row)) {
        EditCell(column, row + 1);
    } else if (IsFull()) {
        Beep();
    } else {
        EditCell(column, AddRow());
    }
    return true;
}

bool TUIBase::EnterKey() {
    // Enter acts as Tab only in the last column; elsewhere it is consumed and does nothing.
    if (IsLastCol(CurrentColumn())) return TabKey(false);
    return true;
}

void TUIBase::AutoNumberAddress(int column, int row) {
    // Only an empty cell below row 0 is numbered. An all-digit address of "105" above gives "106".
    if (row <= 0 || row >= RowCount() || !Cell(column, row).isEmpty()) return;
    bool ok = false;
    const qint64 above = Cell(column, row - 1).toLongLong(&ok);
    if (ok && IsAllDigits(Cell(column, row - 1).toLatin1()))
        SetCell(column, row, QString::number(above + 1));
}

void TUIBase::RowAdded(int) {}

void TUIBase::SetRowSelectMode() {
    rowSelectMode = true;
    // The cell editor is closed, with its text committed, before the whole row is selected.
    grid_->CloseCellEditor();
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    const int row = CurrentRow();
    if (row >= 0) grid_->selectRow(row);
}

void TUIBase::SetEditMode() {
    rowSelectMode = false;
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->OpenCellEditor();
}

void TUIBase::ClearGrid() {
    grid_->CloseCellEditor();
    grid_->setRowCount(1);
    for (int c = 0; c < grid_->columnCount(); ++c) SetCell(c, 0, QString());
    // Clears to one blank row and resets the edited row to 0.
    editRow = 0;
}

void TUIBase::ClickCell(int column, int row) {
    GridMouseDown(column, row);
    GridMouseUp(column, row);
}

void TUIBase::ClickFirstRow(bool hasEntries, int editColumn) {
    ClickCell(hasEntries ? 0 : editColumn, 0);
    const QWidget* focus = QApplication::focusWidget();
    // The focus moves to the grid only when it is not already inside the grid, so an open cell
    // editor keeps it.
    if (!focus || (focus != grid_ && !grid_->isAncestorOf(focus))) grid_->setFocus();
}

bool TUIBase::ValidateRow(int row) {
    // A row outside the grid counts as valid.
    if (row < 0 || row >= RowCount()) return true;
    const TNet3GCheck c = CheckRow(row);
    if (c.ok) return true;
    errorColumn = c.column;
    // A failure with no message is silent, but the cursor still returns to the failing column.
    if (!c.message.isEmpty()) {
        Beep();
        RuvoPrompts().messageBox(c.message, net3g_text::kError, MsgIcon::Error, mbOK);
    }
    ReturnToCell(c.column, row);
    return false;
}

void TUIBase::ReturnToCell(int column, int row) {
    EditCell(column, row);
}

bool TUIBase::IsEmpty() const {
    return TUIRowRules::IsEmpty(Rows());
}

bool TUIBase::CellIsGreyed(int, int) const {
    return false;
}

int TUIBase::AddRow() {
    const int row = RowCount();
    // Appends a row whose cells all start blank.
    grid_->insertRow(row);
    for (int c = 0; c < grid_->columnCount(); ++c) SetCell(c, row, QString());
    RowAdded(row);
    return row;
}

void TUIBase::SelectCell(int column, int row) {
    if (!GridSelectCell(column, row)) return;
    // On the current cell the row is selected again or the editor reopened. Otherwise the open
    // editor is closed, with its text committed, before the cursor moves.
    if (grid_->currentRow() == row && grid_->currentColumn() == column) {
        if (rowSelectMode)
            grid_->selectRow(row);
        else
            grid_->OpenCellEditor();
    } else {
        grid_->CloseCellEditor();
        grid_->setCurrentCell(row, column);
        if (rowSelectMode) grid_->selectRow(row);
    }
    grid_->scrollTo(grid_->model()->index(row, column));
}

void TUIBase::EditCell(int column, int row) {
    SetEditMode();
    SelectCell(column, row);
    editRow = row;
    // OpenCellEditor does nothing when an editor is already open, so this call only opens one when
    // the move left none open.
    grid_->OpenCellEditor();
    FocusGrid();
}

void TUIBase::FocusGrid() {
    // Focusing the grid would close the cell editor (it closes when it loses the focus).
    if (QLineEdit* e = grid_->CellEditor())
        e->setFocus();
    else
        grid_->setFocus();
}
