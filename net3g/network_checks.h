#pragma once
// The rules of a 3G network's members, groups and external contacts, without a window:
// the address and name rules of the wizard's grids, the check of one grid row as each
// grid makes it, the e-mail and mobile-number syntax, and the two checks of a whole
// network that the wizard and the export run. The grid editors (net3g/ui) show what a
// failed rule says and put the cursor on the column it names.

#include <QList>
#include <QString>
#include <QStringList>

class T3GNetwork;

// The outcome of a rule: passed, or the message to show (caption "Error", after an
// error beep) and the grid column the cursor goes back to.
struct TNet3GCheck {
    bool ok = true;
    int column = 0;
    QString message;
    static TNet3GCheck Pass() { return {}; }
    static TNet3GCheck Fail(int column, const QString& message) { return {false, column, message}; }
};

// The data rows of a grid as texts: one list per row, columns 0 (the marker column,
// unused) to 3, as the grid shows them.
using TNet3GRows = QList<QStringList>;

constexpr int kNet3GMaxAddress = 1022;
constexpr int kNet3GMaxMembers = 1023;   // rows of the members and groups grids
constexpr int kNet3GMaxContacts = 1000;  // rows of the contacts grid
constexpr int kNet3GVeloraNameLength = 8;
constexpr int kNet3GNameLength = 15;
constexpr int kNet3GMaxDomainLength = 253;

// The row rules of the three grids.
class TUIRowRules {
  public:
    // Digits only, and 0 to 1022.
    static TNet3GCheck ValidateAddress(const QString& text, int column);
    // No other row holds the same number in the column.
    static TNet3GCheck AddressUnique(const TNet3GRows& rows, int column, int row);
    // A name of 3 to maximum characters; an empty name has its own message.
    static TNet3GCheck CheckNameLength(const QString& name, int maximum, int column);
    // A name of 3 to limit characters (the length message alone).
    static TNet3GCheck ValidateName(const QString& name, int limit, int column);
    // Exactly one row, with every cell from column 1 on empty.
    static bool IsEmpty(const TNet3GRows& rows);

    // Members: address (2), its uniqueness, the name (3) of 3 to 15 characters, its
    // uniqueness among the member names.
    static TNet3GCheck MemberRow(const TNet3GRows& rows, int row);
    // Groups: address (1), unique among the groups and the members' addresses, the name
    // (2) within the editor's limit, unique among the group names, a member list (3).
    static TNet3GCheck GroupRow(const TNet3GRows& rows, int row, int nameLimit,
                                const QStringList& memberAddresses);
    // Contacts: name (1) of 3 to 8 characters, unique; the e-mail address (2) unless the
    // gateway is SMS only (3), the mobile number (3) unless it is e-mail only (2).
    static TNet3GCheck ContactRow(const TNet3GRows& rows, int row, int gatewayType);
};

// E-mail syntax: empty, or text, "@", a host part that does not start with "." and holds
// a "." that is not its last character. Further at signs and blanks are not tested.
bool IsValidEmail(const QString& text);
// Mobile-number syntax: empty, or a blank, "+" or digit followed by blanks and digits.
bool IsValidMobile(const QString& text);
// The domain of the e-mail gateway: 1 to 253 letters, digits, "." and "-", and no longer
// than its line of the radio's configuration leaves room for; the message of the first
// failing rule, empty when the domain is good.
QString Net3GDomainError(const QString& domain);

// A contact line ("NAME=email,mobile") the radio cannot take: the message names the e-mail
// address or the mobile number and by how much the line is too long, and the column (2 or
// 3) goes back to it; passes when the line fits.
TNet3GCheck Net3GContactLineCheck(const QString& name, const QString& email, const QString& mobile);
// The first line of the network's radio texts (the configuration, and the external
// contacts when asked for) that the radio cannot take, or a text longer than it takes: a
// message that names the value and by how much it is too long; empty when they fit.
QString Net3GRadioTextsError(const T3GNetwork& network, bool withContacts);
// The same check before Finish and Export: shows the message (caption "Error") and
// returns false when the radio cannot take the texts.
bool ValidateRadioTexts(const T3GNetwork& network, bool withContacts);

// The members of a network for the data applications: at least one when a gateway is
// used, names of at most 8 characters, at most 1023 members. Shows the message of the
// first failure (caption "Error") and returns false.
bool ValidateMembers(const T3GNetwork& network);
// The external contacts: names of 3 to 8 characters unique without regard to case and
// different from every member's name, valid e-mail addresses and mobile numbers (those
// the gateway type uses), a gateway member that exists, at most 1000 contacts.
bool ValidateContacts(const T3GNetwork& network);
