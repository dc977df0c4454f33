#pragma once
// The Control List routines that other parts of the program call without the Control
// List window: the rules by which some items follow others, bringing a device's Control
// List in line with the item definitions, the filters that select a device's definitions
// and defaults, the type-description tokens and the text form of the address grid.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "profile/access_text.h"
#include "profile/system_model.h"

class Dataset;

// One control item while a list is rebuilt.
class TCtrBookRecord : public TSyxBookRec {
  public:
    int itemNumber = 0;
    QByteArray itemName;
    int accessWord = 0;
    QByteArray value;
};

// The address grid of item 108: 20 address cells (rows 1 to 20 of column 1).
constexpr int kCtrAddressRows = 20;
constexpr int kCtrAddressTextMax = 1200;

// The class routines of the Control List window that need no window.
class TCtrControlBookServices {
  public:
    // For the item current in the control table (its definition current in the
    // definitions table): whether another item forces it off or on. Moves the control
    // table's cursor; the caller restores it.
    static void CtrGetItemDependency(Dataset& controlTable, bool& forcedOff, bool& forcedOn);
    // The option items (1001 to 1999) of the control table that follow the item just
    // changed: each one whose rule looks at that item and whose value is not "2"
    // (standard) gets its dependency as a loaded Control List does ("0" forced off, "1"
    // forced on, "-1" both; neither leaves it). Returns the items whose value changed.
    // The control table's cursor and the definitions' filters and index are kept.
    static QList<int> CtrFollowDependencies(Dataset& controlTable, int changedItem);
    // The items an item's dependency rule looks at (none for an item without one).
    static QList<int> CtrDependencySources(int item, const QByteArray& typeDescr);
    // Keeps the items of the device's definitions, in definition order.
    static void CtrSyncControlList(int slot, Dataset& controlTable);
    static void CtrFilterDefinitions(int slot);
    static void CtrFilterDefinitionsByDevice(int slot);
    // The next token of a type description, from position up to one of "~", "|", ",",
    // "$", ";" or the end; the position ends on the separator.
    static QByteArray CtrNextOptionToken(const QByteArray& text, int& position);
    // The same, stopping only at "~" or "|".
    static QByteArray CtrNextComboItem(const QByteArray& text, int& position);

    // Called around the rebuild of a Control List so that an open window does not see
    // its rows change one by one (the window installs them).
    static std::function<void()> detachWindowChangeEvent;
    static std::function<void()> attachWindowChangeEvent;
};

// The addresses of the cells joined by ","; over 1200 characters the user is warned and
// the last addresses are dropped (their cells and every later cell cleared).
QByteArray CtrAddressGridToText(QList<QByteArray>& cells);
// Sorts the first 20 cells as text, empty cells to the end.
void GridSort(QList<QByteArray>& cells);
// The address text shared by the Control List window and the Edit Address dialog.
QByteArray& CtrAddressText();
