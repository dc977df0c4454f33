/*
 * Provides the grid's in-place cell editors. GridCellEditor is the shared delegate: it paints each
 * cell itself, opens the widget a subclass builds in makeEditor, and writes the edited text back
 * through the DataGridModel only when it differs from the text the editor opened with. It also
 * turns Tab, Enter and, where a subclass allows, the vertical keys into grid moves after the
 * editor is finished. The subclasses cover plain, masked and password text, fixed lists of text
 * and value pairs, lists drawn from a lookup dataset, spin boxes and cells that open a dialog. For
 * each editor, createEditor records the open widget, setEditorData stores its starting text under
 * kStartText, setModelData compares against that text and sets lastWriteOk_, and destroyEditor
 * clears the record.
 */
#include "editors/ui/cell_editors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGlyphRun>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QTableView>

#include "editors/ui/data_grid.h"
#include "editors/ui/display_format.h"
#include "profile/prompts.h"

namespace {

// Name of the editor property holding the text it opened with. Each setEditorData sets it, and
// setModelData compares against it and updates it after a successful write, so committing the same
// text twice writes only once.
const char* const kStartText = "ruvoGridStartText";

// Null for an invalid index or for a model that is not a DataGridModel; every caller checks for
// that.
DataGridModel* gridModelOf(const QModelIndex& index) {
    return qobject_cast<DataGridModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

// Draws one line of plain Latin-1 text in a cell straight from the font's glyphs: the
// characters are mapped to glyphs and placed by their (kerned) advances, without the
// general text layout, which shapes every text anew each time a page of a long list is
// drawn. A text with other characters, a glyph the font lacks or a text too long for the
// cell is left to the painter's own text drawing (false).
class CellTextPainter {
  public:
    // True only when the text was drawn here; on false the caller draws the text itself. The raw
    // font is cached and rebuilt only when the requested font differs from the one it was made
    // from.
    bool draw(QPainter* painter, const QRect& rect, Qt::Alignment alignment, const QString& text,
              const QFont& font) {
        // Control characters and anything beyond Latin-1 go to the general path, which can shape
        // them.
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() > 0xFF) return false;
        if (!raw_.isValid() || font != font_) {
            raw_ = QRawFont::fromFont(font);
            font_ = font;
        }
        // QRawFont::fromFont can fail for a font it cannot resolve, and then the general path
        // draws.
        if (!raw_.isValid()) return false;
        glyphs_ = raw_.glyphIndexesForString(text);
        // Glyph index 0 is the font's missing glyph, and a count that differs from the character
        // count means the characters did not map one to one.
        if (glyphs_.size() != text.size() || glyphs_.contains(0)) return false;
        advances_ = raw_.advancesForGlyphIndexes(glyphs_, QRawFont::KernedAdvances);
        positions_.resize(glyphs_.size());
        // Positions run from x = 0 on a baseline at y = 0, so the final x is the text's total
        // width.
        qreal x = 0;
        for (qsizetype i = 0; i < glyphs_.size(); ++i) {
            positions_[i] = QPointF(x, 0);
            x += advances_[i].x();
        }
        if (x > rect.width()) return false;
        qreal left = rect.left();
        // rect.right() + 1 is one past the last pixel. With left 10 and width 100 the right edge
        // is 109, so a 40-pixel text starts at 70; centred, it starts at 10 + (100 - 40) / 2 = 40.
        if (alignment & Qt::AlignRight)
            left = rect.right() + 1 - x;
        else if (alignment & Qt::AlignHCenter)
            left = rect.left() + (rect.width() - x) / 2;
        const qreal ascent = raw_.ascent(), descent = raw_.descent();
        // Centres the font's ascent plus descent in the rect. With top 0, height 20, ascent 12 and
        // descent 4 this gives (20 - 16) / 2 + 12 = 14, rounded to a whole pixel like the left
        // edge.
        const qreal baseline = qRound(rect.top() + (rect.height() - ascent - descent) / 2 + ascent);
        QGlyphRun run;
        run.setRawFont(raw_);
        run.setGlyphIndexes(glyphs_);
        run.setPositions(positions_);
        painter->drawGlyphRun(QPointF(qRound(left), baseline), run);
        return true;
    }

  private:
    // The font raw_ was built from, compared on each call to decide whether to rebuild.
    QFont font_;
    QRawFont raw_;
    QList<quint32> glyphs_;
    QList<QPointF> advances_;
    QList<QPointF> positions_;
};

// The text of a value as it is stored, without a display format.
QString rawText(const FieldValue& value, const FieldDef& def) {
    // An empty format gives the stored text. The password, list and lookup editors use it for the
    // value itself.
    return GridValueText(value, def, QString());
}

}  // namespace

