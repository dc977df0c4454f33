/*
 * Works on a device's control table, one row per item with ITEM_ID, ITEM_NAME, VALUE and SYS_REC,
 * against the control definitions template. It splits option and combo text into tokens, works out
 * from other items' values whether an item is forced off or on, writes those forced values into
 * the dependent items, filters the definitions and defaults to the device and radio type, and
 * rebuilds the control table in the definitions' order when the counts differ. The two hooks let a
 * window stop hearing of table changes while CtrSyncControlList runs. It also joins the address
 * grid into one comma-separated text, held process-wide, and sorts the grid's cells.
 */
#include "editors/control_list_services.h"

#include <QScopeGuard>
#include <algorithm>

#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/prompts.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"

// Both hooks stay empty until assigned, and each call checks for that first.
std::function<void()> TCtrControlBookServices::detachWindowChangeEvent;
std::function<void()> TCtrControlBookServices::attachWindowChangeEvent;

namespace {

// Option tokens end at any of these five characters; combo items end only at '~' or '|'.
bool isOptionSeparator(char c) {
    return c == '~' || c == '|' || c == ',' || c == '$' || c == ';';
}

// The value of another item of the control table (moves its cursor).
bool itemValue(Dataset& table, int item, QByteArray& value, int* word = nullptr) {
    // An item that is not in the table leaves value and word untouched and returns false.
    if (!table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)})) return false;
    value = table.fieldByName(QStringLiteral("VALUE")).asString();
    if (word)
        *word = TGdbDBCommonServices::ReadAccessWord(table.fieldByName(QStringLiteral("SYS_REC")));
    return true;
}

// The text is trimmed first; a failed parse sets ok to false, and callers test ok before using the
// number.
qint64 number(const QByteArray& v, bool& ok) {
    qint64 n = 0;
    ok = ruvo::parseInt(v.trimmed(), n);
    return n;
}

}  // namespace

QByteArray TCtrControlBookServices::CtrNextOptionToken(const QByteArray& text, int& position) {
    // The position is left on the separator or at the end of the text, so the caller steps past
    // it. Example: "A~B" from 0 gives "A" and leaves position 1.
    const int start = position;
    while (position < text.size() && !isOptionSeparator(text[position])) ++position;
    return text.mid(start, position - start);
}

QByteArray TCtrControlBookServices::CtrNextComboItem(const QByteArray& text, int& position) {
    const int start = position;
    while (position < text.size() && text[position] != '~' && text[position] != '|') ++position;
    return text.mid(start, position - start);
}

void TCtrControlBookServices::CtrGetItemDependency(Dataset& controlTable, bool& forcedOff,
                                                   bool& forcedOn) {
    forcedOff = forcedOn = false;
    // The item is read before any itemValue call, since those calls move the control table's
    // cursor to the source item.
    const int item =
        static_cast<int>(controlTable.fieldByName(QStringLiteral("ITEM_ID")).asInteger());
    Dataset* defs = GdbTemplates().CtrDfn00;
    // TYPE_DESCR comes from whichever definition is current, so the caller positions the
    // definitions on this item first.
    const QByteArray type = defs && defs->active() && !defs->isEmpty()
                                ? defs->fieldByName(QStringLiteral("TYPE_DESCR")).asString()
                                : QByteArray();
    QByteArray v;
    bool ok = false;
    switch (item) {
        case 1005:
            if (itemValue(controlTable, 2039, v)) {
                const QByteArray t = v.trimmed();
                (t == "2" || t == "0" ? forcedOff : forcedOn) = true;
            }
            return;
        case 1019:
            if (itemValue(controlTable, 2039, v)) {
                const qint64 n = number(v, ok);
                if (ok && n == 2) forcedOff = true;
                if (ok && n == 3) forcedOn = true;
            }
            return;
        case 1025:
            if (itemValue(controlTable, 22, v)) {
                const QString rt = SyxRadioType ? SyxRadioType->currentName : QString();
                const qint64 limit =
                    (rt == QLatin1String("4730") || rt == QLatin1String("4730M")) ? 24 : 100;
                const qint64 n = number(v, ok);
                if (ok && n <= limit) forcedOff = true;
            }
            return;
        case 1031: {
            int word = 0;
            // All three must hold: item 85 has the value "1" and its access word carries both
            // bits.
            if (itemValue(controlTable, 85, v, &word) && v.trimmed() == "1" &&
                (word & kAccAdminHidden) && (word & kAccFactoryLocked))
                forcedOff = true;
            return;
        }
        default:
            break;
    }
    // Every item named by a number token of 2000 or more (from the second character on).
    for (const int other : CtrDependencySources(item, type)) {
        if (!itemValue(controlTable, other, v)) continue;
        // Value 2 forces off and 3 forces on; two sources can set both flags.
        const qint64 n = number(v, ok);
        if (ok && n == 2) forcedOff = true;
        if (ok && n == 3) forcedOn = true;
    }
}

