/*
 * Turns a device's Control List records and its item definitions into page rows, and converts item
 * values between stored bytes and shown text. Prepare first reads the radio type's defaults and
 * the Control List's current rows into hashes keyed by item number. It then walks the definitions
 * in their own order, appending a record for each missing item from its default. Items hidden by
 * access word or radio type are dropped, and each remaining item goes through Describe, which
 * parses its type description with the tokenizers of TCtrControlBookServices. ShownNumber and
 * StoredNumber, ListIndex and ListValue, and MemoLines and MemoValue are inverse pairs over the
 * stored value.
 */
#include "editors/control_page.h"

#include <QHash>
#include <QSet>
#include <cmath>

#include "editors/control_list_services.h"
#include "editors/editor_strings.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"

namespace {

// Exact, case-sensitive comparison with each name, without trimming.
bool isOneOf(const QString& radioType, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (radioType == QLatin1String(n)) return true;
    return false;
}

bool inRange(int item, int first, int last) {
    return item >= first && item <= last;
}

// The number of digits after the decimal point of a number's text.
int decimalsOf(const QByteArray& text) {
    // Counts every character after the first dot, trailing zeros included: "12.50" gives 2, "12"
    // gives 0.
    const qsizetype dot = text.indexOf('.');
    return dot < 0 ? 0 : static_cast<int>(text.size() - dot - 1);
}

// The decimals a scale needs to show every stored value (10 -> 1, 100 -> 2).
int decimalsOfScale(int scale) {
    // Only trailing zeros count: 100 gives 2, 250 gives 1 (250 to 25), and 5 or 0 gives 0 because
    // the loop never starts.
    int digits = 0;
    while (scale >= 10 && scale % 10 == 0) {
        scale /= 10;
        ++digits;
    }
    return digits;
}

// The text is trimmed first; empty or non-numeric text yields the fallback.
double numberOf(const QByteArray& text, double fallback) {
    bool ok = false;
    const double v = QString::fromLatin1(text.trimmed()).toDouble(&ok);
    return ok ? v : fallback;
}

// The text after the first "|" of a type description.
QByteArray unitOf(const QByteArray& type) {
    // Everything after the first bar, trimmed: "E~a~b|km" gives "km"; without a bar the unit is
    // empty.
    const qsizetype bar = type.indexOf('|');
    return bar < 0 ? QByteArray() : type.mid(bar + 1).trimmed();
}

// Item 90's entries on the radio types that differ from its definition.
QByteArray antennaEntries(const QString& radioType, const QByteArray& own) {
    // The leading "Ev" takes the place of the type letter, because Describe reads entries only
    // after the first "~". Other radio types keep the definition's own text.
    if (isOneOf(radioType, {"4730", "4730M"}))
        return QByteArrayLiteral("Ev~50 Ohm~Halvern~SWR~ATU/50 Ohm/Halvern~ATU");
    if (radioType == QLatin1String("4730v"))
        return QByteArrayLiteral("Ev~50 Ohm~SWR~ATU/50 Ohm~ATU");
    if (isOneOf(radioType, {"Mirn (2011) Mirn Mobile", "Wend", "Pask Voice"}))
        return QByteArrayLiteral("Ev~None~Halvern interface~SWR measurement");
    return own;
}

// The profile ids of the records the page adds: the system profile's id and the
// device's (id x 20 + slot).
void setProfileIds(Dataset& table, int slot) {
    // Writes into the table's current record, so it is called between append and post. Without an
    // active, non-empty system table sysId is 0. For sysId 7 and slot 3 the device id is 143.
    qint64 sysId = 0;
    if (Dataset* sys = GdbTemplates().UPSys00; sys && sys->active() && !sys->isEmpty())
        sysId = sys->fieldByName(QStringLiteral("SYS_PROFILE_ID")).asInteger();
    table.fieldByName(QStringLiteral("SYS_PROFILE_ID")).setInteger(sysId);
    table.fieldByName(QStringLiteral("DEV_PROFILE_ID")).setInteger(sysId * 20 + slot);
}

// An item's value and access word.
struct DefaultRow {
    QByteArray value;
    int word = 0;
};

// An access word as a record holds it: two bytes, the low one first.
int accessWordOf(const FieldValue& stored) {
    // Bytes {0x34, 0x12} give 0x1234; a missing byte counts as 0, so a null or empty value gives
    // 0.
    const QByteArray w = stored.toBytes();
    return (w.size() > 0 ? static_cast<unsigned char>(w[0]) : 0) |
           (w.size() > 1 ? static_cast<unsigned char>(w[1]) << 8 : 0);
}

}  // namespace

