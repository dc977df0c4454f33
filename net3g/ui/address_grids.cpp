/*
 * Three grid editors for a 3G network page, all built on TUIBase. The member grid has a column of
 * master radio buttons. The group grid has a drop-down member picker in its members column. The
 * external contacts grid hides one column according to the gateway type. Each class overrides
 * TUIBase's hooks for keys, mouse, Tab and arrow moves, row insertion and deletion, and row
 * validation, and calls Changed() whenever an edit is kept. The base's editRow and rowSelectMode
 * decide where moves go. The member grid keeps masterRow_ and the address a row had before
 * editing, so it can report address changes through onAddressChanged. The group grid keeps
 * pickerRow_, and a filling_ flag separates programmatic check-state changes from the user's
 * ticks.
 */
#include "net3g/ui/address_grids.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "net3g/net3g_strings.h"
#include "net3g/network_lines.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"

using namespace net3g_text;

namespace {

// Column widths in percent of the grid's client width; the last column takes the rest
// less a few pixels.
void sizeColumns(TRuvoStringGrid* grid, int p0, int p1, int p2, int less) {
    // Example: a 500 px viewport with 10, 10, 30 and 4 gives 50, 50 and 150 px, and the last
    // column 500 - 250 - 4 = 246 px; the last column never goes below 20 px.
    const int width = grid->viewport()->width();
    const int w0 = width * p0 / 100, w1 = width * p1 / 100, w2 = width * p2 / 100;
    grid->setColumnWidth(0, w0);
    grid->setColumnWidth(1, w1);
    grid->setColumnWidth(2, w2);
    grid->setColumnWidth(3, std::max(20, width - w0 - w1 - w2 - less));
}

void setTitles(TRuvoStringGrid* grid, const QStringList& titles) {
    // Column 0 is the row header column and gets an empty title; the given titles fill columns 1
    // to 3.
    grid->setHorizontalHeaderLabels(QStringList{QString()} + titles);
}

QString normal(const QString& address) {
    // Addresses are compared and reported in the form Net3GNormalAddress returns.
    return QString::fromLatin1(Net3GNormalAddress(address.toLatin1()));
}

}  // namespace

// ---------------------------------------------------------------- members

TUIIndAddresses::TUIIndAddresses(QWidget* panel, T3GNetwork& network)
    : TUIBase(panel), network_(network) {
    // Creates kButtons radio buttons at once; PlaceButtons adds more when the viewport can show
    // more rows.
    makeButtons(kButtons);
    Setup();
    // Moving the current cell recolours the buttons, because the current row's button takes the
    // highlight colour.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { PlaceButtons(); });
}

bool TUIIndAddresses::asynchronous() const {
    // With SyncMode 1 the master column is greyed and its buttons are disabled.
    return network_.SyncMode == 1;
}

void TUIIndAddresses::SetMasterRow(int row) {
    masterRow_ = row;
    PlaceButtons();
}