QList<int> TCtrControlBookServices::CtrDependencySources(int item, const QByteArray& type) {
    switch (item) {
        case 1005:
        case 1019:
            return {2039};
        case 1025:
            return {22};
        case 1031:
            return {85};
        default:
            break;
    }
    QList<int> sources;
    // Reading starts at the second character, and each token is followed by a step over its
    // separator. Example: "X2040~5~2100" gives 2040, 5 and 2100, of which 2040 and 2100 are kept.
    int pos = 1;
    while (pos <= type.size()) {
        const QByteArray token = CtrNextOptionToken(type, pos);
        ++pos;
        bool ok = false;
        const qint64 other = number(token, ok);
        if (ok && other >= 2000) sources << static_cast<int>(other);
    }
    return sources;
}

QList<int> TCtrControlBookServices::CtrFollowDependencies(Dataset& table, int changedItem) {
    QList<int> changed;
    Dataset* defs = GdbTemplates().CtrDfn00;
    if (!defs || !defs->active()) return changed;
    const int idF = table.fieldIndex(QStringLiteral("ITEM_ID"));
    const int valueF = table.fieldIndex(QStringLiteral("VALUE"));
    QList<qint64> options;
    // Candidates are items 1001 to 1999 whose value is not "2"; rows are read by position, so the
    // cursor does not move here.
    for (int r = 0; r < table.recordCount(); ++r) {
        const qint64 id = table.rowValue(r, idF).toInt();
        if (id > 1000 && id < 2000 && table.rowValue(r, valueF).toBytes().trimmed() != "2")
            options << id;
    }
    if (options.isEmpty()) return changed;
    // Both cursors are put back after the guards end, each only when its bookmark is still valid.
    const Bookmark defHere = defs->bookmark();
    const Bookmark here = table.bookmark();
    {
        TableStateGuard defsGuard(*defs);
        // The guard gives back the definitions' filters and index afterwards; both are cleared
        // here so that findKey sees every definition on the primary key.
        defsGuard.keepFilters().keepIndex();
        TableStateGuard tableGuard(table);
        // A record still pending on the control table is cancelled when the guard ends.
        tableGuard.cancelOnExit();
        defs->clearFilters();
        defs->setIndexName(QString());
        for (const qint64 id : options) {
            if (!defs->findKey({FieldValue::integer(id)})) continue;
            const QByteArray type = defs->fieldByName(QStringLiteral("TYPE_DESCR")).asString();
            // Only items whose sources include the changed item are worked out again.
            if (!CtrDependencySources(static_cast<int>(id), type).contains(changedItem)) continue;
            if (!table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(id)})) continue;
            bool off = false, on = false;
            CtrGetItemDependency(table, off, on);
            if (!off && !on) continue;
            // Both flags give "-1", off alone "0" and on alone "1".
            const QByteArray value = off && on ? "-1" : off ? "0" : "1";
            // The item is located again because CtrGetItemDependency left the cursor on a source
            // item.
            if (!table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(id)})) continue;
            // An unchanged value is not posted, so the result lists only items actually written.
            if (table.fieldByName(QStringLiteral("VALUE")).asString() == value) continue;
            table.edit();
            table.fieldByName(QStringLiteral("VALUE")).setString(value);
            table.post();
            changed << static_cast<int>(id);
        }
    }
    if (defs->bookmarkValid(defHere)) defs->gotoBookmark(defHere);
    if (table.bookmarkValid(here)) table.gotoBookmark(here);
    return changed;
}

void TCtrControlBookServices::CtrFilterDefinitionsByDevice(int slot) {
    if (Dataset* defs = GdbTemplates().CtrDfn00)
        TGdbDBCommonServices::SetFilter(
            *defs, Filter::equals(QStringLiteral("APPLIES_TO_DEV"), SyxSlotInfo(slot).deviceName));
}

void TCtrControlBookServices::CtrFilterDefinitions(int slot) {
    CtrFilterDefinitionsByDevice(slot);
    Dataset* defaults = GdbCurrentDefaultsTable();
    if (!defaults) return;
    const QByteArray device = SyxSlotInfo(slot).deviceName;
    const QByteArray radio = SyxRadioType ? SyxRadioType->currentName.toLatin1() : QByteArray();
    // The filter carries both its text and an accept routine that tests the same two fields.
    Filter f;
    f.text = QStringLiteral("(APPLIES_TO_DEV=%1) AND (RADIO_TYPE=%2)")
                 .arg(QString::fromLatin1(device), QString::fromLatin1(radio));
    f.accept = [device, radio](const RecordRef& r) {
        return r.text(QStringLiteral("APPLIES_TO_DEV")) == device &&
               r.text(QStringLiteral("RADIO_TYPE")) == radio;
    };
    TGdbDBCommonServices::SetFilter(*defaults, f);
}

