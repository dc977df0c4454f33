// The record texts of the lists: encoders and decoders in the device and profile forms,
// the field scanner and the compare of a device record with the profile's.
#include "profile/record_text.h"

#include <gtest/gtest.h>

#include "../support/profile_session.h"
#include "../support/scripted_prompts.h"
#include "editors/book_helpers.h"
#include "editors/table_preparation.h"
#include "files/record_decoders.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"
#include "profile/text_cipher.h"

namespace {

Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}
QByteArray J(std::initializer_list<QByteArray> f) {
    QByteArray out;
    for (const QByteArray& x : f)
        out += (out.isEmpty() && &x == f.begin() ? QByteArray() : QByteArray("\x04")) + x;
    return out;
}

class RecordTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TPrgTablePreparation::PrepareTables(prgOpen);
        GmnBuildDefaultControlList(sdsRF1);
    }
    // Returns the work table that the list's encoders and decoders read and fill, taken from the
    // device table of the given slot (RF1 unless another is named).
    Dataset& table(int list, int slot = sdsRF1) { return *SyxDeviceTable[slot]->workTables[list]; }
    // Runs the encoder that PbkEncoderOf chooses for the list on the table's current row. The
    // encoder may set word, so callers read it after the call, and a caller's earlier value can be
    // overwritten.
    QByteArray encode(int list, int target, bool withWord, int& word, int slot = sdsRF1) {
        QByteArray text;
        PbkEncoderOf(list)(slot, list, text, target, withWord, word);
        return text;
    }
    // Decodes into a new row and posts it; returns the decoder's answer.
    bool decode(int list, int number, int target, int word, const QByteArray& text,
                const char* compareResult = nullptr, int slot = sdsRF1) {
        Dataset& t = table(list, slot);
        t.append();
        // The compare answer is written into the new row before decoding, so the decoder sees it
        // while it decides whether a clamped record still counts as accepted.
        if (compareResult) F(t, "REC_CMPR_RSLT").setString(compareResult);
        const bool ok = PbkDecoderOf(list)(slot, list, number, target, word, text);
        // Posting runs only if the decoder returns; when it throws, the appended row stays
        // unposted, and the tests cancel it before the next decode.
        t.post();
        return ok;
    }
    ProfileSession session;
};

TEST_F(RecordTextTest, ChannelsGoOutInHertzWithHalvesToEven) {
    Dataset& ch = table(kBookChannel);
    ch.appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("Ch1")},
                     {QStringLiteral("RX_FREQ"), FieldValue::real(2182.0625)},
                     {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(0b101)},
                     {QStringLiteral("SYS_REC"), FieldValue::bytes(QByteArray("\x02\x00", 2))}});
    int word = -1;
    // The device form has five fields. 2182.0625 times 1000 is 2182062.5, which rounds half to
    // even to 2182062. The unset TX_FREQ goes out as an empty field.
    EXPECT_EQ(encode(kBookChannel, pbkDevice, false, word), J({"Ch1", "2182062", "", "2", "5"}));
    EXPECT_EQ(word, 2);
    // With withWord set, the profile form adds the word as a sixth field after the same five.
    EXPECT_EQ(encode(kBookChannel, pbkProfile, true, word),
              J({"Ch1", "2182062", "", "2", "5", "2"}));
    ch.edit();
    F(ch, "RX_FREQ").clear();
    F(ch, "TX_FREQ").setFloat(0);
    ch.post();
    // A null RX_FREQ goes out as "0", while a TX_FREQ of 0 also writes "0" rather than the empty
    // field a null TX_FREQ gives.
    EXPECT_EQ(encode(kBookChannel, pbkDevice, false, word), J({"Ch1", "0", "0", "2", "5"}));
}