void TUIIndAddresses::makeButtons(int count) {
    // Only grows the list: existing buttons are reused and never removed.
    for (int i = static_cast<int>(buttons_.size()); i < count; ++i) {
        auto* b = new QRadioButton(grid_->viewport());
        // The buttons are not mutually exclusive; only the button on masterRow_ is checked, and
        // PlaceButtons sets that.
        b->setAutoExclusive(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoFillBackground(true);
        b->setObjectName(QStringLiteral("todMaster%1").arg(i));
        b->hide();
        // i is a visible slot, not a row; buttonClicked adds TopRow to get the row.
        connect(b, &QRadioButton::clicked, this, [this, i] { buttonClicked(i); });
        buttons_ << b;
    }
}

void TUIIndAddresses::PlaceButtons() {
    const int top = grid_->TopRow();
    const int height = grid_->viewport()->height();
    const int rowHeight = std::max(1, grid_->verticalHeader()->defaultSectionSize());
    // One button per row that fits plus one for a partly shown row: a 100 px viewport with 18 px
    // rows needs 6.
    makeButtons(height / rowHeight + 1);
    for (int i = 0; i < ButtonCount(); ++i) {
        QRadioButton* b = buttons_[i];
        // Slot i sits on row top + i in column 1; rows past the end, or starting below the
        // viewport, hide their button.
        const int row = top < 0 ? -1 : top + i;
        const QRect r = row >= 0 && row < RowCount()
                            ? grid_->visualRect(grid_->model()->index(row, 1))
                            : QRect();
        if (r.isEmpty() || r.top() >= height) {
            b->hide();
            continue;
        }
        // A 16 px wide button centred in the cell, inset 1 px at the top and bottom.
        b->setGeometry(r.left() + r.width() / 2 - 8, r.top() + 1, 16, r.height() - 2);
        const bool current = row == CurrentRow();
        QPalette p = b->palette();
        // The background matches the cell: the light colour when asynchronous, the highlight on
        // the current row, white elsewhere.
        const QColor back = asynchronous() ? Net3GLightColour()
                            : current      ? p.color(QPalette::Highlight)
                                           : QColor(Qt::white);
        p.setColor(QPalette::Window, back);
        p.setColor(QPalette::Button, back);
        b->setPalette(p);
        b->setEnabled(!asynchronous());
        // Keeps the programmatic setChecked from emitting the button's signals.
        const QSignalBlocker quiet(b);
        b->setChecked(row == masterRow_);
        b->show();
    }
}

void TUIIndAddresses::buttonClicked(int index) {
    // Turns the slot back into a row and ignores clicks when asynchronous or past the last row.
    const int row = grid_->TopRow() + index;
    if (asynchronous() || row < 0 || row >= RowCount()) return;
    // Changed() fires only when the master really moves; clicking the current master just checks
    // it again.
    const bool changed = row != masterRow_;
    SetMasterRow(row);
    if (changed) Changed();
}

bool TUIIndAddresses::KeyPressIn(int column, QChar& key, const QLineEdit* cell) {
    if (column == 2) return AddressKeyPress(key, cell);
    if (column == 3) return NameKeyPress(key, cell);
    return false;
}

bool TUIIndAddresses::AddressKeyPress(QChar& key, const QLineEdit* cell) {
    // The address is captured before the keystroke changes the cell.
    rememberOldAddress();
    const bool kept = TUIBase::AddressKeyPress(key, cell);
    if (kept) Changed();
    return kept;
}

void TUIIndAddresses::rememberOldAddress() {
    const int row = CurrentRow();
    // Only the first capture for a row counts, so a run of keystrokes keeps the address from
    // before editing began.
    if (oldAddressRow_ == row) return;
    oldAddress_ = Cell(2, row);
    oldAddressRow_ = row;
}

void TUIIndAddresses::CellEdited(int column) {
    if (column == 2) rememberOldAddress();
    Changed();
}

bool TUIIndAddresses::NameKeyPress(QChar& key, const QLineEdit* cell) {
    // The limit counts the text left after the selection would be replaced, so typing over a
    // selection is still allowed at the limit. At the limit the key is dropped. Only the
    // kNet3GVeloraNameLength limit shows a message; any other positive limit drops the key
    // silently.
    if (nameLengthLimit > 0 && UnselectedText(cell).size() >= nameLengthLimit) {
        if (nameLengthLimit == kNet3GVeloraNameLength)
            RuvoPrompts().messageBox(kNameLongForVelora.arg(kNet3GVeloraNameLength), kError,
                                     MsgIcon::Error, mbOK);
        return false;
    }
    const bool kept = TUIBase::NameKeyPress(key, cell);
    if (kept) Changed();
    return kept;
}

void TUIIndAddresses::GridMouseDown(int column, int row) {
    // Leaving a row validates it first; when validation fails, the click is ignored and the bad
    // row stays current.
    if (row != editRow && !ValidateRow(editRow)) return;
    if (row < 0 || row >= RowCount()) return;
    // While a cell editor is open, a click in the master column sets the master directly instead
    // of selecting the row.
    if (column == 1 && grid_->CellEditor() && !asynchronous()) {
        buttonClicked(row - grid_->TopRow());
        return;
    }
    // Clicks in the header or master column select the whole row; other columns enter edit mode.
    if (column <= 1) {
        SetRowSelectMode();
        SelectCell(1, row);
    } else {
        SetEditMode();
        SelectCell(column, row);
    }
    editRow = row;
    PlaceButtons();
}

void TUIIndAddresses::GridTopLeftChanged() {
    SizeColumns();
    PlaceButtons();
}

void TUIIndAddresses::BuildGrid() {
    setTitles(grid_, {kColTodMaster, kColAddress, kColName});
}

void TUIIndAddresses::SizeColumns() {
    sizeColumns(grid_, 10, 10, 30, 4);
}

bool TUIIndAddresses::DeleteRowKey() {
    if (grid_->CellEditor()) return false;
    const int row = CurrentRow();
    if (row < 0) return true;
    // The address is read before the row goes, so onAddressChanged can report it with an empty new
    // address.
    const QString deleted = Cell(2, row);
    // Keeps masterRow_ on the same member. Deleting the master row itself leaves the index as it
    // is, so the row that moves up becomes the master.
    if (row < masterRow_) --masterRow_;
    // A pending old address of the deleted row is dropped, so it is never reported.
    if (oldAddressRow_ == row) oldAddressRow_ = -1;
    TUIBase::DeleteRowKey();
    PlaceButtons();
    if (onRowDeleted) onRowDeleted();
    if (!deleted.isEmpty() && onAddressChanged) onAddressChanged(normal(deleted), QString());
    return true;
}

bool TUIIndAddresses::InsertRowKey() {
    if (grid_->CellEditor()) return false;
    // On an empty grid the key is consumed and nothing is inserted.
    if (IsEmpty()) return true;
    const int row = CurrentRow();
    const int before = RowCount();
    TUIBase::InsertRowKey();
    // Indexes shift only when a row really was inserted: with the master at 3, inserting at row 2
    // moves it to 4.
    if (RowCount() > before) {
        if (row <= masterRow_) ++masterRow_;
        if (oldAddressRow_ >= row) ++oldAddressRow_;
    }
    PlaceButtons();
    return true;
}

bool TUIIndAddresses::TabKey(bool back) {
    const int row = CurrentRow();
    const int column = CurrentColumn();
    // In row-select mode, Tab starts editing the row's address.
    if (rowSelectMode) {
        EditCell(2, row);
        return true;
    }
    if (back) {
        // Backwards from the name goes to the address; from the address it validates the row and
        // goes to the previous row's name.
        if (column == 3) {
            SelectCell(2, row);
        } else if (row > 0 && ValidateRow(editRow)) {
            SelectCell(3, row - 1);
            editRow = row - 1;
        }
        return true;
    }
    if (column < 3) {
        SelectCell(3, row);
        return true;
    }
    if (!ValidateRow(editRow)) return true;
    // Forwards from the name, the row is validated and editing goes on at the address of the row
    // below.
    return EditRowBelow(2);
}

void TUIIndAddresses::RowAdded(int row) {
    // A new row gets an address from AutoNumberAddress in column 2.
    AutoNumberAddress(2, row);
    PlaceButtons();
}

bool TUIIndAddresses::ValidateRow(int row) {
    if (!TUIBase::ValidateRow(row)) return false;
    // Once the row validates, a pending address edit is reported as (old, new) and then cleared;
    // nothing is reported when there was no old address or it did not change.
    if (oldAddressRow_ == row) {
        const QString now = normal(Cell(2, row));
        const QString old = normal(oldAddress_);
        oldAddressRow_ = -1;
        oldAddress_.clear();
        if (!old.isEmpty() && old != now && onAddressChanged) onAddressChanged(old, now);
    }
    return true;
}

bool TUIIndAddresses::CellIsGreyed(int column, int) const {
    return column == 1 && asynchronous();
}

TNet3GCheck TUIIndAddresses::CheckRow(int row) const {
    return TUIRowRules::MemberRow(Rows(), row);
}

// ---------------------------------------------------------------- the member picker

TUIComboDialog::TUIComboDialog(QWidget* parent)
    : QFrame(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    // A read-only field with a drop-down arrow button, hidden until the group grid opens it over a
    // cell.
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    edit_->setReadOnly(true);
    edit_->setFrame(false);
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    // The filter turns a left press in the field into editClicked.
    edit_->installEventFilter(this);
    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setAutoRaise(true);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    connect(button_, &QToolButton::clicked, this, &TUIComboDialog::buttonClicked);
    hide();
}

bool TUIComboDialog::eventFilter(QObject* object, QEvent* event) {
    if (object == edit_ && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit editClicked();
        // The press is consumed, so the field itself never handles it.
        return true;
    }
    return QFrame::eventFilter(object, event);
}

// ---------------------------------------------------------------- groups

TUIGrpAddresses::TUIGrpAddresses(QWidget* panel, T3GNetwork& network)
    : TUIBase(panel),
      network_(network),
      combo_(new TUIComboDialog(grid_->viewport())),
      list_(new QListWidget(panel)) {
    // The picker is a child of the grid's viewport, so it moves and clips with the cells; the list
    // is a child of the panel, so it can reach past the grid.
    combo_->setObjectName(QStringLiteral("memberPicker"));
    list_->setObjectName(QStringLiteral("memberPickerList"));
    list_->hide();
    list_->setFocusPolicy(Qt::NoFocus);
    connect(combo_, &TUIComboDialog::buttonClicked, this, &TUIGrpAddresses::TogglePickerList);
    // A click on the field closes the list and writes the picker's text into the cell.
    connect(combo_, &TUIComboDialog::editClicked, this, [this] {
        showList(false);
        if (pickerRow_ >= 0) SetCell(3, pickerRow_, combo_->text());
    });
    // Every check-state change reaches ticked(), which ignores the ones made while filling_ is
    // set.
    connect(list_, &QListWidget::itemChanged, this, [this] { ticked(); });
    // Keys typed while the picker has the focus are the grid's.
    combo_->Edit()->installEventFilter(this);
    Setup();
}

void TUIGrpAddresses::LoadMemberNames(const QString& commaText) {
    // Empty entries are dropped: "a,,b" gives the names "a" and "b".
    memberNames_.clear();
    for (const QString& n : commaText.split(QLatin1Char(',')))
        if (!n.isEmpty()) memberNames_ << n;
    // Set while items are created, so creating them does not rebuild the picker text.
    filling_ = true;
    list_->clear();
    for (const QString& n : memberNames_) {
        auto* item = new QListWidgetItem(n, list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    filling_ = false;
}

void TUIGrpAddresses::placePicker() {
    if (pickerRow_ < 0) return;
    // The picker covers the members cell (column 3) of its row; an open list follows it.
    const QRect r = grid_->visualRect(grid_->model()->index(pickerRow_, 3));
    combo_->setGeometry(r);
    if (list_->isVisible()) showList(true);
}

void TUIGrpAddresses::OpenPicker(int row) {
    if (row < 0 || row >= RowCount()) return;
    // Closing a picker that is already open writes its text back to its own row first.
    ClosePicker();
    grid_->CloseCellEditor();
    pickerRow_ = row;
    combo_->setText(Cell(3, row));
    placePicker();
    combo_->show();
    combo_->raise();
    combo_->Edit()->setFocus();
}

void TUIGrpAddresses::ClosePicker() {
    if (pickerRow_ < 0) return;
    // The text is written back only if the row still exists.
    if (pickerRow_ < RowCount()) SetCell(3, pickerRow_, combo_->text());
    pickerRow_ = -1;
    // The grid takes the focus before the picker goes, so that it does not wander.
    if (combo_->Edit()->hasFocus()) grid_->setFocus();
    showList(false);
    combo_->hide();
}

void TUIGrpAddresses::TogglePickerList() {
    showList(!list_->isVisible());
}

void TUIGrpAddresses::showList(bool shown) {
    if (!shown) {
        list_->hide();
        return;
    }
    if (pickerRow_ < 0) return;
    // A name is ticked only when it appears exactly as one comma-separated entry of the current
    // text.
    const QStringList ticked = combo_->text().split(QLatin1Char(','));
    filling_ = true;
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(ticked.contains(list_->item(i)->text()) ? Qt::Checked
                                                                              : Qt::Unchecked);
    filling_ = false;
    // Under the field, or above it when the panel has no room below.
    QWidget* panel = list_->parentWidget();
    const QRect field(combo_->mapTo(panel, QPoint(0, 0)), combo_->size());
    // Shows 1 to 8 rows of at least 18 px each: 12 names with 20 px rows and a 1 px frame give 8 *
    // 20 + 2 = 162 px.
    const int rows = std::max(1, std::min(list_->count(), 8));
    const int height = rows * std::max(18, list_->sizeHintForRow(0)) + 2 * list_->frameWidth();
    int top = field.bottom() + 1;
    // Falls back to above the field when it would pass the panel's bottom, and is never placed
    // above the panel's top.
    if (top + height > panel->height()) top = std::max(0, field.top() - height);
    list_->setGeometry(field.left(), top, field.width(), height);
    list_->raise();
    list_->show();
}

void TUIGrpAddresses::ticked() {
    if (filling_) return;
    QStringList names;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) names << list_->item(i)->text();
    // Names follow list order, not click order: ticking "b" and then "a" gives "a,b".
    combo_->setText(names.join(QLatin1Char(',')));
    Changed();
}

bool TUIGrpAddresses::eventFilter(QObject* object, QEvent* event) {
    if (object == combo_->Edit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A Tab with Shift held is passed on as Backtab, so the grid treats it as a backward Tab.
        const int k = key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)
                          ? Qt::Key_Backtab
                          : key->key();
        // Every key pressed in the picker field goes to the grid's key handler, and its result
        // decides whether the key is consumed.
        return GridKeyDown(k, key->modifiers());
    }
    return TUIBase::eventFilter(object, event);
}

bool TUIGrpAddresses::KeyPressIn(int column, QChar& key, const QLineEdit* cell) {
    if (column == 1) return AddressKeyPress(key, cell);
    if (column == 2) return NameKeyPress(key, cell);
    return false;
}

bool TUIGrpAddresses::AddressKeyPress(QChar& key, const QLineEdit* cell) {
    const bool kept = TUIBase::AddressKeyPress(key, cell);
    if (kept) Changed();
    return kept;
}

bool TUIGrpAddresses::NameKeyPress(QChar& key, const QLineEdit* cell) {
    const bool kept = TUIBase::NameKeyPress(key, cell);
    if (kept) Changed();
    return kept;
}

bool TUIGrpAddresses::GridKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    // While the picker is open, F4, Space or Alt+Down open or close the list.
    if (PickerOpen() && (key == Qt::Key_F4 || key == Qt::Key_Space ||
                         (key == Qt::Key_Down && (modifiers & Qt::AltModifier)))) {
        TogglePickerList();
        return true;
    }
    if (PickerOpen() && key == Qt::Key_Escape) {
        // Esc closes the open list first; on the closed picker it is the page's, as in a
        // cell: it cancels as the Cancel button does.
        if (list_->isVisible())
            showList(false);
        else if (auto* dialog = qobject_cast<QDialog*>(grid_->window()))
            dialog->reject();
        return true;
    }
    return TUIBase::GridKeyDown(key, modifiers);
}

