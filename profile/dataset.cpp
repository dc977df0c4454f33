/*
 * Keeps a whole table of the Database in memory and moves a cursor over it. open reads every
 * stored row (rowid, _seq and the data fields) into rows_ by rowid; computeOrder picks the order
 * from an index name, field names or the primary key; sortedRows keeps up to six sorted copies;
 * rebuildView cuts the visible list view_ down to the master's key and the filters, and cur_
 * indexes view_. Edits go to a buffer (editBuf_ or pending_) until post writes them, either to the
 * file or as pending records whose unique keys are checked here. Raising version_ invalidates the
 * lookup indexes and position-dependent calculated fields. Links hear of every change through
 * notify, and a MasterLink makes a detail dataset follow its master's current key.
 */
#include "profile/dataset.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "profile/errors.h"
#include "profile/text.h"

namespace {

// Error texts shared by several methods; kNotEditing is also raised when a data field is set from
// inside the calculated-fields event.
const QString kNotEditing = QStringLiteral("Dataset not in edit or insert mode");
const QString kReadOnly = QStringLiteral("Cannot modify a read-only dataset");
const QString kEmpty = QStringLiteral("Cannot perform this operation on an empty dataset");
const QString kClosed = QStringLiteral("Cannot perform this operation on a closed dataset");

// Splits a field list on ';', trims each name and drops empty parts, so " a; b;;c" gives
// ["a","b","c"].
QStringList splitFields(const QString& fields) {
    QStringList out;
    for (const QString& f : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) out << f.trimmed();
    return out;
}

}  // namespace

// The link by which a detail table follows its master's current record.
class MasterLink : public DataLink {
  public:
    // Holds its detail by reference. The detail owns the link through masterLink_, and the master
    // only keeps a pointer to it in links_.
    explicit MasterLink(Dataset& detail) : detail_(detail) {}
    bool isDetailLink() const override { return true; }
    // Every listed event from the master only asks the detail to compare keys; masterChanged
    // rebuilds only when the key differs. Other events, such as a single field being changed
    // during an edit, do not move the detail.
    void dataEvent(Dataset&, DataEvent ev, int) override {
        switch (ev) {
            case DataEvent::deDataSetScroll:
            case DataEvent::deDataSetChange:
            case DataEvent::deRecordChange:
            case DataEvent::deRowInserted:
            case DataEvent::deRowRemoved:
            case DataEvent::deRowMoved:
            case DataEvent::deLayoutChange:
            case DataEvent::deUpdateState:
                detail_.masterChanged();
                break;
            default:
                break;
        }
    }
    Dataset& detail_;
    // Compared with the master's current key in masterChanged, so scrolling the master within one
    // key leaves the detail and its cursor alone.
    QList<FieldValue> lastKey;  // the master key whose rows the detail shows
};

// A link destroyed while attached takes itself out of its dataset's list, so notify never calls
// into a freed link.
DataLink::~DataLink() {
    if (ds_) ds_->removeLink(this);
}

// ---------------------------------------------------------------- Filter, RecordRef

Filter Filter::equals(const QString& field, const QByteArray& value) {
    // The text form is "field=value"; the test compares the field's value as bytes with the given
    // bytes, whatever the field's type.
    Filter f;
    f.text = field + QLatin1Char('=') + QString::fromLatin1(value);
    f.accept = [field, value](const RecordRef& r) { return r.value(field).toBytes() == value; };
    return f;
}

// A null value never matches. The comparison goes through toFloat, so an integer field holding 3
// matches 3.0.
Filter Filter::equalsNumber(const QString& field, double value) {
    Filter f;
    f.text = field + QLatin1Char('=') + QString::fromLatin1(FloatToText(value));
    f.accept = [field, value](const RecordRef& r) {
        const FieldValue v = r.value(field);
        return !v.isNull() && v.toFloat() == value;
    };
    return f;
}

// Reads through valueOfRow, so filters can test calculated and lookup fields as well as stored
// ones.
FieldValue RecordRef::value(int field) const {
    return ds_.valueOfRow(row_, field);
}

// An unknown name raises here, whereas fieldIndex only returns -1.
FieldValue RecordRef::value(const QString& field) const {
    const int i = ds_.fieldIndex(field);
    if (i < 0) throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(field));
    return ds_.valueOfRow(row_, i);
}

// ---------------------------------------------------------------- Field

const FieldDef& Field::def() const {
    // A Field is only a dataset pointer and an index. Its definition and value are looked up on
    // every call, so the same Field follows whichever record is active.
    return ds_->fieldDef(index_);
}
FieldValue Field::value() const {
    return ds_->activeValue(index_);
}

QByteArray Field::asString() const {
    return text(def(), value());
}

// Null gives an empty array, booleans give "True" or "False", and every other type gives its
// stored bytes form.
QByteArray Field::text(const FieldDef& def, const FieldValue& v) {
    if (v.isNull()) return {};
    if (def.type == FieldType::ftBoolean) return v.toInt() ? "True" : "False";
    return v.toBytes();
}

// Each setter goes through setActiveValue, which normalises the value to the field's type and
// requires edit or insert mode (or the calculated-fields event).
void Field::setValue(const FieldValue& v) {
    ds_->setActiveValue(index_, v);
}
void Field::setInteger(qint64 v) {
    ds_->setActiveValue(index_, FieldValue::integer(v));
}
void Field::setFloat(double v) {
    ds_->setActiveValue(index_, FieldValue::real(v));
}
void Field::setString(const QByteArray& v) {
    ds_->setActiveValue(index_, FieldValue::bytes(v));
}
void Field::clear() {
    ds_->setActiveValue(index_, FieldValue());
}

// ---------------------------------------------------------------- Dataset: structure

Dataset::Dataset(Database& db, QString tableName) : db_(&db), tableName_(std::move(tableName)) {}

// close may throw (a post of a pending edit, a commit); a destructor must not, so the error is
// dropped. The master is detached first so that its list no longer holds this dataset's link.
Dataset::~Dataset() {
    try {
        close();
    } catch (...) {
    }
    clearMasterSource();
    // Each link still attached forgets this dataset, so that its own destructor does not call
    // removeLink on it. A MasterLink here belongs to a detail of this dataset: that detail loses
    // its master and the link is freed here, after being released from the detail's pointer so it
    // is not freed twice.
    for (DataLink* l : links_) {
        l->ds_ = nullptr;
        if (auto* ml = dynamic_cast<MasterLink*>(l)) {
            ml->detail_.master_ = nullptr;
            ml->detail_.masterLink_.release();  // owned by the detail; freed below
            delete ml;
        }
    }
    links_.clear();
}

// Extra fields may only be added while closed, because open builds defs_ once from the schema plus
// extra_. Their values come from events.onCalcFields.
void Dataset::addCalculatedField(const QString& name, FieldType type, int size) {
    if (active()) throw EDatabaseError(QStringLiteral("Cannot add a field to an open dataset"));
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.kind = FieldKind::fkCalculated;
    extra_ << d;
}

// Only the definition is stored here; lookupValue works out the value each time it is read, from
// the lookup dataset's visible rows.
void Dataset::addLookupField(const QString& name, FieldType type, int size, Dataset* lookup,
                             const QString& keyFields, const QString& lookupKeyFields,
                             const QString& resultField) {
    if (active()) throw EDatabaseError(QStringLiteral("Cannot add a field to an open dataset"));
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.kind = FieldKind::fkLookup;
    d.lookupDataSet = lookup;
    d.keyFields = keyFields;
    d.lookupKeyFields = lookupKeyFields;
    d.lookupResultField = resultField;
    extra_ << d;
}

// While closed, the list is read again from the database's schema with the extra fields after it;
// while open, it is the list fixed at open.
QList<FieldDef> Dataset::fieldDefs() const {
    if (active()) return defs_;
    QList<FieldDef> all = db_->schema(tableName_).fields;
    return all + extra_;
}

// The cache is keyed by the exact text asked for, so "Code" and "CODE" get two entries that point
// at the same field. A miss is cached as -1 as well. open clears the cache because defs_ changes.
int Dataset::fieldIndex(const QString& name) const {
    // The lists ask for the same few names for every record: each is matched once.
    if (auto it = fieldIndexCache_.find(name); it != fieldIndexCache_.end()) return it->second;
    int found = -1;
    for (int i = 0; i < defs_.size() && found < 0; ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
    fieldIndexCache_.emplace(name, found);
    return found;
}

// The pointer stays good until the dataset is opened again, which rebuilds fields_.
Field* Dataset::findField(const QString& name) {
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : &fields_[static_cast<size_t>(i)];
}

Field& Dataset::fieldByName(const QString& name) {
    Field* f = findField(name);
    if (!f) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(tableName_, name));
    return *f;
}

// Resolved lists are cached per field-list text. An unknown name raises before anything is stored,
// so a failed list is resolved again on its next use.
const QList<int>& Dataset::resolveFields(const QString& fields) const {
    if (auto it = resolvedFields_.find(fields); it != resolvedFields_.end()) return it->second;
    QList<int> out;
    for (const QString& f : splitFields(fields)) {
        const int i = fieldIndex(f);
        if (i < 0)
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(tableName_, f));
        out << i;
    }
    return resolvedFields_.emplace(fields, std::move(out)).first->second;
}

// ---------------------------------------------------------------- open and close

void Dataset::open() {
    // The index is checked before any member changes, so a refused open leaves the dataset as it
    // was.
    if (active()) return;
    const TableSchema s = db_->schema(tableName_);
    if (!indexName_.isEmpty() && !findIndex(s.indexes, indexName_))
        throw EDatabaseError(unknownIndex(indexName_));
    // The stored columns come first in defs_; indexes from dataFields_ on are the calculated and
    // lookup fields.
    defs_ = s.fields;
    dataFields_ = static_cast<int>(defs_.size());
    defs_ += extra_;
    fieldIndexCache_.clear();
    resolvedFields_.clear();
    fields_.clear();
    fields_.reserve(static_cast<size_t>(defs_.size()));
    for (int i = 0; i < defs_.size(); ++i) fields_.emplace_back(this, i);
    indexes_ = s.indexes;
    // table_ must be set before loadRows, which reads its pending records and raises its
    // rowIdMark.
    table_ = &db_->tableState(tableName_);
    // The data-field definitions handed to addPending with each deferred record.
    dataDefs_ = defs_.mid(0, dataFields_);
    loadRows();
    db_->registerDataset(this);
    state_ = DataSetState::dsBrowse;
    computeOrder();
    rebuildView(nullptr);
    bof_ = true;
    // An empty view starts with both bof and eof set.
    eof_ = view_.empty();
    notify(DataEvent::deLayoutChange, 0);
}

// An edit in progress is cancelled, not posted. The prepared statements go with the rows because
// their column lists depend on defs_.
void Dataset::close() {
    if (!active()) return;
    if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert) cancel();
    insertStmt_.reset();
    updateStmt_.reset();
    deleteStmt_.reset();
    rowIdStmt_.reset();
    rows_.clear();
    sorted_.clear();
    view_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    state_ = DataSetState::dsInactive;
    forgetUnique();
    db_->unregisterDataset(this);
    // Pending records are left with the database, which writes them if the table is read or
    // committed later.
    table_ = nullptr;  // a table dropped meanwhile takes its state along
    // The records still pending stay with the database (a table filled and dropped is
    // never written).
    if (!db_->readOnly()) db_->commitWritten();
    // Raising version_ makes any lookup index or calculated value made so far stale.
    ++version_;
    notify(DataEvent::deLayoutChange, 0);
}