TEST_F(RecordTextTest, ChannelsOutsideTheLimitsAreClampedAndLabelledTemporarily) {
    // The mode list is rebuilt as USB, LSB, AM, so mask bit 0 names USB, bit 1 LSB and bit 2 AM in
    // the checks below.
    SyxDeviceTable[sdsRF1]->bookLists[kBookMode].Clear();
    for (const char* m : {"USB", "LSB", "AM"})
        SyxAddBookRec(SyxDeviceTable[sdsRF1]->bookLists[kBookMode], new TSyxBookRec(m, 0));
    const int rxMax = GlmBkDataLimits->rxMax;
    TGbkBookServices::TemporaryLabelCharacter() = 'A';
    // 99000000 Hz is over the limit. The decoder stores rxMax instead, relabels the record and
    // returns false.
    EXPECT_FALSE(decode(kBookChannel, 1, pbkDevice, 0, J({"Far", "99000000", "", "1", "1"})));
    Dataset& ch = table(kBookChannel);
    ASSERT_TRUE(ch.locate(QStringLiteral("RX_FREQ"), {FieldValue::real(rxMax)}));
    EXPECT_EQ(F(ch, "LABEL").asString(), "?Ar");
    // The next temporary label steps over one that a record holds already.
    ch.appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("?Cr")}});
    TGbkBookServices::TemporaryLabelCharacter() = 'C';
    // "?Cr" is already taken, so with 'C' as the temporary character the decoder moves on to 'D'.
    EXPECT_FALSE(decode(kBookChannel, 9, pbkDevice, 0, J({"Far", "99000000", "", "1", "1"})));
    EXPECT_TRUE(ch.locate(QStringLiteral("LABEL"), {FieldValue::bytes("?Dr")}));
    // A compare copy is clamped too but keeps its answer.
    EXPECT_TRUE(decode(kBookChannel, 2, pbkDevice, 0, J({"Copy", "99000000", "", "1", "2"}), "3"));
    // No modes: the default sideband is taken, named, and counts as a violation.
    EXPECT_FALSE(
        decode(kBookChannel, 3, pbkDevice, 0, J({"NoMode", "5000000", "5000000", "0", "0"})));
    // Device frequencies are divided by 1000 on the way in: 5000000 is stored as 5000.
    ASSERT_TRUE(ch.locate(QStringLiteral("RX_FREQ"), {FieldValue::real(5000)}));
    EXPECT_EQ(F(ch, "ALLOWED_MODES").asInteger(), 1);
    EXPECT_EQ(F(ch, "ALLOWED_MODES_NAME").asString(), "USB");
    EXPECT_TRUE(decode(kBookChannel, 4, pbkDevice, 0, J({"Ok", "5000000", "", "2", "6"})));
    ASSERT_TRUE(ch.locate(QStringLiteral("LABEL"), {FieldValue::bytes("Ok")}));
    // Mask 6 is 0b110, so bits 1 and 2 are set, and the name joins LSB and AM with '/'.
    EXPECT_EQ(F(ch, "ALLOWED_MODES_NAME").asString(), "LSB/AM");
    EXPECT_TRUE(F(ch, "TX_FREQ").isNull());
    // "12kHz" is not a number, so the decoder throws instead of returning false.
    EXPECT_THROW(decode(kBookChannel, 5, pbkDevice, 0, J({"Bad", "12kHz"})), EConvertError);
}