bool TUIGrpAddresses::GridSelectCell(int column, int row) const {
    return TUIBase::GridSelectCell(column, row);
}

void TUIGrpAddresses::GridMouseDown(int column, int row) {
    if (row != editRow && !ValidateRow(editRow)) return;
    if (row < 0 || row >= RowCount()) return;
    // A press on the members cell only selects the name cell in edit mode; the mouse-up then opens
    // the picker.
    if (column == 3) {
        // The mouse-up opens the picker over the cell.
        ClosePicker();
        SetEditMode();
        SelectCell(2, row);
        editRow = row;
        return;
    }
    ClosePicker();
    if (column == 0) {
        SetRowSelectMode();
        SelectCell(1, row);
    } else {
        SetEditMode();
        SelectCell(column, row);
    }
    editRow = row;
}

void TUIGrpAddresses::GridMouseUp(int column, int row) {
    // Opens only when the release is on the row the press made the edit row, and not in row-select
    // mode.
    if (column == 3 && row >= 0 && row < RowCount() && row == editRow && !rowSelectMode) {
        SelectCell(3, row);
        OpenPicker(row);
    }
}

bool TUIGrpAddresses::GridMouseWheel(int, int) {
    // The dropped list would stay behind while the rows move.
    return !list_->isVisible();
}