bool CtrIsPasswordItem(int itemId) {
    return itemId == 106 || itemId == 119 || itemId == 162;
}

// Copies the six [Hiding] flags as they stand at the moment of the call.
TCtrHidingOptions TCtrHidingOptions::FromSettings() {
    const TRuvoOptions& o = RuvoOptions();
    TCtrHidingOptions h;
    h.showUserHidden = o.ShowUserHiddenSettings;
    h.showUserLocked = o.ShowUserLockedSettings;
    h.showAdminHidden = o.ShowAdminHiddenSettings;
    h.showAdminLocked = o.ShowAdminLockedSettings;
    h.showFactoryHidden = o.ShowFactoryHiddenSettings;
    h.showFactoryLocked = o.ShowFactoryLockedSettings;
    return h;
}

TCtrItemKind TCtrControlPage::KindOf(const QByteArray& typeDescr) {
    // The empty check comes before typeDescr[0], so an empty description is never indexed; the
    // letters are case-sensitive.
    if (typeDescr == "x" || typeDescr.isEmpty()) return TCtrItemKind::None;
    switch (typeDescr[0]) {
        case 'T':
            return TCtrItemKind::Text;
        case 'E':
            return TCtrItemKind::List;
        case 'R':
        case 'N':
            return TCtrItemKind::Number;
        case 'M':
            return TCtrItemKind::Memo;
        case 'W':
            return TCtrItemKind::AddressGrid;
        default:
            return TCtrItemKind::None;
    }
}

// The checks run in order and the first match hides the item. The negated checks hide an item on
// every type outside their list: item 66 shows only on Pask, Kelo and Tove. For "4730v", item 180
// is hidden by the 179–181 rule. Items 1019 and 1027 are hidden on every type.
bool TCtrControlPage::HiddenForRadioType(int item, const QString& rt) {
    const bool is4730Family = isOneOf(rt, {"4730", "4730v", "4730M"});
    if (isOneOf(rt, {"Pask", "Kelo", "Mirn (2010)", "Tove"}) &&
        (item == 165 || item == 166 || inRange(item, 178, 187)))
        return true;
    if (isOneOf(rt, {"Pask Voice", "Mirn (2011) Mirn Mobile", "Wend"}) &&
        (item == 41 || item == 103 || item == 104 || item == 156 || item == 157 || item == 168 ||
         item == 169 || inRange(item, 178, 187)))
        return true;
    if (is4730Family &&
        (item == 97 || item == 103 || item == 104 || item == 127 || item == 156 || item == 157 ||
         item == 165 || item == 166 || item == 168 || item == 169 || inRange(item, 182, 187)))
        return true;
    if (rt == QLatin1String("Wend") && item == 127) return true;
    if (isOneOf(rt, {"Kelox", "Sorv", "Yarl"}) &&
        (item == 41 || item == 103 || item == 104 || item == 156 || item == 157 || item == 165 ||
         item == 166 || item == 168 || item == 169 || inRange(item, 178, 181)))
        return true;
    if (rt == QLatin1String("4730v") && inRange(item, 179, 181)) return true;
    if (isOneOf(rt, {"Mirn (2010)", "Mirn (2011) Mirn Mobile"}) && (item == 50 || item == 124))
        return true;
    if (!is4730Family && (item == 62 || item == 63 || item == 98 || item == 175 || item == 176))
        return true;
    if (!is4730Family && rt != QLatin1String("Sorv") && item == 158) return true;
    if (!isOneOf(rt, {"4730", "4730M"}) && inRange(item, 51, 53)) return true;
    if (!isOneOf(rt, {"Pask", "Kelo", "Tove"}) && item == 66) return true;
    if (!isOneOf(rt, {"Wend", "Yarl"}) && item == 188) return true;
    if (!isOneOf(rt, {"4730M", "Sorv"}) && item == 1026) return true;
    if (!isOneOf(rt, {"4730M", "Sorv", "4730", "Yarl", "Kelox"}) && item == 1028) return true;
    if (rt != QLatin1String("Kelox") && item == 1029) return true;
    return item == 1019 || item == 1027;
}

