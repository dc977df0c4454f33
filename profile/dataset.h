#pragma once
// A list table with a cursor: the dataset layer that every list of the program goes
// through. It keeps the rows of one table of a Database in memory (written through to
// the file at every post), and gives the cursor semantics the lists rely on: First /
// Next / Prior / Last with Bof / Eof, Browse / Edit / Insert states, insert before the
// current row and append, post on scroll, delete moving to the next row, a current
// index (also composite) that orders the rows and follows a re-keyed row, bookmarks,
// FindKey and Locate, filters as predicates, master-detail links, the record events,
// calculated and lookup fields, and nested DisableControls that tell the views once.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "profile/database.h"
#include "profile/field_value.h"

class Dataset;

// State numbers as the trace log writes them.
enum class DataSetState {
    dsInactive = 0,
    dsBrowse = 1,
    dsEdit = 2,
    dsInsert = 3,
    dsCalcFields = 5
};

// What a view is told about a change.
enum class DataEvent {
    deFieldChange,    // info: field index
    deRecordChange,   // info: view row
    deDataSetChange,  // everything may have changed
    deDataSetScroll,  // info: the new current row
    deLayoutChange,   // fields or active state changed
    deUpdateState,    // the state changed
    deRowInserted,    // info: view row
    deRowRemoved,     // info: view row
    deRowMoved,       // info: the row's old view row; the row is now the current row
};

// Anything that follows a dataset: a grid's model, a detail table, a lookup.
class DataLink {
  public:
    virtual ~DataLink();
    virtual void dataEvent(Dataset& ds, DataEvent ev, int info) = 0;
    // Links that are controls are silenced by DisableControls; a detail table's link is
    // not, so that a detail follows its master also during a walk with the views held.
    virtual bool isDetailLink() const { return false; }
    Dataset* linkedDataset() const { return ds_; }

  private:
    friend class Dataset;
    Dataset* ds_ = nullptr;
};

// A read-only view of one record, given to filter predicates.
class RecordRef {
  public:
    RecordRef(const Dataset& ds, const struct DsRow& row) : ds_(ds), row_(row) {}
    FieldValue value(int field) const;
    FieldValue value(const QString& field) const;
    QByteArray text(const QString& field) const { return value(field).toBytes(); }
    qint64 integer(const QString& field) const { return value(field).toInt(); }

  private:
    const Dataset& ds_;
    const struct DsRow& row_;
};

// One filter line: the text the trace log shows and the predicate that decides.
struct Filter {
    QString text;
    std::function<bool(const RecordRef&)> accept;

    // "FIELD=value": the field's text equals the value.
    static Filter equals(const QString& field, const QByteArray& value);
    // "FIELD=n" on a number field.
    static Filter equalsNumber(const QString& field, double value);
};

// The six record events that the database services detach and re-attach as one set.
struct DatasetEventSet {
    std::function<void(Dataset&)> beforePost;
    std::function<void(Dataset&)> afterPost;
    std::function<void(Dataset&)> beforeInsert;
    std::function<void(Dataset&)> afterInsert;
    std::function<void(Dataset&)> afterDelete;
    std::function<void(Dataset&)> onCalcFields;
};

using Bookmark = qint64;  // 0: no bookmark

enum LocateOption : int { loCaseInsensitive = 1, loPartialKey = 2 };

struct DsRow {
    qint64 rowid = 0;                      // 0 while the record is being inserted
    double seq = 0;                        // physical order
    std::vector<FieldValue> values;        // data fields
    mutable std::vector<FieldValue> calc;  // calculated fields
    mutable bool calcValid = false;
    mutable quint32 calcStamp = 0;  // the dataset's row version the values were worked out at
};

// One field of the dataset, reading and writing the active record.
class Field {
  public:
    Field(Dataset* ds, int index) : ds_(ds), index_(index) {}
    Dataset& dataset() const { return *ds_; }
    const FieldDef& def() const;
    const QString& fieldName() const { return def().name; }
    int index() const { return index_; }
    FieldType dataType() const { return def().type; }
    int size() const { return def().size; }
    bool isCalculated() const { return def().kind != FieldKind::fkData; }

