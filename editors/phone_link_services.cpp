/*
 * Brings the phone links' network, channel and scan-mode names in line with the RF unit's lists in
 * a fixed order. The network names come first, then the one-time repair of the channel-list
 * labels, then the links' channel fields copied from the repaired entries. Last, the channel
 * fields of links left without a network are cleared. Copying before the repair would spread stale
 * labels into the links.
 */
#include "editors/phone_link_services.h"

#include "editors/book_helpers.h"
#include "editors/network_list_services.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"

void TTelTelecomBookServices::TelSyncLookupFields(Dataset* phoneLinks, Dataset* networks,
                                                  bool& channelListRepaired,
                                                  TSyxBookList* channelBookList,
                                                  Dataset* channelLists) {
    TGdbRefIntgrtyServices::FixChannelReferences(networks, QStringLiteral("NETW_NAME"), false,
                                                 QStringLiteral("NET_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_TEL_NETW_NAME"), phoneLinks);
    if (!channelListRepaired) {
        // Stands in when no channel book list is given, so the repair still runs on channelLists;
        // the list it builds is dropped on return.
        TSyxBookList scratch;
        TWneNetworkBookServices::WneRepairChannelLabels(
            channelBookList ? *channelBookList : scratch, channelLists);
        // Set here so that a later call within the same run skips the repair.
        channelListRepaired = true;
    }
    TGdbRefIntgrtyServices::FixChannelReferences(
        channelLists,
        {{QStringLiteral("RF_LABEL"), QStringLiteral("RF_TEL_NET_LIST_LABEL")},
         {QStringLiteral("SCAN_MODE_NAME"), QStringLiteral("RF_TEL_SCAN_MODE_NAME")}},
        false, QStringLiteral("NETW_LIST_ENTRY_ID"), phoneLinks);
    if (!phoneLinks || !phoneLinks->active()) return;
    // Holds views and record events for the walk and gives them back on exit, also when a post
    // throws.
    TableStateGuard pass(phoneLinks);
    pass.holdViews().detachEvents();
    const Bookmark back = phoneLinks->bookmark();
    Field& network = phoneLinks->fieldByName(QStringLiteral("RF_TEL_NETW_NAME"));
    Field& channel = phoneLinks->fieldByName(QStringLiteral("RF_TEL_NET_LIST_LABEL"));
    Field& mode = phoneLinks->fieldByName(QStringLiteral("RF_TEL_SCAN_MODE_NAME"));
    for (phoneLinks->first(); !phoneLinks->eof(); phoneLinks->next()) {
        // Only rows with no network name and a channel or mode left are edited and posted.
        if (!network.asString().isEmpty() || (channel.isNull() && mode.isNull())) continue;
        phoneLinks->edit();
        channel.clear();
        mode.clear();
        phoneLinks->post();
    }
    // Returns to the starting row only if it still exists.
    if (back && phoneLinks->bookmarkValid(back)) phoneLinks->gotoBookmark(back);
}
