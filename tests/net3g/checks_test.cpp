// The rules of a 3G network without a window: the e-mail and mobile syntax, the grid row
// rules of the wizard's three grids, the domain rule and the two whole-network checks.
#include <gtest/gtest.h>

#include <functional>

#include "../support/scripted_prompts.h"
#include "net3g/network_checks.h"
#include "net3g/network_lines.h"
#include "profile/networks_3g.h"

namespace {

// The cases show the rule: empty text passes; otherwise there must be text before the first at
// sign, and after it a dot with text on each side. Spaces and later at signs are not looked at.
TEST(Net3GSyntax, EmailAddresses) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},
        {"joe@example.org", true},
        {"a@b.c", true},
        {"a@@b.c", true},  // further at signs are not tested
        {"a b@c d.e", true},
        {"@example.org", false},
        {"joe.example.org", false},
        {"joe@", false},
        {"joe@.org", false},
        {"joe@example", false},
        {"joe@example.", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromLatin1(c.text)), c.valid) << c.text;
}

// Empty text passes; otherwise only digits and spaces, with at most one '+' and only at the start.
// A lone '+' and a leading space pass; a hyphen, a letter or a second '+' fail.
TEST(Net3GSyntax, MobileNumbers) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"", true},          {"+44 1234 567", true}, {"0123", true}, {" 12", true},  {"+", true},
        {"555-0101", false}, {"+44+1", false},       {"12a", false}, {"++1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidMobile(QString::fromLatin1(c.text)), c.valid) << c.text;
}

// An empty domain gets a message naming an example, an underscore or a non-ASCII letter is
// rejected, and more than 253 characters gets a message of its own.
TEST(Net3GSyntax, EmailDomains) {
    EXPECT_TRUE(Net3GDomainError(QStringLiteral("mail.example-1.org")).isEmpty());
    EXPECT_EQ(Net3GDomainError(QString(254, QLatin1Char('a'))),
              QStringLiteral("The email gateway domain name has more than 253 characters"));
    EXPECT_TRUE(Net3GDomainError(QString()).startsWith(
        QStringLiteral("An email domain name must be specified, for example '")));
    EXPECT_TRUE(Net3GDomainError(QStringLiteral("mail_x.org"))
                    .startsWith(QStringLiteral("The domain name is not valid.\r\n\r\n")));
    EXPECT_FALSE(Net3GDomainError(QStringLiteral("mäil.org")).isEmpty());
    // Its line of the radio's configuration ("EmailGatewayDomain: " and the domain) holds at
    // most 100 characters.
    EXPECT_TRUE(Net3GDomainError(QString(76, QLatin1Char('a')) + QStringLiteral(".org")).isEmpty());
    // The radio's line leaves 100 - 20 = 80 characters for the domain: 76 + 4 = 80 passes and 81
    // is 1 over.
    EXPECT_EQ(Net3GDomainError(QString(77, QLatin1Char('a')) + QStringLiteral(".org")),
              QStringLiteral("The email gateway domain name is 1 character too long for the "
                             "radio: it may have at most 80 characters."));
    // 253 characters is within the first limit, so the radio's limit applies: 253 - 80 = 173 too
    // many.
    EXPECT_EQ(Net3GDomainError(QString(253, QLatin1Char('a'))),
              QStringLiteral("The email gateway domain name is 173 characters too long for the "
                             "radio: it may have at most 80 characters."));
}

// Builds a grid from a brace list; each inner list is one row of cells, indexed from 0. Cell 0 is
// empty in every case here.
TNet3GRows rows(std::initializer_list<QStringList> list) {
    return TNet3GRows(list);
}

