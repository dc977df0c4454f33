/*
 * Keeps the list dialog's state as plain data. PrgListStates holds one state byte per row, shared
 * with the engine, and TPrgListDialogModel holds the checkboxes, enabled flags, warnings, captions
 * and progress a view reads. The model registers itself as the current list dialog when built and
 * restores the earlier one when destroyed, so the engine reaches it through PrgListDialog.
 * BeginAction copies the boxes into the devices' program-this-list flags and resets the states;
 * the engine then reports failures, warnings, missing units and progress, and EndAction picks the
 * closing caption.
 */
#include "device/run_observer.h"

#include <cmath>

#include "device/engine_strings.h"
#include "profile/list_facts.h"
#include "profile/settings.h"
#include "profile/system_model.h"

// Indexed by row through PrgListRowOf, not by list id; reset by statesFromBoxes, or filled with
// plsNotSelected for Preview.
std::array<quint8, kPrgListRowCount> PrgListStates{};

namespace {

// The dialog registered last; null when none is.
TPrgRunObserver* gDialog = nullptr;

// Row of each list id 0 to 8.
constexpr int kRowOfList[9] = {kRowControls,   kRowChannels,  kRowNetworks,
                               kRowPhoneLinks, kRowAddresses, kRowKeypad,
                               kRowNets,       kRowModes,     kRowNetworkChannels};

using namespace prg_text;

// Only modes in the pdmProgram to pdmCompare range index the running and failed caption tables.
bool isRunMode(int mode) {
    return mode >= pdmProgram && mode <= pdmCompare;
}

// The [List] setting of a list id.
bool listSetting(int listId) {
    // Any list id without a [List] setting gives false.
    const TRuvoOptions& o = RuvoOptions();
    switch (listId) {
        case kBookControl:
            return o.AlwaysUseOrPromptForControls;
        case kBookChannel:
            return o.AlwaysUseOrPromptForChannels;
        case kBookNetwork:
            return o.AlwaysUseOrPromptForNetworks;
        case kBookPhoneLink:
            return o.AlwaysUseOrPromptForPhoneLinks;
        case kBookAddress:
            return o.AlwaysUseOrPromptForAddresses;
        case kBookKeypad:
            return o.AlwaysUseOrPromptForKeys;
        case kBookNet:
            return o.AlwaysUseOrPromptForNets;
        case kBookMode:
            return o.AlwaysUseOrPromptForModes;
        default:
            return false;
    }
}

// The program-this-list flag of a list on every present device.
void setProcessFlag(int listId, bool on) {
    // Without a system configuration nothing changes; absent slots and slots without a device
    // table entry are skipped.
    if (!SyxCurrentSysCfg) return;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (SyxCurrentSysCfg->HasSlot(slot) && SyxDeviceTable[slot])
            SyxDeviceTable[slot]->process[static_cast<size_t>(listId)] = on ? 1 : 0;
}

}  // namespace

int PrgListRowOf(int listId) {
    // Ids outside 0 to 8 give -1, which callers check before using it as an index.
    return listId >= 0 && listId <= 8 ? kRowOfList[listId] : -1;
}

TPrgRunObserver* PrgListDialog() {
    return gDialog;
}

TPrgRunObserver* PrgSetListDialog(TPrgRunObserver* dialog) {
    // Returning the previous dialog lets a nested model put it back when destroyed.
    TPrgRunObserver* previous = gDialog;
    gDialog = dialog;
    return previous;
}

// ---------------------------------------------------------------- the dialog as data

TPrgListDialogModel::TPrgListDialogModel(int mode) : mode_(mode) {
    previous_ = PrgSetListDialog(this);
    const TRuvoOptions& o = RuvoOptions();
    enabled_.fill(true);
    // Lists up to the Net List take their [List] setting; the Mode List is decided per mode below.
    for (int list = 0; list <= kBookNet; ++list)
        checked_[static_cast<size_t>(list)] = listSetting(list);
    switch (mode) {
        case pdmProgram:
            checked_[kBookMode] = false;
            break;
        case pdmCompare:
            checked_[kBookMode] = false;
            enabled_[kBookMode] = false;
            break;
        case pdmLoad:
            // Load with channels on by default forces the Mode List on and locks it, as SetChecked
            // does when the Channel box is checked later.
            if (o.AlwaysUseOrPromptForChannels) {
                checked_[kBookMode] = true;
                enabled_[kBookMode] = false;
            } else {
                checked_[kBookMode] = o.AlwaysUseOrPromptForModes;
            }
            break;
        default:
            checked_[kBookMode] = o.AlwaysUseOrPromptForModes;
            break;
    }
    OptApplyListOptions();
    // Without the prompt setting the user can change no box.
    if (!o.PromptForSelectingListsToProcess) enabled_.fill(false);
    // Program keeps the Mode box locked even when the prompt setting enabled every box.
    if (mode == pdmProgram) enabled_[kBookMode] = false;
    // Modes outside 0 to 4 use mode 0's captions, keeping the index within the caption tables.
    const int m = (mode >= 0 && mode <= 4) ? mode : 0;
    caption_ = o.PromptForSelectingListsToProcess ? kSelectCaption[m] : kStartCaption[m];
    actionCaption_ = kActionCaption[m];
    // Every set-up starts with empty state texts and no warning: Preview runs nothing on
    // the radio, so its rows show nothing at all rather than a last run's results.
    if (mode != pdmPreview)
        statesFromBoxes();
    else
        PrgListStates.fill(plsNotSelected);
}

