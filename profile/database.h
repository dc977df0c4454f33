#pragma once
// A SQLite database file holding list tables: the read-only template database beside the
// program and the per-run work database in the private temporary folder. It keeps the
// field definitions (in the declared column types) and the index definitions of its
// tables, and runs every statement with bound values.

#include <sqlite3.h>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "profile/field_value.h"

enum class FieldType {
    ftString,    // fixed-size text ("ALPHA(n)")
    ftSmallint,  // 16-bit integer ("SHORT")
    ftInteger,   // 32-bit integer ("LONG")
    ftAutoInc,   // 32-bit integer given by the table ("AUTOINC")
    ftFloat,     // 64-bit float ("NUMBER")
    ftDateTime,  // 64-bit float; the list tables keep floating ids in it ("DATETIME")
    ftBoolean,   // 0 or 1 ("LOGICAL")
    ftBytes,     // fixed-size bytes ("BYTES(n)")
    ftBlob,      // bytes of any length ("BLOB")
    ftMemo,      // text of any length ("MEMO")
};

enum class FieldKind { fkData, fkCalculated, fkLookup };

struct FieldDef {
    QString name;
    FieldType type = FieldType::ftString;
    int size = 0;  // characters of a string, bytes of a bytes field
    FieldKind kind = FieldKind::fkData;
    // Lookup fields: the value of lookupResultField of the lookup dataset's record
    // whose lookupKeyFields equal this record's keyFields.
    class Dataset* lookupDataSet = nullptr;
    QString keyFields;
    QString lookupKeyFields;
    QString lookupResultField;

    static FieldDef make(const QString& name, FieldType type, int size = 0) {
        FieldDef d;
        d.name = name;
        d.type = type;
        d.size = size;
        return d;
    }
    // The declared column type that stores this definition, and back.
    QString declaredType() const;
    static bool fromDeclaredType(const QString& name, const QString& declared, FieldDef& def);
    bool isNumeric() const;
    bool isText() const { return type == FieldType::ftString || type == FieldType::ftMemo; }
};

enum IndexOption : int {
    ixPrimary = 1,
    ixUnique = 2,
};

struct IndexDef {
    QString name;
    QStringList fields;
    int options = 0;
    bool isPrimary() const { return options & ixPrimary; }
    bool isUnique() const { return options & (ixPrimary | ixUnique); }
};

struct TableSchema {
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
};

class Database;

// A prepared statement, reset for reuse when released.
class Statement {
  public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    Statement(const Statement&) = delete;
    Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_), home_(o.home_), key_(o.key_) {
        o.stmt_ = nullptr;
    }
    // A statement of the database's own kept statements goes back to it when released.
    ~Statement();
    void bind(int index, const FieldValue& value, bool asText);
    void bindText(int index, const QString& text);
    void bindInt(int index, qint64 v);
    // Steps once; returns true while a row is available. Raises EDatabaseError on errors
    // ("Key violation." for a unique constraint).
    bool step();
    FieldValue column(int index, const FieldDef& def) const;
    qint64 columnInt(int index) const { return sqlite3_column_int64(stmt_, index); }
    double columnDouble(int index) const { return sqlite3_column_double(stmt_, index); }
    QString columnText(int index) const;
    void reset();

  private:
    friend class Database;
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    Database* home_ = nullptr;
    const char* key_ = nullptr;
};

class Dataset;

struct DsRow;

// The pending records of a table by row id. New records come with rising ids: they are
// kept in a list in that order, and one taken out leaves a gap.
class PendingRecords {
  public:
    using Entry = std::pair<qint64, std::shared_ptr<const DsRow>>;
    bool empty() const { return live_ == 0; }
    void add(qint64 id, std::shared_ptr<const DsRow> row);
    // Takes the record out; false when it is not pending.
    bool erase(qint64 id);
    bool contains(qint64 id) const;
    void clear();
    // Clears and gives the memory of the list back (the table is gone).
    void release();
    // The pending record of the lowest id (the list must not be empty), and taking it out.
    const Entry& front() const { return entries_[first_]; }
    void popFront();

  private:
    std::vector<Entry>::const_iterator find(qint64 id) const;
    void skipGaps();
    std::vector<Entry> entries_;  // by rising id; a record taken out leaves a null
    size_t first_ = 0;            // the first entry not taken out
    size_t live_ = 0;
};

// What the database keeps of each table for the datasets open over it.
struct TableState {
    QString name;
    // The highest row id the open datasets of the table have seen or given, kept while the
    // table is there, so that the id (the bookmark) of a deleted row is not given again.
    qint64 rowIdMark = 0;
    int open = 0;  // datasets open over the table
    // The table was dropped while a dataset was still open over it: the state goes when
    // the last of them closes.
    bool dropped = false;
    // The new records of a table that one dataset alone has open, by row id, written to the
    // file in one go before any statement reads or changes the database (most work tables
    // are filled, read from memory and dropped without ever being read back); dropped with
    // the table. Their keys were checked against all the table's records in memory.
    // The records are shared with the dataset, which keeps their values current.
    PendingRecords pending;
    QList<FieldDef> pendingFields;  // the data fields of the pending records
};

