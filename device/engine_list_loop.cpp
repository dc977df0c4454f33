// The middle of a run: the work tables prepared for the mode, the walk over the selected
// devices and their lists, the progress gauge, the list-state array, the compare marks
// and the removal of a compare's device copies.
#include <cmath>
#include <exception>

#include "device/compare_counters.h"
#include "device/engine_callbacks.h"
#include "device/engine_strings.h"
#include "device/programming_engine.h"
#include "device/run_observer.h"
#include "editors/channel_list_services.h"
#include "editors/table_preparation.h"
#include "files/record_decoders.h"
#include "profile/constants.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/list_facts.h"
#include "profile/prompts.h"
#include "profile/table_state_guard.h"
#include "profile/trace_log.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

// Per-stage gauge steps for AdvanceStage, indexed 0–5; only stages 2 and 5 move the gauge, by 1
// each.
constexpr int kStageWeight[6] = {0, 0, 1, 0, 0, 1};

// The book id of a list on a device of the slot.
quint32 bookIdOf(int slot, int listId) {
    switch (listId) {
        case kBookControl:
            switch (slot) {
                case sdsRF1:
                case sdsRF_TX:
                case sdsRF_RX:
                    return 24;
                case sdsJB1:
                case sdsJB2:
                    return kBookIdJbControl;
                case sdsDM:
                    return 23;
                case sdsAB:
                    return 20;
                default:
                    return 22;
            }
        case kBookChannel:
            return kBookIdChannel;
        case kBookNetwork:
            return kBookIdNetwork;
        case kBookPhoneLink:
            return kBookIdPhoneLink;
        case kBookAddress:
            return kBookIdAddress;
        case kBookKeypad:
            return kBookIdKeypad;
        case kBookNet:
            return kBookIdNet;
        case kBookMode:
            return kBookIdMode;
        default:
            return 0;
    }
}

void statesChanged() {
    if (TPrgRunObserver* d = PrgListDialog()) d->StatesChanged();
}

void setRow(int row, quint8 state) {
    // Rows outside 0 to kPrgListRowCount − 1, such as a negative row, are ignored.
    if (row >= 0 && row < kPrgListRowCount) PrgListStates[static_cast<size_t>(row)] = state;
}

QString listName(int listId) {
    // Without the language table, the list's number stands in as its name.
    return QuorvLngGlobalConst ? QuorvLngGlobalConst->text(kVocListName + listId)
                               : QString::number(listId);
}

// Sets REC_CMPR_RSLT of every record of the table to 0 (its master link set aside).
void clearMarks(Dataset* table) {
    // Inactive tables and tables without REC_CMPR_RSLT are left alone.
    if (!table || !table->active()) return;
    const int f = table->fieldIndex(QStringLiteral("REC_CMPR_RSLT"));
    if (f < 0) return;
    TableStateGuard guard(table);
    // The master link, views and events are set aside while marks are reset; the guard restores
    // them.
    guard.suspendMaster().holdViews().detachEvents();
    for (table->first(); !table->eof(); table->next()) {
        // Only records whose mark is not already "0" are edited and posted.
        if (table->field(f).asString() == "0") continue;
        table->edit();
        table->field(f).setString("0");
        table->post();
    }
}

}  // namespace

// ---------------------------------------------------------------- preparation

void TPrgProgrammingProgress_Form::PrepareTables(int mode) {
    TPrgTablePreparation::PrepareTables(mode);
}

// ---------------------------------------------------------------- progress

void TPrgProgrammingProgress_Form::AdvanceStage(int stage) {
    // Stages outside 0–5 are ignored. Example: stage 2 at 40.0 moves the gauge to 41.
    if (stage < 0 || stage > 5) return;
    progressValue += kStageWeight[stage];
    if (TPrgRunObserver* d = PrgListDialog())
        d->SetGauge(static_cast<int>(std::lround(progressValue)));
}

void TPrgProgrammingProgress_Form::StepRecordProgress(int listId) {
    // With no total, the gauge jumps to 100.
    if (progressTotal <= 0)
        progressValue = 100;
    else
        progressValue +=
            static_cast<double>(SyxListFacts(listId).progressWeight) / progressTotal * 100.0;
    if (TPrgRunObserver* d = PrgListDialog())
        d->SetGauge(progressValue > 100 ? 100 : static_cast<int>(std::lround(progressValue)));
}

