/*
 * Checks the 3G wizard's grid rows and whole networks, and measures the texts sent to the radio.
 * Row rules return a TNet3GCheck naming the failing column and message, so the grid can point at
 * the cell; whole-network checks and ValidateRadioTexts show the first failure in an error box
 * through fail() and return false. Both layers share the syntax helpers and Net3GContactLineCheck.
 * Every check stops at its first failure, so the order of tests fixes which message the user sees.
 */
#include "net3g/network_checks.h"

#include <QSet>

#include "net3g/net3g_strings.h"
#include "net3g/network_lines.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/text.h"

using namespace net3g_text;

namespace {

// Reads through value() rather than indexing, so a row or column that isn't there reads as empty
// text.
QString cell(const TNet3GRows& rows, int row, int column) {
    return rows.value(row).value(column);
}

bool digitsOnly(const QString& text) {
    // Only ASCII 0 to 9 count, so a sign, a blank or an empty text is no number.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

// The number of an address cell; false when it holds none.
bool addressNumber(const QString& text, qint64& value) {
    // Nine digits at most keep toLongLong far from overflow, but also reject padded text:
    // "0000000042" has ten digits and fails though its value is 42.
    if (!digitsOnly(text) || text.size() > 9) return false;
    value = text.toLongLong();
    return true;
}

// True when another row holds the same text in the column (exact comparison).
bool textTaken(const TNet3GRows& rows, int column, int row, const QString& text) {
    // Case and blanks count here: "Bob" and "bob" differ.
    for (int r = 0; r < rows.size(); ++r)
        if (r != row && cell(rows, r, column) == text) return true;
    return false;
}

QString show(const QByteArray& bytes) {
    return ruvo::cp1252ToString(bytes);
}

// Returns false so callers can write return fail(...).
bool fail(const QString& message) {
    RuvoPrompts().messageBox(message, kError, MsgIcon::Error, mbOK);
    return false;
}

QString characters(qsizetype count) {
    return count == 1 ? kOneCharacter : kCharacters.arg(count);
}

// "what" is too long by the value's length less the room it has.
QString tooLong(const QString& what, qsizetype length, qsizetype room) {
    // A 112-character line with room 100 reads "... is 12 characters too long for the radio: it
    // may have at most 100 characters."
    return kTooLongForRadio.arg(what, characters(length - room), QString::number(room));
}

// A value as a message quotes it: a long one is cut short.
QString quoted(const QByteArray& value) {
    constexpr int kShown = 60;
    const QString text = show(value);
    // Keeps the first 60 characters and adds "...", so a 200-character line is quoted as 63.
    return text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text;
}

// What a keyed line of the configuration block holds, as its message names it.
QString keyedValue(const QByteArray& key, const QByteArray& value) {
    if (key == "NetworkName") return kWhatNetworkName.arg(quoted(value));
    // The key and the domain are named without quoting their value.
    if (key == "LPKey") return kWhatLinkProtectionKey;
    if (key == "Configname") return kWhatConfigName.arg(quoted(value));
    if (key == "GatewayAddress") return kWhatGatewayAddress.arg(quoted(value));
    if (key == "EmailGatewayDomain") return kWhatDomain;
    if (key == "SelfId") return kWhatSelfAddress.arg(quoted(value));
    return kWhatLine.arg(quoted(key + ": " + value));
}

// The first line of a configuration block that the radio cannot take, named by what it
// holds; empty when every line fits.
QString configurationLineError(const QByteArray& text) {
    // Marker lines switch the part before their own length test, and only the first overlong line
    // is reported.
    enum { Header, Members, Groups } part = Header;
    // The lines as the transfer sends them: up to each zero byte of the block.
    for (const QByteArray& l : T3GNetwork::RadioBlock(text).split('\0')) {
        if (l == "-Members-") part = Members;
        if (l == "-Groups-") part = Groups;
        if (l == "-MPHeader-") part = Header;
        if (l.size() <= kNet3GMaxLineLength) continue;
        // Member and group lines are measured whole against the line limit.
        if (part == Members)
            return tooLong(kWhatMemberLine.arg(quoted(l)), l.size(), kNet3GMaxLineLength);
        if (part == Groups)
            return tooLong(kWhatGroupLine.arg(quoted(l)), l.size(), kNet3GMaxLineLength);
        // A header line without ": " is reported whole; otherwise the value's length is set
        // against the room RadioValueRoom gives its key, so the message counts only the value's
        // overflow.
        const qsizetype colon = l.indexOf(": ");
        if (colon < 0) return tooLong(kWhatLine.arg(quoted(l)), l.size(), kNet3GMaxLineLength);
        const QByteArray key = l.left(colon);
        const QByteArray value = l.mid(colon + 2);
        return tooLong(keyedValue(key, value), value.size(), T3GNetwork::RadioValueRoom(key));
    }
    return QString();
}

// A whole text longer than the radio takes (every line end one byte, as sent).
QString textLengthError(const QByteArray& text, const QString& what, const QByteArray& network) {
    const qsizetype length = T3GNetwork::RadioBlock(text).size();
    // A block of exactly kNet3GMaxTextLength bytes passes.
    if (length <= kNet3GMaxTextLength) return QString();
    return kTextTooLongForRadio.arg(what, show(network), characters(length - kNet3GMaxTextLength),
                                    QString::number(kNet3GMaxTextLength));
}

}  // namespace

// ---------------------------------------------------------------- row rules

TNet3GCheck TUIRowRules::ValidateAddress(const QString& text, int column) {
    // Anything but digits gets the not-a-number message; more than nine digits, or a value above
    // kNet3GMaxAddress, gets the range message from 0.
    if (!digitsOnly(text)) return TNet3GCheck::Fail(column, kAddressNotNumber.arg(text));
    qint64 value = 0;
    if (!addressNumber(text, value) || value > kNet3GMaxAddress)
        return TNet3GCheck::Fail(column, kOutsideRange.arg(kWordAddress, text, QStringLiteral("0"),
                                                           QString::number(kNet3GMaxAddress)));
    return TNet3GCheck::Pass();
}

TNet3GCheck TUIRowRules::AddressUnique(const TNet3GRows& rows, int column, int row) {
    const QString text = cell(rows, row, column);
    qint64 value = 0;
    // A cell without a number passes here, as ValidateAddress reports it; other rows without one
    // are skipped. Comparison is by value, so "07" and "7" clash.
    if (!addressNumber(text, value)) return TNet3GCheck::Pass();
    for (int r = 0; r < rows.size(); ++r) {
        qint64 other = 0;
        if (r != row && addressNumber(cell(rows, r, column), other) && other == value)
            return TNet3GCheck::Fail(column, kAddressNotUnique.arg(text));
    }
    return TNet3GCheck::Pass();
}

TNet3GCheck TUIRowRules::CheckNameLength(const QString& name, int maximum, int column) {
    // An empty name gets the missing-name message; anything else goes to ValidateName, so "Al"
    // fails on length.
    if (name.isEmpty()) return TNet3GCheck::Fail(column, kMemberNameMissing);
    return ValidateName(name, maximum, column);
}

TNet3GCheck TUIRowRules::ValidateName(const QString& name, int limit, int column) {
    // Three characters is the fixed minimum; the maximum is the caller's.
    if (name.size() < 3 || name.size() > limit)
        return TNet3GCheck::Fail(
            column,
            kLengthOutsideRange.arg(kWordName, name, QStringLiteral("3"), QString::number(limit)));
    return TNet3GCheck::Pass();
}

bool TUIRowRules::IsEmpty(const TNet3GRows& rows) {
    // Only a grid of one row whose columns from 1 on are all blank counts as empty; column 0 is
    // not looked at, and two blank rows are not empty.
    if (rows.size() != 1) return false;
    for (int c = 1; c < rows[0].size(); ++c)
        if (!rows[0][c].isEmpty()) return false;
    return true;
}

TNet3GCheck TUIRowRules::MemberRow(const TNet3GRows& rows, int row) {
    // A row index outside the grid passes; an empty grid fails on the address column with no
    // message.
    if (row < 0 || row >= rows.size()) return TNet3GCheck::Pass();
    if (IsEmpty(rows)) return TNet3GCheck::Fail(2, QString());
    // Member columns: 2 address, 3 name. Each test runs only while every earlier one passed.
    TNet3GCheck c = ValidateAddress(cell(rows, row, 2), 2);
    if (c.ok) c = AddressUnique(rows, 2, row);
    if (c.ok) c = CheckNameLength(cell(rows, row, 3), kNet3GNameLength, 3);
    if (c.ok && textTaken(rows, 3, row, cell(rows, row, 3)))
        c = TNet3GCheck::Fail(3, kMemberNameNotUnique.arg(cell(rows, row, 3)));
    return c;
}

TNet3GCheck TUIRowRules::GroupRow(const TNet3GRows& rows, int row, int nameLimit,
                                  const QStringList& memberAddresses) {
    if (row < 0 || row >= rows.size()) return TNet3GCheck::Pass();
    // Group columns: 1 address, 2 name, 3 member list.
    if (IsEmpty(rows)) return TNet3GCheck::Fail(1, QString());
    const QString address = cell(rows, row, 1);
    TNet3GCheck c = ValidateAddress(address, 1);
    if (c.ok) c = AddressUnique(rows, 1, row);
    if (c.ok) {
        // The address is at most nine digits by now, so toLongLong is exact.
        const qint64 value = address.toLongLong();
        for (const QString& m : memberAddresses) {
            qint64 other = 0;
            // Member addresses that aren't numbers are ignored; a group may not reuse a member's
            // number.
            if (addressNumber(m, other) && other == value) {
                c = TNet3GCheck::Fail(1, kGroupAddressNotUnique.arg(address));
                break;
            }
        }
    }
    // There is no missing-name test here: an empty group name fails the length range instead.
    if (c.ok) c = ValidateName(cell(rows, row, 2), nameLimit, 2);
    if (c.ok && textTaken(rows, 2, row, cell(rows, row, 2)))
        c = TNet3GCheck::Fail(2, kGroupNameNotUnique.arg(cell(rows, row, 2)));
    if (c.ok && cell(rows, row, 3).trimmed().isEmpty()) c = TNet3GCheck::Fail(3, kMemberListEmpty);
    return c;
}

TNet3GCheck TUIRowRules::ContactRow(const TNet3GRows& rows, int row, int gatewayType) {
    if (row < 0 || row >= rows.size()) return TNet3GCheck::Pass();
    if (IsEmpty(rows)) return TNet3GCheck::Fail(1, QString());
    const QString name = cell(rows, row, 1);
    TNet3GCheck c = CheckNameLength(name, kNet3GVeloraNameLength, 1);
    if (c.ok && textTaken(rows, 1, row, name))
        c = TNet3GCheck::Fail(1, kContactNameNotUnique.arg(name));
    // gatewayType 3 skips the email test and 2 the mobile test; any other value runs both, and an
    // empty field passes either.
    if (c.ok && gatewayType != 3 && !IsValidEmail(cell(rows, row, 2)))
        c = TNet3GCheck::Fail(2, kEmailInvalid.arg(cell(rows, row, 2)));
    if (c.ok && gatewayType != 2 && !IsValidMobile(cell(rows, row, 3)))
        c = TNet3GCheck::Fail(3, kMobileInvalid.arg(cell(rows, row, 3)));
    // Last, the whole contact line must fit the radio.
    if (c.ok) c = Net3GContactLineCheck(name, cell(rows, row, 2), cell(rows, row, 3));
    return c;
}

TNet3GCheck Net3GContactLineCheck(const QString& name, const QString& email,
                                  const QString& mobile) {
    const qsizetype length =
        Net3GContactLine(ruvo::stringToCp1252(name), ruvo::stringToCp1252(email),
                         ruvo::stringToCp1252(mobile))
            .size();
    if (length <= kNet3GMaxLineLength) return TNet3GCheck::Pass();
    // The room the name and the separators leave; the number goes in it with the e-mail
    // address unless the address is empty.
    const qsizetype room = kNet3GMaxLineLength - (length - email.size() - mobile.size());
    // With no email the overflow is laid on the mobile column; with no mobile, on the email
    // column.
    if (email.isEmpty())
        return TNet3GCheck::Fail(3, tooLong(kWhatContactMobile.arg(name), mobile.size(), room));
    if (mobile.isEmpty())
        return TNet3GCheck::Fail(2, tooLong(kWhatContactEmail.arg(name), email.size(), room));
    // With a limit of 100, a 110-byte line holding a 30-character email and a 12-digit mobile
    // leaves 68 for the rest, so room is 32; the email then may have 20 and is 10 over, matching
    // the line's overflow.
    return TNet3GCheck::Fail(
        2, tooLong(kWhatContactEmailWithMobile.arg(name), email.size(), room - mobile.size()));
}

// ---------------------------------------------------------------- syntax

bool IsValidEmail(const QString& text) {
    // An empty address passes this test.
    if (text.isEmpty()) return true;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    if (at <= 0) return false;
    if (at == text.size() - 1 || text.at(at + 1) == QLatin1Char('.')) return false;
    const QString host = text.mid(at + 1);
    const qsizetype dot = host.indexOf(QLatin1Char('.'));
    return dot >= 0 && dot != host.size() - 1;
}

// Blanks and digits may appear anywhere and a '+' only first: "+44 20" passes, "12+3" fails, and
// empty text passes.
bool IsValidMobile(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digitOrBlank =
            c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!digitOrBlank && !(i == 0 && c == QLatin1Char('+'))) return false;
    }
    return true;
}

