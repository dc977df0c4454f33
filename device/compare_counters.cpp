/*
 * Holds a compare run's marks in one global array of 0/1 bytes, indexed by slot, list and byte,
 * plus two static rows with one byte per list. ResetCounters clears everything, and SetCounter and
 * ClearCounter mark single bytes. ListMatches folds the marks of present, selected devices that
 * process a list into that list's compared and differs bytes.
 */
#include "device/compare_counters.h"

TPcmCounters PrgCompareCounters{};
std::array<quint8, kBookCount> TPcmSystemVerifyResults_Form::compared{};
std::array<quint8, kBookCount> TPcmSystemVerifyResults_Form::differs{};

namespace {

// Every accessor checks here, so out-of-range indices are ignored on write and read as unset.
bool valid(int slot, int listId, int byte) {
    return slot >= 0 && slot < kSlotCount && listId >= 0 && listId < kBookCount && byte >= 0 &&
           byte < 3;
}

}  // namespace

void TPcmSystemVerifyResults_Form::ResetCounters() {
    for (auto& slot : PrgCompareCounters)
        for (auto& list : slot) list.fill(0);
    compared.fill(0);
    differs.fill(0);
}

void TPcmSystemVerifyResults_Form::SetCounter(int slot, int listId, int byte) {
    if (valid(slot, listId, byte)) PrgCompareCounters[slot][listId][byte] = 1;
}

void TPcmSystemVerifyResults_Form::ClearCounter(int slot, int listId, int byte) {
    if (valid(slot, listId, byte)) PrgCompareCounters[slot][listId][byte] = 0;
}

bool TPcmSystemVerifyResults_Form::Counter(int slot, int listId, int byte) {
    return valid(slot, listId, byte) && PrgCompareCounters[slot][listId][byte] != 0;
}

bool TPcmSystemVerifyResults_Form::AnyCounter(int slot, int listId) {
    for (int b = 0; b < 3; ++b)
        if (Counter(slot, listId, b)) return true;
    return false;
}

bool TPcmSystemVerifyResults_Form::ListMatches(int listId) {
    if (listId < 0 || listId >= kBookCount || !SyxCurrentSysCfg) return false;
    // compared[kBookNetwork] is set only by a call for the Network List itself, so that call must
    // follow ResetCounters first.
    if (listId == kBookNetworkChannels && compared[kBookNetwork] == 0) return false;
    compared[listId] = 0;
    differs[listId] = 0;
    int device = 0;
    // device numbers only the present slots, from 1 in slot order; with slots 0 and 3 present they
    // become devices 1 and 2. It indexes deviceSelected, and present devices past the eighth are
    // skipped.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!SyxCurrentSysCfg->HasSlot(slot)) continue;
        ++device;
        const TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
        if (!cfg || device > 8 ||
            SyxCurrentSysCfg->deviceSelected[static_cast<size_t>(device)] != 1)
            continue;
        if (cfg->process[static_cast<size_t>(listId)] != 1) continue;
        compared[listId] = 1;
        if (AnyCounter(slot, listId)) differs[listId] = 1;
    }
    return compared[listId] == 1 && differs[listId] == 0;
}
