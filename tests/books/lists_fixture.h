#pragma once
// The program with its list windows, and the RF unit's Network List seeded straight into
// its tables for the lists that refer to networks and their channels.

#include "books_fixture.h"

class ListsFixture : public BooksFixture {
  protected:
    // Adds a network to the RF unit's Network List; returns its entry id.
    double addNetwork(const QByteArray& name, int callSystem = 0);
    // Adds an entry to the network's channel list, with a channel of that label in the
    // Channel List (added when missing); returns the entry's id.
    double addChannelEntry(double networkId, const QByteArray& label,
                           const QByteArray& mode = "USB");
    // The RF unit's network tables (made when missing).
    Dataset& networks() const;
    Dataset& channelEntries() const;
    // The text of a field of the current record of a table.
    static QByteArray text(Dataset& table, const char* field);
};
