/*
 * Reads the CSV catalogue files into in-memory tables and writes them into a fresh database.
 * ParseCatalogueFile reads the leading '#' lines, the typed header and the rows, converting each
 * cell by its column type. readRecord splits the records and unescape decodes backslash escapes;
 * every error throws EDatabaseError with file and line. BuildTemplateDatabase then creates each
 * table, inserts its rows in order with an added "_seq" column, adds the indexes and moves the
 * result into place.
 */
#include "profile/catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "profile/errors.h"
#include "profile/text.h"

namespace {

[[noreturn]] void fail(const QString& file, int line, const QString& what) {
    throw EDatabaseError(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what));
}

// Only A and Y take a size, and it must be above zero; every other letter must have none. "A40"
// gives a 40-character string, while "A", "A0" and "I5" are rejected.
bool parseType(const QString& name, const QString& t, FieldDef& def) {
    def = FieldDef{};
    def.name = name;
    static const QRegularExpression re(QStringLiteral("^([ASINDLYBM+])(\\d*)$"));
    const auto m = re.match(t);
    if (!m.hasMatch()) return false;
    const QChar k = m.captured(1).at(0);
    const int n = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    switch (k.toLatin1()) {
        case 'A':
            def.type = FieldType::ftString;
            def.size = n;
            return n > 0;
        case 'Y':
            def.type = FieldType::ftBytes;
            def.size = n;
            return n > 0;
        case 'S':
            def.type = FieldType::ftSmallint;
            break;
        case 'I':
            def.type = FieldType::ftInteger;
            break;
        case 'N':
            def.type = FieldType::ftFloat;
            break;
        case 'D':
            def.type = FieldType::ftDateTime;
            break;
        case 'L':
            def.type = FieldType::ftBoolean;
            break;
        case 'B':
            def.type = FieldType::ftBlob;
            break;
        case 'M':
            def.type = FieldType::ftMemo;
            break;
        case '+':
            def.type = FieldType::ftAutoInc;
            break;
        default:
            return false;
    }
    return n == 0;
}

// Splits one CSV record starting at pos (may span lines inside quotes).
bool readRecord(const QByteArray& data, qsizetype& pos, QList<QByteArray>& cells,
                QList<bool>& quoted, int& line) {
    // Returns false only when pos is already at the end; otherwise at least one cell is produced,
    // so an empty line yields a single empty unquoted cell.
    cells.clear();
    quoted.clear();
    if (pos >= data.size()) return false;
    QByteArray cell;
    bool inQuotes = false, wasQuoted = false;
    while (pos < data.size()) {
        const char c = data[pos++];
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote inside quotes is a literal quote; a single one closes the quoted
                // part, and any later characters go into the same cell.
                if (pos < data.size() && data[pos] == '"') {
                    cell += '"';
                    ++pos;
                } else {
                    inQuotes = false;
                }
            } else {
                // Newlines inside quotes stay in the cell but still advance the line count used in
                // messages.
                if (c == '\n') ++line;
                cell += c;
            }
        } else if (c == '"') {
            // wasQuoted lets the caller tell a quoted empty cell ("") from an unquoted empty one,
            // which means null.
            inQuotes = wasQuoted = true;
        } else if (c == ',') {
            cells << cell;
            quoted << wasQuoted;
            cell.clear();
            wasQuoted = false;
        } else if (c == '\r') {
        } else if (c == '\n') {
            // Carriage returns outside quotes are dropped, so CRLF files read like LF files; an
            // unquoted newline ends the record.
            ++line;
            break;
        } else {
            cell += c;
        }
    }
    cells << cell;
    quoted << wasQuoted;
    return true;
}

QByteArray unescape(const QByteArray& raw, bool& ok) {
    ok = true;
    QByteArray out;
    // Example: a doubled backslash becomes one backslash and "\x7f" becomes one byte 0x7F. A
    // backslash followed by anything else, or an "\x" without two characters after it, sets ok
    // false and returns an empty result.
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 < raw.size() && raw[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < raw.size() && raw[i + 1] == 'x') {
            bool hexOk = false;
            const int v = raw.mid(i + 2, 2).toInt(&hexOk, 16);
            if (!hexOk) {
                ok = false;
                return {};
            }
            out += static_cast<char>(v);
            i += 3;
        } else {
            ok = false;
            return {};
        }
    }
    return out;
}

}  // namespace

