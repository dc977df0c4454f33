/*
 * Builds and fills the profile's list tables for tests that run without any editor window.
 * PrepareListTables walks the slots of the current system configuration and, for each list whose
 * book device is that slot's device, runs the preparation routine the list needs; the mode decides
 * whether the names by which lists refer to each other are repaired afterwards. The helpers below
 * reach those tables through the device configuration by slot and list number, and Table throws
 * when a table was never made. The Add functions append rows with fresh unique ids: RF lists go on
 * the slot RfSlot reports, and phone links and addresses go on sdsJB1. SetField, DeleteWhere and
 * ValueOf each find a row by one key field.
 */
#include "list_fixtures.h"

#include "editors/address_list_services.h"
#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/keypad_services.h"
#include "editors/net_list_services.h"
#include "editors/network_list_services.h"
#include "editors/phone_link_services.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"
#include "profile/utilities.h"

namespace {

// Lists the modes in which preparation also repairs cross-list names; any other mode, such as
// open, only builds the tables.
bool repairs(int mode) {
    return mode == kProgram || mode == kCompare || mode == kPrint || mode == kSave;
}

// Prepares one list on one slot, storing the tables in the slot's work-table entries, which the
// routines receive by reference or pointer.
void prepareList(int slot, int list, int mode) {
    TSyxDeviceConfiguration_cls& cfg = Device(slot);
    switch (list) {
        case kBookChannel:
            TEdcChannelBookServices::EdcReloadDeviceChannelBook(slot);
            // Mode names are refreshed for program, compare and save, but not for print, unlike
            // the repairs gated by repairs().
            if (mode == kProgram || mode == kCompare || mode == kSave)
                TGdbDBCommonServices::UpdateAllowedModesNames(*cfg.workTables[kBookChannel],
                                                              *cfg.workTables[kBookMode]);
            break;
        case kBookNetwork:
            // The channel book list is reloaded first, so the reference fix below works against
            // the current Channel List names.
            TEdcChannelBookServices::EdcReloadDeviceChannelBook(slot);
            TWneNetworkBookServices::WneOpenNetworkTables(slot, cfg.workTables[kBookNetwork],
                                                          cfg.workTables[kBookNetworkChannels]);
            if (repairs(mode)) {
                // Matches network channel-list entries to channels by CHAN_BK_ENTRY_ID and writes
                // RF_LABEL. In the tests, a deleted channel leaves the label empty, while a range
                // entry with no channel id keeps its label.
                TGdbRefIntgrtyServices::FixNetworkReferences(
                    &cfg.bookLists[kBookChannel], cfg.workTables[kBookNetworkChannels], false,
                    QStringLiteral("CHAN_BK_ENTRY_ID"), QStringLiteral("RF_LABEL"));
                TGdbDBCommonServices::UpdateScanModeNames(cfg.workTables[kBookNetworkChannels],
                                                          *cfg.workTables[kBookMode]);
            }
            break;
        case kBookPhoneLink:
            // The phone-link work copy comes from the template's table, keyed by TELECOM_NAME.
            TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *GdbTemplates().TeleBk00,
                                                        cfg.workTables[kBookPhoneLink],
                                                        QStringLiteral("TELECOM_NAME"));
            if (repairs(mode)) {
                TGbkBookServices::RefreshNetworkLookups();
                const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
                // The flag starts false so that this call repairs the channel lists;
                // ChannelRepairTest shows that a call with the flag already true leaves them
                // alone.
                bool repaired = false;
                TTelTelecomBookServices::TelSyncLookupFields(
                    cfg.workTables[kBookPhoneLink], rf.networks, repaired,
                    &cfg.bookLists[kBookChannel], rf.channelLists);
            }
            break;
        case kBookAddress:
            TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *GdbTemplates().AddrBk00,
                                                        cfg.workTables[kBookAddress],
                                                        QStringLiteral("STATION_NAME"));
            if (repairs(mode)) {
                // Reloads the device tables before resolving, and done starts false, as repaired
                // does above.
                TAdbAddressBookServices::AdbReloadDeviceTables(slot);
                const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
                bool done = false;
                TAdbAddressBookServices::AdbResolveReferences(
                    cfg.workTables[kBookAddress], rf.networks, done, cfg.workTables[kBookPhoneLink],
                    &cfg.bookLists[kBookChannel], rf.channelLists);
            }
            break;
        case kBookKeypad:
            // The custom-key table is prepared before the key table, the same order CustomKeyCells
            // uses in SetUp.
            TKeyBookServices::KeyPrepareCustomKeyTable(slot, cfg.workTables[kBookCustomKeys]);
            TKeyBookServices::KeyPrepareKeyTable(slot, cfg.workTables[kBookKeypad]);
            break;
        case kBookNet:
            TfmNetBookServices::OpenNetTables(slot, cfg.workTables[kBookNet],
                                              cfg.workTables[kBookNetMembers]);
            break;
        // Any other list, such as the Mode List, has no step here.
        default:
            break;
    }
}

}  // namespace