// The slot's address says which statement is wanted. With data fields a and b, the insert lists
// _seq, a, b with three marks, and the update sets _seq, a and b and takes the rowid as parameter
// 4 (dataFields_ + 2), the layout writeInsert and writeUpdate bind.
Statement& Dataset::statement(std::unique_ptr<Statement>& slot) {
    // Each statement is prepared at its first use: many tables are only ever filled.
    if (slot) return *slot;
    const QString t = Database::quote(tableName_);
    QString sql;
    if (&slot == &insertStmt_ || &slot == &updateStmt_) {
        QStringList cols{QStringLiteral("\"_seq\"")}, marks{QStringLiteral("?")}, sets;
        for (int i = 0; i < dataFields_; ++i) {
            cols << Database::quote(defs_[i].name);
            marks << QStringLiteral("?");
            sets << Database::quote(defs_[i].name) + QStringLiteral("=?");
        }
        sql = &slot == &insertStmt_
                  ? QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                        .arg(t, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                  : QStringLiteral("UPDATE %1 SET \"_seq\"=?,%2 WHERE rowid=?")
                        .arg(t, sets.join(QLatin1Char(',')));
    } else if (&slot == &deleteStmt_) {
        sql = QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(t);
    } else {
        // The last slot, rowIdStmt_, moves a row to a new rowid; writeInsert binds the new id
        // first and the old one second.
        sql = QStringLiteral("UPDATE %1 SET rowid=? WHERE rowid=?").arg(t);
    }
    slot = std::make_unique<Statement>(db_->prepare(sql));
    return *slot;
}

// rows_ is emptied before the read; maxSeq_ is rebuilt from the rows read, so new records are
// placed after the highest _seq.
void Dataset::loadRows() {
    rows_.clear();
    sorted_.clear();
    maxSeq_ = 0;
    // A table not in the file yet and without pending records has none.
    if (!db_->unmade(tableName_) || !table_->pending.empty()) readRows();
    // inStep_ marks rows_ as holding exactly what the table holds, which defers() needs before
    // keeping new records in memory.
    forgetUnique();
    inStep_ = true;
    ++version_;
}

// Column 0 is the rowid, column 1 is _seq, and data field i is column i + 2.
void Dataset::readRows() {
    QStringList cols{QStringLiteral("rowid"), QStringLiteral("\"_seq\"")};
    for (int i = 0; i < dataFields_; ++i) cols << Database::quote(defs_[i].name);
    Statement st = db_->prepare(QStringLiteral("SELECT %1 FROM %2")
                                    .arg(cols.join(QLatin1Char(',')), Database::quote(tableName_)));
    while (st.step()) {
        auto row = std::make_shared<DsRow>();
        row->rowid = st.columnInt(0);
        row->seq = st.columnDouble(1);
        row->values.reserve(static_cast<size_t>(dataFields_));
        for (int i = 0; i < dataFields_; ++i) row->values.push_back(st.column(i + 2, defs_[i]));
        maxSeq_ = std::max(maxSeq_, row->seq);
        // rowIdMark rises to the highest rowid read, so writeInsert never hands out an id at or
        // below it.
        table_->rowIdMark = std::max(table_->rowIdMark, row->rowid);
        const qint64 id = row->rowid;
        // The hint is cheapest when rows arrive in rising rowid order; the map stays correct in
        // any other order.
        rows_.emplace_hint(rows_.end(), id, std::move(row));
    }
}

// A pending edit is posted or cancelled first. The cursor stays on the same rowid when it is still
// there and visible.
void Dataset::refresh() {
    requireActive();
    checkBrowseMode();
    const qint64 keep = cur_ >= 0 ? view_[static_cast<size_t>(cur_)]->rowid : 0;
    const int oldCur = cur_;
    loadRows();
    auto it = rows_.find(keep);
    rebuildView(it != rows_.end() ? it->second.get() : nullptr);
    // When the current record went away, the cursor keeps its old position, clamped to the new
    // size: at 6 of 10 with the row gone and 9 left, it stays at 6.
    if (it == rows_.end() && !view_.empty())
        cur_ = std::clamp(oldCur, 0, static_cast<int>(view_.size()) - 1);
    invalidateCalcFields();
    notify(DataEvent::deDataSetChange, 0);
}

// ---------------------------------------------------------------- order and view

const IndexDef* Dataset::primaryIndex() const {
    for (const IndexDef& ix : indexes_)
        if (ix.isPrimary()) return &ix;
    return nullptr;
}

// A named index wins over field names; with neither, the primary key orders the view. With no
// primary key either, orderIdx_ stays empty and only _seq (insertion place) orders the rows.
void Dataset::computeOrder() {
    orderIdx_.clear();
    masterIdx_.clear();
    if (!active()) return;
    QStringList fields = orderFields_;
    if (fields.isEmpty() || !indexName_.isEmpty()) {
        fields.clear();
        const IndexDef* ix = nullptr;
        ix = indexName_.isEmpty() ? primaryIndex() : findIndex(indexes_, indexName_);
        if (ix) fields = ix->fields;
        // orderFields_ takes the index's fields, so findKey can check how many key values the
        // current order allows.
        orderFields_ = indexName_.isEmpty() && !ix ? QStringList() : fields;
    }
    for (const QString& f : fields) {
        const int i = fieldIndex(f);
        // Only stored fields can order the view; a calculated or unknown field raises.
        if (i < 0 || i >= dataFields_)
            throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(tableName_, f));
        orderIdx_.push_back(i);
    }
    // The detail's master fields take the first k places of the order. Only their count is
    // checked, so the index must start with the detail fields that match the master fields, in the
    // same order.
    if (master_) {
        const int k = static_cast<int>(splitFields(masterFieldsText_).size());
        if (static_cast<int>(orderIdx_.size()) < k)
            throw EDatabaseError(
                QStringLiteral("%1: the current index does not match the master fields")
                    .arg(tableName_));
        masterIdx_.assign(orderIdx_.begin(), orderIdx_.begin() + k);
    }
    // Records equal on the index follow the primary key, then the physical order.
    if (const IndexDef* pk = primaryIndex(); pk && !fields.isEmpty() && fields != pk->fields) {
        for (const QString& f : pk->fields) {
            const int i = fieldIndex(f);
            if (i >= 0 && std::find(orderIdx_.begin(), orderIdx_.end(), i) == orderIdx_.end())
                orderIdx_.push_back(i);
        }
    }
}

// Whether the two value lists agree in every one of the fields.
static bool keepsFields(const std::vector<int>& fields, const std::vector<FieldValue>& a,
                        const std::vector<FieldValue>& b) {
    for (int i : fields)
        if (!(a[static_cast<size_t>(i)] == b[static_cast<size_t>(i)])) return false;
    return true;
}

// Rows equal on every order field are told apart by _seq, so two different rows compare equal only
// when they share a _seq.
int Dataset::compareBy(const std::vector<int>& order, const DsRow& a, const DsRow& b) const {
    for (int i : order) {
        const int c =
            FieldValue::compare(a.values[static_cast<size_t>(i)], b.values[static_cast<size_t>(i)]);
        if (c != 0) return c;
    }
    return a.seq == b.seq ? 0 : (a.seq < b.seq ? -1 : 1);
}

// Returns the index of the first row not less than this one, which is where it goes.
size_t Dataset::placeIn(const std::vector<int>& order, const std::vector<DsRow*>& rows,
                        const DsRow& row) const {
    // A table filled in its order takes each new record after the last, without a search.
    if (rows.empty() || compareBy(order, *rows.back(), row) < 0) return rows.size();
    auto it = std::lower_bound(rows.begin(), rows.end(), &row, [&](const DsRow* x, const DsRow* y) {
        return compareBy(order, *x, *y) < 0;
    });
    return static_cast<size_t>(it - rows.begin());
}

// view_ is kept in orderIdx_ order, so a visible row's place in it can be found by halving.
size_t Dataset::sortedPosition(const DsRow& row) const {
    return placeIn(orderIdx_, view_, row);
}

// Returns false when the master is closed, has no current row or has a null key part: the detail
// shows nothing then. Without a master it returns true with an empty key.
bool Dataset::masterKey(std::vector<FieldValue>& key) const {
    key.clear();
    if (!master_) return true;
    if (!master_->active()) return false;
    const DsRow* m = master_->activeRow();
    if (!m) return false;
    for (int i : master_->resolveFields(masterFieldsText_)) {
        key.push_back(master_->valueOfRow(*m, i));
        if (key.back().isNull()) return false;
    }
    return true;
}

// The single-row check used by post and reposition. Only the first masterIdx_.size() master fields
// are compared against the row, but a null in any master field hides it.
bool Dataset::passes(const DsRow& row) const {
    if (master_) {
        // The master's key, compared as it is read: a null part shows no record.
        if (!master_->active()) return false;
        const DsRow* m = master_->activeRow();
        if (!m) return false;
        const QList<int>& fields = master_->resolveFields(masterFieldsText_);
        for (size_t k = 0; k < static_cast<size_t>(fields.size()); ++k) {
            const int f = fields[static_cast<qsizetype>(k)];
            // The reference binds to the stored value when there is one, and only a calculated or
            // lookup master field is copied into computed.
            FieldValue computed;
            const FieldValue& v = f < master_->dataFields_
                                      ? m->values[static_cast<size_t>(f)]
                                      : (computed = master_->valueOfRow(*m, f));
            if (v.isNull()) return false;
            if (k < masterIdx_.size() &&
                FieldValue::compare(row.values[static_cast<size_t>(masterIdx_[k])], v) != 0)
                return false;
        }
    }
    return passesFilters(row);
}

bool Dataset::passesFilters(const DsRow& row) const {
    if (filters_.isEmpty()) return true;
    const RecordRef ref(*this, row);
    for (const Filter& f : filters_)
        if (f.accept && !f.accept(ref)) return false;
    return true;
}

// The form used by rebuildView's loop, with the master's key worked out once for every row.
bool Dataset::passes(const DsRow& row, bool masterHasRow,
                     const std::vector<FieldValue>& key) const {
    if (master_) {
        if (!masterHasRow) return false;
        for (size_t k = 0; k < masterIdx_.size() && k < key.size(); ++k)
            if (FieldValue::compare(row.values[static_cast<size_t>(masterIdx_[k])], key[k]) != 0)
                return false;
    }
    return passesFilters(row);
}

// Kept orders form a most-recently-used list: a hit moves to the front. The reference stays good
// only until sorted_ changes again.
const std::vector<DsRow*>& Dataset::sortedRows() const {
    for (auto it = sorted_.begin(); it != sorted_.end(); ++it) {
        if (it->order != orderIdx_) continue;
        sorted_.splice(sorted_.begin(), sorted_, it);
        return sorted_.front().rows;
    }
    SortedRows s;
    s.order = orderIdx_;
    s.rows.reserve(rows_.size());
    // rows_ is walked in rowid order.
    for (const auto& [id, row] : rows_) s.rows.push_back(row.get());
    // The records come in the order they were added, which is often already this one.
    const auto before = [this](const DsRow* x, const DsRow* y) { return compareRows(*x, *y) < 0; };
    if (!std::is_sorted(s.rows.begin(), s.rows.end(), before))
        std::sort(s.rows.begin(), s.rows.end(), before);
    sorted_.push_front(std::move(s));
    // A table is seldom shown in more than a few orders; the least recently used goes.
    constexpr size_t kKeptOrders = 6;
    if (sorted_.size() > kKeptOrders) sorted_.pop_back();
    return sorted_.front().rows;
}

