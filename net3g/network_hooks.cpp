/*
 * Keeps the profile's 3G configurations (Current3GNetworks) in step with Network List edits, and
 * maintains item 108 of the Control List. Copy and paste go through one stored configuration under
 * the reserved name from CopyName(). For item 108, ReadSelfAddresses fetches the comma-joined
 * "address/network" text, ReplaceSelfAddress and RenameSelfAddresses edit it as plain text, and
 * writeSelfAddresses posts it back only when it changed. The rest builds and parses the
 * self-address list and runs the network and channel-mode checks without moving any shown cursor.
 */
#include "net3g/network_hooks.h"

#include <QSet>

#include "editors/network_list_services.h"
#include "net3g/net3g_strings.h"
#include "net3g/network_checks.h"
#include "net3g/network_lines.h"
#include "profile/dataset.h"
#include "profile/networks_3g.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"

namespace {

// ITEM_ID of the Control List row that holds the self-address entries.
constexpr int kSelfAddressItem = 108;

// The Control List table of the device that serves the Control List, or null.
Dataset* controlList() {
    // A slot outside 0 to kSlotCount-1 gives null instead of indexing past SyxDeviceTable.
    const int slot = SyxDeviceSlotOf(kBookControl);
    TSyxDeviceConfiguration_cls* cfg =
        slot >= 0 && slot < kSlotCount ? SyxDeviceTable[static_cast<size_t>(slot)] : nullptr;
    Dataset* table = cfg ? cfg->workTables[kBookControl] : nullptr;
    // A table that is not open counts as missing, so every reader and writer of item 108 then does
    // nothing.
    return table && table->active() ? table : nullptr;
}

// The single-field key that both locate and lookupAll use to find the item 108 row.
const QList<FieldValue> kItemKey{FieldValue::integer(kSelfAddressItem)};

void writeSelfAddresses(const QByteArray& value) {
    Dataset* table = controlList();
    if (!table) return;
    if (table->state() != DataSetState::dsBrowse) table->checkBrowseMode();
    TableStateGuard pass(table);
    pass.holdViews().cancelOnExit();
    // The cursor is remembered because locate moves it to the item row; afterwards it returns only
    // if that bookmark is still valid.
    const Bookmark here = table->bookmark();
    // Without an item 108 row nothing is written.
    if (!table->locate(QStringLiteral("ITEM_ID"), kItemKey)) return;
    table->edit();
    table->fieldByName(QStringLiteral("VALUE")).setString(value);
    table->post();
    if (here && table->bookmarkValid(here)) table->gotoBookmark(here);
}

}  // namespace

const QByteArray& TWne3GNetworkHooks::CopyName() {
    static const QByteArray name = QByteArrayLiteral("~Copy~");
    return name;
}

void TWne3GNetworkHooks::Wne3GNetworkCopy(const QByteArray& name) {
    if (!Current3GNetworks) return;
    const T3GNetwork* found = Current3GNetworks->Find(name);
    if (!found) return;
    // (A copy of "~Copy~" itself stays what it is.)
    if (name == CopyName()) return;
    Current3GNetworks->Remove(CopyName());
    Current3GNetworks->AddCopy(*found, CopyName());
}

void TWne3GNetworkHooks::Wne3GNetworkPaste(const QByteArray& name) {
    if (!Current3GNetworks) return;
    T3GNetwork* copy = Current3GNetworks->Find(CopyName());
    if (!copy) return;
    // This clears the stored "~Copy~" itself, so the pasted network and every later paste get an
    // empty configuration name.
    copy->ConfigName.clear();
    // A paste under a name that has a configuration already replaces it.
    if (Current3GNetworks->Find(name)) Current3GNetworks->Remove(name);
    Current3GNetworks->AddCopy(*copy, name);
}

void TWne3GNetworkHooks::Wne3GNetworkDelete(const QByteArray& name) {
    if (Current3GNetworks) Current3GNetworks->Remove(name);
}