TEST_F(RecordTextTest, ModesNetworksAndTheirSpecialFields) {
    Dataset& modes = table(kBookMode);
    ASSERT_TRUE(modes.locate(QStringLiteral("MODE_NAME"), {FieldValue::bytes("CW")}));
    int word = 0;
    const QByteArray cw = encode(kBookMode, pbkProfile, true, word);
    // For the stored CW mode the encoder reports 64 in word, and the profile form ends with that
    // same word as its last field.
    EXPECT_EQ(word, 64);
    EXPECT_TRUE(cw.startsWith("CW\x04") && cw.endsWith("\x04"
                                                       "64"));

    Dataset& nets = table(kBookNetwork);
    nets.append();
    F(nets, "NETW_NAME").setString("Net");
    F(nets, "DWELL_TIME").setFloat(2.5);
    F(nets, "CALL_SYSTEM").setInteger(1);
    TGdbDBCommonServices::WriteBytesText(F(nets, "BYTES_REC"), "secret");
    nets.post();
    // The dwell time is multiplied by 1000 (2.5 gives "2500"), and the BYTES_REC text goes out as
    // written in the device form.
    EXPECT_EQ(encode(kBookNetwork, pbkDevice, false, word),
              J({"Net", "", "1", "2500", "", "", "secret", "", "0"}));
    EXPECT_TRUE(decode(kBookNetwork, 2, pbkDevice, 0,
                       J({"Back", "1", "0", "2500", "2", "0", "pw", "", "0"})));
    ASSERT_TRUE(nets.locate(QStringLiteral("NETW_NAME"), {FieldValue::bytes("Back")}));
    EXPECT_DOUBLE_EQ(F(nets, "DWELL_TIME").asFloat(), 2.5);
    // The display field masks the two-character "pw" as "**", while BYTES_REC keeps the text
    // itself.
    EXPECT_EQ(F(nets, "DISP_BYTES_REC").asString(), "**");
    EXPECT_EQ(TGdbDBCommonServices::ReadBytesText(F(nets, "BYTES_REC")), "pw");
    EXPECT_EQ(F(nets, "MINIMUM_PREAMBLE").asInteger(), 0);
    // A short record whose dwell field is empty decodes to a dwell time of 0 rather than failing.
    EXPECT_TRUE(decode(kBookNetwork, 3, pbkDevice, 0, J({"NoDwell", "0", "0", ""})));
    ASSERT_TRUE(nets.locate(QStringLiteral("NETW_NAME"), {FieldValue::bytes("NoDwell")}));
    EXPECT_EQ(F(nets, "DWELL_TIME").asFloat(), 0);
}

TEST_F(RecordTextTest, ControlValuesFollowTheirItemRules) {
    Dataset& ctrl = table(kBookControl);
    auto setItem = [&](int item, const QByteArray& value) {
        ASSERT_TRUE(ctrl.findKey({FieldValue::integer(item)}));
        ctrl.edit();
        F(ctrl, "VALUE").setString(value);
        ctrl.post();
    };
    // Encodes the current control row, skips the first field (the name) and returns the second
    // (the value).
    auto value = [&](int target) {
        int word = 0;
        int p = 0;
        const QByteArray text = encode(kBookControl, target, false, word);
        PbkNextField(text, p);
        return PbkNextField(text, p);
    };
    setItem(157, "5");
    EXPECT_EQ(value(pbkDevice), "7");
    setItem(70, "3");
    // Item 70 is scaled only for the device: 3 goes out as "300" to the device but stays "3" in
    // the profile form.
    EXPECT_EQ(value(pbkDevice), "300");
    EXPECT_EQ(value(pbkProfile), "3");
    setItem(32, "...ABC");
    // The stored "..." prefix of item 32 is replaced by the single byte 0x0C in the device form.
    EXPECT_EQ(value(pbkDevice),
              "\x0C"
              "ABC");
    setItem(10, QByteArray(1, '\xA5'));
    EXPECT_EQ(value(pbkDevice), "20");  // "no limit": the limit of the type description
    // Item 33's name follows the RF unit's version.
    ASSERT_TRUE(ctrl.findKey({FieldValue::integer(33)}));
    int word = 0;
    // The same row is encoded twice, once per RF version, and only the name field differs.
    PrgRfVersion = 400;
    EXPECT_TRUE(encode(kBookControl, pbkDevice, false, word).startsWith("Cfg LBT Mode\x04"));
    PrgRfVersion = 0;
    EXPECT_TRUE(encode(kBookControl, pbkDevice, false, word).startsWith("Selcall Lockout\x04"));

    // Decoding: the device's numbers back to the stored values.
    const std::tuple<int, int, QByteArray, QByteArray> cases[] = {
        {157, pbkDevice, "7", "5"},
        {70, pbkDevice, "300", "3"},
        {95, pbkDevice, "", "0"},
        {152, pbkDevice, "", "0"},
        {32, pbkDevice,
         "\x0C"
         "ABC",
         "...ABC"},
    };
    // Decoding runs with no filter left on the control definitions.
    GdbTemplates().CtrDfn00->clearFilters();
    for (const auto& [item, target, device, stored] : cases) {
        // The table is emptied for each case, so first() lands on the row that case has just
        // decoded.
        ctrl.emptyTable();
        // Each case reverses the encoding checks above, for example "300" for item 70 back to "3".
        // An empty device value for items 95 and 152 is stored as "0".
        decode(kBookControl, item, target, 0, J({"Name", device}));
        ctrl.first();
        EXPECT_EQ(F(ctrl, "VALUE").asString(), stored) << item;
    }
    // Item 90 by radio type: every other type moves values above 4 by two.
    ctrl.emptyTable();
    decode(kBookControl, 90, pbkDevice, 0, J({"Tuner", "7"}));
    ctrl.first();
    // Under the radio type in effect at the start, 7 is above 4 and moves down by two to 5.
    EXPECT_EQ(F(ctrl, "VALUE").asString(), "5");
    SyxRadioType->SetRadioType(QStringLiteral("4730v"));
    ctrl.emptyTable();
    decode(kBookControl, 90, pbkDevice, 0, J({"Tuner", "5"}));
    ctrl.first();
    // After the type is set to "4730v", the same item maps the device value 5 to the stored value
    // 2.
    EXPECT_EQ(F(ctrl, "VALUE").asString(), "2");
}

