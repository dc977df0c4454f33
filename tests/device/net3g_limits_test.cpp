// 3G configurations at the limits each field of the wizard allows, and just past them:
// every configuration that the wizard's checks accept is taken by the 3G transfer and comes
// back from the simulated radio as it was, and one that only the radio-text check refuses
// is one the transfer refuses too.
#include <algorithm>
#include <random>

#include "device/device_access.h"
#include "net3g/network_checks.h"
#include "net3g/network_lines.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "sim_fixture.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

class Net3GLimits : public SimTest {
  protected:
    // All values come from one generator with a fixed seed, so every run tests the same 300
    // configurations.
    std::mt19937 random{20261217};

    // Both bounds are inclusive.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    template <typename T>
    T oneOf(std::initializer_list<T> values) {
        // Each listed value is equally likely, so a value listed twice comes up twice as often.
        return *(values.begin() + pick(0, static_cast<int>(values.size()) - 1));
    }
    QByteArray text(int length, const char* alphabet) {
        const int size = static_cast<int>(qstrlen(alphabet));
        QByteArray out;
        for (int i = 0; i < length; ++i) out += alphabet[pick(0, size - 1)];
        return out;
    }
    // A length at the field's limit, or an ordinary one; in some configurations also just
    // past the limit.
    bool past = false;
    int length(int limit) {
        // Without past, a limit of 20 gives 3 or 11 a quarter of the time each and 20 half the
        // time. With past set, one draw in ten gives 21 instead.
        return past && pick(0, 9) == 0 ? limit + 1 : oneOf({3, limit / 2 + 1, limit, limit});
    }

