/*
 * Value controls for the Control List page, each a Qt widget with its own input rules. The
 * password edit hides its text as stars and blocks every way of pasting (keys, menu, middle
 * button, drop); when digits only is on, it also drops non-digits and calls onRefused once for
 * each one. The address grid keeps a fixed number of one-column rows of CP-1252 bytes and, instead
 * of editing in place, emits editRequested and deleteRequested. The spin edit keeps its value only
 * as text, checked against its own range, decimals and "no limit" word. The combo box honours a
 * read-only flag.
 */
#include "editors/ui/control_widgets.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOptionSpinBox>
#include <cmath>

#include "editors/control_list_services.h"
#include "editors/editor_strings.h"
#include "profile/text.h"

namespace {

// Password characters show as "*".
class StarPasswordStyle : public QProxyStyle {
  public:
    // Only the password-character hint is changed, to '*'; every other hint goes to the base
    // style.
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style object is shared by every no-paste edit. The QPointer goes null if that object is
// destroyed, so the next call makes a new one.
QStyle* starPasswordStyle() {
    static QPointer<StarPasswordStyle> style;
    if (!style) style = new StarPasswordStyle;
    return style;
}

// Accepts ASCII '0' to '9' only, so digits from other scripts are refused as well.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Used both as the fixed row-header size and in FitHeight, so the two always agree.
constexpr int kAddressRowHeight = 24;

}  // namespace

// ================================================================ no-paste edit

TNoPasteMaskEdit::TNoPasteMaskEdit(QWidget* parent) : QLineEdit(parent) {
    setEchoMode(QLineEdit::Password);
    setStyle(starPasswordStyle());
    setAcceptDrops(false);
    setDragEnabled(false);
    // Text typed in by other means than keys (an input method) is checked as well.
    connect(this, &QLineEdit::textEdited, this, [this] {
        // filtering_ is set while keepDigits rewrites the text, so the check does not run on its
        // own rewrite.
        if (digitsOnly_ && !filtering_) keepDigits();
    });
}

bool TNoPasteMaskEdit::event(QEvent* event) {
    // The paste keys belong to the edit (which ignores them), not to the Paste command.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TNoPasteMaskEdit::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        event->accept();
        return;
    }
    // A key is refused whole if its text holds any printable non-digit. Control keys such as
    // Backspace have no printable text and pass through.
    if (digitsOnly_ && !isReadOnly()) {
        const QString typed = event->text();
        bool refused = false;
        for (const QChar c : typed)
            if (c.isPrint() && !isDigit(c)) refused = true;
        if (refused) {
            event->accept();
            if (onRefused) onRefused();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TNoPasteMaskEdit::inputMethodEvent(QInputMethodEvent* event) {
    QLineEdit::inputMethodEvent(event);
    if (digitsOnly_) keepDigits();
}

// Drops every non-digit and moves the caret left once for each character removed before it.
// Example: "12a3" with the caret at 3 (after 'a') becomes "123" with the caret at 2, before the
// '3'.
void TNoPasteMaskEdit::keepDigits() {
    const QString text = QLineEdit::text();
    QString kept;
    int caret = cursorPosition();
    int removed = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (isDigit(text[i])) {
            kept += text[i];
        } else {
            ++removed;
            if (i < caret) --caret;
        }
    }
    // When nothing was removed, the text, caret and undo history stay untouched.
    if (!removed) return;
    filtering_ = true;
    setText(kept);
    setCursorPosition(std::max(0, caret));
    filtering_ = false;
    for (int i = 0; i < removed; ++i)
        if (onRefused) onRefused();
}

void TNoPasteMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
    // The edit's own menu, without Paste.
    QMenu* menu = createStandardContextMenu();
    // Relies on the standard menu's paste action having the object name "edit-paste". The menu
    // deletes itself once closed.
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1String("edit-paste")) a->setEnabled(false);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// The middle press is swallowed along with the release, so the base class never sees either half
// of a middle click.
void TNoPasteMaskEdit::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TNoPasteMaskEdit::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the selection on X11.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

// Ignoring the drag means a drop is never offered to the edit.
void TNoPasteMaskEdit::dragEnterEvent(QDragEnterEvent* event) {
    event->ignore();
}

void TNoPasteMaskEdit::dropEvent(QDropEvent* event) {
    event->ignore();
}

// ================================================================ address grid

TCtrAddressGrid::TCtrAddressGrid(QWidget* parent) : QTableWidget(kCtrAddressRows, 1, parent) {
    // The row headers are numbered from 1. Rows have a fixed height, and no column header is
    // shown.
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(false);
    QStringList numbers;
    for (int r = 1; r <= kCtrAddressRows; ++r) numbers << QString::number(r);
    setVerticalHeaderLabels(numbers);
    verticalHeader()->setDefaultSectionSize(kAddressRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setColumnWidth(0, 286);
    // Cells are never edited in place; editing goes through editRequested and the owner.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setShowGrid(true);
    setTabKeyNavigation(false);
    setWordWrap(false);
    // Every row gets an item here, which SetCells relies on when it reads item(r, 0) without a
    // null check.
    for (int r = 0; r < kCtrAddressRows; ++r) SetCell(r, QByteArray());
    // Row 0 becomes current but stays unselected; focusInEvent shows the selection.
    setCurrentCell(0, 0);
    clearSelection();
}

QByteArray TCtrAddressGrid::Cell(int row) const {
    const QTableWidgetItem* i = item(row, 0);
    // Converts the shown text back to CP-1252 bytes; a row without an item reads as empty.
    return i ? ruvo::stringToCp1252(i->text()) : QByteArray();
}

void TCtrAddressGrid::SetCell(int row, const QByteArray& text) {
    // Rows outside 0..kCtrAddressRows-1 are ignored.
    if (row < 0 || row >= kCtrAddressRows) return;
    QTableWidgetItem* i = item(row, 0);
    if (!i) {
        i = new QTableWidgetItem;
        // The flags leave out ItemIsEditable.
        i->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, 0, i);
    }
    i->setText(ruvo::cp1252ToString(text));
}

QList<QByteArray> TCtrAddressGrid::Cells() const {
    QList<QByteArray> cells;
    for (int r = 0; r < kCtrAddressRows; ++r) cells << Cell(r);
    return cells;
}

void TCtrAddressGrid::SetCells(const QList<QByteArray>& cells) {
    // Rows past the end of cells are cleared, and entries past kCtrAddressRows are dropped.
    for (int r = 0; r < kCtrAddressRows; ++r)
        SetCell(r, r < cells.size() ? cells[r] : QByteArray());
    // The column shows the longest address whole.
    int width = 286;
    for (int r = 0; r < kCtrAddressRows; ++r)
        width = std::max(width, fontMetrics().horizontalAdvance(item(r, 0)->text()) + 12);
    setColumnWidth(0, width);
}

void TCtrAddressGrid::GridSort() {
    QList<QByteArray> cells = Cells();
    ::GridSort(cells);
    SetCells(cells);
}

QByteArray TCtrAddressGrid::AddressText() {
    QList<QByteArray> cells = Cells();
    // The list is written back after the call, so any change the call makes to the cells shows in
    // the grid.
    const QByteArray text = CtrAddressGridToText(cells);
    SetCells(cells);
    return text;
}

int TCtrAddressGrid::CurrentAddressRow() const {
    // currentRow() is -1 when no row is current; that reads as row 0.
    return std::max(0, currentRow());
}

int TCtrAddressGrid::AddressCount() const {
    // Counts up to the last filled row, not the filled rows. Example: rows 0 and 3 filled gives 4.
    int n = 0;
    for (int r = 0; r < kCtrAddressRows; ++r)
        if (!Cell(r).isEmpty()) n = r + 1;
    return n;
}

void TCtrAddressGrid::FitHeight() {
    // Shows one empty row past the addresses, never fewer than 3 rows. Example: no addresses gives
    // 3 rows, which is 72 pixels plus the frame.
    const int rows = std::clamp(AddressCount() + 1, 3, kCtrAddressRows);
    int height = rows * kAddressRowHeight + 2 * frameWidth();
    // Room for the horizontal scroll bar is added when it shows, or when the column plus the row
    // header is wider than the space inside the frame.
    if (horizontalScrollBar()->isVisible() ||
        columnWidth(0) + verticalHeader()->width() > width() - 2 * frameWidth())
        height += horizontalScrollBar()->sizeHint().height();
    setFixedHeight(height);
}

void TCtrAddressGrid::keyPressEvent(QKeyEvent* event) {
    const int row = CurrentAddressRow();
    // Delete on an empty row emits nothing but is still consumed.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        if (!Cell(row).isEmpty()) emit deleteRequested(row);
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        emit editRequested(row);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TCtrAddressGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click outside any cell still asks to edit the current row.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) setCurrentCell(index.row(), 0);
    emit editRequested(CurrentAddressRow());
    event->accept();
}

