/*
 * Runs a SQLite file as the profile's table database and serves the Dataset class. FieldDef maps
 * field types to the declared column types written into the file and back. Statement wraps one
 * prepared statement and, when it came from the Database's cache, hands it back there on
 * destruction. A writable Database keeps one transaction open at all times; it defers creating new
 * tables (unmade_) and buffers inserted rows per table (PendingRecords). Both are flushed, tables
 * first, before any statement from outside runs, on commit and on close. Table structures are
 * cached in schemas_, and index definitions are kept in a metadata table.
 */
#include "profile/database.h"

#include <QRegularExpression>
#include <algorithm>

#include "profile/dataset.h"
#include "profile/errors.h"

namespace {
const char* const kMetaTable = "_ruvo_indexes";
}

// ---------------------------------------------------------------- FieldDef

QString FieldDef::declaredType() const {
    // The inverse of fromDeclaredType. Example: ftString of size 20 gives "ALPHA(20)", which reads
    // back as ftString of size 20. Only texts and bytes write their size.
    switch (type) {
        case FieldType::ftString:
            return QStringLiteral("ALPHA(%1)").arg(size);
        case FieldType::ftSmallint:
            return QStringLiteral("SHORT");
        case FieldType::ftInteger:
            return QStringLiteral("LONG");
        case FieldType::ftAutoInc:
            return QStringLiteral("AUTOINC");
        case FieldType::ftFloat:
            return QStringLiteral("NUMBER");
        case FieldType::ftDateTime:
            return QStringLiteral("DATETIME");
        case FieldType::ftBoolean:
            return QStringLiteral("LOGICAL");
        case FieldType::ftBytes:
            return QStringLiteral("BYTES(%1)").arg(size);
        case FieldType::ftBlob:
            return QStringLiteral("BLOB");
        case FieldType::ftMemo:
            return QStringLiteral("MEMO");
    }
    return {};
}

bool FieldDef::fromDeclaredType(const QString& name, const QString& declared, FieldDef& def) {
    // One upper-case word with an optional number in parentheses, matched after trimming and
    // upper-casing. "alpha(20)" matches, but "ALPHA (20)" with a space does not.
    static const QRegularExpression re(QStringLiteral("^([A-Z]+)(?:\\((\\d+)\\))?$"));
    const auto m = re.match(declared.trimmed().toUpper());
    if (!m.hasMatch()) return false;
    const QString t = m.captured(1);
    def = FieldDef{};
    def.name = name;
    // A size is kept whatever the type: "LONG(4)" reads as ftInteger of size 4.
    def.size = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    if (t == QLatin1String("ALPHA"))
        def.type = FieldType::ftString;
    else if (t == QLatin1String("SHORT"))
        def.type = FieldType::ftSmallint;
    else if (t == QLatin1String("LONG"))
        def.type = FieldType::ftInteger;
    else if (t == QLatin1String("AUTOINC"))
        def.type = FieldType::ftAutoInc;
    else if (t == QLatin1String("NUMBER"))
        def.type = FieldType::ftFloat;
    else if (t == QLatin1String("DATETIME"))
        def.type = FieldType::ftDateTime;
    else if (t == QLatin1String("LOGICAL"))
        def.type = FieldType::ftBoolean;
    else if (t == QLatin1String("BYTES"))
        def.type = FieldType::ftBytes;
    else if (t == QLatin1String("BLOB"))
        def.type = FieldType::ftBlob;
    else if (t == QLatin1String("MEMO"))
        def.type = FieldType::ftMemo;
    else
        return false;
    // Texts and bytes need a positive size, so "ALPHA" and "ALPHA(0)" are refused.
    if ((def.type == FieldType::ftString || def.type == FieldType::ftBytes) && def.size <= 0)
        return false;
    return true;
}

