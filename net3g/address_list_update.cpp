/*
 * Copies a 3G network's member or group lines into the profile's Address List table as
 * station-name and address records. UpdateAddressList prepares the device's indexed work copy of
 * the Address List, reads its record limit and looks up the network's entry id, then hands all of
 * it to Net3GCopyToAddressList. That function walks the entries in order, scanning the table from
 * its first record for each one, and reports, rebinds or appends the entry inside one savepoint.
 * Its returned text and copied count drive the report and the modified flags.
 */
#include "net3g/address_list_update.h"

#include <QStringList>
#include <algorithm>

#include "editors/book_helpers.h"
#include "net3g/net3g_strings.h"
#include "net3g/network_lines.h"
#include "profile/data_limits.h"
#include "profile/database.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/main_window_hooks.h"
#include "profile/networks_3g.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/utilities.h"

using namespace net3g_text;

namespace {

constexpr int kCallTypeNoCall = 11;  // "NC", shown "  - No Call Type"

// One address and name pair from a member or group line, so the copy loop treats both kinds alike.
struct Entry {
    QByteArray address;
    QByteArray name;
};

// Parses every member line, or otherwise every group line, into pairs in list order; an empty list
// gives no entries and the copy then posts nothing.
QList<Entry> entriesOf(const T3GNetwork& network, T3GAddressCopy what) {
    QList<Entry> entries;
    if (what == T3GAddressCopy::Members) {
        for (const QByteArray& line : network.Members) {
            const T3GMemberLine m = Net3GMemberOf(line);
            entries << Entry{m.address, m.name};
        }
    } else {
        for (const QByteArray& line : network.Groups) {
            const T3GGroupLine g = Net3GGroupOf(line);
            entries << Entry{g.address, g.name};
        }
    }
    return entries;
}

// The profile ids of the open profile, as the profile's records carry them.
void currentProfileIds(FieldValue& device, FieldValue& system) {
    // Each id is set only when its dataset exists, is open and has a record; otherwise the
    // caller's FieldValue stays as constructed and is written that way into appended records.
    if (Dataset* dev = GdbTemplates().UPDev00; dev && dev->active() && !dev->isEmpty())
        device = dev->fieldByName(QStringLiteral("DEV_PROFILE_ID")).value();
    if (Dataset* sys = GdbTemplates().UPSys00; sys && sys->active() && !sys->isEmpty())
        system = sys->fieldByName(QStringLiteral("SYS_PROFILE_ID")).value();
}

// The entry id of the network's record in the Network List, 0 when there is none.
double networkEntryId(const QByteArray& name) {
    const TGbkNetworkTables tables = TGbkBookServices::GetNetworkTables();
    if (!tables.networks || !tables.networks->active()) return 0;
    const FieldValue id = tables.networks->lookupAll(
        QStringLiteral("NETW_NAME"), {FieldValue::bytes(name)}, QStringLiteral("REC_ENTRY_ID"));
    // A name with no matching record gives a null value, read here as 0.
    return id.isNull() ? 0 : id.toFloat();
}

// The copy as one transaction of the work database: every post of the walk is undone
// when it fails, and the table reads its records again.
class Transaction {
  public:
    explicit Transaction(Dataset& table) : table_(table) {
        table_.database().exec(QStringLiteral("SAVEPOINT net3g_address_copy"));
    }
    // Runs when the scope is left without commit(), as when a post throws: the pending edit is
    // cancelled, the database returns to the savepoint and releases it, and refresh() drops
    // records the table still holds from the undone posts.
    ~Transaction() {
        if (done_) return;
        try {
            table_.cancel();
            table_.database().exec(QStringLiteral("ROLLBACK TO net3g_address_copy"));
            table_.database().exec(QStringLiteral("RELEASE net3g_address_copy"));
            table_.refresh();
        } catch (...) {
            // The failure that brought us here is the one the caller reports.
        }
    }
    // Releasing keeps every post made since the savepoint; done_ then stops the destructor's
    // rollback.
    void commit() {
        table_.database().exec(QStringLiteral("RELEASE net3g_address_copy"));
        done_ = true;
    }

  private:
    Dataset& table_;
    bool done_ = false;
};

}  // namespace