// ---------------------------------------------------------------- GridCellEditor

QString GridCellEditor::cellText(const FieldValue& value, const FieldDef& def,
                                 const GridColumn& column) const {
    // By default a cell shows its value in the column's display format, and subclasses override
    // this for other texts.
    return GridValueText(value, def, column.displayFormat);
}

QString GridCellEditor::editText(const FieldValue& value, const FieldDef& def,
                                 const GridColumn& column) const {
    // The text an open editor starts from uses the column's edit format, which can differ from
    // what the cell shows.
    return GridValueText(value, def, column.editFormat);
}

// grid_->edit calls createEditor, which sets open_ when an editor is made. The popup is shown only
// in that case, and the result says whether an editor is open.
bool GridCellEditor::dropDown(const QModelIndex& index) {
    if (!grid_ || !(index.flags() & Qt::ItemIsEditable)) return false;
    grid_->edit(index);
    if (open_) showPopup(open_);
    return open_ != nullptr;
}

// The base class builds no widget, so createEditor returns null and the cell has no in-place
// editor.
QWidget* GridCellEditor::makeEditor(QWidget*, const QModelIndex&) const {
    return nullptr;
}
// The defaults below give no text, accept any text and show no popup. Subclasses with a widget
// override them.
QString GridCellEditor::editorText(QWidget*) const {
    return {};
}
bool GridCellEditor::acceptable(QWidget*) const {
    return true;
}
void GridCellEditor::showPopup(QWidget*) const {}

// open_ is written from this const Qt override, and the grid is told which editor opened so it can
// finish it later.
QWidget* GridCellEditor::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    QWidget* editor = makeEditor(parent, index);
    if (!editor) return nullptr;
    open_ = editor;
    if (grid_) grid_->editorOpened(const_cast<GridCellEditor*>(this), editor);
    return editor;
}

void GridCellEditor::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    // Cleared first so that the beep path below reads as a failed write. A column with a store
    // check falls through instead and writes the text, so that check reports the error.
    lastWriteOk_ = false;
    auto* gridModel = qobject_cast<DataGridModel*>(model);
    if (!acceptable(editor)) {
        // A text the editor's mask does not take (a frequency of three digits): a column
        // that checks its values says what is wrong with it, as for any value out of its
        // range; the others beep.
        if (!gridModel || !gridModel->column(index.column()).store) {
            RuvoPrompts().beep();
            return;
        }
    }
    const QString text = editorText(editor);
    // An editor closed as it was opened writes nothing.
    const QVariant start = editor->property(kStartText);
    // An editor whose setEditorData never set the property has no start text and always writes.
    if (start.isValid() && start.toString() == text) {
        lastWriteOk_ = true;
        return;
    }
    if (gridModel)
        lastWriteOk_ = gridModel->writeCell(index.row(), index.column(), text);
    else
        lastWriteOk_ = model->setData(index, text, Qt::EditRole);
    // Makes a repeated commit of the same text, such as a list choice followed by closing, a
    // no-op.
    if (lastWriteOk_) editor->setProperty(kStartText, text);
}

void GridCellEditor::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // Only the recorded editor clears open_. The grid is told before the base class deletes the
    // widget.
    if (open_ == editor) open_ = nullptr;
    if (grid_) grid_->editorClosed(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void GridCellEditor::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                          const QModelIndex&) const {
    // The editor covers the cell rectangle exactly, with no margin from the style.
    editor->setGeometry(option.rect);
}

