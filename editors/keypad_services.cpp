/*
 * Builds a device's Keypad List and Custom Key Actions work tables from the templates, filling
 * each only when its work copy is new and empty. The custom-key cells of each key record are one
 * run of fields. KeyCloseGaps packs the named cells to the front of the run. KeyDeleteCell and
 * KeyClearCustomKeys change cells and then always call KeyRecountCustomKeys, because every custom
 * key's count is derived from all key records.
 */
#include "editors/keypad_services.h"

#include <QHash>

#include "editors/book_helpers.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"

namespace {

// Radio type codes (system model order) to the keypad template's key sets.
constexpr int kKeySetOfRadioType[kRadioTypeCount] = {
    0,   // Pask
    6,   // Kelo
    2,   // Mirn (2010)
    3,   // Mirn (2011) Mirn Mobile
    1,   // Pask Voice
    5,   // Tove
    9,   // 4730
    7,   // Kelox
    4,   // Wend
    10,  // 4730v
    11,  // 4730M
    8,   // Sorv
    12,  // Yarl
};

}  // namespace

int TKeyBookServices::KeyKeySetOf(const QString& radioTypeName) {
    const int code = SyxRadioTypeCode(radioTypeName);
    // A name that SyxRadioTypeCode cannot place yields a negative code and falls back to key set
    // 0.
    return code < 0 ? 0 : kKeySetOfRadioType[code];
}

void TKeyBookServices::KeyPrepareKeyTable(int slot, Dataset*& keys) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    Dataset& templ = *GdbTemplates().KeyBk00;
    Dataset*& table = cfg.workTables[kBookKeypad];
    const bool made = TGdbDBCommonServices::CreateWorkCopy(slot, templ, table);
    // The out argument is set before the early return, so the caller receives the device's table
    // even when nothing is filled.
    keys = table;
    if (!made || !table->isEmpty()) return;
    // With no SyxRadioType object, an empty name is looked up instead.
    const int set = KeyKeySetOf(SyxRadioType ? SyxRadioType->currentName : QString());
    TableStateGuard pass(table);
    pass.holdViews().detachEvents();
    // The number filter takes a double, hence the cast of the key-set number.
    TGdbDBCommonServices::CopyFilteredRecords(
        templ, *table,
        Filter::equalsNumber(QStringLiteral("DEV_PROFILE_ID"), static_cast<double>(set)));
    table->first();
}

void TKeyBookServices::KeyPrepareCustomKeyTable(int slot, Dataset*& customKeys) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    Dataset& templ = *GdbTemplates().CKDfn00;
    Dataset*& table = cfg.workTables[kBookCustomKeys];
    const bool made = TGdbDBCommonServices::CreateWorkCopy(slot, templ, table);
    customKeys = table;
    // The index is added to any table lacking indexes, and before the fill, so the copied records
    // pass through the unique name index.
    if (!table->hasIndexes())
        table->addIndex(QStringLiteral("CUST_KEY_NAME"), QStringLiteral("CUST_KEY_NAME"),
                        ixPrimary | ixUnique);
    if (!made || !table->isEmpty()) return;
    TableStateGuard pass(table);
    pass.holdViews().detachEvents();
    TGdbDBCommonServices::CopyFilteredRecords(
        templ, *table, Filter::equalsNumber(QStringLiteral("DEV_PROFILE_ID"), 0));
    table->first();
}

// ---------------------------------------------------------------- custom-key cells

namespace {

const QString kFirstCell = QStringLiteral("CUSTOM_KEY_NAM1");
const QString kCellsEnd = QStringLiteral("CUST_KEY_NAM_UNUSD");
const QString kCount = QStringLiteral("KEY_BK_REF_COUNT");
const QByteArray kInvisible = QByteArrayLiteral("Invisible");
const QByteArray kSpecial = QByteArrayLiteral("Special");

}  // namespace

QList<int> TKeyBookServices::KeyCustomKeyFields(const Dataset& keys) {
    QList<int> fields;
    const int first = keys.fieldIndex(kFirstCell);
    const int end = keys.fieldIndex(kCellsEnd);
    // A negative first index, or an end not above first, gives an empty list; first 5 and end 9
    // give 5, 6, 7, 8.
    for (int f = first; f >= 0 && f < end; ++f) fields << f;
    return fields;
}

