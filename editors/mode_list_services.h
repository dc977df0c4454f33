#pragma once
// The Mode List routines without the Mode List window: the device's mode table as the
// window shows it, the rules of a mode record before it is posted, and the window's own
// copy and paste through the mode clipboard with its fixed maximum of 32 modes and its
// numbered names. The Channel List and the network channel lists refer to the modes by
// position (bit i of a channel's ALLOWED_MODES is the i-th mode), so a paste only ever
// appends and no mode is ever deleted.

#include <QByteArray>

#include "profile/dataset.h"

// The Mode List never holds more than this many modes.
constexpr int kMdbMaxModes = 32;

class TMdbModeBookServices {
  public:
    // Makes (once) the Mode List work table of the device that holds the Channel List;
    // an empty one gets the template's default modes (every one but the AM modes for the
    // Pask type). Null while no device holds the Channel List.
    static Dataset* MdbPrepareModeTable();
    // Before a mode is posted: a sideband that is not 0, 1 or 2 becomes the radio type's
    // default sideband; an IF width that is not one of 6000, 3000, 2700, 2500, 500 and 0
    // becomes 6000; an empty IF centre becomes half the width.
    static void MdbBeforePost(Dataset& modes);
    // The process-wide number a pasted name that exists already is given: 1 when the
    // window is made and after every paste.
    static int& RenameCounter();
    // The name a pasted mode tries next: the name (its first four characters when it is
    // longer), then " " and the counter up to 9, the counter alone from 10 on.
    static QByteArray NumberedName(const QByteArray& name, int counter);
    // Appends the clipboard's modes, from its last record to its first. A name that the
    // list holds already is numbered (the counter steps by 1 per try, by 2 for names of
    // four characters or fewer); when the counter reaches 32 it starts again at 1 and the
    // paste stops at that mode. False with the maximum message when the modes would not
    // fit under 32 (nothing is pasted). The current mode stays current.
    static bool MdbPasteFromClipboard(Dataset& modes, Dataset& clipboard);
    // Marks the Mode List of the Channel List's device modified.
    static void MdbMarkModified();
};