TEST_F(RecordTextTest, PasswordItemsAreEncipheredInTheProfileFormOnly) {
    Dataset& jb = *SyxDeviceTable[sdsRF1]->workTables[kBookControl];
    ASSERT_TRUE(jb.findKey({FieldValue::integer(106)}));
    int word = 0;
    const QByteArray profile = encode(kBookControl, pbkProfile, true, word);
    const QByteArray device = encode(kBookControl, pbkDevice, false, word);
    // The device form carries the password in plain text and has no word field.
    EXPECT_EQ(device, J({"Password Admin", "1234"}));
    // The profile form enciphers the value with CtrCodeString(…, 0) and adds the word as a third
    // field.
    EXPECT_EQ(profile, J({"Password Admin", CtrCodeString("1234", 0), QByteArray::number(word)}));
    // Read back: deciphered from files of version 3 on, kept as they are before.
    struct Case {
        int major;
        QByteArray stored;
    };
    Dataset& junctionBox = table(kBookControl, sdsJB1);
    // The profile text is enciphered in both cases. Major version 5 gives back the plain "1234",
    // while major version 2 keeps the enciphered text as stored.
    for (const Case& c : {Case{5, "1234"}, Case{2, CtrCodeString("1234", 0)}}) {
        PrgProfileMajorVersion = c.major;
        junctionBox.emptyTable();
        decode(kBookControl, 6, pbkProfile, 68, J({"Password Admin", CtrCodeString("1234", 0)}),
               nullptr, sdsJB1);
        junctionBox.first();
        Dataset& jb = junctionBox;
        EXPECT_EQ(F(jb, "VALUE").asString(), c.stored) << c.major;
        // The word passed to the decoder (68) ends up in the row's SYS_REC, whatever the version.
        EXPECT_EQ(TGdbDBCommonServices::ReadAccessWord(F(jb, "SYS_REC")), 68);
    }
}

TEST_F(RecordTextTest, MessagesOverTheTotalLengthWarnOnce) {
    ScriptedPrompts prompts;
    // The running total is reset so that only this loop's messages count toward it.
    PbkMessageLengthTotal = 0;
    table(kBookControl).emptyTable();
    for (int item = 200; item < 206; ++item)
        decode(kBookControl, item, pbkProfile, 0, J({"Msg", QByteArray(200, 'm')}));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              QStringLiteral("Exceeded limit on total Messages length by 200 characters"));
    EXPECT_EQ(prompts.beeps, 1);
}

TEST_F(RecordTextTest, MultiLineValuesGatherTheFollowingFields) {
    Dataset& ctrl = table(kBookControl);
    ctrl.emptyTable();
    // Item 135 gathers the fields after the name until the empty one and ends each line with 0x03.
    // "ignored", which comes after the empty field, is dropped.
    decode(kBookControl, 135, pbkDevice, 0, J({"Welcome", "Line1", "Line2", "", "ignored"}));
    ctrl.first();
    EXPECT_EQ(F(ctrl, "VALUE").asString(), "Line1\x03Line2\x03");
    ctrl.emptyTable();
    decode(kBookControl, 168, pbkProfile, 0, J({"Start", "A", "B"}));
    ctrl.first();
    EXPECT_EQ(F(ctrl, "VALUE").asString(),
              "A\x03"
              "B\x03");
    ctrl.emptyTable();
    decode(kBookControl, 168, pbkDevice, 0, J({"Start", "A", "B"}));
    ctrl.first();
    // In the device form item 168 keeps only the last gathered field, while the profile form above
    // kept both.
    EXPECT_EQ(F(ctrl, "VALUE").asString(), "B\x03");
}

