// The simulated radio system: what it refuses, its fault rules, its state across a
// reload, the administrator PIN check and the seeding from the data catalogue.
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>

#include "device/device_access.h"
#include "profile/errors.h"
#include "sim_fixture.h"

namespace {

using Link = TRSdIFlTessraLinkCntrl_cls;
using Dev = TRSdIFdDevDataAccIntrfce_cls;
using Book = TRSdIFbBkProcIntrfce_cls;

class Simulator : public SimTest {};

TEST_F(Simulator, RefusesWhatADeviceRefuses) {
    loadAndLink(QStringLiteral("mobile.json"));
    char text[64];
    quint16 access = 0;
    const struct {
        const char* name;
        // std::function lets the capturing lambdas, which use text and access, share the table
        // with the plain ones.
        std::function<int()> call;
        int status;
    } cases[] = {
        {"a write to a locked book", [] { return IFbSetBkInstData(0x00200008, 1, 0, "USB", 0); },
         KLV_LOCKED},
        {"a deletion of a locked book", [] { return IFbDeleteBk(0x00200008); }, KLV_LOCKED},
        {"a book the device does not have", [] { return IFbSetAccBk(0x0020001C, 0); },
         KLV_BAD_OBJECT},
        {"a device not on the bus", [] { return IFbSetAccBk(0x00600009, 0); }, KLV_NO_ANSWER},
        {"bits outside any address", [] { return IFbSetAccBk(0x80200009, 0); }, KLV_BAD_OBJECT},
        {"an unknown instance without create",
         [] { return IFbSetBkInstData(0x00200009, 50, 0, "X", 0); }, KLV_BAD_INSTANCE},
        {"an instance number out of range",
         [] { return IFbSetBkInstData(0x00200009, 5000, 1, "X", 0); }, KLV_BAD_INSTANCE},
        {"too many fields for the list",
         [] {
             // Six fields are refused, as is field access 6 below, which fits a list of five
             // fields.
             return IFbSetBkInstData(0x00200009, 1, 0,
                                     "a\x04"
                                     "b\x04"
                                     "c\x04"
                                     "d\x04"
                                     "e\x04"
                                     "f",
                                     0);
         },
         KLV_BAD_FIELD},
        {"field 0", [&] { return IFbGetFNData(0x00200009, 1, 0, 64, text); }, KLV_BAD_FIELD},
        {"a field past the record", [&] { return IFbGetFNData(0x00200009, 1, 6, 64, text); },
         KLV_NO_FIELD},
        {"a field access beyond the list's fields",
         [&] { return IFbGetAccField(0x00200009, 1, 6, &access); }, KLV_BAD_FIELD},
        {"a loose-leaf call on a plain field",
         [&] { return IFbGetLlFNData(0x00200009, 1, 2, 1, text, 64); }, KLV_BAD_FIELD},
        {"a record beyond one call",
         [] { return IFbSetBkInstData(0x00200009, 1, 0, QByteArray(300, 'r').constData(), 0); },
         KLV_BUFFER},
        {"a book call on the device object", [&] { return IFbGetAccBk(0x00200001, &access); },
         KLV_BAD_OBJECT},
        {"a version buffer too small", [&] { return IFdGetVersion(0x00200001, text, 3); },
         KLV_BUFFER},
        {"a personality of 36 characters",
         [] { return IFdSetPersonality(0x00200001, QByteArray(36, 'n').constData()); },
         KLV_BAD_ARGUMENT},
        {"a locate mode it does not know", [] { return IFdSelectDevice(0x00200013, 7); },
         KLV_BAD_ARGUMENT},
        {"a 3G part without an open transfer",
         [] {
             // A part call 112 made before any opening call 111 is refused.
             return IFbCreateInstance(0x24, 112, 4,
                                      reinterpret_cast<const quint8*>("\x41\x00\x01\x41"));
         },
         KLV_REFUSED},
        {"the 3G store of another device",
         [] { return IFbCreateInstance(0x00200024, 116, 0, nullptr); }, KLV_BAD_OBJECT},
        {"upgrade data with no device in upgrade mode",
         [] {
             // No device is in upgrade mode, so the data is refused whatever it holds.
             return IFfSendUpgrdData(0x7E, reinterpret_cast<const quint8*>("\xBE\x08\xD8\x08"), 0,
                                     4, 0);
         },
         KLV_REFUSED},
    };
    // Streaming the name labels the failing case.
    for (const auto& c : cases) EXPECT_EQ(c.call(), c.status) << c.name;
    IFlCloseConnection();
    // Once the connection is closed, a book call answers KLV_NOT_LINKED.
    EXPECT_EQ(IFbGetAccBk(0x00200009, &access), KLV_NOT_LINKED);
    // Through the layer the refusal becomes the user's message.
    ASSERT_EQ(IFlCreateLink(0), 0);
    try {
        // The locked-book write from the first case, made through the layer, throws with the
        // user's message.
        Book::RsdSetBkInstData(0x00200008, 1, false, "USB", 0);
        ADD_FAILURE();
    } catch (const RuvoGeneralError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to program the list"));
    }
}

TEST_F(Simulator, ListsTheBusAndTheIdentities) {
    loadAndLink(QStringLiteral("mobile.json"));
    quint32 objects[64];
    quint16 count = 0;
    Link::RsdGetNOSObjects(count, objects, 64);
    QList<quint32> devices;
    for (int i = 0; i < count; ++i)
        if ((objects[i] & 0xFFF) == 1) devices << objects[i];
    EXPECT_EQ(devices, (QList<quint32>{0x3FE00001, 0x00200001}));
    EXPECT_THROW(Link::RsdGetNOSObjects(count, objects, 4),
                 RuvoGeneralError);  // the list does not fit

    quint8 buffer[400] = {};
    quint32 size = 384;
    // size starts at 384 of the 400-byte buffer.
    Link::RsdGetIdentObjects(count, buffer, size);
    ASSERT_EQ(count, 2);
    // The identities begin with their addresses in big-endian order; the two devices fill the
    // first 12 bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(buffer), 12).toHex(),
              "3fe000010000002000010000");