// Date-times and booleans count as numeric, matching Statement::column, which reads them as a real
// and an integer.
bool FieldDef::isNumeric() const {
    switch (type) {
        case FieldType::ftSmallint:
        case FieldType::ftInteger:
        case FieldType::ftAutoInc:
        case FieldType::ftFloat:
        case FieldType::ftDateTime:
        case FieldType::ftBoolean:
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------- errors

void RaiseSqliteError(sqlite3* db, int rc, const QString& what) {
    // The extended code is read only when there is a connection. Unique and primary-key violations
    // become the key violation error; every other failure carries SQLite's message, prefixed by
    // what when one is given.
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EDatabaseError(kKeyViolation);
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::number(rc);
    throw EDatabaseError(what.isEmpty() ? detail : what + QStringLiteral(": ") + detail);
}

// ---------------------------------------------------------------- Statement

Statement::~Statement() {
    // A statement from kept() has a home and goes back to that cache. Any other statement is
    // finalized here.
    if (!stmt_) return;
    if (home_)
        home_->giveBack(key_, stmt_);
    else
        sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const FieldValue& value, bool asText) {
    // Texts and byte values are bound as blobs, so text fields hold their raw bytes in the file.
    // SQLITE_TRANSIENT makes SQLite copy the data, since b dies at the end of this block.
    if (value.isNull()) {
        sqlite3_bind_null(stmt_, index);
    } else if (asText || value.isBytes()) {
        const QByteArray b = value.toBytes();
        sqlite3_bind_blob(stmt_, index, b.constData(), static_cast<int>(b.size()),
                          SQLITE_TRANSIENT);
    } else if (value.isInteger()) {
        sqlite3_bind_int64(stmt_, index, value.toInt());
    } else {
        sqlite3_bind_double(stmt_, index, value.toFloat());
    }
}

void Statement::bindText(int index, const QString& text) {
    const QByteArray u = text.toUtf8();
    sqlite3_bind_text(stmt_, index, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

void Statement::bindInt(int index, qint64 v) {
    sqlite3_bind_int64(stmt_, index, v);
}

// Returns true for a row and false when done. Any other result resets the statement and throws,
// because RaiseSqliteError never returns.
bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    RaiseSqliteError(db_, rc, QString());
}

FieldValue Statement::column(int index, const FieldDef& def) const {
    // A stored NULL gives a null value for every field type. Texts, bytes, blobs and memos all
    // come back as raw bytes.
    const int t = sqlite3_column_type(stmt_, index);
    if (t == SQLITE_NULL) return {};
    switch (def.type) {
        case FieldType::ftSmallint:
        case FieldType::ftInteger:
        case FieldType::ftAutoInc:
        case FieldType::ftBoolean:
            return FieldValue::integer(sqlite3_column_int64(stmt_, index));
        case FieldType::ftFloat:
        case FieldType::ftDateTime:
            return FieldValue::real(sqlite3_column_double(stmt_, index));
        default: {
            const void* p = sqlite3_column_blob(stmt_, index);
            const int n = sqlite3_column_bytes(stmt_, index);
            return FieldValue::bytes(QByteArray(static_cast<const char*>(p), n));
        }
    }
}

QString Statement::columnText(int index) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, index)) : QString();
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

// ---------------------------------------------------------------- Database

std::unique_ptr<Database> Database::open(const QString& path, bool readOnly) {
    // A read-only open never creates the file. NOMUTEX leaves locking to the caller, so a
    // connection is used from one thread at a time.
    std::unique_ptr<Database> db(new Database);
    db->path_ = path;
    db->readOnly_ = readOnly;
    const int flags =
        readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &db->db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = QStringLiteral("Cannot open database %1: %2")
                                .arg(path, QString::fromUtf8(sqlite3_errstr(rc)));
        if (db->db_) sqlite3_close(db->db_);
        db->db_ = nullptr;
        throw EDatabaseError(msg);
    }
    // Extended codes let RaiseSqliteError tell a unique-key violation apart from other constraint
    // failures.
    sqlite3_extended_result_codes(db->db_, 1);
    if (!readOnly) {
        // A private, single-user file: no journal on disk and no waiting for the disk.
        db->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        db->exec(QStringLiteral("PRAGMA synchronous=OFF"));
        db->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        db->ensureMetaTable();
        // A writable database always sits inside a transaction; commit() ends it and begins the
        // next, and the destructor commits the last one.
        db->exec(QStringLiteral("BEGIN"));
        db->inTransaction_ = true;
    } else if (!db->tableExists(QString::fromLatin1(kMetaTable))) {
        // A file that is not a table database of the program (no metadata table).
        sqlite3_close(db->db_);
        db->db_ = nullptr;
        throw EDatabaseError(QStringLiteral("%1 is not a table database").arg(path));
    }
    return db;
}