// Each kept order gets the row at its place, so none of them needs sorting again.
void Dataset::sortedInsert(DsRow* row) {
    for (SortedRows& s : sorted_)
        s.rows.insert(s.rows.begin() + static_cast<ptrdiff_t>(placeIn(s.order, s.rows, *row)), row);
}

// The place found by halving is tried first; when the row is not there, a linear search finds it.
void Dataset::sortedErase(const DsRow* row) {
    for (SortedRows& s : sorted_) {
        auto at = s.rows.begin() + static_cast<ptrdiff_t>(placeIn(s.order, s.rows, *row));
        if (at == s.rows.end() || *at != row) at = std::find(s.rows.begin(), s.rows.end(), row);
        if (at != s.rows.end()) s.rows.erase(at);
    }
}

// An order whose fields the edit left alone keeps its place for the row; otherwise the row is
// taken out and put back at its new place.
void Dataset::sortedUpdate(DsRow* row, const std::vector<FieldValue>& before) {
    for (SortedRows& s : sorted_) {
        if (keepsFields(s.order, before, row->values)) continue;
        auto old = std::find(s.rows.begin(), s.rows.end(), row);
        if (old != s.rows.end()) s.rows.erase(old);
        s.rows.insert(s.rows.begin() + static_cast<ptrdiff_t>(placeIn(s.order, s.rows, *row)), row);
    }
}

// Rebuilds the visible list from the first kept order, the master's key and the filters, then puts
// the cursor on keep when it is still visible, else on the first row.
void Dataset::rebuildView(const DsRow* keep) {
    view_.clear();
    std::vector<FieldValue> key;
    const bool any = masterKey(key);
    const std::vector<DsRow*>& all = sortedRows();
    auto from = all.begin(), to = all.end();
    if (master_ && !any) {
        from = to;
    } else if (master_) {
        // The master fields lead the order, so the rows of the master's key lie together;
        // they are found by halving when the key's values are of the fields' own kind (a
        // number against a text compares by text, in another order than the index's).
        bool ordered = key.size() <= masterIdx_.size();
        for (size_t k = 0; k < key.size() && ordered; ++k)
            ordered = defs_[masterIdx_[k]].isNumeric() ? key[k].isInteger() || key[k].isReal()
                                                       : key[k].isBytes();
        if (ordered) {
            const auto cmpKey = [&](const DsRow* r) {
                for (size_t k = 0; k < key.size(); ++k) {
                    const int c =
                        FieldValue::compare(r->values[static_cast<size_t>(masterIdx_[k])], key[k]);
                    if (c != 0) return c;
                }
                return 0;
            };
            from = std::partition_point(all.begin(), all.end(),
                                        [&](const DsRow* r) { return cmpKey(r) < 0; });
            to = std::partition_point(from, all.end(),
                                      [&](const DsRow* r) { return cmpKey(r) == 0; });
        }
    }
    // Without a master, or when the key's kinds do not allow halving, every row is tested.
    view_.reserve(static_cast<size_t>(to - from));
    for (auto it = from; it != to; ++it)
        if (passes(**it, any, key)) view_.push_back(*it);
    ++version_;
    // The view now shows the rows of the master's current key.
    if (masterLink_) static_cast<MasterLink*>(masterLink_.get())->lastKey = currentMasterKey();
    cur_ = view_.empty() ? -1 : 0;
    if (keep) {
        const int i = viewIndexOf(keep);
        if (i >= 0) cur_ = i;
    }
    // bof_ is set when the cursor is on the first row or there is none.
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
}

// Rows with a rowid are found by halving in an ordered view; a row being inserted (rowid 0) or an
// unordered view falls back to a linear search. Returns -1 when the row is not visible.
int Dataset::viewIndexOf(const DsRow* row) const {
    if (!row) return -1;
    if (row->rowid != 0 && !orderIdx_.empty()) {
        size_t p = sortedPosition(*row);
        if (p < view_.size() && view_[p] == row) return static_cast<int>(p);
    }
    auto it = std::find(view_.begin(), view_.end(), row);
    return it == view_.end() ? -1 : static_cast<int>(it - view_.begin());
}

// The index is made in the database and the index list read back from its schema. The unique key
// sets are dropped so the next check includes a new unique index, and an open dataset is reordered
// with its cursor kept.
void Dataset::addIndex(const QString& name, const QString& fields, int options) {
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    IndexDef ix;
    ix.name = name;
    ix.fields = splitFields(fields);
    ix.options = options;
    db_->addIndex(tableName_, ix);
    indexes_ = db_->schema(tableName_).indexes;
    forgetUnique();
    if (active()) {
        checkBrowseMode();
        const DsRow* keep = activeRow();
        computeOrder();
        rebuildView(keep);
        notify(DataEvent::deDataSetChange, 0);
    }
}

// Exact, case-sensitive match on the name; the pointer points into the list given.
const IndexDef* Dataset::findIndex(const QList<IndexDef>& indexes, const QString& name) {
    for (const IndexDef& ix : indexes)
        if (ix.name == name) return &ix;
    return nullptr;
}

QString Dataset::unknownIndex(const QString& name) const {
    return QStringLiteral("%1: Index '%2' not found").arg(tableName_, name);
}

void Dataset::setIndexName(const QString& name) {
    // A name the table does not have is refused before anything changes; a closed
    // table is checked when it is opened.
    if (active() && !name.isEmpty() && !findIndex(indexes_, name))
        throw EDatabaseError(unknownIndex(name));
    // A pending edit is posted or cancelled before the order changes.
    if (active()) checkBrowseMode();
    indexName_ = name;
    orderFields_.clear();
    if (!active()) return;
    const DsRow* keep = activeRow();
    computeOrder();
    rebuildView(keep);
    notify(DataEvent::deDataSetChange, 0);
}

// Field names are not checked here; computeOrder raises for an unknown one when the dataset is
// open.
void Dataset::setIndexFieldNames(const QString& fields) {
    if (active()) checkBrowseMode();
    indexName_.clear();
    orderFields_ = splitFields(fields);
    if (!active()) return;
    const DsRow* keep = activeRow();
    computeOrder();
    rebuildView(keep);
    notify(DataEvent::deDataSetChange, 0);
}

// ---------------------------------------------------------------- cursor

void Dataset::requireActive() const {
    if (!active()) throw EDatabaseError(tableName_ + QStringLiteral(": ") + kClosed);
}

// Links hear of the move before the afterScroll handler runs.
void Dataset::scrolled() {
    notify(DataEvent::deDataSetScroll, cur_);
    if (afterScroll) afterScroll(*this);
}

// bof is set even for an empty view, where the cursor is -1.
void Dataset::first() {
    requireActive();
    checkBrowseMode();
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    scrolled();
}

// An empty view leaves the cursor at -1 with both flags set.
void Dataset::last() {
    requireActive();
    checkBrowseMode();
    cur_ = static_cast<int>(view_.size()) - 1;
    eof_ = true;
    bof_ = view_.empty();
    scrolled();
}

// At the last row the cursor stays put and only eof is set; nothing is notified.
void Dataset::next() {
    requireActive();
    checkBrowseMode();
    if (cur_ + 1 < static_cast<int>(view_.size())) {
        ++cur_;
        bof_ = eof_ = false;
        scrolled();
    } else {
        eof_ = true;
        bof_ = view_.empty();
    }
}

// At the first row only bof is set; nothing is notified.
void Dataset::prior() {
    requireActive();
    checkBrowseMode();
    if (cur_ > 0) {
        --cur_;
        bof_ = eof_ = false;
        scrolled();
    } else {
        bof_ = true;
        eof_ = view_.empty();
    }
}

// Counts only real moves. With three rows and the cursor on the second, moveBy(5) moves once, the
// next step sets eof and the loop stops: it returns 1.
int Dataset::moveBy(int distance) {
    int moved = 0;
    while (distance > 0 && !eof()) {
        const int before = cur_;
        next();
        if (cur_ != before) ++moved;
        --distance;
    }
    while (distance < 0 && !bof()) {
        const int before = cur_;
        prior();
        if (cur_ != before) --moved;
        ++distance;
    }
    return moved;
}

// Record numbers count from 1 and are clamped: on 5 rows, 0 gives the first row and 99 the last.
// An empty view is left as it is.
void Dataset::setRecNo(int recNo) {
    requireActive();
    checkBrowseMode();
    if (view_.empty()) return;
    cur_ = std::clamp(recNo, 1, static_cast<int>(view_.size())) - 1;
    bof_ = eof_ = false;
    scrolled();
}

// The bookmark is the rowid; 0 means no record. A record being inserted has no rowid yet.
Bookmark Dataset::bookmark() const {
    const DsRow* r = cur_ >= 0 ? view_[static_cast<size_t>(cur_)] : nullptr;
    return r ? r->rowid : 0;
}

Bookmark Dataset::bookmarkOfRow(int viewRow) const {
    if (viewRow < 0 || viewRow >= static_cast<int>(view_.size())) return 0;
    return view_[static_cast<size_t>(viewRow)]->rowid;
}

// Valid only for a record still held that the master and the filters currently show.
bool Dataset::bookmarkValid(Bookmark b) const {
    auto it = rows_.find(b);
    return b != 0 && it != rows_.end() && viewIndexOf(it->second.get()) >= 0;
}

// Returns false and leaves the cursor when the record is gone or hidden.
bool Dataset::gotoBookmark(Bookmark b) {
    requireActive();
    checkBrowseMode();
    auto it = rows_.find(b);
    if (b == 0 || it == rows_.end()) return false;
    const int i = viewIndexOf(it->second.get());
    if (i < 0) return false;
    cur_ = i;
    bof_ = eof_ = false;
    scrolled();
    return true;
}

// Needs between one and orderFields_.size() values. Each value is normalised to the type of its
// order field, and halving finds the first visible row with those leading values: with order
// (name, id), findKey(["Smith"]) goes to the first Smith.
bool Dataset::findKey(const QList<FieldValue>& keys) {
    requireActive();
    checkBrowseMode();
    if (keys.size() > static_cast<int>(orderFields_.size()) || keys.isEmpty())
        throw EDatabaseError(
            QStringLiteral("%1: FindKey needs an index of the key fields").arg(tableName_));
    std::vector<FieldValue> k;
    for (int i = 0; i < keys.size(); ++i)
        k.push_back(normalise(orderIdx_[static_cast<size_t>(i)], keys[i]));
    auto cmp = [&](const DsRow* r) {
        for (size_t i = 0; i < k.size(); ++i) {
            const int c = FieldValue::compare(r->values[static_cast<size_t>(orderIdx_[i])], k[i]);
            if (c != 0) return c;
        }
        return 0;
    };
    // The value 0 is only a placeholder for lower_bound; the lambda compares each row with k
    // directly.
    auto it = std::lower_bound(view_.begin(), view_.end(), 0,
                               [&](const DsRow* r, int) { return cmp(r) < 0; });
    if (it == view_.end() || cmp(*it) != 0) return false;
    cur_ = static_cast<int>(it - view_.begin());
    bof_ = eof_ = false;
    scrolled();
    return true;
}

