/*
 * Builds the printable report of the current system configuration as numbered sections of rows,
 * each row a list of cells and each cell one or more lines. Build works out which devices are
 * present and which of their lists take part, reads each needed table into an in-memory TableRows
 * snapshot, turns records into cell texts through the per-list cell makers, and appends sections 1
 * to 22 in a fixed order into a scratch report. That whole set of sections is then repeated once
 * per record of the master table. Control List values are formatted by the kind letter of their
 * item's type description, and every value text is decoded from Windows-1252 with control bytes
 * blanked. The code reads the shared globals SyxCurrentSysCfg, SyxDeviceTable, SyxRadioType and
 * QuorvLngGlobalConst, and a replaceable profile-name source.
 */
#include "report/report_model.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <bit>
#include <functional>
#include <vector>

#include "profile/access_text.h"
#include "profile/constants.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "report/report_strings.h"

namespace {

using namespace qpr_text;

// ---------------------------------------------------------------- reading the tables

// The records of a table as the report reads them: every record (the master link and
// the filters set aside for the read, then put back), in display order.
class TableRows {
  public:
    // An empty snapshot: count is 0 and value must not be called.
    TableRows() = default;
    TableRows(Dataset* table, const QString& orderField) {
        // A null or inactive table gives an empty snapshot.
        if (!table || !table->active()) return;
        TableStateGuard guard(table);
        guard.holdViews().suspendMaster().keepFilters();
        table->clearFilters();
        const int fields = table->dataFieldCount();
        // Columns are looked up by name; when two fields share a name, the later one wins.
        for (int f = 0; f < fields; ++f) index_.insert(table->fieldDef(f).name, f);
        const int count = table->recordCount();
        rows_.reserve(static_cast<size_t>(count));
        for (int r = 0; r < count; ++r) {
            std::vector<FieldValue> row(static_cast<size_t>(fields));
            for (int f = 0; f < fields; ++f) row[static_cast<size_t>(f)] = table->rowValue(r, f);
            rows_.push_back(std::move(row));
        }
        // An empty or unknown order field leaves rows in table order. The sort is stable, so rows
        // with equal keys keep their table order.
        const int order = index_.value(orderField, -1);
        if (order >= 0)
            std::stable_sort(rows_.begin(), rows_.end(), [order](const auto& a, const auto& b) {
                return FieldValue::compare(a[static_cast<size_t>(order)],
                                           b[static_cast<size_t>(order)]) < 0;
            });
    }
    int count() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    // row must lie in 0 to count() - 1; an unknown field name gives a null value.
    FieldValue value(int row, const QString& field) const {
        const int f = index_.value(field, -1);
        return f < 0 ? FieldValue() : rows_[static_cast<size_t>(row)][static_cast<size_t>(f)];
    }
    QByteArray bytes(int row, const QString& field) const { return value(row, field).toBytes(); }
    qint64 integer(int row, const QString& field) const { return value(row, field).toInt(); }