void GridCellEditor::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    // A copy is needed because initStyleOption fills in the text, font, alignment and features for
    // this index.
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // A greyed cell keeps its colour also in a selected row.
    if (const DataGridModel* m = gridModelOf(index); m && m->isGreyed(index.row(), index.column()))
        opt.state &= ~QStyle::State_Selected;
    const QWidget* widget = opt.widget;
    // Without a widget the application style draws.
    QStyle* style = widget ? widget->style() : QApplication::style();
    // The grid's lines are the cells' own right and bottom edges (the grid draws none:
    // its own lines go through the general path drawing of the paint engine, which costs
    // more than all the cells' texts).
    const auto drawLines = [&] {
        // Only DataGrid views rely on these lines. Each is one pixel wide, on the cell's own last
        // column and last row of pixels.
        if (!qobject_cast<const DataGrid*>(widget)) return;
        const QColor line(
            static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &opt, widget)));
        painter->fillRect(QRect(opt.rect.right(), opt.rect.top(), 1, opt.rect.height()), line);
        painter->fillRect(QRect(opt.rect.left(), opt.rect.bottom(), opt.rect.width(), 1), line);
    };
    // Every cell fills its own background (the grid leaves its cells' area to them).
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const bool selected = opt.state & QStyle::State_Selected;
    if (selected)
        painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Highlight));
    else if (opt.backgroundBrush.style() != Qt::NoBrush)
        painter->fillRect(opt.rect, opt.backgroundBrush);
    else
        painter->fillRect(opt.rect, opt.palette.brush(group, QPalette::Base));
    // Tick boxes and images are the style's to draw.
    if (opt.features &
        (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration)) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        drawLines();
        return;
    }
    // A text cell is drawn directly: its text on one line (cut with an ellipsis when too
    // long) and the focus frame of the current cell. The style's general item drawing
    // lays each text out twice over; long lists scroll a page at a time, so every cell of
    // a page is drawn anew.
    if (!opt.text.isEmpty()) {
        // The right inset is one pixel larger and the bottom is trimmed by one pixel, so text
        // never covers the grid lines drawn on those edges.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin - 1, -1);
        // The pen and font are restored afterwards so the focus frame and the next cells start
        // from the painter's own state.
        const QPen pen = painter->pen();
        const QFont font = painter->font();
        painter->setFont(opt.font);
        painter->setPen(
            opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        // (One for all grids: they are drawn on the GUI thread only.)
        static CellTextPainter glyphs;
        // The fallback elides only a text wider than the rect, so short texts are drawn unchanged.
        if (!glyphs.draw(painter, textRect, opt.displayAlignment, opt.text, opt.font)) {
            QString text = opt.text;
            const QFontMetrics metrics(opt.font);
            if (metrics.horizontalAdvance(text) > textRect.width())
                text = metrics.elidedText(text, opt.textElideMode, textRect.width());
            painter->drawText(textRect, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine,
                              text);
        }
        painter->setPen(pen);
        painter->setFont(font);
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies only the QStyleOption part of the item option into the focus option.
        focus.QStyleOption::operator=(opt);
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        // The frame is drawn against the highlight colour in a selected row and the window colour
        // otherwise.
        focus.backgroundColor =
            opt.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    // The lines are drawn last so the background fill does not cover them.
    drawLines();
}

bool GridCellEditor::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && grid_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is dropped so the keypad's Enter counts as Enter without modifiers.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // An open list takes its own keys.
        if (auto* combo = qobject_cast<QComboBox*>(editor); combo && combo->view()->isVisible())
            return QStyledItemDelegate::eventFilter(object, event);
        switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Return:
            case Qt::Key_Enter: {
                // Tab or Enter with a modifier gets the default handling.
                if (mods != Qt::NoModifier) break;
                // Once the text is written the grid takes the key as if no editor had
                // been open, so that the list's own rules for Tab and Enter apply in an
                // edited cell too; by default it moves on to the next cell.
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                DataGrid* grid = grid_;
                grid->finishEditing(editor, 0);
                // When an editor is still open after finishing, the grid is not sent the key, so
                // the current cell stays where it is.
                if (!grid->openEditor_) QCoreApplication::sendEvent(grid, &again);
                return true;
            }
            case Qt::Key_Backtab:
                // Shift+Tab finishes with -1 instead of 0 and is never passed on to the grid.
                grid_->finishEditing(editor, -1);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // Unless the subclass asks to leave on these keys, the editor widget keeps them (a
                // spin box or list uses them itself).
                if (mods != Qt::NoModifier || !leavesOnVerticalKeys()) break;
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
                DataGrid* grid = grid_;
                grid->finishEditing(editor, 0);
                if (!grid->openEditor_) QCoreApplication::sendEvent(grid, &again);
                return true;
            }
            default:
                break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---------------------------------------------------------------- text cells

