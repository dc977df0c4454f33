/*
 * Builds a device's address and phone-link work tables from their templates. It then keeps the
 * names stored in address records in step with the entry ids of the networks, channel lists and
 * phone links they point at. AdbResolveReferences resolves the network names first, because its
 * last step clears the channel and scan mode of each address whose network name came out empty.
 */
#include "editors/address_list_services.h"

#include "editors/book_helpers.h"
#include "editors/network_list_services.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"

void TAdbAddressBookServices::AdbReloadDeviceTables(int slot) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    // Each copy is indexed on the named key field and stored in the slot's work table array; the
    // network lookups are refreshed only after both exist.
    TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *GdbTemplates().AddrBk00,
                                                cfg.workTables[kBookAddress],
                                                QStringLiteral("STATION_NAME"));
    TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *GdbTemplates().TeleBk00,
                                                cfg.workTables[kBookPhoneLink],
                                                QStringLiteral("TELECOM_NAME"));
    TGbkBookServices::RefreshNetworkLookups();
}

void TAdbAddressBookServices::AdbResolveReferences(Dataset* addresses, Dataset* networks,
                                                   bool& done, Dataset* phoneLinks,
                                                   TSyxBookList* channelLabels,
                                                   Dataset* channelLists) {
    TGdbRefIntgrtyServices::FixChannelReferences(networks, QStringLiteral("NETW_NAME"), false,
                                                 QStringLiteral("NET_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_ADR_NETW_NAME"), addresses);
    // The done flag belongs to the caller, so over repeated calls the channel labels are repaired
    // once. A null label list is replaced by an empty scratch list.
    if (!done) {
        TSyxBookList scratch;
        TWneNetworkBookServices::WneRepairChannelLabels(channelLabels ? *channelLabels : scratch,
                                                        channelLists);
        done = true;
    }
    TGdbRefIntgrtyServices::FixChannelReferences(
        channelLists,
        {{QStringLiteral("RF_LABEL"), QStringLiteral("RF_ADR_NET_LIST_LABEL")},
         {QStringLiteral("SCAN_MODE_NAME"), QStringLiteral("RF_ADR_SCAN_MODE_NAME")}},
        false, QStringLiteral("NETW_LIST_ENTRY_ID"), addresses);
    TGdbRefIntgrtyServices::FixChannelReferences(phoneLinks, QStringLiteral("TELECOM_NAME"), false,
                                                 QStringLiteral("TEL_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_ADR_TELECOM_NAME"), addresses);
    if (!addresses || !addresses->active()) return;
    TableStateGuard pass(addresses);
    pass.holdViews().detachEvents();
    // The current record is remembered and gone back to at the end if its bookmark is still valid.
    const Bookmark back = addresses->bookmark();
    Field& network = addresses->fieldByName(QStringLiteral("RF_ADR_NETW_NAME"));
    Field& channel = addresses->fieldByName(QStringLiteral("RF_ADR_NET_LIST_LABEL"));
    Field& mode = addresses->fieldByName(QStringLiteral("RF_ADR_SCAN_MODE_NAME"));
    for (addresses->first(); !addresses->eof(); addresses->next()) {
        // Skips addresses that still have a network, and those with neither a channel nor a scan
        // mode to clear.
        if (!network.asString().isEmpty() || (channel.isNull() && mode.isNull())) continue;
        addresses->edit();
        channel.clear();
        mode.clear();
        addresses->post();
    }
    if (back && addresses->bookmarkValid(back)) addresses->gotoBookmark(back);
}
