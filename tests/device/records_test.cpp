// Records through the access layer: the single and the chunked transfers, loose-leaf
// fields, custom-key actions, and passwords kept out of the trace log.
#include "device/device_access.h"
#include "profile/errors.h"
#include "sim_fixture.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

constexpr quint32 kRfChannels = 0x00200009;
constexpr quint32 kRfNetworks = 0x0020000A;
constexpr quint32 kJbControl = 0x3FE00015;
constexpr quint32 kRfWideBook = 0x00200028;  // a book of up to 120 fields

// A record of n fields of the form F<i>.
QByteArray record(int fields, int width = 4) {
    QByteArray text;
    for (int i = 1; i <= fields; ++i) {
        if (i > 1) text += '\x04';
        // Fields are joined by 0x04, and each is 'F' followed by its number padded with zeros to
        // width - 1 digits. So record(2) is 'F001', 0x04, 'F002', and the size is fields * width +
        // fields - 1.
        text += QByteArray("F") + QByteArray::number(i).rightJustified(width - 1, '0');
    }
    return text;
}

class Records : public SimTest {};

TEST_F(Records, AHundredByteRecordGoesFieldByFieldAndNinetyNineInOneCall) {
    loadAndLink(QStringLiteral("mobile.json"));
    struct Case {
        int length;
        int singleCalls;
        int fieldCalls;
    };
    // 99 bytes still go in one IFbSetBkInstData call; at 100 the layer switches to 20 single-field
    // writes.
    for (const Case& c : {Case{99, 1, 0}, Case{100, 0, 20}}) {
        SCOPED_TRACE(c.length);
        QByteArray text = record(20);  // 20 x 4 + 19 = 99 bytes
        // 'X' lengthens the last field so the record reaches 100 bytes.
        if (c.length == 100) text += 'X';
        ASSERT_EQ(text.size(), c.length);
        clearJournal();
        Book::RsdSetBkInstData(kRfWideBook, 5, true, text, 2);
        EXPECT_EQ(journalCount("IFbSetBkInstData"), c.singleCalls);
        EXPECT_EQ(journalCount("IFbSetOneBkItemData"), c.fieldCalls);
        quint16 access = 0;
        // Either way the record and its access word read back unchanged.
        EXPECT_EQ(Book::RsdGetBkInstData(kRfWideBook, 5, access, 1500), text);
        EXPECT_EQ(access, 2);
    }
}

TEST_F(Records, TheChunkedWriteSendsFieldOneLastThenTheAccessWord) {
    loadAndLink(QStringLiteral("mobile.json"));
    // The book is deleted first, so the instance has to be created.
    Book::RsdDeleteBk(kRfChannels);
    clearJournal();
    // Five fields of 30 characters make 5 * 30 + 4 = 154 bytes, too many for one call.
    Book::RsdSetBkInstData(kRfChannels, 3, true, record(5, 30), 7);
    const QList<QByteArray> calls = journal();
    // One create, fields 2 to 5, then field 1, then the access word: 7 calls.
    ASSERT_EQ(calls.size(), 7);
    EXPECT_TRUE(calls[0].startsWith("IFbCreateInstance(0x00200009, 3, 0"));
    // Field 2 is 'F', 28 zeros and '2', 30 characters; it is written with access 7.
    const QByteArray second = "F" + QByteArray(28, '0') + "2";
    EXPECT_TRUE(
        calls[1].startsWith("IFbSetOneBkItemData(0x00200009, 3, 2, 0, \"" + second + "\", 7)"))
        << calls[1].constData();
    EXPECT_TRUE(calls[4].startsWith("IFbSetOneBkItemData(0x00200009, 3, 5,"));
    EXPECT_TRUE(calls[5].startsWith("IFbSetOneBkItemData(0x00200009, 3, 1,"));
    EXPECT_TRUE(calls[6].startsWith("IFbSetAccInst(0x00200009, 3, 7)"));
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("RsdSetBkInstChunked-Create (200009) Inst:3"));
    EXPECT_TRUE(text.contains("RsdSetBkInstChunked-SetAccess (200009) Inst:3 Access:7"));
}

