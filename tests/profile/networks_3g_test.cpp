// The 3G network model: its profile texts, its radio blocks and its change events.
#include "profile/networks_3g.h"

#include <gtest/gtest.h>

#include "profile/text_cipher.h"

namespace {

// A block as the radio returns it: every line end a zero byte.
QByteArray radioBlock(const QByteArray& text) {
    // Replacing each CR LF with a zero byte turns the text the model writes into the form that
    // SetRadioConfigText and SetRadioContactsText read.
    QByteArray b = text;
    b.replace("\r\n", QByteArray(1, '\0'));
    return b;
}

T3GNetwork sample() {
    T3GNetwork n("Alpha");
    n.SetLinkProtectionKey("0A1B2C");
    n.SetNetworkAddress(77);
    n.SetLinkProtectionMode(2);
    n.SetSyncMode(3);
    n.SetMasterAddress(12);
    n.SetTuneTime(500);
    n.SetCallsFromUnknown(1);
    n.SetCallsToUnknown(0);
    n.Members = {"12=BOB,", "14=ANN,"};
    n.Groups = {"5=TEAM,G,12,14", "6=EMPTY,G,"};
    n.ExternalContacts = {"JOE=joe@example.org,555"};
    n.SetHasMessaging(true);
    n.ConfigName = "Cfg";
    n.SetMaxMsgSizeIndex(4);
    n.SetMsgDurationIndex(2);
    n.SetGatewayType(1);
    n.SetGatewayAddress("12");
    n.SetEmailGatewayDomain("example.org");
    n.SetSelfId("14");
    return n;
}

// Only the header settings are compared here; members, groups, contacts and messaging fields are
// checked by each test on its own.
void expectSameSettings(const T3GNetwork& a, const T3GNetwork& b) {
    EXPECT_EQ(a.Name, b.Name);
    EXPECT_EQ(a.LinkProtectionKey, b.LinkProtectionKey);
    EXPECT_EQ(a.NetworkAddress, b.NetworkAddress);
    EXPECT_EQ(a.LinkProtectionMode, b.LinkProtectionMode);
    EXPECT_EQ(a.LinkProtectionModeName, b.LinkProtectionModeName);
    EXPECT_EQ(a.SyncMode, b.SyncMode);
    EXPECT_EQ(a.MasterAddress, b.MasterAddress);
    EXPECT_EQ(a.TuneTime, b.TuneTime);
    EXPECT_EQ(a.CallsFromUnknown, b.CallsFromUnknown);
    EXPECT_EQ(a.CallsToUnknown, b.CallsToUnknown);
}

TEST(Network3GTest, ProfileTextsRoundTripWithTheMessageDuration) {
    const T3GNetwork a = sample();
    const QByteArray params = a.GetParametersText();
    // The key field goes through CtrCodeString with 0. The tail reads tune time 500, then 0 and 1,
    // so calls to unknown is written before calls from unknown.
    EXPECT_EQ(params, "Alpha," + CtrCodeString("0A1B2C", 0) + ",77,2,3,12,500,0,1");
    EXPECT_EQ(a.GetMessagingText(), "Alpha,Cfg,4,2,1,12,example.org,14");
    T3GNetwork b("x");
    b.SetParametersText(params);
    b.SetMessagingText(a.GetMessagingText());
    expectSameSettings(a, b);
    EXPECT_EQ(b.MaxMsgSizeIndex, 4);
    EXPECT_EQ(b.MsgDurationIndex, 2);
    EXPECT_EQ(b.GatewayType, 1);
    EXPECT_EQ(b.SelfId, "14");
}

TEST(Network3GTest, DamagedProfileTextsTakeTheirDefaults) {
    T3GNetwork n("x");
    // Each bad field falls back on its own: the key that is not Base64 becomes empty, "12x" gives
    // address 0, mode 9 gives 1 and the empty tune time gives 720.
    n.SetParametersText("Beta,not base64!,12x,9,,,,");
    EXPECT_EQ(n.Name, "Beta");
    EXPECT_TRUE(n.LinkProtectionKey.isEmpty());
    EXPECT_EQ(n.NetworkAddress, 0);
    EXPECT_EQ(n.LinkProtectionMode, 1);  // 9 is out of range
    EXPECT_EQ(n.TuneTime, 720);
    // The missing fields take their defaults too, while the deciphered key "FF" is kept.
    n.SetParametersText("Gamma," + CtrCodeString("FF", 0));  // two fields only
    EXPECT_EQ(n.LinkProtectionKey, "FF");
    EXPECT_EQ(n.SyncMode, 0);
    EXPECT_EQ(n.TuneTime, 720);
    // A size index that is not a number gives 3, and the missing duration gives 5; a radio block
    // without the duration gives 1 instead.
    n.SetMessagingText("Gamma,C,many");
    EXPECT_EQ(n.MaxMsgSizeIndex, 3);
    EXPECT_EQ(n.MsgDurationIndex, 5);
}

TEST(Network3GTest, RadioBlockRoundTripWithWrappedGroupsAndBothUnknownRules) {
    T3GNetwork a = sample();
    QByteArray big = "7=BIG,G";
    // The group gets 40 member addresses, 101 to 140, which is enough to be wrapped over three
    // pieces.
    for (int i = 1; i <= 40; ++i) big += ',' + QByteArray::number(100 + i);
    a.Groups << big;
    const QByteArray text = a.GetRadioConfigText();
    EXPECT_TRUE(
        text.startsWith("-Header-\r\nNetworkName: Alpha\r\nLPKey: 0x0A1B2C\r\nNetAdr: 77\r\n"
                        "LPMode: Address only\r\nSyncMode: Master loc clock\r\n"));
    // CallsFromUnknown 1 is written as UnknownIn: Deny, and CallsToUnknown 0 as UnknownOut: Allow.
    EXPECT_TRUE(text.contains("UnknownIn: Deny\r\nUnknownOut: Allow\r\n"));
    EXPECT_TRUE(text.contains("6=EMPTY,G\r\n"));  // no final comma
    // 40 members: 16, 16 and 8 per piece.
    const int start = text.indexOf("7=BIG,G,");
    const QList<QByteArray> pieces = text.mid(start).split('\n').mid(0, 3);
    // The first piece holds a comma after the name, one after G and one after each of its 16
    // addresses, 18 in all. trimmed drops the CR left at the end of the last piece.
    EXPECT_EQ(pieces[0].count(','), 18);
    EXPECT_EQ(pieces[1].count(','), 16);
    EXPECT_EQ(pieces[2].trimmed().count(','), 7);

    T3GNetwork b("x");
    b.SetRadioConfigText("Alpha", radioBlock(text));
    expectSameSettings(a, b);
    EXPECT_EQ(b.Members, a.Members);
    // The empty group reads back without its final comma, and the wrapped group comes back as its
    // single original line.
    EXPECT_EQ(b.Groups, QList<QByteArray>({"5=TEAM,G,12,14", "6=EMPTY,G", big}));
    EXPECT_TRUE(b.HasMessaging);
    EXPECT_EQ(b.MsgDurationIndex, 2);
    EXPECT_EQ(b.EmailGatewayDomain, "example.org");

    T3GNetwork c("x");
    // External contacts travel in their own block, written and read separately from the
    // configuration block.
    c.SetRadioContactsText("Alpha", radioBlock(a.GetRadioContactsText()));
    EXPECT_EQ(c.ExternalContacts, a.ExternalContacts);
}

// Every piece of a wrapped group line fits a part of the transfer and holds at most 16
// member addresses after the first (18 commas in the first), and the pieces read back as
// the same line: the longest names and 4-digit addresses no longer make a first piece of
// 103 characters.
TEST(Network3GTest, WrappedGroupPiecesFitAPartAndReadBackAsTheLine) {
    const struct {
        int nameLength;
        int firstAddress;  // the members count up from it
        int members;
    } cases[] = {{15, 1000, 40}, {15, 1000, 16}, {15, 1000, 17},         {8, 1000, 300},
                 {15, 100, 40},  {3, 1, 16},     {15, 1000, 1023 - 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.nameLength << " " << c.firstAddress << " " << c.members);
        QByteArray line = "1022=" + QByteArray(c.nameLength, 'N') + ",G";
        for (int i = 0; i < c.members; ++i) line += ',' + QByteArray::number(c.firstAddress + i);
        const QList<QByteArray> pieces = T3GNetwork::WrapGroupLine(line).split('\n');
        for (int i = 0; i < pieces.size(); ++i) {
            // Every piece but the last ends with the CR of its CR LF, which chopped(1) drops
            // before the piece is measured.
            const QByteArray piece = i + 1 < pieces.size() ? pieces[i].chopped(1) : pieces[i];
            EXPECT_LE(piece.size(), kNet3GMaxLineLength) << piece.constData();
            EXPECT_LE(piece.count(','), i == 0 ? 18 : 16) << piece.constData();
            if (i + 1 < pieces.size()) {
                EXPECT_TRUE(piece.endsWith(',')) << piece.constData();
            }
        }
        T3GNetwork a("N");
        a.Groups = {line};
        T3GNetwork b("x");
        // Here RadioBlock, not the local helper, turns the text into the zero-separated form.
        b.SetRadioConfigText("N", T3GNetwork::RadioBlock(a.GetRadioConfigText()));
        EXPECT_EQ(b.Groups, a.Groups);
    }
    // A text without a comma to end at stays whole (the checks refuse such a line).
    const QByteArray name = "1=" + QByteArray(120, 'N');
    // The name part is 122 bytes with no comma, so the first break comes right after it, even
    // though that piece is longer than the limit.
    EXPECT_EQ(T3GNetwork::WrapGroupLine(name + ",G,5"), name + ",\r\nG,5");
}

TEST(Network3GTest, BlockKeysAreMatchedAtTheStartOfALine) {
    const QByteArray block = radioBlock(
        "-Header-\r\nNetworkName: N\r\nTuneTime: 300\r\n-Members-\r\n5=NetAdr: "
        "9,\r\n-Groups-\r\n-MPHeader-\r\n");
    T3GNetwork n("x");
    n.SetRadioConfigText("N", block);
    // "NetAdr: " appears only inside the member line, so the address keeps its default 0.
    EXPECT_EQ(n.NetworkAddress, 0);  // the member line does not hold the key
    EXPECT_EQ(n.TuneTime, 300);
    EXPECT_EQ(n.MsgDurationIndex, 1);  // a radio block without it
    // The member's callsign text is what follows "5=", without its final comma.
    EXPECT_EQ(Get3GMemberCallsigns(n), "NetAdr: 9");
}

TEST(Network3GTest, ChangeEventsOnlyForRealChanges) {
    T3GNetwork n("N");
    int changes = 0;
    n.OnChange = [&](T3GNetwork*) { ++changes; };
    // 720 is the default tune time, so setting it changes nothing and fires no event.
    n.SetTuneTime(720);
    EXPECT_EQ(changes, 0);
    n.SetTuneTime(721);
    EXPECT_EQ(changes, 1);
    n.SetCallsFromUnknownName(QStringLiteral("Nope"));  // an unknown name: event, no change
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(n.CallsFromUnknown, 0);
    n.SetCallsFromUnknownName(QStringLiteral("Deny"));
    EXPECT_EQ(n.CallsFromUnknown, 1);
    EXPECT_EQ(changes, 3);

    T3GNetworks list;
    int listChanges = 0;
    list.OnChange = [&](T3GNetworks*) { ++listChanges; };
    // Adding a network through GetOrAdd and changing it leave the list's count at 0.
    list.GetOrAdd("A")->SetTuneTime(99);
    EXPECT_EQ(listChanges, 0);
    T3GNetwork* copy = list.AddCopy(*list.Find("A"), "B");
    EXPECT_EQ(copy->TuneTime, 99);
    EXPECT_EQ(listChanges, 1);
    EXPECT_TRUE(list.Remove("A"));
    // The failed second Remove fires no list event, so the count moves only once, from 1 to 2.
    EXPECT_FALSE(list.Remove("A"));
    EXPECT_EQ(listChanges, 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(listChanges, 3);
}

}  // namespace