TPrgListDialogModel::~TPrgListDialogModel() {
    // Restores only while still registered, so a dialog registered later is not displaced.
    if (PrgListDialog() == this) PrgSetListDialog(previous_);
}

void TPrgListDialogModel::statesFromBoxes() {
    // Rows of lists after the Mode List stay plsNotSelected; each box then gives its row Pending
    // or NotSelected.
    PrgListStates.fill(plsNotSelected);
    for (int list = 0; list <= kBookMode; ++list)
        PrgListStates[static_cast<size_t>(PrgListRowOf(list))] =
            checked_[static_cast<size_t>(list)] ? plsPending : plsNotSelected;
    warning_.fill(false);
    bold_.fill(false);
    abortedText_.fill(false);
}

void TPrgListDialogModel::SetChecked(int listId, bool checked) {
    if (listId < 0 || listId > kBookMode) return;
    checked_[static_cast<size_t>(listId)] = checked;
    setProcessFlag(listId, checked);
    // Only the Channel box drives the Mode box.
    if (listId != kBookChannel) return;
    // Program: any change of the Channel box clears the Mode box. Load: checking channels forces
    // modes on and locks them, while unchecking unlocks the Mode box unless its row was aborted.
    if (mode_ == pdmProgram) {
        checked_[kBookMode] = false;
        setProcessFlag(kBookMode, false);
    } else if (mode_ == pdmLoad) {
        if (checked) {
            checked_[kBookMode] = true;
            enabled_[kBookMode] = false;
            setProcessFlag(kBookMode, true);
        } else if (PrgListStates[kRowModes] != plsAborted) {
            enabled_[kBookMode] = true;
        }
    }
}

bool TPrgListDialogModel::Checked(int listId) const {
    return listId >= 0 && listId <= kBookMode && checked_[static_cast<size_t>(listId)];
}

bool TPrgListDialogModel::Enabled(int listId) const {
    return listId >= 0 && listId <= kBookMode && enabled_[static_cast<size_t>(listId)];
}

void TPrgListDialogModel::SetAdvancedSelection(const QList<TIDevDesc_Type>& devices, bool ok) {
    // With ok false, AdvancedSelection gives null although the list is kept.
    chosen_ = devices;
    devicesChosen_ = ok;
}

const QList<TIDevDesc_Type>* TPrgListDialogModel::AdvancedSelection() const {
    return devicesChosen_ ? &chosen_ : nullptr;
}

void TPrgListDialogModel::BeginAction() {
    for (int list = 0; list <= kBookMode; ++list)
        setProcessFlag(list, checked_[static_cast<size_t>(list)]);
    // Lists from Network Channels on have no box and are always processed.
    for (int list = kBookNetworkChannels; list < kBookCount; ++list) setProcessFlag(list, true);
    total_ = 0;
    percent_ = 0;
    gauge_ = 0;
    failed_ = false;
    controlsWarning_ = keypadWarning_ = false;
    closedOk_ = false;
    runWarnings_.clear();
    status_.clear();
    statesFromBoxes();
    if (isRunMode(mode_)) caption_ = kRunningCaption[mode_];
    StatesChanged();
}

void TPrgListDialogModel::EndAction() {
    runDone_ = true;
    if (failed_ || !isRunMode(mode_)) return;
    if (mode_ == pdmCompare) {
        bool different = false;
        // A single plsDifferent row makes the compare end with the failed caption.
        for (quint8 s : PrgListStates) different = different || s == plsDifferent;
        caption_ = different ? kFailedCaption[pdmCompare] : kDone;
    } else {
        caption_ = runWarnings_.isEmpty() ? kDone : kDoneWithWarnings;
    }
}

QString TPrgListDialogModel::StateText(int row) const {
    if (row < 0 || row >= kPrgListRowCount) return QString();
    switch (PrgListStates[static_cast<size_t>(row)]) {
        case plsProgramming:
            return kStateProgramming;
        case plsLoading:
            return kStateLoading;
        case plsComparing:
            return kStateComparing;
        case plsSame:
            return kStateSame;
        case plsDifferent:
            return kStateDifferent;
        case plsDone:
            return kDone;
        case plsFailed:
            return kStateFailed;
        case plsAborted:
            // An aborted row shows its text only when abortedText_ is set; every abort in this
            // file sets both together.
            return abortedText_[static_cast<size_t>(row)] ? kAborted : QString();
        default:
            return QString();
    }
}