// Field and value counts must agree. Exact searches whose value kinds suit their data fields use
// the hashed lookup index; any option, a calculated field or a mismatched kind walks the view.
bool Dataset::locate(const QString& fields, const QList<FieldValue>& values, int options) {
    requireActive();
    checkBrowseMode();
    const QList<int> idx = resolveFields(fields);
    if (idx.size() != values.size())
        throw EDatabaseError(QStringLiteral("Locate: field and value counts differ"));
    // An exact search of data fields by values of their own kind goes through the
    // look-up index of the view.
    bool indexed = options == 0;
    for (int i = 0; i < idx.size() && indexed; ++i)
        indexed = idx[i] < dataFields_ &&
                  (defs_[idx[i]].isNumeric() ? !values[i].isBytes() : !values[i].isReal());
    // The lookup index holds the first visible row of each key, in view order, the same row the
    // walk below would find.
    if (indexed) {
        const DsRow* row = lookupRow(fields, values, false);
        const int at = row ? viewIndexOf(row) : -1;
        if (at < 0) return false;
        cur_ = at;
        bof_ = eof_ = false;
        scrolled();
        return true;
    }
    // Other searches walk the view; a text searched exactly is compared as stored,
    // without copies.
    std::vector<FieldValue> plainText(static_cast<size_t>(idx.size()));
    std::vector<bool> plain(static_cast<size_t>(idx.size()), false);
    for (int i = 0; i < idx.size(); ++i) {
        // plain covers exact searches on a stored non-numeric field, or on a numeric field by a
        // text value.
        if (options || idx[i] >= dataFields_ || (defs_[idx[i]].isNumeric() && !values[i].isBytes()))
            continue;
        plain[static_cast<size_t>(i)] = true;
        plainText[static_cast<size_t>(i)] = FieldValue::bytes(values[i].toBytes());
    }
    for (size_t r = 0; r < view_.size(); ++r) {
        bool match = true;
        for (int i = 0; i < idx.size() && match; ++i) {
            if (plain[static_cast<size_t>(i)]) {
                const FieldValue& stored = view_[r]->values[static_cast<size_t>(idx[i])];
                if (stored.isBytes()) {
                    match = stored == plainText[static_cast<size_t>(i)];
                    continue;
                }
            }
            const FieldValue v = valueOfRow(*view_[r], idx[i]);
            const FieldValue want = values[i];
            // Numbers are compared as floats; a null matches only a null.
            if (defs_[idx[i]].isNumeric() && !want.isBytes()) {
                match = !v.isNull() && !want.isNull() ? v.toFloat() == want.toFloat()
                                                      : v.isNull() == want.isNull();
                continue;
            }
            // Other values are compared as text: with loPartialKey and loCaseInsensitive, "sm"
            // matches "Smith".
            QByteArray a = v.toBytes(), b = want.toBytes();
            if (options & loCaseInsensitive) {
                a = a.toLower();
                b = b.toLower();
            }
            match = (options & loPartialKey) ? a.startsWith(b) : a == b;
        }
        if (match) {
            cur_ = static_cast<int>(r);
            bof_ = eof_ = false;
            scrolled();
            return true;
        }
    }
    return false;
}

// Key parts for the lookup indexes. A null number adds 'Z'; any other number adds 'N' and the
// eight bytes of its double, so an integer 3 and a float 3.0 give the same part. Each part ends
// with a zero byte.
void Dataset::appendKey(QByteArray& key, const FieldDef& def, const FieldValue& v) {
    // Numbers by their exact value (an integer and the same float meet); texts by their
    // bytes, an empty text and null alike.
    if (def.isNumeric()) {
        if (v.isNull()) {
            key += 'Z';
        } else {
            const double d = v.toFloat();
            key += 'N';
            key.append(reinterpret_cast<const char*>(&d), sizeof d);
        }
    } else {
        key += 'S';
        if (const QByteArray* b = v.bytesIf())
            key += *b;
        else
            key += v.toBytes();
    }
    key += '\0';
}

// Returns the first record of a key: among the visible rows in view order, or with allRows among
// all records in index order. A count mismatch gives null.
const DsRow* Dataset::lookupRow(const QString& keyFields, const QList<FieldValue>& keys,
                                bool allRows) const {
    const QList<int> idx = resolveFields(keyFields);
    if (idx.size() != keys.size()) return nullptr;
    // Any change to version_ throws every index away; the next lookup rebuilds the one it needs.
    if (lookupCacheVersion_ != version_) {
        lookupCache_.clear();
        lookupAllCache_.clear();
        lookupCacheVersion_ = version_;
    }
    // An index of the key values, made once per state of the rows: the first record of
    // each key in the view's order (or, over all records, in index order).
    auto& cache = (allRows ? lookupAllCache_ : lookupCache_)[keyFields];
    // An empty index is built on first use. The record being inserted is left out, and emplace
    // keeps the first row met for each key.
    if (cache.empty()) {
        // Counts how many times a lookup index has been built.
        ++lookupIndexesMade_;
        const std::vector<DsRow*>& rows = allRows ? sortedRows() : view_;
        for (const DsRow* r : rows)
            if (r != pending_.get()) cache.emplace(lookupKey(*r, idx), r);
    }
    QByteArray k;
    k.reserve(32);
    // Search values go through appendKey without normalising, so a number searched in a text field
    // matches its bytes form.
    for (int i = 0; i < keys.size(); ++i) appendKey(k, defs_[idx[i]], keys[i]);
    auto it = cache.find(k);
    return it == cache.end() ? nullptr : it->second;
}

// Stored fields are read directly; calculated and lookup fields go through valueOfRow.
QByteArray Dataset::lookupKey(const DsRow& row, const QList<int>& fields) const {
    QByteArray k;
    k.reserve(32);
    for (int i : fields) {
        if (i < dataFields_)
            appendKey(k, defs_[i], row.values[static_cast<size_t>(i)]);
        else
            appendKey(k, defs_[i], valueOfRow(row, i));
    }
    return k;
}

// Returns false when it cannot answer (a field outside the stored ones, not browsing, or a value
// of the other kind), so the caller searches some other way. True with row -1 means no visible row
// has the value.
bool Dataset::ViewIndex::find(const FieldValue& value, int& row) const {
    const Dataset& t = *table_;
    // locate() posts a pending edit first: the caller's locate() does it.
    if (field_ < 0 || field_ >= t.dataFields_ || t.state_ != DataSetState::dsBrowse) return false;
    const bool numeric = t.defs_[field_].isNumeric();
    // The kinds locate() looks up by index; keys match as appendKey() makes them.
    if (numeric ? value.isBytes() : value.isReal()) return false;
    // The index follows the view: a new version_ makes both parts stale.
    if (madeAt_ != t.version_) {
        madeAt_ = t.version_;
        valuesMade_ = nullMade_ = false;
    }
    row = -1;
    // Null numbers are kept out of numbers_; the first null row is found by a linear scan once per
    // version.
    if (numeric && value.isNull()) {
        if (!nullMade_) {
            nullRow_ = -1;
            for (size_t r = 0; r < t.view_.size() && nullRow_ < 0; ++r)
                if (t.view_[r] != t.pending_.get() &&
                    t.view_[r]->values[static_cast<size_t>(field_)].isNull())
                    nullRow_ = static_cast<int>(r);
            nullMade_ = true;
        }
        row = nullRow_;
        return true;
    }
    if (!valuesMade_) makeValues();
    if (numeric) {
        const double d = value.toFloat();
        quint64 bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // Pairs sort by bits and then by row, so searching with row -1 lands on the first row
        // holding exactly this double.
        auto it = std::lower_bound(numbers_.begin(), numbers_.end(), std::pair{bits, -1});
        if (it != numbers_.end() && it->first == bits) row = it->second;
    } else {
        const QByteArray* b = value.bytesIf();
        auto it = b ? texts_.find(*b) : texts_.find(value.toBytes());
        if (it != texts_.end()) row = it->second;
    }
    return true;
}

// Text keys keep their first row through try_emplace. Number keys are collected as (bits, row)
// pairs and sorted, the record being inserted left out.
void Dataset::ViewIndex::makeValues() const {
    const Dataset& t = *table_;
    numbers_.clear();
    texts_.clear();
    const bool numeric = t.defs_[field_].isNumeric();
    const auto f = static_cast<size_t>(field_);
    if (numeric)
        numbers_.reserve(t.view_.size());
    else
        texts_.reserve(t.view_.size());
    for (size_t r = 0; r < t.view_.size(); ++r) {
        const DsRow* row = t.view_[r];
        if (row == t.pending_.get()) continue;
        const FieldValue& v = row->values[f];
        const int at = static_cast<int>(r);
        // The first row of each key in the view's order is the one found.
        if (!numeric) {
            if (const QByteArray* b = v.bytesIf())
                texts_.try_emplace(*b, at);
            else
                texts_.try_emplace(v.toBytes(), at);
        } else if (!v.isNull()) {
            const double d = v.toFloat();
            quint64 bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            numbers_.emplace_back(bits, at);
        }
    }
    // Rows were added in the view's order: a number's first row sorts first.
    std::sort(numbers_.begin(), numbers_.end());
    valuesMade_ = true;
}

// Joins a newly posted record to the indexes already built, so a post does not force a rebuild.
// The view's indexes take it only when it is shown.
void Dataset::addToLookups(const DsRow& row, bool shown) const {
    for (const bool allRows : {false, true}) {
        if (!allRows && !shown) continue;
        for (auto& [keyFields, index] : allRows ? lookupAllCache_ : lookupCache_) {
            if (index.empty()) continue;  // made whole at its next use
            const auto [it, added] = index.emplace(lookupKey(row, resolveFields(keyFields)), &row);
            // A key already present keeps whichever record sorts first by compareRows.
            if (added) continue;
            // The record of the key that comes first stays (the view is in the order of
            // compareRows, and so is the index over all records).
            if (compareRows(row, *it->second) < 0) it->second = &row;
        }
    }
}

// True when the indexes match version_ and none of them rests on a position-dependent calculated
// field.
bool Dataset::lookupsCurrent() const {
    if (lookupCacheVersion_ != version_) return false;
    if (!calcReadsPosition_) return true;
    // A calculated field worked out from the record number changes for the records after
    // one that comes or goes: an index keyed on one is made anew.
    for (const auto* caches : {&lookupCache_, &lookupAllCache_})
        for (const auto& [keyFields, index] : *caches)
            for (int field : resolveFields(keyFields))
                if (field >= dataFields_) return false;
    return true;
}

