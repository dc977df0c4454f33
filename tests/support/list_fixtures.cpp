/*
 * Gives tests small helpers that put records into the device configuration's work tables. Tables
 * are prepared for a mode and then looked up by slot and list index; Table throws when that slot
 * has no table for the list. AddRecord appends a row with a fresh unique id and a record number,
 * then sets the given fields. The channel and network helpers write to the slot from
 * GbkNetworkDeviceSlot, while phone links and addresses go to sdsJB1. The remaining helpers locate
 * a row by a key field to edit it, delete it or read one field.
 */
#include "list_fixtures.h"

#include "editors/address_list_services.h"
#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/keypad_services.h"
#include "editors/net_list_services.h"
#include "editors/network_list_services.h"
#include "editors/phone_link_services.h"
#include "editors/table_preparation.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"
#include "profile/utilities.h"

void PrepareListTables(int mode) {
    TPrgTablePreparation::PrepareTables(mode);
}

TSyxDeviceConfiguration_cls& Device(int slot) {
    return GbkDeviceConfiguration(slot);
}

int RfSlot() {
    return GbkNetworkDeviceSlot();
}

Dataset& Table(int slot, int list) {
    // workTables is indexed by list. A null entry raises EDatabaseError naming both indexes, for
    // example "No table of list 3 on slot 1".
    Dataset* t = Device(slot).workTables[list];
    if (!t)
        throw EDatabaseError(QStringLiteral("No table of list %1 on slot %2").arg(list).arg(slot));
    return *t;
}

Field& F(Dataset& table, const char* name) {
    return table.fieldByName(QString::fromLatin1(name));
}

QList<QByteArray> Column(Dataset& table, const char* field) {
    QList<QByteArray> out;
    // The field index is looked up once; values are collected in row order as raw bytes.
    const int f = table.fieldIndex(QString::fromLatin1(field));
    for (int r = 0; r < table.recordCount(); ++r) out << table.rowValue(r, f).toBytes();
    return out;
}

double AddRecord(Dataset& table, const QList<QPair<const char*, FieldValue>>& values) {
    const double id = GmnNextUniqueId();
    // The new id goes into REC_ENTRY_ID, or into NET_BK_ENTRY_ID for a table that has no
    // REC_ENTRY_ID.
    const QString idField = table.hasField(QStringLiteral("REC_ENTRY_ID"))
                                ? QStringLiteral("REC_ENTRY_ID")
                                : QStringLiteral("NET_BK_ENTRY_ID");
    table.append();
    table.fieldByName(idField).setFloat(id);
    // The record number is totalRecordCount() + 1, read after append().
    table.fieldByName(QStringLiteral("REC_NUM_ID")).setInteger(table.totalRecordCount() + 1);
    // The caller's values are set after the id fields, so a listed field with the same name as an
    // id field overwrites it.
    for (const auto& [name, value] : values) F(table, name).setValue(value);
    table.post();
    // The id is returned so callers can link rows, for example by passing AddNetwork's id to
    // AddNetworkChannel.
    return id;
}

double AddChannel(const QByteArray& label, double txKHz, qint64 allowedModes) {
    // TX and RX are given the same frequency, so AddChannel("Harbour", 4125, 1) stores 4125 in
    // both.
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
    // A channelId of 0 leaves CHAN_BK_ENTRY_ID unset.
    if (channelId != 0) values.append({"CHAN_BK_ENTRY_ID", FieldValue::real(channelId)});
    // The entry is added under its network, as the network editor's lower grid does.
    Table(RfSlot(), kBookNetwork)
        .locate(QStringLiteral("REC_ENTRY_ID"), {FieldValue::real(networkId)});
    // The result of locate is not checked, so the entry is appended even when no network has that
    // id.
    return AddRecord(Table(RfSlot(), kBookNetworkChannels), values);
}

double AddPhoneLink(const QByteArray& name, double networkId, const QByteArray& networkName,
                    double entryId, const QByteArray& channel, const QByteArray& mode) {
    // Phone links live on slot sdsJB1, not on the network device slot.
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
    // A networkId of 0 leaves all five network columns unset; a phoneId of 0 does the same for the
    // two phone columns.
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

bool SetField(Dataset& table, const char* keyField, const FieldValue& key, const char* field,
              const FieldValue& value) {
    // Returns false without editing when no row has the key; otherwise it edits the located row
    // and posts it.
    if (!table.locate(QString::fromLatin1(keyField), {key})) return false;
    table.edit();
    F(table, field).setValue(value);
    table.post();
    return true;
}

bool DeleteWhere(Dataset& table, const char* keyField, const FieldValue& key) {
    if (!table.locate(QString::fromLatin1(keyField), {key})) return false;
    // Deletes only the first row that locate finds for the key.
    table.deleteRecord();
    return true;
}

QByteArray ValueOf(Dataset& table, const char* keyField, const FieldValue& key, const char* field) {
    // Finds the row by the key field and returns the requested field as bytes.
    return table.lookup(QString::fromLatin1(keyField), {key}, QString::fromLatin1(field)).toBytes();
}