bool TWne3GNetworkHooks::Wne3GNetworkRename(const QByteArray& name,
                                            const QByteArray& previousName) {
    if (!Current3GNetworks || name.isEmpty() || previousName.isEmpty()) return false;
    // A configuration that already has the new name is never overwritten; the rename fails and
    // nothing changes.
    if (Current3GNetworks->Find(name)) return false;
    T3GNetwork* old = Current3GNetworks->Find(previousName);
    if (!old) return false;
    // Item 108 is renamed before the configuration; when the item is missing this step does
    // nothing and the rename still goes ahead.
    WneRename3GSelfAddress(previousName, name);
    old->SetName(name);
    return true;
}

// ---------------------------------------------------------------- item 108

bool TWne3GNetworkHooks::ReadSelfAddresses(QByteArray& value) {
    // Cleared first, so a false result always leaves value empty.
    value.clear();
    Dataset* table = controlList();
    if (!table) return false;
    const FieldValue v =
        table->lookupAll(QStringLiteral("ITEM_ID"), kItemKey, QStringLiteral("VALUE"));
    // A null VALUE could mean there is no row or a row with a null value; the second lookup of
    // ITEM_ID tells these apart, so an existing row with a null VALUE returns true with an empty
    // value.
    if (v.isNull() &&
        table->lookupAll(QStringLiteral("ITEM_ID"), kItemKey, QStringLiteral("ITEM_ID")).isNull())
        return false;
    value = v.toBytes();
    return true;
}

QByteArray TWne3GNetworkHooks::EntryNetwork(const QByteArray& entry) {
    const qsizetype slash = entry.indexOf('/');
    return slash < 0 ? QByteArray() : entry.mid(slash + 1);
}

QByteArray TWne3GNetworkHooks::EntryAddress(const QByteArray& entry) {
    const qsizetype slash = entry.indexOf('/');
    return slash < 0 ? entry : entry.left(slash);
}

bool TWne3GNetworkHooks::ReplaceSelfAddress(QByteArray& value, const QByteArray& address,
                                            const QByteArray& network) {
    // Replaces every entry of the network, and entries without "/" stay as they are. With
    // "5/A,7/B", address 9 and network B, the value becomes "5/A,9/B" and the result is true. With
    // network C it becomes "5/A,7/B,9/C" and the result is false.
    const QByteArray entry = address + '/' + network;
    if (!value.isEmpty()) {
        QList<QByteArray> entries = value.split(',');
        bool replaced = false;
        for (QByteArray& e : entries) {
            if (!e.contains('/') || EntryNetwork(e) != network) continue;
            e = entry;
            replaced = true;
        }
        if (replaced) {
            value = entries.join(',');
            return true;
        }
        // An append also returns false, so the result alone does not show whether value changed.
        value += ',' + entry;
        return false;
    }
    value = entry;
    return false;
}

bool TWne3GNetworkHooks::RenameSelfAddresses(QByteArray& value, const QByteArray& previous,
                                             const QByteArray& current) {
    if (value.isEmpty()) return false;
    QList<QByteArray> entries = value.split(',');
    bool changed = false;
    for (QByteArray& e : entries) {
        if (!e.contains('/') || EntryNetwork(e) != previous) continue;
        // The address part is kept. With previous OLD and current NEW, "12/OLD,3/X" becomes
        // "12/NEW,3/X".
        e = EntryAddress(e) + '/' + current;
        changed = true;
    }
    if (changed) value = entries.join(',');
    return changed;
}

void TWne3GNetworkHooks::WneStore3GSelfAddress(const QByteArray& address,
                                               const QByteArray& network) {
    QByteArray value;
    if (!ReadSelfAddresses(value)) {
        GmnLog(kLogWarning, "The Control List has no item 108: the self address is not stored");
        return;
    }
    // Compared with the old text rather than the return value, because an append returns false. An
    // identical entry that is already present causes no write.
    const QByteArray before = value;
    ReplaceSelfAddress(value, address, network);
    if (value != before) writeSelfAddresses(value);
}