CatalogueTable ParseCatalogueFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EDatabaseError(QStringLiteral("Cannot read %1").arg(path));
    const QByteArray data = f.readAll();
    const QString file = QFileInfo(path).fileName();
    CatalogueTable t;
    // The table name is the file name without its last extension plus ".db", so "CtrDfn00.csv"
    // gives "CtrDfn00.db".
    t.name = QFileInfo(path).completeBaseName() + QStringLiteral(".db");
    qsizetype pos = 0;
    int line = 1;
    // Directives and comments.
    while (pos < data.size() && data[pos] == '#') {
        const qsizetype end = data.indexOf('\n', pos);
        const QByteArray text = data.mid(pos, (end < 0 ? data.size() : end) - pos).trimmed();
        pos = end < 0 ? data.size() : end + 1;
        if (text.startsWith("#index")) {
            // simplified collapses runs of blanks, so "#index  PK  A;B  primary" splits into the
            // name PK, the fields A and B, and the option primary.
            const QList<QByteArray> parts = text.simplified().split(' ');
            if (parts.size() < 3)
                fail(file, line, QStringLiteral("#index needs a name and fields"));
            IndexDef ix;
            ix.name = QString::fromLatin1(parts[1]);
            ix.fields = QString::fromLatin1(parts[2]).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (int i = 3; i < parts.size(); ++i) {
                if (parts[i] == "primary")
                    ix.options |= ixPrimary;
                else if (parts[i] == "unique")
                    ix.options |= ixUnique;
                else
                    fail(file, line,
                         QStringLiteral("unknown index option %1")
                             .arg(QString::fromLatin1(parts[i])));
            }
            t.indexes << ix;
        }
        // Each directive or comment line counts one line, keeping line in step for later messages.
        ++line;
    }
    QList<QByteArray> cells;
    QList<bool> quoted;
    if (!readRecord(data, pos, cells, quoted, line))
        fail(file, line, QStringLiteral("missing header"));
    for (const QByteArray& h : cells) {
        const int colon = h.indexOf(':');
        FieldDef def;
        if (colon <= 0 || !parseType(QString::fromLatin1(h.left(colon).trimmed()),
                                     QString::fromLatin1(h.mid(colon + 1).trimmed()), def))
            fail(file, line - 1, QStringLiteral("invalid column %1").arg(QString::fromLatin1(h)));
        t.fields << def;
    }
    // Index fields are checked only once the header is known, and names must match exactly.
    for (const IndexDef& ix : t.indexes)
        for (const QString& fld : ix.fields)
            if (std::none_of(t.fields.begin(), t.fields.end(),
                             [&](const FieldDef& d) { return d.name == fld; }))
                fail(file, 1, QStringLiteral("index %1 names unknown field %2").arg(ix.name, fld));
    while (true) {
        // The line is taken before reading, so a message names the line where the row starts even
        // when quoted cells span several lines.
        const int rowLine = line;
        if (!readRecord(data, pos, cells, quoted, line)) break;
        if (cells.size() == 1 && cells[0].trimmed().isEmpty() && !quoted[0])
            continue;  // blank line
        if (cells.size() != t.fields.size())
            fail(file, rowLine,
                 QStringLiteral("%1 values for %2 columns").arg(cells.size()).arg(t.fields.size()));
        std::vector<FieldValue> row;
        for (int i = 0; i < cells.size(); ++i) {
            const FieldDef& d = t.fields[i];
            // An unquoted empty cell is null for every type; a quoted empty cell is a real empty
            // value, though an empty text still becomes null further down.
            if (cells[i].isEmpty() && !quoted[i]) {
                row.emplace_back();
                continue;
            }
            // Texts are written in UTF-8 and kept in the program's code page; an escape
            // stands for its byte as it is.
            const bool isText = d.type == FieldType::ftString || d.type == FieldType::ftMemo;
            bool ok = true;
            const QByteArray raw =
                unescape(isText ? ruvo::stringToCp1252(QString::fromUtf8(cells[i])) : cells[i], ok);
            if (!ok) fail(file, rowLine, QStringLiteral("bad escape in %1").arg(d.name));
            if (isText) {
                const QByteArray bytes = raw;
                if (d.type == FieldType::ftString && bytes.size() > d.size)
                    fail(file, rowLine,
                         QStringLiteral("%1 longer than %2").arg(d.name).arg(d.size));
                row.push_back(bytes.isEmpty() ? FieldValue() : FieldValue::bytes(bytes));
            } else if (d.type == FieldType::ftBytes || d.type == FieldType::ftBlob) {
                QByteArray b = raw;
                if (d.type == FieldType::ftBytes) {
                    if (b.size() > d.size)
                        fail(file, rowLine,
                             QStringLiteral("%1 longer than %2 bytes").arg(d.name).arg(d.size));
                    // Y columns are padded with zero bytes to their declared size, so a Y4 cell
                    // holding "\x01" stores four bytes; B columns keep their own length.
                    b.append(QByteArray(d.size - b.size(), '\0'));
                }
                row.push_back(FieldValue::bytes(b));
            } else if (d.type == FieldType::ftFloat || d.type == FieldType::ftDateTime) {
                bool okNum = false;
                const double v = raw.trimmed().toDouble(&okNum);
                if (!okNum) fail(file, rowLine, QStringLiteral("%1 is not a number").arg(d.name));
                row.push_back(FieldValue::real(v));
            } else {
                bool okNum = false;
                const qint64 v = raw.trimmed().toLongLong(&okNum);
                if (!okNum) fail(file, rowLine, QStringLiteral("%1 is not an integer").arg(d.name));
                row.push_back(FieldValue::integer(v));
            }
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

QList<CatalogueTable> ParseCatalogueFolder(const QString& folder) {
    QList<CatalogueTable> out;
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    for (const QString& f : files) out << ParseCatalogueFile(QDir(folder).filePath(f));
    return out;
}

void BuildTemplateDatabase(const QList<CatalogueTable>& tables, const QString& path) {
    const QString temp = path + QStringLiteral(".building");
    // Any file already at the temporary path is removed before the database is opened there.
    QFile::remove(temp);
    {
        auto db = Database::open(temp, false);
        for (const CatalogueTable& t : tables) {
            db->createTable(t.name, t.fields);
            // Each insert fills a "_seq" column ahead of the declared fields, with one placeholder
            // per column.
            QStringList cols{QStringLiteral("\"_seq\"")}, marks{QStringLiteral("?")};
            for (const FieldDef& d : t.fields) {
                cols << Database::quote(d.name);
                marks << QStringLiteral("?");
            }
            Statement st =
                db->prepare(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                .arg(Database::quote(t.name), cols.join(QLatin1Char(',')),
                                     marks.join(QLatin1Char(','))));
            double seq = 0;
            for (const auto& row : t.rows) {
                st.reset();
                // _seq runs 1024, 2048, 3072 and so on in file order; binding indexes are 1-based,
                // so the fields start at 2.
                st.bind(1, FieldValue::real(seq += 1024), false);
                for (int i = 0; i < t.fields.size(); ++i)
                    st.bind(i + 2, row[static_cast<size_t>(i)], t.fields[i].isText());
                st.step();
            }
            st.reset();
            // Indexes are added after all rows are in, and an index error is rethrown with the
            // table and index names in front.
            for (const IndexDef& ix : t.indexes) {
                try {
                    db->addIndex(t.name, ix);
                } catch (const EDatabaseError& e) {
                    throw EDatabaseError(
                        QStringLiteral("%1: index %2: %3").arg(t.name, ix.name, e.message()));
                }
            }
        }
        db->commit();
        // VACUUM runs here outside any transaction: COMMIT ends the open one first and BEGIN opens
        // a new one afterwards.
        db->exec(QStringLiteral("COMMIT"));
        db->exec(QStringLiteral("VACUUM"));
        db->exec(QStringLiteral("BEGIN"));
    }
    // QFile::rename does not overwrite an existing file, so the old one is removed first; if the
    // rename then fails, the built file stays at the temporary path.
    QFile::remove(path);
    if (!QFile::rename(temp, path))
        throw EDatabaseError(QStringLiteral("Cannot write %1").arg(path));
}