Database::~Database() {
    if (!db_) return;
    // Deferred tables and buffered rows are written before closing. Any error is swallowed, since
    // a destructor must not throw.
    try {
        makeAll();
        writeAllPending();
    } catch (...) {
    }
    // Cached statements must be finalized before the connection is closed.
    for (auto& [key, stmt] : kept_) sqlite3_finalize(stmt);
    kept_.clear();
    if (inTransaction_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

Statement Database::kept(const char* sql) const {
    auto it = kept_.find(sql);
    sqlite3_stmt* stmt = nullptr;
    // A statement found in the cache is removed from it until its Statement is destroyed. A second
    // use of the same SQL while the first is still alive therefore prepares a fresh one.
    if (it != kept_.end()) {
        // Taken out while in use, so that a nested use prepares its own.
        stmt = it->second;
        kept_.erase(it);
    } else {
        const int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, QString());
    }
    Statement st(db_, stmt);
    st.home_ = const_cast<Database*>(this);
    st.key_ = sql;
    return st;
}

void Database::giveBack(const char* key, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // When that SQL already has a cached statement again, for example after a nested use returned
    // its copy first, the extra copy is finalized.
    if (!kept_.emplace(key, stmt).second) sqlite3_finalize(stmt);
}

// Example: "CREATE INDEX ..." clears every cached structure, while "select ..." keeps them;
// leading blanks are ignored.
void Database::schemaMayChange(const QString& sql) {
    // Changes of records and transaction steps keep the structure; anything else (a
    // ROLLBACK may undo a CREATE) reads it again.
    static const char* const kKeeps[] = {"SELECT",  "INSERT", "UPDATE", "DELETE", "SAVEPOINT",
                                         "RELEASE", "BEGIN",  "COMMIT", "PRAGMA"};
    const QStringView head = QStringView(sql).trimmed();
    for (const char* k : kKeeps)
        if (head.startsWith(QLatin1String(k), Qt::CaseInsensitive)) return;
    schemas_.clear();
}

// The order matters. Deferred tables are made first, so the statement finds every table. Pending
// rows are written next, so a query sees them. Anything but a read, INSERT included, then clears
// every dataset's inStep_.
void Database::beforeStatement(const QString& sql) {
    makeAll();  // the statement may name any table
    schemaMayChange(sql);
    writeAllPending();
    static const char* const kReads[] = {"SELECT", "SAVEPOINT", "RELEASE",
                                         "BEGIN",  "COMMIT",    "PRAGMA"};
    const QStringView head = QStringView(sql).trimmed();
    for (const char* k : kReads)
        if (head.startsWith(QLatin1String(k), Qt::CaseInsensitive)) return;
    for (Dataset* ds : datasets_) ds->inStep_ = false;
}

Statement Database::prepare(const QString& sql) {
    beforeStatement(sql);
    return prepareOwn(sql);
}

// Prepares without flushing deferred tables or pending rows; for internal statements whose tables
// are already in the file.
Statement Database::prepareOwn(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db_, u.constData(), static_cast<int>(u.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, QString());
    return Statement(db_, stmt);
}

void Database::exec(const QString& sql) {
    beforeStatement(sql);
    execKnown(sql);
}

// Runs SQL without the flushing of beforeStatement. SQLite's error text is freed here, and the
// message is read again from the connection when raising.
void Database::execKnown(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, QString());
}

void Database::commit() {
    makeAll();
    writeAllPending();
    commitWritten();
}

// A read-only database never opens a transaction, so nothing happens there.
void Database::commitWritten() {
    if (!inTransaction_) return;
    execKnown(QStringLiteral("COMMIT"));
    execKnown(QStringLiteral("BEGIN"));
}

// ---------------------------------------------------------------- PendingRecords