    FieldValue value() const;
    bool isNull() const { return value().isNull(); }
    qint64 asInteger() const { return value().toInt(); }
    double asFloat() const { return value().toFloat(); }
    bool asBoolean() const { return value().toInt() != 0; }
    QByteArray asString() const;  // texts; numbers in the C locale
    // asString() of a value of a field of the definition.
    static QByteArray text(const FieldDef& def, const FieldValue& v);
    QByteArray asBytes() const { return value().toBytes(); }

    void setValue(const FieldValue& v);
    void setInteger(qint64 v);
    void setFloat(double v);
    void setBoolean(bool v) { setInteger(v ? 1 : 0); }
    void setString(const QByteArray& v);
    void setBytes(const QByteArray& v) { setString(v); }
    void clear();

  private:
    Dataset* ds_;
    int index_;
};

class Dataset {
  public:
    // A dataset over the named table of the database; opened with open().
    Dataset(Database& db, QString tableName);
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    Database& database() const { return *db_; }
    const QString& tableName() const { return tableName_; }
    bool readOnly() const { return db_->readOnly(); }

    // ---- structure
    // Calculated and lookup fields are added while the dataset is closed.
    void addCalculatedField(const QString& name, FieldType type, int size);
    void addLookupField(const QString& name, FieldType type, int size, Dataset* lookup,
                        const QString& keyFields, const QString& lookupKeyFields,
                        const QString& resultField);
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    int dataFieldCount() const { return dataFields_; }
    const FieldDef& fieldDef(int i) const { return defs_[static_cast<size_t>(i)]; }
    QList<FieldDef> fieldDefs() const;
    Field& field(int i) { return fields_[static_cast<size_t>(i)]; }
    Field* findField(const QString& name);
    Field& fieldByName(const QString& name);
    int fieldIndex(const QString& name) const;  // -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // ---- open and close
    void open();
    void close();
    bool active() const { return state_ != DataSetState::dsInactive; }
    DataSetState state() const { return state_; }
    // Re-reads the rows from the file and keeps the cursor on the same record.
    void refresh();

    // ---- indexes
    QList<IndexDef> indexDefs() const { return indexes_; }
    bool hasIndexes() const { return !indexes_.isEmpty(); }
    bool hasIndex(const QString& name) const { return findIndex(indexes_, name) != nullptr; }
    const IndexDef* primaryIndex() const;
    // Adds an index to the table (kept in the file). A unique index over duplicate
    // values raises "Key violation.".
    void addIndex(const QString& name, const QString& fields, int options = 0);
    // The current index by name; the empty name is the primary index (or the physical
    // order of a table without one). The cursor stays on its record. A name the table
    // has no index of raises an error and changes nothing; on a closed table the name
    // is checked by open().
    void setIndexName(const QString& name);
    const QString& indexName() const { return indexName_; }
    // Orders by the given fields ("A;B") whether or not an index of them exists.
    void setIndexFieldNames(const QString& fields);
    QStringList indexFields() const { return orderFields_; }