bool TCtrControlPage::HiddenByAccess(int word, bool isoProgOnly, const TCtrHidingOptions& o) {
    // An ISO-only item is hidden while Factory Locked items are not shown, whatever its access
    // word holds.
    if (isoProgOnly && !o.showFactoryLocked) return true;
    // Any flag that is set while its show option is off hides the item, so a word of 0 never hides
    // one.
    return ((word & kAccFactoryHidden) && !o.showFactoryHidden) ||
           ((word & kAccFactoryLocked) && !o.showFactoryLocked) ||
           ((word & kAccAdminHidden) && !o.showAdminHidden) ||
           ((word & kAccAdminLocked) && !o.showAdminLocked) ||
           ((word & kAccUserHidden) && !o.showUserHidden) ||
           ((word & kAccUserLocked) && !o.showUserLocked);
}

TCtrItemDescription TCtrControlPage::Describe(int itemId, const QByteArray& name,
                                              const QByteArray& abbreviation,
                                              const QByteArray& typeDescr, bool isoProgOnly,
                                              const QString& radioType) {
    TCtrItemDescription d;
    d.itemId = itemId;
    d.name = name;
    // A blank abbreviation (whitespace only) falls back to the full name.
    d.label = abbreviation.trimmed().isEmpty() ? name : abbreviation;
    d.typeDescr = itemId == 90 ? antennaEntries(radioType, typeDescr) : typeDescr;
    d.isoProgOnly = isoProgOnly;
    // The kind comes from the possibly substituted text, so item 90's radio-type entries decide
    // its control.
    d.kind = KindOf(d.typeDescr);
    if (d.kind == TCtrItemKind::None) return d;
    d.letter = d.typeDescr[0];
    const QByteArray& type = d.typeDescr;
    // Position 1 skips the type letter, so the first token starts right after it.
    int pos = 1;
    switch (d.kind) {
        case TCtrItemKind::Text:
            // "T16" gives 16; a token that is not a number gives 0.
            d.maxLength = static_cast<int>(
                ruvo::parseIntDef(TCtrControlBookServices::CtrNextOptionToken(type, pos), 0));
            d.password = CtrIsPasswordItem(itemId);
            break;
        case TCtrItemKind::List: {
            d.unit = unitOf(type);
            // Entries run from after the first "~" to "|" or the end. Each token leaves pos on its
            // separator, and ++pos steps past a "~". For "E~Off~On|x" the entries are Off and On.
            // A description with no "~" gets no entries.
            const qsizetype tilde = type.indexOf('~');
            if (tilde < 0) break;
            pos = static_cast<int>(tilde) + 1;
            while (pos <= type.size()) {
                d.entries << TCtrControlBookServices::CtrNextComboItem(type, pos);
                if (pos >= type.size() || type[pos] == '|') break;
                ++pos;
            }
            break;
        }
        case TCtrItemKind::Number: {
            d.unit = unitOf(type);
            // The four tokens are min, max, step and scale, in that order; each ++pos steps over
            // the separator the previous token stopped on.
            const QByteArray minText = TCtrControlBookServices::CtrNextOptionToken(type, pos);
            ++pos;
            const QByteArray maxText = TCtrControlBookServices::CtrNextOptionToken(type, pos);
            ++pos;
            const QByteArray stepText = TCtrControlBookServices::CtrNextOptionToken(type, pos);
            ++pos;
            const QByteArray scaleText = TCtrControlBookServices::CtrNextOptionToken(type, pos);
            // Fallbacks: min 0, max equal to min, a step of 1 (also for a step of zero or less),
            // and a scale of at least 1.
            d.minimum = numberOf(minText, 0);
            d.maximum = numberOf(maxText, d.minimum);
            d.increment = numberOf(stepText, 1);
            if (d.increment <= 0) d.increment = 1;
            d.scale = static_cast<int>(std::max<qint64>(1, ruvo::parseIntDef(scaleText, 1)));
            // For "R0,100,0.5,10|s" the step gives 1 decimal and the scale 10 also gives 1, so
            // decimals is 1.
            d.decimals = std::max(decimalsOf(stepText.trimmed()), decimalsOfScale(d.scale));
            // The items whose maximum the program sets.
            if (itemId == 10 || itemId == 170) d.maximum = 20;
            if (itemId == kCtrChannelLimitItem) d.maximum = 600;
            if (itemId == 22 && isOneOf(radioType, {"4730", "4730v", "4730M"})) d.maximum = 25;
            // The maximum overrides above run first, so they also set the edit's width.
            QByteArray maxShown = QByteArray::number(d.maximum, 'f', 0);
            // For the example, "100" (3) plus "0.5" (3) minus 1 gives 5, the length of "100.5"; a
            // negative minimum adds one more for the sign.
            d.textLength = static_cast<int>(stepText.contains('.')
                                                ? maxShown.size() + stepText.trimmed().size() - 1
                                                : maxShown.size());
            if (d.minimum < 0) ++d.textLength;
            d.emptyAllowed = itemId == 95 || itemId == 96;
            d.noLimitAllowed =
                itemId == 2 || itemId == 7 || itemId == 8 || itemId == 10;  // "no limit" items
            break;
        }
        case TCtrItemKind::Memo: {
            // The first token is the column count, 20 when it is not a number. For n = 30 there
            // are 28 columns and, for an ordinary memo, 3 lines of at most 96 characters.
            const int n = static_cast<int>(
                ruvo::parseIntDef(TCtrControlBookServices::CtrNextOptionToken(type, pos), 20));
            d.memoColumns = std::max(1, n - 2);
            const bool longMemo =
                itemId == 168 || itemId == 169 || itemId == 181 || itemId == 184 || itemId == 187;
            d.maxLines = longMemo ? 20 : 3;
            d.memoMaxLength = longMemo ? 200 : 3 * n + 6;
            break;
        }
        case TCtrItemKind::AddressGrid:
        case TCtrItemKind::None:
            break;
    }
    return d;
}