QLineEdit* TextCellEditor::lineEdit(QWidget* parent, const QModelIndex& index) const {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // A fixed maxLength_ wins. Otherwise the text field's size limits the input, and zero or less
    // means no limit.
    int length = maxLength_;
    if (length <= 0) {
        const DataGridModel* m = gridModelOf(index);
        const FieldDef* def = m ? m->fieldDefOf(index.column()) : nullptr;
        if (def && def->isText() && def->size > 0) length = def->size;
    }
    if (length > 0) edit->setMaxLength(length);
    return edit;
}

QWidget* TextCellEditor::makeEditor(QWidget* parent, const QModelIndex& index) const {
    return lineEdit(parent, index);
}

void TextCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    edit->setText(index.data(Qt::EditRole).toString());
    // The whole text is selected so typing replaces it.
    edit->selectAll();
    editor->setProperty(kStartText, edit->text());
}

QString TextCellEditor::editorText(QWidget* editor) const {
    return static_cast<QLineEdit*>(editor)->text();
}

// The anchored pattern makes the whole text match the picture, not just part of it. The validator
// is owned by the line edit.
QWidget* MaskedCellEditor::makeEditor(QWidget* parent, const QModelIndex& index) const {
    QLineEdit* edit = lineEdit(parent, index);
    const QRegularExpression rx(
        QRegularExpression::anchoredPattern(ruvo::PictureToRegex(picture_)));
    edit->setValidator(new QRegularExpressionValidator(rx, edit));
    return edit;
}

// An empty text is always accepted, so a masked cell can be cleared. A partly typed text fails
// hasAcceptableInput.
bool MaskedCellEditor::acceptable(QWidget* editor) const {
    auto* edit = static_cast<QLineEdit*>(editor);
    return edit->text().isEmpty() || edit->hasAcceptableInput();
}

QString PasswordCellEditor::cellText(const FieldValue& value, const FieldDef& def,
                                     const GridColumn&) const {
    // One star per stored character, so a stored "abc" shows as "***".
    return QString(rawText(value, def).size(), QLatin1Char('*'));
}

// The editor opens empty, so the stored password is never shown in it.
QString PasswordCellEditor::editText(const FieldValue&, const FieldDef&, const GridColumn&) const {
    return {};
}