// True when the edit changed a data field that orders the records or keys a lookup index.
// Calculated and lookup fields count as changed whenever any data field changed.
bool Dataset::changesLookupKeys(const DsRow& before, const DsRow& after) const {
    std::vector<int> changed;
    for (int i = 0; i < dataFields_; ++i)
        if (!(before.values[static_cast<size_t>(i)] == after.values[static_cast<size_t>(i)]))
            changed.push_back(i);
    if (changed.empty()) return false;
    auto touched = [&](int field) {
        // A calculated or lookup field may follow any other.
        return field >= dataFields_ ||
               std::find(changed.begin(), changed.end(), field) != changed.end();
    };
    // The order of all records decides which record of a key comes first.
    if (std::any_of(orderIdx_.begin(), orderIdx_.end(), touched)) return true;
    for (const auto* caches : {&lookupCache_, &lookupAllCache_})
        for (const auto& [keyFields, index] : *caches)
            for (int field : resolveFields(keyFields))
                if (touched(field)) return true;
    return false;
}

// Searches the visible rows. A closed dataset, an unknown result field or no match gives null.
FieldValue Dataset::lookup(const QString& keyFields, const QList<FieldValue>& keys,
                           const QString& resultField) const {
    if (!active()) return {};
    const int res = fieldIndex(resultField);
    const DsRow* row = res < 0 ? nullptr : lookupRow(keyFields, keys, false);
    return row ? valueOfRow(*row, res) : FieldValue();
}

// Like lookup but over all records, whatever the master and filters hide.
FieldValue Dataset::lookupAll(const QString& keyFields, const QList<FieldValue>& keys,
                              const QString& resultField) const {
    if (!active()) return {};
    const int res = fieldIndex(resultField);
    const DsRow* row = res < 0 ? nullptr : lookupRow(keyFields, keys, true);
    return row ? valueOfRow(*row, res) : FieldValue();
}

// ---------------------------------------------------------------- record buffers

DsRow* Dataset::activeRow() const {
    if (calcRow_) return const_cast<DsRow*>(calcRow_);
    if (state_ == DataSetState::dsEdit) return const_cast<DsRow*>(&editBuf_);
    if (state_ == DataSetState::dsInsert) return pending_.get();
    if (cur_ < 0 || cur_ >= static_cast<int>(view_.size())) return nullptr;
    return view_[static_cast<size_t>(cur_)];
}

// Outside the calculated-fields event, the cursor's position counted from 1.
int Dataset::recNo() const {
    if (!calcRow_) return cur_ + 1;
    // In the calculated-fields event: the number of the row being calculated. The values
    // worked out from it are calculated again whenever rows come, go or move.
    calcReadsPosition_ = true;
    return rowNumber(calcRow_);
}

// A row being inserted gives -1 and a hidden row 0. With a record being inserted at view position
// 2, the row at position 4 gives 4 and the row at position 1 gives 2.
int Dataset::rowNumber(const DsRow* row) const {
    const bool inserting = state_ == DataSetState::dsInsert && pending_;
    if (inserting && row == pending_.get()) return -1;
    if (state_ == DataSetState::dsEdit && row == &editBuf_) row = edited_;
    const int i = viewIndexOf(row);
    if (i < 0) return 0;
    // The rows after a record being inserted keep their numbers until it is posted.
    return i + (inserting && cur_ < i ? 0 : 1);
}

// Values are worked out again when the row's are invalid, or when they read the record number and
// the version changed. Only the low 32 bits of version_ are kept in the stamp.
void Dataset::ensureCalc(const DsRow& row) const {
    const auto stamp = static_cast<quint32>(version_);
    if (row.calcValid && (!calcReadsPosition_ || row.calcStamp == stamp)) return;
    row.calc.assign(static_cast<size_t>(defs_.size() - dataFields_), FieldValue());
    // The row counts as calculated before the event runs, so a calculated field read inside it
    // returns the value set so far rather than starting the event again.
    row.calcValid = true;
    row.calcStamp = stamp;
    if (!events.onCalcFields) return;
    auto* self = const_cast<Dataset*>(this);
    // The previous row is restored even when the event raises, so nested calculations leave
    // calcRow_ as they found it.
    const DsRow* saved = calcRow_;
    self->calcRow_ = &row;
    try {
        events.onCalcFields(*self);
    } catch (...) {
        self->calcRow_ = saved;
        throw;
    }
    self->calcRow_ = saved;
}

// The key values come from this row's keyFields and are searched among the lookup dataset's
// visible rows; a field without a lookup dataset gives null.
FieldValue Dataset::lookupValue(const DsRow& row, int field) const {
    const FieldDef& d = defs_[field];
    if (!d.lookupDataSet) return {};
    QList<FieldValue> keys;
    for (int i : resolveFields(d.keyFields)) keys << valueOfRow(row, i);
    return d.lookupDataSet->lookup(d.lookupKeyFields, keys, d.lookupResultField);
}

FieldValue Dataset::valueOfRow(const DsRow& row, int field) const {
    if (field < dataFields_) return row.values[static_cast<size_t>(field)];
    if (defs_[field].kind == FieldKind::fkLookup) return lookupValue(row, field);
    ensureCalc(row);
    return row.calc[static_cast<size_t>(field - dataFields_)];
}

// No current record (an empty view) gives null.
FieldValue Dataset::activeValue(int field) const {
    requireActive();
    const DsRow* r = activeRow();
    if (!r) return {};
    return valueOfRow(*r, field);
}

// While editing, the edited row shows the edit buffer, so views see values not yet posted. Outside
// the view gives null.
FieldValue Dataset::rowValue(int viewRow, int field) const {
    if (viewRow < 0 || viewRow >= static_cast<int>(view_.size())) return {};
    const DsRow* r = view_[static_cast<size_t>(viewRow)];
    if (r == pending_.get() && state_ == DataSetState::dsInsert) return valueOfRow(*r, field);
    if (state_ == DataSetState::dsEdit && r == edited_) return valueOfRow(editBuf_, field);
    return valueOfRow(*r, field);
}

// Brings a value to the field's type before it is stored. ALPHA(5) cuts "abcdefg" to "abcde" and
// makes an empty text null; BYTES(4) pads "ab" with two zero bytes; an integer field takes " 12 "
// as 12 and raises for "x"; a boolean takes "TRUE" as 1 and 5 as 1; a float field takes "1.5" as
// 1.5.
FieldValue Dataset::normalise(int field, FieldValue v) const {
    if (v.isNull()) return v;
    const FieldDef& d = defs_[field];
    switch (d.type) {
        case FieldType::ftString: {
            // A text that fits is kept as it is.
            if (const QByteArray* t = v.bytesIf();
                t && !t->isEmpty() && (d.size <= 0 || t->size() <= d.size))
                return v;
            QByteArray b = v.toBytes();
            if (d.size > 0 && b.size() > d.size) b.truncate(d.size);
            return b.isEmpty() ? FieldValue() : FieldValue::bytes(b);
        }
        case FieldType::ftMemo:
        case FieldType::ftBlob:
            return FieldValue::bytes(v.toBytes());
        case FieldType::ftBytes: {
            QByteArray b = v.toBytes();
            b = b.left(d.size);
            if (b.size() < d.size) b.append(QByteArray(d.size - b.size(), '\0'));
            return FieldValue::bytes(b);
        }
        case FieldType::ftSmallint:
        case FieldType::ftInteger:
        case FieldType::ftAutoInc:
        case FieldType::ftBoolean: {
            if (v.isInteger())
                return d.type == FieldType::ftBoolean ? FieldValue::integer(v.toInt() != 0) : v;
            if (v.isBytes()) {
                const QByteArray t = v.toBytes().trimmed();
                if (t.isEmpty()) return {};
                bool ok = false;
                const qint64 n = t.toLongLong(&ok);
                if (!ok) {
                    if (d.type == FieldType::ftBoolean &&
                        (t.compare("true", Qt::CaseInsensitive) == 0))
                        return FieldValue::integer(1);
                    if (d.type == FieldType::ftBoolean &&
                        (t.compare("false", Qt::CaseInsensitive) == 0))
                        return FieldValue::integer(0);
                    throw EDatabaseError(QStringLiteral("'%1' is not a valid integer value")
                                             .arg(QString::fromLatin1(t)));
                }
                return FieldValue::integer(d.type == FieldType::ftBoolean ? (n != 0) : n);
            }
            if (v.isReal()) return FieldValue::integer(ruvo::roundToInt64(v.toFloat()));
            return d.type == FieldType::ftBoolean ? FieldValue::integer(v.toInt() != 0) : v;
        }
        case FieldType::ftFloat:
        case FieldType::ftDateTime: {
            if (v.isReal()) return v;
            if (v.isBytes()) {
                const QByteArray t = v.toBytes().trimmed();
                if (t.isEmpty()) return {};
                bool ok = false;
                const double n = t.toDouble(&ok);
                if (!ok)
                    throw EDatabaseError(QStringLiteral("'%1' is not a valid floating point value")
                                             .arg(QString::fromLatin1(t)));
                return FieldValue::real(n);
            }
            return FieldValue::real(v.toFloat());
        }
    }
    return v;
}

// Inside the calculated-fields event only calculated fields may be set; they go to the row being
// calculated and do not mark the dataset modified.
void Dataset::setActiveValue(int field, FieldValue v) {
    requireActive();
    const bool calc = field >= dataFields_;
    if (calcRow_) {
        if (!calc) throw EDatabaseError(kNotEditing);
        calcRow_->calc[static_cast<size_t>(field - dataFields_)] = std::move(v);
        return;
    }
    requireEditing();
    DsRow* r = activeRow();
    if (calc) {
        // ensureCalc sizes the calculated values before one is overwritten.
        ensureCalc(*r);
        r->calc[static_cast<size_t>(field - dataFields_)] = std::move(v);
    } else {
        r->values[static_cast<size_t>(field)] = normalise(field, std::move(v));
    }
    // modified_ makes checkBrowseMode post the record rather than cancel it.
    modified_ = true;
    notify(DataEvent::deFieldChange, field);
}

void Dataset::invalidateCalcFields() {
    calcReadsPosition_ = false;
    for (auto& [id, row] : rows_) row->calcValid = false;
    if (pending_) pending_->calcValid = false;
    editBuf_.calcValid = false;
}

// ---------------------------------------------------------------- editing

void Dataset::requireEditing() const {
    if (state_ != DataSetState::dsEdit && state_ != DataSetState::dsInsert)
        throw EDatabaseError(kNotEditing);
}

// Links hear of a state change only when the state really changes.
void Dataset::setState(DataSetState s) {
    if (state_ == s) return;
    state_ = s;
    notify(DataEvent::deUpdateState, static_cast<int>(s));
}

// Nothing happens when already editing or inserting. An empty view starts an insert instead.
// beforeEdit may raise to refuse before anything changes, and the buffer copies the whole row, its
// rowid and _seq included.
void Dataset::edit() {
    requireActive();
    if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert) return;
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    if (view_.empty()) {
        insert();
        return;
    }
    if (beforeEdit) beforeEdit(*this);
    edited_ = view_[static_cast<size_t>(cur_)];
    editBuf_ = *edited_;
    modified_ = false;
    setState(DataSetState::dsEdit);
}

// A pending edit is posted or cancelled first; beforeInsert may raise to refuse. The new record
// takes the current position.
void Dataset::insert() {
    requireActive();
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    checkBrowseMode();
    if (events.beforeInsert) events.beforeInsert(*this);
    beginInsert(cur_ < 0 ? 0 : cur_);
}