QList<TCtrPageItem> TCtrControlPage::Prepare(int slot, Dataset& table,
                                             const TCtrHidingOptions& options,
                                             const QString& radioType) {
    QList<TCtrPageItem> page;
    Dataset* defs = GdbTemplates().CtrDfn00;
    // Without a definitions table the page is empty and the Control List is left untouched.
    if (!defs) return page;
    // A missing system configuration counts as Mobile, so then no device filter applies; otherwise
    // only rows whose APPLIES_TO_DEV equals the slot's device count.
    const bool mobile = !SyxCurrentSysCfg || SyxCurrentSysCfg->systemType == sstMobile;
    const QByteArray device = SyxSlotInfo(slot).deviceName;

    // The radio type's defaults by item number (a default belongs to its item, wherever
    // its row stands).
    QHash<qint64, DefaultRow> defaults;
    // The defaults table is read with its filters cleared; the guard restores them. A later row
    // with the same ID replaces the earlier one in the hash.
    if (Dataset* d = GdbCurrentDefaultsTable(); d && d->active()) {
        TableStateGuard guard(*d);
        guard.keepFilters();
        d->clearFilters();
        const int idF = d->fieldIndex(QStringLiteral("ID"));
        const int valueF = d->fieldIndex(QStringLiteral("DEFAULT_VALUE"));
        const int wordF = d->fieldIndex(QStringLiteral("DEFAULT_SYS_REC"));
        const int devF = d->fieldIndex(QStringLiteral("APPLIES_TO_DEV"));
        for (int r = 0; r < d->recordCount(); ++r) {
            if (!mobile && d->rowValue(r, devF).toBytes() != device) continue;
            DefaultRow row;
            row.value = d->rowValue(r, valueF).toBytes();
            // Any value GlmIsNoLimit accepts is stored in the canonical single-byte form.
            if (GlmIsNoLimit(row.value)) row.value = kCtrNoLimit;
            row.word = accessWordOf(d->rowValue(r, wordF));
            defaults.insert(d->rowValue(r, idF).toInt(), row);
        }
    }

    // The items of the Control List by number (its rows as they stand).
    table.checkBrowseMode();
    const int idF = table.fieldIndex(QStringLiteral("ITEM_ID"));
    const int valueF = table.fieldIndex(QStringLiteral("VALUE"));
    const int recF = table.fieldIndex(QStringLiteral("SYS_REC"));
    // The cursor is saved before the filters are cleared so that it can be restored at the end.
    const Bookmark here = table.bookmark();
    TableStateGuard tableGuard(table);
    tableGuard.keepFilters().cancelOnExit();
    table.clearFilters();
    // (Read before any item is added: an added row moves the others in the view.)
    QHash<qint64, DefaultRow> rows;
    // For a duplicated item number the first row wins, unlike the defaults; rows with a null
    // ITEM_ID are skipped.
    for (int r = 0; r < table.recordCount(); ++r) {
        const FieldValue id = table.rowValue(r, idF);
        if (id.isNull() || rows.contains(id.toInt())) continue;
        rows.insert(id.toInt(), DefaultRow{table.rowValue(r, valueF).toBytes(),
                                           accessWordOf(table.rowValue(r, recF))});
    }
    // The definitions in their own order (DFN_ID), whatever others left on them.
    TableStateGuard defsGuard(*defs);
    // With no index and no filters the rows are read in the table's natural DFN_ID order; the
    // guard restores both afterwards.
    defsGuard.keepFilters().keepIndex();
    defs->clearFilters();
    defs->setIndexName(QString());
    const int dfnF = defs->fieldIndex(QStringLiteral("DFN_ID"));
    const int nameF = defs->fieldIndex(QStringLiteral("DFN_NAME"));
    const int abbrevF = defs->fieldIndex(QStringLiteral("DFN_ABBREV"));
    const int typeF = defs->fieldIndex(QStringLiteral("TYPE_DESCR"));
    const int isoF = defs->fieldIndex(QStringLiteral("ISO_PROG_ONLY"));
    const int devF = defs->fieldIndex(QStringLiteral("APPLIES_TO_DEV"));
    bool added = false;
    for (int r = 0; r < defs->recordCount(); ++r) {
        if (!mobile && defs->rowValue(r, devF).toBytes() != device) continue;
        const QByteArray type = defs->rowValue(r, typeF).toBytes();
        // "x" items are skipped before a record could be created, so they never get one.
        if (type == "x") continue;
        const qint64 id = defs->rowValue(r, dfnF).toInt();
        const QByteArray name = defs->rowValue(r, nameF).toBytes();
        QByteArray value;
        int word = 0;
        if (auto it = rows.constFind(id); it != rows.constEnd()) {
            value = it->value;
            word = it->word;
        } else {
            // A missing item comes from the radio type's default of that item.
            const DefaultRow def = defaults.value(id);
            value = def.value;
            word = def.word;
            // The record is added even if the item is hidden or has no control, since those checks
            // come later; the page hides it but the list still holds it.
            table.append();
            table.fieldByName(QStringLiteral("ITEM_ID")).setInteger(id);
            table.fieldByName(QStringLiteral("ITEM_NAME")).setString(name);
            table.fieldByName(QStringLiteral("VALUE")).setString(value);
            int w = word;
            // WriteAccessWord takes an int by reference, hence the local copy.
            TGdbDBCommonServices::WriteAccessWord(table.fieldByName(QStringLiteral("SYS_REC")), w);
            setProfileIds(table, slot);
            table.post();
            added = true;
        }
        const bool iso = defs->rowValue(r, isoF).toInt() != 0;
        if (HiddenByAccess(word, iso, options) ||
            HiddenForRadioType(static_cast<int>(id), radioType))
            continue;
        TCtrPageItem item;
        item.description = Describe(static_cast<int>(id), name,
                                    defs->rowValue(r, abbrevF).toBytes(), type, iso, radioType);
        if (item.description.kind == TCtrItemKind::None) continue;
        item.value = value;
        // An item that holds "no limit" can keep it.
        if (value == kCtrNoLimit) item.description.noLimitAllowed = true;
        item.accessWord = word;
        // A read-only item still appears when the options show it, but it cannot be edited.
        item.readOnly = iso || (word & kAccFactoryLocked);
        page << item;
    }
    // The cursor returns to its old row only when no record was appended, because an append moves
    // the rows in the view.
    if (!added && table.bookmarkValid(here)) table.gotoBookmark(here);
    return page;
}

