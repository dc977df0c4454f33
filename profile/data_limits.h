#pragma once
// The bounds the open profile's radio type and Control List put on the lists: the
// frequency ranges, the maximum message length, the sidebands on which transmitting is
// barred and the maximum number of records of each list. Reloaded when the radio type
// changes, when a profile is loaded or opened, and when a Control List item that feeds
// a limit changes.

#include <QByteArray>
#include <QList>
#include <array>

#include "profile/system_model.h"

class Dataset;

constexpr qint32 kNoRecordLimit = 65535;

class TGlmBkDataLimits_cls {
  public:
    TGlmBkDataLimits_cls();
    qint32 txMin = 0;                // kHz, item 3
    qint32 txMax = 0;                // item 4
    qint32 rxMin = 0;                // item 5
    qint32 rxMax = 0;                // item 6
    qint32 maxMessageLength = 0;     // item 8
    std::array<bool, 3> txBarred{};  // by sideband value, items 2029, 2030, 2003
    std::array<qint32, kBookCount> maxRecords{};

    qint32 GetMaxRecords(int listId) const;
    bool TxBarred(int sidebandValue) const;
    // Reloads every limit an item feeds from the Control List of the device that holds
    // it, or from the radio type's defaults while that device has no Control List yet.
    // An item missing from the source leaves its limit as it was.
    void LoadLimits();
    // The extended channel option (item 1028 or 1027 at 2): 600 channels, 20 networks.
    void ApplyExtendedChannelOption();
    // True when the record's VALUE would change a cached limit.
    bool ItemChangesLimits(Dataset& controlRecord) const;
    // The names of the book-list records whose bits are set in the mask, joined by "/";
    // an empty mask becomes the radio type's default sideband (changed := true).
    void ResolveAllowedModes(const TSyxBookList& modes, bool& changed, QByteArray& names,
                             qint64& mask) const;
};
extern TGlmBkDataLimits_cls* GlmBkDataLimits;

// The limit text of a "no limit" item: the second field of its type description. The
// definitions table is left as it was (position, filter and index).
QByteArray GlmLimitFromItemType(int item, int slot);
// "no limit" as the Control List and its defaults hold it (the byte A5 or the text).
bool GlmIsNoLimit(const QByteArray& value);
