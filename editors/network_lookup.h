#pragma once
// TGbkNetworkLookup: private read-only views of the RF unit's Network List and network
// channel lists, for the network and channel choices of the Phone Link, Address and NET
// List editors. They read the lists as stored, scoped by a filter to the network asked
// for, so that choosing a network or a channel in those editors never moves the cursor of
// the tables that the Network List editor and the engine share.

#include <QByteArray>
#include <QString>
#include <memory>

class Dataset;

// The fields through which a list record refers to a network and to an entry of its
// channel list: each name with its entry id, and the entry's scan mode.
struct TGbkNetworkReferenceFields {
    QString network, networkId, channel, channelId, mode;
};

class TGbkNetworkLookup {
  public:
    // Opens the views over the RF unit's tables (made first when missing).
    TGbkNetworkLookup();
    ~TGbkNetworkLookup();
    TGbkNetworkLookup(const TGbkNetworkLookup&) = delete;
    TGbkNetworkLookup& operator=(const TGbkNetworkLookup&) = delete;

    // Reads both lists again (they may have changed in another window).
    void Refresh();
    // Every network, in the Network List's display order.
    Dataset* Networks() const { return networks_.get(); }
    // The channel-list entries of the network set by ShowChannelsOf, in display order,
    // without range entries ("1...20").
    Dataset* ChannelEntries() const { return entries_.get(); }
    // Scopes ChannelEntries to the network (0: no network, no entries).
    void ShowChannelsOf(double networkEntryId);
    double ShownNetwork() const { return shownNetwork_; }

    // The REC_ENTRY_ID of the network of that name (0 when there is none).
    double NetworkId(const QByteArray& name) const;
    // The network's CALL_SYSTEM (-1 when there is no such network or it has none).
    int CallSystemOf(const QByteArray& name) const;
    // The REC_ENTRY_ID of ChannelEntries' current entry (0 when empty).
    double CurrentEntryId() const;

    // Writes the network chosen by name into the record (with its id; none: the whole
    // reference is emptied). Another network than before drops the chosen channel.
    void StoreNetwork(Dataset& record, const QByteArray& name,
                      const TGbkNetworkReferenceFields& fields) const;
    // Writes the channel-list entry chosen (ChannelEntries' current one) with its id and
    // scan mode into the record; an empty label empties the channel reference.
    void StoreChannel(Dataset& record, const QByteArray& label,
                      const TGbkNetworkReferenceFields& fields) const;

  private:
    std::unique_ptr<Dataset> networks_;
    std::unique_ptr<Dataset> entries_;
    double shownNetwork_ = 0;
};