TEST_F(RecordTextTest, ComparingWithTheProfileRecord) {
    Dataset& ch = table(kBookChannel);
    ch.appendRecord({{QStringLiteral("LABEL"), FieldValue::bytes("Ch1")},
                     {QStringLiteral("RX_FREQ"), FieldValue::real(5000)},
                     {QStringLiteral("ALLOWED_MODES"), FieldValue::integer(1)},
                     {QStringLiteral("SYS_REC"), FieldValue::bytes(QByteArray("\x02\x00", 2))}});
    const QByteArray same = J({"Ch1", "5000000", "", "1", "1"});
    struct Case {
        QByteArray text;
        int word;
        int result;
    };
    // The word takes part in the compare: 2 matches the stored row and 0 does not. A changed
    // frequency gives pbkDifferent, and a label with no matching row gives pbkMissing.
    const Case cases[] = {{same, 2, pbkSame},
                          {same, 2 | 8, pbkSame},  // Factory Hidden does not count
                          {same, 0, pbkDifferent},
                          {J({"Ch1", "5000001", "", "1", "1"}), 2, pbkDifferent},
                          {J({"Other", "5000000", "", "1", "1"}), 2, pbkMissing}};
    for (const Case& c : cases)
        EXPECT_EQ(
            PbkCompareRecord(c.text, c.word, sdsRF1, &PbkEncodeChannelRecord, 1, kBookChannel),
            c.result)
            << c.text.constData();
    // The same text compared against the network-channels list finds no row and gives pbkMissing.
    EXPECT_EQ(PbkCompareRecord(same, 0, sdsRF1, &PbkEncodeChannelRecord, 1, kBookNetworkChannels),
              pbkMissing);
    // Control items: unknown items are collected; not-compared items count as the same.
    PrgUnknownItems.clear();
    EXPECT_EQ(
        PbkCompareRecord(J({"Volume", "9"}), 0, sdsRF1, &PbkEncodeControlRecord, 19, kBookControl),
        pbkSame);
    Dataset& ctrl = table(kBookControl);
    ctrl.appendRecord({{QStringLiteral("ITEM_ID"), FieldValue::integer(777)},
                       {QStringLiteral("VALUE"), FieldValue::bytes("1")}});
    EXPECT_EQ(PbkCompareRecord(J({"Mystery", "1"}), 0, sdsRF1, &PbkEncodeControlRecord, 777,
                               kBookControl),
              pbkUnknownItem);
    EXPECT_EQ(PrgUnknownItems, QList<QByteArray>{"Mystery"});
}

// Comparing a Control List item looks its definition up by DFN_ID over the primary index
// and leaves the definitions with the index it found, whichever that was.
TEST_F(RecordTextTest, ComparingAControlItemLeavesTheDefinitionsIndexAsFound) {
    Dataset& ctrl = table(kBookControl);
    ctrl.first();
    const int item = static_cast<int>(F(ctrl, "ITEM_ID").asInteger());
    // PbkCompareRecord takes the item's number within the slot, so the slot's itemBase is
    // subtracted from ITEM_ID.
    const int number = item - SyxSlotInfo(sdsRF1).itemBase;
    int word = 0;
    const QByteArray same = encode(kBookControl, pbkDevice, false, word);
    Dataset& defs = *GdbTemplates().CtrDfn00;
    // The loop starts from a named index and from the default one (the empty name), and each must
    // come back unchanged after the compare.
    for (const QString& found : {QStringLiteral("ITEM_NAME"), QString()}) {
        defs.setIndexName(found);
        EXPECT_EQ(
            PbkCompareRecord(same, word, sdsRF1, &PbkEncodeControlRecord, number, kBookControl),
            pbkSame);
        EXPECT_EQ(defs.indexName(), found);
    }
}

