/*
 * Opens a device's NET and NET member work tables as master and detail, supplies a NET's
 * empty-field defaults and greyed cells, and sorts a NET's members by rewriting them. Clearing
 * Address List call addresses and following a network rename both scan a whole table with its
 * filters dropped. Each returns how many records it changed and puts the cursor back on its
 * bookmark when that is still valid. The sort keeps a copy of every row, so a failure can write
 * the old rows back.
 */
#include "editors/net_list_services.h"

#include <QList>
#include <algorithm>

#include "editors/book_helpers.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"

void TfmNetBookServices::OpenNetTables(int slot, Dataset*& nets, Dataset*& members) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    // References into the device's table array, so the copies made below stay with the device for
    // later calls.
    Dataset*& netTable = cfg.workTables[kBookNet];
    Dataset*& memberTable = cfg.workTables[kBookNetMembers];
    TGdbDBCommonServices::CreateWorkCopy(slot, *GdbTemplates().NtBook00, netTable);
    TGdbDBCommonServices::CreateWorkCopy(slot, *GdbTemplates().NtList00, memberTable);
    TGdbDBCommonServices::EnsureNetIndexes(*netTable, memberTable);
    // The detail link compares the leading fields of the member table's current index.
    if (memberTable->masterSource() != netTable ||
        memberTable->indexName() != QLatin1String("NET_BK_ENTRY_ID")) {
        memberTable->clearMasterSource();
        memberTable->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
    }
    TGdbDBCommonServices::LinkMasterDetail(QStringLiteral("NET_BK_ENTRY_ID"), *netTable,
                                           *memberTable);
    nets = netTable;
    members = memberTable;
}

// ---------------------------------------------------------------- NETs

void TfmNetBookServices::NetApplyDefaults(Dataset& nets) {
    static const std::pair<const char*, qint64> kDefaults[] = {
        {"OUTGOING_CALLS", 1}, {"INCOMING_CALLS", 1}, {"LINK", 0},      {"RESPONSE", 1},
        {"TUNE_TIME", 0},      {"EXCHANGE_LQA", 0},   {"SLOT_WIDTH", 0}};
    // Only empty fields get a value: a NET posted with LINK 2 keeps 2, and one posted with LINK
    // empty gets 0.
    for (const auto& [name, value] : kDefaults) {
        Field& field = nets.fieldByName(QString::fromLatin1(name));
        if (field.isNull()) field.setInteger(value);
    }
}

bool TfmNetBookServices::NetLinkGreysField(qint64 link, const QString& fieldName) {
    // Any LINK other than 2 greys nothing; with LINK 2 only the four named fields answer true.
    if (link != 2) return false;
    return fieldName == QLatin1String("RESPONSE") || fieldName == QLatin1String("TUNE_TIME") ||
           fieldName == QLatin1String("EXCHANGE_LQA") || fieldName == QLatin1String("SLOT_WIDTH");
}

int TfmNetBookServices::NetClearCallAddresses(Dataset* addresses, const QByteArray& netAddress,
                                              const QByteArray& networkName) {
    // Nothing is done, and 0 returned, for a null or closed table or an empty NET address.
    if (!addresses || !addresses->active() || netAddress.isEmpty()) return 0;
    TableStateGuard guard(addresses);
    guard.holdViews().detachEvents().keepFilters();
    // Filters are cleared for the scan, so entries a filter hides are cleared too.
    addresses->clearFilters();
    const Bookmark back = addresses->bookmark();
    Field& address = addresses->fieldByName(QStringLiteral("CALL_ADDRESS"));
    Field& network = addresses->fieldByName(QStringLiteral("RF_ADR_NETW_NAME"));
    int changed = 0;
    for (addresses->first(); !addresses->eof(); addresses->next()) {
        // Both fields must match: the same address on another network, or another address on this
        // network, is left alone.
        if (address.asString() != netAddress || network.asString() != networkName) continue;
        addresses->edit();
        // The entry itself stays; only its call address is emptied.
        address.clear();
        addresses->post();
        ++changed;
    }
    if (back && addresses->bookmarkValid(back)) addresses->gotoBookmark(back);
    return changed;
}

