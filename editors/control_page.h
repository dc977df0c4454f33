#pragma once
// The page of the Control List window without the window: which items of a device's
// Control List are shown for the radio type, the access words and the [Hiding] options,
// what kind of control each one gets with its range, entries and limits (all read from
// the item definition's type description), and how a stored value becomes the text a
// control shows and back. The Control List window builds its rows from
// CtrPreparePage; the tests and the benchmark read the same descriptions.
//
// Item values are bytes as the Control List stores them: the byte A5 alone is "no
// limit", a memo ends each line with the byte 03, item 108 holds the self addresses
// "address/network" joined by ",".

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;

// The kind of control of an item, by the first letter of its type description.
enum class TCtrItemKind {
    None,         // V, S, D, x and any other letter: no row
    Text,         // T: one-line edit (a password edit for items 106, 119 and 162)
    List,         // E: drop-down list, the value is the entry index
    Number,       // R, N: spin edit, the value is the shown number times the scale
    Memo,         // M: lines, each stored with the byte 03 after it
    AddressGrid,  // W: the self addresses of item 108
};

// The "no limit" value of the Control List.
inline const QByteArray kCtrNoLimit = QByteArray(1, '\xA5');
// The first and last of the ten message texts whose total length is checked.
constexpr int kCtrFirstMessageItem = 200;
constexpr int kCtrLastMessageItem = 209;
constexpr int kCtrMessagesTotalMax = 1000;
constexpr int kCtrAddressItem = 108;
constexpr int kCtrChannelLimitItem = 2;

// One item as its definition and the radio type describe its control.
struct TCtrItemDescription {
    int itemId = 0;
    char letter = 0;
    TCtrItemKind kind = TCtrItemKind::None;
    QByteArray name;       // DFN_NAME: the record's ITEM_NAME
    QByteArray label;      // DFN_ABBREV, or DFN_NAME when it has none
    QByteArray typeDescr;  // TYPE_DESCR (item 90's entries may come from the radio type)
    bool isoProgOnly = false;
    QByteArray unit;  // E, R, N: the text after "|"

    // Text: at most maxLength characters; password edits take digits only.
    int maxLength = 0;
    bool password = false;
    // List: the entries after the first "~" up to "|".
    QList<QByteArray> entries;
    // Number: the range in shown units, the step, the scale between the shown and the
    // stored number, the decimals shown and the longest text the edit needs.
    double minimum = 0;
    double maximum = 0;
    double increment = 1;
    int scale = 1;
    int decimals = 0;
    int textLength = 0;
    bool emptyAllowed = false;  // items 95 and 96 may be empty
    bool noLimitAllowed = false;
    // Memo: the width in characters, the line limit and the length limit.
    int memoColumns = 0;
    int maxLines = 0;
    int memoMaxLength = 0;
};

// One row of the page: the item's description with its record's value and access word.
struct TCtrPageItem {
    TCtrItemDescription description;
    QByteArray value;
    int accessWord = 0;
    // ISO_PROG_ONLY set, or Factory Locked in the access word: shown, never changed.
    bool readOnly = false;
};

// The [Hiding] options that show items hidden or locked at a level.
struct TCtrHidingOptions {
    bool showUserHidden = false;
    bool showUserLocked = false;
    bool showAdminHidden = false;
    bool showAdminLocked = false;
    bool showFactoryHidden = false;
    bool showFactoryLocked = false;
    // The options as the settings hold them now.
    static TCtrHidingOptions FromSettings();
    bool operator==(const TCtrHidingOptions& other) const = default;
};

class TCtrControlPage {
  public:
    // The kind of a type description's first letter.
    static TCtrItemKind KindOf(const QByteArray& typeDescr);
    // Describes an item's control; the radio type chooses item 90's entries and the
    // maxima of items 2, 10, 22 and 170.
    static TCtrItemDescription Describe(int itemId, const QByteArray& name,
                                        const QByteArray& abbreviation, const QByteArray& typeDescr,
                                        bool isoProgOnly, const QString& radioType);
    // True when the radio type never shows the item.
    static bool HiddenForRadioType(int itemId, const QString& radioType);
    // True when the item's access word (or its being set at the factory only) hides it
    // under the options.
    static bool HiddenByAccess(int accessWord, bool isoProgOnly, const TCtrHidingOptions& options);
    // The rows of the Control List of the slot (the device that holds list 0) in
    // definition order: every definition of the device (every one in a Mobile system)
    // whose type is not "x" has its record, added from the radio type's default of the
    // same item when it is missing; the hidden items and the kinds without a control
    // are left out. The definitions table keeps its filters and index.
    static QList<TCtrPageItem> Prepare(int slot, Dataset& controlTable,
                                       const TCtrHidingOptions& options, const QString& radioType);

    // ---- values
    // The text a number control shows for a stored value: value / scale with the item's
    // decimals; empty for an empty value of items 95 and 96; "no limit" for A5.
    static QString ShownNumber(const TCtrItemDescription& item, const QByteArray& value);
    // The value a number control stores for its text: shown x scale, rounded; A5 for "no
    // limit"; empty for an empty text of items 95 and 96. False when the text is not a
    // number in the item's range (the stored value then stays).
    static bool StoredNumber(const TCtrItemDescription& item, const QString& shown,
                             QByteArray& value);
    // The entry a list value selects (item 87: empty is entry 0); -1 for none.
    static int ListIndex(const TCtrItemDescription& item, const QByteArray& value);
    // The value a list stores for an entry (item 87 stores entry 0 as empty).
    static QByteArray ListValue(const TCtrItemDescription& item, int index);
    // The lines of a memo value (each line of the value ends with the byte 03).
    static QStringList MemoLines(const QByteArray& value);
    static QByteArray MemoValue(const QStringList& lines, int maxLines);
    // Item 39's entries (indexes into its full list) for item 92's entry: entry 0, plus
    // 1, 2 and 3 for entry 1, 2 for 2, 3 for 3.
    static QList<int> PositionSourceEntries(int gpsModeIndex);
    // The total length of the message texts (items 200 to 209) of a Control List.
    static int MessagesLength(const Dataset& controlTable);
    // The text of the over-limit warning, or empty while the total is within the limit.
    static QString MessagesWarning(int total);
    // The self addresses of item 108: the value split at ",", at most 20.
    static QList<QByteArray> AddressCells(const QByteArray& value);
};

// Whether an item is one of the three password items (106, 119, 162).
bool CtrIsPasswordItem(int itemId);