int TPrgProgrammingProgress_Form::weightedShare(int slot, int listId) const {
    const TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
    if (!cfg) return 0;
    // A network's channel list and a NET's members go to the device in one write each:
    // their share counts the networks and NETs.
    const TSyxListFacts& facts = SyxListFacts(listId);
    const int counted = facts.mainList != kNoList ? facts.mainList : listId;
    const Dataset* table = cfg->workTables[static_cast<size_t>(counted)];
    // A missing or inactive table counts as 0 records.
    const int records = table && table->active() ? table->recordCount() : 0;
    // Integer division: 25 records with weight 3 and divisor 2 give 75 / 2 = 37.
    return records * facts.progressWeight / facts.progressDivisor;
}

void TPrgProgrammingProgress_Form::AddListWeight(int slot, int listId) {
    progressTotal += weightedShare(slot, listId);
}

void TPrgProgrammingProgress_Form::forEachSelectedDevice(
    const std::function<void(int slot, const TPrgConnectedTessraNode_rec&)>& visit) {
    // Slots are visited in ascending order, and only those the system configuration holds.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SyxCurrentSysCfg->HasSlot(slot)) continue;
        // Profile slots are numbered from 1; index 0 of profileSlots is not visited.
        for (int q = 1; q <= kPrgProfileSlots; ++q) {
            if (profileSlots[static_cast<size_t>(q)].slot != slot) continue;
            const QList<QByteArray> candidates = profileSlots[static_cast<size_t>(q)].candidates;
            for (const QByteArray& serial : candidates)
                for (int r = 0; r < foundCount_; ++r) {
                    const TPrgConnectedTessraNode_rec& rec = found[static_cast<size_t>(r)];
                    // A found device is visited only when its serial is a candidate of a profile
                    // slot mapped to this slot and it is marked selected (1).
                    if (rec.serialText == serial && rec.selected == 1) visit(slot, rec);
                }
        }
    }
}

// Totals for Program come from the profile's own tables. Only lists that Program processes and the
// RF firmware supports count, each with its detail sub-list's share.
void TPrgProgrammingProgress_Form::ComputeTotals() {
    progressTotal = 0;
    forEachSelectedDevice([this](int slot, const TPrgConnectedTessraNode_rec&) {
        for (int list = kBookControl; list <= kBookMode; ++list) {
            if (!TPrgTablePreparation::ListProcessed(slot, list, kPrgProgram) ||
                !rfVersionSupports(list))
                continue;
            AddListWeight(slot, list);
            const TSyxListFacts& facts = SyxListFacts(list);
            if (facts.detailSubList) AddListWeight(slot, facts.subList);
        }
    });
}

bool TPrgProgrammingProgress_Form::rfVersionSupports(int listId) {
    return PrgRfVersion >= SyxListFacts(listId).minimumRfVersion;
}

void TPrgProgrammingProgress_Form::CountDeviceRecords(int mode) {
    // Shared across all lists and devices, so a failed count repeats the previous list's count, or
    // 0 when the first list fails.
    int last = 0;
    forEachSelectedDevice([&](int slot, const TPrgConnectedTessraNode_rec& rec) {
        for (int list = kBookControl; list <= kBookMode; ++list) {
            // The count follows the processing: a list the RF unit's firmware is too old
            // for, and a list Compare leaves alone, are neither asked for nor counted.
            if (!TPrgTablePreparation::ListProcessed(slot, list, kPrgLoad) ||
                !rfVersionSupports(list) || (mode == kPrgCompare && !SyxListFacts(list).compared))
                continue;
            try {
                last = static_cast<int>(
                    Book::RsdGetBkInstNums(rec.baseAddress | bookIdOf(slot, list)).size());
            } catch (const RuvoException&) {
                // the count of the list before stands in for it
            }
            // The device's instance count for the list is added to the dialog's gauge total.
            if (TPrgRunObserver* d = PrgListDialog()) d->AddProgressTotal(last);
        }
    });
}

// ---------------------------------------------------------------- list states

void TPrgProgrammingProgress_Form::SetProgramState(int listId, bool on) {
    setRow(PrgListRowOf(listId), on ? plsProgramming : plsDone);
    // Ending a Network programming also marks the Network Channels row Done, since channels go
    // with their networks.
    if (listId == kBookNetwork && !on) setRow(kRowNetworkChannels, plsDone);
    statesChanged();
}

void TPrgProgrammingProgress_Form::SetLoadState(int listId, bool on) {
    setRow(PrgListRowOf(listId), on ? plsLoading : plsDone);
    statesChanged();
}

