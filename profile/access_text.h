#pragma once
// The texts of access words that the grids' "Access Rights" columns, the Control List
// and the printout show.

#include <QString>

// First part "Administrator Hidden" (40 hex) or "User Hidden" (01 hex); second part
// "Factory Locked" (10 hex, when full), "Administrator Locked" (04 hex) or "User
// Locked" (02 hex); joined by " / ". With 10 hex and not full: "This setting cannot be
// edited".
QString CtrAccessRightsText(int word, bool full);
// "AH" or "UH", then "FL", "AL" or "UL", joined by two blanks.
QString CtrShortAccessText(int word);
