/*
 * Opens private copies of the RF unit's network and channel-list tables, each ordered by
 * REC_NUM_ID, and answers name-to-id and call-system lookups against them without moving the
 * cursors of the shared tables. ShowChannelsOf narrows the entry copy to one network with the
 * channel-range filter. StoreChannel then reads whichever entry is current there, so a caller
 * scopes and positions ChannelEntries before storing a channel. StoreNetwork and StoreChannel
 * write a name, its entry id and the scan mode into a record's reference fields.
 */
#include "editors/network_lookup.h"

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "profile/dataset.h"
#include "profile/db_services.h"

TGbkNetworkLookup::TGbkNetworkLookup() {
    TGbkBookServices::RefreshNetworkLookups();
    const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
    // When either shared table is missing, both views stay null: NetworkId then answers 0,
    // CallSystemOf -1, CurrentEntryId 0, and Refresh does nothing.
    if (!rf.networks || !rf.channelLists) return;
    networks_ = std::make_unique<Dataset>(rf.networks->database(), rf.networks->tableName());
    networks_->open();
    networks_->setIndexName(QStringLiteral("REC_NUM_ID"));
    entries_ = std::make_unique<Dataset>(rf.channelLists->database(), rf.channelLists->tableName());
    entries_->open();
    entries_->setIndexName(QStringLiteral("REC_NUM_ID"));
    // Starts filtered to NET_BK_ENTRY_ID 0, so no network's entries show until a network is
    // chosen.
    ShowChannelsOf(0);
}

TGbkNetworkLookup::~TGbkNetworkLookup() = default;

void TGbkNetworkLookup::Refresh() {
    if (networks_) networks_->refresh();
    if (entries_) entries_->refresh();
}

void TGbkNetworkLookup::ShowChannelsOf(double networkEntryId) {
    // Recorded even without a view, so ShownNetwork always reports the last request.
    shownNetwork_ = networkEntryId;
    if (!entries_) return;
    entries_->setFilters({Filter::equalsNumber(QStringLiteral("NET_BK_ENTRY_ID"), networkEntryId),
                          TGbkBookEditing::ChannelRangeFilter()});
    // Moves to the first matching entry, so CurrentEntryId never reads a row left current from the
    // previous network.
    entries_->first();
}

double TGbkNetworkLookup::NetworkId(const QByteArray& name) const {
    if (!networks_ || name.isEmpty()) return 0;
    const FieldValue id = networks_->lookupAll(
        QStringLiteral("NETW_NAME"), {FieldValue::bytes(name)}, QStringLiteral("REC_ENTRY_ID"));
    // A null id becomes 0, which StoreNetwork reads as "no such network" and so clears the id
    // field.
    return id.isNull() ? 0 : id.toFloat();
}

int TGbkNetworkLookup::CallSystemOf(const QByteArray& name) const {
    if (!networks_ || name.isEmpty()) return -1;
    const FieldValue cs = networks_->lookupAll(
        QStringLiteral("NETW_NAME"), {FieldValue::bytes(name)}, QStringLiteral("CALL_SYSTEM"));
    return cs.isNull() ? -1 : static_cast<int>(cs.toInt());
}

void TGbkNetworkLookup::StoreNetwork(Dataset& t, const QByteArray& chosen,
                                     const TGbkNetworkReferenceFields& f) const {
    // Read before the name is overwritten; the check further down compares against it.
    const QByteArray old = t.fieldByName(f.network).asString();
    if (chosen.isEmpty()) {
        for (const QString& name : {f.network, f.networkId, f.channel, f.channelId, f.mode})
            t.fieldByName(name).clear();
        return;
    }
    t.fieldByName(f.network).setString(chosen);
    const double id = NetworkId(chosen);
    if (id != 0)
        t.fieldByName(f.networkId).setFloat(id);
    else
        t.fieldByName(f.networkId).clear();
    // Only a different name drops the channel: choosing "NET A" again over "NET A" keeps the
    // channel, its id and its mode.
    if (chosen != old)
        for (const QString& name : {f.channel, f.channelId, f.mode}) t.fieldByName(name).clear();
}

void TGbkNetworkLookup::StoreChannel(Dataset& t, const QByteArray& chosen,
                                     const TGbkNetworkReferenceFields& f) const {
    if (chosen.isEmpty()) {
        for (const QString& name : {f.channel, f.channelId, f.mode}) t.fieldByName(name).clear();
        return;
    }
    t.fieldByName(f.channel).setString(chosen);
    // The id and mode come from ChannelEntries' current entry, not from the label passed in.
    const double id = CurrentEntryId();
    if (id != 0 && entries_) {
        t.fieldByName(f.channelId).setFloat(id);
        t.fieldByName(f.mode).setValue(
            entries_->fieldByName(QStringLiteral("SCAN_MODE_NAME")).value());
    } else {
        t.fieldByName(f.channelId).clear();
        t.fieldByName(f.mode).clear();
    }
}

double TGbkNetworkLookup::CurrentEntryId() const {
    if (!entries_ || !entries_->active() || entries_->isEmpty()) return 0;
    return entries_->fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat();
}