void TWne3GNetworkHooks::WneRename3GSelfAddress(const QByteArray& previous,
                                                const QByteArray& current) {
    QByteArray value;
    // Unlike the store, a missing item 108 is passed over without a log message.
    if (!ReadSelfAddresses(value)) return;
    if (RenameSelfAddresses(value, previous, current)) writeSelfAddresses(value);
}

// ---------------------------------------------------------------- the self-address list

QStringList TWne3GNetworkHooks::SelfAddressEntries(const T3GNetwork& network) {
    QStringList entries;
    for (const QByteArray& line : network.Members) {
        const T3GMemberLine member = Net3GMemberOf(line);
        entries << net3g_text::kSelfAddressEntry.arg(ruvo::cp1252ToString(member.name),
                                                     ruvo::cp1252ToString(member.address));
    }
    return entries;
}

bool TWne3GNetworkHooks::SelfAddressOf(const QString& entry, QByteArray& address) {
    const qsizetype open = entry.indexOf(QLatin1Char('('));
    if (open < 0) return false;
    // The closing parenthesis is the last character; it is not looked for.
    address = ruvo::stringToCp1252(entry.mid(open + 1, entry.size() - open - 2));
    return true;
}

// ---------------------------------------------------------------- checks

bool TWne3GNetworkHooks::WneValidate3GNetwork(const QByteArray& name) {
    const T3GNetwork* network = Current3GNetworks ? Current3GNetworks->Find(name) : nullptr;
    if (!network) return true;
    // && stops at the first failing check, so only one message is shown, tested in this order:
    // members, contacts, radio texts.
    return ValidateMembers(*network) && ValidateContacts(*network) &&
           ValidateRadioTexts(*network, true);
}

QStringList TWne3GNetworkHooks::Invalid3GChannelLines(Dataset& entries) {
    QStringList lines;
    if (!entries.active()) return lines;
    const int mode = entries.fieldIndex(QStringLiteral("SCAN_MODE_NAME"));
    const int label = entries.fieldIndex(QStringLiteral("RF_LABEL"));
    // Rows are read by index through rowValue, so the list's cursor does not move.
    for (int r = 0; r < entries.recordCount(); ++r) {
        if (TWneNetworkBookServices::WneIs3GMode(entries.rowValue(r, mode).toBytes())) continue;
        lines << net3g_text::kChannelNeeds3GMode.arg(
            ruvo::cp1252ToString(entries.rowValue(r, label).toBytes()));
    }
    return lines;
}

bool TWne3GNetworkHooks::HasInvalid3GModes(const Dataset& networks, const Dataset& channelLists) {
    if (!networks.active() || !channelLists.active()) return false;
    // Network ids are kept as floats, and channel owners are compared by toFloat the same way.
    QSet<double> network3G;
    const int callSystem = networks.fieldIndex(QStringLiteral("CALL_SYSTEM"));
    const int networkId = networks.fieldIndex(QStringLiteral("REC_ENTRY_ID"));
    for (int r = 0; r < networks.recordCount(); ++r) {
        const FieldValue code = networks.rowValue(r, callSystem);
        if (!code.isNull() && code.toInt() == kCallSystem3GAle)
            network3G.insert(networks.rowValue(r, networkId).toFloat());
    }
    // With no 3G ALE network there is nothing to check, and the separate table is never opened.
    if (network3G.isEmpty()) return false;
    // Every network's entries, whatever network the editor shows.
    Dataset all(channelLists.database(), channelLists.tableName());
    all.open();
    const int owner = all.fieldIndex(QStringLiteral("NET_BK_ENTRY_ID"));
    const int mode = all.fieldIndex(QStringLiteral("SCAN_MODE_NAME"));
    for (int r = 0; r < all.recordCount(); ++r) {
        const FieldValue id = all.rowValue(r, owner);
        // Entries with a null owner, or an owner that is not a 3G ALE network, are skipped. The
        // first non-3G mode ends the scan.
        if (id.isNull() || !network3G.contains(id.toFloat())) continue;
        if (!TWneNetworkBookServices::WneIs3GMode(all.rowValue(r, mode).toBytes())) return true;
    }
    return false;
}