// Like insert, but the new record goes after the last row and eof is set.
void Dataset::append() {
    requireActive();
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    checkBrowseMode();
    if (events.beforeInsert) events.beforeInsert(*this);
    beginInsert(static_cast<int>(view_.size()));
    eof_ = true;
}

// The new record starts with every data field null; the cursor position is saved for cancel.
void Dataset::beginInsert(int viewPos) {
    pending_ = std::make_shared<DsRow>();
    pending_->values.resize(static_cast<size_t>(dataFields_));
    insertReturn_ = cur_;
    view_.insert(view_.begin() + viewPos, pending_.get());
    // The look-up indexes leave the record being inserted out until it is posted.
    const bool lookupsHold = lookupsCurrent();
    ++version_;
    if (lookupsHold) lookupCacheVersion_ = version_;
    cur_ = viewPos;
    state_ = DataSetState::dsInsert;
    // A detail's new record takes the master's current key in its master fields, normalised to the
    // detail's types.
    if (master_ && master_->active()) {
        if (const DsRow* m = master_->activeRow()) {
            const QList<int>& mf = master_->resolveFields(masterFieldsText_);
            for (size_t k = 0; k < masterIdx_.size(); ++k)
                pending_->values[static_cast<size_t>(masterIdx_[k])] =
                    normalise(masterIdx_[k], master_->valueOfRow(*m, mf[static_cast<int>(k)]));
        }
    }
    if (onNewRecord) onNewRecord(*this);
    // Values set by onNewRecord alone do not mark the record modified, so a move away cancels a
    // new record nobody touched.
    modified_ = false;
    notify(DataEvent::deUpdateState, static_cast<int>(state_));
    notify(DataEvent::deRowInserted, viewPos);
    if (events.afterInsert) events.afterInsert(*this);
    scrolled();
}

// An empty auto-increment field gets one more than the highest value among the records held:
// values 3 and 7 give 8. Returns true when the record is kept pending in memory, false when it was
// written to the file.
bool Dataset::writeInsert(DsRow& row) {
    for (int i = 0; i < dataFields_; ++i) {
        if (defs_[i].type == FieldType::ftAutoInc && row.values[static_cast<size_t>(i)].isNull()) {
            qint64 mx = 0;
            for (auto& [id, r] : rows_)
                mx = std::max(mx, r->values[static_cast<size_t>(i)].toInt());
            row.values[static_cast<size_t>(i)] = FieldValue::integer(mx + 1);
        }
    }
    keysChecked_ = false;
    // A deferred record is checked against every held key; it takes its rowid from rowIdMark and
    // is written later with the table's other pending records.
    if (defers()) {
        checkUnique(row.values, 0, nullptr);
        keysChecked_ = true;  // the values stay as they are until the record joins the keys
        row.rowid = ++table_->rowIdMark;
        return true;
    }
    db_->writePending(*table_);  // the file checks the key against every record
    Statement& st = statement(insertStmt_);
    st.reset();
    st.bind(1, FieldValue::real(row.seq), false);
    for (int i = 0; i < dataFields_; ++i)
        st.bind(i + 2, row.values[static_cast<size_t>(i)], defs_[i].isText());
    st.step();
    st.reset();
    row.rowid = sqlite3_last_insert_rowid(db_->handle());
    // The database gives the id of a deleted last row to the next new row; a bookmark of
    // the deleted row would find the new one. Such a row takes an id never given.
    if (row.rowid <= table_->rowIdMark) {
        Statement& renumber = statement(rowIdStmt_);
        renumber.reset();
        renumber.bindInt(1, table_->rowIdMark + 1);
        renumber.bindInt(2, row.rowid);
        renumber.step();
        renumber.reset();
        row.rowid = table_->rowIdMark + 1;
    }
    table_->rowIdMark = row.rowid;
    db_->changedBy(this);
    return false;
}

// Records may stay in memory only while rows_ holds exactly what the table holds, this dataset is
// the only one open over it and the database is writable.
bool Dataset::defers() const {
    return inStep_ && table_ && table_->open == 1 && !db_->readOnly();
}

namespace {

// One value of a unique key as the file compares it: texts and bytes byte by byte, numbers
// by value (a whole float is kept as an integer).
struct KeyPart {
    // kind is 0 for a null or a NaN, which never collide in a unique key.
    char kind = 0;  // 'B' bytes, 'I' whole number, 'R' other number; 0 null
    qint64 whole = 0;
    double real = 0;
    QByteArray text;  // shares the stored bytes
};

// Text fields and byte values compare as bytes; integers as themselves; a float with no fraction
// inside the checked range becomes an integer, so 3.0 and 3 collide as they do in the file.
KeyPart keyPart(const FieldDef& def, const FieldValue& v) {
    KeyPart k;
    if (v.isNull()) return k;
    if (def.isText() || v.isBytes()) {
        k.kind = 'B';
        k.text = v.toBytes();
        return k;
    }
    if (v.isInteger()) {
        k.kind = 'I';
        k.whole = v.toInt();
        return k;
    }
    const double d = v.toFloat();
    if (std::isnan(d)) return k;  // written as null
    if (d == std::floor(d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18) {
        k.kind = 'I';
        k.whole = static_cast<qint64>(d);
    } else {
        k.kind = 'R';
        k.real = d;
    }
    return k;
}

}  // namespace

// Returns false when any key part is null or NaN: such a record never collides, just as SQLite's
// unique indexes let several nulls stand. Each part's hash is folded into the running hash by a
// multiply and an exclusive or.
bool Dataset::uniqueHash(const std::vector<int>& fields, const std::vector<FieldValue>& values,
                         size_t& hash) const {
    size_t h = 0;
    for (int i : fields) {
        const FieldValue& v = values[static_cast<size_t>(i)];
        if (v.isNull()) return false;
        size_t part = 0;
        // A byte value of a non-numeric field is hashed directly, the same as its 'B' key part
        // would be, without making the part.
        if (const QByteArray* b = v.bytesIf(); b && !defs_[i].isNumeric()) {
            part = std::hash<std::string_view>()(std::string_view(b->constData(), b->size()));
        } else {
            const KeyPart k = keyPart(defs_[i], v);
            if (!k.kind) return false;
            if (k.kind == 'B')
                part = std::hash<std::string_view>()(
                    std::string_view(k.text.constData(), k.text.size()));
            else if (k.kind == 'I')
                part = std::hash<qint64>()(k.whole);
            else
                part = std::hash<double>()(k.real);
        }
        h = h * 0x100000001b3ull ^ part;
    }
    hash = h;
    return true;
}

// Equal FieldValues match at once; otherwise the key parts must have the same kind and value, and
// a null part matches nothing.
bool Dataset::sameUniqueKey(const std::vector<int>& fields, const std::vector<FieldValue>& a,
                            const std::vector<FieldValue>& b) const {
    for (int i : fields) {
        const FieldValue& x = a[static_cast<size_t>(i)];
        const FieldValue& y = b[static_cast<size_t>(i)];
        if (x == y) continue;
        const KeyPart p = keyPart(defs_[i], x), q = keyPart(defs_[i], y);
        if (!p.kind || p.kind != q.kind) return false;
        if (p.kind == 'B' ? p.text != q.text
                          : (p.kind == 'I' ? p.whole != q.whole : p.real != q.real))
            return false;
    }
    return true;
}

// Raises kKeyViolation when another held record (rowid other than self) has the same unique key.
// Inserts pass self 0 because their rowid is not given yet; updates pass the values before the
// edit so keys the edit did not touch are skipped.
void Dataset::checkUnique(const std::vector<FieldValue>& values, qint64 self,
                          const std::vector<FieldValue>* before) const {
    // The key sets are built on first use, one per unique index, from every held record.
    if (!uniqueMade_) {
        unique_.clear();
        for (const IndexDef& ix : indexes_) {
            if (!ix.isUnique()) continue;
            UniqueKeys u;
            for (const QString& f : ix.fields) {
                const int i = fieldIndex(f);
                if (i < 0 || i >= dataFields_)
                    throw EDatabaseError(
                        QStringLiteral("%1: Field '%2' not found").arg(tableName_, f));
                u.fields.push_back(i);
            }
            size_t h = 0;
            for (const auto& [id, r] : rows_)
                if (uniqueHash(u.fields, r->values, h)) u.rows.add(h, r.get());
            unique_.push_back(std::move(u));
        }
        uniqueMade_ = true;
    }
    for (UniqueKeys& u : unique_) u.checkedValid = false;
    size_t h = 0;
    for (UniqueKeys& u : unique_) {
        if (before && keepsFields(u.fields, values, *before)) continue;
        if (!uniqueHash(u.fields, values, h)) continue;
        if (u.rows.any(h, [&](const DsRow* r) {
                return r->rowid != self && sameUniqueKey(u.fields, values, r->values);
            }))
            throw EDatabaseError(kKeyViolation);
        // A new record joins the keys with the hash worked out here (see writeInsert).
        u.checkedValid = !before;
        u.checked = h;
    }
}

// Adds a posted record to the key sets. The hashes are taken from the last check only when
// writeInsert's deferred path checked this record; exchange clears the flag, so a later add works
// them out again.
void Dataset::uniqueAdd(const DsRow& row) {
    if (!uniqueMade_) return;
    // The hashes of the record's keys were worked out as writeInsert checked them.
    const bool checked = std::exchange(keysChecked_, false);
    size_t h = 0;
    for (UniqueKeys& u : unique_) {
        if (checked && u.checkedValid)
            u.rows.add(u.checked, &row);
        else if (uniqueHash(u.fields, row.values, h))
            u.rows.add(h, &row);
        u.checkedValid = false;
    }
}

// Keys that the edit left alone stay; others move from the old hash to the new.
void Dataset::uniqueUpdate(const DsRow& row, const std::vector<FieldValue>& before) {
    if (!uniqueMade_) return;
    size_t h = 0;
    for (UniqueKeys& u : unique_) {
        if (keepsFields(u.fields, row.values, before)) continue;
        if (uniqueHash(u.fields, before, h)) u.rows.remove(h, &row);
        if (uniqueHash(u.fields, row.values, h)) u.rows.add(h, &row);
    }
}

void Dataset::uniqueRemove(const DsRow& row) {
    if (!uniqueMade_) return;
    size_t h = 0;
    for (UniqueKeys& u : unique_) {
        if (uniqueHash(u.fields, row.values, h)) u.rows.remove(h, &row);
    }
}

// A fixed address no real record has, marking a removed slot so that searches past it go on.
const DsRow* Dataset::RowsByHash::gone() {
    static const DsRow taken;
    return &taken;
}

// Open addressing with linear probing. The table grows when slots in use, removed ones included,
// would pass three quarters: with 16 slots, the record that would make 13 grows it first. An empty
// table grows on its first add.
void Dataset::RowsByHash::add(size_t hash, const DsRow* row) {
    if ((used_ + 1) * 4 > slots_.size() * 3) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = hash & mask;
    while (slots_[i].row && slots_[i].row != gone()) i = (i + 1) & mask;
    // A reused removed slot was already counted in used_.
    if (!slots_[i].row) ++used_;
    slots_[i] = {hash, row};
    ++rows_;
}

// Walks from the hash's slot until an empty slot, so records after a removed one are still found.
void Dataset::RowsByHash::remove(size_t hash, const DsRow* row) {
    if (slots_.empty()) return;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask; slots_[i].row; i = (i + 1) & mask)
        if (slots_[i].row == row) {
            slots_[i].row = gone();
            --rows_;
            return;
        }
}

