#pragma once
// The Channel List routines that the engine, the profile files and the other list
// editors call without the Channel List window: a device's channel and mode tables and
// the named-entry lists of its channels and modes.

#include "profile/system_model.h"

class Dataset;

// A mode of a device's Mode List as a named entry.
class TMdbBookRecord : public TSyxBookRec {
  public:
    using TSyxBookRec::TSyxBookRec;
};

class TEdcChannelBookServices {
  public:
    // Makes (once) the device's Channel List work table, primary key LABEL, current
    // index REC_NUM_ID; rebuilds the device's channel book list from it (LABEL with
    // REC_ENTRY_ID, in display order); makes (once) the device's Mode List work table and,
    // when it is empty, fills it with the template's default modes and keeps only the
    // modes of the current radio type's mode set, in the standard order. A Mode List
    // that holds records (a profile's or a device's) is left as it is.
    static void EdcReloadDeviceChannelBook(int slot);
    // When the device's mode book list is empty, adds one entry per mode record, named
    // by MODE_NAME, in mode order.
    static void EdcBuildDeviceModeList(int slot);
    // Empties the list and fills it with the table's channels (LABEL, REC_ENTRY_ID).
    static void EdcRebuildChannelBookList(Dataset& channels, TSyxBookList& list);
};