QString Net3GDomainError(const QString& domain) {
    // Tests run in order (missing, too long, bad character, then room in the radio's line for this
    // key); the first failure is returned, empty text when all pass.
    if (domain.isEmpty()) return kDomainMissing + kDomainExample;
    if (domain.size() > kNet3GMaxDomainLength) return kDomainTooLong.arg(kNet3GMaxDomainLength);
    for (QChar c : domain) {
        const char l = c.toLatin1();
        const bool ok = (l >= 'A' && l <= 'Z') || (l >= 'a' && l <= 'z') ||
                        (l >= '0' && l <= '9') || l == '.' || l == '-';
        // Only ASCII letters, digits, '.' and '-' pass; any other character, accented letters
        // included, fails.
        if (!ok || c.unicode() > 127) return kDomainInvalid + kDomainExample;
    }
    const int room = T3GNetwork::RadioValueRoom("EmailGatewayDomain");
    if (domain.size() > room) return tooLong(kWhatDomain, domain.size(), room);
    return QString();
}

// ---------------------------------------------------------------- whole network

bool ValidateMembers(const T3GNetwork& network) {
    // A network with GatewayType other than 0 needs at least one member.
    if (network.GatewayType != 0 && network.Members.isEmpty()) return fail(kGatewayNeedsMember);
    for (const QByteArray& line : network.Members) {
        const QByteArray name = Net3GMemberOf(line).name;
        // Member names are held to the data applications' name length whatever the gateway type.
        if (name.size() > kNet3GVeloraNameLength)
            return fail(kMemberNameInvalid.arg(show(name)) +
                        kNameLongForVelora.arg(kNet3GVeloraNameLength));
    }
    // The count limit is tested last, so an overlong name is reported before it.
    if (network.Members.size() > kNet3GMaxMembers)
        return fail(kTooManyMembers.arg(kNet3GMaxMembers));
    return true;
}

