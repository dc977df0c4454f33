#include "editors/table_preparation.h"

#include "editors/address_list_services.h"
#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/control_list_services.h"
#include "editors/keypad_services.h"
#include "editors/net_list_services.h"
#include "editors/network_list_services.h"
#include "editors/phone_link_services.h"
#include "profile/db_services.h"
#include "profile/list_facts.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"

namespace {

// What one preparation has done so far.
struct PreparationRun {
    // The network channel-list table whose channel names were repaired from the Channel
    // List in this run: the Phone Link and Address Lists' repairs need not repeat it.
    Dataset* repairedChannelLists = nullptr;
};

bool isFileMode(int mode) {
    return mode == prgSave || mode == prgSaveAs || mode == prgOpen;
}

bool repairs(int mode) {
    return mode == prgProgram || mode == prgCompare || mode == prgPrint || mode == prgSave;
}

bool slotSelected(int slot) {
    // The selected flags count the present slots from 1.
    int n = 0;
    for (int s = 0; s <= slot; ++s)
        if (SyxCurrentSysCfg->HasSlot(s)) ++n;
    return n >= 1 && n <= 8 && SyxCurrentSysCfg->deviceSelected[static_cast<size_t>(n)] == 1;
}

void prepareControlList(int slot, int mode) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    if (mode == prgLoad || mode == prgOpen) {
        TGdbDBCommonServices::CreateWorkCopy(slot, *GdbTemplates().CntrBk00,
                                             cfg.workTables[kBookControl]);
        return;
    }
    if (SyxCurrentSysCfg->systemType != sstMobile) {
        GmnBuildDefaultControlList(slot);
        return;
    }
    TCtrControlBookServices::CtrFilterDefinitionsByDevice(slot);
    if (slot != sdsRF1) return;
    Dataset* rf = cfg.workTables[kBookControl];
    if (rf && rf->recordCount() == GdbTemplates().CtrDfn00->recordCount()) return;
    // A Mobile system keeps its whole Control List in the RF unit's table; the junction
    // box's table holds a copy of it for the run.
    GmnBuildDefaultControlList(sdsRF1);
    GmnBuildDefaultControlList(sdsJB1);
    Dataset& jb = *GbkDeviceConfiguration(sdsJB1).workTables[kBookControl];
    jb.emptyTable();
    TGdbDBCommonServices::CopyTable(jb, *cfg.workTables[kBookControl]);
}

// Whether the networks' channel lists were repaired earlier in this run; the device's own
// channel book list then mirrors the Channel List as the repair would have left it.
bool channelListsRepaired(const PreparationRun& run, const TGbkNetworkTables& rf,
                          TSyxDeviceConfiguration_cls& cfg) {
    if (!rf.channelLists || rf.channelLists != run.repairedChannelLists || !rf.channels ||
        !rf.channels->active())
        return false;
    TEdcChannelBookServices::EdcRebuildChannelBookList(*rf.channels, cfg.bookLists[kBookChannel]);
    return true;
}

void prepareList(int slot, int list, int mode, PreparationRun& run) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    switch (list) {
        case kBookControl:
            prepareControlList(slot, mode);
            break;
        case kBookChannel:
            TEdcChannelBookServices::EdcReloadDeviceChannelBook(slot);
            if (mode == prgProgram || mode == prgCompare || mode == prgSave)
                TGdbDBCommonServices::UpdateAllowedModesNames(*cfg.workTables[kBookChannel],
                                                              *cfg.workTables[kBookMode]);
            break;
        case kBookNetwork:
            TEdcChannelBookServices::EdcReloadDeviceChannelBook(slot);
            TWneNetworkBookServices::WneOpenNetworkTables(slot, cfg.workTables[kBookNetwork],
                                                          cfg.workTables[kBookNetworkChannels]);
            if (repairs(mode)) {
                // Both passes walk every network's entries: the link to the networks is
                // suspended once for the two.
                Dataset* entries = cfg.workTables[kBookNetworkChannels];
                TableStateGuard allEntries(entries);
                allEntries.suspendMaster();
                TGdbRefIntgrtyServices::FixNetworkReferences(
                    &cfg.bookLists[kBookChannel], entries, false,
                    QStringLiteral("CHAN_BK_ENTRY_ID"), QStringLiteral("RF_LABEL"));
                TGdbDBCommonServices::UpdateScanModeNames(entries, *cfg.workTables[kBookMode]);
                run.repairedChannelLists = entries;
            }
            break;
        case kBookPhoneLink:
            TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *GdbTemplates().TeleBk00,
                                                        cfg.workTables[kBookPhoneLink],
                                                        QStringLiteral("TELECOM_NAME"));
            if (repairs(mode)) {
                TGbkBookServices::RefreshNetworkLookups();
                const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
                // The channel names of the networks' lists were repaired a moment ago when
                // the Network List was prepared in this run; the repair would change
                // nothing.
                bool repaired = channelListsRepaired(run, rf, cfg);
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
                TAdbAddressBookServices::AdbReloadDeviceTables(slot);
                const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
                bool done = channelListsRepaired(run, rf, cfg);
                TAdbAddressBookServices::AdbResolveReferences(
                    cfg.workTables[kBookAddress], rf.networks, done, cfg.workTables[kBookPhoneLink],
                    &cfg.bookLists[kBookChannel], rf.channelLists);
            }
            break;
        case kBookKeypad:
            TKeyBookServices::KeyPrepareCustomKeyTable(slot, cfg.workTables[kBookCustomKeys]);
            TKeyBookServices::KeyPrepareKeyTable(slot, cfg.workTables[kBookKeypad]);
            // The counts decide which custom keys are written and programmed: they are
            // worked out from the cells again, so that an edit given up halfway cannot
            // leave them wrong.
            if (mode != prgLoad && mode != prgOpen)
                TKeyBookServices::KeyRecountCustomKeys(*cfg.workTables[kBookKeypad],
                                                       *cfg.workTables[kBookCustomKeys]);
            break;
        case kBookNet:
            TfmNetBookServices::OpenNetTables(slot, cfg.workTables[kBookNet],
                                              cfg.workTables[kBookNetMembers]);
            break;
        default:
            break;
    }
}

}  // namespace

int TPrgTablePreparation::RfListSlot() {
    return SyxCurrentSysCfg && SyxCurrentSysCfg->HasSlot(sdsRF1) ? sdsRF1 : sdsRF_TX;
}

bool TPrgTablePreparation::ListProcessed(int slot, int listId, int mode) {
    if (!SyxCurrentSysCfg || !SyxCurrentSysCfg->HasSlot(slot) || !SyxDeviceTable[slot])
        return false;
    // A sub-list goes with its list, never on its own.
    const TSyxListFacts& facts = SyxListFacts(listId);
    const bool held = facts.mainList == kNoList &&
                      (slot == RfListSlot() ? facts.rfUnit : slot == sdsJB1 && facts.junctionBox);
    if (!held) return false;
    return isFileMode(mode) || SyxDeviceTable[slot]->process[static_cast<size_t>(listId)] == 1;
}

void TPrgTablePreparation::PrepareTables(int mode) {
    PreparationRun run;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SyxCurrentSysCfg->HasSlot(slot) || !slotSelected(slot)) continue;
        for (int list = kBookControl; list <= kBookMode; ++list)
            if (ListProcessed(slot, list, mode)) prepareList(slot, list, mode, run);
    }
}
