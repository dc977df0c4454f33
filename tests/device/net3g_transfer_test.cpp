// The 3G network transfer over the 3G store and the checksums it uses.
#include "device/device_access.h"
#include "profile/errors.h"
#include "profile/name_crc.h"
#include "sim_fixture.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;
using Sums = TRSdRScCommInterface_cls;

// Each transfer below targets this store; the journal shows it as object 0x00000024 and the trace
// log as (24).
constexpr quint32 kStore = kRsd3GStore;

TEST(Checksums, NameCrcCharactersAndByteSums) {
    EXPECT_EQ(Rsd3GNameCrc("123456789"), 0xE5CC);
    EXPECT_EQ(Rsd3GNameCrc(""), 0x1D0F);
    // Each 6-bit value maps to a character: 0-9 to digits, 10-35 to capitals, 36-61 to small
    // letters, 62 to '#' and 63 to '$'. The row for 70 shows that a value past 63 also gives '$'.
    const struct {
        int value;
        char c;
    } chars[] = {{0, '0'},  {9, '9'},  {10, 'A'}, {35, 'Z'}, {36, 'a'},
                 {61, 'z'}, {62, '#'}, {63, '$'}, {70, '$'}};
    // Streaming the value names the failing row.
    for (const auto& c : chars) EXPECT_EQ(RsdCrcChar(c.value), c.c) << c.value;
    int length = 0;
    // The numbers fit a 1-based start position. From 1, 'A' sums to 0x41 and the line spans 2
    // bytes with its NUL. From 3, 0x42 + 0x43 = 0x85 over 3 bytes, 'BC' and its NUL.
    EXPECT_EQ(Book::RsdByteSum(QByteArray("A\0BC\0", 5), 1, length), 0x41);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(Book::RsdByteSum(QByteArray("A\0BC\0", 5), 3, length), 0x85);
    EXPECT_EQ(length, 3);
}

TEST(Checksums, InstanceIdsOfNetworkNames) {
    const quint16 crc = Rsd3GNameCrc("Net 1");
    // The id is the name without its space, followed by three CRC characters: bits 0-5, bits 6-11
    // and the top four bits 12-15. So 'Net 1' gives 4 + 3 = 7 characters.
    const QByteArray expected = QByteArray("Net1") + RsdCrcChar(crc & 0x3F) +
                                RsdCrcChar((crc >> 6) & 0x3F) + RsdCrcChar((crc >> 12) & 0x0F);
    EXPECT_EQ(Book::Rsd3GInstanceId("Net 1"), expected);
    EXPECT_EQ(Book::Rsd3GInstanceId("Net 1").size(), 7);
    // Names that differ only in removed characters share their first four characters.
    EXPECT_EQ(Book::Rsd3GInstanceId("N.e;t,1 x").left(4), "Net1");
    EXPECT_NE(Book::Rsd3GInstanceId("N.e;t,1 x"), Book::Rsd3GInstanceId("Net 1"));
    EXPECT_EQ(Book::Rsd3GInstanceId("A b").size(), 5);  // shorter than four characters
}

class Net3G : public SimTest {};

TEST_F(Net3G, TheLibraryCrcsMatchTheirDefinitions) {
    loadAndLink(QStringLiteral("mobile.json"));
    EXPECT_EQ(~Sums::RsdCrc32Of("123456789"), 0xCBF43926u);  // CRC-32 without its final inversion
    EXPECT_EQ(Sums::RsdCrc16Of("123456789"), 0x29B1);        // CRC-16 from FFFF hex
    EXPECT_FALSE(RsdSynchroniser().IsBusy());
}

TEST_F(Net3G, TwoLinesTravelAsTwoPartsWithTheirSums) {
    loadAndLink(QStringLiteral("mobile.json"));
    clearJournal();
    // The 4-byte text holds two lines, 'A' and 'BC'; the second has no closing NUL in the input.
    Book::Rsd3GWrite(kStore, "Net 1", '3', QByteArray("A\0BC", 4));
    const QList<QByteArray> calls = journal();
    ASSERT_EQ(calls.size(), 4);
    const QByteArray name = "3" + Book::Rsd3GInstanceId("Net 1");
    // Call 111 opens the transfer with 11 bytes: the two bytes 00 04, the 8-byte name made of the
    // kind '3' and the 7-character id, and a closing NUL.
    EXPECT_EQ(calls[0], "IFbCreateInstance(0x00000024, 111, 11, [0004" + name.toHex().toUpper() +
                            "00]) -> 0");
    // Each part of call 112 is a little-endian byte sum, a length and the line: 41 00, 02, then
    // 'A' and its NUL, 5 bytes in all.
    EXPECT_EQ(calls[1], QByteArray("IFbCreateInstance(0x00000024, 112, 5, [4100024100]) -> 0"));
    // The second line gets a NUL added: 85 00, 03, 'B' 'C' NUL, 6 bytes. Its sum matches the byte
    // sum from position 3 above.
    EXPECT_EQ(calls[2], QByteArray("IFbCreateInstance(0x00000024, 112, 6, [850003424300]) -> 0"));
    // Call 113 with no data closes the transfer.
    EXPECT_EQ(calls[3], QByteArray("IFbCreateInstance(0x00000024, 113, 0, NULL) -> 0"));
    EXPECT_EQ(Book::Rsd3GRead(kStore, "Net 1", '3'), QByteArray("A\0BC", 4));
    const QByteArray text = log();
    // Each step of both directions is traced with the store number.
    for (const char* step : {"IFb3GWriteOpen (24)", "IFb3GWriteBuffer (24)", "IFb3GWriteClose (24)",
                             "IFb3GReadOpen (24)", "IFb3GReadBuffer (24)", "IFb3GReadClose (24)"})
        EXPECT_TRUE(text.contains(step)) << step;
}

