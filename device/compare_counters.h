#pragma once
// The compare marks of a compare run: per device slot and list, whether the transceiver's
// records, list access word or field access words differ from the profile's. The list
// loop turns them into the Same or Different state of each list row, and the end of the
// compare run uses them to remove the device-side copies it added. Class-level data of
// the compare-results unit; no window of the class is ever shown.

#include <QtGlobal>
#include <array>

#include "profile/system_model.h"

// Bytes of one counter.
enum TPcmCounterByte : int {
    kPcmRecordsDiffer = 0,
    kPcmListAccessDiffers = 1,
    kPcmFieldAccessDiffers = 2,
};

// 15 device slots x 11 lists x 3 bytes, each 0 or 1.
using TPcmCounters = std::array<std::array<std::array<quint8, 3>, kBookCount>, kSlotCount>;
extern TPcmCounters PrgCompareCounters;

class TPcmSystemVerifyResults_Form {
  public:
    // All counters and both rows := 0 (the start of a compare run's list loop).
    static void ResetCounters();
    // True when the list was compared on at least one selected device and none of its
    // counters is set on those devices. List 8 (Network Channels) is false until the
    // Network List itself has been asked for.
    static bool ListMatches(int listId);

    static void SetCounter(int slot, int listId, int byte);
    static void ClearCounter(int slot, int listId, int byte);
    static bool Counter(int slot, int listId, int byte);
    static bool AnyCounter(int slot, int listId);

    // The two rows, one byte per list.
    static std::array<quint8, kBookCount> compared;
    static std::array<quint8, kBookCount> differs;
};