    TIDevDesc_Type d;
    d.address = 0x00200001;
    char product[50], name[35];
    Dev::RsdGetESNProd(d.address, d.rawSerial, sizeof product, product, name, sizeof name);
    d.serialNumber = RsdFormatSerial(d.rawSerial);
    // The whole 50-byte buffer is copied; the comparison below shows the product name ends at its
    // NUL.
    d.productName = QByteArray(product, sizeof product);
    d.deviceName = name;
    d.deviceType = Dev::RsdGetDevType(d.address);
    d.version = Dev::RsdGetVersion(d.address);
    // The checks run on a copy, so the copy constructor is exercised too.
    const TIDevDesc_Type copy(d);
    EXPECT_EQ(copy.serialNumber, "01-0007-0809-1000-01");
    EXPECT_EQ(copy.productName, "Tessra RF Unit");  // up to its NUL
    EXPECT_EQ(copy.deviceName, "RF Unit");
    EXPECT_EQ(copy.deviceType, 1);
    EXPECT_EQ(copy.version, "V4.00");
    // The personality becomes the device name read back.
    Dev::RsdSetPersonality(d.address, "Mast RF");
    Dev::RsdGetESNProd(d.address, d.rawSerial, sizeof product, product, name, sizeof name);
    EXPECT_STREQ(name, "Mast RF");
    Dev::RsdSelectDev(0x00200013, 60);
    Dev::RsdDeviceLed(0x00200001);
    Dev::RsdSelectDev(0x00200013, 0);
    EXPECT_EQ(Link::RsdIsConnectedToHCB(), 1);
    // The raw serial is traced as hex bytes.
    EXPECT_TRUE(log().contains("RsdGetESNProd (200001) [ 01 00 07 08 09 10 00 ]{.}"));
}

TEST_F(Simulator, FaultRulesAddLatencyAndDropADevice) {
    loadAndLink(QStringLiteral("latency_and_drop.json"));
    QElapsedTimer timer;
    timer.start();
    Dev::RsdGetVersion(0x00200001);
    // The check uses wall time, so the scenario's latency is a real wait of at least 40 ms.
    EXPECT_GE(timer.elapsed(), 40);
    EXPECT_EQ(Dev::RsdGetDevType(0x00200001), 1);  // passes
    clearJournal();
    // The second call drops the RF unit off the bus: it answers no more.
    EXPECT_THROW(Dev::RsdGetDevType(0x00200001), RuvoGeneralError);
    // One layer call shows as three IFdGetDevType calls in the journal before it throws.
    EXPECT_EQ(journalCount("IFdGetDevType"), 3);
    quint8 buffer[400];
    quint16 count = 0;
    quint32 size = 384;
    Link::RsdGetIdentObjects(count, buffer, size);
    EXPECT_EQ(count, 1);
    // The first line after clearing is the refused call, with status -1004.
    EXPECT_TRUE(journal().first().endsWith("-> -1004"));
    // A reload (a power cycle) brings it back.
    IFlCloseConnection();
    KlvReloadScenario(
        QFile::encodeName(env.file(QStringLiteral("latency_and_drop.json"))).constData());
    IFlCreateLink(0);
    Link::RsdGetIdentObjects(count, buffer, size = 384);
    // After the reload both devices answer again.
    EXPECT_EQ(count, 2);
}

