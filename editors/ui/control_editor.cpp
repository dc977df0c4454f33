/*
 * Builds the Control List editor, which shows the list's items as rows on one scrolling page and
 * writes each edited value back to the device's work table. Each row holds a label, a lock image,
 * an access label, a value control and a unit label. The item, its stored value and a snapshot of
 * the control's text (`filled`) are kept in `rows_`. `commitRow` compares the control's text with
 * that snapshot and passes only real changes to `writeItem`. `writeItem` posts the value, marks
 * the book and profile modified and reloads the data limits, then `afterWrite` refreshes dependent
 * items. Commits happen when focus leaves a control, when the window is deactivated, closed or
 * rebuilt, and before the access dialogs; the event filter also turns the wheel and page keys into
 * page scrolling.
 */
#include "editors/ui/control_editor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

#include "editors/channel_list_services.h"
#include "editors/editor_strings.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/channel_editor.h"
#include "editors/ui/control_widgets.h"
#include "editors/ui/edit_address_dialog.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/window_history.h"
#include "profile/access_text.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/hints.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/ui/modal_runner.h"

// Set by the constructor to the newest form; being a `QPointer`, it reads null once that form is
// destroyed, which `CtrActiveAddressGrid` relies on.
QPointer<TCtrControlBookEdit_Form> CtrControlBookEdit_Form;

namespace {

// Dynamic property that carries the item id on every widget of a row, so an event on any of them
// maps back to its row through `CtrItemOf` and `CtrRowOf`.
const char* const kItemProperty = "ctrItem";
// Changing this item's selection re-offers the entries of `kPositionSourceItem`.
constexpr int kGpsModeItem = 92;
// This item's combo holds only a subset of its entries, so its rows store the entry number as item
// data, and its stored value is kept in `Row::full`.
constexpr int kPositionSourceItem = 39;
// Page Up and Page Down move by the page's height less this.
constexpr int kPageKeyMargin = 78;
// One notch of the wheel scrolls the page this far.
constexpr int kWheelStep = 55;

// The lock drawn beside a locked item.
QPixmap lockPixmap() {
    // Drawn once on the first call and cached; later calls return the cached pixmap.
    static QPixmap pixmap;
    if (!pixmap.isNull()) return pixmap;
    // 27 by 27 matches the lock label's fixed size and the lock column's minimum width set in
    // `buildPage`.
    pixmap = QPixmap(27, 27);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen shackle(QColor(90, 90, 90), 2.2);
    p.setPen(shackle);
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(9, 13);
    arc.lineTo(9, 9);
    arc.arcTo(QRectF(9, 4, 9, 10), 180, -180);
    arc.lineTo(18, 13);
    p.drawPath(arc);
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(214, 170, 60));
    p.drawRoundedRect(QRectF(6.5, 12.5, 14, 10), 2, 2);
    p.setBrush(QColor(90, 60, 10));
    p.drawEllipse(QPointF(13.5, 16.5), 1.6, 1.6);
    return pixmap;
}

// A row shows the lock when it is read-only or when any one of the user, admin or factory lock
// bits is set in its access word.
bool isLocked(int word, bool readOnly) {
    return readOnly || (word & (kAccUserLocked | kAccAdminLocked | kAccFactoryLocked));
}

// A hint "short|long": the short part is the tool tip, the long part the status bar's.
void setHint(QWidget* w, const QString& shortHint, const QString& longHint) {
    // The same combined string is also kept in the "hint" property, so it can be read back from
    // the widget.
    RuvoSetHint(w, shortHint + QLatin1Char('|') + longHint);
    w->setProperty("hint", shortHint + QLatin1Char('|') + longHint);
}

// The focus went from one part of a control to another (the list of a combo box, the
// edit of a spin box), or to a pop-up: not a leaving.
bool leavesControl(QWidget* control, QFocusEvent* event) {
    // A pop-up taking focus, such as a combo's open list, does not end the edit, so no commit
    // happens.
    if (event->reason() == Qt::PopupFocusReason) return false;
    QWidget* now = QApplication::focusWidget();
    // The focus stays in the control when the new focus widget is the control itself or one of its
    // children (such as a spin box's inner edit); a null focus widget counts as leaving.
    return !(now && (now == control || control->isAncestorOf(now)));
}

}  // namespace

// ================================================================ creation

TCtrControlBookEdit_Form::TCtrControlBookEdit_Form(QWidget* parent) : TRuvoEditorForm(parent) {
    setObjectName(QStringLiteral("CtrControlBookEdit_Form"));
    setWindowTitle(gbk_text::kControlListCaption);
    // Publishes this form through the global pointer used by the static lookups.
    CtrControlBookEdit_Form = this;

    CtrPages_PageControl = new QTabWidget(this);
    CtrPages_PageControl->setObjectName(QStringLiteral("CtrPages_PageControl"));
    CtrItems_ScrollBox = new QScrollArea;
    CtrItems_ScrollBox->setObjectName(QStringLiteral("CtrItems_ScrollBox"));
    CtrItems_ScrollBox->setWidgetResizable(true);
    CtrItems_ScrollBox->setFrameShape(QFrame::NoFrame);
    // The viewport is filtered so that its resizes refit the control widths and the wheel over
    // empty page space scrolls the page.
    CtrItems_ScrollBox->viewport()->installEventFilter(this);
    CtrPages_PageControl->addTab(CtrItems_ScrollBox, gbk_text::kParametersTab);
    auto* sales = new QWidget;
    sales->setObjectName(QStringLiteral("CtrSales_TabSheet"));
    buildSalesPage(sales);
    CtrPages_PageControl->addTab(sales, gbk_text::kSalesOptionsTab);
    // The sales options and features page is not offered.
    CtrPages_PageControl->setTabEnabled(1, false);
    // Tab index 1 is the sales page just added; it is built but hidden and disabled.
    CtrPages_PageControl->setTabVisible(1, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CtrPages_PageControl);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("CtrPopup_Menu"));
    // The menu opens with a separator, followed by the single access-rights entry.
    popup_->addSeparator();
    QAction* access = popup_->addAction(gbk_text::kAccessRightsItem);
    access->setObjectName(QStringLiteral("CtrAccessRights_MenuItem"));
    connect(access, &QAction::triggered, this, [this] {
        // The row the menu was opened on is made current first, because the entry access dialog
        // works on `current_`.
        if (popupRow_ >= 0 && popupRow_ < rows_.size()) rowEntered(popupRow_);
        CtrEdRecAcs_BitBtnClick();
    });

    // Create: the page, the book utilities of the list (the window state is applied when
    // the window is first shown in the workspace).
    prepareTable();
    utilities_ = new TGbkBookUtilities_cls(kBookControl, kNoRecordLimit, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, this);
    buildPage();
    THlpHelp_cls::AssignHelpContexts(this);
    FollowWorkspaceActivation();
}

TCtrControlBookEdit_Form::~TCtrControlBookEdit_Form() {
    // The utilities are released here and the pointer is reset, so nothing later reaches the
    // deleted object.
    delete utilities_;
    utilities_ = nullptr;
}

