#pragma once
// The copy of a 3G network's members or groups into the profile's Address List, so that
// the radios can call them by name. Entries are matched by station name: a matching
// entry with another address is reported and left alone, one with the same address is
// merged (its network binding cleared, unless a group keeps this network), a missing one
// is appended within the Address List's record limit. The copy runs in one transaction:
// when it fails half way, the Address List is as it was before.
//
// The wizard's "Update Address List" buttons (members and groups pages) run it and show
// the report in the "Address List Updates" window.

#include <QString>

class Dataset;
class T3GNetwork;

enum class T3GAddressCopy { Members, Groups };

// Copies into the Address List of the device that serves it (made when missing) and
// returns the report text. Marks the Address List and the profile modified when an entry
// was copied or merged.
QString UpdateAddressList(const T3GNetwork& network, T3GAddressCopy what);

// The copy into the given table, with the Address List's record limit and the entry id of
// the network's record (0 when it has none); returns the report text and the number of
// entries copied or merged.
QString Net3GCopyToAddressList(Dataset& addresses, const T3GNetwork& network, T3GAddressCopy what,
                               int limit, double networkEntryId, int& copied);
