#pragma once
// Class routines of the list editors that the record formats, the profile files and the
// engine call without an open window: temporary labels, entry-id look-ups across lists,
// password masks and channel ranges. The editor windows derive from these classes, so
// the routines keep their editors' names.

#include <QByteArray>
#include <QList>
#include <QString>

class Field;

class TGbkBookServices {
public:
    // Gives the field a label that cannot clash: "?" and the cycling temporary-label
    // character (32 to 126) in place of its first two characters.
    static void AssignTemporaryLabel(Field& field);
    // The cycling character (tests and the channel import read it).
    static int& TemporaryLabelCharacter();
    // Stores in the current record of targetList's table of targetDevice the
    // REC_ENTRY_ID of the record of sourceList (of the first present device of
    // sourceDevices) that the text names. Nothing is written when none is found.
    static void ResolveLinkedEntryId(int targetDevice, const QList<int>& sourceDevices, const QString& targetFieldName,
                                     const QByteArray& text, int targetList, const QString& indexName,
                                     int sourceList);
};

class TWneNetworkBookServices {
public:
    // A text of the same length made of "*".
    static QByteArray WneMaskPassword(const QByteArray& text);
    // A range entry's label: "..." from its second character on.
    static bool WneIsChannelRange(const QByteArray& label);
};