QWidget* PasswordCellEditor::makeEditor(QWidget* parent, const QModelIndex& index) const {
    QLineEdit* edit = lineEdit(parent, index);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

void PasswordCellEditor::setEditorData(QWidget* editor, const QModelIndex&) const {
    static_cast<QLineEdit*>(editor)->clear();
    // The start text is empty, so an editor closed while still empty writes nothing and leaves the
    // stored password.
    editor->setProperty(kStartText, QString());
}

// ---------------------------------------------------------------- lists

ComboCellEditor::ComboCellEditor(const QStringList& items, QObject* parent)
    : GridCellEditor(parent) {
    setItems(items);
}

namespace {

// "text TAB value": the text and the stored value (at most 25 characters).
QPair<QString, QString> splitItem(const QString& item) {
    // Without a tab the item is both its text and its value. For example, "Low\tL" gives the text
    // "Low" and the value "L", and anything after the 25th character of the value is dropped.
    const qsizetype tab = item.indexOf(QLatin1Char('\t'));
    if (tab < 0) return {item, item};
    return {item.left(tab), item.mid(tab + 1, 25)};
}

}  // namespace

// mapped_ is set when any item has a tab. For a value that appears twice, the first item's text is
// kept. The grid is refreshed because cell texts depend on the items.
void ComboCellEditor::setItems(const QStringList& items) {
    items_ = items;
    mapped_ = false;
    textOf_.clear();
    for (const QString& item : items) {
        if (item.contains(QLatin1Char('\t'))) mapped_ = true;
        const auto [text, value] = splitItem(item);
        if (!textOf_.contains(value)) textOf_.insert(value, text);
    }
    if (grid()) grid()->refreshCells();
}

QStringList ComboCellEditor::shownTexts() const {
    QStringList texts;
    for (const QString& item : items_) texts << splitItem(item).first;
    return texts;
}

QString ComboCellEditor::textOfValue(const QString& value) const {
    // Without mapped items the value is shown as it is; a value no item has is also shown as
    // itself.
    if (!mapped_) return value;
    return textOf_.value(value, value);
}

QString ComboCellEditor::cellText(const FieldValue& value, const FieldDef& def,
                                  const GridColumn&) const {
    return textOfValue(rawText(value, def));
}

QString ComboCellEditor::editText(const FieldValue& value, const FieldDef& def,
                                  const GridColumn&) const {
    // The editor's text is the stored value, which matches the item data the list holds.
    return rawText(value, def);
}

QWidget* ComboCellEditor::makeEditor(QWidget* parent, const QModelIndex& index) const {
    auto* combo = new QComboBox(parent);
    combo->setFrame(false);
    // A per-row itemSource takes precedence over the fixed items.
    const QStringList items = itemSource ? itemSource(index.row()) : items_;
    for (const QString& item : items) {
        const auto [text, value] = splitItem(item);
        combo->addItem(text, value);
    }
    // A choice in the open list is written at once, as the list closes.
    const int row = index.row();
    // activated fires only on a user's choice. commitData leads to setModelData, and onChosen runs
    // with the row the editor was opened on, only after a successful write.
    connect(combo, &QComboBox::activated, this, [this, combo, row] {
        auto* self = const_cast<ComboCellEditor*>(this);
        emit self->commitData(combo);
        if (self->onChosen && self->lastWriteOk()) self->onChosen(row);
    });
    return combo;
}

void ComboCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString value = index.data(Qt::EditRole).toString();
    // The value is looked up as item data first and then as a shown text. When neither matches the
    // index stays -1, so the start text is empty and closing without a choice writes nothing.
    combo->setCurrentIndex(combo->findData(value));
    if (combo->currentIndex() < 0) combo->setCurrentIndex(combo->findText(value));
    editor->setProperty(kStartText, editorText(editor));
}

QString ComboCellEditor::editorText(QWidget* editor) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const int i = combo->currentIndex();
    // Gives the chosen item's value, not its shown text.
    return i < 0 ? QString() : combo->itemData(i).toString();
}

void ComboCellEditor::showPopup(QWidget* editor) const {
    static_cast<QComboBox*>(editor)->showPopup();
}