void TCtrControlBookEdit_Form::buildSalesPage(QWidget* page) {
    auto* layout = new QGridLayout(page);
    CtrSalesOptions_GroupBox = new QGroupBox(gbk_text::kSalesOptions, page);
    CtrSalesOptions_GroupBox->setObjectName(QStringLiteral("CtrSalesOptions_GroupBox"));
    auto* options = new QGridLayout(CtrSalesOptions_GroupBox);
    // References to the member pointers let the loop below assign each radio-button member
    // directly.
    struct Tx {
        QRadioButton*& button;
        const QString& caption;
        const QString& part;
        const QString& hint;
        const char* name;
    };
    const Tx transmit[] = {
        {CtrTxD_RadioButton, gbk_text::kTxD, gbk_text::kTxDPart, gbk_text::kTxDHint,
         "CtrTxD_RadioButton"},
        {CtrTxP_RadioButton, gbk_text::kTxP, gbk_text::kTxPPart, gbk_text::kTxPHint,
         "CtrTxP_RadioButton"},
        {CtrTxE_RadioButton, gbk_text::kTxE, gbk_text::kTxEPart, gbk_text::kTxEHint,
         "CtrTxE_RadioButton"},
    };
    int row = 0;
    for (const Tx& t : transmit) {
        // Writing through `t.button` sets the form member (`CtrTxD_RadioButton` and so on) itself.
        t.button = new QRadioButton(t.caption, CtrSalesOptions_GroupBox);
        t.button->setObjectName(QString::fromLatin1(t.name));
        RuvoSetHint(t.button, t.hint);
        // All three buttons carry the same item id in the row property, so events on them resolve
        // to that one item.
        t.button->setProperty(kItemProperty, 1009);
        options->addWidget(t.button, row, 0);
        options->addWidget(new QLabel(t.part, CtrSalesOptions_GroupBox), row, 1);
        ++row;
    }
    CtrVaf_GroupBox = new QGroupBox(gbk_text::kValueAddedFeatures, page);
    CtrVaf_GroupBox->setObjectName(QStringLiteral("CtrVaf_GroupBox"));
    layout->addWidget(CtrSalesOptions_GroupBox, 0, 0);
    layout->addWidget(CtrVaf_GroupBox, 0, 1);
    // The stretch on the empty second row keeps both group boxes at the top of the page.
    layout->setRowStretch(1, 1);
}

void TCtrControlBookEdit_Form::prepareTable() {
    // A negative slot means no device carries the Control List; `table_` then stays null and
    // `buildPage` makes an empty page.
    slot_ = SyxDeviceSlotOf(kBookControl);
    table_ = nullptr;
    if (slot_ < 0) return;
    // The default list is built for the slot before its work table is taken.
    GmnBuildDefaultControlList(slot_);
    table_ = SyxDeviceTable[slot_]->workTables[kBookControl];
}

// ================================================================ the page

void TCtrControlBookEdit_Form::clearPage() {
    // `rows_` is emptied before the page is deleted, because its widget pointers die with the
    // page.
    current_ = -1;
    rows_.clear();
    if (page_) {
        // The widget is taken back from the scroll area first, so that only this `delete` destroys
        // it (and, with it, every row widget parented to it).
        CtrItems_ScrollBox->takeWidget();
        delete page_;
        page_ = nullptr;
    }
}

void TCtrControlBookEdit_Form::buildPage() {
    clearPage();
    page_ = new QWidget;
    page_->setObjectName(QStringLiteral("CtrItems_Page"));
    auto* grid = new QGridLayout(page_);
    grid->setContentsMargins(10, 8, 20, 8);
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(3);
    // The column minimum widths match the fixed sizes in `makeRow`: 200 for the name, 27 for the
    // lock and 44 for the access label. The value area spans columns 3 and 4, and column 4 absorbs
    // the spare width.
    grid->setColumnMinimumWidth(0, 200);
    grid->setColumnMinimumWidth(1, 27);
    grid->setColumnMinimumWidth(2, 44);
    grid->setColumnStretch(4, 1);
    // The hiding options and radio type the page was built with are recorded; `EditorReactivated`
    // rebuilds when either differs later.
    builtWith_ = TCtrHidingOptions::FromSettings();
    builtRadioType_ = SyxRadioType ? SyxRadioType->currentName : QString();
    if (table_) {
        const QString radioType = SyxRadioType ? SyxRadioType->currentName : QString();
        const QList<TCtrPageItem> items =
            TCtrControlPage::Prepare(slot_, *table_, builtWith_, radioType);
        // Running total used by `commitRow` to warn about the combined length of the message
        // items.
        messagesTotal_ = TCtrControlPage::MessagesLength(*table_);
        rows_.reserve(items.size());
        int gridRow = 0;
        for (const TCtrPageItem& item : items) makeRow(item, gridRow++);
        // The stretch on the row after the last item keeps the items packed at the top.
        grid->setRowStretch(gridRow, 1);
    }
    CtrItems_ScrollBox->setWidget(page_);
    // Runs after all rows exist, because the position-source row depends on the GPS-mode row,
    // whichever comes first.
    offerPositionSources();
    fitWidths();
    // Item 0 is current.
    if (!rows_.isEmpty()) {
        current_ = 0;
        // Focus is set only when the form is visible; otherwise `FirstShown` queues it.
        if (isVisible()) rows_.first().control->setFocus(Qt::OtherFocusReason);
    }
}

