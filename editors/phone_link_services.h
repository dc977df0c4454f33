#pragma once
// The Phone Link List routine that the engine and the Phone Link List window call to
// bring the links' network and channel names in line with the RF unit's lists.

class Dataset;
class TSyxBookList;

class TTelTelecomBookServices {
  public:
    // 1. RF_TEL_NETW_NAME := the current NETW_NAME of the network whose REC_ENTRY_ID is
    //    the link's NET_BK_ENTRY_ID (a link whose network is gone loses the name).
    // 2. When channelListRepaired is false: the channel book list is rebuilt from the
    //    Channel List of the device that holds the channel-list table, every channel-list
    //    entry gets its channel's current LABEL, and the flag is set.
    // 3. RF_TEL_NET_LIST_LABEL and RF_TEL_SCAN_MODE_NAME := RF_LABEL and SCAN_MODE_NAME of
    //    the channel-list entry whose REC_ENTRY_ID is the link's NETW_LIST_ENTRY_ID.
    // 4. A link without a network name loses its channel and scan mode.
    // Missing or closed tables are skipped. Every walk holds the table's views and record
    // events, and gives them back also on failure.
    static void TelSyncLookupFields(Dataset* phoneLinks, Dataset* networks,
                                    bool& channelListRepaired, TSyxBookList* channelBookList,
                                    Dataset* channelLists);
};