// MemberRow checks one row and returns ok, the column of the cell at fault (address 2, name 3) and
// the message. Addresses must be numbers from 0 to 1022 and unique as numbers, so "007" clashes
// with "7"; names are required, 3 to 15 characters long and unique. A duplicate is reported on the
// later row, the one checked.
TEST(Net3GRowRules, MemberRows) {
    const struct {
        TNet3GRows rows;
        int row;
        bool ok;
        int column;
        const char* message;
    } cases[] = {
        {rows({{"", "", "7", "ALPHA"}}), 0, true, 0, ""},
        {rows({{"", "", "", ""}}), 0, false, 2, ""},  // an empty grid is no row to leave
        {rows({{"", "", "1023", "ALPHA"}}), 0, false, 2,
         "Address 1023 is outside the range 0 to 1022"},
        {rows({{"", "", "7x", "ALPHA"}}), 0, false, 2,
         "Address '7x' is not valid.\r\n\r\nAn address must be a number"},
        {rows({{"", "", "", "ALPHA"}}), 0, false, 2,
         "Address '' is not valid.\r\n\r\nAn address must be a number"},
        {rows({{"", "", "7", "ALPHA"}, {"", "", "007", "BRAVO"}}), 1, false, 2,
         "Address '007' is not unique"},
        {rows({{"", "", "7", ""}}), 0, false, 3, "A member name must be specified"},
        {rows({{"", "", "7", "AB"}}), 0, false, 3,
         "Name AB has a length outside the range 3 to 15"},
        {rows({{"", "", "7", "ABCDEFGHIJKLMNOP"}}), 0, false, 3,
         "Name ABCDEFGHIJKLMNOP has a length outside the range 3 to 15"},
        {rows({{"", "", "7", "ALPHA"}, {"", "", "8", "ALPHA"}}), 1, false, 3,
         "Member name 'ALPHA' is not unique"},
        {rows({{"", "", "7", "ALPHA"}}), 5, true, 0, ""},  // outside the data rows
    };
    for (const auto& c : cases) {
        const TNet3GCheck r = TUIRowRules::MemberRow(c.rows, c.row);
        EXPECT_EQ(r.ok, c.ok) << c.message;
        EXPECT_EQ(r.column, c.column) << c.message;
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    }
}

// GroupRow checks the last row against the rows before it and the member addresses 1 and 12, with
// the name length limit passed in: address in column 1, name 2, member list 3. "012" clashes with
// member 12 once leading zeros are ignored, an empty name fails the length rule with a blank where
// the name goes, and a member list of spaces counts as empty.
TEST(Net3GRowRules, GroupRows) {
    const QStringList members = {QStringLiteral("1"), QStringLiteral("12")};
    const struct {
        TNet3GRows rows;
        int limit;
        bool ok;
        int column;
        const char* message;
    } cases[] = {
        {rows({{"", "20", "TEAM", "ALPHA"}}), 15, true, 0, ""},
        {rows({{"", "012", "TEAM", "ALPHA"}}), 15, false, 1,
         "Address '012' is not unique.\r\n\r\nAddresses must be unique across all network members "
         "and groups"},
        {rows({{"", "20", "TEAM", "ALPHA"}, {"", "20", "TWO", "ALPHA"}}), 15, false, 1,
         "Address '20' is not unique"},
        {rows({{"", "20", "", "ALPHA"}}), 15, false, 2,
         "Name  has a length outside the range 3 to 15"},
        {rows({{"", "20", "TEAMTEAMX", "ALPHA"}}), 8, false, 2,
         "Name TEAMTEAMX has a length outside the range 3 to 8"},
        {rows({{"", "20", "TEAM", "ALPHA"}, {"", "21", "TEAM", "ALPHA"}}), 15, false, 2,
         "Group name 'TEAM' is not unique"},
        {rows({{"", "20", "TEAM", "  "}}), 15, false, 3, "Member list cannot be empty"},
    };
    for (const auto& c : cases) {
        const TNet3GCheck r = TUIRowRules::GroupRow(c.rows, c.rows.size() - 1, c.limit, members);
        EXPECT_EQ(r.ok, c.ok) << c.message;
        EXPECT_EQ(r.column, c.column) << c.message;
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    }
}