TEST_F(Records, ALongRecordIsReadFieldByFieldWithItsAccessWord) {
    loadAndLink(QStringLiteral("mobile.json"));
    const QByteArray text = record(100);  // 499 bytes: beyond one frame
    Book::RsdSetBkInstData(kRfWideBook, 9, true, text, 3);
    clearJournal();
    quint16 access = 0;
    // One whole-record try, then one call per field, then one access read.
    EXPECT_EQ(Book::RsdGetBkInstData(kRfWideBook, 9, access, 1500), text);
    EXPECT_EQ(access, 3);
    EXPECT_EQ(journalCount("IFbGetBkInstData"), 1);
    EXPECT_EQ(journalCount("IFbGetFNData"), 101);  // the 101st ends the read with status 8
    EXPECT_EQ(journalCount("IFbGetAccInst"), 1);
    const QByteArray trace = log();
    EXPECT_TRUE(trace.contains("RsdGetBkInstChunked (200028) 9/100 - "));
    EXPECT_TRUE(trace.contains("RsdGetBkInstChunked-GetAccess (200028) Inst:9 Access:3"));
    // The record never grows beyond the caller's buffer.
    EXPECT_EQ(Book::RsdGetBkInstData(kRfWideBook, 9, access, 200), text.left(199));
}

TEST_F(Records, AChunkedReadOfARecordWithoutFieldsGivesAnEmptyRecord) {
    loadAndLink(QStringLiteral("mobile.json"));
    // A raw create with no fields leaves an instance whose first field does not exist.
    ASSERT_EQ(IFbCreateInstance(kRfChannels, 12, 0, nullptr), 0);
    quint16 access = 99;
    // Asked field by field, the device has no first field: an empty record.
    QByteArray text;
    EXPECT_EQ(Book::RsdGetBkInstChunked(kRfChannels, 12, 1500, access, text), 0);
    EXPECT_TRUE(text.isEmpty());
    // The chunked read still returns 0 and clears the access word from 99 to 0.
    EXPECT_EQ(access, 0);
}

TEST_F(Records, PasswordsNeverReachTheTraceLog) {
    loadAndLink(QStringLiteral("mobile.json"));
    const QByteArray secret = "Zq7Secret";
    // Field 2 holds the secret in both the short and the long record.
    QByteArray longPassword = "Password Admin\x04" + secret;
    for (int i = 0; i < 10; ++i)
        longPassword += '\x04' + QByteArray(30, 'p');  // 334 bytes in 12 fields
    quint16 access = 0;
    // Taking the log here moves its offset, so only what follows is checked.
    log();
    // Read and written in one call, field by field, and as single fields.
    Book::RsdGetBkInstData(kJbControl, 6, access, 1500);
    Book::RsdSetBkInstData(kJbControl, 6, false, "Password Admin\x04" + secret, 0x44);
    Book::RsdGetBkRecFld(kJbControl, 6, 2, 64);
    Book::RsdSetBkOneItemData(kJbControl, 6, 2, secret, 0x44);
    Book::RsdSetBkInstData(kJbControl, 6, false, longPassword, 0x44);
    EXPECT_EQ(Book::RsdGetBkInstData(kJbControl, 6, access, 1500), longPassword);
    quint8 accepted = 0;
    Book::RsdGetBkRecFld(kJbControl, 6, 1, 64);
    TRSdIFdDevDataAccIntrfce_cls::RSdIFdVerifyAdminPin(secret, accepted);
    const QByteArray text = log();
    EXPECT_FALSE(text.contains(secret)) << text.constData();
    // The hex form with spaces is checked as well as the plain text.
    EXPECT_FALSE(text.contains(secret.toHex(' '))) << text.constData();
    EXPECT_TRUE(text.contains("RsdSetBkInstChunked (3FE00015) 6/2 - ********"));
    EXPECT_TRUE(text.contains("RSdIFdVerifyAdminPin(1) "));
    // The library journal must not hold the secret either.
    EXPECT_FALSE(ReadWholeFile(journalPath()).contains(secret));
}