void PendingRecords::add(qint64 id, std::shared_ptr<const DsRow> row) {
    // Entries stay sorted by id. Erased entries keep their slot with a null row, and live_ counts
    // the non-null ones. A rising id is simply appended. Example: with 1, 2 and 5, adding 3
    // inserts between 2 and 5, and adding 2 again replaces its row.
    if (entries_.empty() || entries_.back().first < id) {
        entries_.emplace_back(id, std::move(row));
        ++live_;
        return;
    }
    // An id below the last one (not given by the table's rising ids) takes its place.
    auto at = std::lower_bound(entries_.begin() + static_cast<long>(first_), entries_.end(), id,
                               [](const Entry& e, qint64 v) { return e.first < v; });
    if (at != entries_.end() && at->first == id) {
        // Refilling an erased slot makes it live again.
        if (!at->second) ++live_;
        at->second = std::move(row);
        return;
    }
    entries_.emplace(at, id, std::move(row));
    ++live_;
}

std::vector<PendingRecords::Entry>::const_iterator PendingRecords::find(qint64 id) const {
    auto at = std::lower_bound(entries_.begin() + static_cast<long>(first_), entries_.end(), id,
                               [](const Entry& e, qint64 v) { return e.first < v; });
    // An erased slot counts as absent.
    return at != entries_.end() && at->first == id && at->second ? at : entries_.end();
}

bool PendingRecords::contains(qint64 id) const {
    return find(id) != entries_.end();
}

bool PendingRecords::erase(qint64 id) {
    const auto at = find(id);
    if (at == entries_.end()) return false;
    // The row is cleared rather than the entry removed, so every other entry keeps its position
    // and first_ stays valid.
    entries_[static_cast<size_t>(at - entries_.begin())].second.reset();
    --live_;
    skipGaps();
    return true;
}

void PendingRecords::popFront() {
    entries_[first_].second.reset();
    --live_;
    skipGaps();
}

void PendingRecords::skipGaps() {
    // Once no entry is live, the vector is emptied. Otherwise live_ > 0 guarantees that the scan
    // stops on a non-null entry.
    if (live_ == 0) {
        clear();
        return;
    }
    while (!entries_[first_].second) ++first_;
}

void PendingRecords::clear() {
    entries_.clear();
    first_ = 0;
    live_ = 0;
}

void PendingRecords::release() {
    // Swapping with an empty vector also frees the capacity, which clear() keeps.
    std::vector<Entry>().swap(entries_);
    first_ = 0;
    live_ = 0;
}

TableState& Database::tableState(const QString& table) {
    // Creates the state on first use of a table name.
    TableState& ts = tables_[table];
    if (ts.name.isEmpty()) ts.name = table;
    return ts;
}

void Database::addPending(TableState& table, std::shared_ptr<const DsRow> row,
                          const QList<FieldDef>& fields) {
    // The first buffered row fixes the field list, which every later row of the table is written
    // with until the buffer empties, and queues the table for writing.
    if (table.pending.empty()) {
        table.pendingFields = fields;
        pendingTables_.push_back(&table);
    }
    const qint64 id = row->rowid;
    table.pending.add(id, std::move(row));
}

