#pragma once
// The NET List routines that the engine and the NET List window call: a device's NET and
// NET member tables opened as master and detail, the defaults of a new NET, the Address
// List entries that call a deleted NET, the member sort, and a renamed network followed.

#include <QByteArray>

class Dataset;

class TfmNetBookServices {
  public:
    // Makes (once each) the device's NET List work copy (primary key NET_NAME, current
    // index REC_NUM_ID) and its NET member work copy (current index NET_BK_ENTRY_ID), and
    // links the members to the NETs as their detail by NET_BK_ENTRY_ID: the member table
    // shows the current NET's members, and a member inserted there belongs to it. The
    // out arguments receive the device's two tables.
    static void OpenNetTables(int slot, Dataset*& nets, Dataset*& members);

    // The defaults of a NET posted with fields left empty, each set only when empty:
    // OUTGOING_CALLS 1, INCOMING_CALLS 1, LINK 0, RESPONSE 1, TUNE_TIME 0, EXCHANGE_LQA 0,
    // SLOT_WIDTH 0. The NET table's record is being edited or inserted.
    static void NetApplyDefaults(Dataset& nets);
    // Whether the NET's cells RESPONSE, TUNE_TIME, EXCHANGE_LQA and SLOT_WIDTH apply: not
    // while its LINK is 2 ("Immediately").
    static bool NetLinkGreysField(qint64 link, const QString& fieldName);

    // Before a NET is deleted: every entry of the Address List table that calls the NET's
    // address (CALL_ADDRESS) on the NET's network (RF_ADR_NETW_NAME) loses its call
    // address; entries calling the same address on another network stay. Returns the
    // number of entries changed.
    static int NetClearCallAddresses(Dataset* addresses, const QByteArray& netAddress,
                                     const QByteArray& networkName);

    // Orders the members the member table shows (the current NET's) by their address,
    // ignoring letter case; every member keeps its entry id, and its slot follows the new
    // order. All or nothing: when a step fails, the members are put back as they were and
    // the error is passed on.
    static void NetSortMembers(Dataset& members);

    // A network renamed in the Network List: every NET of the table that names the old
    // network names the new one. Returns the number of NETs changed.
    static int NetFollowNetworkRename(Dataset* nets, const QByteArray& oldName,
                                      const QByteArray& newName);
    // The same for the NET List of the profile's RF unit, when it has one.
    static int NetFollowNetworkRename(const QByteArray& oldName, const QByteArray& newName);
};