void TPrgProgrammingProgress_Form::SetCompareState(int listId, bool on) {
    if (on) {
        setRow(PrgListRowOf(listId), plsComparing);
    } else {
        // The row ends as Same or Different from the list's compare counters, with a sub-list's
        // counters included.
        bool same = TPcmSystemVerifyResults_Form::ListMatches(listId);
        // A network's channel list and a NET's members belong to their list's row: a
        // difference there makes the row Different too.
        const TSyxListFacts& facts = SyxListFacts(listId);
        if (facts.detailSubList)
            same = TPcmSystemVerifyResults_Form::ListMatches(facts.subList) && same;
        setRow(PrgListRowOf(listId), same ? plsSame : plsDifferent);
    }
    statesChanged();
}

// ---------------------------------------------------------------- compare marks

void TPrgProgrammingProgress_Form::ClearCompareResults(int slot, int listId) {
    TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
    if (!cfg) return;
    // Called before each list's compare, so REC_CMPR_RSLT starts at 0 for the list and its detail
    // sub-list.
    clearMarks(cfg->workTables[static_cast<size_t>(listId)]);
    const TSyxListFacts& facts = SyxListFacts(listId);
    if (facts.detailSubList) clearMarks(cfg->workTables[static_cast<size_t>(facts.subList)]);
}

void TPrgProgrammingProgress_Form::RemoveDeviceOnlyRecords() {
    // Every device copy a compare added goes, whether or not a counter of its list is
    // set (a compare that failed half way may have added some).
    const QString field = QStringLiteral("DEV_PROFILE_ID");
    for (int slot = 0; slot < kSlotCount; ++slot) {
        TSyxDeviceConfiguration_cls* cfg =
            SyxCurrentSysCfg->HasSlot(slot) ? SyxDeviceTable[slot] : nullptr;
        if (!cfg) continue;
        for (Dataset* table : cfg->workTables) {
            if (!table || !table->active() || !table->hasField(field)) continue;
            // A record left in edit is cancelled before copies are deleted, so it cannot be posted
            // afterwards.
            table->cancel();
            TGdbDBCommonServices::DeleteProfileRecords(*table, field, kPrgDeviceCopyId);
        }
    }
}

void TPrgProgrammingProgress_Form::DeleteList(quint32 address) {
    // Used by Program for lists marked to be deleted before they are written.
    Book::RsdDeleteBk(address);
}

// ---------------------------------------------------------------- the list loop

void TPrgProgrammingProgress_Form::mergeMobileControlList() {
    // Runs only for a mobile system with active Control tables for RF unit 1 and junction box 1.
    if (!SyxCurrentSysCfg || SyxCurrentSysCfg->systemType != sstMobile || !SyxDeviceTable[sdsRF1] ||
        !SyxDeviceTable[sdsJB1])
        return;
    Dataset* rf = SyxDeviceTable[sdsRF1]->workTables[kBookControl];
    Dataset* jb = SyxDeviceTable[sdsJB1]->workTables[kBookControl];
    if (!rf || !jb || !rf->active() || !jb->active()) return;
    // Filters are cleared on both tables so that every record takes part in the merge.
    rf->clearFilters();
    jb->clearFilters();
    if (jb->isEmpty()) return;
    // The junction box's items go back to the RF unit's table; an item the RF unit's table
    // still holds (the run ended before the list was split) is not doubled.
    const int idRf = rf->fieldIndex(QStringLiteral("ITEM_ID"));
    QSet<qint64> present;
    for (int r = 0; r < rf->recordCount(); ++r) present.insert(rf->rowValue(r, idRf).toInt());
    const int idJb = jb->fieldIndex(QStringLiteral("ITEM_ID"));
    QList<qint64> doubled;
    // Example: the RF table holds 5 and the junction box holds 5 and 7. Item 5 is deleted from the
    // junction box, 7 is moved, and the junction box table is emptied.
    for (int r = 0; r < jb->recordCount(); ++r)
        if (present.contains(jb->rowValue(r, idJb).toInt()))
            doubled << jb->rowValue(r, idJb).toInt();
    for (qint64 id : doubled) jb->deleteWhere(QStringLiteral("ITEM_ID"), FieldValue::integer(id));
    TGdbDBCommonServices::CopyTable(*rf, *jb);
    jb->emptyTable();
}

void TPrgProgrammingProgress_Form::warnDeviceLeft(int listId, const QString& text) {
    // Each warning is logged as an error, collected in deviceWarnings_ and shown by the dialog.
    // listId −1 means no particular list.
    GmnLog(kLogError, text);
    deviceWarnings_ << text;
    if (TPrgRunObserver* d = PrgListDialog()) d->RunWarning(listId, text);
}