// Within a slot, lists are visited in ascending constant order, so a list with a lower constant is
// ready before a higher one on the same device. Slots missing from the current system
// configuration are skipped.
void PrepareListTables(int mode) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SyxCurrentSysCfg->HasSlot(slot)) continue;
        // The Mode List (7) needs nothing of its own.
        for (int list = kBookChannel; list <= kBookNet; ++list)
            if (SyxBookDevice[list] == SyxDeviceTable[slot]) prepareList(slot, list, mode);
    }
}

// Gives the tests a short name for the profile's device configuration accessor.
TSyxDeviceConfiguration_cls& Device(int slot) {
    return GbkDeviceConfiguration(slot);
}

int RfSlot() {
    return GbkNetworkDeviceSlot();
}

// Throws EDatabaseError naming the list and slot instead of handing back a null reference, so a
// test that reaches a table never prepared fails with a readable message.
Dataset& Table(int slot, int list) {
    Dataset* t = Device(slot).workTables[list];
    if (!t)
        throw EDatabaseError(QStringLiteral("No table of list %1 on slot %2").arg(list).arg(slot));
    return *t;
}

Field& F(Dataset& table, const char* name) {
    return table.fieldByName(QString::fromLatin1(name));
}

// Reads each row by position. A detail table with a master link yields only the current master's
// rows, which the NET member tests rely on.
QList<QByteArray> Column(Dataset& table, const char* field) {
    QList<QByteArray> out;
    const int f = table.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < table.recordCount(); ++r) out << table.rowValue(r, f).toBytes();
    return out;
}

// The id goes into REC_ENTRY_ID, or into NET_BK_ENTRY_ID for a table without REC_ENTRY_ID, and
// REC_NUM_ID is set to totalRecordCount() + 1. The caller's values are applied after both, so they
// override them (addNet passes its own NET_BK_ENTRY_ID and REC_NUM_ID), but the returned id is the
// one generated here.
double AddRecord(Dataset& table, const QList<QPair<const char*, FieldValue>>& values) {
    const double id = GmnNextUniqueId();
    const QString idField = table.hasField(QStringLiteral("REC_ENTRY_ID"))
                                ? QStringLiteral("REC_ENTRY_ID")
                                : QStringLiteral("NET_BK_ENTRY_ID");
    table.append();
    table.fieldByName(idField).setFloat(id);
    table.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(table.totalRecordCount() + 1);
    for (const auto& [name, value] : values) F(table, name).setValue(value);
    table.post();
    return id;
}

// The receive frequency is set equal to the transmit frequency; allowedModes is a bit mask, with
// 0b011 marked as USB and LSB in ReferencesTest.
double AddChannel(const QByteArray& label, double txKHz, qint64 allowedModes) {
    return AddRecord(Table(RfSlot(), kBookChannel),
                     {{"LABEL", B(label)},
                      {"TX_FREQ", FieldValue::real(txKHz)},
                      {"RX_FREQ", FieldValue::real(txKHz)},
                      {"ALLOWED_MODES", FieldValue::integer(allowedModes)}});
}

double AddNetwork(const QByteArray& name, int callSystem) {
    return AddRecord(Table(RfSlot(), kBookNetwork),
                     {{"NETW_NAME", B(name)}, {"CALL_SYSTEM", FieldValue::integer(callSystem)}});
}

