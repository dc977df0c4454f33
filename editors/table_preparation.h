#pragma once
// The preparation of the work tables before a run of the programming engine, a profile
// save or open, or the printout: every processed list of every selected device gets its
// work table open, indexed and linked, with its references (entry ids and names) in line
// with the lists they name.

// Run modes of the preparation.
enum TPrgRunMode : int {
    prgProgram = 0,
    prgLoad = 1,
    prgCompare = 2,
    prgPrint = 3,
    prgIdentify = 4,
    prgSave = 5,
    prgSaveAs = 6,
    prgOpen = 7,
};

class TPrgTablePreparation {
  public:
    static void PrepareTables(int mode);
    // Whether a run processes the list on the slot: the RF unit's Control, Channel,
    // Network, NET and Mode Lists, and the junction box's Control, Phone Link, Address
    // and Keypad Lists, each when its program-this-list flag is set (profile saves and
    // opens take every list). The RF unit is the slot that holds the RF lists: RF1, or
    // the TX RF unit of a split-site system, whose lists would otherwise be lost.
    static bool ListProcessed(int slot, int listId, int mode);
    // The slot of the RF lists: RF1, else RF_TX.
    static int RfListSlot();
};
