#pragma once
// Small profiles for the list-service tests: the table preparation in the order the
// programming engine runs it, and helpers that add channels, networks, network channel
// entries, phone links and addresses through the dataset layer, as the editors would.

#include <QByteArray>
#include <QList>
#include <QString>

#include "profile/dataset.h"

class TSyxDeviceConfiguration_cls;

// Modes of the engine's table preparation: 0 program, 1 load, 2 compare, 3 print,
// 5 save, 7 open.
enum PrepareMode : int { kProgram = 0, kLoad = 1, kCompare = 2, kPrint = 3, kSave = 5, kOpen = 7 };

// Prepares every list of every present slot that holds them, as the engine does before
// a run.
void PrepareListTables(int mode);

TSyxDeviceConfiguration_cls& Device(int slot);
// The slot of the RF lists (RF1, else RF_TX).
int RfSlot();
Dataset& Table(int slot, int list);
Field& F(Dataset& table, const char* name);
inline FieldValue B(const QByteArray& s) {
    return FieldValue::bytes(s);
}
// The field's texts in the table's view order, without moving its cursor.
QList<QByteArray> Column(Dataset& table, const char* field);

// Appends a record with the values (by field name) and a fresh REC_ENTRY_ID (or
// NET_BK_ENTRY_ID for a NET) and the next REC_NUM_ID; returns the entry id.
double AddRecord(Dataset& table, const QList<QPair<const char*, FieldValue>>& values);
double AddChannel(const QByteArray& label, double txKHz, qint64 allowedModes);
double AddNetwork(const QByteArray& name, int callSystem = 0);
// An entry of the network's channel list; the scan mode by its bit (0 for a range).
double AddNetworkChannel(double networkId, const QByteArray& label, double channelId,
                         qint64 scanMode);
double AddPhoneLink(const QByteArray& name, double networkId, const QByteArray& networkName,
                    double entryId, const QByteArray& channel, const QByteArray& mode);
double AddAddress(const QByteArray& station, int callType, double networkId,
                  const QByteArray& networkName, double entryId, const QByteArray& channel,
                  const QByteArray& mode, double phoneId = 0,
                  const QByteArray& phone = QByteArray());
// Sets a field of the record whose key field has the value; false when there is none.
bool SetField(Dataset& table, const char* keyField, const FieldValue& key, const char* field,
              const FieldValue& value);
bool DeleteWhere(Dataset& table, const char* keyField, const FieldValue& key);
// The field of the record whose key field has the value (without moving the cursor).
QByteArray ValueOf(Dataset& table, const char* keyField, const FieldValue& key, const char* field);