void Database::writePending(TableState& table) {
    if (table.pending.empty()) {
        dropPending(table);
        return;
    }
    // The table may still be deferred, so it is created before the insert.
    make(table.name);
    // Each row is written with its rowid and sequence first, followed by the fields in
    // pendingFields order; text fields are bound as blobs.
    QStringList cols{QStringLiteral("rowid"), QStringLiteral("\"_seq\"")};
    QStringList marks{QStringLiteral("?"), QStringLiteral("?")};
    for (const FieldDef& f : table.pendingFields) {
        cols << quote(f.name);
        marks << QStringLiteral("?");
    }
    Statement st = prepareOwn(
        QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
            .arg(quote(table.name), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    // Each record leaves the pending ones once written: an error keeps the rest.
    while (!table.pending.empty()) {
        const auto& [id, row] = table.pending.front();
        st.reset();
        st.bindInt(1, id);
        st.bind(2, FieldValue::real(row->seq), false);
        for (int i = 0; i < table.pendingFields.size(); ++i)
            st.bind(i + 3, row->values[static_cast<size_t>(i)], table.pendingFields[i].isText());
        st.step();
        table.pending.popFront();
    }
    pendingTables_.erase(std::remove(pendingTables_.begin(), pendingTables_.end(), &table),
                         pendingTables_.end());
}

void Database::writeAllPending() {
    while (!pendingTables_.empty()) writePending(*pendingTables_.back());
}

void Database::dropPending(TableState& table) {
    table.pending.release();
    table.pendingFields = {};
    pendingTables_.erase(std::remove(pendingTables_.begin(), pendingTables_.end(), &table),
                         pendingTables_.end());
}

void Database::changedBy(const Dataset* writer) {
    const TableState& ts = tableState(writer->tableName());
    // With only one dataset open over the table, no other dataset needs to leave its step.
    if (ts.open <= 1) return;
    for (Dataset* ds : datasets_)
        if (ds != writer && ds->tableName() == ts.name) ds->inStep_ = false;
}

void Database::ensureMetaTable() {
    exec(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS %1(table_name TEXT NOT NULL, name TEXT NOT NULL, "
             "fields TEXT NOT NULL, options INTEGER NOT NULL, pos INTEGER NOT NULL, "
             "PRIMARY KEY(table_name, name))")
             .arg(quote(QString::fromLatin1(kMetaTable))));
}

// Embedded double quotes are doubled: a"b becomes "a""b".
QString Database::quote(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool Database::tableExists(const QString& table) const {
    // Deferred tables and cached structures answer without a query.
    if (schemas_.count(table) || unmade_.count(table)) return true;
    Statement st = kept("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?");
    st.bindText(1, table);
    return st.step();
}

QStringList Database::tableNames() const {
    QStringList names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1,
                       &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString n =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (n != QLatin1String(kMetaTable)) names << n;
    }
    sqlite3_finalize(stmt);
    // The deferred tables' names are merged in and the whole list is sorted again.
    if (!unmade_.empty()) {
        for (const auto& [name, table] : unmade_) names << name;
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.toUtf8() < b.toUtf8();  // as the file orders them
        });
    }
    return names;
}

