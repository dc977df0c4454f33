// Seeding: a device of the scenario that lists no books gets the books a device of its
// type carries, filled from the installation data catalogue (the template database
// Data/templates.db beside the library, or the scenario's "templates" file): the
// Control List items with their default values and access words for the scenario's
// radio type, the default modes, the keypad keys with their custom keys and the custom
// key actions. Missing tables or columns leave the list empty.
#include <dlfcn.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <optional>

#include "kelvane/remote_interface.h"
#include "kelvane/simulator.h"

namespace kelvane {

namespace {

using Row = std::map<std::string, std::optional<Bytes>>;

// The folder of this library: the program's folder.
QString libraryFolder() {
    // dladdr maps the address of this function to the shared object that holds it, giving that
    // file's folder. When it fails the result is empty, and seedDevice then looks for
    // "/Data/templates.db".
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    return QString();
}

// Returns each row as a map from column name to raw bytes, keeping SQL NULL as nullopt. A null
// handle or a query that cannot be prepared gives no rows; a step error ends the read with the
// rows collected so far.
std::vector<Row> readTable(sqlite3* db, const char* table) {
    std::vector<Row> rows;
    if (!db) return rows;
    std::string quoted = "\"";
    for (const char* p = table; *p; ++p)
        quoted += (*p == '"') ? std::string("\"\"") : std::string(1, *p);
    quoted += "\"";
    sqlite3_stmt* st = nullptr;
    // Rows come in "_seq" order when that column exists, and the modes and keys are numbered in
    // this order. Without it the prepare fails, and the plain SELECT returns rows in no set order.
    if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted + " ORDER BY \"_seq\"").c_str(), -1, &st,
                           nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        st = nullptr;
        if (sqlite3_prepare_v2(db, ("SELECT * FROM " + quoted).c_str(), -1, &st, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(st);
            return rows;
        }
    }
    const int columns = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < columns; ++c) {
            // When two result columns share a name, only the later value is kept.
            const std::string name = sqlite3_column_name(st, c);
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                row[name] = std::nullopt;
                continue;
            }
            // Each value is fetched as a blob, so a number column arrives as its text, for example
            // 42 as "42", for number() to parse.
            const void* blob = sqlite3_column_blob(st, c);
            const int n = sqlite3_column_bytes(st, c);
            row[name] = Bytes(static_cast<const char*>(blob), static_cast<size_t>(n));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return rows;
}

// Column names in table order (the custom-key name columns are a run of columns).
std::vector<std::string> tableColumns(sqlite3* db, const char* table) {
    std::vector<std::string> names;
    if (!db) return names;
    sqlite3_stmt* st = nullptr;
    // LIMIT 0 reads no row, only the column list; a null handle or a missing table gives an empty
    // list.
    const std::string sql = std::string("SELECT * FROM \"") + table + "\" LIMIT 0";
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            names.emplace_back(sqlite3_column_name(st, c));
    sqlite3_finalize(st);
    return names;
}

// A missing column and a NULL both read as empty; has() tells them apart.
Bytes text(const Row& r, const char* column) {
    auto it = r.find(column);
    return (it == r.end() || !it->second) ? Bytes() : *it->second;
}

bool has(const Row& r, const char* column) {
    auto it = r.find(column);
    return it != r.end() && it->second.has_value();
}