// For each entry, a record with the same station name but another address is reported; a member
// record with the same address is rebound only when it belongs to another network, else reported;
// a group record with the same address is always rewritten; a missing entry is appended while
// count is below limit.
QString Net3GCopyToAddressList(Dataset& table, const T3GNetwork& network, T3GAddressCopy what,
                               int limit, double networkId, int& copied) {
    const bool groups = what == T3GAddressCopy::Groups;
    FieldValue deviceId, systemId;
    currentProfileIds(deviceId, systemId);
    Field& station = table.fieldByName(QStringLiteral("STATION_NAME"));
    Field& address = table.fieldByName(QStringLiteral("CALL_ADDRESS"));
    Field& networkName = table.fieldByName(QStringLiteral("RF_ADR_NETW_NAME"));
    Field& networkEntry = table.fieldByName(QStringLiteral("NET_BK_ENTRY_ID"));
    Field& callType = table.fieldByName(QStringLiteral("CALL_TYPE"));
    Field& recNum = table.fieldByName(QStringLiteral("REC_NUM_ID"));

    copied = 0;
    QStringList report;
    // count starts at the records already present and grows with each append, so limit bounds the
    // table's total rather than the number appended.
    int count = table.recordCount();
    {
        TableStateGuard guard(table);
        guard.holdViews().detachEvents().cancelOnExit();
        // Declared after the guard, so on an exception the rollback runs before the guard's own
        // cleanup.
        Transaction transaction(table);
        for (const Entry& e : entriesOf(network, what)) {
            // Only when no record matches does the scan reach the end, so an append gets one more
            // than every REC_NUM_ID; numbers 1, 4 and 2 give the new record 5.
            qint64 highest = 0;
            bool found = false;
            for (table.first(); !table.eof(); table.next()) {
                highest = std::max(highest, recNum.asInteger());
                if (station.asString() == e.name) {
                    found = true;
                    break;
                }
            }
            if (found && address.asString() != e.address) {
                report << kNotCopied.arg(QString::fromLatin1(e.address));
            } else if (found && !groups) {
                const QByteArray bound = networkName.asString();
                if (!bound.isEmpty() && bound != network.Name) {
                    table.edit();
                    networkName.clear();
                    networkEntry.clear();
                    callType.setInteger(kCallTypeNoCall);
                    table.post();
                    ++copied;
                } else {
                    report << kNotCopied.arg(QString::fromLatin1(e.address));
                }
            } else if (found) {
                // A group keeps a binding to this network, with the network's entry id so
                // that name and id agree; any other binding goes.
                table.edit();
                // An unbound group record also lands here, since an empty name differs from the
                // network's, and just has both fields cleared.
                if (networkName.asString() != network.Name) {
                    networkName.clear();
                    networkEntry.clear();
                } else if (networkId != 0) {
                    networkEntry.setFloat(networkId);
                } else {
                    networkEntry.clear();
                }
                callType.setInteger(kCallTypeNoCall);
                table.post();
                ++copied;
            } else if (count < limit) {
                table.append();
                recNum.setInteger(highest + 1);
                table.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
                station.setString(e.name);
                networkName.setString(network.Name);
                if (networkId != 0) networkEntry.setFloat(networkId);
                callType.setInteger(kCallTypeNoCall);
                address.setString(e.address);
                table.fieldByName(QStringLiteral("DEV_PROFILE_ID")).setValue(deviceId);
                table.fieldByName(QStringLiteral("SYS_PROFILE_ID")).setValue(systemId);
                table.post();
                ++count;
                ++copied;
            }
        }
        // Any exception before this leaves commit unreached, and the destructor undoes every post
        // of the walk.
        transaction.commit();
    }
    table.first();

    QString text;
    // Two appends and one address clash give the copied line, a line break and "Address 42 not
    // copied"; with nothing copied and nothing reported the text is the no-entries message.
    if (copied > 0) text = kEntriesCopied.arg(copied) + QStringLiteral("\r\n");
    text += report.join(QStringLiteral("\r\n"));
    if (text.isEmpty()) text = kNoEntriesCopied;
    // Also true when the table was at the limit before the copy, so the note can appear even when
    // every entry matched an existing record.
    if (count >= limit) text += QStringLiteral("\r\n") + kNoMoreAddresses;
    return text;
}

QString UpdateAddressList(const T3GNetwork& network, T3GAddressCopy what) {
    const int slot = SyxDeviceSlotOf(kBookAddress);
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *GdbTemplates().AddrBk00,
                                                cfg.workTables[kBookAddress],
                                                QStringLiteral("STATION_NAME"));
    Dataset& table = *cfg.workTables[kBookAddress];
    const int limit =
        GlmBkDataLimits ? GlmBkDataLimits->GetMaxRecords(kBookAddress) : kNoRecordLimit;
    int copied = 0;
    const QString text =
        Net3GCopyToAddressList(table, network, what, limit, networkEntryId(network.Name), copied);
    // A run that only reports leaves both modified flags as they were.
    if (copied > 0) {
        cfg.modified[kBookAddress] = 1;
        MainSetModified(true);
    }
    return text;
}
