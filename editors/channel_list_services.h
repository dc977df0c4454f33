#pragma once
// The Channel List routines that the engine, the profile files and the other list
// editors call without the Channel List window: a device's channel and mode tables and
// the named-entry lists of its channels and modes.

#include <QByteArray>
#include <QList>
#include <QString>

#include "profile/system_model.h"

class Dataset;

// A mode a channel may allow: its name and its bit in ALLOWED_MODES (the position of
// its record in the device's Mode List).
struct TEdcModeChoice {
    QByteArray name;
    int bit = 0;
};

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

    // The slot of the device that holds the Channel List (-1 while none does).
    static int EdcChannelListSlot();
    // The open Channel List and Mode List tables of that device (null while not made).
    static Dataset* EdcChannelListTable();
    static Dataset* EdcChannelModeTable();
    // The message of an insert beyond the list's maximum.
    static QString EdcMaximumMessage(qint64 maximum);

    // The rules of a channel record before it is posted: an empty Rx takes the Tx, a
    // record without an access word gets 0, and a channel without allowed modes gets the
    // default ones.
    static void EdcBeforePost(Dataset& channels, qint64 defaultMask,
                              const QByteArray& defaultNames);
    // True when the current record cannot stay in the list: it has no name, or neither
    // frequency.
    static bool EdcIncompleteChannel(Dataset& channels);
    // The modes of the mode table that channels can allow, in table order (with the
    // names given only those, for a radio type that offers fewer in a window).
    static QList<TEdcModeChoice> EdcModeChoices(const Dataset* modes,
                                                const QList<QByteArray>& only = {});
    // The default allowed modes of new channels: the radio type's default mode.
    static void EdcDefaultModes(const QList<TEdcModeChoice>& modes, qint64& mask,
                                QByteArray& names);
    // The names of the allowed modes of a mask, joined by "/" in mode order.
    static QByteArray EdcModeNames(const QList<TEdcModeChoice>& modes, qint64 mask);

    // The check after a paste into the Channel List: true when every channel names
    // modes, each of them in its device's Mode List; else the "Mode Error" box and false.
    // Nothing is changed.
    static bool EdcCheckPastedModes();
    // When the Channel List holds more than limit channels, asks whether they may be cut
    // to the limit; on OK the first limit channels in display order stay. Returns the
    // number of channels deleted.
    static int EdcTruncateToMaxChannels(int limit);
};