void TCtrAddressGrid::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    selectRow(CurrentAddressRow());
}

void TCtrAddressGrid::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    clearSelection();
}

// ================================================================ spin edit

TCtrSpinEdit::TCtrSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    // Holding an arrow makes the steps go faster.
    setAccelerated(true);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    setKeyboardTracking(true);
    lineEdit()->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The maximum is never below the minimum. Example: setRange(5, 2) gives 5..5.
void TCtrSpinEdit::setRange(double minimum, double maximum) {
    minimum_ = minimum;
    maximum_ = std::max(minimum, maximum);
}

QString TCtrSpinEdit::text() const {
    return lineEdit()->text();
}

void TCtrSpinEdit::setText(const QString& text) {
    lineEdit()->setText(text);
}

QString TCtrSpinEdit::format(double value) const {
    return QString::number(value, 'f', decimals_);
}

bool TCtrSpinEdit::number(double& value) const {
    bool ok = false;
    // Fails on empty text and on the "no limit" word, which callers treat as unreadable.
    value = text().trimmed().toDouble(&ok);
    return ok;
}

void TCtrSpinEdit::stepBy(int steps) {
    if (isReadOnly() || steps == 0) return;
    double value = 0;
    // From "no limit", stepping down does nothing; stepping up lands on the minimum and uses one
    // step. Example: minimum 1, increment 5, steps 2 gives 1 + 1*5 = 6.
    const bool noLimit = text() == gbk_text::kNoLimit;
    if (noLimit) {
        if (steps < 0) return;
        value = minimum_;
        steps -= 1;
    } else if (!number(value)) {
        // From unreadable text, up jumps to the minimum and down to the maximum, with no further
        // steps.
        value = steps > 0 ? minimum_ : maximum_;
        steps = 0;
    }
    const double next = value + steps * increment_;
    // Below the range the "no limit" items go to "no limit".
    if (noLimitAllowed_ && steps < 0 && next < minimum_ - 1e-9 && value <= minimum_ + 1e-9)
        setText(gbk_text::kNoLimit);
    else
        setText(format(std::clamp(next, minimum_, maximum_)));
    // The new text is selected so typing replaces it.
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled TCtrSpinEdit::stepEnabled() const {
    if (isReadOnly()) return StepNone;
    StepEnabled enabled = StepNone;
    double value = 0;
    // "no limit" can only step up; unreadable text can step both ways.
    if (text() == gbk_text::kNoLimit) return StepUpEnabled;
    if (!number(value)) return StepUpEnabled | StepDownEnabled;
    if (value < maximum_ - 1e-9) enabled |= StepUpEnabled;
    // At the minimum, the down arrow stays on when "no limit" is allowed.
    if (value > minimum_ + 1e-9 || noLimitAllowed_) enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TCtrSpinEdit::validate(QString& input, int& pos) const {
    (void)pos;
    if (input.isEmpty()) return emptyAllowed_ ? QValidator::Acceptable : QValidator::Intermediate;
    // The exact "no limit" word is always Acceptable. Its beginnings are Intermediate only when
    // noLimitAllowed_ is set.
    if (noLimitAllowed_ || input == gbk_text::kNoLimit) {
        if (input == gbk_text::kNoLimit) return QValidator::Acceptable;
        if (gbk_text::kNoLimit.startsWith(input)) return QValidator::Intermediate;
    }
    // An optional minus and digits, plus at most decimals_ places. Example: with decimals 2,
    // "12.34" matches and "12.345" is Invalid.
    const QString pattern = decimals_ > 0 ? QStringLiteral("^-?\\d*(\\.\\d{0,%1})?$").arg(decimals_)
                                          : QStringLiteral("^-?\\d*$");
    if (!QRegularExpression(pattern).match(input).hasMatch()) return QValidator::Invalid;
    if (input.startsWith(QLatin1Char('-')) && minimum_ >= 0) return QValidator::Invalid;
    bool ok = false;
    const double value = input.toDouble(&ok);
    // Partial texts such as "-" or "." fail to convert and stay Intermediate.
    if (!ok) return QValidator::Intermediate;
    // A number beyond the maximum is refused as it is typed; one below the minimum may
    // still become one within the range.
    if (value > maximum_ + 1e-9 && value >= 0) return QValidator::Invalid;
    if (value < minimum_ - 1e-9 && value < 0) return QValidator::Invalid;
    if (value < minimum_ - 1e-9 || value > maximum_ + 1e-9) return QValidator::Intermediate;
    return QValidator::Acceptable;
}

void TCtrSpinEdit::fixup(QString& input) const {
    // The page puts the stored value back for a text it does not take.
    (void)input;
}

// Measures the given number of zeros (at least 2) plus 12 pixels, and lets the style add the frame
// and buttons.
int TCtrSpinEdit::widthFor(int characters) const {
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const int text =
        fontMetrics().horizontalAdvance(QString(std::max(characters, 2), QLatin1Char('0')));
    const QSize content(text + 12, lineEdit()->sizeHint().height());
    return style()->sizeFromContents(QStyle::CT_SpinBox, &option, content, this).width();
}

QSize TCtrSpinEdit::sizeHint() const {
    // Sized for the longest of the formatted maximum, the formatted minimum and, when allowed, "no
    // limit". Example: decimals 1, range 0..250 gives "250.0", 5 characters.
    const int characters = std::max<int>(
        {static_cast<int>(format(maximum_).size()), static_cast<int>(format(minimum_).size()),
         noLimitAllowed_ ? static_cast<int>(gbk_text::kNoLimit.size()) : 0});
    return QSize(widthFor(characters), QAbstractSpinBox::sizeHint().height());
}

QSize TCtrSpinEdit::minimumSizeHint() const {
    // Layouts may not shrink the control below its full hint.
    return sizeHint();
}

// ================================================================ combo box

TCtrComboBox::TCtrComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    // The box widens to fit its longest entry.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

void TCtrComboBox::showPopup() {
    // When read-only, the list never opens.
    if (!readOnly_) QComboBox::showPopup();
}

void TCtrComboBox::keyPressEvent(QKeyEvent* event) {
    if (readOnly_) {
        // Only the keys that move the focus on.
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            QComboBox::keyPressEvent(event);
            return;
        }
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TCtrComboBox::mousePressEvent(QMouseEvent* event) {
    if (readOnly_) {
        // When read-only, a click only takes the focus, so the page still sees the row entered.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QComboBox::mousePressEvent(event);
}

void TCtrComboBox::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls the page, never the entry.
    event->ignore();
}
