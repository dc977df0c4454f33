// Sub-lists in loose-leaf fields and the custom-key actions, against the simulated radio.
#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/system_model.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

// The network address on the simulated device, used as the record base for every call in the
// loose-leaf tests.
constexpr quint32 kNetworks = 0x0020000A;

TEST_F(EngineTest, RepeatedLooseLeafEntriesAreRemovedFromTheLastDown) {
    ASSERT_EQ(IFlCreateLink(0), 0);
    // Writes record 1 first so the loose-leaf field has a record to belong to.
    Book::RsdSetBkInstData(kNetworks, 1, true,
                           "NET A\x04"
                           "0\x04"
                           "0\x04\x04\x04\x04\x04\x04"
                           "0",
                           0);
    // Entries the device still holds from before: written again, they repeat.
    ASSERT_EQ(Book::RsdSetLlFnData(kNetworks, 1, 9,
                                   "A\x01\x03"
                                   "B\x01\x03"),
              0);
    TPrgProgrammingProgress_Form run;
    // Writes A, B and C into field 9 of record 1. A and B are already there, so writing them again
    // would leave them twice.
    run.WriteLooseLeafField(kNetworks, '\x03', 1, 0,
                            "A\x01\x03"
                            "B\x01\x03"
                            "C\x01USB\x03",
                            6, 9, 1);
    // The field reads back as A, B, C, each once, and no error text was collected.
    EXPECT_EQ(Book::RsdGetLlFnData(kNetworks, 1, 9, 10, 3000), QByteArray("A\x01\x03"
                                                                          "B\x01\x03"
                                                                          "C\x01USB\x03"));
    EXPECT_TRUE(run.errorTexts.isEmpty());
}

TEST_F(EngineTest, ALooseLeafWriteTheDeviceRefusesIsToldAtTheEnd) {
    ASSERT_EQ(IFlCreateLink(0), 0);
    Book::RsdSetBkInstData(kNetworks, 1, true,
                           "NET A\x04"
                           "0\x04"
                           "0\x04\x04\x04\x04\x04\x04"
                           "0",
                           0);
    TPrgProgrammingProgress_Form run;
    // The refused write does not throw. Its text is added to errorTexts, which is shown at the end
    // of the run.
    run.WriteLooseLeafField(kNetworks, '\x03', 1, 0, "A\x01\x03", 6, 8,
                            1);  // field 8 holds no entries
    EXPECT_EQ(
        run.errorTexts,
        QStringList{QStringLiteral(
            "Self Id list failed to program - Cycle power to transceiver and then try again")});
}

// Action records: length byte, key id in 7-bit groups, data.
QByteArray record(const QByteArray& keyId, const QByteArray& data) {
    // The length byte counts the key id and the data together. For example, record("\x82\x1E",
    // "\x44\x01") has a four-byte body and gives "\x04\x82\x1E\x44\x01", where "\x82\x1E" is 2·128
    // + 30 = 286.
    const QByteArray body = keyId + data;
    return QByteArray(1, static_cast<char>(body.size())) + body;
}

TEST_F(EngineTest, CustomKeyActionsGoOncePerWholeKeyIdAndComeBack) {
    buildProfile();
    Dataset& custom = Table(sdsJB1, kBookCustomKeys);
    // Key 286 shares its low byte with key 30 ("Call Base"); a second key of id 30 shares
    // the actions of the first.
    AddRecord(custom,
              {{"CUST_KEY_NAME", B("Call Far")},
               {"CUST_KEY_ID", B("286")},
               {"KEY_BK_REF_COUNT", FieldValue::integer(1)},
               {"CUST_KEY_ACTIONS", B("\xFE"
                                      "Call Far\xFD" +
                                      record("\x82\x1E", "\x44\x01") + QByteArray(1, '\0'))}});
    // Call Base 2 takes id 30 with its own actions "\x47\x07", while the profile's own key of id
    // 30 is already present.
    AddRecord(custom, {{"CUST_KEY_NAME", B("Call Base 2")},
                       {"CUST_KEY_ID", B("30")},
                       {"KEY_BK_REF_COUNT", FieldValue::integer(1)},
                       {"CUST_KEY_ACTIONS", B("\xFE"
                                              "Call Base 2\xFD" +
                                              record("\x1E", "\x47\x07") + QByteArray(1, '\0'))}});
    Dataset& keys = Table(sdsJB1, kBookKeypad);
    // Puts each custom key on a keypad key so that it is in use.
    ASSERT_TRUE(SetField(keys, "KEY_NAME", B("Key 3"), "CUSTOM_KEY_NAM1", B("Call Far")));
    ASSERT_TRUE(SetField(keys, "KEY_NAME", B("Key 4"), "CUSTOM_KEY_NAM1", B("Call Base 2")));
    {
        TPrgListDialogModel dialog(pdmProgram);
        runOperation(kPrgProgram, dialog);
        ASSERT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    }
    // Invisible (1), Call Base (30), Emergency (31), Call Far (286); never Scan On/Off (24).
    EXPECT_EQ(journalCalls("IFbCrCKActn").size(), 4);
    ASSERT_EQ(IFlCreateLink(0), 0);
    QByteArray actions;
    // Reads the actions at 0x3FE00013. Id 286 appears whole. Id 30 carries "\x41\x01", the actions
    // of the profile's own key, and never Call Base 2's "\x47\x07".
    ASSERT_EQ(Book::RsdGetCKActions(0x3FE00013, 2000, actions), 0);
    EXPECT_TRUE(actions.contains(record("\x82\x1E", "\x44\x01")));
    EXPECT_TRUE(actions.contains(record("\x1E", "\x41\x01")));
    EXPECT_FALSE(actions.contains(record("\x1E", "\x47\x07")));
    IFlCloseConnection();

    // Snapshots the keypad before the load to compare it afterwards.
    const ListContent keysBefore = content(kBookKeypad);
    TPrgListDialogModel dialog(pdmLoad);
    runOperation(kPrgLoad, dialog);
    ASSERT_FALSE(dialog.Failed()) << dialog.Caption().toStdString();
    EXPECT_EQ(ContentDifferences(content(kBookKeypad), keysBefore), "");
    const QByteArray callFar =
        ValueOf(Table(sdsJB1, kBookCustomKeys), "CUST_KEY_NAME", B("Call Far"), "CUST_KEY_ACTIONS");
    // Call Far's blob comes back byte for byte, including its two-byte key id.
    EXPECT_EQ(callFar, QByteArray("\xFE"
                                  "Call Far\xFD" +
                                  record("\x82\x1E", "\x44\x01") + QByteArray(1, '\0')));
    // The key of the shared id reads back the first key's actions.
    const QByteArray shared = ValueOf(Table(sdsJB1, kBookCustomKeys), "CUST_KEY_NAME",
                                      B("Call Base 2"), "CUST_KEY_ACTIONS");
    EXPECT_TRUE(shared.contains(record("\x1E", "\x41\x01")));
}

}  // namespace