void TPrgProgrammingProgress_Form::releaseList(quint32 address, int slot, int listId) {
    // A zero result from clearing the in-use mark ends here; any other result warns that the list
    // was left in use.
    if (Book::RsdMarkInUse(address, 0) == 0) return;
    warnDeviceLeft(listId, prg_text::kListLeftInUse.arg(listName(listId),
                                                        deviceText(address & kRsdBaseMask, slot)));
}

QString TPrgProgrammingProgress_Form::deviceText(quint32 base, int slot) const {
    // A slot outside the range, such as −1, starts with no device name.
    QString name = slot >= 0 && slot < kSlotCount
                       ? QString::fromLatin1(SyxSlotInfo(slot).deviceName)
                       : QString();
    for (int r = 0; r < foundCount_; ++r) {
        const TPrgConnectedTessraNode_rec& rec = found[static_cast<size_t>(r)];
        if (rec.baseAddress != base || rec.serialText.isEmpty()) continue;
        // The product name fills in only when the slot gives no name. The first found device with
        // this base and a serial gives "Name (serial)".
        if (name.isEmpty()) name = QString::fromLatin1(rec.productName.trimmed());
        return QStringLiteral("%1 (%2)").arg(name, QString::fromLatin1(rec.serialText));
    }
    // With no matching device, the slot's name is used, or the cable-device text when there is
    // none.
    return name.isEmpty() ? prg_text::kCableDevice : name;
}

void TPrgProgrammingProgress_Form::reportListFailure(int listId) {
    // Each failed list is reported once, by the routine of the list and not again by
    // the loop.
    if (reportedList_ == listId) return;
    // processList resets reportedList_ to −1 for each list, so CompareList's report and
    // processList's catch produce a single report.
    reportedList_ = listId;
    if (TPrgRunObserver* d = PrgListDialog()) d->ListFailed(listId);
}

void TPrgProgrammingProgress_Form::ProcessLists(int mode) {
    missingDefinition_ = false;
    modesLoaded_ = false;
    scannedLabels_.clear();
    const bool program = mode == kPrgProgram;
    // Program turns device NV updates to 0 before the walk and to 2 after it; a non-zero reply
    // from the second call warns.
    if (program) Book::RsdNVUpdates(kRsdLocalControl, 0);
    // A failure is held so that the Control merge and the NV update call still run; it is rethrown
    // afterwards.
    std::exception_ptr failure;
    try {
        // Program sizes the gauge from the profile; Load and Compare size it from the devices'
        // instance counts.
        if (program)
            ComputeTotals();
        else
            CountDeviceRecords(mode);
        // Compare counters start fresh for each Compare run.
        if (mode == kPrgCompare) TPcmSystemVerifyResults_Form::ResetCounters();
        forEachSelectedDevice([&](int slot, const TPrgConnectedTessraNode_rec& rec) {
            for (int list = kBookControl; list <= kBookMode; ++list)
                if (TPrgTablePreparation::ListProcessed(slot, list, mode))
                    processList(mode, slot, rec.baseAddress, list);
        });
    } catch (...) {
        failure = std::current_exception();
    }
    if (program) {
        try {
            mergeMobileControlList();
        } catch (const std::exception& e) {
            GmnLog(kLogError,
                   QStringLiteral("Control List not merged: ") + QString::fromLocal8Bit(e.what()));
            // A merge failure is rethrown only when the walk itself did not fail.
            if (!failure) failure = std::current_exception();
        }
        if (Book::RsdNVUpdates(kRsdLocalControl, 2) != 0)
            warnDeviceLeft(-1, prg_text::kUpdatesLeftOff.arg(deviceText(kRsdBaseMask, -1)));
    }
    if (failure) std::rethrow_exception(failure);
    if (missingDefinition_) {
        QString text = prg_text::kMissingDefinitions;
        if (!PrgScpNames.isEmpty()) {
            text += QLatin1Char('\r');
            // The missing names follow the warning after a blank line, one per line, at most 10.
            for (int i = 0; i < PrgScpNames.size() && i < 10; ++i)
                text += QLatin1Char('\r') + QString::fromLatin1(PrgScpNames[i]);
        }
        RuvoPrompts().messageBox(text, prg_text::kWarning, MsgIcon::Warning, mbOK);
    }
}

void TPrgProgrammingProgress_Form::loadStateOf(int listId, int slot, bool loaded) {
    if (TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot])
        cfg->modified[static_cast<size_t>(listId)] = loaded ? 1 : 0;
}

