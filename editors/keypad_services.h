#pragma once
// The Keypad List routines that the engine calls without the Keypad List window: a
// device's key table and custom-key table, filled from the templates for a new profile.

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
};
