#pragma once
// The 3G side of the Network List that needs no window: keeping the 3G configurations of
// the profile (Current3GNetworks) in step when networks are copied, pasted, deleted and
// given new names; the self address a network's chosen member gives it in item 108 of
// the Control List ("address/network" entries joined by commas); the entries of the
// self-address list; and the checks that the channels of a 3G ALE network use 3G modes.
// The Network List window (editors/ui/network_editor.h) calls these from its footer and
// its record events.

#include <QByteArray>
#include <QList>
#include <QStringList>

class Dataset;
class T3GNetwork;

class TWne3GNetworkHooks {
  public:
    // The reserved name under which the configuration of the network copied last waits
    // for a paste.
    static const QByteArray& CopyName();

    // Keeps a copy of the named network's configuration under "~Copy~" (the previous copy
    // goes); nothing when it has none.
    static void Wne3GNetworkCopy(const QByteArray& name);
    // Gives the network pasted under that name a copy of "~Copy~" with an empty
    // configuration name; "~Copy~" stays for further pastes.
    static void Wne3GNetworkPaste(const QByteArray& name);
    // Removes the named network's configuration (nothing when there is none).
    static void Wne3GNetworkDelete(const QByteArray& name);
    // A network renamed from previousName to name: unless a configuration of the new name
    // exists, the configuration of the old one takes the new name and the self-address
    // entries of item 108 follow it. True when a configuration was renamed.
    static bool Wne3GNetworkRename(const QByteArray& name, const QByteArray& previousName);

    // ---- item 108
    // The value of item 108 in the Control List of the device that serves it (empty
    // without one); false when the table or the item is missing.
    static bool ReadSelfAddresses(QByteArray& value);
    // Replaces the network's entries of item 108 by "address/network", or appends one
    // when it has none. Nothing is written without the item.
    static void WneStore3GSelfAddress(const QByteArray& address, const QByteArray& network);
    // Every entry of previous network becomes one of the current network.
    static void WneRename3GSelfAddress(const QByteArray& previous, const QByteArray& current);
    // The texts of item 108 as the two routines above change them: the value with every
    // entry of the network replaced (false when none was there), and with every entry of
    // one network moved to another (false when none was).
    static bool ReplaceSelfAddress(QByteArray& value, const QByteArray& address,
                                   const QByteArray& network);
    static bool RenameSelfAddresses(QByteArray& value, const QByteArray& previous,
                                    const QByteArray& current);
    // The network part of an entry ("12/NET1": "NET1"), and its address part ("12"); an
    // entry without "/" has no network.
    static QByteArray EntryNetwork(const QByteArray& entry);
    static QByteArray EntryAddress(const QByteArray& entry);

    // ---- the self-address list
    // One entry per member, in member order: "<name>(<address>)".
    static QStringList SelfAddressEntries(const T3GNetwork& network);
    // The address of an entry: the text between its first "(" and its last character.
    // False for a text without "(".
    static bool SelfAddressOf(const QString& entry, QByteArray& address);

    // ---- checks
    // True when the named network has no configuration, or its members and external
    // contacts pass the export's checks (which show what fails).
    static bool WneValidate3GNetwork(const QByteArray& name);
    // The channels of the shown network (the channel-list detail) whose mode is not a 3G
    // mode, as the lines of the warning, in list order; the list's cursor stays.
    static QStringList Invalid3GChannelLines(Dataset& entries);
    // True when some network of the table whose call system is "3G ALE" has a channel
    // whose mode is not a 3G mode. Reads the records as stored; no cursor moves.
    static bool HasInvalid3GModes(const Dataset& networks, const Dataset& channelLists);
};