QString TCtrControlPage::ShownNumber(const TCtrItemDescription& item, const QByteArray& value) {
    // The single-byte "no limit" value is compared exactly, before trimming.
    if (value == kCtrNoLimit) return gbk_text::kNoLimit;
    const QByteArray v = value.trimmed();
    if (v.isEmpty()) return QString();
    bool ok = false;
    const double stored = QString::fromLatin1(v).toDouble(&ok);
    // Text that is not a number is shown as it stands, converted from cp1252; blank text gives an
    // empty string for every item.
    if (!ok) return ruvo::cp1252ToString(value);
    // With scale 10 and 1 decimal, a stored "255" is shown as "25.5".
    return QString::number(stored / item.scale, 'f', item.decimals);
}

bool TCtrControlPage::StoredNumber(const TCtrItemDescription& item, const QString& shown,
                                   QByteArray& value) {
    // Checked in order: "no limit", empty, not a number, out of range. A false return leaves value
    // unchanged.
    const QString text = shown.trimmed();
    if (text == gbk_text::kNoLimit) {
        if (!item.noLimitAllowed) return false;
        value = kCtrNoLimit;
        return true;
    }
    if (text.isEmpty()) {
        if (!item.emptyAllowed) return false;
        value.clear();
        return true;
    }
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok) {
        // Items 95 and 96 store an empty value for a text that is not a number.
        if (!item.emptyAllowed) return false;
        value.clear();
        return true;
    }
    // A small tolerance for the decimals of a shown number.
    const double epsilon = 1e-9 * std::max(1.0, std::abs(item.maximum));
    if (number < item.minimum - epsilon || number > item.maximum + epsilon) return false;
    // With scale 10, "25.5" becomes llround(255.0), stored as "255".
    value = QByteArray::number(static_cast<qint64>(std::llround(number * item.scale)));
    return true;
}

