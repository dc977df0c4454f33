/*
 * Serves a dataset's rows to Qt views as a table model and writes what the user types back into
 * the dataset's record buffer. Columns are matched to dataset fields by name in resolveFields, and
 * fields_ holds those field indexes. They hold only for the open dataset, so the mapping is
 * rebuilt whenever the columns, the dataset or its layout change. Reads go through cellValue,
 * which swallows failures. Writes go through writeCell, which checks canEdit, moves the cursor to
 * the row, puts the dataset into edit and emits cellWritten. dataEvent turns each dataset event
 * into the narrowest model signal, counts its nesting in eventDepth_ and always ends with
 * cursorEvent so the grid can bring its current cell in line.
 */
#include "editors/ui/data_grid_model.h"

#include <QFont>

#include "editors/ui/cell_editors.h"
#include "editors/ui/display_format.h"
#include "profile/errors.h"
#include "profile/text.h"

QString GridValueText(const FieldValue& value, const FieldDef& def, const QString& format) {
    if (value.isNull()) return {};
    switch (def.type) {
        case FieldType::ftBoolean:
            return value.toInt() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::ftSmallint:
        case FieldType::ftInteger:
        case FieldType::ftAutoInc:
            // Without a format an integer shows plainly (42 gives "42"); with one it goes through
            // the float formatter.
            if (format.isEmpty()) return QString::number(value.toInt());
            return ruvo::FormatFloat(format, static_cast<double>(value.toInt()));
        case FieldType::ftFloat:
        case FieldType::ftDateTime:
            return ruvo::FormatFloat(format, value.toFloat());
        case FieldType::ftBytes:
        case FieldType::ftBlob: {
            QByteArray b = value.toBytes();
            // Byte and blob values are cut at the first NUL, so "AB\0\0" shows as "AB".
            if (const qsizetype nul = b.indexOf('\0'); nul >= 0) b.truncate(nul);
            return ruvo::cp1252ToString(b);
        }
        case FieldType::ftString:
        case FieldType::ftMemo:
            break;
    }
    // Strings and memos decode all their bytes, with no cut at a NUL.
    return ruvo::cp1252ToString(value.toBytes());
}

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

DataGridModel::~DataGridModel() {
    // Unlinks so the dataset stops sending events to a model that is being destroyed.
    if (Dataset* ds = dataset()) ds->removeLink(this);
}

void DataGridModel::setDataset(Dataset* ds) {
    // The same dataset again causes no reset and no cursorEvent.
    if (ds == dataset()) return;
    beginResetModel();
    // The old dataset is unlinked before the new one is linked, so its events no longer reach the
    // model.
    if (Dataset* old = dataset()) old->removeLink(this);
    if (ds) ds->addLink(this);
    // The mapping is rebuilt inside the reset, so views never read the new dataset through old
    // field indexes.
    resolveFields();
    rows_ = ds && ds->active() ? ds->recordCount() : 0;
    indicatorRow_ = -1;
    endResetModel();
    emit cursorEvent();
}

void DataGridModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    resolveFields();
    endResetModel();
    emit cursorEvent();
}

void DataGridModel::setEditable(bool on) {
    editable_ = on;
    refreshCells();
}

int DataGridModel::columnOf(const QString& fieldName) const {
    // The name comparison ignores case and the first match wins.
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    return -1;
}

int DataGridModel::fieldOf(int c) const {
    // Also gives -1 where resolveFields left -1 (closed dataset or unknown field).
    if (!dataset() || c < 0 || c >= static_cast<int>(fields_.size())) return -1;
    return fields_[static_cast<size_t>(c)];
}

const FieldDef* DataGridModel::fieldDefOf(int c) const {
    const int f = fieldOf(c);
    return f < 0 ? nullptr : &dataset()->fieldDef(f);
}

void DataGridModel::resolveFields() {
    // Every entry starts at -1, so a closed dataset leaves all columns unresolved.
    fields_.assign(columns_.size(), -1);
    if (!dataset() || !dataset()->active()) return;
    for (size_t c = 0; c < columns_.size(); ++c)
        fields_[c] = dataset()->fieldIndex(columns_[c].fieldName);
}