TEST_F(Simulator, TheStateSurvivesAReloadAndIsWrittenAtomically) {
    const QString path = loadAndLink(QStringLiteral("mobile.json"));
    Book::RsdDeleteBk(0x00200009);
    Book::RsdSetBkInstData(0x00200009, 1, true,
                           "NEW\x04"
                           "7000000",
                           0x02);
    Book::RsdSetBkAcc(0x00200009, 0x10);
    Dev::RsdSetPersonality(0x3FE00001, "Cab JB");
    IFlCloseConnection();  // the device keeps what it was given
    const QStringList files = QDir(env.path()).entryList(QDir::Files);
    // No file name with '.json.' is left, so no temporary copy of the scenario remains.
    for (const QString& f : files)
        EXPECT_FALSE(f.contains(QStringLiteral(".json."))) << f.toStdString();
    QJsonParseError error{};
    // The saved file parses as complete JSON.
    QJsonDocument::fromJson(ReadWholeFile(path), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError);

    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
    ASSERT_EQ(IFlCreateLink(0), 0);
    quint16 access = 0;
    EXPECT_EQ(Book::RsdGetBkInstNums(0x00200009), QList<quint16>{1});
    EXPECT_EQ(Book::RsdGetBkInstData(0x00200009, 1, access, 1500),
              "NEW\x04"
              "7000000");
    // The access word given as 0x02 reads back as 2.
    EXPECT_EQ(access, 2);
    EXPECT_EQ(Book::RsdGetBkAcc(0x00200009), 0x10);
    char product[50], name[35];
    quint8 serial[12];
    Dev::RsdGetESNProd(0x3FE00001, serial, sizeof product, product, name, sizeof name);
    EXPECT_STREQ(name, "Cab JB");
}

TEST_F(Simulator, TheAdministratorPinCheck) {
    loadAndLink(QStringLiteral("mobile.json"));
    quint8 accepted = 9;
    EXPECT_EQ(Dev::RSdIFdVerifyAdminPin("1234", accepted), 0);
    EXPECT_EQ(accepted, 1);
    // A wrong PIN also returns status 0, with accepted 0; only the flag tells the outcomes apart.
    EXPECT_EQ(Dev::RSdIFdVerifyAdminPin("9999", accepted), 0);
    EXPECT_EQ(accepted, 0);
    // A transceiver that leaves the check to the program answers 2; the program reads
    // the password record.
    IFlCloseConnection();
    loadAndLink(QStringLiteral("program_checks_password.json"));
    // Status 2 hands the check to the program, which reads record 6 of 0x15.
    EXPECT_EQ(Dev::RSdIFdVerifyAdminPin("", accepted), 2);
    quint16 access = 0;
    EXPECT_EQ(Book::RsdGetBkInstData(0x15, 6, access, 1500), "Password Admin\x04secret");
    EXPECT_EQ(access, 0x44);
    // This scenario reports no connection to the HCB, unlike the mobile one.
    EXPECT_EQ(Link::RsdIsConnectedToHCB(), 0);
    // The password record's content stays out of the log.
    EXPECT_FALSE(log().contains("secret"));
}

