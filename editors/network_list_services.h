#pragma once
// The Network List routines that the engine, the record formats and the other list
// editors call without the Network List window: opening a device's network and network
// channel-list tables as master and detail, the call systems the Control List offers,
// scan-mode bits from mode names, channel ranges, password masks and the repair of the
// channel names in the network channel lists.

#include <QByteArray>
#include <array>

class Dataset;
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
};