void TUIGrpAddresses::GridTopLeftChanged() {
    SizeColumns();
    // Keeps the picker, and any open list, on its cell while the grid scrolls.
    placePicker();
}

void TUIGrpAddresses::BuildGrid() {
    setTitles(grid_, {kColAddress, kColName, kColMembers});
}

void TUIGrpAddresses::SizeColumns() {
    sizeColumns(grid_, 10, 12, 20, 3);
}

bool TUIGrpAddresses::DownKey() {
    const int row = CurrentRow();
    const int column = CurrentColumn();
    // Validation also closes the picker, so its text is in the cell when the rules run.
    if (!ValidateRow(row)) return true;
    // A new row starts at the name.
    if (IsLastRow(row)) return EditRowBelow(2);
    // In the members column the picker moves with the selection to the row below.
    if (column == 3 && !rowSelectMode) {
        SelectCell(3, row + 1);
        editRow = row + 1;
        OpenPicker(row + 1);
    } else {
        SelectCell(column, row + 1);
        editRow = row + 1;
    }
    return true;
}

bool TUIGrpAddresses::UpKey() {
    const int row = CurrentRow();
    const int column = CurrentColumn();
    if (row <= 0) return true;
    if (!ValidateRow(row)) return true;
    if (column == 3 && !rowSelectMode) {
        SelectCell(3, row - 1);
        editRow = row - 1;
        OpenPicker(row - 1);
    } else {
        SelectCell(column, row - 1);
        editRow = row - 1;
    }
    return true;
}

