#include "profile/database.h"

#include <QRegularExpression>

#include "profile/errors.h"

namespace {
const char* const kMetaTable = "_ruvo_indexes";
}

// ---------------------------------------------------------------- FieldDef

QString FieldDef::declaredType() const {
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
    static const QRegularExpression re(QStringLiteral("^([A-Z]+)(?:\\((\\d+)\\))?$"));
    const auto m = re.match(declared.trimmed().toUpper());
    if (!m.hasMatch()) return false;
    const QString t = m.captured(1);
    def = FieldDef{};
    def.name = name;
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
    if ((def.type == FieldType::ftString || def.type == FieldType::ftBytes) && def.size <= 0)
        return false;
    return true;
}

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
    const int ext = db ? sqlite3_extended_errcode(db) : rc;
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EDatabaseError(kKeyViolation);
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::number(rc);
    throw EDatabaseError(what.isEmpty() ? detail : what + QStringLiteral(": ") + detail);
}

// ---------------------------------------------------------------- Statement

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const FieldValue& value, bool asText) {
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

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    RaiseSqliteError(db_, rc, QString());
}

FieldValue Statement::column(int index, const FieldDef& def) const {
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
    sqlite3_extended_result_codes(db->db_, 1);
    if (!readOnly) {
        // A private, single-user file: no journal on disk and no waiting for the disk.
        db->exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
        db->exec(QStringLiteral("PRAGMA synchronous=OFF"));
        db->exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        db->ensureMetaTable();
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
    if (inTransaction_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

Statement Database::prepare(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray u = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db_, u.constData(), static_cast<int>(u.size()), &stmt, nullptr);
    if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, QString());
    return Statement(db_, stmt);
}

void Database::exec(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) RaiseSqliteError(db_, rc, QString());
}

void Database::commit() {
    if (!inTransaction_) return;
    exec(QStringLiteral("COMMIT"));
    exec(QStringLiteral("BEGIN"));
}

void Database::ensureMetaTable() {
    exec(QStringLiteral(
             "CREATE TABLE IF NOT EXISTS %1(table_name TEXT NOT NULL, name TEXT NOT NULL, "
             "fields TEXT NOT NULL, options INTEGER NOT NULL, pos INTEGER NOT NULL, "
             "PRIMARY KEY(table_name, name))")
             .arg(quote(QString::fromLatin1(kMetaTable))));
}

QString Database::quote(const QString& identifier) {
    QString q = identifier;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool Database::tableExists(const QString& table) const {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM sqlite_master WHERE type='table' AND name=?", -1, &stmt,
                       nullptr);
    const QByteArray u = table.toUtf8();
    sqlite3_bind_text(stmt, 1, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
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
    return names;
}

TableSchema Database::schema(const QString& table) const {
    if (!tableExists(table))
        throw EDatabaseError(QStringLiteral("Table does not exist: %1").arg(table));
    TableSchema s;
    {
        Statement st = const_cast<Database*>(this)->prepare(
            QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"));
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
    Statement st = const_cast<Database*>(this)->prepare(
        QStringLiteral("SELECT name, fields, options FROM %1 WHERE table_name=? ORDER BY pos")
            .arg(quote(QString::fromLatin1(kMetaTable))));
    st.bindText(1, table);
    while (st.step()) {
        IndexDef ix;
        ix.name = st.columnText(0);
        ix.fields = st.columnText(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        ix.options = static_cast<int>(st.columnInt(2));
        s.indexes << ix;
    }
    return s;
}

void Database::createTable(const QString& table, const QList<FieldDef>& fields) {
    QStringList cols;
    cols << QStringLiteral("\"_seq\" REAL NOT NULL");
    for (const FieldDef& f : fields) {
        if (f.kind != FieldKind::fkData) continue;
        cols << quote(f.name) + QLatin1Char(' ') + f.declaredType();
    }
    dropTable(table);
    exec(QStringLiteral("CREATE TABLE %1(%2)").arg(quote(table), cols.join(QStringLiteral(", "))));
}

void Database::dropTable(const QString& table) {
    dropIndexes(table);
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quote(table)));
}

void Database::addIndex(const QString& table, const IndexDef& index) {
    int pos = 0;
    {
        Statement st = prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE table_name=?")
                                   .arg(quote(QString::fromLatin1(kMetaTable))));
        st.bindText(1, table);
        if (st.step()) pos = static_cast<int>(st.columnInt(0));
    }
    if (index.isUnique()) {
        QStringList cols;
        for (const QString& f : index.fields) cols << quote(f);
        exec(QStringLiteral("CREATE UNIQUE INDEX %1 ON %2(%3)")
                 .arg(quote(table + QLatin1Char('|') + index.name), quote(table),
                      cols.join(QLatin1Char(','))));
    }
    Statement st =
        prepare(QStringLiteral("INSERT OR REPLACE INTO %1(table_name, name, fields, options, pos) "
                               "VALUES(?,?,?,?,?)")
                    .arg(quote(QString::fromLatin1(kMetaTable))));
    st.bindText(1, table);
    st.bindText(2, index.name);
    st.bindText(3, index.fields.join(QLatin1Char(';')));
    st.bindInt(4, index.options);
    st.bindInt(5, pos);
    st.step();
}

void Database::dropIndexes(const QString& table) {
    if (readOnly_) return;
    QStringList names;
    {
        Statement st = prepare(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=? "
                           "AND sql IS NOT NULL"));
        st.bindText(1, table);
        while (st.step()) names << st.columnText(0);
    }
    for (const QString& n : names) exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quote(n)));
    Statement st = prepare(QStringLiteral("DELETE FROM %1 WHERE table_name=?")
                               .arg(quote(QString::fromLatin1(kMetaTable))));
    st.bindText(1, table);
    st.step();
}

void Database::registerDataset(Dataset* ds) {
    if (!datasets_.contains(ds)) datasets_ << ds;
}
void Database::unregisterDataset(Dataset* ds) {
    datasets_.removeAll(ds);
}
