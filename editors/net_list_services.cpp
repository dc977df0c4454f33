#include "editors/net_list_services.h"

#include "editors/book_helpers.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

void TfmNetBookServices::OpenNetTables(int slot, Dataset*& nets, Dataset*& members) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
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