bool TUIGrpAddresses::DeleteRowKey() {
    if (grid_->CellEditor()) return false;
    // While the picker is open, the key is consumed and no row is deleted.
    if (PickerOpen()) return true;
    return TUIBase::DeleteRowKey();
}

bool TUIGrpAddresses::TabKey(bool back) {
    const int row = CurrentRow();
    const int column = CurrentColumn();
    if (rowSelectMode) {
        EditCell(1, row);
        return true;
    }
    if (back) {
        // Backwards from the members column, the picker closes and editing goes to the name.
        if (column == 3) {
            ClosePicker();
            EditCell(2, row);
        } else if (column == 2) {
            EditCell(1, row);
        } else if (row > 0 && ValidateRow(editRow)) {
            SelectCell(3, row - 1);
            editRow = row - 1;
            OpenPicker(row - 1);
        }
        return true;
    }
    if (column == 1) {
        EditCell(2, row);
        return true;
    }
    if (column == 2) {
        // Forwards from the name, the members cell is clicked rather than edited.
        ClickCell(3, row);
        return true;
    }
    if (!ValidateRow(editRow)) return true;
    // From the members column, the row is validated and editing goes on at the address of the row
    // below.
    return EditRowBelow(1);
}

void TUIGrpAddresses::RowAdded(int row) {
    AutoNumberAddress(1, row);
    // New rows start with an empty members list.
    SetCell(3, row, QString());
}