// Builds one row's widgets, adds them to the page grid and appends the row to `rows_`. The index
// captured by the lambdas is the position the row will take in `rows_`.
void TCtrControlBookEdit_Form::makeRow(const TCtrPageItem& item, int gridRow) {
    auto* layout = static_cast<QGridLayout*>(page_->layout());
    Row row;
    row.item = item;
    const TCtrItemDescription& d = item.description;
    const QString tag = QString::number(d.itemId);
    row.name = new QLabel(ruvo::cp1252ToString(d.label), page_);
    row.name->setObjectName(QStringLiteral("CtrItem%1_Label").arg(tag));
    row.name->setFixedWidth(200);
    row.lock = new QLabel(page_);
    row.lock->setObjectName(QStringLiteral("CtrItem%1_Lock").arg(tag));
    row.lock->setFixedSize(27, 27);
    row.access = new QLabel(page_);
    row.access->setObjectName(QStringLiteral("CtrItem%1_Access").arg(tag));
    row.access->setFixedWidth(44);
    row.access->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.unit = new QLabel(ruvo::cp1252ToString(d.unit), page_);
    row.unit->setObjectName(QStringLiteral("CtrItem%1_Unit").arg(tag));
    // `makeControl` returns a parentless widget and sets `row.width`, so it must run before the
    // row is copied into `rows_`.
    row.control = makeControl(row);
    row.control->setParent(page_);
    for (QWidget* w :
         {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.lock),
          static_cast<QWidget*>(row.access), static_cast<QWidget*>(row.unit), row.control})
        w->setProperty(kItemProperty, d.itemId);
    row.control->setContextMenuPolicy(Qt::CustomContextMenu);
    // An index is captured rather than a pointer, because pointers into `rows_` do not survive its
    // growth.
    const int index = static_cast<int>(rows_.size());
    connect(row.control, &QWidget::customContextMenuRequested, this,
            [this, index](const QPoint& pos) {
                // Skips requests when `rows_` no longer reaches this index, as after `clearPage`.
                if (index < rows_.size())
                    showPopupMenu(index, rows_[index].control->mapToGlobal(pos));
            });
    row.control->installEventFilter(this);
    if (auto* spin = qobject_cast<TCtrSpinEdit*>(row.control)) {
        // Focus and keys go to the spin's inner edit, so it gets the item id and the filter too;
        // otherwise focus leaving it would not commit the row.
        spin->textEdit()->setProperty(kItemProperty, d.itemId);
        spin->textEdit()->installEventFilter(this);
    }
    if (auto* grid = qobject_cast<TCtrAddressGrid*>(row.control))
        grid->viewport()->installEventFilter(this);

    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    // Multi-line controls get top-aligned labels, so the name stays level with their first line.
    const bool tall = d.kind == TCtrItemKind::Memo || d.kind == TCtrItemKind::AddressGrid;
    const Qt::Alignment labels = tall ? top : Qt::AlignLeft | Qt::AlignVCenter;
    layout->addWidget(row.name, gridRow, 0, labels);
    layout->addWidget(row.lock, gridRow, 1, labels);
    layout->addWidget(row.access, gridRow, 2, labels);
    auto* value = new QHBoxLayout;
    value->setContentsMargins(8, 0, 0, 0);
    value->setSpacing(6);
    value->addWidget(row.control, 0, top);
    value->addWidget(row.unit, 0, Qt::AlignLeft | Qt::AlignVCenter);
    value->addStretch(1);
    if (d.unit.isEmpty()) row.unit->hide();
    layout->addLayout(value, gridRow, 3, 1, 2);
    rows_ << row;
    // `showAccess` and `fill` work on the stored copy, so the `filled` snapshot lands in `rows_`
    // and not in the local `row`.
    Row& added = rows_.last();
    showAccess(added);
    fill(added);
}

