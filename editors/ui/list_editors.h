#pragma once
// Makes the Phone Link, Address, Keypad and NET List windows known to the main window
// (its View commands "&Phone Links", "&Addresses", "&Keypad" and "NE&Ts"); the entry
// routine calls it at start-up, before the main window is made.
void RuvoRegisterListEditors();