void TCtrControlBookServices::CtrSyncControlList(int slot, Dataset& table) {
    Dataset* defs = GdbTemplates().CtrDfn00;
    if (!defs) return;
    CtrFilterDefinitionsByDevice(slot);
    if (detachWindowChangeEvent) detachWindowChangeEvent();
    // Afterwards the definitions show every device again and the window hears of changes
    // again; a record left pending is dropped first.
    const auto done = qScopeGuard([defs] {
        defs->clearFilters();
        if (attachWindowChangeEvent) attachWindowChangeEvent();
    });
    TableStateGuard pending(table);
    pending.cancelOnExit();
    // The rebuild runs only when the counts differ; equal counts leave the table as it is.
    if (table.recordCount() != defs->recordCount()) {
        // The items of the table by number.
        const int idF = table.fieldIndex(QStringLiteral("ITEM_ID"));
        const int nameF = table.fieldIndex(QStringLiteral("ITEM_NAME"));
        const int valueF = table.fieldIndex(QStringLiteral("VALUE"));
        const int recF = table.fieldIndex(QStringLiteral("SYS_REC"));
        // Row per ITEM_ID; with duplicate ids the last row wins.
        QHash<qint64, int> rows;
        for (int r = 0; r < table.recordCount(); ++r)
            rows.insert(table.rowValue(r, idF).toInt(), r);
        QList<TCtrBookRecord> kept;
        const int dfnF = defs->fieldIndex(QStringLiteral("DFN_ID"));
        // The new order is the definitions' order, filtered to the device; items without a
        // definition are dropped, and definitions without an item add nothing.
        for (int d = 0; d < defs->recordCount(); ++d) {
            const qint64 id = defs->rowValue(d, dfnF).toInt();
            auto it = rows.constFind(id);
            if (it == rows.constEnd()) continue;
            TCtrBookRecord rec;
            rec.itemNumber = static_cast<int>(id);
            rec.itemName = table.rowValue(*it, nameF).toBytes();
            rec.value = table.rowValue(*it, valueF).toBytes();
            const QByteArray w = table.rowValue(*it, recF).toBytes();
            // The word is built from the first two bytes, low byte first. Example: bytes 0x34,
            // 0x12 give 0x1234.
            rec.accessWord = (w.size() > 0 ? static_cast<unsigned char>(w[0]) : 0) |
                             (w.size() > 1 ? static_cast<unsigned char>(w[1]) << 8 : 0);
            kept << rec;
        }
        table.emptyTable();
        for (TCtrBookRecord& rec : kept) {
            table.append();
            table.fieldByName(QStringLiteral("ITEM_ID")).setInteger(rec.itemNumber);
            table.fieldByName(QStringLiteral("ITEM_NAME")).setString(rec.itemName);
            TGdbDBCommonServices::WriteAccessWord(table.fieldByName(QStringLiteral("SYS_REC")),
                                                  rec.accessWord);
            table.fieldByName(QStringLiteral("VALUE")).setString(rec.value);
            table.post();
        }
    }
}

QByteArray& CtrAddressText() {
    static QByteArray text;
    return text;
}

QByteArray CtrAddressGridToText(QList<QByteArray>& cells) {
    while (cells.size() < kCtrAddressRows) cells << QByteArray();
    QByteArray text;
    int lastKept = -1;
    bool warned = false;
    for (int row = 0; row < kCtrAddressRows; ++row) {
        // Cells of zero or one character are skipped and add nothing to the text.
        if (cells[row].size() <= 1) continue;
        // The extra 1 is the comma after the address. Example: a maximum of 20, text "ABCD,EFGH,"
        // of 10 characters and a 10-character cell make 21, so that cell is not added.
        if (text.size() + cells[row].size() + 1 > kCtrAddressTextMax) {
            if (!warned) {
                RuvoPrompts().messageBox(
                    QStringLiteral(
                        "The address list is too long, last addresses could be trancated"),
                    QStringLiteral("Warning"), MsgIcon::Warning, mbOK | mbCancel);
                warned = true;
            }
            // This address and every later row are dropped.
            for (int r = lastKept + 1; r < kCtrAddressRows; ++r) cells[r].clear();
            break;
        }
        text += cells[row] + ',';
        lastKept = row;
    }
    // The text ends with a comma only when something was added, and that last comma is removed.
    if (text.endsWith(',')) text.chop(1);
    CtrAddressText() = text;
    return text;
}

// The non-empty cells of the first kCtrAddressRows rows move to the top in sorted order and the
// empty ones after them; cells beyond those rows are left as they are.
void GridSort(QList<QByteArray>& cells) {
    while (cells.size() < kCtrAddressRows) cells << QByteArray();
    QList<QByteArray> filled;
    for (int i = 0; i < kCtrAddressRows; ++i)
        if (!cells[i].isEmpty()) filled << cells[i];
    // The order is byte by byte, so "10" comes before "9".
    std::sort(filled.begin(), filled.end());
    for (int i = 0; i < kCtrAddressRows; ++i)
        cells[i] = i < filled.size() ? filled[i] : QByteArray();
}
