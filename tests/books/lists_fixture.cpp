/*
 * Seeds the RF unit's network tables for tests by writing straight into their datasets. networks
 * and channelEntries refresh the network lookups before handing back a table from
 * GetNetworkTables. addNetwork and addChannelEntry save the table's event set, clear it for the
 * append and then restore it; each takes its id from GmnNextUniqueId and numbers the row one past
 * the current record count. addChannelEntry first makes sure a channel with the label exists, then
 * makes the network current before it appends the entry.
 */
#include "lists_fixture.h"

#include "editors/book_helpers.h"
#include "profile/utilities.h"

Dataset& ListsFixture::networks() const {
    TGbkBookServices::RefreshNetworkLookups();
    return *TGbkBookServices::GetNetworkTables().networks;
}

Dataset& ListsFixture::channelEntries() const {
    TGbkBookServices::RefreshNetworkLookups();
    return *TGbkBookServices::GetNetworkTables().channelLists;
}

double ListsFixture::addNetwork(const QByteArray& name, int callSystem) {
    Dataset& t = networks();
    const DatasetEventSet saved = t.events;
    t.events = DatasetEventSet{};
    const double id = GmnNextUniqueId();
    // The new row is numbered one past the rows already there: with two networks present, the next
    // one gets REC_NUM_ID 3.
    const qint64 number = t.recordCount() + 1;
    t.appendRecord({{QStringLiteral("NETW_NAME"), FieldValue::bytes(name)},
                    {QStringLiteral("REC_NUM_ID"), FieldValue::integer(number)},
                    {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(id)},
                    {QStringLiteral("CALL_SYSTEM"), FieldValue::integer(callSystem)}});
    t.events = saved;
    return id;
}

double ListsFixture::addChannelEntry(double networkId, const QByteArray& label,
                                     const QByteArray& mode) {
    Dataset& channels = *TGbkBookServices::GetNetworkTables().channels;
    // When no channel has this label, it is added and then located again, so the current record is
    // that channel when its REC_ENTRY_ID is read below.
    if (!channels.locate(QStringLiteral("LABEL"), {FieldValue::bytes(label)})) {
        addChannels(channels, {label});
        channels.locate(QStringLiteral("LABEL"), {FieldValue::bytes(label)});
    }
    const double channelId = channels.fieldByName(QStringLiteral("REC_ENTRY_ID")).asFloat();
    Dataset& net = networks();
    Dataset& entries = channelEntries();
    net.locate(QStringLiteral("REC_ENTRY_ID"), {FieldValue::real(networkId)});
    const DatasetEventSet saved = entries.events;
    entries.events = DatasetEventSet{};
    // The entry refers to its network by networkId and to the channel by channelId, and gets its
    // own fresh id, which is returned.
    const double id = GmnNextUniqueId();
    entries.appendRecord(
        {{QStringLiteral("NET_BK_ENTRY_ID"), FieldValue::real(networkId)},
         {QStringLiteral("REC_NUM_ID"), FieldValue::integer(entries.recordCount() + 1)},
         {QStringLiteral("CHAN_BK_ENTRY_ID"), FieldValue::real(channelId)},
         {QStringLiteral("REC_ENTRY_ID"), FieldValue::real(id)},
         {QStringLiteral("RF_LABEL"), FieldValue::bytes(label)},
         {QStringLiteral("SCAN_MODE_NAME"), FieldValue::bytes(mode)}});
    entries.events = saved;
    return id;
}

// Reads from whatever record is current, so callers position the table first, for example with
// locate.
QByteArray ListsFixture::text(Dataset& table, const char* field) {
    return table.fieldByName(QString::fromLatin1(field)).asString();
}