TEST_F(Records, LooseLeafEntriesAreAddedCountedAndDeleted) {
    loadAndLink(QStringLiteral("mobile.json"));
    // Field 9 of this record reads as its entry count, 2.
    EXPECT_EQ(Book::RsdGetBkRecFld(kRfNetworks, 1, 9, 7), "2");
    // Entries end with 0x03 and their parts are split by 0x01; the second entry has an empty part.
    EXPECT_EQ(Book::RsdGetLlFnData(kRfNetworks, 1, 9, 5, 200),
              "CH1\x01USB\x03"
              "CH2\x01\x03");
    // Adding an entry raises the count to 3.
    EXPECT_EQ(Book::RsdSetLlFnData(kRfNetworks, 1, 9, "CH3\x01LSB\x03"), 0);
    EXPECT_EQ(Book::RsdGetBkRecFld(kRfNetworks, 1, 9, 7), "3");
    // This delete leaves only the entry just added.
    Book::RsdDelLlFNData(kRfNetworks, 1, 9, 6, 2);
    EXPECT_EQ(Book::RsdGetLlFnData(kRfNetworks, 1, 9, 5, 200), "CH3\x01LSB\x03");
    // Entries outside the field, and a buffer too small for the answer.
    EXPECT_THROW(Book::RsdDelLlFNData(kRfNetworks, 1, 9, 7, 1), RuvoGeneralError);
    EXPECT_THROW(Book::RsdGetLlFnData(kRfNetworks, 1, 9, 5, 4), RuvoGeneralError);
    // The record carries the entry count in place of the field's value.
    quint16 access = 0;
    EXPECT_TRUE(Book::RsdGetBkInstData(kRfNetworks, 1, access, 1500)
                    .endsWith("\x04"
                              "1"));
    // The keypad keeps a custom key's number as three digits.
    EXPECT_EQ(Book::RsdSetLlFnData(0x3FE00011, 1, 2,
                                   "1\x01Scan\x01"
                                   "7\x02\x03"),
              0);
    EXPECT_EQ(Book::RsdGetLlFnData(0x3FE00011, 1, 2, 1, 100),
              "001\x01Scan\x01"
              "7\x02\x03");
}

TEST_F(Records, CustomKeyActionsRoundTripAndTheWalkStaysInTheBuffer) {
    loadAndLink(QStringLiteral("mobile.json"));
    const quint32 control = 0x3FE00013;
    QByteArray buffer;
    // -1016 comes back both for no actions and for a buffer too small, so the status alone does
    // not tell the two apart.
    EXPECT_EQ(Book::RsdGetCKActions(control, 1000, buffer), -1016);
    // Two records: key 7 with two action bytes, key 200 (two-byte id) with one.
    const QByteArray actions = QByteArray::fromHex("030701ff") + QByteArray::fromHex("03814801");
    // The walk stops at the NUL, so 'ignored' is not written and the log counts two actions.
    Book::RsdCreateCKActions(control, actions + QByteArray(1, '\0') + QByteArray("ignored"),
                             QByteArray());
    EXPECT_EQ(Book::RsdGetCKActions(control, 4, buffer),
              -1016);  // does not fit: the caller grows the buffer
    EXPECT_EQ(Book::RsdGetCKActions(control, 1000, buffer), 0);
    // Each record's leading 03 matches the three bytes after it, and the buffer returns the
    // records with the closing NUL.
    EXPECT_EQ(buffer.left(actions.size() + 1), actions + QByteArray(1, '\0'));
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("RsdCreateCKActions (3FE00013) actions:2 "));
    EXPECT_TRUE(text.contains("RsdGetCKAction 1 Keyid:7 data Len:2 "));
    EXPECT_TRUE(text.contains("RsdGetCKAction 2 Keyid:200 data Len:1 "));
    Book::RsdDeleteCKActions(control);
    // After deletion the store reads as empty again.
    EXPECT_EQ(Book::RsdGetCKActions(control, 1000, buffer), -1016);
    // The RF unit holds a record whose length runs past the end of the buffer: the walk
    // ends there.
    log();
    // With 7 bytes, the 4-byte first record fits; the second starts at byte 4 and would end past
    // the buffer.
    EXPECT_EQ(Book::RsdGetCKActions(0x00200013, 7, buffer), 0);
    const QByteArray walk = log();
    EXPECT_TRUE(walk.contains("RsdGetCKAction 1 Keyid:7 data Len:2 "));
    EXPECT_FALSE(walk.contains("RsdGetCKAction 2"));
}