// The size is the smallest power of two, at least 16, with n * 3 >= (rows_ + 1) * 8: 11 records
// give 32 slots. Removed slots are dropped by adding the live ones again.
void Dataset::RowsByHash::grow() {
    // Room for twice the records, the gaps left out.
    size_t n = 16;
    while (n * 3 < (rows_ + 1) * 2 * 4) n *= 2;
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(n));
    used_ = rows_ = 0;
    for (const Slot& s : old)
        if (s.row && s.row != gone()) add(s.hash, s.row);
}

void Dataset::forgetUnique() {
    unique_.clear();
    uniqueMade_ = false;
}

// Deferred, the key check runs in memory. A record written to the file is updated there; a pending
// one is left alone, because the pending list shares the record and is written with its values
// current.
void Dataset::writeUpdate(const DsRow& row, const std::vector<FieldValue>& before) {
    if (defers()) {
        checkUnique(row.values, row.rowid, &before);
        // A pending record is written with the values it has then; one in the file is
        // changed there (the file's records are some of this dataset's, whose keys stay
        // unique).
        if (table_->pending.contains(row.rowid)) return;
    } else {
        // Not deferred, pending records are written first and the file's unique indexes check the
        // key.
        db_->writePending(*table_);
    }
    Statement& st = statement(updateStmt_);
    st.reset();
    st.bind(1, FieldValue::real(row.seq), false);
    for (int i = 0; i < dataFields_; ++i)
        st.bind(i + 2, row.values[static_cast<size_t>(i)], defs_[i].isText());
    // The rowid is the last parameter, after _seq and the data fields.
    st.bindInt(dataFields_ + 2, row.rowid);
    st.step();
    st.reset();
    db_->changedBy(this);
}

// Gives every record a new _seq 1024 apart in their current _seq order, writing each, and sets
// maxSeq_ to the last.
void Dataset::renumberSeq() {
    std::vector<DsRow*> all;
    for (auto& [id, r] : rows_) all.push_back(r.get());
    std::sort(all.begin(), all.end(),
              [](const DsRow* a, const DsRow* b) { return a->seq < b->seq; });
    double s = 0;
    for (DsRow* r : all) {
        r->seq = (s += 1024);
        writeUpdate(*r, r->values);
    }
    maxSeq_ = s;
}

// beforePost may raise to refuse the post before anything is written.
void Dataset::post() {
    requireActive();
    requireEditing();
    if (events.beforePost) events.beforePost(*this);
    if (state_ == DataSetState::dsInsert) {
        const int pos = cur_;
        DsRow& row = *pending_;
        // Physical place: between the neighbours in a table without order, else at the end.
        const bool between = orderIdx_.empty() && pos + 1 < static_cast<int>(view_.size());
        // In an unordered view the new record gets the midpoint of its neighbours' _seq: between
        // 2048 and 3072 it gets 2560. At the front it goes below the lowest _seq of all records,
        // hidden ones included.
        if (between) {
            const double nextSeq = view_[static_cast<size_t>(pos + 1)]->seq;
            double prevSeq = pos > 0 ? view_[static_cast<size_t>(pos - 1)]->seq : nextSeq - 1024;
            if (pos == 0) {
                double minSeq = nextSeq;
                for (auto& [id, r] : rows_) minSeq = std::min(minSeq, r->seq);
                prevSeq = minSeq - 1024;
            }
            row.seq = (prevSeq + nextSeq) / 2;
            // When the midpoint no longer lies strictly between the two, every record is
            // renumbered and the midpoint taken again.
            if (!(row.seq > prevSeq && row.seq < nextSeq)) {
                renumberSeq();
                const double n2 = view_[static_cast<size_t>(pos + 1)]->seq;
                const double p2 = pos > 0 ? view_[static_cast<size_t>(pos - 1)]->seq : n2 - 1024;
                row.seq = (p2 + n2) / 2;
            }
        } else {
            row.seq = maxSeq_ + 1024;
        }
        const bool keep = writeInsert(row);  // raises "Key violation." and leaves the insert open
        const bool lookupsHold = lookupsCurrent();
        maxSeq_ = std::max(maxSeq_, row.seq);
        DsRow* placed = pending_.get();
        // rows_ takes the record; a deferred one is also shared with the database's pending list.
        const auto at = rows_.emplace_hint(rows_.end(), row.rowid, std::move(pending_));
        if (keep) db_->addPending(*table_, at->second, dataDefs_);
        sortedInsert(placed);
        uniqueAdd(*placed);
        // The placeholder at the insert position comes out; the record goes back at its place in
        // the order, or stays at the same position in an unordered view.
        view_.erase(view_.begin() + pos);
        placed->calcValid = false;
        state_ = DataSetState::dsBrowse;
        modified_ = false;
        const bool shown = passes(*placed);
        if (shown) {
            const size_t p = orderIdx_.empty() ? static_cast<size_t>(pos) : sortedPosition(*placed);
            view_.insert(view_.begin() + static_cast<long>(p), placed);
            cur_ = static_cast<int>(p);
        } else {
            // A record hidden by the master or a filter leaves the cursor at the same position,
            // clamped to the last row.
            cur_ = std::min(pos, static_cast<int>(view_.size()) - 1);
        }
        eof_ = view_.empty();
        bof_ = false;
        ++version_;
        // The new record joins the look-up indexes rather than having them made anew.
        if (lookupsHold) {
            addToLookups(*placed, shown);
            lookupCacheVersion_ = version_;
        }
        notify(DataEvent::deUpdateState, static_cast<int>(state_));
        // The views learn where the new record went: to its place in the order, or out
        // of the view when a filter or the master hides it.
        notify(shown ? DataEvent::deRowMoved : DataEvent::deRowRemoved, pos);
        // The rows after the new record now have numbers one higher: views that show a
        // field calculated from the number repaint them.
        if (shown && calcReadsPosition_)
            for (int r = cur_ + 1; r < static_cast<int>(view_.size()); ++r)
                notify(DataEvent::deRecordChange, r);
    } else {
        // The edit is written before anything in memory changes, so a refused write leaves the
        // record and the edit as they were.
        DsRow updated = editBuf_;
        // An edit that changed nothing has nothing to write (the reference repairs before
        // a save post every record they visit).
        if (updated.values != edited_->values)
            writeUpdate(updated,
                        edited_->values);  // raises "Key violation." and leaves the edit open
        const int oldIndex = cur_;
        DsRow* row = edited_;
        // The look-up indexes outlive an edit that changes none of their keys and leaves
        // the row in its place (a compare marks every record without rebuilding them).
        const bool lookupsHold = lookupsCurrent() && !changesLookupKeys(*row, updated);
        // The old values are kept so that the kept orders and the key sets can find what to move.
        std::vector<FieldValue> before = std::move(row->values);
        row->values = std::move(updated.values);
        sortedUpdate(row, before);
        uniqueUpdate(*row, before);
        row->calcValid = false;
        edited_ = nullptr;
        state_ = DataSetState::dsBrowse;
        modified_ = false;
        const quint64 edited = ++version_;
        reposition(row, oldIndex);
        // Handlers called from reposition's notification could change the rows again; the indexes
        // are kept only when version_ is still the one set here and the row did not move.
        if (lookupsHold && version_ == edited && cur_ == oldIndex &&
            view_[static_cast<size_t>(oldIndex)] == row)
            lookupCacheVersion_ = version_;
        notify(DataEvent::deUpdateState, static_cast<int>(state_));
    }
    if (events.afterPost) events.afterPost(*this);
}

// The row keeps its place when it still passes and still sorts between its neighbours, or when an
// unordered view still shows it; only deRecordChange is sent then. Otherwise it is taken out and
// put back at its sorted place, or dropped from the view, with the cursor following it.
void Dataset::reposition(DsRow* row, int oldIndex) {
    const bool keepsPlace =
        passes(*row) &&
        (oldIndex == 0 || compareRows(*view_[static_cast<size_t>(oldIndex - 1)], *row) < 0) &&
        (oldIndex + 1 >= static_cast<int>(view_.size()) ||
         compareRows(*row, *view_[static_cast<size_t>(oldIndex + 1)]) < 0);
    if (keepsPlace || orderIdx_.empty()) {
        if (passes(*row)) {
            notify(DataEvent::deRecordChange, oldIndex);
            return;
        }
    }
    view_.erase(view_.begin() + oldIndex);
    const bool shown = passes(*row);
    if (shown) {
        const size_t p = sortedPosition(*row);
        view_.insert(view_.begin() + static_cast<long>(p), row);
        cur_ = static_cast<int>(p);
    } else {
        cur_ = std::min(oldIndex, static_cast<int>(view_.size()) - 1);
    }
    eof_ = view_.empty();
    notify(shown ? DataEvent::deRowMoved : DataEvent::deRowRemoved, oldIndex);
}

// An edit is dropped without touching the stored row. An insert's placeholder leaves the view, and
// the cursor goes back to where it was when the insert began, clamped to the rows left.
// afterCancel runs only when something was cancelled.
void Dataset::cancel() {
    if (state_ == DataSetState::dsEdit) {
        edited_ = nullptr;
        editBuf_ = DsRow{};
        modified_ = false;
        setState(DataSetState::dsBrowse);
        notify(DataEvent::deRecordChange, cur_);
    } else if (state_ == DataSetState::dsInsert) {
        const int pos = cur_;
        view_.erase(view_.begin() + pos);
        pending_.reset();
        const bool lookupsHold = lookupsCurrent();
        ++version_;
        if (lookupsHold) lookupCacheVersion_ = version_;
        modified_ = false;
        const int n = static_cast<int>(view_.size());
        cur_ = n == 0 ? -1 : std::clamp(insertReturn_ < 0 ? 0 : insertReturn_, 0, n - 1);
        eof_ = n == 0;
        setState(DataSetState::dsBrowse);
        notify(DataEvent::deRowRemoved, pos);
    } else {
        return;
    }
    if (afterCancel) afterCancel(*this);
}

// A modified record is posted (which may raise, leaving the edit open); an unmodified one is
// cancelled.
void Dataset::checkBrowseMode() {
    if (state_ != DataSetState::dsEdit && state_ != DataSetState::dsInsert) return;
    if (modified_)
        post();
    else
        cancel();
}

// In insert mode the new record is simply cancelled. In edit mode the edited record is the current
// one and is deleted with its edit. beforeDelete may raise to refuse before anything changes.
void Dataset::deleteRecord() {
    requireActive();
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    if (state_ == DataSetState::dsInsert) {
        cancel();
        return;
    }
    if (view_.empty()) throw EDatabaseError(kEmpty);
    // BeforeDelete sees the record as the user has it, and when it refuses, the edit in
    // progress is kept as it was.
    if (beforeDelete) beforeDelete(*this);
    const int pos = cur_;
    DsRow* row = view_[static_cast<size_t>(pos)];
    // A record still pending was never written.
    if (!table_->pending.erase(row->rowid)) {
        Statement& del = statement(deleteStmt_);
        del.reset();
        del.bindInt(1, row->rowid);
        del.step();
        del.reset();
        db_->changedBy(this);
    }
    if (state_ == DataSetState::dsEdit) {
        // The edit of the deleted record goes with it.
        edited_ = nullptr;
        editBuf_ = DsRow{};
        modified_ = false;
        setState(DataSetState::dsBrowse);
    }
    view_.erase(view_.begin() + pos);
    sortedErase(row);
    uniqueRemove(*row);
    rows_.erase(row->rowid);
    ++version_;
    // The cursor stays at the same position, now on the next record, or moves to the last one when
    // the deleted record was last.
    const int n = static_cast<int>(view_.size());
    if (pos >= n) {
        cur_ = n - 1;
        eof_ = true;
    } else {
        cur_ = pos;
        eof_ = false;
    }
    bof_ = n == 0;
    notify(DataEvent::deRowRemoved, pos);
    if (events.afterDelete) events.afterDelete(*this);
    scrolled();
}