double AddNetworkChannel(double networkId, const QByteArray& label, double channelId,
                         qint64 scanMode) {
    QList<QPair<const char*, FieldValue>> values = {
        {"NET_BK_ENTRY_ID", FieldValue::real(networkId)},
        {"RF_LABEL", B(label)},
        {"SCAN_MODE", FieldValue::integer(scanMode)}};
    // A channel id of 0 leaves CHAN_BK_ENTRY_ID unset, which is how range entries such as "1...20"
    // are added.
    if (channelId != 0) values.append({"CHAN_BK_ENTRY_ID", FieldValue::real(channelId)});
    // The entry is added under its network, as the network editor's lower grid does.
    Table(RfSlot(), kBookNetwork)
        .locate(QStringLiteral("REC_ENTRY_ID"), {FieldValue::real(networkId)});
    return AddRecord(Table(RfSlot(), kBookNetworkChannels), values);
}

double AddPhoneLink(const QByteArray& name, double networkId, const QByteArray& networkName,
                    double entryId, const QByteArray& channel, const QByteArray& mode) {
    // The phone link refers to its network, channel-list entry and mode by both id and name; the
    // repair tests check that the names follow renames while the ids stay.
    return AddRecord(Table(sdsJB1, kBookPhoneLink),
                     {{"TELECOM_NAME", B(name)},
                      {"NET_BK_ENTRY_ID", FieldValue::real(networkId)},
                      {"RF_TEL_NETW_NAME", B(networkName)},
                      {"NETW_LIST_ENTRY_ID", FieldValue::real(entryId)},
                      {"RF_TEL_NET_LIST_LABEL", B(channel)},
                      {"RF_TEL_SCAN_MODE_NAME", B(mode)}});
}

double AddAddress(const QByteArray& station, int callType, double networkId,
                  const QByteArray& networkName, double entryId, const QByteArray& channel,
                  const QByteArray& mode, double phoneId, const QByteArray& phone) {
    QList<QPair<const char*, FieldValue>> values = {{"STATION_NAME", B(station)},
                                                    {"CALL_TYPE", FieldValue::integer(callType)}};
    // A network id of 0 skips all five RF fields, and a phone id of 0 skips both phone fields, so
    // an address can refer to either, both or neither.
    if (networkId != 0)
        values << QPair<const char*, FieldValue>{"NET_BK_ENTRY_ID", FieldValue::real(networkId)}
               << QPair<const char*, FieldValue>{"RF_ADR_NETW_NAME", B(networkName)}
               << QPair<const char*, FieldValue>{"NETW_LIST_ENTRY_ID", FieldValue::real(entryId)}
               << QPair<const char*, FieldValue>{"RF_ADR_NET_LIST_LABEL", B(channel)}
               << QPair<const char*, FieldValue>{"RF_ADR_SCAN_MODE_NAME", B(mode)};
    if (phoneId != 0)
        values << QPair<const char*, FieldValue>{"TEL_BK_ENTRY_ID", FieldValue::real(phoneId)}
               << QPair<const char*, FieldValue>{"RF_ADR_TELECOM_NAME", B(phone)};
    return AddRecord(Table(sdsJB1, kBookAddress), values);
}

// Returns false without editing when no row matches; otherwise the found row stays current after
// the post.
bool SetField(Dataset& table, const char* keyField, const FieldValue& key, const char* field,
              const FieldValue& value) {
    if (!table.locate(QString::fromLatin1(keyField), {key})) return false;
    table.edit();
    F(table, field).setValue(value);
    table.post();
    return true;
}

// Deletes only the row that locate lands on, and returns false when nothing matches.
bool DeleteWhere(Dataset& table, const char* keyField, const FieldValue& key) {
    if (!table.locate(QString::fromLatin1(keyField), {key})) return false;
    table.deleteRecord();
    return true;
}

// The value is returned as bytes, so numbers come back as text such as "1".
QByteArray ValueOf(Dataset& table, const char* keyField, const FieldValue& key, const char* field) {
    return table.lookup(QString::fromLatin1(keyField), {key}, QString::fromLatin1(field)).toBytes();
}