// Creates the value control for the item's kind and sets `row.width`, its natural width, which
// `fitWidths` applies later. The control has no parent yet. A kind of `None` falls through to a
// plain `QWidget`, so every row still has a control.
QWidget* TCtrControlBookEdit_Form::makeControl(Row& row) {
    const TCtrItemDescription& d = row.item.description;
    const QString tag = QString::number(d.itemId);
    const int charWidth = fontMetrics().averageCharWidth();
    switch (d.kind) {
        case TCtrItemKind::Text: {
            QLineEdit* edit = nullptr;
            if (d.password) {
                auto* password = new TNoPasteMaskEdit;
                password->setDigitsOnly(true);
                // Text the digits-only edit refuses (see `setDigitsOnly`) is answered with a beep
                // and a warning box.
                password->onRefused = [] {
                    RuvoPrompts().beep();
                    RuvoPrompts().messageBox(gbk_text::kOnlyDigits, gbk_text::kCaptionError,
                                             MsgIcon::Warning, mbOK);
                };
                edit = password;
            } else {
                edit = new QLineEdit;
            }
            edit->setObjectName(QStringLiteral("CtrItem%1_Edit").arg(tag));
            // A stored text longer than the definition allows is shown whole, never cut.
            edit->setMaxLength(
                std::max<int>({d.maxLength, static_cast<int>(row.item.value.size()), 1}));
            // Width is average char width × max(maxLength, 4) + 12; for example, 7 px chars with
            // maxLength 2 give 7 × 4 + 12 = 40 px.
            row.width = charWidth * std::max(d.maxLength, 4) + 4 + 8;
            edit->setReadOnly(row.item.readOnly);
            return edit;
        }
        case TCtrItemKind::List: {
            auto* combo = new TCtrComboBox;
            combo->setObjectName(QStringLiteral("CtrItem%1_ComboBox").arg(tag));
            int longest = 0;
            for (const QByteArray& e : d.entries) {
                combo->addItem(ruvo::cp1252ToString(e));
                longest =
                    std::max(longest, fontMetrics().horizontalAdvance(ruvo::cp1252ToString(e)));
            }
            combo->setReadOnly(row.item.readOnly);
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            // 22 px beyond the widest entry leaves room for the drop-down button when the size
            // hint is smaller.
            row.width = std::max(combo->sizeHint().width(), longest + 22);
            // Only the GPS-mode combo re-offers the position sources on every index change, before
            // anything is committed.
            if (d.itemId == kGpsModeItem)
                connect(combo, &QComboBox::currentIndexChanged, this,
                        [this] { offerPositionSources(); });
            return combo;
        }
        case TCtrItemKind::Number: {
            auto* spin = new TCtrSpinEdit;
            spin->setObjectName(QStringLiteral("CtrItem%1_SpinEdit").arg(tag));
            spin->setRange(d.minimum, d.maximum);
            spin->setIncrement(d.increment);
            spin->setDecimals(d.decimals);
            spin->setEmptyAllowed(d.emptyAllowed);
            spin->setNoLimitAllowed(d.noLimitAllowed);
            spin->setReadOnly(row.item.readOnly);
            // The larger of the spin's own hint and the width needed for the definition's text
            // length.
            row.width = std::max(spin->sizeHint().width(), spin->widthFor(d.textLength));
            return spin;
        }
        case TCtrItemKind::Memo: {
            auto* memo = new QPlainTextEdit;
            memo->setObjectName(QStringLiteral("CtrItem%1_Memo").arg(tag));
            memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            memo->setTabChangesFocus(true);
            memo->setReadOnly(row.item.readOnly);
            // Memos of more than three lines always show a vertical bar and may scroll sideways;
            // short memos wrap only.
            const bool longMemo = d.maxLines > 3;
            memo->setVerticalScrollBarPolicy(longMemo ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAsNeeded);
            memo->setHorizontalScrollBarPolicy(longMemo ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
            const int lineHeight = fontMetrics().lineSpacing();
            // Shows three lines and never less than 62 px; for example, 16 px line spacing and a 1
            // px frame give 48 + 2 + 10 = 60, so 62 is used.
            memo->setFixedHeight(std::max(62, lineHeight * 3 + 2 * memo->frameWidth() + 10));
            row.width = charWidth * d.memoColumns + 24;
            const int index = static_cast<int>(rows_.size());
            connect(memo, &QPlainTextEdit::textChanged, this, [this, index, memo] {
                // `writing_` skips changes made by `fill`; the index check guards against a
                // rebuilt page.
                if (index >= rows_.size() || writing_) return;
                const TCtrItemDescription& item = rows_[index].item.description;
                // A line beyond the limit goes; so does text beyond the length limit.
                QTextDocument* doc = memo->document();
                // `characterCount` includes the document's final paragraph separator, hence the
                // −1.
                if (doc->blockCount() > item.maxLines ||
                    doc->characterCount() - 1 > item.memoMaxLength) {
                    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
                    while (lines.size() > item.maxLines) lines.removeAt(item.maxLines);
                    QString text = lines.join(QLatin1Char('\n'));
                    text.truncate(item.memoMaxLength);
                    // Blocked so that `setPlainText` does not re-enter this handler.
                    QSignalBlocker block(memo);
                    const int caret = memo->textCursor().position();
                    memo->setPlainText(text);
                    QTextCursor c = memo->textCursor();
                    // The caret goes back where it was, clamped to the shortened text.
                    c.setPosition(std::min(caret, static_cast<int>(text.size())));
                    memo->setTextCursor(c);
                }
            });
            return memo;
        }
        case TCtrItemKind::AddressGrid: {
            auto* grid = new TCtrAddressGrid;
            grid->setObjectName(QStringLiteral("CtrItem%1_AddressGrid").arg(tag));
            grid->verticalHeader()->setFixedWidth(
                std::max(fontMetrics().averageCharWidth() * 2 + 2, 28));
            // The value width is the header, a fixed 286 px cell area, both frames and the
            // vertical scroll bar.
            row.width = grid->verticalHeader()->width() + 286 + 2 * grid->frameWidth() +
                        grid->verticalScrollBar()->sizeHint().width();
            connect(grid, &TCtrAddressGrid::editRequested, this,
                    [this](int r) { CtrEditAddress(r); });
            connect(grid, &TCtrAddressGrid::deleteRequested, this,
                    [this](int r) { CtrDeleteAddress(r); });
            return grid;
        }
        case TCtrItemKind::None:
            break;
    }
    return new QWidget;
}

// Refreshes a row's access label, lock image and hints from its access word. The control's
// tool-tip part is the access rights text, or "cannot be edited" when read-only. The status part
// adds the range for numbers (for example `kInputValueRange` + "0..99") or the grid hint.
void TCtrControlBookEdit_Form::showAccess(Row& row) {
    const int word = row.item.accessWord;
    row.access->setText(CtrShortAccessText(word));
    row.lock->setPixmap(isLocked(word, row.item.readOnly) ? lockPixmap() : QPixmap());
    const QString access = CtrAccessRightsText(word, false);
    const TCtrItemDescription& d = row.item.description;
    QString longHint;
    if (row.item.readOnly)
        longHint = gbk_text::kCannotBeEdited;
    else if (d.kind == TCtrItemKind::Number)
        longHint = gbk_text::kInputValueRange + QString::number(d.minimum) + QStringLiteral("..") +
                   QString::number(d.maximum);
    else if (d.kind == TCtrItemKind::AddressGrid)
        longHint = gbk_text::kAddressGridHint;
    setHint(row.control, row.item.readOnly ? gbk_text::kCannotBeEdited : access, longHint);
    row.name->setToolTip(access);
}

// Writes `row.item.value` into the control, then takes the `filled` snapshot that `commitRow`
// compares against. `writing_` makes the memo handler and `commitRow` ignore the programmatic
// change.
void TCtrControlBookEdit_Form::fill(Row& row) {
    const TCtrItemDescription& d = row.item.description;
    const QByteArray& value = row.item.value;
    writing_ = true;
    switch (d.kind) {
        case TCtrItemKind::Text:
            static_cast<QLineEdit*>(row.control)->setText(ruvo::cp1252ToString(value));
            break;
        case TCtrItemKind::List: {
            auto* combo = static_cast<TCtrComboBox*>(row.control);
            if (d.itemId == kPositionSourceItem) {
                // The position source only records its stored value here; `offerPositionSources`
                // picks the shown entry from it.
                row.full = value;
            } else {
                // Blocked so that a filled GPS-mode combo does not re-offer the position sources
                // mid-fill.
                QSignalBlocker block(combo);
                combo->setCurrentIndex(TCtrControlPage::ListIndex(d, value));
            }
            break;
        }
        case TCtrItemKind::Number:
            static_cast<TCtrSpinEdit*>(row.control)
                ->setText(TCtrControlPage::ShownNumber(d, value));
            break;
        case TCtrItemKind::Memo:
            static_cast<QPlainTextEdit*>(row.control)
                ->setPlainText(TCtrControlPage::MemoLines(value).join(QLatin1Char('\n')));
            break;
        case TCtrItemKind::AddressGrid: {
            auto* grid = static_cast<TCtrAddressGrid*>(row.control);
            // The cells are set, sorted and the grid's height fitted to them, in that order.
            grid->SetCells(TCtrControlPage::AddressCells(value));
            grid->GridSort();
            grid->FitHeight();
            break;
        }
        case TCtrItemKind::None:
            break;
    }
    writing_ = false;
    // The snapshot marks the shown state as unchanged; any later difference counts as an edit.
    row.filled = controlText(row);
}

QString TCtrControlBookEdit_Form::controlText(const Row& row) const {
    switch (row.item.description.kind) {
        case TCtrItemKind::Text:
            return static_cast<QLineEdit*>(row.control)->text();
        case TCtrItemKind::List: {
            auto* combo = static_cast<TCtrComboBox*>(row.control);
            // Index and text together, so a change of either counts as an edit.
            return QString::number(combo->currentIndex()) + QLatin1Char('|') + combo->currentText();
        }
        case TCtrItemKind::Number:
            return static_cast<TCtrSpinEdit*>(row.control)->text();
        case TCtrItemKind::Memo:
            return static_cast<QPlainTextEdit*>(row.control)->toPlainText();
        case TCtrItemKind::AddressGrid:
            return ruvo::cp1252ToString(
                static_cast<TCtrAddressGrid*>(row.control)->Cells().join(','));
        case TCtrItemKind::None:
            break;
    }
    return {};
}

// Item 39 offers the position sources item 92's GPS mode allows.
void TCtrControlBookEdit_Form::offerPositionSources() {
    // Rebuilds the position-source combo with the entries allowed by the GPS mode. The mode is the
    // GPS combo's index when that row is shown, else the item's stored value parsed as an integer
    // (0 when unreadable), else −1 with no table.
    const int at = CtrRowOf(kPositionSourceItem);
    if (at < 0) return;
    Row& row = rows_[at];
    auto* combo = static_cast<TCtrComboBox*>(row.control);
    int gps = -1;
    if (const int g = CtrRowOf(kGpsModeItem); g >= 0)
        gps = static_cast<TCtrComboBox*>(rows_[g].control)->currentIndex();
    else if (table_)
        gps = static_cast<int>(ruvo::parseIntDef(
            table_
                ->lookupAll(QStringLiteral("ITEM_ID"), {FieldValue::integer(kGpsModeItem)},
                            QStringLiteral("VALUE"))
                .toBytes()
                .trimmed(),
            0));
    const TCtrItemDescription& d = row.item.description;
    const int saved = TCtrControlPage::ListIndex(d, row.full);
    // When the user has not changed the combo since `fill`, the snapshot is refreshed after the
    // rebuild, so the new list does not count as an edit. An uncommitted user change keeps the old
    // snapshot, so it is still written.
    const bool wasFilled = row.filled == controlText(row);
    QSignalBlocker block(combo);
    combo->clear();
    int select = 0;
    for (const int entry : TCtrControlPage::PositionSourceEntries(gps)) {
        // Entry numbers beyond the definition's entry list are skipped.
        if (entry >= d.entries.size()) continue;
        combo->addItem(ruvo::cp1252ToString(d.entries[entry]), entry);
        // For example, offered entries {0, 2} with a saved entry of 2 select combo index 1; a
        // saved entry that is not offered leaves the first offered entry selected.
        if (entry == saved) select = combo->count() - 1;
    }
    combo->setCurrentIndex(select);
    if (wasFilled) row.filled = controlText(row);
}

void TCtrControlBookEdit_Form::fitWidths() {
    if (!page_) return;
    // A control ends 20 pixels before the page's right edge at the latest.
    const int available =
        std::max(80, CtrItems_ScrollBox->viewport()->width() - 10 - 200 - 27 - 44 - 8 - 20 - 6);
    for (Row& row : rows_) {
        if (!row.control || row.width <= 0) continue;
        int width = row.width;
        // Only text edits shrink to the visible width; every other control keeps its natural width
        // and the page scrolls sideways.
        if (row.item.description.kind == TCtrItemKind::Text) width = std::min(width, available);
        row.control->setFixedWidth(width);
        // The grid's height follows its new width.
        if (auto* grid = qobject_cast<TCtrAddressGrid*>(row.control)) grid->FitHeight();
    }
}

// ================================================================ reading the page

int TCtrControlBookEdit_Form::CtrItemNumber(int index) const {
    // 0 stands for "no item" here, as it does in `CtrItemOf`.
    return index >= 0 && index < rows_.size() ? rows_[index].item.description.itemId : 0;
}

// A linear search; the first row with the id wins, and −1 means the item is not on the page.
int TCtrControlBookEdit_Form::CtrRowOf(int itemNumber) const {
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].item.description.itemId == itemNumber) return i;
    return -1;
}