// ContactRow checks the name (column 1, 3 to 8 characters, unique), the e-mail (2) and the mobile
// (3). The gateway type picks which of the last two are checked: type 1 both, type 2 only the
// e-mail, type 3 only the mobile.
TEST(Net3GRowRules, ContactRowsFollowTheGatewayType) {
    const struct {
        TNet3GRows rows;
        int gatewayType;
        bool ok;
        int column;
        const char* message;
    } cases[] = {
        {rows({{"", "JOE", "joe@x.org", "+1 2"}}), 1, true, 0, ""},
        {rows({{"", "JOE", "bad", "+1 2"}}), 1, false, 2, "The email address 'bad' is not valid"},
        {rows({{"", "JOE", "bad", "+1 2"}}), 3, true, 0, ""},       // SMS only: e-mail not used
        {rows({{"", "JOE", "joe@x.org", "1-2"}}), 2, true, 0, ""},  // e-mail only
        {rows({{"", "JOE", "joe@x.org", "1-2"}}), 1, false, 3,
         "The mobile number '1-2' is not valid.\r\n\r\nThis number may start with a '+' symbol "
         "but, otherwise, cannot contain characters other than numbers and spaces"},
        {rows({{"", "JOSEPHINE", "", ""}}), 1, false, 1,
         "Name JOSEPHINE has a length outside the range 3 to 8"},
        {rows({{"", "JOE", "", ""}, {"", "JOE", "", ""}}), 1, false, 1,
         "Contact name 'JOE' is not unique"},
        // A contact line "NAME=email,mobile" holds at most 100 characters.
        {rows({{"", "JOSEPHIN", QString(79, 'j') + "@x.org", "+44 1"}}), 1, true, 0, ""},
        {rows({{"", "JOSEPHIN", QString(80, 'j') + "@x.org", "+44 1"}}), 1, false, 2,
         "The email address of contact 'JOSEPHIN' (with its mobile number) is 1 character too "
         "long for the radio: it may have at most 85 characters."},
        {rows({{"", "JOE", QString(90, 'j') + "@x.org", ""}}), 2, false, 2,
         "The email address of contact 'JOE' is 1 character too long for the radio: it may have "
         "at most 95 characters."},
        {rows({{"", "JOE", "", "+" + QString(100, '1')}}), 3, false, 3,
         "The mobile number of contact 'JOE' is 6 characters too long for the radio: it may "
         "have at most 95 characters."},
    };
    for (const auto& c : cases) {
        // The room for e-mail and mobile is 100 minus the name and the line's '=' and ','.
        // JOSEPHIN with mobile "+44 1" leaves 100 - 8 - 2 - 5 = 85, so an e-mail of 86 is 1 over;
        // under type 2 JOE leaves 95, so 96 is 1 over; under type 3 a mobile of 101 is 6 over the
        // same 95.
        const TNet3GCheck r = TUIRowRules::ContactRow(c.rows, c.rows.size() - 1, c.gatewayType);
        EXPECT_EQ(r.ok, c.ok) << c.message;
        EXPECT_EQ(r.column, c.column) << c.message;
        EXPECT_EQ(r.message, QString::fromLatin1(c.message));
    }
}

// ValidateMembers shows its error in a message box, which ScriptedPrompts records. An empty list
// passes until gateway type 1 is set, which needs at least one member; then a name over 8
// characters fails, and 1024 entries are one too many while 1023 pass.
TEST(Net3GNetworkChecks, Members) {
    ScriptedPrompts prompts;
    T3GNetwork n("N");
    EXPECT_TRUE(ValidateMembers(n));
    n.SetGatewayType(1);
    EXPECT_FALSE(ValidateMembers(n));
    EXPECT_EQ(prompts.boxes.last().text,
              QStringLiteral("You must specify at least one network member to use with the "
                             "Halvern VeloraNet gateway."));
    EXPECT_EQ(prompts.boxes.last().caption, QStringLiteral("Error"));
    n.Members = {"12=ALPHABETA,"};
    EXPECT_FALSE(ValidateMembers(n));
    EXPECT_EQ(prompts.boxes.last().text,
              QStringLiteral("The member name 'ALPHABETA' is not valid.\r\n\r\nYou cannot use "
                             "Halvern Velora data applications if the network contains any "
                             "members with a name longer than 8 characters"));
    n.Members.clear();
    // Lines with addresses 0 to 1023 and names M0 to M1023; removing the last leaves exactly the
    // 1023 allowed.
    for (int i = 0; i < 1024; ++i)
        n.Members << QByteArray::number(i) + "=M" + QByteArray::number(i) + ",";
    EXPECT_FALSE(ValidateMembers(n));
    EXPECT_EQ(prompts.boxes.last().text,
              QStringLiteral("The number of member entries cannot exceed 1023"));
    n.Members.removeLast();
    EXPECT_TRUE(ValidateMembers(n));
}