bool TUIGrpAddresses::ValidateRow(int row) {
    // The picker always closes first, writing its text into the cell, so the rules check what was
    // picked.
    ClosePicker();
    return TUIBase::ValidateRow(row);
}

TNet3GCheck TUIGrpAddresses::CheckRow(int row) const {
    // Group rows are checked with the name length limit and memberAddresses_.
    return TUIRowRules::GroupRow(Rows(), row, nameLengthLimit, memberAddresses_);
}

void TUIGrpAddresses::ReturnToCell(int column, int row) {
    SetEditMode();
    SelectCell(column, row);
    editRow = row;
    ClickCell(column, row);
}

// ---------------------------------------------------------------- external contacts

TUIExternalContacts::TUIExternalContacts(QWidget* panel, T3GNetwork& network)
    : TUIBase(panel), network_(network) {
    Setup();
}

// Gateway type 3 hides column 2 (email), type 2 hides column 3 (mobile), and 0 means no column is
// hidden.
int TUIExternalContacts::HiddenColumn() const {
    if (network_.GatewayType == 3) return 2;
    if (network_.GatewayType == 2) return 3;
    return 0;
}

QString TUIExternalContacts::HiddenValue(int column, int row) const {
    const QTableWidgetItem* i = grid_->item(row, column);
    // The value is kept in the item under kHiddenValueRole; a cell without an item reads as empty.
    return i ? i->data(kHiddenValueRole).toString() : QString();
}