const TCtrControlBookEdit_Form::Row* TCtrControlBookEdit_Form::rowOf(int itemNumber) const {
    const int i = CtrRowOf(itemNumber);
    // The pointer into `rows_` stays valid only until `rows_` is changed or cleared.
    return i < 0 ? nullptr : &rows_[i];
}

QWidget* TCtrControlBookEdit_Form::CtrItemControl(int itemNumber) const {
    const Row* row = rowOf(itemNumber);
    return row ? row->control : nullptr;
}

QLabel* TCtrControlBookEdit_Form::CtrItemLabel(int itemNumber) const {
    const Row* row = rowOf(itemNumber);
    return row ? row->name : nullptr;
}

QLabel* TCtrControlBookEdit_Form::CtrItemNoteLabel(int itemNumber) const {
    const Row* row = rowOf(itemNumber);
    return row ? row->access : nullptr;
}

QLabel* TCtrControlBookEdit_Form::CtrItemLockImage(int itemNumber) const {
    const Row* row = rowOf(itemNumber);
    return row ? row->lock : nullptr;
}

QLabel* TCtrControlBookEdit_Form::CtrItemUnitLabel(int itemNumber) const {
    const Row* row = rowOf(itemNumber);
    return row ? row->unit : nullptr;
}

const TCtrItemDescription& TCtrControlBookEdit_Form::CtrItemDescription(int itemNumber) const {
    // A default description returned for unknown items, so a reference can always be given.
    static const TCtrItemDescription none;
    const Row* row = rowOf(itemNumber);
    return row ? row->item.description : none;
}

bool TCtrControlBookEdit_Form::CtrItemReadOnly(int itemNumber) const {
    const Row* row = rowOf(itemNumber);
    return row && row->item.readOnly;
}

// Gives the text a user sees, unlike `controlText`: a list gives its entry text without the index,
// and the grid lists only its non-empty cells, comma-separated.
QString TCtrControlBookEdit_Form::CtrItemShownText(int itemNumber) const {
    const int i = CtrRowOf(itemNumber);
    if (i < 0) return {};
    const Row& row = rows_[i];
    switch (row.item.description.kind) {
        case TCtrItemKind::List:
            return static_cast<TCtrComboBox*>(row.control)->currentText();
        case TCtrItemKind::AddressGrid: {
            QStringList filled;
            for (const QByteArray& c : static_cast<TCtrAddressGrid*>(row.control)->Cells())
                if (!c.isEmpty()) filled << ruvo::cp1252ToString(c);
            return filled.join(QLatin1Char(','));
        }
        default:
            return controlText(row);
    }
}

int TCtrControlBookEdit_Form::CtrItemOf(const QObject* widget) {
    // Gives 0 for a null object or a widget without the property.
    return widget ? widget->property(kItemProperty).toInt() : 0;
}

int TCtrControlBookEdit_Form::CurrentItem() const {
    return CtrItemNumber(current_);
}

TCtrAddressGrid* TCtrControlBookEdit_Form::CtrActiveAddressGrid() {
    // Static; reaches the form through the global pointer and gives null when there is no form, no
    // address row, or a control that is not a grid.
    if (!CtrControlBookEdit_Form) return nullptr;
    return qobject_cast<TCtrAddressGrid*>(CtrControlBookEdit_Form->CtrItemControl(kCtrAddressItem));
}

// ================================================================ writing

bool TCtrControlBookEdit_Form::writeItem(int itemNumber, const QByteArray& value) {
    if (!table_ || !table_->active()) return false;
    Dataset& t = *table_;
    t.checkBrowseMode();
    {
        TableStateGuard guard(t);
        // The guard is set to keep the current index and cancel on exit, so an early return leaves
        // no pending edit behind.
        guard.keepIndex().cancelOnExit();
        t.setIndexName(QString());
        // The key lookup is tried with the index name cleared; `locate` on `ITEM_ID` is the
        // fallback.
        if (!t.findKey({FieldValue::integer(itemNumber)}) &&
            !t.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(itemNumber)}))
            return false;
        if (t.fieldByName(QStringLiteral("VALUE")).asString() == value) return false;
        t.edit();
        t.fieldByName(QStringLiteral("VALUE")).setString(value);
        t.post();
    }
    GmnLog(kLogAll, QStringLiteral("Control item %1 changed").arg(itemNumber));
    // The Control List and the profile are modified.
    if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookControl])
        cfg->modified[kBookControl] = 1;
    RuvoSetModified(true);
    // The limits are read again after every change, so that the lists follow a changed
    // limit item at once. A limit that cannot be read (another item's damaged value)
    // leaves them all as they were and is reported once the change has taken its other
    // effects.
    std::exception_ptr limitsFailed;
    if (GlmBkDataLimits) {
        try {
            GlmBkDataLimits->LoadLimits();
        } catch (...) {
            // The failure is held back, so `afterWrite` still runs for a value that is already
            // posted.
            limitsFailed = std::current_exception();
        }
    }
    afterWrite(itemNumber);
    if (limitsFailed) std::rethrow_exception(limitsFailed);
    return true;
}