// Each case has member ALPHA at address 12, which is also the gateway address, and a failing case
// must show exactly one box whose text starts with the message. Contact names are compared without
// regard to case, against each other and against member names; the gateway type decides whether
// the e-mail or the mobile is checked.
TEST(Net3GNetworkChecks, Contacts) {
    const struct {
        int gatewayType;
        QList<QByteArray> contacts;
        const char* message;  // empty: valid
    } cases[] = {
        {1, {"JOE=joe@x.org,+1"}, ""},
        {1, {"JO=joe@x.org,"}, "Name JO has a length outside the range 3 to 8"},
        {1, {"JOE=a@b.c,", "joe=d@e.f,"}, "Contact name 'joe' is not unique"},
        {1,
         {"alpha=a@b.c,"},
         "Contact name 'alpha' is not unique.\r\n\r\nNames must be unique across all network "
         "members and external contacts"},
        {1, {"JOE=bad,"}, "The email address 'bad' is not valid"},
        {3, {"JOE=bad,"}, ""},
        {1, {"JOE=,1-2"}, "The mobile number '1-2' is not valid."},
        {2, {"JOE=,1-2"}, ""},
        {2,
         {"JOE=" + QByteArray(90, 'j') + "@x.org,"},
         "The email address of contact 'JOE' is 1 character too long for the radio: it may have "
         "at most 95 characters."},
    };
    for (const auto& c : cases) {
        ScriptedPrompts prompts;
        T3GNetwork n("N");
        n.Members = {"12=ALPHA,"};
        n.SetGatewayType(c.gatewayType);
        n.SetGatewayAddress("12");
        n.ExternalContacts = c.contacts;
        const bool valid = ValidateContacts(n);
        // An empty message means the case must pass.
        EXPECT_EQ(valid, *c.message == 0) << c.message;
        if (!valid) {
            ASSERT_EQ(prompts.boxes.size(), 1);
            EXPECT_TRUE(prompts.boxes[0].text.startsWith(QString::fromLatin1(c.message)))
                << prompts.boxes[0].text.toStdString();
        }
    }
    ScriptedPrompts prompts;
    T3GNetwork n("N");
    n.Members = {"12=ALPHA,"};
    n.SetGatewayType(1);
    // No member has address 13, so the gateway does not point at a member.
    n.SetGatewayAddress("13");
    EXPECT_FALSE(ValidateContacts(n));
    EXPECT_EQ(prompts.boxes.last().text, QStringLiteral("The VeloraNet gateway is invalid"));
    n.SetGatewayAddress("12");
    // 1001 contacts, C1000 to C2000, each otherwise valid, so only the count of 1000 can fail.
    for (int i = 0; i < 1001; ++i) n.ExternalContacts << "C" + QByteArray::number(1000 + i) + "=,1";
    EXPECT_FALSE(ValidateContacts(n));
    EXPECT_EQ(prompts.boxes.last().text,
              QStringLiteral("The number of external contact entries cannot exceed 1000"));
}