    // ---- cursor
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const { return view_.empty(); }
    int recordCount() const { return static_cast<int>(view_.size()); }
    int totalRecordCount() const { return static_cast<int>(rows_.size()); }
    // 1-based; 0 when empty. In the calculated-fields event it is the number of the row
    // being calculated (-1 for a record not yet posted), so that a calculated field can
    // show a row's place.
    int recNo() const;
    void setRecNo(int recNo);
    Bookmark bookmark() const;
    // The bookmark of a row of the view without moving the cursor (0 for a record
    // being inserted); the grid's selection is kept as these.
    Bookmark bookmarkOfRow(int viewRow) const;
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);
    // Exact search on the current index fields.
    bool findKey(const QList<FieldValue>& keys);
    bool locate(const QString& fields, const QList<FieldValue>& values, int options = 0);
    // The result field of the first record matching, without moving the cursor.
    FieldValue lookup(const QString& keyFields, const QList<FieldValue>& keys,
                      const QString& resultField) const;
    // The same over every record of the table in index order, whatever the filters and
    // the master link show.
    FieldValue lookupAll(const QString& keyFields, const QList<FieldValue>& keys,
                         const QString& resultField) const;
    // The rows of the view by the value of one data field, for a walk that looks up many
    // values in a table it leaves as it is: find() gives the view row that an exact
    // locate() of the value would move to, without moving the cursor. It is made on its
    // first use and made anew whenever the table's rows or view have changed since.
    class ViewIndex {
      public:
        ViewIndex(const Dataset& table, int field) : table_(&table), field_(field) {}
        // The view row, or -1 when no row holds the value; false when locate() would not
        // look the value up by an index (a value of another kind than the field's, a field
        // worked out rather than stored, or a record being edited), so that the caller
        // locates it.
        bool find(const FieldValue& value, int& row) const;

      private:
        // The values' index, and apart from it the first row of a null number (a walk
        // often looks up references not set), each made when first asked for.
        void makeValues() const;
        const Dataset* table_;
        int field_;
        mutable quint64 madeAt_ = ~0ull;
        mutable bool valuesMade_ = false;
        mutable bool nullMade_ = false;
        mutable std::vector<std::pair<quint64, int>> numbers_;  // by the bits, then the row
        mutable int nullRow_ = -1;
        mutable std::unordered_map<QByteArray, int> texts_;
    };
    // How many look-up indexes were made from all the records so far: an index is kept up
    // to date across edits and new records rather than made anew (the compare of a whole
    // list looks up every record).
    int lookupIndexesMade() const { return lookupIndexesMade_; }

    // ---- editing
    void edit();
    void insert();  // before the current record
    void append();  // at the end
    void post();
    void cancel();
    // The next record becomes current. A record being edited is deleted as edited:
    // beforeDelete sees the edited values and, when it raises, the edit stays open.
    void deleteRecord();
    bool modified() const { return modified_; }
    // Posts a pending edit, cancels an unmodified insert.
    void checkBrowseMode();
    void emptyTable();
    // Appends and posts one record with the given values by field name.
    void appendRecord(const QList<QPair<QString, FieldValue>>& values);
    // Appends every record of the source (matching fields by name) without events;
    // the batch append of the list services.
    void batchAppendFrom(Dataset& source);
    // Deletes every record whose field equals the value, with one bound statement.
    void deleteWhere(const QString& field, const FieldValue& value);

    // ---- filters
    void setFilters(const QList<Filter>& filters);
    void addFilter(const Filter& filter);
    void clearFilters();
    const QList<Filter>& filters() const { return filters_; }
    bool filtered() const { return !filters_.isEmpty(); }

    // ---- master-detail
    // Shows only the records whose first fields of the current index equal the master's
    // masterFields; an insert fills those fields from the master. The detail's cursor
    // stays on its record when the master's key shows it, and later moves to the first
    // row only when the master's key changes.
    void setMasterSource(Dataset* master, const QString& masterFields);
    void clearMasterSource();
    Dataset* masterSource() const { return master_; }
    const QString& masterFields() const { return masterFieldsText_; }

    // ---- events
    DatasetEventSet events;
    std::function<void(Dataset&)> beforeDelete;
    std::function<void(Dataset&)> afterScroll;
    std::function<void(Dataset&)> onNewRecord;
    std::function<void(Dataset&)> beforeEdit;
    std::function<void(Dataset&)> afterCancel;
    // Calculated fields are worked out again; used after events are re-attached.
    void invalidateCalcFields();

    // ---- views
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }
    void addLink(DataLink* link);
    void removeLink(DataLink* link);
    // Rows of the view for a grid: the value of a field of the view row.
    FieldValue rowValue(int viewRow, int field) const;
    int currentRow() const { return cur_; }

    // ---- record buffer access used by Field and RecordRef
    FieldValue activeValue(int field) const;
    void setActiveValue(int field, FieldValue v);
    FieldValue valueOfRow(const DsRow& row, int field) const;

  private:
    friend class MasterLink;
    friend class Database;
    void loadRows();
    void readRows();  // the file's records
    void rebuildView(const DsRow* keep);
    bool passes(const DsRow& row) const;
    bool passes(const DsRow& row, bool masterHasRow, const std::vector<FieldValue>& key) const;
    bool passesFilters(const DsRow& row) const;
    bool masterKey(std::vector<FieldValue>& key) const;
    int compareRows(const DsRow& a, const DsRow& b) const { return compareBy(orderIdx_, a, b); }
    int compareBy(const std::vector<int>& order, const DsRow& a, const DsRow& b) const;
    // Every record in the current order (no filter, no master), kept from earlier uses.
    const std::vector<DsRow*>& sortedRows() const;
    // The kept orders follow a record that comes, goes or changes.
    void sortedInsert(DsRow* row);
    void sortedErase(const DsRow* row);
    void sortedUpdate(DsRow* row, const std::vector<FieldValue>& before);
    size_t sortedPosition(const DsRow& row) const;
    // Where the row goes among rows kept in the given order (the first not before it).
    size_t placeIn(const std::vector<int>& order, const std::vector<DsRow*>& rows,
                   const DsRow& row) const;
    int viewIndexOf(const DsRow* row) const;
    void computeOrder();
    DsRow* activeRow() const;
    void ensureCalc(const DsRow& row) const;
    FieldValue lookupValue(const DsRow& row, int field) const;
    FieldValue normalise(int field, FieldValue v) const;
    void requireActive() const;
    void requireEditing() const;
    void notify(DataEvent ev, int info);
    void setState(DataSetState s);
    void scrolled();
    void masterChanged();
    int rowNumber(const DsRow* row) const;
    static const IndexDef* findIndex(const QList<IndexDef>& indexes, const QString& name);
    QString unknownIndex(const QString& name) const;
    QList<FieldValue> currentMasterKey() const;
    void beginInsert(int viewPos);
    // Gives the record its row id; true when it is to be kept pending once it is among the
    // records (see defers()).
    bool writeInsert(DsRow& row);
    // before: the values the file (or the pending record) holds.
    void writeUpdate(const DsRow& row, const std::vector<FieldValue>& before);
    // Whether new records may stay in memory until a statement needs the file: this is the
    // one dataset open over the table and holds every record the file holds.
    bool defers() const;
    // "Key violation." when another record has the values' key of a unique index; the
    // record of row id self is the one being changed from before (the indexes whose fields
    // keep their values are not looked at).
    void checkUnique(const std::vector<FieldValue>& values, qint64 self,
                     const std::vector<FieldValue>* before) const;
    // The hash of a key as the file's unique index compares it; false when a value is null
    // (which the file lets repeat).
    bool uniqueHash(const std::vector<int>& fields, const std::vector<FieldValue>& values,
                    size_t& hash) const;
    bool sameUniqueKey(const std::vector<int>& fields, const std::vector<FieldValue>& a,
                       const std::vector<FieldValue>& b) const;
    void uniqueAdd(const DsRow& row);
    // The row's values changed from before.
    void uniqueUpdate(const DsRow& row, const std::vector<FieldValue>& before);
    void uniqueRemove(const DsRow& row);
    void forgetUnique();
    void reposition(DsRow* row, int oldIndex);
    // The numbers of the fields ("A;B"), kept until the dataset is opened again.
    const QList<int>& resolveFields(const QString& fields) const;
    Statement& statement(std::unique_ptr<Statement>& slot);
    void renumberSeq();
    static void appendKey(QByteArray& key, const FieldDef& def, const FieldValue& v);
    const DsRow* lookupRow(const QString& keyFields, const QList<FieldValue>& keys,
                           bool allRows) const;
    // The key of a record in a look-up index of the fields.
    QByteArray lookupKey(const DsRow& row, const QList<int>& fields) const;
    // A posted new record joins the look-up indexes made so far (the view's only when the
    // record is shown).
    void addToLookups(const DsRow& row, bool shown) const;
    // Whether the look-up indexes were made for the rows as they are and may be kept up
    // to date as records come and go (none is keyed on a field worked out from the record
    // number).
    bool lookupsCurrent() const;
    // Whether an edit from before to after changes a field that a look-up index keys on
    // or that orders the records.
    bool changesLookupKeys(const DsRow& before, const DsRow& after) const;

    Database* db_;
    QString tableName_;
    QList<FieldDef> extra_;  // calculated and lookup fields
    QList<FieldDef> defs_;
    std::vector<Field> fields_;
    int dataFields_ = 0;
    QList<IndexDef> indexes_;
    QString indexName_;
    QStringList orderFields_;
    std::vector<int> orderIdx_;  // fields of the order, then the primary key's fields

    // By row id, which is the order the records were added in: a view of a table filled in
    // its index order comes out already sorted.
    // Shared with the database while a new record is pending.
    std::map<qint64, std::shared_ptr<DsRow>> rows_;
    // Every record in each order asked for lately (the fields of the order, then the primary
    // key's and the physical order), kept up to date as records come, go and change, so
    // that switching between indexes and following a master take no sort.
    struct SortedRows {
        std::vector<int> order;
        std::vector<DsRow*> rows;
    };
    mutable std::list<SortedRows> sorted_;
    std::vector<DsRow*> view_;
    int cur_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    double maxSeq_ = 0;

    DataSetState state_ = DataSetState::dsInactive;
    std::shared_ptr<DsRow> pending_;  // the record being inserted
    DsRow editBuf_;                   // the record being edited
    DsRow* edited_ = nullptr;
    int insertReturn_ = -1;  // the current row before an insert
    bool modified_ = false;
    const DsRow* calcRow_ = nullptr;          // record being calculated
    mutable bool calcReadsPosition_ = false;  // the calculation asked for recNo()

    QList<Filter> filters_;
    Dataset* master_ = nullptr;
    QString masterFieldsText_;
    std::vector<int> masterIdx_;
    std::unique_ptr<DataLink> masterLink_;

    int disableCount_ = 0;
    bool changedWhileDisabled_ = false;
    QList<DataLink*> links_;

    std::unique_ptr<Statement> insertStmt_;
    std::unique_ptr<Statement> updateStmt_;
    std::unique_ptr<Statement> deleteStmt_;
    std::unique_ptr<Statement> rowIdStmt_;
    TableState* table_ = nullptr;  // the database's state of the table (row ids, pending records)
    QList<FieldDef> dataDefs_;
    bool inStep_ = false;  // the records are those of the file (read, or changed only here)
    // The records by the key of each unique index, made when a key is first checked in memory.
    // Records by the hash of a key: open addressing over a table of a power of two slots.
    class RowsByHash {
      public:
        void add(size_t hash, const DsRow* row);
        void remove(size_t hash, const DsRow* row);
        // Whether match(row) holds for a record of the hash.
        template <class Match>
        bool any(size_t hash, Match&& match) const {
            if (slots_.empty()) return false;
            const size_t mask = slots_.size() - 1;
            for (size_t i = hash & mask; slots_[i].row; i = (i + 1) & mask)
                if (slots_[i].hash == hash && slots_[i].row != gone() && match(slots_[i].row))
                    return true;
            return false;
        }

      private:
        struct Slot {
            size_t hash = 0;
            const DsRow* row = nullptr;  // null: never used
        };
        static const DsRow* gone();  // a slot whose record was taken out
        void grow();
        std::vector<Slot> slots_;
        size_t used_ = 0;  // slots holding a record or a gap
        size_t rows_ = 0;
    };
    struct UniqueKeys {
        std::vector<int> fields;
        RowsByHash rows;
        // The hash of the key last checked for a new record (valid: the key had no null).
        bool checkedValid = false;
        size_t checked = 0;
    };
    mutable std::vector<UniqueKeys> unique_;
    bool keysChecked_ = false;  // writeInsert checked the new record's keys
    mutable bool uniqueMade_ = false;
    mutable std::unordered_map<QString, std::unordered_map<QByteArray, const DsRow*>> lookupCache_;
    mutable std::unordered_map<QString, std::unordered_map<QByteArray, const DsRow*>>
        lookupAllCache_;
    mutable quint64 lookupCacheVersion_ = ~0ull;
    mutable int lookupIndexesMade_ = 0;
    // Field names and name lists already matched to field numbers (made anew at open).
    mutable std::unordered_map<QString, int> fieldIndexCache_;
    mutable std::unordered_map<QString, QList<int>> resolvedFields_;
    quint64 version_ = 0;  // changes whenever a row changes
};
