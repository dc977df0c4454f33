#pragma once
// The NET List routine that the engine calls without the NET List window: a device's NET
// and NET member tables opened as master and detail.

class Dataset;

class TfmNetBookServices {
  public:
    // Makes (once each) the device's NET List work copy (primary key NET_NAME, current
    // index REC_NUM_ID) and its NET member work copy (current index NET_BK_ENTRY_ID), and
    // links the members to the NETs as their detail by NET_BK_ENTRY_ID: the member table
    // shows the current NET's members, and a member inserted there belongs to it. The
    // out arguments receive the device's two tables.
    static void OpenNetTables(int slot, Dataset*& nets, Dataset*& members);
};