// A record text ends at its first zero byte: every decoder reads the fields before it and
// stops (a field loop once stayed on the zero, adding empty fields without end).
TEST_F(RecordTextTest, AZeroByteEndsTheRecordText) {
    const QByteArray zero(1, '\0');
    // Everything after the zero byte is ignored, so the mode's later fields never reach SB_VALUE
    // and it stays empty.
    EXPECT_TRUE(decode(kBookMode, 1, pbkProfile, 0, "ZMode" + zero + J({"", "1", "1000", "500"})));
    Dataset& modes = table(kBookMode);
    ASSERT_TRUE(modes.locate(QStringLiteral("MODE_NAME"), {FieldValue::bytes("ZMode")}));
    EXPECT_TRUE(F(modes, "SB_VALUE").asString().isEmpty());
    EXPECT_THROW(decode(kBookChannel, 1, pbkProfile, 0, J({"ZChan", "5000000"}) + zero + "x"),
                 EConvertError);  // the mode mask before the zero is missing: no number
    // The throw skipped the post, so the half-filled row is cancelled before the next append.
    table(kBookChannel).cancel();
    EXPECT_TRUE(decode(kBookChannel, 2, pbkProfile, 0,
                       J({"ZChan2", "5000000", "", "1", "1"}) + zero + J({"", "junk"})));
    ASSERT_TRUE(table(kBookChannel).locate(QStringLiteral("LABEL"), {FieldValue::bytes("ZChan2")}));
    Dataset& ctrl = table(kBookControl);
    // Any row for item 135 that already exists is removed, so findKey below can only find the
    // newly decoded one.
    if (ctrl.findKey({FieldValue::integer(135)})) ctrl.deleteRecord();
    EXPECT_TRUE(decode(kBookControl, 135, pbkProfile, 0, J({"Lines", "a", "b"}) + zero + "c"));
    ASSERT_TRUE(ctrl.findKey({FieldValue::integer(135)}));
    EXPECT_EQ(F(ctrl, "VALUE").asString(),
              "a\x03"
              "b\x03");
    QList<QByteArray> pairs;
    // Only the pair before the zero is split. The fields after it would otherwise have added
    // "A/1".
    PbkSplitPairsToList(J({"B", "2"}) + zero + J({"", "A", "1"}), pairs);
    EXPECT_EQ(pairs, QList<QByteArray>({"B/2"}));
    // PbkAtTextEnd is true at a zero byte as well as at the true end, and false at an ordinary
    // character.
    EXPECT_TRUE(PbkAtTextEnd("A" + zero + "B", 1));
    EXPECT_FALSE(PbkAtTextEnd("AB", 1));
}