// The rows of a lookup dataset in the columns of a lookup list.
class LookupListModel : public QAbstractTableModel, public DataLink {
  public:
    // Maps each lookup field to its dataset column, or -1 for an unknown name or an inactive
    // dataset. Registering as a link lets dataEvent keep rows_ in step with the dataset.
    LookupListModel(Dataset* lookup, const QList<LookupField>& fields, QObject* parent)
        : QAbstractTableModel(parent) {
        for (const LookupField& f : fields)
            fields_ << (lookup && lookup->active() ? lookup->fieldIndex(f.fieldName) : -1);
        if (lookup) lookup->addLink(this);
        rows_ = lookup && lookup->active() ? lookup->recordCount() : 0;
    }
    ~LookupListModel() override {
        // The model belongs to its combo box and unregisters from the dataset when that box is
        // deleted.
        if (Dataset* ds = linkedDataset()) ds->removeLink(this);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(fields_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
        return text(index.row(), index.column());
    }
    QString text(int row, int column) const {
        const int f = column >= 0 && column < fields_.size() ? fields_[column] : -1;
        const Dataset* ds = linkedDataset();
        // Any row or column out of range gives an empty text.
        if (!ds || f < 0 || row < 0 || row >= rows_) return {};
        return rawText(ds->rowValue(row, f), ds->fieldDef(f));
    }
    void dataEvent(Dataset& ds, DataEvent ev, int) override {
        // Changes of field values, records or row order repaint every cell and reset the model
        // only when the row count changed. Scrolling and state changes are ignored, and every
        // other event resets the model.
        if (ev == DataEvent::deDataSetScroll || ev == DataEvent::deUpdateState) return;
        if (ev == DataEvent::deFieldChange || ev == DataEvent::deRecordChange ||
            ev == DataEvent::deRowMoved) {
            if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
            if (rows_ == ds.recordCount()) return;
        }
        beginResetModel();
        rows_ = ds.active() ? ds.recordCount() : 0;
        endResetModel();
    }

  private:
    QList<int> fields_;
    int rows_ = 0;
};

LookupComboEditor::LookupComboEditor(Dataset* lookup, QList<LookupField> fields,
                                     QString resultField, QObject* parent)
    : GridCellEditor(parent),
      lookup_(lookup),
      fields_(std::move(fields)),
      resultField_(std::move(resultField)) {
    // With no fields given, the list shows the result field alone, at a width computed from its
    // size.
    if (fields_.isEmpty()) fields_ << LookupField{resultField_, 0};
}

QWidget* LookupComboEditor::makeEditor(QWidget* parent, const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->setFrame(false);
    auto* list = new LookupListModel(lookup_, fields_, combo);
    auto* view = new QTableView(combo);
    view->verticalHeader()->hide();
    view->horizontalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    combo->setModel(list);
    combo->setView(view);
    // A field with no width set gets its size (10 when unknown) plus 5 characters. A size of 20
    // with an average character width of 7 gives 7 * 25 + 8 = 183 pixels. The result field's
    // column, matched without case and column 0 when absent, is the one the combo shows and reads.
    int result = 0, total = 0;
    for (int c = 0; c < fields_.size(); ++c) {
        int chars = fields_[c].width;
        if (chars <= 0) {
            const int f =
                lookup_ && lookup_->active() ? lookup_->fieldIndex(fields_[c].fieldName) : -1;
            chars = (f >= 0 && lookup_->fieldDef(f).size > 0 ? lookup_->fieldDef(f).size : 10) + 5;
        }
        const int px = view->fontMetrics().averageCharWidth() * chars + 8;
        view->setColumnWidth(c, px);
        total += px;
        if (fields_[c].fieldName.compare(resultField_, Qt::CaseInsensitive) == 0) result = c;
    }
    combo->setModelColumn(result);
    // The popup is made wide enough for all columns plus the scroll bar.
    view->setMinimumWidth(total + view->verticalScrollBar()->sizeHint().width() + 4);
    connect(combo, &QComboBox::activated, this,
            [this, combo] { emit const_cast<LookupComboEditor*>(this)->commitData(combo); });
    return combo;
}

void LookupComboEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString value = index.data(Qt::EditRole).toString();
    // An empty cell value selects nothing; otherwise the first row whose result column equals the
    // value is chosen.
    int found = -1;
    if (!value.isEmpty()) {
        auto* list = static_cast<LookupListModel*>(combo->model());
        for (int r = 0; r < list->rowCount() && found < 0; ++r)
            if (list->text(r, combo->modelColumn()) == value) found = r;
    }
    combo->setCurrentIndex(found);
    // The start text is the cell's own value.
    editor->setProperty(kStartText, value);
}

QString LookupComboEditor::editorText(QWidget* editor) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const int row = combo->currentIndex();
    // No choice, or no active lookup, gives an empty text. setRecNo counts from 1, so row 0 is
    // record 1.
    if (row < 0 || !lookup_ || !lookup_->active()) return {};
    const QString text =
        static_cast<LookupListModel*>(combo->model())->text(row, combo->modelColumn());
    // The chosen record becomes the lookup's current one for the editor's rules.
    if (lookup_->currentRow() != row) lookup_->setRecNo(row + 1);
    return text;
}