class Database {
  public:
    // Opens (creating when allowed) a database file. The read-only form refuses changes.
    static std::unique_ptr<Database> open(const QString& path, bool readOnly);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    bool readOnly() const { return readOnly_; }
    sqlite3* handle() const { return db_; }

    // Statements built only from identifiers of the program; values are bound. Pending
    // records are written first; a statement that may change records leaves the open
    // datasets to write their changes directly until they read their table again.
    Statement prepare(const QString& sql);
    void exec(const QString& sql);
    // A statement of a dataset over its own table, which looks after what it changes.
    Statement prepareOwn(const QString& sql);
    // Makes the changes so far durable (the work database keeps a transaction open
    // between commits, so that filling a table costs no disk round trip per record).
    void commit();
    // Makes what is written so far durable, leaving pending records pending.
    void commitWritten();

    // ---- pending records
    // The state of a table, made when first asked for; a table dropped takes its state
    // along (once no dataset is open over it).
    TableState& tableState(const QString& table);
    // How many tables the database keeps a state of (tests look at what a dropped table
    // leaves behind).
    size_t tableStateCount() const { return tables_.size(); }
    void addPending(TableState& table, std::shared_ptr<const DsRow> row,
                    const QList<FieldDef>& fields);
    void writePending(TableState& table);
    void writeAllPending();
    void dropPending(TableState& table);
    // A dataset changed its table in the file: the other datasets open over it no longer
    // hold what the file holds.
    void changedBy(const Dataset* writer);

    bool tableExists(const QString& table) const;
    QStringList tableNames() const;
    TableSchema schema(const QString& table) const;
    // A new table is put into the file only when something needs it there: a statement
    // (every table made so far is put in first), its records written, a unique index over
    // records, a commit. Until then its structure is known here and its records are those
    // its dataset keeps (most work tables are filled, read from memory and dropped).
    void createTable(const QString& table, const QList<FieldDef>& fields);
    // Whether the table was made by createTable and is not in the file yet.
    bool unmade(const QString& table) const { return unmade_.count(table) != 0; }
    // Puts a table not in the file yet into it, with its indexes.
    void make(const QString& table);
    void dropTable(const QString& table);
    void addIndex(const QString& table, const IndexDef& index);
    void dropIndexes(const QString& table);

    static QString quote(const QString& identifier);

    // The open datasets of each table, told when another object changed the table.
    void registerDataset(Dataset* ds);
    void unregisterDataset(Dataset* ds);
    QList<Dataset*> datasetsOf(const QString& table) const;
    qint64& rowIdMark(const QString& table) { return tableState(table).rowIdMark; }

  private:
    friend class Statement;
    Database() = default;
    void ensureMetaTable();
    // The database's own statements (fixed texts) are prepared once and kept.
    Statement kept(const char* sql) const;
    void giveBack(const char* key, sqlite3_stmt* stmt);
    // A statement that may change what tables and indexes there are drops the kept schemas.
    void schemaMayChange(const QString& sql);
    // Runs a statement whose effect on the kept schemas the caller looks after.
    void execKnown(const QString& sql);
    // Before a statement of others runs: pending records are written, and a statement that
    // may change records leaves every open dataset out of step with the file.
    void beforeStatement(const QString& sql);
    QString path_;
    bool readOnly_ = false;
    bool inTransaction_ = false;
    sqlite3* db_ = nullptr;
    // Puts every table not in the file yet into it, in the order they were made.
    void makeAll();
    // The statement that creates the table with the data fields of the list.
    static QString createTableStatement(const QString& table, const QList<FieldDef>& fields);
    // Forgets what is kept of a table that goes (its schema, its pending records, its
    // state) and leaves its datasets out of step.
    void forgetTable(const QString& table);
    // A table of the name is made again after forgetTable.
    void madeAgain(const QString& table);
    // Creates a unique index in the file and records an index as the table's pos-th.
    void writeIndex(const QString& table, const IndexDef& index, int pos);
    // The tables made by createTable that are not in the file yet.
    struct Unmade {
        QList<FieldDef> columns;  // as given to createTable
        TableSchema schema;       // as reading it from the file would give it
        quint64 order = 0;
    };
    std::unordered_map<QString, Unmade> unmade_;
    quint64 madeCount_ = 0;
    QList<Dataset*> datasets_;
    std::unordered_map<QString, TableState> tables_;  // nodes stay put: datasets keep pointers
    std::vector<TableState*> pendingTables_;
    mutable std::unordered_map<const char*, sqlite3_stmt*> kept_;
    // The schema of each table read so far, kept while the table's structure stays.
    mutable std::unordered_map<QString, TableSchema> schemas_;
};

[[noreturn]] void RaiseSqliteError(sqlite3* db, int rc, const QString& what);