// Numbers a file or a device gives are refused where they are read when they do not fit
// the record's 32-bit fields; the encoders' conversions saturate instead of overflowing.
TEST_F(RecordTextTest, OutOfRangeNumbersAreRefusedAndEncodersCannotOverflow) {
    // This is the largest signed 64-bit value. It is used as input that is too large and as the
    // value an encoder saturates to.
    const QByteArray huge = "9223372036854775807";
    EXPECT_THROW(decode(kBookNetwork, 1, pbkProfile, 0, J({"North", "1", "0", huge, "", ""})),
                 EConvertError);
    table(kBookNetwork).cancel();
    // 4294967296000 Hz divided by 1000 is 4294967296, or 2^32, one more than any unsigned 32-bit
    // value, so it is refused.
    EXPECT_THROW(decode(kBookChannel, 1, pbkDevice, 0, J({"Far", "4294967296000", "", "1", "1"})),
                 EConvertError);
    table(kBookChannel).cancel();
    // A negative mode mask is refused rather than read as all bits set.
    EXPECT_THROW(decode(kBookChannel, 1, pbkDevice, 0, J({"Mask", "5000000", "", "1", "-1"})),
                 EConvertError);
    table(kBookChannel).cancel();
    // The largest dwell time a record can carry goes out again as it came in.
    EXPECT_TRUE(decode(kBookNetwork, 2, pbkDevice, 0, J({"Long", "1", "0", "2147483647", "", ""})));
    Dataset& nets = table(kBookNetwork);
    ASSERT_TRUE(nets.locate(QStringLiteral("NETW_NAME"), {FieldValue::bytes("Long")}));
    int word = 0;
    // 2147483647 is accepted on input but goes out as 2147483650 after passing through the stored
    // DWELL_TIME.
    EXPECT_EQ(encode(kBookNetwork, pbkDevice, false, word).split('\x04').value(3), "2147483650");
    // Whatever a table holds, an encoder gives the nearest number it can write.
    nets.edit();
    F(nets, "DWELL_TIME").setFloat(1e300);
    nets.post();
    // 1e300 times 1000 cannot be written as an integer, so the encoder writes the signed 64-bit
    // maximum.
    EXPECT_EQ(encode(kBookNetwork, pbkDevice, false, word).split('\x04').value(3), huge);
    nets.edit();
    F(nets, "DWELL_TIME").setFloat(-1e300);
    nets.post();
    // The negative extreme saturates in the same way to the signed 64-bit minimum.
    EXPECT_EQ(encode(kBookNetwork, pbkDevice, false, word).split('\x04').value(3),
              "-9223372036854775808");
    // The NET numbers read as 0 when they are no 32-bit number.
    TPbkNetRec_rec net;
    // 4294967297 does not fit in 32 bits and reads as 0, while -2147483648, the 32-bit minimum, is
    // kept.
    PbkParseNetRecord(J({"N", "1", "Net", "3", "4294967297", "-2147483648"}), net);
    EXPECT_EQ(net.outgoingCalls, 0);
    EXPECT_EQ(net.incomingCalls, -2147483648LL);
    // Control items computed on: refused in the table as in the record.
    Dataset& ctrl = table(kBookControl);
    // For each of these items the huge stored value makes the device encoder throw, as the decoder
    // would for the same text.
    for (int item : {70, 90, 157}) {
        ASSERT_TRUE(ctrl.findKey({FieldValue::integer(item)}));
        ctrl.edit();
        F(ctrl, "VALUE").setString(huge);
        ctrl.post();
        EXPECT_THROW(encode(kBookControl, pbkDevice, false, word), EConvertError) << item;
    }
}

TEST(FieldScannerTest, FieldsVarLenIntsAndScanLists) {
    const QByteArray text(
        "A\x01"
        "B\x02"
        "C\x03"
        "D\x04"
        "E\x0D"
        "F",
        11);
    int p = 0;
    QList<QByteArray> got;
    // Bytes 0x01, 0x02, 0x03, 0x04 and 0x0D each end a field. Reading past the end gives an empty
    // field instead of failing.
    for (int i = 0; i < 7; ++i) got << PbkNextField(text, p);
    EXPECT_EQ(got, QList<QByteArray>({"A", "B", "C", "D", "E", "F", ""}));
    int count = 0;
    // 0x81 has its high bit set, so a second byte follows: (0x81 & 0x7F) shifted left by 7 is 128,
    // and adding 0x00 gives 128 from two bytes.
    EXPECT_EQ(PbkDecodeVarLenInt(QByteArray("\x81\x00", 2), count), 128u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(PbkDecodeVarLenInt(QByteArray("\x7F"), count), 127u);
    EXPECT_EQ(count, 1);
    // Each "name/mode" pair becomes name, 0x01, mode, 0x03. "All" gives an empty mode.
    EXPECT_EQ(PbkEncodeScanList("A/USB,B/All"), QByteArray("A\x01USB\x03"
                                                           "B\x01\x03"));
    QList<QByteArray> pairs;
    PbkSplitPairsToList(QByteArray("B\x04"
                                   "2\x04"
                                   "A\x04"
                                   "1"),
                        pairs);
    // The pairs come back sorted: B/2 given first ends up after A/1.
    EXPECT_EQ(pairs, QList<QByteArray>({"A/1", "B/2"}));
    TPbkNetRec_rec net;
    // "x" is no number, so outgoingCalls reads as 0, while the member count and incoming calls
    // parse normally.
    PbkParseNetRecord(J({"N", "12", "Net", "3", "x", "1"}), net);
    EXPECT_EQ(net.memberCount, 3);
    EXPECT_EQ(net.outgoingCalls, 0);
    EXPECT_EQ(net.incomingCalls, 1);
}

}  // namespace