bool ValidateContacts(const T3GNetwork& network) {
    QStringList contactNames;
    QSet<QString> folded;
    QList<T3GContactLine> contacts;
    for (const QByteArray& line : network.ExternalContacts) contacts << Net3GContactOf(line);
    // Length and duplicates are checked per contact, with duplicates found case-folded, so "Bob"
    // and "bob" clash here though the grid lets them pass.
    for (const T3GContactLine& c : contacts) {
        const QString name = show(c.name);
        const TNet3GCheck length = TUIRowRules::CheckNameLength(name, kNet3GVeloraNameLength, 1);
        if (!length.ok) return fail(length.message);
        if (folded.contains(name.toCaseFolded())) return fail(kContactNameNotUnique.arg(name));
        folded.insert(name.toCaseFolded());
        contactNames << name;
    }
    QSet<QString> memberNames;
    for (const QByteArray& line : network.Members)
        memberNames.insert(show(Net3GMemberOf(line).name).toCaseFolded());
    // Clashes with member names are also found case-folded.
    for (const QString& name : contactNames)
        if (memberNames.contains(name.toCaseFolded()))
            return fail(kContactClashesWithMember.arg(name));
    if (network.GatewayType != 3)
        for (const T3GContactLine& c : contacts)
            if (!IsValidEmail(show(c.email))) return fail(kEmailInvalid.arg(show(c.email)));
    if (network.GatewayType != 2)
        for (const T3GContactLine& c : contacts)
            if (!IsValidMobile(show(c.mobile))) return fail(kMobileInvalid.arg(show(c.mobile)));
    // After the field tests, each contact's line must fit the radio.
    for (const T3GContactLine& c : contacts) {
        const TNet3GCheck line = Net3GContactLineCheck(show(c.name), show(c.email), show(c.mobile));
        if (!line.ok) return fail(line.message);
    }
    // With a gateway, its address must equal some member's address byte for byte.
    if (network.GatewayType != 0) {
        bool found = false;
        for (const QByteArray& line : network.Members)
            found = found || Net3GMemberOf(line).address == network.GatewayAddress;
        if (!found) return fail(kGatewayInvalid);
    }
    // The contact count limit is tested only once every contact has passed.
    if (contacts.size() > kNet3GMaxContacts) return fail(kTooManyContacts.arg(kNet3GMaxContacts));
    return true;
}

