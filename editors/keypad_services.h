#pragma once
// The Keypad List routines that the engine calls without the Keypad List window: a
// device's key table and custom-key table, filled from the templates for a new profile.

#include <QList>
#include <QString>

class Dataset;

class TKeyBookServices {
  public:
    // Makes (once) the device's Keypad List work copy; a copy just made is filled with
    // the template's keys of the radio type's key set (KeyKeySetOf), in template order,
    // with RADIO_TYPE emptied. The out argument receives the device's table.
    static void KeyPrepareKeyTable(int slot, Dataset*& keys);
    // Makes (once) the device's Custom Key Actions work copy with its primary unique
    // index "CUST_KEY_NAME"; a copy just made is filled with the template's custom keys
    // of DEV_PROFILE_ID 0 ("Invisible" among them). The out argument receives the
    // device's table.
    static void KeyPrepareCustomKeyTable(int slot, Dataset*& customKeys);
    // The key-set number of the keypad template (its DEV_PROFILE_ID) for a radio type
    // name: "Pask" 0, "Pask Voice" 1, "Mirn (2010)" 2, "Mirn (2011) Mirn Mobile" 3,
    // "Wend" 4, "Tove" 5, "Kelo" 6, "Kelox" 7, "Sorv" 8, "4730" 9, "4730v" 10,
    // "4730M" 11, "Yarl" 12, any other name 0. The short names "Mirn" and "Mirn Mobile"
    // are their full names.
    static int KeyKeySetOf(const QString& radioTypeName);

    // ---- the custom-key cells of a key
    // A key's custom keys fill its first cells without gaps, and KEY_BK_REF_COUNT of every
    // custom key is the number of cells that name it ("Invisible", the handset's hidden
    // action set, is never placed in a cell and keeps its count).

    // The fields of the custom-key cells: from CUSTOM_KEY_NAM1 up to (not including)
    // CUST_KEY_NAM_UNUSD, in the table's field order.
    static QList<int> KeyCustomKeyFields(const Dataset& keys);
    // Whether the current key is the "Special" key, whose cells cannot be changed.
    static bool KeyIsSpecial(Dataset& keys);
    // Moves the custom keys of the current key record (being edited) into its first
    // cells, in their order; true when a cell changed.
    static bool KeyCloseGaps(Dataset& keys);
    // Sets KEY_BK_REF_COUNT of every custom key but "Invisible" to the number of cells of
    // the key table that name it; true when a count changed.
    static bool KeyRecountCustomKeys(Dataset& keys, Dataset& customKeys);
    // The Delete command on a cell: empties the custom-key cell of the current key (never
    // of the "Special" key), closes the gap and posts; the counts follow. False when the
    // field is no custom-key cell or the key cannot be changed.
    static bool KeyDeleteCell(Dataset& keys, Dataset& customKeys, int field);
    // Clear List: empties every custom-key cell of every key, the "Special" key's too, and
    // sets the counts.
    static void KeyClearCustomKeys(Dataset& keys, Dataset& customKeys);
};