// Builds the catalogue fixture into a template database beside the scenario.
void makeTemplates(const QString& path) {
    sqlite3* db = nullptr;
    // An ASSERT in a void helper returns only from the helper on failure; the test then goes on.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const QByteArray sql =
        ReadWholeFile(TestDataFile(QStringLiteral("scenarios/seed_templates.sql")));
    // On failure sqlite3_exec fills error; a null error streams as empty text.
    EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    // sqlite3_free accepts a null pointer, so this line runs whether or not the script failed.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST_F(Simulator, DevicesWithoutListsAreSeededFromTheCatalogue) {
    // The template database is built before the seeded scenario is loaded.
    makeTemplates(env.file(QStringLiteral("templates.db")));
    loadAndLink(QStringLiteral("seeded.json"));
    quint16 access = 0;
    const quint32 rfControl = 0x00200018, jbControl = 0x3FE00015;
    // Only two catalogue items become instances of this unit: 2 and 70.
    EXPECT_EQ(Book::RsdGetBkInstNums(rfControl), (QList<quint16>{2, 70}));
    EXPECT_EQ(Book::RsdGetBkInstData(rfControl, 2, access, 1500),
              "Channels max\x04"
              "2000");  // the limit text
    EXPECT_EQ(Book::RsdGetBkInstData(rfControl, 70, access, 1500),
              "Squelch\x04\x0C"
              "ABC");
    EXPECT_EQ(access, 4);
    EXPECT_EQ(Book::RsdGetBkInstNums(jbControl),
              (QList<quint16>{3, 6, 8, 37}));  // item 104 is not supported
    // A 36-byte buffer is enough for this record.
    EXPECT_EQ(Book::RsdGetBkInstData(jbControl, 37, access, 36),
              "Radio Type\x04"
              "0");
    // The address item's field reads as an entry count of zero.
    EXPECT_EQ(Book::RsdGetBkRecFld(jbControl, 8, 2, 7), "0");  // the address item's entries
    quint8 accepted = 0;
    Dev::RSdIFdVerifyAdminPin("0000", accepted);
    // The seeded PIN is 0000.
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(Book::RsdGetBkInstNums(0x00200008), (QList<quint16>{1, 2}));
    EXPECT_EQ(Book::RsdGetBkInstData(0x00200008, 2, access, 1500),
              "CW\x04"
              "0\x04"
              "1000\x04"
              "500");
    EXPECT_EQ(access, 0x40);
    EXPECT_EQ(Book::RsdGetBkInstData(0x3FE00011, 1, access, 1500),
              "Key 1\x04"
              "1\x04"
              "ABC\x04"
              "abc\x04"
              "1");
    EXPECT_EQ(Book::RsdGetLlFnData(0x3FE00011, 1, 2, 1, 100),
              "001\x01Scan\x01"
              "7\x02\x03");
    QByteArray actions;
    EXPECT_EQ(Book::RsdGetCKActions(0x3FE00013, 100, actions), 0);
    // The first action record comes back with key 7 and its action bytes.
    EXPECT_EQ(actions.left(5), QByteArray::fromHex("0307010000"));
}

TEST_F(Simulator, TheJournalRecordsEveryCallWithItsStatus) {
    loadAndLink(QStringLiteral("mobile.json"));
    quint16 access = 0;
    // One known book and one unknown one, so both statuses appear.
    IFbGetAccBk(0x00200009, &access);
    IFbGetAccBk(0x00200077, &access);
    const QList<QByteArray> lines = journal();
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("KlvReloadScenario("));
    EXPECT_EQ(lines[1], QByteArray("IFlCreateLink(0) -> 0"));
    EXPECT_EQ(lines[2], QByteArray("IFbGetAccBk(0x00200009) -> 0"));
    // The unknown object gives -1005.
    EXPECT_EQ(lines[3], QByteArray("IFbGetAccBk(0x00200077) -> -1005"));
}

}  // namespace

namespace {

// The radio system installed beside the program: a Mobile system of junction box and RF
// unit of the radio type "Kelo", with a remote interface, on the first serial port.
TEST_F(Simulator, TheDefaultScenarioIsAMobileKeloSystem) {
    const QString path = env.file(QStringLiteral("default.json"));
    // The scenario comes from the library's own folder, and the test uses a copy so the installed
    // file stays untouched.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(RUVO_TEST_DATA "/../../kelvane/scenarios/default.json"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
    // Port 1 answers nothing; the system sits on port 0.
    EXPECT_EQ(TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(1), KLV_NO_ANSWER);
    ASSERT_EQ(TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(0), 0);
    quint8 buffer[400];
    quint16 count = 0;
    quint32 size = 384;
    TRSdIFlTessraLinkCntrl_cls::RsdGetIdentObjects(count, buffer, size);
    // Three devices: the junction box, the RF unit and the remote interface.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(Dev::RsdGetDevType(0x3FE00001), 2);
    EXPECT_EQ(Dev::RsdGetDevType(0x00200001), 1);
    EXPECT_EQ(Dev::RsdGetDevType(0x00C00001), 3);  // the remote interface
    quint16 access = 0;
    // The transceiver's own type number, read as the engine reads it.
    EXPECT_EQ(Book::RsdGetBkInstData(0x3FE00015, 37, access, 36).split('\x04').value(1), "0");
    quint8 accepted = 0;
    Dev::RSdIFdVerifyAdminPin("", accepted);
    // This scenario accepts an empty PIN.
    EXPECT_EQ(accepted, 1);
}

}  // namespace