void TPrgProgrammingProgress_Form::processList(int mode, int slot, quint32 base, int listId) {
    GmnLog(kLogInfo, QStringLiteral("PrgProcess - trans:%1 book:%2 Device:%3")
                         .arg(mode)
                         .arg(listName(listId))
                         .arg(slot));
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    const quint32 address = base | bookIdOf(slot, listId);
    // Marks are cleared before this list's compare, so CheckUncomparedRecords sees only this run's
    // results.
    if (mode == kPrgCompare) ClearCompareResults(slot, listId);
    Dataset* table = cfg.workTables[static_cast<size_t>(listId)];
    const TSyxListFacts& facts = SyxListFacts(listId);
    // The list's views are held while it is processed (the NET List's follow its members).
    TableStateGuard views(table);
    // Views are not held for the NET List or for a missing or inactive table.
    views.holdViews(listId != kBookNet && table && table->active());
    reportedList_ = -1;
    TPrgRunObserver* dialog = PrgListDialog();
    // A list the RF unit's firmware is too old for is left alone.
    const bool supported = rfVersionSupports(listId);
    try {
        if (mode == kPrgProgram) {
            if (!facts.programmed || !supported) {
                // not programmed
            } else {
                SetProgramState(listId, true);
                if (facts.deletedBeforeProgramming) DeleteList(address);
                ProgramList(address, slot, PbkEncoderOf(listId), mode, listId);
                // A list whose refused records raised a dialog warning is shown as failed instead
                // of Done.
                if (facts.refusedRecordWarns && dialog && dialog->HasListWarning(listId))
                    dialog->ListFailed(listId);
                else
                    SetProgramState(listId, false);
            }
        } else if (mode == kPrgLoad) {
            switch (listId) {
                case kBookControl: {
                    SetLoadState(listId, true);
                    const bool loaded = LoadList(address, slot, PbkDecoderOf(listId), listId);
                    // Control loading also reads the option items from the device object at base |
                    // kRsdDeviceObject.
                    LoadOptionItems(base | kRsdDeviceObject, slot);
                    loadStateOf(listId, slot, loaded);
                    // On a mobile system, junction box 1's Control list is merged into the RF
                    // unit's as soon as it is loaded.
                    if (SyxCurrentSysCfg->systemType == sstMobile && slot == sdsJB1)
                        mergeMobileControlList();
                    SetLoadState(listId, false);
                    break;
                }
                case kBookChannel: {
                    // Modes are loaded before channels so that UpdateAllowedModesNames can fill
                    // the channels' mode names.
                    SetLoadState(kBookMode, true);
                    loadStateOf(
                        kBookMode, slot,
                        LoadList(base | kBookIdMode, slot, PbkDecoderOf(kBookMode), kBookMode));
                    SetLoadState(kBookMode, false);
                    // modesLoaded_ is cleared only by ProcessLists. Once modes are loaded in a
                    // run, the later Mode list entry of that run, on any device, is skipped.
                    modesLoaded_ = true;
                    SetLoadState(listId, true);
                    loadStateOf(listId, slot,
                                LoadList(address, slot, PbkDecoderOf(listId), listId));
                    if (cfg.workTables[kBookChannel] && cfg.workTables[kBookMode])
                        TGdbDBCommonServices::UpdateAllowedModesNames(*cfg.workTables[kBookChannel],
                                                                      *cfg.workTables[kBookMode]);
                    PrgMainRefreshChannelEditor();
                    PrgMainShowListAccess(cfg.listAccess[kBookChannel]);
                    SetLoadState(listId, false);
                    break;
                }
                case kBookMode:
                    if (modesLoaded_) break;
                    SetLoadState(listId, true);
                    loadStateOf(listId, slot,
                                LoadList(address, slot, PbkDecoderOf(listId), listId));
                    SetLoadState(listId, false);
                    modesLoaded_ = true;
                    break;
                default: {
                    if (!supported) break;
                    SetLoadState(listId, true);
                    const bool loaded = LoadList(address, slot, PbkDecoderOf(listId), listId);
                    loadStateOf(listId, slot, loaded);
                    // A sub-list is loaded with its main list and shares its modified flag.
                    if (facts.subList != kNoList) loadStateOf(facts.subList, slot, loaded);
                    SetLoadState(listId, false);
                    break;
                }
            }
        } else if (mode == kPrgCompare) {
            // Only lists marked as compared and supported by the RF firmware are compared; keep
            // false adds device copies for differing records.
            if (facts.compared && supported)
                CompareList(address, slot, false, PbkEncoderOf(listId), PbkDecoderOf(listId),
                            listId);
        }
    } catch (...) {
        // Every failure is reported for the list unless CompareList already reported it, then
        // passed to ProcessLists.
        reportListFailure(listId);
        throw;
    }
}