// Applies a written item's effects on other data. Writing the channel limit truncates the Channel
// List, but only while its editor is open. Then every shown item listed by `CtrFollowDependencies`
// for this item is re-read from the table and refilled.
void TCtrControlBookEdit_Form::afterWrite(int itemNumber) {
    // The channel limit cuts the Channel List to the new maximum.
    if (itemNumber == kCtrChannelLimitItem && EdcChannelBookEdit_Form && GlmBkDataLimits) {
        const int deleted = TEdcChannelBookServices::EdcTruncateToMaxChannels(
            GlmBkDataLimits->GetMaxRecords(kBookChannel));
        if (deleted > 0) {
            // When channels were deleted, the Channel List is marked modified and its book list is
            // rebuilt from the channel table.
            if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel])
                cfg->modified[kBookChannel] = 1;
            if (TSyxDeviceConfiguration_cls* cfg =
                    SyxDeviceTable[TEdcChannelBookServices::EdcChannelListSlot()])
                TEdcChannelBookServices::EdcRebuildChannelBookList(
                    *EdcChannelBookEdit_Form->ChannelTable(), cfg->bookLists[kBookChannel]);
        }
    }
    // The option items that follow this one.
    if (!table_) return;
    // Items not on the page are skipped; `fill` also renews their snapshot, so a refreshed
    // follower is not seen as a user edit.
    for (const int follower : CtrFollowDependencies(*table_, itemNumber)) {
        const int i = CtrRowOf(follower);
        if (i < 0) continue;
        rows_[i].item.value =
            table_
                ->lookupAll(QStringLiteral("ITEM_ID"), {FieldValue::integer(follower)},
                            QStringLiteral("VALUE"))
                .toBytes();
        fill(rows_[i]);
    }
}

// Writes a row's control back to its item when the shown text differs from the `filled` snapshot.
// Out-of-range indexes are ignored, and so is any call made while `fill` is running. Exceptions
// from the write are rethrown after the row is put back in line with the table.
void TCtrControlBookEdit_Form::commitRow(int index) {
    if (index < 0 || index >= rows_.size() || writing_) return;
    Row& row = rows_[index];
    const TCtrItemDescription& d = row.item.description;
    if (d.kind == TCtrItemKind::AddressGrid) return;  // written by the dialog and Delete
    const QString shown = controlText(row);
    if (row.item.readOnly) {
        // A read-only item keeps its stored value whatever was done to its control.
        if (shown != row.filled) fill(row);
        return;
    }
    // Comparing with the snapshot keeps focus passing through an untouched control from writing
    // anything.
    if (shown == row.filled) return;  // only a real change is written
    QByteArray value = row.item.value;
    switch (d.kind) {
        case TCtrItemKind::Text: {
            const QString text = static_cast<QLineEdit*>(row.control)->text();
            value = ruvo::stringToCp1252(text);
            if (d.itemId >= kCtrFirstMessageItem && d.itemId <= kCtrLastMessageItem) {
                // The total moves by the byte difference; for example, 900 with a message going
                // from 10 to 25 bytes becomes 915, and `MessagesWarning` decides whether that
                // warrants a warning.
                messagesTotal_ += static_cast<int>(value.size() - row.item.value.size());
                const QString warning = TCtrControlPage::MessagesWarning(messagesTotal_);
                if (!warning.isEmpty()) {
                    RuvoPrompts().beep();
                    RuvoPrompts().messageBox(warning, gbk_text::kCaptionWarning, MsgIcon::Warning,
                                             mbOK);
                }
            }
            break;
        }
        case TCtrItemKind::List: {
            auto* combo = static_cast<TCtrComboBox*>(row.control);
            // The position-source combo holds a subset of the entries, so its item data (the entry
            // number) is used; for example, with entries {0, 3} offered, index 1 means entry 3.
            const int entry = d.itemId == kPositionSourceItem ? combo->currentData().toInt()
                                                              : combo->currentIndex();
            value = TCtrControlPage::ListValue(d, entry);
            // `row.full` follows the new value, so a later re-offer keeps this selection.
            if (d.itemId == kPositionSourceItem) row.full = value;
            break;
        }
        case TCtrItemKind::Number: {
            auto* spin = static_cast<TCtrSpinEdit*>(row.control);
            if (!TCtrControlPage::StoredNumber(d, spin->text(), value)) {
                // Not a number of the range (or empty): the stored value stays.
                fill(row);
                return;
            }
            break;
        }
        case TCtrItemKind::Memo: {
            const QStringList lines =
                static_cast<QPlainTextEdit*>(row.control)->toPlainText().split(QLatin1Char('\n'));
            // The lines are passed with the item's line limit for `MemoValue` to build the stored
            // value.
            value = TCtrControlPage::MemoValue(lines, d.maxLines);
            break;
        }
        case TCtrItemKind::AddressGrid:
        case TCtrItemKind::None:
            return;
    }
    const QByteArray old = row.item.value;
    // The new value is taken before writing, so a follower refill or a re-read in the handler
    // below works with it.
    row.item.value = value;
    try {
        writeItem(d.itemId, value);
    } catch (...) {
        // A value that was not written is shown as stored again; one that was (a later
        // step failed, such as the limits of another item) stays.
        if (index < rows_.size()) {
            Row& now = rows_[index];
            // The table is re-read to learn whether the failure came before or after the value was
            // posted.
            const QByteArray stored =
                table_ ? table_
                             ->lookupAll(QStringLiteral("ITEM_ID"), {FieldValue::integer(d.itemId)},
                                         QStringLiteral("VALUE"))
                             .toBytes()
                       : old;
            if (stored == value) {
                now.filled = controlText(now);
            } else {
                now.item.value = old;
                fill(now);
            }
        }
        throw;
    }
    // Also reached when `writeItem` returned false because the stored value was equal.
    if (index < rows_.size()) {
        Row& now = rows_[index];
        // A number shows as it is stored (12.50 becomes 12.5 again).
        if (d.kind == TCtrItemKind::Number) fill(now);
        now.filled = controlText(now);
    }
}

void TCtrControlBookEdit_Form::CtrCommitItem(int itemNumber) {
    // An item not on the page gives −1, which `commitRow` ignores.
    commitRow(CtrRowOf(itemNumber));
}

void TCtrControlBookEdit_Form::commitCurrent() {
    commitRow(current_);
}

void TCtrControlBookEdit_Form::rowEntered(int index) {
    if (index < 0 || index >= rows_.size()) return;
    current_ = index;
    // Scrolls the row's control into view, keeping a 10 px margin on each side.
    CtrItems_ScrollBox->ensureWidgetVisible(rows_[index].control, 10, 10);
}

// ================================================================ the address grid