    // A configuration whose every field lies at or near what the wizard lets through.
    T3GNetwork generate() {
        static const char* kNameChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789?@";
        // About one configuration in three may have fields one past their limits.
        past = pick(0, 2) == 0;
        T3GNetwork n(
            text(pick(1, 20), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123 "));
        n.SetLinkProtectionKey(text(14, "0123456789ABCDEF"));
        n.SetNetworkAddress(pick(0, 8191));
        n.SetTuneTime(10200);
        n.SetHasMessaging(pick(0, 1) == 1);
        // A gateway type other than 0 occurs only with messaging.
        n.SetGatewayType(n.HasMessaging ? pick(0, 3) : 0);
        const int nameLimit = n.HasMessaging ? kNet3GVeloraNameLength : kNet3GNameLength;
        // Addresses: the 4-digit ones first, so that the lines are as long as they get.
        QList<int> addresses;
        // Addresses run from 1022 down to 0. Only the first 23, 1022 to 1000, all of four digits,
        // are shuffled, and addresses are taken from the front, so none repeats.
        for (int a = 1022; a >= 0; --a) addresses << a;
        std::shuffle(addresses.begin(), addresses.begin() + 23, random);
        // Up to 120 members and three groups take at most 123 of the 1023 addresses.
        const int memberCount = oneOf({0, 1, 17, 23, 40, 120});
        QList<QByteArray> memberAddresses;
        for (int i = 0; i < memberCount; ++i) {
            const QByteArray address = QByteArray::number(addresses.takeFirst());
            memberAddresses << address;
            // The prefix M plus length - 1 drawn characters gives a name of exactly the chosen
            // length.
            n.Members << Net3GMemberLine(address, "M" + text(length(nameLimit) - 1, kNameChars));
        }
        // The master is the first member's address, or 0 when there are no members.
        n.SetMasterAddress(memberAddresses.value(0, "0").toInt());
        const int groupCount = memberAddresses.isEmpty() ? 0 : oneOf({0, 1, 3});
        for (int g = 0; g < groupCount; ++g) {
            QList<QByteArray> members = memberAddresses;
            std::shuffle(members.begin(), members.end(), random);
            // A group holds 1, 16, 17 or all of the members; mid keeps fewer when fewer exist.
            members = members.mid(0, oneOf({1, 16, 17, static_cast<int>(members.size())}));
            n.Groups << Net3GGroupLine(QByteArray::number(addresses.takeFirst()),
                                       "G" + text(length(nameLimit) - 1, kNameChars), members);
        }
        if (n.GatewayType != 0 && !memberAddresses.isEmpty())
            n.SetGatewayAddress(memberAddresses[pick(0, memberCount - 1)]);
        const QByteArray domain =
            text(oneOf({1, 40, 75, 76, 77, 100, 249}), "abcdefghijklmnopqrstuvwxyz0123456789-.");
        n.SetEmailGatewayDomain(domain + ".org");
        if (n.HasMessaging && !n.Members.isEmpty())
            n.SetSelfId(Net3GMemberOf(n.Members[0]).name + '(' + memberAddresses[0] + ')');
        const int contactCount = n.GatewayType == 0 ? 0 : oneOf({0, 1, 4});
        for (int c = 0; c < contactCount; ++c) {
            // C, a one-digit index and length(8) - 2 letters make a name of length(8) characters,
            // since c stays below 4.
            const QByteArray name = "C" + QByteArray::number(c) + text(length(8) - 2, "XYZ");
            QByteArray email;
            // Contacts under type 3 get no email, and contacts under type 2 no mobile.
            if (n.GatewayType != 3) {
                const int local = oneOf({0, 10, 70, 80, 84, 85, 86, 90, 100});
                if (local > 0) email = text(local, "abcdefghij.") + "@x.org";
            }
            QByteArray mobile;
            if (n.GatewayType != 2) {
                const int digits = oneOf({0, 0, 6, 15, 40, 95});
                if (digits > 0) mobile = "+" + text(digits, "0123456789 ");
            }
            // A contact never has both empty; +1 fills the gap.
            if (email.isEmpty() && mobile.isEmpty()) mobile = "+1";
            n.ExternalContacts << Net3GContactLine(name, email, mobile);
        }
        return n;
    }

    // What the wizard checks before it finishes with these values, and the export after.
    static bool wizardAccepts(const T3GNetwork& n) {
        // Builds table rows in the columns the row rules read, with column 0 left empty, checks
        // every row and then the whole-network checks; the first refusal returns false.
        const int nameLimit = n.HasMessaging ? kNet3GVeloraNameLength : kNet3GNameLength;
        TNet3GRows members, groups, contacts;
        QStringList memberAddresses;
        for (const QByteArray& line : n.Members) {
            const T3GMemberLine m = Net3GMemberOf(line);
            // Member rows carry the address in column 2 and the name in column 3.
            members << QStringList{QString(), QString(), QString::fromLatin1(m.address),
                                   QString::fromLatin1(m.name)};
            memberAddresses << QString::fromLatin1(m.address);
        }
        for (int r = 0; r < members.size(); ++r)
            if (!TUIRowRules::MemberRow(members, r).ok) return false;
        for (const QByteArray& line : n.Groups) {
            const T3GGroupLine g = Net3GGroupOf(line);
            // Group rows carry the address, the name and the comma-joined member list in columns 1
            // to 3.
            groups << QStringList{QString(), QString::fromLatin1(g.address),
                                  QString::fromLatin1(g.name),
                                  QString::fromLatin1(g.members.join(','))};
        }
        for (int r = 0; r < groups.size(); ++r)
            if (!TUIRowRules::GroupRow(groups, r, nameLimit, memberAddresses).ok) return false;
        if (n.HasMessaging && !ValidateMembers(n)) return false;
        // The domain is checked only with messaging and gateway type 1 or 2.
        if (n.HasMessaging && (n.GatewayType == 1 || n.GatewayType == 2) &&
            !Net3GDomainError(QString::fromLatin1(n.EmailGatewayDomain)).isEmpty())
            return false;
        for (const QByteArray& line : n.ExternalContacts) {
            const T3GContactLine c = Net3GContactOf(line);
            contacts << QStringList{QString(), QString::fromLatin1(c.name),
                                    QString::fromLatin1(c.email), QString::fromLatin1(c.mobile)};
        }
        for (int r = 0; r < contacts.size(); ++r)
            if (!TUIRowRules::ContactRow(contacts, r, n.GatewayType).ok) return false;
        return ValidateContacts(n);
    }

    // Programs both texts into the simulated radio; false when the transfer refuses them.
    static bool transferTakes(const T3GNetwork& n) {
        try {
            // The configuration text is stored as kind 3 and the contacts text as kind 4, each
            // turned into a radio block first. A RuvoGeneralError from either write counts as a
            // refusal.
            Book::Rsd3GWrite(kRsd3GStore, n.Name, '3',
                             T3GNetwork::RadioBlock(n.GetRadioConfigText()));
            Book::Rsd3GWrite(kRsd3GStore, n.Name, '4',
                             T3GNetwork::RadioBlock(n.GetRadioContactsText()));
        } catch (const RuvoGeneralError&) {
            return false;
        }
        return true;
    }
};

TEST_F(Net3GLimits, EveryConfigurationTheChecksAcceptProgramsAndReadsBack) {
    loadAndLink(QStringLiteral("mobile.json"));
    ScriptedPrompts prompts;
    int programmed = 0;
    int refused = 0;
    int refusedForTheRadio = 0;
    int longestLine = 0;  // of the configurations programmed
    // Each of the 300 configurations is refused by the wizard, refused for the radio, or
    // programmed and read back.
    for (int i = 0; i < 300; ++i) {
        const T3GNetwork n = generate();
        // A failure prints the configuration's number and both radio texts, so the case can be
        // studied.
        SCOPED_TRACE(testing::Message() << "configuration " << i << ":\n"
                                        << n.GetRadioConfigText().toStdString()
                                        << n.GetRadioContactsText().toStdString());
        if (!wizardAccepts(n)) {
            ++refused;
            continue;
        }
        // A configuration that only the radio-text check refuses must be refused by the transfer
        // as well. If the transfer takes it, the text of the last box captured by the scripted
        // prompts is printed.
        if (!ValidateRadioTexts(n, true)) {
            ++refusedForTheRadio;
            EXPECT_FALSE(transferTakes(n)) << prompts.boxes.last().text.toStdString();
            continue;
        }
        // ASSERT stops the test at the first accepted configuration the transfer refuses.
        ASSERT_TRUE(transferTakes(n));
        ++programmed;
        // Each radio block is split on NUL into lines, to find the longest line programmed.
        for (const QByteArray& text : {n.GetRadioConfigText(), n.GetRadioContactsText()})
            for (const QByteArray& line : T3GNetwork::RadioBlock(text).split('\0'))
                longestLine = std::max(longestLine, static_cast<int>(line.size()));
        // The read-back object starts under another name; reading both kinds under n's name
        // replaces its fields.
        T3GNetwork back("x");
        back.SetRadioConfigText(n.Name, Book::Rsd3GRead(kRsd3GStore, n.Name, '3'));
        back.SetRadioContactsText(n.Name, Book::Rsd3GRead(kRsd3GStore, n.Name, '4'));
        EXPECT_EQ(back.Members, n.Members);
        EXPECT_EQ(back.Groups, n.Groups);
        EXPECT_EQ(back.ExternalContacts, n.ExternalContacts);
        EXPECT_EQ(back.LinkProtectionKey, n.LinkProtectionKey);
        EXPECT_EQ(back.HasMessaging, n.HasMessaging);
        // The messaging fields are compared only when messaging is on.
        if (n.HasMessaging) {
            EXPECT_EQ(back.EmailGatewayDomain, n.EmailGatewayDomain);
            EXPECT_EQ(back.SelfId, n.SelfId);
            EXPECT_EQ(back.GatewayAddress, n.GatewayAddress);
        }
    }
    // Accepted and refused configurations both occur, and some programmed ones reach the
    // limit, so the property says something.
    EXPECT_GT(programmed, 100);
    EXPECT_GT(refused, 50);
    EXPECT_GT(refusedForTheRadio, 0);
    // The longest programmed line equals the maximum exactly, so the limit was reached but not
    // crossed.
    EXPECT_EQ(longestLine, kNet3GMaxLineLength);
}

}  // namespace