// ---------------------------------------------------------------- cells

FieldValue DataGridModel::cellValue(int row, int column) const {
    const int f = fieldOf(column);
    // Unresolved columns and rows outside 0..rows_-1 give a null value.
    if (f < 0 || row < 0 || row >= rows_) return {};
    // Read while the grid paints: a calculated field whose calculation fails shows
    // nothing rather than ending the paint.
    try {
        return dataset()->rowValue(row, f);
    } catch (const std::exception&) {
        return {};
    }
}

QString DataGridModel::cellText(int row, int column) const {
    const FieldDef* d = fieldDefOf(column);
    if (!d) return {};
    const GridColumn& col = columns_[static_cast<size_t>(column)];
    const FieldValue v = cellValue(row, column);
    // A column's own cell editor decides the text; otherwise the display format applies.
    return col.editor ? col.editor->cellText(v, *d, col) : GridValueText(v, *d, col.displayFormat);
}

QString DataGridModel::editText(int row, int column) const {
    const FieldDef* d = fieldDefOf(column);
    if (!d) return {};
    const GridColumn& col = columns_[static_cast<size_t>(column)];
    const FieldValue v = cellValue(row, column);
    // Like cellText, but with the edit format, giving the text the cell editor opens with.
    return col.editor ? col.editor->editText(v, *d, col) : GridValueText(v, *d, col.editFormat);
}

bool DataGridModel::isGreyed(int row, int column) const {
    // The rule is asked only for rows in range; other rows are never greyed.
    return greyRule && row >= 0 && row < rows_ && greyRule(row, column);
}

bool DataGridModel::isCheckColumn(int column) const {
    const GridColumn& col = columns_[static_cast<size_t>(column)];
    return col.editor && col.editor->isCheckBox();
}

bool DataGridModel::canEdit(int row, int column) const {
    // The grid-wide checks come first, then the column's, then the per-row rules.
    if (!editable_ || !dataset() || !dataset()->active() || dataset()->readOnly()) return false;
    if (column < 0 || column >= static_cast<int>(columns_.size())) return false;
    const GridColumn& col = columns_[static_cast<size_t>(column)];
    const FieldDef* d = fieldDefOf(column);
    if (col.readOnly || !d) return false;
    // A field that is not a data field can be changed only through the column's store.
    if (d->kind != FieldKind::fkData && !col.store) return false;
    if (readOnlyRule && row >= 0 && row < rows_ && readOnlyRule(row, column)) return false;
    return !isGreyed(row, column);
}

void DataGridModel::report(const std::exception& e) {
    if (!errorSink) return;
    // Other exceptions reach the sink as a general error carrying what() decoded from the local
    // 8-bit encoding.
    if (const auto* r = dynamic_cast<const RuvoException*>(&e))
        errorSink(*r);
    else
        errorSink(RuvoGeneralError(QString::fromLocal8Bit(e.what())));
}

bool DataGridModel::writeCell(int row, int column, const QString& text) {
    if (!canEdit(row, column)) return false;
    const GridColumn& col = columns_[static_cast<size_t>(column)];
    const int f = fieldOf(column);
    // An editor that is closed without a change writes nothing and leaves the dataset
    // browsing.
    const FieldValue old = cellValue(row, column);
    // Unchanged text returns true without going into edit. Without a store, text equal to the
    // unformatted value also counts as unchanged: an integer 5 shown as "5.00" and typed back as
    // "5" writes nothing.
    if (text == editText(row, column) ||
        (!col.store && text == GridValueText(old, dataset()->fieldDef(f), QString())))
        return true;
    try {
        // Edit and field writes act on the current record, so the cursor moves there first; RecNo
        // is 1-based, so row 4 is RecNo 5.
        if (dataset()->currentRow() != row) dataset()->setRecNo(row + 1);
        // The row the cursor actually landed on, used for cellWritten.
        const int at = dataset()->currentRow();
        dataset()->edit();
        if (col.store) {
            col.store(*dataset(), text);
        } else {
            QByteArray bytes = ruvo::stringToCp1252(text);
            // Commas are dropped from numeric input, so "1,234" is stored as "1234".
            if (dataset()->fieldDef(f).isNumeric()) bytes.replace(',', QByteArray());
            // Blank or whitespace-only text makes the field null rather than an empty string.
            if (bytes.trimmed().isEmpty())
                dataset()->field(f).clear();
            else
                dataset()->field(f).setString(bytes);
        }
        emit cellWritten(at, column);
        return true;
    } catch (const std::exception& e) {
        // Returns false after reporting, leaving the decision to the caller.
        report(e);
        return false;
    }
}