TEST_F(Net3G, LongTextsRoundTripInChunksAndKindsStaySeparate) {
    const QString path = loadAndLink(QStringLiteral("mobile.json"));
    QByteArray config, contacts;
    // Forty lines of growing length: 280 fixed bytes, 70 digits and 780 'x's, 1130 bytes in all.
    for (int i = 0; i < 40; ++i)
        config += "line " + QByteArray::number(i) + ' ' + QByteArray(i % 90, 'x') + '\0';
    for (int i = 0; i < 5; ++i) contacts += "contact " + QByteArray::number(i) + '\0';
    Book::Rsd3GWrite(kStore, "Net A", '3', config);
    Book::Rsd3GWrite(kStore, "Net A", '4', contacts);
    // An empty text is still written, and it reads back empty, just as a name never written does.
    Book::Rsd3GWrite(kStore, "Empty", '3', QByteArray());
    clearJournal();
    EXPECT_EQ(Book::Rsd3GRead(kStore, "Net A", '3'), config);
    // 1130 bytes give (1130 + 91) / 92 = 13 reads, the last one partly filled.
    EXPECT_EQ(journalCount("IFbGetBkInstData"),
              (config.size() + 91) / 92);  // in chunks of 92 bytes
    EXPECT_EQ(Book::Rsd3GRead(kStore, "Net A", '4'), contacts);
    EXPECT_EQ(Book::Rsd3GRead(kStore, "Empty", '3'), QByteArray());
    EXPECT_EQ(Book::Rsd3GRead(kStore, "Unknown", '3'), QByteArray());
    // The texts are part of the radio's state.
    IFlCloseConnection();
    // Reloading the scenario copy after the close and linking again shows that the texts were
    // saved into that file.
    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
    ASSERT_EQ(IFlCreateLink(0), 0);
    EXPECT_EQ(Book::Rsd3GRead(kStore, "Net A", '3'), config);
}

// The refusal names the network, the text and the line, so that the user can find it.
TEST_F(Net3G, TextsBeyondTheLimitsAreRefusedBeforeTheTransferOpens) {
    loadAndLink(QStringLiteral("mobile.json"));
    struct Case {
        const char* name;
        char prefix;
        QByteArray text;
        QString message;  // empty: taken
    };
    // Lines of exactly 100 bytes keep every line within its own limit. The loop stops at 656
    // lines, 65600 bytes, the first size above 65535.
    QByteArray big;
    while (big.size() <= 0xFFFF) big += QByteArray(99, 'b') + '\0';
    // The long line follows a header line, so the check looks past the first line; the message
    // quotes the long line's first 40 characters.
    const QString line101 = QString(101, QLatin1Char('l'));
    // 4 + 126 = 130 characters; the quoted part is 'JOE=' and 36 more, 40 in all.
    const QString line130 = QStringLiteral("JOE=") + QString(126, QLatin1Char('j'));
    const Case cases[] = {
        {"a line of 100 characters", '3', QByteArray(100, 'l') + '\0', QString()},
        {"a line of 101 characters, shown in part", '3',
         "-Header-" + QByteArray(1, '\0') + line101.toLatin1(),
         QStringLiteral("A line too long for the radio (101 characters, at most 100): '") +
             line101.left(40) + QStringLiteral("...' in the configuration of 3G network 'Net 1'")},
        {"a contact line of 130 characters", '4', line130.toLatin1() + '\0',
         QStringLiteral("A line too long for the radio (130 characters, at most 100): 'JOE=") +
             QString(36, QLatin1Char('j')) +
             QStringLiteral("...' in the external contacts of 3G network 'Net 1'")},
        {"a text over 65535 bytes", '3', big,
         QStringLiteral("Too long for the radio (%1 characters, at most 65535): the configuration "
                        "of 3G network 'Net 1'")
             .arg(big.size())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearJournal();
        QString message;
        try {
            Book::Rsd3GWrite(kStore, "Net 1", c.prefix, c.text);
        } catch (const RuvoGeneralError& e) {
            message = e.message();
        }
        EXPECT_EQ(message, c.message);
        // A refused text makes no library call, and an accepted one opens the transfer.
        EXPECT_EQ(journalCount("IFbCreateInstance") == 0, !c.message.isEmpty());
    }
}

TEST_F(Net3G, BadChunksRaiseTheReadError) {
    loadAndLink(QStringLiteral("bad_3g_chunks.json"));
    Book::Rsd3GWrite(kStore, "Net 1", '3', QByteArray("A\0BC", 4));
    // First read: a wrong byte sum; second: a chunk that does not move on.
    for (const char* c : {"wrong checksum", "stalled offset"}) {
        SCOPED_TRACE(c);
        try {
            Book::Rsd3GRead(kStore, "Net 1", '3');
            ADD_FAILURE() << "no error";
        } catch (const RuvoGeneralError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Failed to read buffer of 3G network"));
        }
    }
    // The third read, after both faults, returns the text, so each fault strikes once.
    EXPECT_EQ(Book::Rsd3GRead(kStore, "Net 1", '3'), QByteArray("A\0BC", 4));
    EXPECT_TRUE(log().contains("IFb3GReadBuffer (24) unexpected chunk"));
}

TEST_F(Net3G, AWrongLibraryCrcShowsInTheResult) {
    loadAndLink(QStringLiteral("bad_3g_chunks.json"));
    const quint32 good = Sums::RsdCrc32Of("123456789");
    // Only the one call between two good ones is corrupted.
    EXPECT_NE(Sums::RsdCrc32Of("123456789"), good);  // the tenth byte comes back corrupted
    EXPECT_EQ(Sums::RsdCrc32Of("123456789"), good);
}

}  // namespace