// Cached and deferred structures come first. Otherwise the fields and index definitions are read
// from the file and cached until a statement may change the structure or the table is forgotten.
TableSchema Database::schema(const QString& table) const {
    if (auto it = schemas_.find(table); it != schemas_.end()) return it->second;
    if (auto it = unmade_.find(table); it != unmade_.end()) return it->second.schema;
    if (!tableExists(table))
        throw EDatabaseError(QStringLiteral("Table does not exist: %1").arg(table));
    TableSchema s;
    {
        Statement st = kept("SELECT name, type FROM pragma_table_info(?) ORDER BY cid");
        st.bindText(1, table);
        while (st.step()) {
            const QString name = st.columnText(0);
            if (name.startsWith(QLatin1Char('_'))) continue;  // the row order column
            FieldDef def;
            if (!FieldDef::fromDeclaredType(name, st.columnText(1), def))
                throw EDatabaseError(
                    QStringLiteral("Invalid field type of %1.%2").arg(table, name));
            s.fields << def;
        }
    }
    Statement st =
        kept("SELECT name, fields, options FROM \"_ruvo_indexes\" WHERE table_name=? ORDER BY pos");
    st.bindText(1, table);
    while (st.step()) {
        IndexDef ix;
        ix.name = st.columnText(0);
        // The metadata table stores an index's fields joined by ';'.
        ix.fields = st.columnText(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        ix.options = static_cast<int>(st.columnInt(2));
        s.indexes << ix;
    }
    schemas_[table] = s;
    return s;
}

// Only data-kind fields become columns, after the sequence column.
QString Database::createTableStatement(const QString& table, const QList<FieldDef>& fields) {
    // Each table keeps its records' sequence beside the data fields.
    QStringList cols;
    cols << QStringLiteral("\"_seq\" REAL NOT NULL");
    for (const FieldDef& f : fields)
        if (f.kind == FieldKind::fkData)
            cols << quote(f.name) + QLatin1Char(' ') + f.declaredType();
    return QStringLiteral("CREATE TABLE %1(%2)").arg(quote(table), cols.join(QStringLiteral(", ")));
}

// On a writable database with a fully sized structure, the table is only recorded as deferred,
// after any table of that name has been dropped or forgotten; make() later writes it to the file.
// In every other case the table is created at once.
void Database::createTable(const QString& table, const QList<FieldDef>& fields) {
    // The new table's structure is known: its fields as their declared types give them
    // back, and no index.
    TableSchema made;
    bool known = true;
    for (const FieldDef& f : fields) {
        if (f.kind != FieldKind::fkData || f.name.startsWith(QLatin1Char('_'))) continue;
        // The declared type keeps a size only for texts and bytes, which need one.
        const bool sized = f.type == FieldType::ftString || f.type == FieldType::ftBytes;
        known = !sized || f.size > 0;
        if (!known) break;  // read, and refused, once the table is in the file
        made.fields << FieldDef::make(f.name, f.type, sized ? f.size : 0);
    }
    if (!readOnly_ && known) {
        if (tableExists(table))
            dropTable(table);
        else
            forgetTable(table);
        madeAgain(table);
        Unmade u;
        for (const FieldDef& f : fields)
            if (f.kind == FieldKind::fkData) u.columns << f;
        u.schema = std::move(made);
        // The running count lets makeAll create deferred tables in the order createTable was
        // called.
        u.order = ++madeCount_;
        unmade_[table] = std::move(u);
        return;
    }
    dropTable(table);
    madeAgain(table);
    execKnown(createTableStatement(table, fields));
    if (known) schemas_[table] = made;
}

void Database::madeAgain(const QString& table) {
    // A dataset still open over the table of that name keeps the state, now the new
    // table's: it stays when that dataset closes.
    if (auto it = tables_.find(table); it != tables_.end()) it->second.dropped = false;
}

// The entry is moved out before it is erased, since make() then writes through the same maps.
// Index positions are written as 0 to n-1, in structure order.
void Database::make(const QString& table) {
    auto it = unmade_.find(table);
    if (it == unmade_.end()) return;
    const Unmade u = std::move(it->second);
    unmade_.erase(it);
    execKnown(createTableStatement(table, u.columns));
    {
        // Index records left by a table of the name dropped by a statement go.
        Statement st = kept("DELETE FROM \"_ruvo_indexes\" WHERE table_name=?");
        st.bindText(1, table);
        st.step();
    }
    for (int pos = 0; pos < u.schema.indexes.size(); ++pos)
        writeIndex(table, u.schema.indexes[pos], pos);
    schemas_[table] = u.schema;
}

void Database::forgetTable(const QString& table) {
    schemas_.erase(table);
    auto it = tables_.find(table);
    if (it == tables_.end()) return;  // no dataset has been open over it
    TableState& ts = it->second;
    // Buffered rows of a forgotten table are discarded, never written.
    dropPending(ts);
    if (ts.open == 0) {
        // A name is seldom taken again (the work tables' numbers run to 999): the state
        // goes with the table rather than stay for the rest of the run.
        tables_.erase(it);
        return;
    }
    // The datasets still open over it keep the state until they close.
    ts.dropped = true;
    for (Dataset* ds : datasets_)
        if (ds->tableName() == table) ds->inStep_ = false;
}

void Database::makeAll() {
    if (unmade_.empty()) return;
    std::vector<std::pair<quint64, QString>> order;
    order.reserve(unmade_.size());
    for (const auto& [name, table] : unmade_) order.emplace_back(table.order, name);
    std::sort(order.begin(), order.end());
    for (const auto& [n, name] : order) make(name);
}

void Database::dropTable(const QString& table) {
    // A deferred table has no indexes or rows in the file; only its state is forgotten.
    if (unmade_.erase(table)) {
        forgetTable(table);  // never in the file: nothing to drop there
        return;
    }
    dropIndexes(table);
    forgetTable(table);
    execKnown(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quote(table)));
}