void DataGridModel::refreshCells() {
    // Skipped when empty, since index(-1, …) would be invalid.
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, static_cast<int>(columns_.size()) - 1));
}

// ---------------------------------------------------------------- QAbstractTableModel

int DataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    // Rows past rows_ give nothing, which covers views that ask before they hear of a removal.
    if (!index.isValid() || index.row() >= rows_) return {};
    const int row = index.row(), c = index.column();
    const GridColumn& col = columns_[static_cast<size_t>(c)];
    switch (role) {
        case Qt::DisplayRole:
            // Check columns show only their box, never text.
            return isCheckColumn(c) ? QVariant() : QVariant(cellText(row, c));
        case Qt::EditRole:
            return editText(row, c);
        case Qt::CheckStateRole:
            if (!isCheckColumn(c)) return {};
            return cellValue(row, c).toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            // The column's own horizontal alignment wins. Otherwise numbers other than booleans go
            // right, everything else left, and all cells are centred vertically.
            Qt::Alignment a = col.alignment & Qt::AlignHorizontal_Mask;
            if (!a) {
                const FieldDef* d = fieldDefOf(c);
                a = d && d->isNumeric() && d->type != FieldType::ftBoolean ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
            }
            return QVariant::fromValue(a | Qt::AlignVCenter);
        }
        case Qt::BackgroundRole: {
            // Greyed cells ignore any background from the style rule.
            if (isGreyed(row, c)) return greyColour;
            if (!styleRule) return {};
            GridCellStyle style;
            styleRule(row, c, style);
            return style.background.isValid() ? QVariant(style.background) : QVariant();
        }
        case Qt::FontRole:
        case Qt::ForegroundRole: {
            if (!styleRule) return {};
            GridCellStyle style;
            // The style rule runs once for each role asked for, so it may run several times per
            // painted cell and must answer the same each time.
            styleRule(row, c, style);
            if (role == Qt::ForegroundRole)
                return style.textColour.isValid() ? QVariant(style.textColour) : QVariant();
            // With neither bold nor italic no font is returned, and the view keeps its own font.
            if (!style.bold && !style.italic) return {};
            QFont font;
            font.setBold(style.bold);
            font.setItalic(style.italic);
            return font;
        }
        default:
            return {};
    }
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rows_) return false;
    if (role == Qt::CheckStateRole && isCheckColumn(index.column())) {
        // A check toggle becomes the text "1" or "0" so it takes the same writeCell path as typed
        // text.
        const bool on = value.toInt() == Qt::Checked;
        return writeCell(index.row(), index.column(),
                         on ? QStringLiteral("1") : QStringLiteral("0"));
    }
    if (role != Qt::EditRole) return false;
    return writeCell(index.row(), index.column(), value.toString());
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (canEdit(index.row(), index.column()))
        f |= isCheckColumn(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
        if (role == Qt::DisplayRole) {
            QString t = columns_[static_cast<size_t>(section)].title;
            // '~' in a title splits it into lines: "Unit~price" shows on two lines.
            return t.replace(QLatin1Char('~'), QLatin1Char('\n'));
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    }
    // The indicator column: the current record, and whether it is being edited or is new.
    if (role != Qt::DisplayRole || !dataset() || !dataset()->active() ||
        section != dataset()->currentRow())
        return {};
    // Only the dataset's current row gets a mark, which tells editing, inserting and browsing
    // apart.
    switch (dataset()->state()) {
        case DataSetState::dsEdit:
            return QStringLiteral("\u270E");
        case DataSetState::dsInsert:
            return QStringLiteral("*");
        default:
            return QStringLiteral("\u25B6");
    }
}