// Before Finish and Export: every line of the radio texts fits a part of the transfer and
// each text its length; the message names the value and by how much it is too long.
TEST(Net3GNetworkChecks, RadioTexts) {
    // allMembers holds the 1023 addresses, each after a comma: its digits come to 10 + 180 + 2700
    // + 92 = 2982 and its commas to 1023, 4005 characters in all. Each of the 14 groups built from
    // it is thus a line of about 4000 characters, so one group fewer brings the 1757 characters
    // over the limit back under it.
    QByteArray allMembers;  // 1023 members: 1000 to 1022 and 0 to 999
    QList<QByteArray> members;
    for (int i = 0; i < 1023; ++i) {
        const QByteArray address = QByteArray::number((i + 1000) % 1023);
        members << address + "=M" + QByteArray::number(i) + ",";
        allMembers += "," + address;
    }
    QList<QByteArray> fullGroups;
    for (int g = 0; g < 14; ++g)
        fullGroups << "5" + QByteArray::number(g) + "=G" + QByteArray::number(g) + ",G" +
                          allMembers;
    const struct {
        const char* what;
        std::function<void(T3GNetwork&)> change;
        bool withContacts;
        QString message;  // empty: the radio takes it
    } cases[] = {
        {"groups of the longest names and 4-digit members",
         [](T3GNetwork& n) {
             // Names at the longest, 15 characters, and a group line of 22 + 40 x 5 = 222
             // characters, which the radio still takes.
             n.Members = {"1000=ABCDEFGHIJKLMNO,", "1001=BCDEFGHIJKLMNOP,"};
             QByteArray g = "1022=ABCDEFGHIJKLMNO,G";
             for (int i = 0; i < 40; ++i) g += ",1000";
             n.Groups = {g};
         },
         true, ""},
        {"a member line from a damaged file",
         [](T3GNetwork& n) { n.Members = {"1=" + QByteArray(120, 'A') + ","}; }, true,
         "The member line '1=" + QString(58, 'A') +
             "...' is "
             "23 characters too long for the radio: it may have at most 100 characters."},
        {"a group whose name cannot be cut",
         [](T3GNetwork& n) { n.Groups = {"7=" + QByteArray(99, 'G') + ",G,1"}; }, true,
         "The group line '7=" + QString(58, 'G') +
             "...' is "
             "2 characters too long for the radio: it may have at most 100 characters."},
        {"a domain of 81 characters with the data applications",
         [](T3GNetwork& n) {
             // With the data applications on, the domain is sent and held to 80 characters; the
             // next case shows that without them the same 81 characters pass.
             n.SetHasMessaging(true);
             n.SetEmailGatewayDomain(QByteArray(77, 'd') + ".org");
         },
         true,
         "The email gateway domain name is 1 character too long for the radio: it may have at "
         "most 80 characters."},
        {"the same domain without them (not sent)",
         [](T3GNetwork& n) { n.SetEmailGatewayDomain(QByteArray(77, 'd') + ".org"); }, true, ""},
        {"a contact line of 101 characters",
         [](T3GNetwork& n) { n.ExternalContacts = {"JOE=" + QByteArray(90, 'j') + "@x.org,"}; },
         true,
         "The email address of contact 'JOE' is 1 character too long for the radio: it may have "
         "at most 95 characters."},
        {"the same contact when the contacts are not kept",
         [](T3GNetwork& n) { n.ExternalContacts = {"JOE=" + QByteArray(90, 'j') + "@x.org,"}; },
         false, ""},
        {"1023 members in 14 groups of them all",
         [&](T3GNetwork& n) {
             n.Members = members;
             n.Groups = fullGroups;
         },
         true,
         "The 3G configuration text of network 'NET1' is 1757 characters too long for the "
         "radio: it may have at most 65535 characters."},
        {"700 contact lines of 99 characters",
         [](T3GNetwork& n) {
             // Each line is 5 + 1 + 86 + 6 + 1 = 99 characters, 69300 for all 700 before anything
             // joins them.
             for (int i = 0; i < 700; ++i)
                 n.ExternalContacts
                     << "C" + QByteArray::number(1000 + i) + "=" + QByteArray(86, 'e') + "@x.org,";
         },
         true,
         "The 3G external contacts text of network 'NET1' is 4479 characters too long for the "
         "radio: it may have at most 65535 characters."},
        {"1023 members in 13 groups of them all",
         [&](T3GNetwork& n) {
             n.Members = members;
             n.Groups = fullGroups.mid(1);
         },
         true, ""},
    };
    // Each case gets a fresh network and prompt record. Net3GRadioTextsError returns the message,
    // or empty text when the radio takes the network; ValidateRadioTexts gives the same verdict
    // and shows one Error box on failure, none otherwise. A line too long is quoted by its first
    // 60 characters and "...": the damaged member line is 2 + 120 + 1 = 123 characters, 23 over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        T3GNetwork n("NET1");
        c.change(n);
        const bool taken = c.message.isEmpty();
        EXPECT_EQ(Net3GRadioTextsError(n, c.withContacts), c.message);
        EXPECT_EQ(ValidateRadioTexts(n, c.withContacts), taken);
        ASSERT_EQ(prompts.boxes.size(), taken ? 0 : 1);
        if (!taken) {
            EXPECT_EQ(prompts.boxes[0].caption, QStringLiteral("Error"));
        }
    }
}

// The parsers split "address=name," member lines, group lines whose members follow the "G" field,
// and "NAME=email,mobile" contact lines. A line without '=' gives an empty name, "G," gives no
// members rather than one empty one, and a contact line without a comma gives no mobile.
// Net3GNormalAddress drops leading zeros, keeps a lone "0" and leaves text that is not a number
// unchanged.
TEST(Net3GLines, TakenApartAndMade) {
    EXPECT_EQ(Net3GMemberOf("12=BOB,").address, "12");
    EXPECT_EQ(Net3GMemberOf("12=BOB,").name, "BOB");
    EXPECT_EQ(Net3GMemberOf("garbage").name, "");
    const T3GGroupLine g = Net3GGroupOf("20=TEAM,G,1,12");
    EXPECT_EQ(g.address, "20");
    EXPECT_EQ(g.name, "TEAM");
    EXPECT_EQ(g.members, (QList<QByteArray>{"1", "12"}));
    EXPECT_EQ(Net3GGroupOf("6=EMPTY,G,").members, QList<QByteArray>{});
    EXPECT_EQ(Net3GGroupLine("20", "TEAM", {"5", "12"}), "20=TEAM,G,5,12");
    const T3GContactLine c = Net3GContactOf("JOE=joe@x.org,+1 2");
    EXPECT_EQ(c.email, "joe@x.org");
    EXPECT_EQ(c.mobile, "+1 2");
    EXPECT_EQ(Net3GContactOf("JOE=only").mobile, "");
    EXPECT_EQ(Net3GNormalAddress("007"), "7");
    EXPECT_EQ(Net3GNormalAddress("0"), "0");
    EXPECT_EQ(Net3GNormalAddress("x1"), "x1");
}

}  // namespace