// Pending records are dropped without ever being written, and a table already in the file is
// emptied by one statement. The other datasets over the table read it again.
void Dataset::emptyTable() {
    requireActive();
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    if (state_ == DataSetState::dsEdit || state_ == DataSetState::dsInsert) cancel();
    db_->dropPending(*table_);
    if (!db_->unmade(tableName_))  // else its records were all pending
        db_->prepareOwn(QStringLiteral("DELETE FROM %1").arg(Database::quote(tableName_))).step();
    db_->changedBy(this);
    rows_.clear();
    sorted_.clear();
    forgetUnique();
    // The table and rows_ are both empty, so new records may again stay in memory.
    inStep_ = true;  // both empty
    view_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    ++version_;
    notify(DataEvent::deDataSetChange, 0);
    for (Dataset* other : db_->datasetsOf(tableName_))
        if (other != this) other->refresh();
}

// Any failure while setting values or posting cancels the new record before the error goes on, so
// the dataset is back in browse mode.
void Dataset::appendRecord(const QList<QPair<QString, FieldValue>>& values) {
    append();
    try {
        for (const auto& [name, v] : values) fieldByName(name).setValue(v);
        post();
    } catch (...) {
        cancel();
        throw;
    }
}

// Copies the source's visible rows by field name (matched case-insensitively); a field the source
// lacks stays null. Records are added without per-record notification, and the view is rebuilt
// once at the end with the cursor kept.
void Dataset::batchAppendFrom(Dataset& source) {
    requireActive();
    source.requireActive();
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    checkBrowseMode();
    std::vector<int> map(static_cast<size_t>(dataFields_), -1);
    for (int i = 0; i < dataFields_; ++i) {
        const int j = source.fieldIndex(defs_[i].name);
        map[static_cast<size_t>(i)] = j;
    }
    const DsRow* keep = activeRow();
    std::vector<qint64> added;
    // Records kept in memory are taken back from memory; written ones by the file.
    const bool deferred = defers();
    // Records written to the file go in under a savepoint, so a failure takes them all back;
    // deferred records are taken back from the pending list.
    if (!deferred) db_->exec(QStringLiteral("SAVEPOINT batch_append"));
    try {
        for (int r = 0; r < source.recordCount(); ++r) {
            auto row = std::make_shared<DsRow>();
            row->values.assign(static_cast<size_t>(dataFields_), FieldValue());
            for (int i = 0; i < dataFields_; ++i)
                if (map[static_cast<size_t>(i)] >= 0)
                    row->values[static_cast<size_t>(i)] =
                        normalise(i, source.rowValue(r, map[static_cast<size_t>(i)]));
            row->seq = (maxSeq_ += 1024);
            const bool keep = writeInsert(*row);
            added.push_back(row->rowid);
            const qint64 id = row->rowid;
            const auto at = rows_.emplace_hint(rows_.end(), id, std::move(row));
            if (keep) db_->addPending(*table_, at->second, dataDefs_);
            uniqueAdd(*at->second);
        }
        // The kept orders are dropped and sorted again on their next use rather than updated per
        // record.
        sorted_.clear();
        if (!deferred) db_->exec(QStringLiteral("RELEASE batch_append"));
    } catch (...) {
        if (deferred) {
            for (qint64 id : added) table_->pending.erase(id);
        } else {
            db_->exec(QStringLiteral("ROLLBACK TO batch_append"));
            db_->exec(QStringLiteral("RELEASE batch_append"));
        }
        for (qint64 id : added) rows_.erase(id);
        sorted_.clear();
        // The key sets may hold records that were added and then removed again, so they are
        // rebuilt on the next check.
        forgetUnique();
        ++version_;
        throw;
    }
    rebuildView(keep);
    notify(DataEvent::deDataSetChange, 0);
}

// Deletes every record whose field equals the value after normalising it to the field's type. One
// statement removes the file's records; the held records are matched in memory, where a null value
// matches nothing. The other datasets over the table read it again.
void Dataset::deleteWhere(const QString& field, const FieldValue& value) {
    requireActive();
    if (db_->readOnly()) throw EDatabaseError(kReadOnly);
    checkBrowseMode();
    const int f = fieldIndex(field);
    if (f < 0 || f >= dataFields_)
        throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(tableName_, field));
    const FieldValue v = normalise(f, value);
    // The file's records go by the statement; records still pending are dropped in memory.
    if (!db_->unmade(tableName_)) {
        Statement st =
            db_->prepareOwn(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                .arg(Database::quote(tableName_), Database::quote(defs_[f].name)));
        st.bind(1, v, defs_[f].isText());
        st.step();
    }
    db_->changedBy(this);
    const DsRow* keep = activeRow();
    const int oldCur = cur_;
    bool keepGone = false;
    std::vector<std::shared_ptr<DsRow>> gone;
    for (auto it = rows_.begin(); it != rows_.end();) {
        const FieldValue& rv = it->second->values[static_cast<size_t>(f)];
        if (!rv.isNull() && !v.isNull() && FieldValue::compare(rv, v) == 0) {
            if (it->second.get() == keep) keepGone = true;
            table_->pending.erase(it->first);
            uniqueRemove(*it->second);
            gone.push_back(std::move(it->second));
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    // The kept orders lose the deleted records and keep their order.
    if (!gone.empty()) {
        // Sorted by address so each kept order can test its records by halving and keep the rest
        // in their order.
        std::sort(gone.begin(), gone.end());
        for (SortedRows& kept : sorted_)
            kept.rows.erase(std::remove_if(kept.rows.begin(), kept.rows.end(),
                                           [&](const DsRow* r) {
                                               return std::binary_search(
                                                   gone.begin(), gone.end(), r,
                                                   [](const auto& a, const auto& b) {
                                                       return std::to_address(a) <
                                                              std::to_address(b);
                                                   });
                                           }),
                            kept.rows.end());
    }
    // When the current record went, the cursor keeps its old position, clamped to the rows left.
    rebuildView(keepGone ? nullptr : keep);
    if (keepGone && !view_.empty())
        cur_ = std::clamp(oldCur, 0, static_cast<int>(view_.size()) - 1);
    notify(DataEvent::deDataSetChange, 0);
    for (Dataset* other : db_->datasetsOf(tableName_))
        if (other != this) other->refresh();
}

// ---------------------------------------------------------------- filters

void Dataset::setFilters(const QList<Filter>& filters) {
    if (active()) checkBrowseMode();
    filters_ = filters;
    if (!active()) return;
    rebuildView(nullptr);
    notify(DataEvent::deDataSetChange, 0);
}

void Dataset::addFilter(const Filter& filter) {
    QList<Filter> f = filters_;
    f << filter;
    setFilters(f);
}

void Dataset::clearFilters() {
    setFilters({});
}

// ---------------------------------------------------------------- master-detail

void Dataset::setMasterSource(Dataset* master, const QString& masterFields) {
    clearMasterSource();
    if (!master) return;
    master_ = master;
    masterFieldsText_ = masterFields;
    auto link = std::make_unique<MasterLink>(*this);
    // The detail shows the rows of the master's key as it is now; only a new key moves
    // the detail's cursor later, so that a pass which suspends and restores the link
    // leaves the detail where it was.
    link->lastKey = currentMasterKey();
    masterLink_ = std::move(link);
    master->addLink(masterLink_.get());
    if (active()) {
        checkBrowseMode();
        const DsRow* keep = activeRow();
        computeOrder();
        rebuildView(keep);
        notify(DataEvent::deDataSetChange, 0);
    }
}

// The link leaves the master's list before it is freed. An open dataset is reordered and shows all
// its rows again.
void Dataset::clearMasterSource() {
    if (!master_) return;
    if (masterLink_) master_->removeLink(masterLink_.get());
    masterLink_.reset();
    master_ = nullptr;
    masterFieldsText_.clear();
    masterIdx_.clear();
    if (active()) {
        checkBrowseMode();
        const DsRow* keep = activeRow();
        computeOrder();
        rebuildView(keep);
        notify(DataEvent::deDataSetChange, 0);
    }
}

// The master's key fields as read, nulls included; empty when there is no master, it is closed or
// it has no current row.
QList<FieldValue> Dataset::currentMasterKey() const {
    QList<FieldValue> key;
    if (master_ && master_->active()) {
        if (const DsRow* m = master_->activeRow())
            for (int i : master_->resolveFields(masterFieldsText_))
                key << master_->valueOfRow(*m, i);
    }
    return key;
}

void Dataset::masterChanged() {
    if (!active() || !master_) return;
    // Only a new master key changes the detail's rows.
    if (static_cast<MasterLink*>(masterLink_.get())->lastKey == currentMasterKey()) return;
    // The pending detail edit goes first. When its post is refused the new key is not
    // taken, so that the master's next change shows the rows of its key.
    checkBrowseMode();
    rebuildView(nullptr);
    notify(DataEvent::deDataSetChange, 0);
    if (afterScroll) afterScroll(*this);
}

// ---------------------------------------------------------------- views

void Dataset::addLink(DataLink* link) {
    if (link->ds_ && link->ds_ != this) link->ds_->removeLink(link);
    link->ds_ = this;
    if (!links_.contains(link)) links_ << link;
}

void Dataset::removeLink(DataLink* link) {
    links_.removeAll(link);
    if (link->ds_ == this) link->ds_ = nullptr;
}

// Calls nest: each disableControls needs its own enableControls.
void Dataset::disableControls() {
    ++disableCount_;
}

// An extra enable does nothing. The last one sends a single deDataSetChange, and only when
// something changed meanwhile.
void Dataset::enableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0 && changedWhileDisabled_) {
        changedWhileDisabled_ = false;
        notify(DataEvent::deDataSetChange, 0);
    }
}

// While controls are disabled only detail links hear of events, so master-detail pairs keep
// following. The list is copied because handlers may add or remove links, and a link removed
// meanwhile is skipped.
void Dataset::notify(DataEvent ev, int info) {
    const bool held = disableCount_ > 0;
    if (held) changedWhileDisabled_ = true;
    if (links_.isEmpty()) return;
    const QList<DataLink*> links = links_;
    for (DataLink* l : links)
        if ((!held || l->isDetailLink()) && links_.contains(l)) l->dataEvent(*this, ev, info);
}

// Matches the table name exactly, case included, among the datasets registered with the database
// (those open).
QList<Dataset*> Database::datasetsOf(const QString& table) const {
    QList<Dataset*> out;
    for (Dataset* d : datasets_)
        if (d->tableName() == table) out << d;
    return out;
}