// ---------------------------------------------------------------- dataset events

void DataGridModel::resetRows() {
    // Rebuilds the field mapping and row count from scratch. The indicator is cleared and set
    // again by the next scroll or state event.
    beginResetModel();
    resolveFields();
    rows_ = dataset() && dataset()->active() ? dataset()->recordCount() : 0;
    indicatorRow_ = -1;
    endResetModel();
}

void DataGridModel::rowChanged(int row) {
    if (row < 0 || row >= rows_ || columns_.empty()) return;
    emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
}

void DataGridModel::indicatorChanged(int row) {
    // The old indicator row is always refreshed; the new one only when it differs, so a repeat
    // does not signal twice.
    const int old = indicatorRow_;
    indicatorRow_ = row;
    if (old >= 0 && old < rows_) emit headerDataChanged(Qt::Vertical, old, old);
    if (row >= 0 && row < rows_ && row != old) emit headerDataChanged(Qt::Vertical, row, row);
}

void DataGridModel::dataEvent(Dataset& ds, DataEvent ev, int info) {
    // Counts nesting for handlingEvent; the destructor undoes the count even when an exception
    // leaves the switch.
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } depth(eventDepth_);
    switch (ev) {
        case DataEvent::deLayoutChange:
        case DataEvent::deDataSetChange:
            resetRows();
            break;
        case DataEvent::deFieldChange:
            rowChanged(ds.currentRow());
            break;
        case DataEvent::deRecordChange:
            rowChanged(info);
            break;
        case DataEvent::deUpdateState:
            rowChanged(ds.currentRow());
            // A change of state repaints the row and changes the indicator's mark.
            indicatorChanged(ds.currentRow());
            emit stateChanged(info);
            break;
        case DataEvent::deDataSetScroll:
            indicatorChanged(info);
            break;
        case DataEvent::deRowInserted:
            // An insert may land at rows_ (an append); any other position outside the rows forces
            // a full reset.
            if (info < 0 || info > rows_) {
                resetRows();
                break;
            }
            beginInsertRows(QModelIndex(), info, info);
            ++rows_;
            // Rows at or below the insert shift down: an indicator on row 3 with an insert at 2
            // moves to 4.
            if (indicatorRow_ >= info) ++indicatorRow_;
            endInsertRows();
            break;
        case DataEvent::deRowRemoved:
            if (info < 0 || info >= rows_) {
                resetRows();
                break;
            }
            beginRemoveRows(QModelIndex(), info, info);
            --rows_;
            if (indicatorRow_ == info)
                indicatorRow_ = -1;
            else if (indicatorRow_ > info)
                --indicatorRow_;
            endRemoveRows();
            // After a removal the indicator follows the dataset's current row.
            indicatorChanged(ds.currentRow());
            break;
        case DataEvent::deRowMoved: {
            const int to = ds.currentRow();
            if (info < 0 || info >= rows_ || to < 0 || to >= rows_) {
                resetRows();
                break;
            }
            if (to != info) {
                // Qt's destination is the position before the move, so a move down needs to+1: row
                // 2 to 5 passes 6.
                beginMoveRows(QModelIndex(), info, info, QModelIndex(), to > info ? to + 1 : to);
                endMoveRows();
            }
            rowChanged(to);
            indicatorChanged(to);
            break;
        }
    }
    // A view that missed a change of the row count would show wrong rows: start again.
    if (ds.active() ? rows_ != ds.recordCount() && ev != DataEvent::deUpdateState : rows_ != 0)
        resetRows();
    // Sent after every event, including ones that did not move the cursor.
    emit cursorEvent();
}