// A retried write of custom-key actions leaves the device as one write would, whatever
// became of the try before: the actions are read back before each retry.
TEST_F(Records, ARetriedCustomKeyActionWriteLeavesTheActionsOnce) {
    const QByteArray a = QByteArray::fromHex("030701ff");
    const QByteArray b = QByteArray::fromHex("03814801");
    const QByteArray x = QByteArray::fromHex("0209aa");
    struct Case {
        const char* name;
        QByteArray device;  // what the junction box holds before
        QByteArray held;    // what the caller knows it holds
        const char* fault;
        int writes;   // IFbCrCKActn calls
        int deletes;  // IFbDeleteCKActns calls
    };
    const Case cases[] = {
        {"the answer is lost: held already", a, a,
         R"({"call": "IFbCrCKActn", "status": -1004, "lostAnswer": true, "times": 1})", 1, 0},
        {"the write is refused: sent again", a, a,
         R"({"call": "IFbCrCKActn", "status": -1004, "times": 1})", 2, 0},
        {"the device holds other actions: written anew", a + x, a,
         R"({"call": "IFbCrCKActn", "status": -1004, "lostAnswer": true, "times": 1})", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits its own copy of the scenario: the junction box's stored actions and one
        // fault on IFbCrCKActn.
        const QString path = load(QStringLiteral("mobile.json"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
        f.close();
        QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
        QJsonObject jb = devices[0].toObject();
        jb.insert(QStringLiteral("ckActions"), QString::fromLatin1(c.device.toHex()));
        devices[0] = jb;
        root.insert(QStringLiteral("devices"), devices);
        // A times value of 1 limits the fault to the first write. With lostAnswer the first case
        // still finds its actions stored, so the write takes effect and only its answer is lost.
        root.insert(QStringLiteral("faults"),
                    QJsonArray{QJsonDocument::fromJson(c.fault).object()});
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson());
        f.close();
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
        ASSERT_EQ(IFlCreateLink(0), 0);
        clearJournal();
        // The new actions b are written on top of what the caller believes the device holds.
        Book::RsdCreateCKActions(0x3FE00013, b + QByteArray(1, '\0'), c.held);
        // After a lost answer b is found already there and no retry is sent. A refusal is sent
        // again. A device holding a and x is cleared once and written anew.
        EXPECT_EQ(journalCount("IFbCrCKActn"), c.writes);
        EXPECT_EQ(journalCount("IFbDeleteCKActns"), c.deletes);
        QByteArray buffer;
        ASSERT_EQ(Book::RsdGetCKActions(0x3FE00013, 1000, buffer), 0);
        // Every case ends with a and then b on the device, each once.
        EXPECT_EQ(RsdActionRecords(buffer).toHex(), (a + b).toHex());
        // Closing before the next case lets that case reload its own copy.
        IFlCloseConnection();
    }
}

TEST_F(Records, AccessWordsOfListsAndFields) {
    loadAndLink(QStringLiteral("mobile.json"));
    EXPECT_EQ(Book::RsdGetBkAcc(kRfChannels), 4);
    // The book's new access word is read back and shows in the trace.
    Book::RsdSetBkAcc(kRfChannels, 0x12);
    EXPECT_EQ(Book::RsdGetBkAcc(kRfChannels), 0x12);
    EXPECT_EQ(Book::RsdGetFieldAcc(kRfChannels, 1, 2), 2);
    Book::RsdSetFieldAcc(kRfChannels, 1, 3, 0x41);
    EXPECT_EQ(Book::RsdGetFieldAcc(kRfChannels, 1, 3), 0x41);
    EXPECT_EQ(Book::RsdGetBkInstNums(kRfChannels), (QList<quint16>{1, 2}));
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("RsdGetBkAcc (200009) 0x12"));
    EXPECT_TRUE(text.contains("RsdSetFieldAcc (200009) 1/3 0x41"));
    EXPECT_TRUE(text.contains("RsdGetBkInstNums (200009) 2"));
}

}  // namespace