  private:
    QHash<QString, int> index_;
    std::vector<std::vector<FieldValue>> rows_;
};

const QString kRecNum = QStringLiteral("REC_NUM_ID");
const QString kSysRec = QStringLiteral("SYS_REC");

// ---------------------------------------------------------------- value texts

// A text that prints: Windows-1252 decoded, control bytes (the line ends of multi-line
// values printed as one text) shown as blanks.
QString printable(const QByteArray& bytes) {
    // Example: "A\r\nB" prints as "A" followed by two blanks and "B".
    QString text = ruvo::cp1252ToString(bytes);
    for (QChar& c : text)
        if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return text;
}

// A field's text as a data-aware text control shows it: numbers in their general form,
// null as nothing.
QString fieldText(const FieldValue& v) {
    if (v.isNull()) return {};
    if (v.isInteger()) return QString::number(v.toInt());
    // Real values go through FloatToText, so they print in that routine's general number form.
    if (v.isReal()) return QString::fromLatin1(FloatToText(v.toFloat()));
    return printable(v.toBytes());
}

// The vocabulary entry base + value, for a value within the group of `size` entries;
// any other value prints as its number.
QString vocabulary(int base, int size, const FieldValue& v) {
    if (v.isNull()) return {};
    const qint64 n = v.toInt();
    // Example for the sideband group of 3: value 1 gives entry kVocSideband + 1, value 5 prints as
    // "5", and null prints as nothing.
    if (n < 0 || n >= size || !QuorvLngGlobalConst) return QString::number(n);
    return QuorvLngGlobalConst->text(base + static_cast<int>(n));
}

// An access word as the SYS_REC field holds it: two bytes, the low one first.
int accessWordOf(const FieldValue& v) {
    if (v.isNull()) return 0;
    // A numeric field is taken as the word itself; a one-byte value gives only the low byte, and
    // no bytes give 0.
    if (!v.isBytes()) return static_cast<int>(v.toInt());
    const QByteArray b = v.toBytes();
    int word = b.size() > 0 ? static_cast<unsigned char>(b[0]) : 0;
    // Example: the bytes 0x34, 0x12 give 0x1234.
    if (b.size() > 1) word |= static_cast<unsigned char>(b[1]) << 8;
    return word;
}

// Call type entries take every second vocabulary index, so value 3 gives entry kVocCallType + 6;
// values outside 0 to 11 print as their number.
QString callTypeCode(const FieldValue& v) {
    if (v.isNull()) return {};
    const qint64 n = v.toInt();
    if (n < 0 || n >= 12 || !QuorvLngGlobalConst) return QString::number(n);
    return QuorvLngGlobalConst->text(kVocCallType + 2 * static_cast<int>(n));
}

bool isSeparator(char c) {
    return c == '~' || c == '|' || c == ',' || c == '$' || c == ';';
}

// The token of a type description that follows the first `mark`, up to the next
// separator; empty when there is no mark.
QByteArray tokenAfter(const QByteArray& descr, char mark) {
    const int at = descr.indexOf(mark);
    if (at < 0) return {};
    int end = at + 1;
    while (end < descr.size() && !isSeparator(descr[end])) ++end;
    return descr.mid(at + 1, end - at - 1);
}

QStringList splitLines(const QString& text, QChar separator) {
    QStringList lines = text.split(separator);
    // A multi-line value ends its last line with the separator too.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// ---------------------------------------------------------------- devices and sections

struct Device {
    int slot = -1;
    int number = 0;
};

struct Devices {
    Device firstRf, rxRf, jb1, jb2;
};

// Device numbers index deviceSelected. With RF1 present they are RF1 1, JB1 2 and JB2 3, and no RX
// device is used. Without RF1 they are RF_TX 1, RF_RX 2, JB1 3 and JB2 4.
Devices reportDevices(const TSyxCurrentSysCfg_cls& cfg) {
    Devices d;
    const bool rf1 = cfg.HasSlot(sdsRF1);
    if (rf1 || cfg.HasSlot(sdsRF_TX)) d.firstRf = {rf1 ? sdsRF1 : sdsRF_TX, 1};
    if (!rf1 && cfg.HasSlot(sdsRF_RX)) d.rxRf = {sdsRF_RX, 2};
    if (cfg.HasSlot(sdsJB1)) d.jb1 = {sdsJB1, rf1 ? 2 : 3};
    if (cfg.HasSlot(sdsJB2)) d.jb2 = {sdsJB2, (rf1 ? 2 : 3) + 1};
    return d;
}

TSyxDeviceConfiguration_cls* configOf(const Device& d) {
    // Null for a device left at slot -1, for a slot the configuration lacks, and when there is no
    // configuration.
    if (d.slot < 0 || !SyxCurrentSysCfg || !SyxCurrentSysCfg->HasSlot(d.slot)) return nullptr;
    return SyxDeviceTable[static_cast<size_t>(d.slot)];
}

bool deviceTakesPart(const Device& d) {
    // A device takes part only when its number is 1 to 8 and its selection flag is exactly 1.
    return configOf(d) && d.number >= 1 && d.number <= 8 &&
           SyxCurrentSysCfg->deviceSelected[static_cast<size_t>(d.number)] == 1;
}

bool listTakesPart(const Device& d, int listId) {
    // A list also needs the device's process flag for that list to be exactly 1.
    return deviceTakesPart(d) && configOf(d)->process[static_cast<size_t>(listId)] == 1;
}

Dataset* tableOf(const Device& d, int listId) {
    TSyxDeviceConfiguration_cls* cfg = configOf(d);
    return cfg ? cfg->workTables[static_cast<size_t>(listId)] : nullptr;
}

QString deviceText(int slot) {
    return QuorvLngGlobalConst ? QuorvLngGlobalConst->text(kVocSlotText + slot) : QString();
}

// The item definitions: TYPE_DESCR by DFN_ID, and the ids in the definitions' order.
struct Definitions {
    QHash<qint64, QByteArray> typeDescr;
    QList<qint64> order;
};

Definitions readDefinitions() {
    Definitions d;
    const TableRows rows(GdbTemplates().CtrDfn00, QString());
    for (int r = 0; r < rows.count(); ++r) {
        const qint64 id = rows.integer(r, QStringLiteral("DFN_ID"));
        // For a repeated DFN_ID, order keeps the first position and typeDescr keeps the last
        // record's description.
        if (!d.typeDescr.contains(id)) d.order.append(id);
        d.typeDescr.insert(id, rows.bytes(r, QStringLiteral("TYPE_DESCR")));
    }
    return d;
}

// Which Control List rows a section prints and how.
struct ControlForm {
    int access = 0;          // 0 none, 1 one line, 2 two lines
    bool multiLine = false;  // the first RF unit's multi-line values, one part per line
    bool filtered = false;   // "not supported", 131 and unused options left out
    int step = 1;            // gauge steps per row
};

bool leftOut(const TableRows& rows, int r) {
    // Filtered forms drop rows named kNotSupported, item 131, and items 1000 to 1999 whose value
    // is the text "2".
    const qint64 id = rows.integer(r, QStringLiteral("ITEM_ID"));
    if (printable(rows.bytes(r, QStringLiteral("ITEM_NAME"))) == kNotSupported) return true;
    if (id == 131) return true;
    return id >= 1000 && id <= 1999 && rows.bytes(r, QStringLiteral("VALUE")) == "2";
}

TQprRow controlRow(const TableRows& rows, int r, const Definitions& defs, const ControlForm& form) {
    const qint64 id = rows.integer(r, QStringLiteral("ITEM_ID"));
    TQprRow row;
    // Three cells: the item name, its value lines and its access lines; form.access 0 gives an
    // empty access cell rather than none.
    row.cells = {{printable(rows.bytes(r, QStringLiteral("ITEM_NAME")))},
                 QprControlValueLines(id, rows.bytes(r, QStringLiteral("VALUE")),
                                      defs.typeDescr.value(id), form.multiLine),
                 QprAccessLines(accessWordOf(rows.value(r, kSysRec)), form.access)};
    row.progressStep = form.step;
    return row;
}

// A row of the ordinary list sections: the fields' texts, then the access text in two
// lines.
using CellMaker = std::function<QList<QStringList>(const TableRows&, int)>;

// A negative accessForm adds no access column, as the macro sections use; 0 adds an empty cell, 1
// one line and 2 two lines.
QList<TQprRow> listRows(const TableRows& rows, const CellMaker& cells, int accessForm) {
    QList<TQprRow> out;
    out.reserve(rows.count());
    for (int r = 0; r < rows.count(); ++r) {
        TQprRow row;
        row.cells = cells(rows, r);
        if (accessForm >= 0)
            row.cells.append(QprAccessLines(accessWordOf(rows.value(r, kSysRec)), accessForm));
        out.append(std::move(row));
    }
    return out;
}

QStringList text(const TableRows& rows, int r, const char* field) {
    return {fieldText(rows.value(r, QString::fromLatin1(field)))};
}

QList<QStringList> channelCells(const TableRows& rows, int r) {
    return {text(rows, r, "LABEL"), text(rows, r, "TX_FREQ"), text(rows, r, "RX_FREQ"),
            text(rows, r, "ALLOWED_MODES_NAME")};
}

QList<QStringList> networkCells(const TableRows& rows, int r) {
    return {text(rows, r, "NETW_NAME"),
            {vocabulary(kVocCallSystem, 11, rows.value(r, QStringLiteral("CALL_SYSTEM")))},
            text(rows, r, "DWELL_TIME"),
            {vocabulary(kVocSounding, 7, rows.value(r, QStringLiteral("SOUNDING_INTERVAL")))},
            {vocabulary(kVocPrivacyMode, 4, rows.value(r, QStringLiteral("PRIVACY_MODE")))},
            text(rows, r, "DISP_BYTES_REC"),
            text(rows, r, "MINIMUM_PREAMBLE")};
}

QList<QStringList> phoneLinkCells(const TableRows& rows, int r) {
    return {text(rows, r, "TELECOM_NAME"), text(rows, r, "TEL_CALL_ADDRESS"),
            text(rows, r, "RF_TEL_NETW_NAME"), text(rows, r, "RF_TEL_NET_LIST_LABEL")};
}

QList<QStringList> addressCells(const TableRows& rows, int r) {
    return {text(rows, r, "STATION_NAME"),
            {callTypeCode(rows.value(r, QStringLiteral("CALL_TYPE")))},
            text(rows, r, "MESSAGE"),
            text(rows, r, "CALL_ADDRESS"),
            text(rows, r, "RF_ADR_NETW_NAME"),
            text(rows, r, "RF_ADR_NET_LIST_LABEL"),
            text(rows, r, "RF_ADR_TELECOM_NAME")};
}

QList<QStringList> keypadCells(const TableRows& rows, int r) {
    return {text(rows, r, "KEY_NAME"), text(rows, r, "UPPR_CASE_CHARS"),
            text(rows, r, "LWR_CASE_CHARS"), text(rows, r, "DIGIT_CHARS")};
}

QList<QStringList> netCells(const TableRows& rows, int r) {
    auto voc = [&](int base, int size, const char* field) {
        return QStringList{vocabulary(base, size, rows.value(r, QString::fromLatin1(field)))};
    };
    return {text(rows, r, "NET_NAME"),
            text(rows, r, "NET_ADDRESS"),
            text(rows, r, "NETWORK_NAME"),
            voc(kVocOutgoingCalls, 2, "OUTGOING_CALLS"),
            voc(kVocIncomingCalls, 3, "INCOMING_CALLS"),
            voc(kVocLink, 3, "LINK"),
            voc(kVocResponse, 2, "RESPONSE"),
            text(rows, r, "TUNE_TIME"),
            voc(kVocExchangeLqa, 2, "EXCHANGE_LQA"),
            voc(kVocSlotWidth, 2, "SLOT_WIDTH")};
}

QList<QStringList> modeCells(const TableRows& rows, int r) {
    return {text(rows, r, "MODE_NAME"),
            {vocabulary(kVocSideband, 3, rows.value(r, QStringLiteral("SB_VALUE")))},
            text(rows, r, "IF_WIDTH"),
            text(rows, r, "IF_CENTER")};
}

QList<QStringList> macroCells(const TableRows& rows, int r) {
    // The key name, then the ten fields CUSTOM_KEY_NAM1 to CUSTOM_KEY_NAM10, giving eleven cells
    // to match the macro header.
    QList<QStringList> cells{text(rows, r, "KEY_NAME")};
    for (int n = 1; n <= 10; ++n)
        cells.append({fieldText(rows.value(r, QStringLiteral("CUSTOM_KEY_NAM%1").arg(n)))});
    return cells;
}

// The report being built: sections appended in printing order.
class Builder {
  public:
    explicit Builder(TQprReport& report) : report_(report) {}

    // Copies the device's slot and its vocabulary slot text into the section, so sections of a
    // device with slot -1 have no device text.
    void add(int number, int code, const Device& d, QList<TQprRow> rows) {
        TQprSection s;
        s.number = number;
        s.code = code;
        s.slot = d.slot;
        s.deviceText = deviceText(d.slot);
        s.rows = std::move(rows);
        report_.sections.append(std::move(s));
    }
    // An ordinary list section: printed when its device and list take part and its table
    // has records.
    void list(int number, int code, const Device& d, int listId, const CellMaker& cells,
              int accessForm = 2) {
        // Nothing is added when the device or list does not take part or the table has no records.
        if (!listTakesPart(d, listId)) return;
        const TableRows rows(tableOf(d, listId), kRecNum);
        if (rows.isEmpty()) return;
        add(number, code, d, listRows(rows, cells, accessForm));
    }

  private:
    TQprReport& report_;
};

// The Control List rows of a section in table order (by item number), those the form
// filters left out.
QList<TQprRow> controlRows(const TableRows& rows, const QList<int>& order, const Definitions& defs,
                           const ControlForm& form) {
    QList<TQprRow> out;
    for (int r : order) {
        if (form.filtered && leftOut(rows, r)) continue;
        out.append(controlRow(rows, r, defs, form));
    }
    return out;
}

// Returns row indexes rather than reordering the rows. The sort is stable, so rows with the same
// ITEM_ID keep their table order.
QList<int> byItemNumber(const TableRows& rows) {
    QList<int> order;
    for (int r = 0; r < rows.count(); ++r) order.append(r);
    std::stable_sort(order.begin(), order.end(), [&rows](int a, int b) {
        return rows.integer(a, QStringLiteral("ITEM_ID")) <
               rows.integer(b, QStringLiteral("ITEM_ID"));
    });
    return order;
}

// A "Mobile" system's RF Control List: the rows that the radio type does without or that
// the device does not support are left out; the rest in the order of their names, the
// settings below item 2000 and the value-added features above it.
struct MobileControl {
    QList<int> settings, features;
};

MobileControl mobileControl(const TableRows& rows, const Definitions& defs,
                            const QString& radioType) {
    QHash<qint64, int> rowOfItem;
    for (int r = 0; r < rows.count(); ++r) {
        const qint64 id = rows.integer(r, QStringLiteral("ITEM_ID"));
        // A repeated ITEM_ID maps to its first row, so only that row can be excluded below.
        if (!rowOfItem.contains(id)) rowOfItem.insert(id, r);
    }
    QSet<int> excluded;
    // Only items listed in the definitions can be excluded; a row whose id has no definition
    // stays.
    for (qint64 id : defs.order) {
        const auto it = rowOfItem.constFind(id);
        if (it == rowOfItem.constEnd()) continue;
        // An item is excluded when its type description is exactly "x" or when QprMobileExcluded
        // names it for this radio type.
        if (defs.typeDescr.value(id) == "x" || QprMobileExcluded(static_cast<int>(id), radioType))
            excluded.insert(it.value());
    }
    MobileControl m;
    for (int r = 0; r < rows.count(); ++r) {
        if (excluded.contains(r)) continue;
        const qint64 id = rows.integer(r, QStringLiteral("ITEM_ID"));
        // Item 2000 itself goes into neither list.
        if (id < 2000)
            m.settings.append(r);
        else if (id > 2000)
            m.features.append(r);
    }
    auto byName = [&rows](int a, int b) {
        const QString na = printable(rows.bytes(a, QStringLiteral("ITEM_NAME")));
        const QString nb = printable(rows.bytes(b, QStringLiteral("ITEM_NAME")));
        // Names are compared without case, and equal names fall back to item order.
        const int c = na.compare(nb, Qt::CaseInsensitive);
        if (c != 0) return c < 0;
        return rows.integer(a, QStringLiteral("ITEM_ID")) <
               rows.integer(b, QStringLiteral("ITEM_ID"));
    };
    std::stable_sort(m.settings.begin(), m.settings.end(), byName);
    std::stable_sort(m.features.begin(), m.features.end(), byName);
    return m;
}

// Section 18: the channel lists of the networks of one RF device, each entry that names a
// channel of the device's Channel List with that channel's frequencies and the entry's
// scan mode. The network's name prints on its first row, under a rule.
QList<TQprRow> networkChannelRows(const Device& d, QString& lastShown) {
    const TableRows networks(tableOf(d, kBookNetwork), kRecNum);
    const TableRows entries(tableOf(d, kBookNetworkChannels), kRecNum);
    const TableRows channels(tableOf(d, kBookChannel), kRecNum);
    QHash<QByteArray, int> channelOf;
    // Scanning from the last row to the first means the earliest row with a label is inserted last
    // and overwrites the others.
    for (int c = channels.count() - 1; c >= 0; --c)
        channelOf.insert(channels.bytes(c, QStringLiteral("LABEL")), c);  // the first wins
    QHash<quint64, QList<int>> entriesOf;
    for (int e = 0; e < entries.count(); ++e) {
        const double id = entries.value(e, QStringLiteral("NET_BK_ENTRY_ID")).toFloat();
        // Ids are keyed by their exact bit pattern, so an entry matches a network only when the
        // two doubles are bit for bit equal.
        entriesOf[std::bit_cast<quint64>(id)].append(e);
    }
    QList<TQprRow> out;
    for (int n = 0; n < networks.count(); ++n) {
        const double id = networks.value(n, QStringLiteral("REC_ENTRY_ID")).toFloat();
        const QString name = fieldText(networks.value(n, QStringLiteral("NETW_NAME")));
        for (int e : entriesOf.value(std::bit_cast<quint64>(id))) {
            const auto c = channelOf.constFind(entries.bytes(e, QStringLiteral("RF_LABEL")));
            // Entries whose RF_LABEL names no channel of this device print no row.
            if (c == channelOf.constEnd()) continue;
            TQprRow row;
            // The first row of each call always shows the name and the rule, even when lastShown
            // already holds that name from an earlier call.
            const bool first = name != lastShown || out.isEmpty();
            row.ruleAbove = first;
            if (first) lastShown = name;
            row.cells = {{first ? name : QString()},
                         text(channels, c.value(), "LABEL"),
                         text(channels, c.value(), "TX_FREQ"),
                         text(channels, c.value(), "RX_FREQ"),
                         text(entries, e, "SCAN_MODE_NAME")};
            out.append(std::move(row));
        }
    }
    return out;
}

// Section 22: the members of the NETs of the first RF device; the NET's name prints on
// its first row, under a rule.
QList<TQprRow> netMemberRows(const Device& d) {
    const TableRows nets(tableOf(d, kBookNet), kRecNum);
    const TableRows members(tableOf(d, kBookNetMembers), kRecNum);
    QHash<quint64, QList<int>> membersOf;
    // Members are grouped by NET_BK_ENTRY_ID, and each NET is matched through its own
    // NET_BK_ENTRY_ID.
    for (int m = 0; m < members.count(); ++m) {
        const double id = members.value(m, QStringLiteral("NET_BK_ENTRY_ID")).toFloat();
        membersOf[std::bit_cast<quint64>(id)].append(m);
    }
    QList<TQprRow> out;
    QString lastShown;
    for (int n = 0; n < nets.count(); ++n) {
        const double id = nets.value(n, QStringLiteral("NET_BK_ENTRY_ID")).toFloat();
        // The NET's own name: members loaded from a radio carry no copy of it.
        const QString name = fieldText(nets.value(n, QStringLiteral("NET_NAME")));
        for (int m : membersOf.value(std::bit_cast<quint64>(id))) {
            TQprRow row;
            const bool first = name != lastShown || out.isEmpty();
            row.ruleAbove = first;
            if (first) lastShown = name;
            row.cells = {{first ? name : QString()}, text(members, m, "NTLIST_NAME")};
            out.append(std::move(row));
        }
    }
    return out;
}

std::function<QString()>& profileNameSource() {
    // A function-local static, created on first use; it stays empty until QprSetProfileNameSource
    // is called.
    static std::function<QString()> source;
    return source;
}

}  // namespace

// ---------------------------------------------------------------- public

const TQprColumnHeader& QprColumnHeader(int code) {
    // The table is built once, on the first call.
    static const QHash<int, TQprColumnHeader> headers = [] {
        QHash<int, TQprColumnHeader> h;
        h.insert(qhControl, {kControlTitle, {kParameterName, kParameterValue, kAccessRights}});
        h.insert(qhChannel,
                 {kChannelTitle, {kChannelName, kTxKHz, kRxKHz, kAllowedModes, kAccessRights}});
        h.insert(qhNetwork, {kNetworkTitle,
                             {kNetworkName, kCallSystem, kCallDetectTime, kSoundingInterval,
                              kPrivacyMode, kPrivacyPassword, kPreamble, kAccessRights}});
        h.insert(qhPhoneLink,
                 {kPhoneLinkTitle,
                  {kPhoneLinkName, kCallAddress, kNetworkName, kChannelName, kAccessRights}});
        h.insert(qhAddress, {kAddressTitle,
                             {kStationName, kCallType, kMessage, kCallAddress, kNetworkName,
                              kChannelName, kPhoneLinkName, kAccessRights}});
        h.insert(qhKeypad,
                 {kKeypadTitle, {kKeyName, kUpperCase, kLowerCase, kDigits, kAccessRights}});
        h.insert(qhNet, {kNetTitle,
                         {kNetName, kNetAddr, kNetwName, kOutgoingCalls, kIncomingCalls, kLink,
                          kResponse, kTuneTime, kLqa, kSlotWidth, kAccessRights}});
        h.insert(qhMode, {kModeTitle, {kModeName, kSideband, kIfWidth, kIfCentre, kAccessRights}});
        h.insert(qhNetworkChannels,
                 {kNetworkChannelTitle, {kNetworkName, kChannelName, kTxKHz, kRxKHz, kMode}});
        h.insert(qhNetMembers, {kNetMemberTitle, {kNetName, kMemberAddress}});
        QStringList macro{kKeyName};
        // The macro header is the key name followed by kMacro filled with 1 to 10, eleven columns
        // in all.
        for (int n = 1; n <= 10; ++n) macro.append(kMacro.arg(n));
        h.insert(qhMacro, {kMacroTitle, macro});
        return h;
    }();
    static const TQprColumnHeader none;
    const auto it = headers.constFind(code);
    // An unknown code gets a reference to a shared empty header.
    return it == headers.constEnd() ? none : it.value();
}

// Example: a section of five Control List rows with step 2 adds 10, while ordinary list rows add 1
// each.
int TQprReport::progressTotal() const {
    int total = 0;
    for (const TQprSection& s : sections)
        for (const TQprRow& r : s.rows) total += r.progressStep;
    return total;
}

void QprSetProfileNameSource(std::function<QString()> source) {
    profileNameSource() = std::move(source);
}

QString QprProfileName() {
    // Without a source the name is empty.
    return profileNameSource() ? profileNameSource()() : QString();
}

QStringList QprControlValueLines(qint64 itemId, const QByteArray& value,
                                 const QByteArray& typeDescr, bool multiLine) {
    // The administrator, user and secure passwords never print.
    if (itemId == 106 || itemId == 119 || itemId == 162)
        return {value.isEmpty() ? QString() : kPasswordMask};
    QString text = ruvo::cp1252ToString(value);
    const char kind = typeDescr.isEmpty() ? '\0' : typeDescr[0];
    switch (kind) {
        case 'R': {
            // d is the length of the token after ';' minus one. Example: "R;1000" with value
            // "12345" gives d = 3 and "12.345". A value shorter than d gets the point in front, so
            // "5" gives ".5"; values starting with '0' are left as they are.
            const int d = static_cast<int>(tokenAfter(typeDescr, ';').size()) - 1;
            if (d > 0 && !text.isEmpty() && !text.startsWith(QLatin1Char('0')))
                text.insert(std::max<qsizetype>(0, text.size() - d), QLatin1Char('.'));
            break;
        }
        case 'E': {
            // The options follow the first "~"; the unit after "|" ends the last one.
            const int first = typeDescr.indexOf('~');
            qint64 n = -1;
            // Example: "E~Off~On|dB" with value "1" picks "On", and the unit added below makes "On
            // dB". A value that is not a number, or one past the last option, keeps its raw text.
            if (first >= 0 && ruvo::parseInt(value, n) && n >= 0) {
                QByteArray options = typeDescr.mid(first + 1);
                const int unit = options.indexOf('|');
                if (unit >= 0) options.truncate(unit);
                const QList<QByteArray> list = options.split('~');
                if (n < list.size()) text = ruvo::cp1252ToString(list[static_cast<int>(n)]);
            }
            break;
        }
        case 'N':
            // Only the one-byte value tested here prints as kNoLimit; any other value prints as it
            // is.
            if (value == QByteArray(1, '\xA5')) text = kNoLimit;
            break;
        case 'V': {
            qint64 n = -1;
            // Values 0 to 3 get kVafPrefix followed by the matching kVafTexts entry; others keep
            // their raw text.
            if (ruvo::parseInt(value, n) && n >= 0 && n <= 3)
                text = kVafPrefix + kVafTexts[static_cast<int>(n)];
            break;
        }
        case 'S': {
            qint64 n = 0;
            // Only -1, 0 and 1 are mapped; any other number keeps its raw text.
            if (ruvo::parseInt(value, n)) {
                if (n == -1) text = kSalesUndefined;
                if (n == 0) text = kSalesOn;
                if (n == 1) text = kSalesOff;
            }
            break;
        }
        default:
            break;
    }
    // The unit after '|' is added for every kind, including a description with no kind letter that
    // is recognised.
    if (typeDescr.contains('|'))
        text += QLatin1Char(' ') + ruvo::cp1252ToString(tokenAfter(typeDescr, '|'));
    QStringList lines{text};
    // Splitting happens only in multi-line forms: item 108 splits at commas, and the listed items
    // split at the 0x03 byte.
    if (multiLine && itemId == 108) {
        lines = text.split(QLatin1Char(','));
    } else if (multiLine && (itemId == 135 || itemId == 168 || itemId == 169 || itemId == 181 ||
                             itemId == 184 || itemId == 187)) {
        lines = splitLines(text, QChar(0x03));
    }
    // Control characters are blanked after splitting, so the split characters are found before
    // they could become blanks.
    for (QString& line : lines)
        for (QChar& c : line)
            if (c.unicode() < 0x20) c = QLatin1Char(' ');
    return lines;
}

QStringList QprAccessLines(int word, int form) {
    // Form 0 gives one empty line so the access cell still exists.
    if (form == 0) return {QString()};
    const QString text = CtrAccessRightsText(word, true);
    const int slash = text.indexOf(QLatin1Char('/'));
    if (form == 1 || slash < 0) return {text};
    QString second = text.mid(slash + 1);
    if (second.startsWith(QLatin1Char(' '))) second.remove(0, 1);
    // The slash stays on the first line and one leading blank is dropped from the second. Example:
    // "X/ Y" gives "X/" and "Y".
    return {text.left(slash + 1), second};
}

bool QprMobileExcluded(int id, const QString& radioType) {
    // Radio type names must match exactly, including case and spacing.
    auto in = [&radioType](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (radioType == QLatin1String(n)) return true;
        return false;
    };
    auto range = [id](int from, int to) { return id >= from && id <= to; };
    auto oneOf = [id](std::initializer_list<int> ids) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    // The first group that names the radio type.
    if (in({"Pask", "Kelo", "Mirn (2010)", "Tove"})) {
        if (oneOf({165, 166}) || range(178, 187)) return true;
    } else if (in({"Pask Voice", "Mirn (2011) Mirn Mobile", "Wend"})) {
        if (oneOf({41, 103, 104, 156, 157, 168, 169}) || range(178, 187)) return true;
    } else if (in({"4730", "4730v", "4730M"})) {
        if (oneOf({97, 103, 104, 127, 156, 157, 165, 166, 168, 169}) || range(182, 187))
            return true;
    } else if (in({"Kelox", "Sorv", "Yarl"})) {
        if (oneOf({41, 103, 104, 156, 157, 165, 166, 168, 169}) || range(178, 181)) return true;
    }
    // The rules of every type.
    const bool family4730 = in({"4730", "4730v", "4730M"});
    if (!family4730 && oneOf({98, 175, 176})) return true;
    if (!family4730 && radioType != QLatin1String("Sorv") && id == 158) return true;
    // Example: "4730v" with id 175 is not matched by its group's range 182 to 187, and the
    // 98/175/176 rule skips the 4730 family, but this line excludes it.
    if (radioType == QLatin1String("4730v") && oneOf({175, 179, 180, 181})) return true;
    if (in({"Mirn (2010)", "Mirn (2011) Mirn Mobile"}) && oneOf({50, 124})) return true;
    if (!in({"Wend", "Yarl"}) && id == 188) return true;
    return false;
}

TQprReport TQprReportBuilder::Build(const QString& profileName) {
    TQprReport report;
    report.profileName = profileName.isEmpty() ? kUnnamed : profileName;
    // Without a system configuration the report has only its name and no sections.
    if (!SyxCurrentSysCfg) return report;
    const TSyxCurrentSysCfg_cls& cfg = *SyxCurrentSysCfg;
    const bool mobile = cfg.systemType == sstMobile;
    report.systemTypeName = SyxSystemTypeName(cfg.systemType);
    // Mobile reports hide the system and device columns.
    report.showSystemAndDevice = !mobile;
    const Devices dev = reportDevices(cfg);
    const Definitions defs = readDefinitions();

    // The first RF unit's Control List, read once for sections 2 and 17 and the name.
    const bool rfControl = listTakesPart(dev.firstRf, kBookControl);
    // The Control List is read once here and shared by section 2, section 17 and the name lookup
    // below.
    const TableRows rfControlRows =
        rfControl ? TableRows(tableOf(dev.firstRf, kBookControl), QString()) : TableRows();
    if (mobile && rfControl) {
        // In a mobile system, the first row with item 32 replaces the profile name when its value
        // is not empty; later rows with item 32 are ignored.
        for (int r = 0; r < rfControlRows.count(); ++r) {
            if (rfControlRows.integer(r, QStringLiteral("ITEM_ID")) != 32) continue;
            const QByteArray name = rfControlRows.bytes(r, QStringLiteral("VALUE"));
            if (!name.isEmpty()) report.profileName = printable(name);
            break;
        }
    }
    const QString radioType = SyxRadioType ? SyxRadioType->currentName : QString();
    const MobileControl mobileRf =
        mobile ? mobileControl(rfControlRows, defs, radioType) : MobileControl();

    TQprReport once;
    Builder b(once);
    // Sections 6, 10 and 14 use item order, and a section whose rows are all filtered out is not
    // added.
    auto control = [&](int number, const Device& d, const ControlForm& form) {
        if (!listTakesPart(d, kBookControl)) return;
        const TableRows rows(tableOf(d, kBookControl), QString());
        QList<TQprRow> out = controlRows(rows, byItemNumber(rows), defs, form);
        if (!out.isEmpty()) b.add(number, qhControl, d, std::move(out));
    };
    // Two-line access, multi-line values, filtering, and two progress steps per row.
    const ControlForm firstRfForm{2, true, true, 2};

    b.list(1, qhChannel, dev.firstRf, kBookChannel, channelCells);
    if (rfControl) {
        // A mobile system uses the name-sorted settings with excluded items already removed; other
        // systems use item order.
        QList<TQprRow> rows =
            mobile ? controlRows(rfControlRows, mobileRf.settings, defs, firstRfForm)
                   : controlRows(rfControlRows, byItemNumber(rfControlRows), defs, firstRfForm);
        if (!rows.isEmpty()) b.add(2, qhControl, dev.firstRf, std::move(rows));
    }
    b.list(3, qhChannel, dev.rxRf, kBookChannel, channelCells);
    b.list(4, qhNetwork, dev.firstRf, kBookNetwork, networkCells);
    b.list(5, qhNetwork, dev.rxRf, kBookNetwork, networkCells);
    control(6, dev.rxRf, {0, false, false, 1});
    b.list(7, qhKeypad, dev.jb1, kBookKeypad, keypadCells);
    b.list(8, qhAddress, dev.jb1, kBookAddress, addressCells);
    b.list(9, qhPhoneLink, dev.jb2, kBookPhoneLink, phoneLinkCells);
    // Section 10 prints only for systems that are not mobile.
    if (!mobile) control(10, dev.jb1, {0, false, true, 2});
    b.list(11, qhKeypad, dev.jb2, kBookKeypad, keypadCells);
    b.list(12, qhAddress, dev.jb2, kBookAddress, addressCells);
    b.list(13, qhPhoneLink, dev.jb1, kBookPhoneLink, phoneLinkCells);
    control(14, dev.jb2, {1, false, false, 1});
    b.list(15, qhMode, dev.firstRf, kBookMode, modeCells, 0);
    b.list(16, qhMode, dev.rxRf, kBookMode, modeCells, 0);
    if (mobile && rfControl) {
        QList<TQprRow> rows =
            controlRows(rfControlRows, mobileRf.features, defs, {2, true, false, 2});
        if (!rows.isEmpty()) b.add(17, qhControl, dev.firstRf, std::move(rows));
    }
    // One network channel list section: the RX unit's first, replaced by the first RF
    // unit's when that has entries.
    QString lastNetwork;
    QList<TQprRow> channelLists;
    Device channelListDevice;
    // rxRf is tried first and firstRf second, so when both have entries the first RF unit's rows
    // replace the RX unit's. Both calls share lastNetwork.
    for (const Device& d : {dev.rxRf, dev.firstRf}) {
        if (!listTakesPart(d, kBookNetwork)) continue;
        QList<TQprRow> rows = networkChannelRows(d, lastNetwork);
        if (rows.isEmpty()) continue;
        channelLists = std::move(rows);
        channelListDevice = d;
    }
    if (!channelLists.isEmpty())
        b.add(18, qhNetworkChannels, channelListDevice, std::move(channelLists));
    // Macros read the keypad tables and print no access column.
    b.list(19, qhMacro, dev.jb1, kBookKeypad, macroCells, -1);
    b.list(20, qhMacro, dev.jb2, kBookKeypad, macroCells, -1);
    if (listTakesPart(dev.firstRf, kBookNet) && tableOf(dev.firstRf, kBookNet)) {
        const TableRows nets(tableOf(dev.firstRf, kBookNet), kRecNum);
        // Unlike list(), this adds section 21 even when the NET table has no records.
        b.add(21, qhNet, dev.firstRf, listRows(nets, netCells, 2));
        QList<TQprRow> members = netMemberRows(dev.firstRf);
        if (!members.isEmpty()) b.add(22, qhNetMembers, dev.firstRf, std::move(members));
    }

    // Every section prints once per record of the report's master table.
    const TableRows master(GdbTemplates().Quorvparam, QString());
    // Example: two master records print each section twice in a row, and a master table with no
    // records leaves the report with no sections.
    for (int m = 0; m < master.count(); ++m) report.sections.append(once.sections);
    return report;
}
