/*
 * Keeps one global set of list limits, read either from the Control List work table of the device
 * that holds the Control List or from the radio type's defaults table. currentSource picks the
 * table and the names of its key and value fields. LimitSource looks items up in that table row by
 * row, and LoadLimits copies each item it finds into a fresh set of limits. An item that may hold
 * "no limit" takes its number from the item's type description through GlmLimitFromItemType.
 * ItemChangesLimits checks one edited Control List record against the cached limits by the same
 * rules.
 */
#include "profile/data_limits.h"

#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/list_facts.h"
#include "profile/text.h"
#include "profile/trace_log.h"

TGlmBkDataLimits_cls* GlmBkDataLimits = nullptr;

namespace {

// The separators of a type description's fields.
bool isTypeSeparator(char c) {
    return c == '~' || c == '|' || c == ',' || c == '$' || c == ';';
}

// A limit value as a number; a text that is not one (nor fits 32 bits) is the user's
// conversion error.
qint32 limitNumber(const QByteArray& text) {
    // The text is trimmed before parsing, so " 250 " gives 250. A text such as "abc" throws, and
    // the message quotes the untrimmed text.
    qint32 v = 0;
    if (!ruvo::parseInt32(text.trimmed(), v))
        throw EConvertError(
            QStringLiteral("'%1' is not a valid integer value").arg(ruvo::cp1252ToString(text)));
    return v;
}

// The Control List (or defaults) rows the limits are read from.
struct LimitSource {
    Dataset* table = nullptr;
    int keyField = -1;
    int valueField = -1;
    int slot = sdsRF1;

    // The first row whose key equals the item wins, and rows with a null key are skipped. Having
    // no table or a missing key or value field gives false, so the caller's target keeps its old
    // value.
    bool value(int item, QByteArray& out) const {
        if (!table || keyField < 0 || valueField < 0) return false;
        for (int r = 0; r < table->recordCount(); ++r) {
            const FieldValue k = table->rowValue(r, keyField);
            if (!k.isNull() && k.toInt() == item) {
                out = table->rowValue(r, valueField).toBytes();
                return true;
            }
        }
        return false;
    }
    // Items 2, 7, 8 and 10 may hold "no limit": the limit is then in the type description.
    bool limit(int item, qint32& out) const {
        QByteArray v;
        if (!value(item, v)) return false;
        // The text taken from the type description also goes through limitNumber, so an empty or
        // non-numeric second field throws just as a bad stored value does.
        out = limitNumber(GlmIsNoLimit(v) ? GlmLimitFromItemType(item, slot) : v);
        return true;
    }
    bool number(int item, qint32& out) const {
        QByteArray v;
        if (!value(item, v)) return false;
        out = limitNumber(v);
        return true;
    }
};

LimitSource currentSource() {
    LimitSource s;
    const int slot = SyxDeviceSlotOf(kBookControl);
    // Without a device slot for the Control List, the type descriptions are read for sdsRF1.
    s.slot = slot < 0 ? sdsRF1 : slot;
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookControl];
    // The work table is used only while it is open. Otherwise the defaults table is used, with its
    // own key and value field names.
    if (cfg && cfg->workTables[kBookControl] && cfg->workTables[kBookControl]->active()) {
        s.table = cfg->workTables[kBookControl];
        s.keyField = s.table->fieldIndex(QStringLiteral("ITEM_ID"));
        s.valueField = s.table->fieldIndex(QStringLiteral("VALUE"));
    } else if (Dataset* d = GdbCurrentDefaultsTable()) {
        s.table = d;
        s.keyField = d->fieldIndex(QStringLiteral("ID"));
        s.valueField = d->fieldIndex(QStringLiteral("DEFAULT_VALUE"));
    }
    return s;
}

}  // namespace

bool GlmIsNoLimit(const QByteArray& value) {
    return value == QByteArray(1, '\xA5') || value == "no limit";
}

TGlmBkDataLimits_cls::TGlmBkDataLimits_cls() {
    maxRecords.fill(kNoRecordLimit);
}

qint32 TGlmBkDataLimits_cls::GetMaxRecords(int listId) const {
    return (listId >= 0 && listId < kBookCount) ? maxRecords[static_cast<size_t>(listId)]
                                                : kNoRecordLimit;
}

bool TGlmBkDataLimits_cls::TxBarred(int sb) const {
    return sb >= 0 && sb < 3 && txBarred[static_cast<size_t>(sb)];
}

void TGlmBkDataLimits_cls::LoadLimits() {
    const LimitSource s = currentSource();
    // With neither table available, every limit stays as it was.
    if (!s.table) return;
    // The limits are one unit: all are read into a copy, which is taken over only when
    // every item was read, so a value that is no number leaves every limit as it was.
    TGlmBkDataLimits_cls next = *this;
    s.limit(2, next.maxRecords[kBookChannel]);
    s.number(3, next.txMin);
    s.number(4, next.txMax);
    s.number(5, next.rxMin);
    s.number(6, next.rxMax);
    s.limit(7, next.maxRecords[kBookNetworkChannels]);
    s.limit(10, next.maxRecords[kBookNetwork]);
    s.limit(8, next.maxMessageLength);
    // Item 143 is read as a plain number: a "no limit" text there throws instead of being looked
    // up.
    s.number(143, next.maxRecords[kBookAddress]);
    // The phone link and net member limits come from the list facts and not from any Control List
    // item.
    next.maxRecords[kBookPhoneLink] = SyxListFacts(kBookPhoneLink).fixedRecordLimit;
    // Item 10 feeds both the network and the net record limits.
    s.limit(10, next.maxRecords[kBookNet]);
    next.maxRecords[kBookNetMembers] = SyxListFacts(kBookNetMembers).fixedRecordLimit;
    const int barred[3] = {2029, 2030, 2003};
    for (int sb = 0; sb < 3; ++sb) {
        qint32 v = 0;
        // Only the value's low bit counts: 3 bars transmitting and 2 does not. A missing item
        // leaves that sideband's flag as it was.
        if (s.number(barred[sb], v)) next.txBarred[static_cast<size_t>(sb)] = v & 1;
    }
    *this = next;
}