void TPrgListDialogModel::markFailed(int row) {
    if (row < 0) return;
    PrgListStates[static_cast<size_t>(row)] = plsFailed;
    bold_[static_cast<size_t>(row)] = true;
    warning_[static_cast<size_t>(row)] = true;
}

void TPrgListDialogModel::abortPending() {
    for (int row = 0; row < kPrgListRowCount; ++row) {
        if (PrgListStates[static_cast<size_t>(row)] != plsPending) continue;
        PrgListStates[static_cast<size_t>(row)] = plsAborted;
        abortedText_[static_cast<size_t>(row)] = true;
        bold_[static_cast<size_t>(row)] = true;
        warning_[static_cast<size_t>(row)] = true;
    }
}

void TPrgListDialogModel::ListFailed(int listId) {
    // A list whose refused records are warnings marks its row and the run goes on.
    if (mode_ == pdmProgram && SyxListFacts(listId).refusedRecordWarns) {
        markFailed(PrgListRowOf(listId));
        StatesChanged();
        return;
    }
    if (isRunMode(mode_)) caption_ = kFailedCaption[mode_];
    // Ids beyond the Mode List have no row of their own here; only the pending rows are aborted.
    if (listId >= 0 && listId <= kBookMode) markFailed(PrgListRowOf(listId));
    abortPending();
    failed_ = true;
    StatesChanged();
}

void TPrgListDialogModel::OperationFailed(const QString& message) {
    if (isRunMode(mode_)) caption_ = kFailedCaption[mode_] + QStringLiteral(": ") + message;
    // The status line is chosen by the marker texts the message contains; the communication
    // markers are checked first.
    if (message.contains(kNoTessraCommunication) || message.contains(kNoSerialMark))
        status_ = kCommunicationFailure;
    else if (message.contains(kIndeterminateMark))
        status_ = kIndeterminate;
    else
        status_.clear();
    abortPending();
    failed_ = true;
    StatesChanged();
}

void TPrgListDialogModel::CloseOk() {
    closedOk_ = true;
}

void TPrgListDialogModel::SetListWarning(int listId) {
    if (listId == kBookControl) {
        controlsWarning_ = true;
        warning_[kRowControls] = true;
    } else if (listId == kBookKeypad) {
        keypadWarning_ = true;
        warning_[kRowKeypad] = true;
    }
}

void TPrgListDialogModel::RunWarning(int listId, const QString& text) {
    runWarnings_ << text;
    const int row = PrgListRowOf(listId);
    if (row >= 0) warning_[static_cast<size_t>(row)] = true;
    StatesChanged();
}

bool TPrgListDialogModel::HasListWarning(int listId) const {
    return (listId == kBookControl && controlsWarning_) ||
           (listId == kBookKeypad && keypadWarning_);
}

void TPrgListDialogModel::unitMissing(const QList<int>& lists, bool controlsAborted,
                                      const QString& status) {
    // Unchecked lists are skipped, and each checked one gets a warning. The Control List is
    // aborted only when controlsAborted is set; the others are aborted and unchecked through
    // SetChecked, which also clears the devices' process flags.
    for (int list : lists) {
        if (!Checked(list)) continue;
        const int row = PrgListRowOf(list);
        warning_[static_cast<size_t>(row)] = true;
        if (list == kBookControl && !controlsAborted) continue;
        PrgListStates[static_cast<size_t>(row)] = plsAborted;
        abortedText_[static_cast<size_t>(row)] = true;
        bold_[static_cast<size_t>(row)] = true;
        SetChecked(list, false);
    }
    status_ = status;
    StatesChanged();
}

void TPrgListDialogModel::RfUnitMissing() {
    // The Mode List is listed before the Channel List, so when unchecking channels in Load reaches
    // SetChecked, the Mode row is already aborted and its box stays disabled.
    unitMissing({kBookControl, kBookMode, kBookChannel, kBookNetwork, kBookNet}, mode_ == pdmLoad,
                kRfMissing);
}

void TPrgListDialogModel::JbUnitMissing() {
    unitMissing({kBookControl, kBookPhoneLink, kBookAddress, kBookKeypad}, mode_ == pdmLoad,
                kJbMissing);
}

void TPrgListDialogModel::AddProgressTotal(int records) {
    total_ += records;
}

void TPrgListDialogModel::StepProgress(int step) {
    // A zero total jumps straight to 100 percent.
    if (total_ <= 0)
        percent_ = 100;
    else
        percent_ += static_cast<double>(step) / total_ * 100.0;
    gauge_ = percent_ > 100 ? 100 : static_cast<int>(std::lround(percent_));
}

void TPrgListDialogModel::SetGauge(int percent) {
    // Only the upper end is capped; a negative value passes through.
    gauge_ = percent > 100 ? 100 : percent;
}