void TCtrControlBookEdit_Form::CtrEditAddress(int row) {
    const int at = CtrRowOf(kCtrAddressItem);
    if (at < 0) return;
    auto* grid = static_cast<TCtrAddressGrid*>(rows_[at].control);
    if (rows_[at].item.readOnly) return;
    grid->setCurrentCell(std::clamp(row, 0, kCtrAddressRows - 1), 0);
    TCtrEditAddressDialog dialog(grid, this);
    const bool ok = RsdShowModal(dialog) == QDialog::Accepted;
    if (!ok || !dialog.Changed()) return;
    // The table's filters are cleared before the write.
    if (table_) table_->clearFilters();
    rows_[at].item.value = CtrAddressText();
    writeItem(kCtrAddressItem, CtrAddressText());
    grid->FitHeight();
    // The snapshot is renewed, because the grid is written here and never by `commitRow`.
    rows_[at].filled = controlText(rows_[at]);
}

// Removes one address and closes the gap. Where the grid holds A, an empty cell and B, deleting
// row 0 leaves B in row 0, stored as "B". An empty cell or a read-only item changes nothing.
void TCtrControlBookEdit_Form::CtrDeleteAddress(int row) {
    const int at = CtrRowOf(kCtrAddressItem);
    if (at < 0 || rows_[at].item.readOnly) return;
    auto* grid = static_cast<TCtrAddressGrid*>(rows_[at].control);
    if (grid->Cell(row).isEmpty()) return;
    // The other addresses, in row order, refilled from the top.
    QList<QByteArray> kept;
    for (int r = 0; r < kCtrAddressRows; ++r)
        if (r != row && !grid->Cell(r).isEmpty()) kept << grid->Cell(r);
    QByteArray text = kept.join(',');
    grid->SetCells(kept);
    rows_[at].item.value = text;
    writeItem(kCtrAddressItem, text);
    grid->FitHeight();
    rows_[at].filled = controlText(rows_[at]);
}

// ================================================================ commands

void TCtrControlBookEdit_Form::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // Rebuilds for whichever slot now carries the Control List; the editor argument is not used.
    CtrRebuildControlForm(SyxDeviceSlotOf(kBookControl));
}

// Rebuilds the page after committing the pending edit, whose error is shown without stopping the
// rebuild. The scroll position is kept across the rebuild, and the area is hidden while its page
// is replaced.
void TCtrControlBookEdit_Form::CtrRebuildControlForm(int slot) {
    try {
        commitCurrent();
    } catch (const std::exception& e) {
        utilities_->ShowError(e);
    }
    const int scroll = CtrItems_ScrollBox->verticalScrollBar()->value();
    CtrItems_ScrollBox->hide();
    clearPage();
    // Outside mobile systems, a valid slot with a device makes that device the Control List's book
    // device before the table is taken again.
    if (SyxCurrentSysCfg && SyxCurrentSysCfg->systemType != sstMobile && slot >= 0 &&
        slot < kSlotCount && SyxDeviceTable[slot])
        SyxBookDevice[kBookControl] = SyxDeviceTable[slot];
    prepareTable();
    buildPage();
    CtrItems_ScrollBox->show();
    CtrItems_ScrollBox->verticalScrollBar()->setValue(scroll);
    // The list access is reloaded for the rebuilt page.
    LoadListAccess(kBookControl);
}

void TCtrControlBookEdit_Form::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    // Commits the pending edit; the editor argument is not used.
    commitCurrent();
}

// Acts only when this form is the workspace's current subwindow. It disables the general edit
// actions and enables the three access actions, found by object name in the main window.
void TCtrControlBookEdit_Form::UpdateLocalEditMenu() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow()) {
        if (QMdiArea* area = main->Workspace())
            if (!area->currentSubWindow() || area->currentSubWindow()->widget() != this) return;
        main->EnableEditActions(false);
        if (QWidget* window = main->Window()) {
            for (const char* name :
                 {"AccessRights_Action", "AccessRightsList_Action", "AccessRightsEntry_Action"})
                if (auto* a = window->findChild<QAction*>(QString::fromLatin1(name)))
                    a->setEnabled(true);
        }
    }
}

bool TCtrControlBookEdit_Form::EditCommandAvailable(TRuvoEditCommand command) const {
    // Only the two access commands apply to this editor.
    return command == ecAccessList || command == ecAccessEntry;
}

void TCtrControlBookEdit_Form::RunEditCommand(TRuvoEditCommand command) {
    if (command == ecAccessList) CtrBkAccess_BitBtnClick();
    if (command == ecAccessEntry) CtrEdRecAcs_BitBtnClick();
}

void TCtrControlBookEdit_Form::StartRecAccessDlg() {
    CtrEdRecAcs_BitBtnClick();
}

// Commits the pending edit, then opens the list access dialog. If the Control List's access word
// changed, it is copied to every device in the device table; an unchanged word copies nothing.
void TCtrControlBookEdit_Form::CtrBkAccess_BitBtnClick() {
    commitCurrent();
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookControl];
    if (!cfg) return;
    const qint32 before = cfg->listAccess[kBookControl];
    utilities_->EditListAccess();
    const qint32 word = cfg->listAccess[kBookControl];
    if (word == before) return;
    // Every device of the system gets the Control List's word.
    for (TSyxDeviceConfiguration_cls* device : SyxDeviceTable)
        if (device) device->listAccess[kBookControl] = word;
}

// Opens the entry access dialog for the current row's record. When the access word read back
// differs from the row's, the row's lock and hints are refreshed and the list and profile are
// marked modified.
void TCtrControlBookEdit_Form::CtrEdRecAcs_BitBtnClick() {
    // Needs a current row and a table; the pending edit is committed first, so the record holds
    // the shown value.
    if (current_ < 0 || current_ >= rows_.size() || !table_) return;
    commitCurrent();
    const int index = current_;
    const int item = rows_[index].item.description.itemId;
    Dataset& t = *table_;
    bool found = false;
    {
        TableStateGuard guard(t);
        guard.keepIndex();
        t.setIndexName(QString());
        // The guard keeps the index while the record is looked up by key with the index name
        // cleared.
        found = t.findKey({FieldValue::integer(item)});
    }
    if (!found) return;
    utilities_->EditEntryAccess(t, QStringLiteral("SYS_REC"), QStringLiteral("ITEM_NAME"));
    // The record is located again after the dialog before its access word is read.
    if (!t.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)})) return;
    const int word = TGdbDBCommonServices::ReadAccessWord(t.fieldByName(QStringLiteral("SYS_REC")));
    if (index < rows_.size() && word != rows_[index].item.accessWord) {
        rows_[index].item.accessWord = word;
        // A factory lock makes the row read-only at once.
        if (word & kAccFactoryLocked) rows_[index].item.readOnly = true;
        showAccess(rows_[index]);
        if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookControl])
            cfg->modified[kBookControl] = 1;
        RuvoSetModified(true);
    }
    // Focus goes back to the row's control, if the row still exists.
    if (index < rows_.size()) rows_[index].control->setFocus(Qt::OtherFocusReason);
}

