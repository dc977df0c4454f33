#pragma once
// The Network List routines that the engine, the record formats and the other list
// editors call without the Network List window: opening a device's network and network
// channel-list tables as master and detail, the call systems the Control List offers,
// scan-mode bits from mode names, channel ranges, password masks and the repair of the
// channel names in the network channel lists; and the rules of the Network List window's
// two grids that need no window: the defaults and greyed cells of a network row, the
// 3G modes, and what an entry of a network's channel list gets before it is posted,
// when it is copied, sorted, and when its network goes.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <array>

#include "profile/dataset.h"

class TSyxBookList;

// Call systems of a network (CALL_SYSTEM).
enum TWneCallSystem : int {
    kCallSystemAleZarn = 0,
    kCallSystemHalvernSelcall = 1,
    kCallSystemPolice = 2,
    kCallSystemWawa = 3,
    kCallSystemCustoms = 4,
    kCallSystemMarine = 5,
    kCallSystemVoiceOnly = 6,
    kCallSystemRfds = 7,
    kCallSystemOpenSelcall = 8,
    kCallSystemUnused = 9,
    kCallSystem3GAle = 10,
};
constexpr int kWneCallSystemCount = 11;

// Whether a call system is offered, and whether in italics (a feature the radio can be
// given but does not have yet).
struct TWneCallSystemFlags {
    bool offered = false;
    bool italic = false;
    bool operator==(const TWneCallSystemFlags&) const = default;
};
using TWneCallSystemAvailability = std::array<TWneCallSystemFlags, kWneCallSystemCount>;

// The scan-mode bit of a channel-list entry, as WneSetScanModeBit sets it, with the Mode
// List's names matched once: a file's channel lists set it for thousands of entries.
class TWneScanModeBits {
  public:
    // A null or closed Mode List sets nothing.
    explicit TWneScanModeBits(Dataset* modes);
    // SCAN_MODE of the entry from its SCAN_MODE_NAME: the bit of the first mode of that
    // name in the Mode List as it was when this was made (positions 0 to 30); an entry
    // being browsed is edited and posted.
    void set(Dataset& entries) const;

  private:
    bool active_ = false;
    QHash<QByteArray, int> positions_;
};

class TWneNetworkBookServices {
  public:
    // A text of the same length made of "*".
    static QByteArray WneMaskPassword(const QByteArray& text);
    // A range entry's label: "..." from its second character on.
    static bool WneIsChannelRange(const QByteArray& label);

    // Makes the device's Network List work copy (once; primary key NETW_NAME, current
    // index REC_NUM_ID) and its network channel-list table (once; current index
    // NET_BK_ENTRY_ID), and links the channel-list table to the network table as its
    // detail: it shows the entries whose NET_BK_ENTRY_ID is the current network's
    // REC_ENTRY_ID, and an entry inserted there belongs to that network. The device's
    // Channel List work table is made first when missing, so that the channel-list
    // table's looked-up frequencies have their source. The out arguments receive the
    // device's two tables.
    static void WneOpenNetworkTables(int slot, Dataset*& networks, Dataset*& channelLists);

    // Fills the pairs of codes 0 to 8 and 10 from the Control List of the device that
    // holds it, or, while that device has no Control List table, from the radio type's
    // defaults (only read). With the Control List table: when the 3G ALE option (item
    // 1033) or else its licence (item 1038) is 0 and item 2052 is 1 or 3, item 2052
    // becomes "2". An item value 0 or 2 offers the call system, 3 offers it in italics;
    // "Voice Only" is always offered; code 8 follows code 1; code 9's pair is left as it
    // is. A call system whose item is missing is not offered (and logged). A value that
    // is not an integer raises EConvertError.
    static void WneGetCallSystemAvailability(TWneCallSystemAvailability& availability);

    // SCAN_MODE of the entry table's current row := 1 shl i, where i is the position of
    // the first mode whose MODE_NAME equals the row's SCAN_MODE_NAME. Nothing changes
    // when no mode matches. A row being edited or inserted is left so for the caller to
    // post; a browsed row is edited and posted.
    static void WneSetScanModeBit(Dataset& entries, Dataset& modes);

    // Brings the named-entry list of channels in line with the Channel List of the
    // device that holds the channel-list table, then gives every entry of that table
    // the current LABEL of the channel its CHAN_BK_ENTRY_ID names (an entry whose
    // channel is gone loses its label; range entries are left alone). When no device
    // holds the table, or its Channel List table is not open, nothing is changed: a list
    // that does not reflect the Channel List must not rename the entries.
    static void WneRepairChannelLabels(TSyxBookList& channelBookList, Dataset* channelLists);

