#pragma once
// The Address List routines that the engine and the Address List window call: a
// device's address and phone-link tables with the RF unit's network tables, and the
// repair of the names through which addresses refer to networks, network channels and
// phone links.

class Dataset;
class TSyxBookList;

class TAdbAddressBookServices {
  public:
    // Makes (once) the device's Address List work table (primary key STATION_NAME) and
    // Phone Link work table (primary key TELECOM_NAME), both on index REC_NUM_ID, then
    // the RF unit's network tables (TGbkBookServices::RefreshNetworkLookups).
    static void AdbReloadDeviceTables(int slot);
    // Brings the names in the addresses in line with the entry ids: RF_ADR_NETW_NAME from
    // NET_BK_ENTRY_ID; when done is false, the network channel lists' channel labels
    // (TWneNetworkBookServices::WneRepairChannelLabels, with channelLabels as the list)
    // and done := true; RF_ADR_NET_LIST_LABEL and RF_ADR_SCAN_MODE_NAME from
    // NETW_LIST_ENTRY_ID; RF_ADR_TELECOM_NAME from TEL_BK_ENTRY_ID. A name whose record
    // is gone is emptied. Last, an address without a network loses its channel and scan
    // mode. Missing or closed tables are skipped.
    static void AdbResolveReferences(Dataset* addresses, Dataset* networks, bool& done,
                                     Dataset* phoneLinks, TSyxBookList* channelLabels,
                                     Dataset* channelLists);
};
