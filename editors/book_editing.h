#pragma once
// The editing that every list shares, on the list's work table and its clipboard table,
// without a window: the numbering of new records (REC_NUM_ID is a list's display order),
// making room for inserted records, copying records into the clipboard table, pasting
// them back with numbered names where a name exists, deleting, renumbering in key order
// (Sort List) and the text search of the find dialog; and the class routines that the
// record decoders, the profile reader and the editors use (paste callbacks, linked
// entry ids, combo values). The book utilities of every list grid run these; the tests
// run them on the tables alone.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "profile/dataset.h"

// Copies one clipboard record into the list record just inserted (target, clipboard,
// the record number the insert gave it).
using TGbkPasteCallback =
    std::function<void(Dataset& target, Dataset& clipboard, qint64 recordNumber)>;

// The scan mode that a channel pasted from the channel clipboard brings along, noted for
// the Network List editor while it asks for it.
struct TGbkPastedChannelModes {
    bool requested = false;  // set by the Network List editor around its paste
    qint64 allowedModes = 0;
    QByteArray allowedModesName;
};

class TGbkBookEditing {
  public:
    // ---- process-wide values (GUI thread only)
    // The REC_NUM_ID worked out before an insert and given to the record after it.
    static qint64& NewRecordNumber();
    // The number appended to a pasted name that exists already: 1 after every Cut and
    // Copy, one more for each use.
    static int& RenameCounter();
    // Set when the Network List editor filled the channel clipboard (its rows then carry
    // the copied entries' scan modes); cleared by any other fill or clearing of it.
    static bool& ChannelClipboardMarker();
    static TGbkPastedChannelModes& PastedChannelModes();
    // Whether the table is the channel clipboard table of the database services.
    static bool IsChannelClipboard(const Dataset* table);

    // ---- record numbering
    // Before an insert or append: 1 for an empty table; else the current record's
    // REC_NUM_ID less 1, or plus 1 at the end of the table (an append after the last row).
    static void PrepareNewRecordNumber(Dataset& table);
    // After the insert: a table that holds maximum records already refuses it (the
    // insert is cancelled and DBEditError raised with the message); else the record gets
    // the number worked out before.
    static void AssignNewRecordNumber(Dataset& table, qint64 maximum, const QString& message);
    // Before count records are inserted before the current one: every record from the
    // current one on moves up by count numbers, so that the inserts take the numbers
    // freed. Nothing when the records would not fit under the maximum.
    static void MakeRoomForRecords(Dataset& table, qint64 maximum, int count);
    // Before a post: a record without an access word gets the word 0 (a list without
    // access words is left alone).
    static void InitRecordAccess(Dataset& table);

    // ---- clipboard
    // Empties the clipboard and copies the records (bookmarks in the list's display
    // order; none: the current record) into it. Only stored fields are copied, by their
    // position among the stored fields; calculated fields (the access text, a slot
    // column) are worked out by the clipboard table itself.
    static void CopyRecordsToClipboard(Dataset& table, const QList<Bookmark>& records,
                                       Dataset& clipboard);
    // True when the clipboard's records fit into the list under its maximum.
    static bool PasteFits(const Dataset& table, const Dataset& clipboard, qint64 maximum);
    // Inserts the clipboard's records before the current record, in clipboard order,
    // each through the paste callback; a name that exists already gets a space and the
    // rename counter appended (the name cut so that both fit into the name field). The
    // list's BeforePost rules are skipped, except for records from the channel clipboard.
    // A post refused for another reason, or a name that cannot be made unique within the
    // name field, stops the paste with an error naming the record; the records pasted
    // before it stay. The current record stays current.
    static void PasteFromClipboard(Dataset& table, Dataset& clipboard, qint64 maximum,
                                   const TGbkPasteCallback& paste);
    // The name a duplicate gets: base, a space and the counter, the base cut so that the
    // whole fits into size characters (size <= 0: no limit). Empty when no character of
    // the base would fit.
    static QByteArray NumberedName(const QByteArray& base, int counter, int size);

    // ---- delete, sort, find
    // Deletes the records (bookmarks), from the last to the first; none: the current
    // record. Returns the number deleted.
    static int DeleteRecords(Dataset& table, const QList<Bookmark>& records);
    // Sort List: REC_NUM_ID 1, 2, 3 ... in the order of the primary key; the list then
    // shows in key order, from its first record.
    static void RenumberRecords(Dataset& table);
    // Looks for the text in the field from the record after the current one (forward) or
    // before it, ignoring the letter case of A to Z; wholeCell: the value equals the text,
    // else contains it. At the end (beginning) of the list the user is asked whether to
    // go on from the other end; a whole pass without a match ends the search. On a match
    // it becomes the current record (true); else the cursor goes back (false).
    static bool FindText(Dataset& table, const QString& text, const QString& fieldName,
                         bool wholeCell, bool forward);
    // The text as the find compares it: its first 255 characters, A to Z in lower case.
    static QByteArray FindKey(const QByteArray& text);

    // ---- class routines used by the editors and by other parts of the program
    // Standard paste callback: every stored field of the clipboard record into the target
    // by position, then the target's own REC_ENTRY_ID back.
    static void CopyRecordKeepEntryId(Dataset& target, Dataset& source, qint64 recordNumber);
    // Paste callback that copies every stored field by position, REC_ENTRY_ID included.
    static void CopyRecordFields(Dataset& target, Dataset& source, qint64 recordNumber);
    // Looks the name up in the named-entry list of sourceList of the first present device
    // of sourceDevices and, when found, writes that entry's id into the field of the
    // current record of targetList's table of targetDevice.
    static void CopyLinkedValue(int targetDevice, const QList<int>& sourceDevices,
                                const QString& targetFieldName, const QByteArray& name,
                                int targetList, int sourceList);
    // When the target's test field is not null: target field := source field.
    static void CopyEntryIdIfLinked(Dataset& source, Dataset& target, const QString& targetField,
                                    const QString& sourceField, const QString& testField);
    // For list items of the form "text TAB value": the up to 25 characters after the TAB
    // of the item; empty past the last item.
    static QString ComboItemValue(int index, const QStringList& items);
    // The filter of the Phone Link and Address List editors: entries whose RF_LABEL is
    // not a channel range.
    static bool FilterOutChannelRanges(const RecordRef& record);
    static Filter ChannelRangeFilter();
    // Every "~" becomes a space.
    static void TildeToSpace(QString& text);
    // The REC_NUM_ID of the current record.
    static qint64 RecordNumber(Dataset& table);
};