    // ---- the network rows
    // The messages of an insert beyond the maximum of the Network List and of one
    // network's channel list.
    static QString WneNetworkMaximumMessage(qint64 maximum);
    static QString WneChannelListMaximumMessage(qint64 maximum);
    // The code of the first call system offered (the defaults and the sounding rule use
    // it); -1 when none is.
    static int WneFirstOfferedCallSystem(const TWneCallSystemAvailability& availability);
    // The defaults of a network row before it is posted, each only for an empty field, in
    // this order: SCAN_FLAG 0; CALL_SYSTEM the first call system offered; SOUNDING_INTERVAL
    // 4 for "ALE/ZARN" and "3G ALE"; PRIVACY_MODE 0 and MINIMUM_PREAMBLE 0 unless the call
    // system is "Voice Only" or "RFDS"; DWELL_TIME 0.
    static void WneApplyNetworkDefaults(Dataset& networks, int firstOfferedCallSystem);
    // Whether a cell of the network row does not apply, by the row's call system and
    // privacy mode (null: empty): the sounding interval but for "ALE/ZARN" and "3G ALE",
    // the privacy mode for "Voice Only", "RFDS" and "Open Selcall", the password for the
    // privacy modes "NONE" and "PLAIN", the preamble for "Voice Only", "RFDS" and "3G ALE",
    // the call detect time for "3G ALE"; every one of them while the call system is empty.
    static bool WneNetworkCellGreyed(const QString& fieldName, const FieldValue& callSystem,
                                     const FieldValue& privacyMode);
    // The rules of a call system chosen for the row being edited: "Voice Only" and "RFDS"
    // empty the privacy mode and the preamble, "Open Selcall" the privacy mode, and "3G
    // ALE" the call detect time, the preamble and the sounding interval (the post gives
    // them their defaults again). Then the password goes when the privacy mode is
    // "NONE", "PLAIN" or empty.
    static void WneApplyCallSystemRules(Dataset& networks);
    static void WneApplyPrivacyRules(Dataset& networks);

    // ---- the 3G modes
    // "USBW", "LSBW", "USB 3k" and "LSB 3k" (case-sensitive, whole text).
    static bool WneIs3GMode(const QByteArray& modeName);
    // Of allowed mode names joined by "/": the first 3G mode, else the first mode.
    static QByteArray WnePreferred3GMode(const QByteArray& allowedModesName);
    // Whether a mode is one of allowed mode names joined by "/", by its whole name: "USB"
    // is not allowed by "USBW/USB 3k".
    static bool WneModeAllowed(const QByteArray& allowedModesName, const QByteArray& modeName);

    // ---- the network channel lists
    // The channel, mode and network tables an entry of a channel list is checked against.
    struct TWneEntryContext {
        Dataset* channels = nullptr;  // the device's Channel List
        Dataset* modes = nullptr;     // the Mode List of the Channel List's device
        bool network3G = false;       // the entry's network uses "3G ALE"
    };
    // Before an entry is posted: a label that names a channel takes the channel's
    // REC_ENTRY_ID (a label that names none is emptied, and the entry goes after its
    // post); an entry without a mode gets the channel's first allowed mode (on a 3G ALE
    // network its first 3G mode), or, for a range or an entry without a channel, the mode
    // at the radio type's default sideband position; SCAN_MODE follows the mode's name.
    // An entry pasted from channels the Network List copied keeps the copied mode.
    // Nothing is done while the Channel List table is not open.
    static void WneChannelEntryBeforePost(Dataset& entries, const TWneEntryContext& context);
    // After the post: an entry that names no channel (no label, or no frequency looked
    // up) and is not a range cannot stay.
    static bool WneChannelEntryMustGo(Dataset& entries);
    // Copies the entries (bookmarks, in the order given) into the channel clipboard as the
    // channel records they name, each with the entry's scan mode as its allowed modes;
    // ranges and entries whose channel is gone are left out. The channel-clipboard marker
    // is set when any entry was there to copy. Returns the number of rows copied.
    static int WneCopyChannelsToClipboard(Dataset& entries, const QList<Bookmark>& selected,
                                          Dataset& channels, Dataset& clipboard);
    // Sorts the entries of the network shown (the detail of the network table) by their
    // labels, ignoring letter case: REC_NUM_ID 1 to n in that order, every entry keeping
    // its entry id and mode, its channel id and SCAN_MODE brought in line with its label
    // and mode name. One transaction: a failure leaves the list as it was.
    static void WneSortChannelList(Dataset& entries, const TWneEntryContext& context);
    // Deletes the channel-list entries of a network (its REC_ENTRY_ID).
    static void WneDeleteNetworkChannels(Dataset& channelLists, const FieldValue& networkEntryId);
};