int TCtrControlPage::ListIndex(const TCtrItemDescription& item, const QByteArray& value) {
    if (item.itemId == 87 && value.trimmed().isEmpty()) return 0;
    qint64 index = -1;
    // The value must parse as an integer within the entry count: "3" with three entries gives -1.
    if (!ruvo::parseInt(value.trimmed(), index)) return -1;
    return index >= 0 && index < item.entries.size() ? static_cast<int>(index) : -1;
}

QByteArray TCtrControlPage::ListValue(const TCtrItemDescription& item, int index) {
    if (index < 0) return {};
    // Stores entry 0 of item 87 as empty so that ListIndex maps it back to 0.
    if (item.itemId == 87 && index == 0) return {};
    return QByteArray::number(index);
}

QStringList TCtrControlPage::MemoLines(const QByteArray& value) {
    // "a\x03b\x03" splits into a, b and an empty part; dropping the empty part gives [a, b].
    // "a\x03b" also gives [a, b], and an empty value gives no lines.
    QList<QByteArray> parts = value.split('\x03');
    // Every line is followed by 03: the text after the last one is no line of its own.
    if (!parts.isEmpty() && parts.last().isEmpty()) parts.removeLast();
    QStringList lines;
    for (const QByteArray& p : parts) lines << ruvo::cp1252ToString(p);
    return lines;
}

QByteArray TCtrControlPage::MemoValue(const QStringList& lines, int maxLines) {
    QByteArray value;
    // Lines past maxLines are dropped, the last kept line also gets its 03, and no lines give an
    // empty value.
    for (int i = 0; i < lines.size() && i < maxLines; ++i)
        value += ruvo::stringToCp1252(lines[i]) + '\x03';
    return value;
}

QList<int> TCtrControlPage::PositionSourceEntries(int gpsModeIndex) {
    // An index outside 1–3 leaves only entry 0.
    switch (gpsModeIndex) {
        case 1:
            return {0, 1, 2, 3};
        case 2:
            return {0, 2};
        case 3:
            return {0, 3};
        default:
            return {0};
    }
}

int TCtrControlPage::MessagesLength(const Dataset& controlTable) {
    const int idF = controlTable.fieldIndex(QStringLiteral("ITEM_ID"));
    const int valueF = controlTable.fieldIndex(QStringLiteral("VALUE"));
    QSet<qint64> seen;
    int total = 0;
    // Reads rows by index, so the cursor does not move. Each item from 200 to 209 counts once,
    // taking its first row, and the sum is in bytes, so "no limit" counts 1.
    for (int r = 0; r < controlTable.recordCount(); ++r) {
        const qint64 id = controlTable.rowValue(r, idF).toInt();
        if (!inRange(static_cast<int>(id), kCtrFirstMessageItem, kCtrLastMessageItem) ||
            seen.contains(id))
            continue;
        seen.insert(id);
        total += static_cast<int>(controlTable.rowValue(r, valueF).toBytes().size());
    }
    return total;
}

QString TCtrControlPage::MessagesWarning(int total) {
    // A total of exactly 1000 gives no warning; 1040 gives one that reports the 40 characters
    // over.
    if (total <= kCtrMessagesTotalMax) return {};
    return gbk_text::kMessagesTooLong.arg(total - kCtrMessagesTotalMax);
}

QList<QByteArray> TCtrControlPage::AddressCells(const QByteArray& value) {
    QList<QByteArray> cells;
    // Always yields exactly 20 cells: "a/1,b/2" gives two cells and 18 empty ones. Segments past
    // the 20th are dropped, and empty segments from ",," stay as empty cells.
    if (!value.isEmpty())
        for (const QByteArray& a : value.split(','))
            if (cells.size() < kCtrAddressRows) cells << a;
    while (cells.size() < kCtrAddressRows) cells << QByteArray();
    return cells;
}