void Database::addIndex(const QString& table, const IndexDef& index) {
    const QString fields = index.fields.join(QLatin1Char(';'));
    if (auto it = unmade_.find(table); it != unmade_.end()) {
        // A table not in the file takes a new index into its structure; one that checks
        // records already there, or a name given again, is made in the file.
        QList<IndexDef>& list = it->second.schema.indexes;
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const IndexDef& ix) { return ix.name == index.name; });
        if (!known && !(index.isUnique() && !tableState(table).pending.empty())) {
            IndexDef ix;
            ix.name = index.name;
            ix.fields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            ix.options = index.options;
            list << ix;
            return;
        }
        make(table);
    }
    // The buffered rows are written before a unique index is created, so creating it fails on a
    // duplicate key among them.
    if (index.isUnique()) writePending(tableState(table));  // checked against every record
    // The new index takes the next position after the table's existing index records.
    int pos = 0;
    if (auto it = schemas_.find(table); it != schemas_.end()) {
        pos = static_cast<int>(it->second.indexes.size());  // the table's index records
    } else {
        Statement st = kept("SELECT COUNT(*) FROM \"_ruvo_indexes\" WHERE table_name=?");
        st.bindText(1, table);
        if (st.step()) pos = static_cast<int>(st.columnInt(0));
    }
    writeIndex(table, index, pos);
    // The kept schema takes the new index last, as reading it again would give it; a name
    // given again is read again.
    if (auto it = schemas_.find(table); it != schemas_.end()) {
        QList<IndexDef>& list = it->second.indexes;
        const bool known = std::any_of(list.begin(), list.end(),
                                       [&](const IndexDef& ix) { return ix.name == index.name; });
        if (known) {
            schemas_.erase(it);
        } else {
            IndexDef ix;
            ix.name = index.name;
            ix.fields = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
            ix.options = index.options;
            list << ix;
        }
    }
}

void Database::writeIndex(const QString& table, const IndexDef& index, int pos) {
    // Only unique indexes become SQLite indexes, named table|name. Every index gets a metadata
    // row, and a name given again overwrites its row through the (table_name, name) key.
    if (index.isUnique()) {
        QStringList cols;
        for (const QString& f : index.fields) cols << quote(f);
        execKnown(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2(%3)")
                      .arg(quote(table + QLatin1Char('|') + index.name), quote(table),
                           cols.join(QLatin1Char(','))));
    }
    Statement st = kept(
        "INSERT OR REPLACE INTO \"_ruvo_indexes\"(table_name, name, fields, options, pos) "
        "VALUES(?,?,?,?,?)");
    st.bindText(1, table);
    st.bindText(2, index.name);
    st.bindText(3, index.fields.join(QLatin1Char(';')));
    st.bindInt(4, index.options);
    st.bindInt(5, pos);
    st.step();
}

void Database::dropIndexes(const QString& table) {
    // A read-only database changes nothing, and for a deferred table only its recorded index list
    // is cleared.
    if (readOnly_) return;
    if (auto it = unmade_.find(table); it != unmade_.end()) {
        it->second.schema.indexes.clear();
        return;
    }
    schemas_.erase(table);
    QStringList names;
    {
        Statement st = kept(
            "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? AND sql IS NOT NULL");
        st.bindText(1, table);
        while (st.step()) names << st.columnText(0);
    }
    for (const QString& n : names)
        execKnown(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quote(n)));
    Statement st = kept("DELETE FROM \"_ruvo_indexes\" WHERE table_name=?");
    st.bindText(1, table);
    st.step();
}

void Database::registerDataset(Dataset* ds) {
    // A dataset registered twice is counted once in its table's open count.
    if (datasets_.contains(ds)) return;
    datasets_ << ds;
    ++tableState(ds->tableName()).open;
}
void Database::unregisterDataset(Dataset* ds) {
    if (!datasets_.removeAll(ds)) return;
    auto it = tables_.find(ds->tableName());
    if (it == tables_.end()) return;
    // When the last dataset over a dropped table closes, its buffered rows and state go too.
    if (--it->second.open == 0 && it->second.dropped) {
        dropPending(it->second);
        tables_.erase(it);
    }
}