void TUIExternalContacts::SetHiddenValue(int column, int row, const QString& value) {
    // An empty item is created first when the cell has none, so the role has somewhere to go.
    if (!grid_->item(row, column)) SetCell(column, row, QString());
    if (QTableWidgetItem* i = grid_->item(row, column)) i->setData(kHiddenValueRole, value);
}

bool TUIExternalContacts::KeyPressIn(int column, QChar& key, const QLineEdit* cell) {
    if (column == 1) return NameKeyPress(key, cell);
    return OtherKeyPress(key, cell);
}

bool TUIExternalContacts::NameKeyPress(QChar& key, const QLineEdit* cell) {
    const bool kept = TUIBase::NameKeyPress(key, cell);
    if (kept) Changed();
    return kept;
}

// Keys in the email and mobile columns are all accepted unfiltered and mark the page changed.
bool TUIExternalContacts::OtherKeyPress(QChar&, const QLineEdit*) {
    Changed();
    return true;
}

bool TUIExternalContacts::GridSelectCell(int column, int row) const {
    // A hidden column can never be selected; when HiddenColumn() is 0, only the base's rule
    // applies.
    return TUIBase::GridSelectCell(column, row) &&
           (HiddenColumn() == 0 || column != HiddenColumn());
}

void TUIExternalContacts::GridMouseDown(int column, int row) {
    if (row != editRow && !ValidateRow(editRow)) return;
    if (row < 0 || row >= RowCount()) return;
    // A click in the hidden column acts like a click on the row header and selects the row.
    if (column == 0 || column == HiddenColumn()) {
        SetRowSelectMode();
        SelectCell(1, row);
    } else {
        SetEditMode();
        SelectCell(column, row);
    }
    editRow = row;
}

void TUIExternalContacts::BuildGrid() {
    setTitles(grid_, {kColName, kColEmail, kColMobile});
}

void TUIExternalContacts::SizeColumns() {
    sizeColumns(grid_, 10, 15, 50, 4);
}

bool TUIExternalContacts::DownKey() {
    const int row = CurrentRow();
    // On the last row the row is validated, and editing goes on at the name of a new row below.
    if (!IsLastRow(row)) return TUIBase::DownKey();
    if (!ValidateRow(row)) return true;
    return EditRowBelow(1);
}

bool TUIExternalContacts::DeleteRowKey() {
    return TUIBase::DeleteRowKey();
}

bool TUIExternalContacts::TabKey(bool back) {
    const int row = CurrentRow();
    const int column = CurrentColumn();
    const int hidden = HiddenColumn();
    if (rowSelectMode) {
        EditCell(1, row);
        return true;
    }
    if (back) {
        if (column == 1) {
            if (row > 0 && ValidateRow(editRow)) {
                // Backwards from the name goes to the last visible column of the previous row,
                // after validating this one.
                EditCell(hidden == 3 ? 2 : 3, row - 1);
            }
        } else if (column == 3 && hidden == 2) {
            EditCell(1, row);
        } else {
            EditCell(column - 1, row);
        }
        return true;
    }
    if (!IsLastCol(column)) {
        // Forwards from the name skips the email column when it is hidden.
        EditCell(column == 1 && hidden == 2 ? 3 : column + 1, row);
        return true;
    }
    if (!ValidateRow(editRow)) return true;
    return EditRowBelow(1);
}

bool TUIExternalContacts::IsLastCol(int column) const {
    // The last visible column is 2 when the mobile column is hidden, otherwise 3.
    return column == (HiddenColumn() == 3 ? 2 : 3);
}

bool TUIExternalContacts::CellIsGreyed(int column, int) const {
    // Only the hidden column is greyed; column 0 never is, even though HiddenColumn() returns 0
    // when nothing is hidden.
    return column != 0 && column == HiddenColumn();
}

TNet3GCheck TUIExternalContacts::CheckRow(int row) const {
    // Contact rows are checked against the network's gateway type.
    return TUIRowRules::ContactRow(Rows(), row, network_.GatewayType);
}
