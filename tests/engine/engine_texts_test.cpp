// The engine's text routines: Control List records of their own kind, repeated loose-leaf entries,
// custom-key action records, address pairs, serial numbers and radio-type names.
#include <gtest/gtest.h>

#include "../support/test_env.h"
#include "device/programming_engine.h"

namespace {

// name becomes the test-name suffix through the lambda below, so each name must be unique and a
// valid identifier.
struct WelcomeCase {
    const char* name;
    QByteArray value;
    QByteArray expected;
};

class WelcomeText : public ::testing::TestWithParam<WelcomeCase> {};

// From the cases: "HELLO" and "HELLO\x03" give the same text with an empty second line. With four
// lines, the third stays unterminated and the fourth is dropped.
TEST_P(WelcomeText, LinesBecomeFieldsUpToTwo) {
    EXPECT_EQ(PrgWelcomeRecordText("Welcome Text", GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, WelcomeText,
                         ::testing::Values(WelcomeCase{"NoSeparator", "HELLO",
                                                       QByteArray("Welcome Text\x04HELLO\x04\x04")},
                                           WelcomeCase{"OneSeparator", "HELLO\x03",
                                                       QByteArray("Welcome Text\x04HELLO\x04\x04")},
                                           WelcomeCase{"TwoLines",
                                                       "A\x03"
                                                       "B\x03",
                                                       QByteArray("Welcome Text\x04"
                                                                  "A\x04"
                                                                  "B\x04")},
                                           WelcomeCase{"EndsBeforeTheThirdSeparator",
                                                       "A\x03"
                                                       "B\x03"
                                                       "C\x03"
                                                       "D",
                                                       QByteArray("Welcome Text\x04"
                                                                  "A\x04"
                                                                  "B\x04"
                                                                  "C")},
                                           WelcomeCase{"Empty", "",
                                                       QByteArray("Welcome Text\x04\x04\x04")}),
                         [](const auto& info) { return std::string(info.param.name); });

// Worked: 200 x's are cut to 195 and lose the last one, leaving 194. Line ends \x03 become \x0D
// and the trailing one goes. An empty value leaves only the name and two \x04.
TEST(EngineTexts, StartupTextIsCutTo195AndLosesItsLastCharacter) {
    const QByteArray value(200, 'x');
    const QByteArray text = PrgStartupRecordText("Start-up Text 1", value, false);
    EXPECT_EQ(text, QByteArray("Start-up Text 1\x04\x04") + QByteArray(194, 'x'));
    EXPECT_EQ(PrgStartupRecordText("S", "ONE\x03TWO\x03", false),
              QByteArray("S\x04\x04ONE\x0DTWO"));
    EXPECT_EQ(PrgStartupRecordText("S", QByteArray(), true), QByteArray("S\x04\x04"));
}

// keySubField picks the sub-field that is the key. repeated lists the 0-based indices of entries
// whose key appeared earlier.
struct RepeatCase {
    const char* name;
    QByteArray entries;
    char separator;
    int keySubField;
    QList<int> repeated;
};

class RepeatedEntries : public ::testing::TestWithParam<RepeatCase> {};

// The first occurrence is never marked. In ChannelsRepeated, entries 2 and 3 repeat entries 0 and
// 1, while C at index 4 is new.
TEST_P(RepeatedEntries, LaterEntriesWithAnEarlierKeyAreMarked) {
    const RepeatCase& c = GetParam();
    EXPECT_EQ(PrgRepeatedLooseLeafEntries(c.entries, c.separator, c.keySubField), c.repeated);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RepeatedEntries,
    ::testing::Values(
        // Channel lists: the whole entry is the key (a label with another mode is another entry).
        RepeatCase{"ChannelsRepeated",
                   "A\x01USB\x03"
                   "B\x01\x03"
                   "A\x01USB\x03"
                   "B\x01\x03"
                   "C\x01\x03",
                   '\x03',
                   1,
                   {2, 3}},
        RepeatCase{"SameLabelOtherMode",
                   "A\x01USB\x03"
                   "A\x01LSB\x03",
                   '\x03',
                   1,
                   {}},
        // Custom keys: the name (second sub-field) is the key.
        RepeatCase{"KeysByName",
                   "1\x01K1\x01"
                   "30\x02\x03"
                   "2\x01K2\x01"
                   "31\x02\x03"
                   "3\x01K1\x01"
                   "30\x02\x03",
                   '\x01',
                   2,
                   {2}},
        RepeatCase{"NoRepeat", "M1\x03M2\x03", '\x03', 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Action records: length byte, key id in 7-bit groups, data.
QByteArray record(const QByteArray& keyId, const QByteArray& data) {
    // The length byte counts the key id plus the data, so record("\x1E", "\x41\x01") is 03 1E 41
    // 01.
    const QByteArray body = keyId + data;
    return QByteArray(1, static_cast<char>(body.size())) + body;
}

TEST(EngineTexts, KeyActionsAreTheRecordsOfTheWholeKeyId) {
    // Key 286 is 82 1E in 7-bit groups; its low byte is the byte of key 30.
    const QByteArray actions = record("\x1E", "\x41\x01") + record("\x82\x1E", "\x42\x02") +
                               record("\x1E", "\x43\x00") + QByteArray(1, '\0');
    QByteArray out;
    ASSERT_TRUE(PrgExtractKeyActions(actions, "K30", 30, out));
    // The output is \xFE, the name, \xFD, the matching record and a closing zero. The key-286
    // record is not taken for key 30 even though its low byte is 1E.
    EXPECT_EQ(out, QByteArray("\xFEK30\xFD") + record("\x1E", "\x41\x01") + QByteArray(1, '\0'));
    ASSERT_TRUE(PrgExtractKeyActions(actions, "K286", 286, out));
    EXPECT_EQ(out,
              QByteArray("\xFEK286\xFD") + record("\x82\x1E", "\x42\x02") + QByteArray(1, '\0'));
    // No record of key 7, and an empty action string, both give false.
    EXPECT_FALSE(PrgExtractKeyActions(actions, "K7", 7, out));
    EXPECT_FALSE(PrgExtractKeyActions(QByteArray(), "K30", 30, out));
}

TEST(EngineTexts, KeyActionsKeepZeroBytesAsFFAndSkipARepetition) {
    const QByteArray a = record("\x1F", QByteArray("\x45\x00", 2));
    const QByteArray b = record("\x1F", "\x46");
    // The device repeats the first record once.
    const QByteArray actions = a + a + b + QByteArray(1, '\0');
    QByteArray out;
    ASSERT_TRUE(PrgExtractKeyActions(actions, "E", 31, out));
    // The replace covers every zero byte of the two records, lengths included. The repeated copy
    // of a appears only once.
    QByteArray stored = a + b;
    stored.replace('\0', '\xFF');
    EXPECT_EQ(out, QByteArray("\xFE"
                              "E\xFD") +
                       stored + QByteArray(1, '\0'));
}

TEST(EngineTexts, AddressPairsCompareAsSortedSets) {
    // Order does not matter; a mode must match. A lone \x03 equals the encoding of an empty list.
    EXPECT_TRUE(
        PrgSameAddressPairs("B\x01\x03"
                            "A\x01USB\x03",
                            PbkEncodeScanList("A/USB,B/all")));
    EXPECT_FALSE(PrgSameAddressPairs("A\x01LSB\x03", PbkEncodeScanList("A/USB")));
    EXPECT_TRUE(PrgSameAddressPairs(QByteArray(1, '\x03'), PbkEncodeScanList(QByteArray())));
}

TEST(EngineTexts, InstanceNumbersSortAscending) {
    QList<quint16> numbers = {9, 2, 31, 1, 2};
    PrgSortInstanceNumbers(numbers);
    // Duplicates are kept.
    EXPECT_EQ(numbers, (QList<quint16>{1, 2, 2, 9, 31}));
}

TEST(EngineTexts, SerialNumbersAreUpperCaseAndSingleBoxCodesKnown) {
    const quint8 raw[8] = {0x0A, 0x01, 0x02, 0x03, 0x04, 0x05, 0xAB, 0x07};
    // The eight bytes are grouped 1-2-2-2-1 in upper-case hex, so 0xAB gives "AB".
    EXPECT_EQ(PrgFormatSerial(raw), QByteArray("0A-0102-0304-05AB-07"));
    for (const char* code : {"0A", "0C", "0D", "06", "0E"})
        EXPECT_TRUE(PrgIsSingleBoxCode(code)) << code;
    // The code match is case-sensitive: "0a" is not known though "0A" is.
    for (const char* code : {"01", "02", "03", "0B", "0a"})
        EXPECT_FALSE(PrgIsSingleBoxCode(code)) << code;
}

TEST(EngineTexts, RadioTypeNamesByTransceiverNumber) {
    const QList<std::pair<int, QString>> known = {
        {0, "Kelo"},       {1, "Mirn (2010)"}, {2, "Pask"},   {3, "Mirn (2011) Mirn Mobile"},
        {4, "Pask Voice"}, {5, "Tove"},        {6, "4730"},   {7, "Kelox"},
        {12, "Wend"},      {13, "4730v"},      {14, "4730M"}, {15, "Sorv"},
        {16, "Yarl"}};
    for (const auto& [number, name] : known)
        EXPECT_EQ(PrgExpectedRadioTypeName(number), name) << number;
    // Numbers outside the table, including 8 to 11 in the gap, give an empty name.
    for (int number : {-1, 8, 9, 10, 11, 17})
        EXPECT_TRUE(PrgExpectedRadioTypeName(number).isEmpty()) << number;
}

}  // namespace
