#pragma once
// Class routines of the list editors that the record decoders, the profile files and the
// engine call without an open window: temporary labels, entry-id look-ups across lists
// and the RF unit's network tables. The editor windows derive from these classes, so the
// routines keep their editors' names.

#include <QByteArray>
#include <QList>
#include <QString>

#include "editors/network_list_services.h"
#include "profile/dataset.h"

class Field;
class TSyxDeviceConfiguration_cls;

// The device configuration of a present slot; raises EDatabaseError for a slot the
// profile's system type does not have.
TSyxDeviceConfiguration_cls& GbkDeviceConfiguration(int slot);
// The slot that serves the RF lists (Network List, network channel lists): RF1 when the
// system has it, else RF_TX.
int GbkNetworkDeviceSlot();

// The Channel, Network and Network Channels work tables of the device that serves the
// RF lists (null where a table is not made yet).
struct TGbkNetworkTables {
    int slot = -1;
    Dataset* channels = nullptr;
    Dataset* networks = nullptr;
    Dataset* channelLists = nullptr;
};

class TGbkBookServices {
  public:
    // Gives the field a label that cannot clash: "?" and the cycling temporary-label
    // character (32 to 126) in place of its first two characters.
    static void AssignTemporaryLabel(Field& field);
    // The cycling character (tests and the channel import read it).
    static int& TemporaryLabelCharacter();
    // Stores in the current record of targetList's table of targetDevice the
    // REC_ENTRY_ID of the record of sourceList (of the first present device of
    // sourceDevices) that the text names. Nothing is written when none is found.
    static void ResolveLinkedEntryId(int targetDevice, const QList<int>& sourceDevices,
                                     const QString& targetFieldName, const QByteArray& text,
                                     int targetList, const QString& indexName, int sourceList);
    static TGbkNetworkTables GetNetworkTables();
    // Makes (once) the RF device's Channel List work table indexed by LABEL, and its
    // Network List and network channel-list tables opened, indexed and linked again
    // (TWneNetworkBookServices::WneOpenNetworkTables). Afterwards GetNetworkTables
    // returns three open tables.
    static void RefreshNetworkLookups();
};