int TfmNetBookServices::NetFollowNetworkRename(Dataset* nets, const QByteArray& oldName,
                                               const QByteArray& newName) {
    // A rename from an empty name, or to the same name, changes nothing.
    if (!nets || !nets->active() || oldName.isEmpty() || oldName == newName) return 0;
    TableStateGuard guard(nets);
    guard.holdViews().detachEvents().keepFilters();
    nets->clearFilters();
    const Bookmark back = nets->bookmark();
    Field& network = nets->fieldByName(QStringLiteral("NETWORK_NAME"));
    int changed = 0;
    for (nets->first(); !nets->eof(); nets->next()) {
        if (network.asString() != oldName) continue;
        nets->edit();
        network.setString(newName);
        nets->post();
        ++changed;
    }
    if (back && nets->bookmarkValid(back)) nets->gotoBookmark(back);
    return changed;
}

int TfmNetBookServices::NetFollowNetworkRename(const QByteArray& oldName,
                                               const QByteArray& newName) {
    const int slot = SyxDeviceSlotOf(kBookNet);
    // Returns 0 when no device holds the NET List; a device whose NET work table is null gets 0
    // from the overload above.
    if (slot < 0 || !SyxDeviceTable[slot]) return 0;
    return NetFollowNetworkRename(SyxDeviceTable[slot]->workTables[kBookNet], oldName, newName);
}

// ---------------------------------------------------------------- members

namespace {

// One member as the sort reads it: every stored field, in field order.
struct MemberRow {
    QByteArray name;
    std::vector<FieldValue> values;
};

}  // namespace

void TfmNetBookServices::NetSortMembers(Dataset& members) {
    if (!members.active() || members.recordCount() < 2) return;
    // Any pending edit is settled before the rows are read by index.
    members.checkBrowseMode();
    const int nameField = members.fieldIndex(QStringLiteral("NTLIST_NAME"));
    const int numberField = members.fieldIndex(QStringLiteral("REC_NUM_ID"));
    QList<MemberRow> before;
    for (int r = 0; r < members.recordCount(); ++r) {
        MemberRow row;
        row.name = members.rowValue(r, nameField).toBytes();
        for (int f = 0; f < members.dataFieldCount(); ++f)
            row.values.push_back(members.rowValue(r, f));
        before << row;
    }
    // before stays untouched as the copy that is written back on failure.
    QList<MemberRow> sorted = before;
    // Stable and case-blind on NTLIST_NAME: "b", "A", "a" become "A", "a", "b", with "A" ahead of
    // "a" because that was their old order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const MemberRow& a, const MemberRow& b) {
        return a.name.toLower() < b.name.toLower();
    });

    TableStateGuard guard(members);
    guard.holdViews().detachEvents();
    // The members are written anew in the order wanted: each one appended (so that it
    // stands after the others of its NET) with its own values, then the old record goes.
    auto rewrite = [&](const QList<MemberRow>& rows) {
        // Every record the table shows is deleted first; the loop ends when the table is empty.
        while (!members.isEmpty()) {
            members.first();
            members.deleteRecord();
        }
        qint64 number = 0;
        for (const MemberRow& row : rows) {
            members.append();
            for (int f = 0; f < members.dataFieldCount(); ++f)
                members.field(f).setValue(row.values[static_cast<size_t>(f)]);
            // REC_NUM_ID is overwritten as 1, 2, 3… in the written order, whatever value each row
            // held.
            members.field(numberField).setInteger(++number);
            members.post();
        }
    };
    try {
        rewrite(sorted);
    } catch (...) {
        // Nothing is lost: the members as they were.
        if (members.state() != DataSetState::dsBrowse) members.cancel();
        // A half-made record is cancelled first; the old rows go back renumbered 1..n in their old
        // order, then the error is thrown on.
        rewrite(before);
        throw;
    }
    members.first();
}