void LookupComboEditor::showPopup(QWidget* editor) const {
    auto* combo = static_cast<QComboBox*>(editor);
    combo->showPopup();
    // A popup wider than its combo box is moved so their right edges meet. With a box 100 wide and
    // a popup 250 wide, the popup starts 150 pixels to the left of the box.
    if (dropDownAlignment_ & Qt::AlignRight) {
        if (QWidget* popup = combo->view()->window(); popup && popup->width() > combo->width())
            popup->move(
                combo->mapToGlobal(QPoint(combo->width() - popup->width(), combo->height())));
    }
}

// ---------------------------------------------------------------- numbers and check boxes

QWidget* SpinCellEditor::makeEditor(QWidget* parent, const QModelIndex&) const {
    QAbstractSpinBox* box;
    // With no decimals an integer spin box is used: its range is truncated to int and its step is
    // at least 1, so a step of 0.5 becomes 1. The C locale keeps "." as the decimal point,
    // matching how stored text is parsed and written.
    if (decimals_ == 0) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(static_cast<int>(min_), static_cast<int>(max_));
        spin->setSingleStep(std::max(1, static_cast<int>(step_)));
        box = spin;
    } else {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setDecimals(decimals_);
        spin->setRange(min_, max_);
        spin->setSingleStep(step_);
        box = spin;
    }
    box->setLocale(QLocale::c());
    box->setFrame(false);
    return box;
}

void SpinCellEditor::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    // An empty cell starts the box at its minimum, and text the C locale cannot parse gives 0.
    const double v = text.isEmpty() ? min_ : QLocale::c().toDouble(text);
    if (auto* spin = qobject_cast<QSpinBox*>(editor))
        spin->setValue(static_cast<int>(v));
    else
        static_cast<QDoubleSpinBox*>(editor)->setValue(v);
    static_cast<QAbstractSpinBox*>(editor)->selectAll();
    // An empty cell stays empty unless a number is chosen.
    editor->setProperty(kStartText, text.isEmpty() ? editorText(editor) : text);
}

QString SpinCellEditor::editorText(QWidget* editor) const {
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) return QString::number(spin->value());
    // Fixed notation with the editor's decimals, so 3.5 with 2 decimals becomes "3.50".
    return QString::number(static_cast<QDoubleSpinBox*>(editor)->value(), 'f', decimals_);
}

// ---------------------------------------------------------------- dialog cells

namespace {

// A dialog opens only on the current row, in an editable model, in a column that is neither
// read-only nor greyed for that row.
bool dialogAllowed(const DataGrid* grid, const QModelIndex& index) {
    const DataGridModel* m = gridModelOf(index);
    if (!grid || !m || !index.isValid() || !m->editable()) return false;
    if (m->column(index.column()).readOnly || m->isGreyed(index.row(), index.column()))
        return false;
    return index.row() == grid->currentRow();
}

}  // namespace

// Errors from the handler are shown through the grid. The result is true whenever the handler ran,
// even when it threw, and false when the dialog is not allowed or no handler is set.
bool DialogCellEditor::dropDown(const QModelIndex& index) {
    if (!dialogAllowed(grid(), index) || !handler_) return false;
    try {
        handler_(*grid(), index.row(), index.column());
    } catch (const std::exception& e) {
        grid()->reportError(e);
    }
    return true;
}

bool DialogCellEditor::editorEvent(QEvent* event, QAbstractItemModel* model,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    // A left-button release inside the cell opens the dialog, and the result says whether it was
    // handled.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()))
            return dropDown(index);
    }
    return GridCellEditor::editorEvent(event, model, option, index);
}

void DialogCellEditor::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    GridCellEditor::paint(painter, option, index);
    if (!(option.state & QStyle::State_HasFocus) || !dialogAllowed(grid(), index)) return;
    // The current cell shows the button that opens the dialog.
    const int side = option.rect.height();
    QStyleOptionButton button;
    button.rect = QRect(option.rect.right() - side + 1, option.rect.top(), side, side);
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    button.text = QStringLiteral("\u2026");
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
}
