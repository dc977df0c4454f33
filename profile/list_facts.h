#pragma once
// What the program knows of each list, in one table: which device of a profile holds it,
// the sub-list its records carry, how the programming engine treats it, its share of the
// run's progress gauge and the fixed limits on its records. The table preparation, the
// engine, the list dialog, the data limits and the profile files read it in place of
// tests of the list id; where two of them treat a list differently on purpose, the table
// has a fact for each.
//
//     const TSyxListFacts& facts = SyxListFacts(kBookNetwork);
//     if (facts.subList != kNoList) emptySubList(facts.subList);   // the channel lists
//     if (!facts.programmed) return;                                // the Mode List

constexpr int kNoList = -1;

struct TSyxListFacts {
    // The device of a profile that holds the list: the RF unit (the slot of the RF lists)
    // and/or the junction box. The Control List is held by both.
    bool rfUnit = false;
    bool junctionBox = false;

    // The list kept in a loose-leaf field of each of this list's records (a network's
    // channel list, a NET's members, a key's custom keys), and for such a sub-list the
    // list whose records carry it.
    int subList = kNoList;
    int mainList = kNoList;
    // The sub-list is a detail table of this list (linked by entry id): this list's views
    // stay live while a run walks it, so that the detail follows; the sub-list counts on
    // its own in the progress gauge, and its compare results count in this list's row.
    // The custom keys are not: they ride with their keys.
    bool detailSubList = false;

    // The engine: whether a Program run writes the list (not the Mode List, which the
    // radio type fixes), and a Compare run compares it (not the Mode List either).
    bool programmed = true;
    bool compared = true;
    // The oldest RF unit firmware version that holds the list (the NET List: 400).
    int minimumRfVersion = 0;
    // The list loop deletes the device's list before Program writes it (Network, Phone
    // Link and NET Lists), and Program deletes it again and creates every record anew
    // (every list but the Control List and the Keypad List, whose records exist on the
    // device and are overwritten in place).
    bool deletedBeforeProgramming = false;
    bool recordsCreated = true;
    // A record the device refuses is a warning on the list's row, not a failure of the
    // list (Control and Keypad Lists).
    bool refusedRecordWarns = false;

    // The weight of one record in the Program run's gauge, divided by progressDivisor
    // for the whole list (the Control List's many small items).
    int progressWeight = 25;
    int progressDivisor = 1;

    // Fixed limits: the most records of the list whatever the radio type (0: set by the
    // radio type's defaults, or none), and the records a profile file's section is read
    // to when the radio type limits the list (0: the limit itself).
    int fixedRecordLimit = 0;
    int fileReadCount = 0;
};

// The facts of a list id 0 to 10; an empty set of facts for any other id.
const TSyxListFacts& SyxListFacts(int listId);