bool TKeyBookServices::KeyIsSpecial(Dataset& keys) {
    // An empty table returns false without reading the field.
    return !keys.isEmpty() && keys.fieldByName(QStringLiteral("KEY_NAME")).asString() == kSpecial;
}

bool TKeyBookServices::KeyCloseGaps(Dataset& keys) {
    const QList<int> cells = KeyCustomKeyFields(keys);
    QList<FieldValue> names;
    for (int f : cells)
        if (!keys.field(f).asString().isEmpty()) names << keys.field(f).value();
    bool changed = false;
    // Values are written back in order and the rest of the run is nulled: cells [A, "", B, ""]
    // become [A, B, null, null], changing two cells. The record must already be in edit state.
    for (int i = 0; i < cells.size(); ++i) {
        const FieldValue wanted = i < names.size() ? names[i] : FieldValue();
        Field& cell = keys.field(cells[i]);
        // A cell that is already an empty string counts as matching null, so it is not rewritten.
        if (cell.value() == wanted || (wanted.isNull() && cell.asString().isEmpty())) continue;
        cell.setValue(wanted);
        changed = true;
    }
    return changed;
}

bool TKeyBookServices::KeyRecountCustomKeys(Dataset& keys, Dataset& customKeys) {
    if (!keys.active() || !customKeys.active()) return false;
    QHash<QByteArray, qint64> uses;
    const QList<int> cells = KeyCustomKeyFields(keys);
    // rowValue reads every key record without moving the key table's cursor.
    for (int r = 0; r < keys.recordCount(); ++r)
        for (int f : cells) {
            const QByteArray name = keys.rowValue(r, f).toBytes();
            if (!name.isEmpty()) ++uses[name];
        }
    const int nameField = customKeys.fieldIndex(QStringLiteral("CUST_KEY_NAME"));
    const int countField = customKeys.fieldIndex(kCount);
    bool changed = false;
    TableStateGuard pass(customKeys);
    pass.holdViews().detachEvents();
    const Bookmark back = customKeys.bookmark();
    for (int r = 0; r < customKeys.recordCount(); ++r) {
        const QByteArray name = customKeys.rowValue(r, nameField).toBytes();
        if (name == kInvisible) continue;
        const qint64 count = uses.value(name, 0);
        const FieldValue stored = customKeys.rowValue(r, countField);
        if (!stored.isNull() && stored.toInt() == count) continue;
        // setRecNo is given r + 1 because r counts from 0 here, while rowValue and setRecNo are
        // used with a one-higher record number.
        customKeys.setRecNo(r + 1);
        customKeys.edit();
        customKeys.field(countField).setInteger(count);
        customKeys.post();
        changed = true;
    }
    // The earlier position is restored only if its bookmark is still valid.
    if (back && customKeys.bookmarkValid(back)) customKeys.gotoBookmark(back);
    return changed;
}

bool TKeyBookServices::KeyDeleteCell(Dataset& keys, Dataset& customKeys, int field) {
    if (keys.isEmpty() || KeyIsSpecial(keys) || !KeyCustomKeyFields(keys).contains(field))
        return false;
    // An empty cell returns false before any edit begins.
    if (keys.field(field).asString().isEmpty()) return false;
    keys.edit();
    try {
        keys.field(field).clear();
        KeyCloseGaps(keys);
        keys.post();
    } catch (...) {
        keys.cancel();
        throw;
    }
    KeyRecountCustomKeys(keys, customKeys);
    return true;
}

void TKeyBookServices::KeyClearCustomKeys(Dataset& keys, Dataset& customKeys) {
    const QList<int> cells = KeyCustomKeyFields(keys);
    {
        TableStateGuard pass(keys);
        pass.holdViews().detachEvents();
        const Bookmark back = keys.bookmark();
        // There is no KeyIsSpecial check here, and only records with at least one filled cell are
        // edited.
        for (keys.first(); !keys.eof(); keys.next()) {
            bool filled = false;
            for (int f : cells) filled = filled || !keys.field(f).asString().isEmpty();
            if (!filled) continue;
            keys.edit();
            for (int f : cells) keys.field(f).clear();
            keys.post();
        }
        if (back && keys.bookmarkValid(back)) keys.gotoBookmark(back);
    }
    KeyRecountCustomKeys(keys, customKeys);
}