void TGlmBkDataLimits_cls::ApplyExtendedChannelOption() {
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookControl];
    Dataset* table = cfg ? cfg->workTables[kBookControl] : nullptr;
    if (!table || !table->active()) return;
    GmnLogTableRecords(kLogAll, *table);
    LimitSource s;
    s.table = table;
    s.keyField = table->fieldIndex(QStringLiteral("ITEM_ID"));
    s.valueField = table->fieldIndex(QStringLiteral("VALUE"));
    for (int item : {1028, 1027}) {
        QByteArray v;
        // Either item set to "2" raises both limits. A value of 1 or a missing item leaves the
        // values that LoadLimits gave.
        if (s.value(item, v) && v.trimmed() == "2") {
            maxRecords[kBookChannel] = 600;
            maxRecords[kBookNetwork] = 20;
        }
    }
}

bool TGlmBkDataLimits_cls::ItemChangesLimits(Dataset& record) const {
    const int item = static_cast<int>(record.fieldByName(QStringLiteral("ITEM_ID")).asInteger());
    const QByteArray value = record.fieldByName(QStringLiteral("VALUE")).asString();
    const int slot = std::max(0, SyxDeviceSlotOf(kBookControl));
    // The record's VALUE is resolved as LoadLimits would resolve it. Example: item 2 with "no
    // limit" and the type description "A|500" gives 500, which is compared with the channel limit.
    auto resolved = [&](bool noLimitRule) -> qint64 {
        const QByteArray t =
            noLimitRule && GlmIsNoLimit(value) ? GlmLimitFromItemType(item, slot) : value;
        qint64 v = 0;
        // A text that is not a number gives -1. For the barred items, -1 has its low bit set, so
        // it compares as barred.
        return ruvo::parseInt(t.trimmed(), v) ? v : -1;
    };
    switch (item) {
        case 2:
            return resolved(true) != maxRecords[kBookChannel];
        case 3:
            return resolved(false) != txMin;
        case 4:
            return resolved(false) != txMax;
        case 5:
            return resolved(false) != rxMin;
        case 6:
            return resolved(false) != rxMax;
        case 7:
            return resolved(true) != maxRecords[kBookNetworkChannels];
        case 8:
            return resolved(true) != maxMessageLength;
        case 10:
            return resolved(true) != maxRecords[kBookNetwork];
        case 143:
            return resolved(false) != maxRecords[kBookAddress];
        case 2029:
            return bool(resolved(false) & 1) != txBarred[0];
        case 2030:
            return bool(resolved(false) & 1) != txBarred[1];
        case 2003:
            return bool(resolved(false) & 1) != txBarred[2];
        default:
            return false;
    }
}

void TGlmBkDataLimits_cls::ResolveAllowedModes(const TSyxBookList& modes, bool& changed,
                                               QByteArray& names, qint64& mask) const {
    names.clear();
    changed = false;
    // An empty mask is replaced by the radio type's default sideband index and mask, or by index 0
    // and mask 1 when no radio type is set. The caller sees this through changed.
    if (mask == 0) {
        const int sb = SyxRadioType ? SyxRadioType->defaultSidebandIndex : 0;
        mask = SyxRadioType ? SyxRadioType->defaultSidebandMask : 1;
        if (sb >= 0 && sb < modes.Count()) names = modes.GetItem(sb)->name;
        changed = true;
        return;
    }
    // Only bits 0 to 30 are read, and never beyond the list. Example: mask 5 over the records A,
    // B, C gives "A/C" once the trailing "/" is chopped.
    for (int b = 0; b < modes.Count() && b < 31; ++b)
        if (mask & (qint64(1) << b)) {
            names += modes.GetItem(b)->name;
            names += '/';
        }
    if (!names.isEmpty()) names.chop(1);
}

QByteArray GlmLimitFromItemType(int item, int) {
    Dataset* defs = GdbTemplates().CtrDfn00;
    // Without a definitions table the result is empty, so the caller's number conversion throws.
    if (!defs) return {};
    // The definitions are shared with the Control List editor and the profile files: the
    // item (DFN_ID is the primary key) is looked up over every definition, whatever
    // device filter stands, without moving the table or changing its filter or index.
    const QByteArray type = defs->lookupAll(QStringLiteral("DFN_ID"), {FieldValue::integer(item)},
                                            QStringLiteral("TYPE_DESCR"))
                                .toBytes();
    // The second field: after the first separator, up to the next.
    int start = -1;
    // Any of the five separators counts. Example: "A~250|x" sets start to 2 at the '~' and returns
    // "250" at the '|'. With one separator the rest of the text is returned, and with none the
    // result is empty.
    for (int i = 0; i < type.size(); ++i) {
        if (!isTypeSeparator(type[i])) continue;
        if (start < 0) {
            start = i + 1;
        } else {
            return type.mid(start, i - start);
        }
    }
    return start < 0 ? QByteArray() : type.mid(start);
}