// strtod takes the leading number and the cast truncates toward zero: "12.7" gives 12 and "5x"
// gives 5, while empty or non-numeric text such as "abc" gives the fallback.
long number(const Row& r, const char* column, long fallback = 0) {
    const Bytes t = text(r, column);
    if (t.empty()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    return end == t.c_str() ? fallback : static_cast<long>(v);
}

// An access word as the catalogue stores it: two bytes, low byte first (or a number).
long accessWord(const Row& r, const char* column) {
    const Bytes b = text(r, column);
    if (b.empty()) return 0;
    // Text longer than two bytes, or made only of digits, is read as a number, so "7" gives 7 and
    // not the character's code. Otherwise the bytes form a little-endian word: 0x18 then 0x01
    // gives 0x0118.
    if (b.size() > 2 ||
        std::all_of(b.begin(), b.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return number(r, column, 0);
    long w = static_cast<uint8_t>(b[0]);
    if (b.size() == 2) w |= static_cast<long>(static_cast<uint8_t>(b[1])) << 8;
    return w;
}

bool sameText(const Bytes& a, const char* b) {
    return QString::fromLatin1(a.data(), static_cast<int>(a.size()))
               .trimmed()
               .compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Rows of a list template that belong to the radio type's default set.
std::vector<Row> defaultRows(const std::vector<Row>& rows, const QString& radioType) {
    // Rows with a DEV_PROFILE_ID other than 0 are skipped, including empty or non-numeric ids,
    // which parse to -1; a NULL or absent id is kept. Kept rows whose RADIO_TYPE matches are
    // returned. If none match, or the type is empty, every kept row is returned.
    std::vector<Row> own, any;
    for (const Row& r : rows) {
        if (has(r, "DEV_PROFILE_ID") && number(r, "DEV_PROFILE_ID", -1) != 0) continue;
        any.push_back(r);
        if (!radioType.isEmpty() &&
            sameText(text(r, "RADIO_TYPE"), radioType.toLatin1().constData()))
            own.push_back(r);
    }
    return own.empty() ? any : own;
}

Book makeBook(int id, int maxFields, std::set<int> looseLeaf = {}, bool locked = false) {
    Book b;
    b.id = id;
    b.maxFields = maxFields;
    b.looseLeafFields = std::move(looseLeaf);
    b.locked = locked;
    return b;
}

// One Control List book to fill. base is subtracted from each DFN_ID to give the instance number,
// and deviceTexts are the APPLIES_TO_DEV values that select its definitions.
struct ControlBook {
    int book;
    int base;
    std::vector<const char*> deviceTexts;
};

}  // namespace

void Simulator::seedDevice(Device& device) {
    device.hasBooks = true;
    QString dbPath = templatesPath_;
    if (dbPath.isEmpty()) dbPath = libraryFolder() + QStringLiteral("/Data/templates.db");
    sqlite3* db = nullptr;
    // On a missing file or a failed open the handle is closed and nulled, because sqlite3_open_v2
    // can return a handle even when it fails. Every readTable below then yields nothing, so the
    // books are created but the catalogue adds nothing to them.
    if (!QFileInfo::exists(dbPath) ||
        sqlite3_open_v2(QFileInfo(dbPath).absoluteFilePath().toLocal8Bit().constData(), &db,
                        SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        db = nullptr;
    }

    // Types 1 and 2 get one set of books each; types 6, 10, 12, 13 and 14 get both sets.
    const bool singleBox = device.type == 6 || device.type == 10 || device.type == 12 ||
                           device.type == 13 || device.type == 14;
    const bool rf = device.type == 1 || singleBox;
    const bool jb = device.type == 2 || singleBox;
    std::vector<ControlBook> controls;
    if (rf) {
        // makeBook takes the book id, its field count and its loose-leaf fields; book 10, for
        // example, keeps field 9 as a list.
        device.books[24] = makeBook(24, 12);
        device.books[9] = makeBook(9, 5);
        device.books[10] = makeBook(10, 9, {9});
        device.books[34] = makeBook(34, 11, {4});
        device.books[8] = makeBook(8, 4, {}, true);  // the modes are the firmware's own
        controls.push_back({24, 0, {"RF Unit"}});
    }
    if (jb) {
        device.books[21] = makeBook(21, 12);
        device.books[28] = makeBook(28, 4);
        device.books[26] = makeBook(26, 6);
        device.books[17] = makeBook(17, 5, {2});
        device.books[30] = makeBook(30, 0);  // the Control List's access word
        controls.push_back({21, 100, {"Junction Box", "Junction Box Control Unit"}});
    }
    if (device.type == kRemoteInterfaceType) seedRemoteInterface(device);
    if (device.type == 4) {
        device.books[23] = makeBook(23, 12);
        controls.push_back({23, 10000, {"Data Modem"}});
    }
    if (device.type == 5) {
        device.books[20] = makeBook(20, 12);
        controls.push_back({20, 10000, {"Adaptor Box"}});
    }

    // Control List items.
    const std::vector<Row> definitions = readTable(db, "CtrDfn00.db");
    // When no defaults table is named, this list is empty, so every definition fails the default
    // lookup and no catalogue item is added.
    const std::vector<Row> defaults = defaultsTable_.isEmpty()
                                          ? std::vector<Row>()
                                          : readTable(db, defaultsTable_.toLatin1().constData());
    for (const ControlBook& control : controls) {
        Book& book = device.books[control.book];
        // The ten messages (items 200 to 209) are fields 2 to 11 of the message item 131.
        std::map<long, std::pair<Bytes, uint16_t>> messages;
        for (const Row& def : definitions) {
            const Bytes applies = text(def, "APPLIES_TO_DEV");
            if (std::none_of(control.deviceTexts.begin(), control.deviceTexts.end(),
                             [&](const char* t) { return sameText(applies, t); }))
                continue;
            // The instance number must lie in 1..999. With base 100, DFN_ID 131 becomes instance
            // 31; a missing DFN_ID reads as -1 and is skipped.
            const long id = number(def, "DFN_ID", -1);
            const long relative = id - control.base;
            if (relative < 1 || relative > 999) continue;
            const Bytes type = text(def, "TYPE_DESCR");
            if (sameText(type, "x")) continue;
            // The first defaults row whose ID equals the DFN_ID supplies the value and the access
            // word.
            auto dflt = std::find_if(defaults.begin(), defaults.end(),
                                     [&](const Row& r) { return number(r, "ID", -1) == id; });
            if (dflt == defaults.end()) continue;
            Bytes value = text(*dflt, "DEFAULT_VALUE");
            if (sameText(value, "no limit") || value == "\xA5") {
                // The device holds the limit text of the item's type.
                const size_t comma = type.find(',');
                if (comma != Bytes::npos)
                    value = type.substr(comma + 1, type.find(',', comma + 1) - comma - 1);
            }
            // "...abc" becomes the byte 0x0C followed by "abc".
            if (value.compare(0, 3, "...") == 0) value = "\x0C" + value.substr(3);
            const Bytes name = text(def, "DFN_NAME");
            Instance inst;
            const long w = accessWord(*dflt, "DEFAULT_SYS_REC");
            // Words with bit 0x20 set, words of 0x80 or more and negative words are cleared: 0x44
            // stays, while 0x28 and 0x118 become 0.
            inst.access = static_cast<uint16_t>(((w & 0x20) || w >= 0x80 || w < 0) ? 0 : w);
            // item equals DFN_ID again, so the cases below test catalogue ids and not instance
            // numbers.
            const long item = relative + control.base;
            // These are held back because item 131, which receives them, may come later in the
            // table.
            if (control.book == 21 && item >= 200 && item <= 209) {
                messages[item] = {value, inst.access};
                continue;
            }
            if (item == 108) {
                inst.fields = {name, "0"};
                // Creating an empty list makes field 2 loose-leaf on this instance, so the field
                // reads as the count "0".
                inst.looseLeaf[2];
            } else if (item == 131) {
                inst.fields.assign(11, Bytes());
                inst.fields[0] = name;
            } else if (item == 135) {
                inst.fields = {name, Bytes(), Bytes()};
                size_t start = 0;
                // At most two lines, split at 0x03, go to fields 2 and 3. "AB",0x03,"CD",0x03,"EF"
                // keeps AB and CD and drops EF.
                for (int line = 1; line <= 2 && start <= value.size(); ++line) {
                    const size_t end = value.find('\x03', start);
                    inst.fields[static_cast<size_t>(line)] =
                        value.substr(start, end == Bytes::npos ? Bytes::npos : end - start);
                    if (end == Bytes::npos) break;
                    start = end + 1;
                }
            } else if (item == 168 || item == 169 || item == 181 || item == 184 || item == 187) {
                std::replace(value.begin(), value.end(), '\x03', '\x0D');
                inst.fields = {name, Bytes(), value};
            } else {
                inst.fields = {name, value};
            }
            // A later definition with the same instance number replaces the earlier one.
            book.instances[static_cast<int>(relative)] = std::move(inst);
        }
        // Item 131 is instance 31 at base 100. Message 200 goes to field 2, stored at index 1
        // (item minus 199), with its access under key 2 (item minus 198). Without item 131 the
        // messages are dropped.
        auto messageItem = book.instances.find(31);
        if (control.book == 21 && messageItem != book.instances.end()) {
            Instance& m = messageItem->second;
            if (m.fields.size() < 11) m.fields.resize(11);
            for (const auto& [item, message] : messages) {
                m.fields[static_cast<size_t>(item - 199)] = message.first;
                m.fieldAccess[static_cast<int>(item - 198)] = message.second;
            }
        }
        if (control.book == 21) {
            // The administrator password and the transceiver's own type number.
            Instance& pw = book.instances[6];
            // The password is replaced by seedPassword_ whatever the catalogue held.
            // adminPassword() reads this field back for verifyAdminPin.
            pw.fields = {"Password Admin", seedPassword_.toLatin1().toStdString()};
            pw.access = 0x44;
            Instance& rt = book.instances[37];
            // If the catalogue supplied item 137, it keeps its name and access, and only its value
            // is replaced.
            if (rt.fields.empty()) {
                rt.fields = {"Radio Type", ""};
                rt.access = 0x18;
            }
            if (rt.fields.size() < 2) rt.fields.resize(2);
            rt.fields[1] = std::to_string(radioTypeNumber_);
        }
    }

    // The modes.
    if (rf) {
        Book& modes = device.books[8];
        int n = 0;
        // Modes are numbered from 1 in row order. Book 8 is locked, so API writes to these
        // instances return KLV_LOCKED.
        for (const Row& r : defaultRows(readTable(db, "ModeBk00.db"), radioTypeName_)) {
            Instance inst;
            const Bytes name = text(r, "MODE_NAME");
            inst.fields = {name, text(r, "SB_VALUE"), text(r, "IF_CENTER"), text(r, "IF_WIDTH")};
            inst.access = name == "CW" ? 0x40 : 0;
            modes.instances[++n] = std::move(inst);
        }
    }

    // The keypad with its custom keys, and the custom-key actions of the device.
    if (jb) {
        const std::vector<Row> customKeys = readTable(db, "CKDfn00.db");
        const std::vector<std::string> columns = tableColumns(db, "KeyBk00.db");
        // The name columns run from CUSTOM_KEY_NAM1 up to, but not including, CUST_KEY_NAM_UNUSD.
        // Without the end column the run reaches the last column; without the start column no key
        // gets entries.
        auto first = std::find(columns.begin(), columns.end(), "CUSTOM_KEY_NAM1");
        auto last = std::find(columns.begin(), columns.end(), "CUST_KEY_NAM_UNUSD");
        Book& keys = device.books[17];
        std::set<Bytes> usedKeys;
        int n = 0;
        for (const Row& r : defaultRows(readTable(db, "KeyBk00.db"), radioTypeName_)) {
            Instance inst;
            std::vector<Bytes> entries;
            if (first != columns.end())
                for (auto c = first; c != last && c != columns.end(); ++c) {
                    const Bytes name = text(r, c->c_str());
                    if (name.empty()) continue;
                    // Names are compared as exact bytes, unlike sameText. An unknown name is
                    // skipped and does not use up a number.
                    auto ck = std::find_if(customKeys.begin(), customKeys.end(), [&](const Row& k) {
                        return text(k, "CUST_KEY_NAME") == name;
                    });
                    if (ck == customKeys.end()) continue;
                    char digits[8];
                    // Matched names are numbered 001, 002 and so on. The second match, Scan with
                    // id 7, gives "002",0x01,"Scan",0x01,"7",0x02.
                    std::snprintf(digits, sizeof digits, "%03d",
                                  static_cast<int>(entries.size() + 1));
                    entries.push_back(Bytes(digits) + '\x01' + name + '\x01' +
                                      text(*ck, "CUST_KEY_ID") + '\x02');
                    usedKeys.insert(name);
                }
            inst.fields = {text(r, "KEY_NAME"), Bytes(), text(r, "UPPR_CASE_CHARS"),
                           text(r, "LWR_CASE_CHARS"), text(r, "DIGIT_CHARS")};
            inst.looseLeaf[2] = std::move(entries);
            keys.instances[++n] = std::move(inst);
        }
        std::set<long> sentIds;
        // Actions are copied only for keys placed on some key, and once per CUST_KEY_ID. Ids 24
        // and 25 are never copied.
        for (const Row& k : customKeys) {
            if (!usedKeys.count(text(k, "CUST_KEY_NAME"))) continue;
            const long id = number(k, "CUST_KEY_ID", -1);
            if (id == 24 || id == 25 || !sentIds.insert(id).second) continue;
            Bytes blob = text(k, "CUST_KEY_ACTIONS");
            // A prefix up to the first 0xFD is dropped; when there is no 0xFD, the whole blob is
            // dropped.
            if (!blob.empty() && static_cast<uint8_t>(blob[0]) == 0xFE) {
                const size_t end = blob.find('\xFD');
                blob = end == Bytes::npos ? Bytes() : blob.substr(end + 1);
            }
            // An 0xFF standing where a length is expected now ends the walk.
            std::replace(blob.begin(), blob.end(), '\xFF', '\0');
            size_t pos = 0;
            // Each record is a length byte followed by that many bytes. Copying stops at a zero
            // length, at a record that overruns the blob, or at kMaxActionBytes, and then the next
            // key is processed. Bytes 02 41 42 01 43 00 append 02 41 42 and 01 43.
            while (pos < blob.size() && blob[pos] != 0) {
                const size_t len = static_cast<uint8_t>(blob[pos]);
                if (pos + len + 1 > blob.size() ||
                    device.ckActions.size() + len + 1 > kMaxActionBytes)
                    break;
                device.ckActions += blob.substr(pos, len + 1);
                pos += len + 1;
            }
        }
    }
    // sqlite3_close accepts the null handle left by a failed open.
    sqlite3_close(db);
}

}  // namespace kelvane