QString Net3GRadioTextsError(const T3GNetwork& network, bool withContacts) {
    // The configuration block is checked line by line, then as a whole; contacts are looked at
    // only when asked for and when the configuration passed.
    const QByteArray configuration = network.GetRadioConfigText();
    QString error = configurationLineError(configuration);
    if (error.isEmpty()) error = textLengthError(configuration, kWhatConfiguration, network.Name);
    if (!error.isEmpty() || !withContacts) return error;
    for (const QByteArray& line :
         T3GNetwork::RadioBlock(network.GetRadioContactsText()).split('\0')) {
        // Only the first overlong contact line is reported; Net3GContactLineCheck names the field
        // that overflows, and when it finds none the line is quoted whole.
        if (line.size() <= kNet3GMaxLineLength) continue;
        const T3GContactLine c = Net3GContactOf(line);
        const TNet3GCheck check =
            Net3GContactLineCheck(show(c.name), show(c.email), show(c.mobile));
        return check.ok ? tooLong(kWhatLine.arg(quoted(line)), line.size(), kNet3GMaxLineLength)
                        : check.message;
    }
    // With every line short enough, the contacts block is measured as a whole.
    return textLengthError(network.GetRadioContactsText(), kWhatContacts, network.Name);
}

bool ValidateRadioTexts(const T3GNetwork& network, bool withContacts) {
    // True with no message when the texts fit; otherwise the error box is shown and false
    // returned.
    const QString error = Net3GRadioTextsError(network, withContacts);
    return error.isEmpty() || fail(error);
}