void TCtrControlBookEdit_Form::showPopupMenu(int index, const QPoint& globalPos) {
    // Remembered so the menu action knows which row it was opened on.
    popupRow_ = index;
    popup_->popup(globalPos);
}

// ================================================================ keys, wheel and focus

void TCtrControlBookEdit_Form::scrollPage(int pixels) {
    QScrollBar* bar = CtrItems_ScrollBox->verticalScrollBar();
    // The scroll bar bounds the value to its range, so overshooting stops at the top or bottom.
    bar->setValue(bar->value() + pixels);
}

// Turns page keys into page scrolling when the page's scroll bar is shown and no modifier is held.
// The page step is the viewport height less 78 and never below 55; for example, 400 px gives 322.
// Home and End are left to the edit controls, where they move the caret.
void TCtrControlBookEdit_Form::pageKey(QKeyEvent& key, bool& handled) {
    handled = false;
    QScrollBar* bar = CtrItems_ScrollBox->verticalScrollBar();
    if (!bar->isVisible() || key.modifiers() != Qt::NoModifier) return;
    QWidget* focus = QApplication::focusWidget();
    const bool inEdit = qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) ||
                        qobject_cast<QAbstractSpinBox*>(focus);
    const int page =
        std::max(kWheelStep, CtrItems_ScrollBox->viewport()->height() - kPageKeyMargin);
    switch (key.key()) {
        case Qt::Key_PageUp:
            scrollPage(-page);
            handled = true;
            break;
        case Qt::Key_PageDown:
            scrollPage(page);
            handled = true;
            break;
        case Qt::Key_Home:
            if (inEdit) return;
            bar->setValue(bar->minimum());
            handled = true;
            break;
        case Qt::Key_End:
            if (inEdit) return;
            bar->setValue(bar->maximum());
            handled = true;
            break;
        default:
            break;
    }
}

// Handles events for the viewport and for every control it is installed on. A viewport resize
// refits the widths, the wheel scrolls the page, page keys scroll, and focus entering or leaving a
// row sets the current row or commits it.
bool TCtrControlBookEdit_Form::eventFilter(QObject* watched, QEvent* event) {
    // The widths follow the page's visible width.
    if (event->type() == QEvent::Resize && CtrItems_ScrollBox &&
        watched == CtrItems_ScrollBox->viewport())
        fitWidths();
    switch (event->type()) {
        case QEvent::Wheel: {
            // The wheel scrolls the page, also over the controls and the address grid.
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (qobject_cast<QPlainTextEdit*>(watched) || !CtrItems_ScrollBox) break;
            // For example, a delta of 240 is 2 notches and scrolls up 110 px.
            const int notches = wheel->angleDelta().y() / 120;
            const int pixels =
                notches != 0 ? -notches * kWheelStep : -wheel->angleDelta().y() * kWheelStep / 120;
            scrollPage(pixels);
            // Consumed, so combos and spin boxes do not change value under the wheel; memos keep
            // their own scrolling.
            return true;
        }
        case QEvent::KeyPress: {
            bool handled = false;
            pageKey(*static_cast<QKeyEvent*>(event), handled);
            if (handled) return true;
            break;
        }
        case QEvent::FocusIn: {
            const int item = CtrItemOf(watched);
            // A widget without the item property gives 0 and leaves the current row as it is.
            if (item) rowEntered(CtrRowOf(item));
            break;
        }
        case QEvent::FocusOut: {
            const int item = CtrItemOf(watched);
            const int index = item ? CtrRowOf(item) : -1;
            if (index < 0) break;
            QWidget* control = rows_[index].control;
            if (!leavesControl(control, static_cast<QFocusEvent*>(event))) break;
            // The window's own deactivation writes the item too; a failure is shown.
            try {
                // Errors are shown here, because an exception must not leave the event filter.
                commitRow(index);
            } catch (const std::exception& e) {
                utilities_->ShowError(e);
            }
            break;
        }
        default:
            break;
    }
    // Every other event, and the focus events after handling, go on to the base filter.
    return TRuvoEditorForm::eventFilter(watched, event);
}

void TCtrControlBookEdit_Form::resizeEvent(QResizeEvent* event) {
    TRuvoEditorForm::resizeEvent(event);
    // The widths are refitted on the form's own resize too, not only on the viewport's.
    fitWidths();
}

// ================================================================ window

void TCtrControlBookEdit_Form::EditorReactivated() {
    // The [Hiding] options changed in the Preferences, or the radio type or the Control
    // List changed under the window: the page is built again.
    const int slot = SyxDeviceSlotOf(kBookControl);
    const QString radioType = SyxRadioType ? SyxRadioType->currentName : QString();
    // The slot's current work table is compared with `table_`, so a replaced Control List also
    // triggers a rebuild.
    Dataset* table = slot >= 0 && SyxDeviceTable[slot]
                         ? SyxDeviceTable[slot]->workTables[kBookControl]
                         : nullptr;
    if (!(TCtrHidingOptions::FromSettings() == builtWith_) || radioType != builtRadioType_ ||
        table != table_)
        CtrRebuildControlForm(slot);
}

// Records the visit in the history and rebuilds if needed. It then refreshes the edit menu and the
// list access display, and returns focus to the current row.
void TCtrControlBookEdit_Form::EditorActivated() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Visit(this);
    // Options changed in the Preferences while the window was in the background.
    EditorReactivated();
    UpdateLocalEditMenu();
    LoadListAccess(kBookControl);
    RuvoShowListAccess(listAccess);
    if (current_ >= 0 && current_ < rows_.size())
        rows_[current_].control->setFocus(Qt::ActiveWindowFocusReason);
}

void TCtrControlBookEdit_Form::EditorDeactivated() {
    try {
        // The pending edit is written when the window loses activation; an error is shown, not
        // thrown.
        commitCurrent();
    } catch (const std::exception& e) {
        utilities_->ShowError(e);
    }
}

void TCtrControlBookEdit_Form::FirstShown() {
    // The viewport has its real size only once shown, so the widths are fitted again here.
    fitWidths();
    if (!rows_.isEmpty() && current_ >= 0)
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Queued to run after the showing finishes; the row is checked again because the
                // page may have been rebuilt in between.
                if (current_ >= 0 && current_ < rows_.size())
                    rows_[current_].control->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
}

void TCtrControlBookEdit_Form::closeEvent(QCloseEvent* event) {
    try {
        // Commits the pending edit; a failure is shown, and the window still closes.
        commitCurrent();
    } catch (const std::exception& e) {
        utilities_->ShowError(e);
    }
    // The window state is saved before the close is accepted.
    TGbkBookUtilities_cls::SetEditorWindowState(TGbkBookUtilities_cls::EditorWindowState(this));
    event->accept();
    TRuvoEditorForm::closeEvent(event);
}

// ================================================================ registration

void CtrRegisterControlEditor() {
    // Registers a factory that makes a new Control List form for the `ekControls` editor kind.
    RuvoRegisterEditor(ekControls, [](QWidget* parent) -> TRuvoEditorForm* {
        return new TCtrControlBookEdit_Form(parent);
    });
}
