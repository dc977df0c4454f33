// The link component, the serial-port numbering, the version helpers and the waits.
#include "device/firmware_version.h"
#include "device/port_binding.h"
#include "device/tessra_comms.h"
#include "device/wait_services.h"
#include "profile/errors.h"
#include "sim_fixture.h"

namespace {

// SimTest supplies the simulated link, its journal of calls, the test environment, the injected
// clock and the pump counter used below.
class LinkTest : public SimTest {};

TEST_F(LinkTest, TheLinkComponentOpensAndClosesTheLink) {
    load(QStringLiteral("mobile.json"));
    {
        // CreateLinked returns an object that is already linked, yet it reports no port.
        std::unique_ptr<TTessraComms> comms(TTessraComms::CreateLinked(nullptr, 0));
        EXPECT_TRUE(comms->Connected());
        EXPECT_EQ(comms->GetPort(), ncNone);
    }
    // Leaving the block destroys the object, and its last call to the simulator closes the
    // connection with result 0.
    EXPECT_EQ(journal().last(), QByteArray("IFlCloseConnection() -> 0"));
    try {
        // With 1 as the second argument the link is not made and construction throws. ADD_FAILURE
        // marks the case where nothing is thrown.
        std::unique_ptr<TTessraComms> comms(TTessraComms::CreateLinked(nullptr, 1));
        ADD_FAILURE();
    } catch (const RuvoException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Could not communicate with Tessra system"));
    }
}

TEST_F(LinkTest, ChangingThePort) {
    load(QStringLiteral("mobile.json"));
    TTessraComms comms;
    comms.SetPort(ncCom1);  // probed, not linked
    EXPECT_EQ(comms.GetPort(), ncCom1);
    // A new port is opened once as a probe but not linked, so Connected stays false until
    // CreateLink returns 0.
    EXPECT_EQ(journalCount("IFlOpenComPort"), 1);
    EXPECT_FALSE(comms.Connected());
    ASSERT_EQ(comms.CreateLink(comms.GetPort()), 0);

    clearJournal();
    comms.SetPort(ncCom1);  // the same port: nothing, not even a probe
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(comms.Connected());
}

TEST_F(LinkTest, AFailedPortChangeKeepsThePortAndReopensTheLink) {
    const QString path = load(QStringLiteral("mobile.json"));
    struct Case {
        const char* name;
        int ports;
        QList<int> busy;
        const char* message;
    };
    // The first case has only one port, so COM2 does not exist. The second has three ports with
    // port 1 busy, which RsdPortCaption names COM2 because it numbers from zero.
    const Case cases[] = {{"a port that does not exist", 1, {}, "Port is not available"},
                          {"a port in use", 3, {1}, "Port is busy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scenario's port list decides what exists and what is busy.
        QJsonObject root = QJsonDocument::fromJson(ReadWholeFile(path)).object();
        QJsonObject link = root.value(QStringLiteral("link")).toObject();
        link.insert(QStringLiteral("ports"), c.ports);
        QJsonArray busy;
        for (int p : c.busy) busy.append(p);
        link.insert(QStringLiteral("busyPorts"), busy);
        root.insert(QStringLiteral("link"), link);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(root).toJson());
        f.close();
        // The simulator rereads the rewritten scenario only when told to; 0 means it loaded.
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);

        TTessraComms comms;
        comms.SetPort(ncCom1);
        ASSERT_EQ(comms.CreateLink(ncCom1), 0);
        clearJournal();
        try {
            comms.SetPort(ncCom2);
            ADD_FAILURE();
        } catch (const RuvoException& e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
        }
        // After the refusal the old port stays selected and its link is made again, the last call
        // being IFlCreateLink(0) answering 0.
        EXPECT_EQ(comms.GetPort(), ncCom1);
        EXPECT_TRUE(comms.Connected());
        EXPECT_EQ(journal().last(), QByteArray("IFlCreateLink(0) -> 0"));
    }
}

TEST_F(LinkTest, VersionHelpers) {
    loadAndLink(QStringLiteral("mobile.json"));
    // Versions count in hundredths, as RsdVersionNumber shows by turning V3.40 into 340.
    EXPECT_EQ(TFirmwareDownload::CompareDeviceVersion(QStringLiteral("V2.00"), kRsdCableDevice),
              -20);
    EXPECT_EQ(TFirmwareDownload::CompareDeviceVersion(QStringLiteral("V3.00"), kRsdCableDevice), 1);
    EXPECT_EQ(TFirmwareDownload::CompareDeviceVersion(QStringLiteral("V4.10"), 0x00200001), 10);
    EXPECT_EQ(TFirmwareDownload::ControlPointVersion(), 220);
    QString text;
    EXPECT_EQ(TFirmwareDownload::ReadRfVersion(text), 400);
    EXPECT_EQ(text, QStringLiteral("V4.00"));
    EXPECT_EQ(RsdVersionNumber(QStringLiteral("V3.40")), 340);
    // An unknown device address makes the comparison throw.
    EXPECT_THROW(TFirmwareDownload::CompareDeviceVersion(QStringLiteral("V2.00"), 0x00600001),
                 RuvoGeneralError);
}

TEST_F(LinkTest, NoRfUnitGivesNoVersion) {
    loadAndLink(QStringLiteral("program_checks_password.json"));
    // The text starts non-empty so the test can see ReadRfVersion clear it.
    QString text = QStringLiteral("x");
    EXPECT_EQ(TFirmwareDownload::ReadRfVersion(text), 0);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(TFirmwareDownload::CompareDeviceVersion(QStringLiteral("V2.00"), kRsdCableDevice),
              1);  // V1.90
}

TEST_F(LinkTest, PortsAreNumberedFromOneAndBoundByPath) {
    EXPECT_EQ(RsdPortCaption(0), QStringLiteral("COM1"));
    EXPECT_EQ(RsdPortCaption(3), QStringLiteral("COM4"));
    const QString pty = env.file(QStringLiteral("pty0"));
    QFile(pty).open(QIODevice::WriteOnly);
    RsdSetPseudoTerminal(pty);
    // Registering the path adds it to the port list, and its index is its port number.
    const int port = RsdSerialPortPaths().indexOf(pty);
    ASSERT_GE(port, 0);
    EXPECT_EQ(RsdPortDevicePath(port), pty);
    EXPECT_EQ(RsdSerialPortPaths().indexOf(pty), port);  // the number stays
    EXPECT_TRUE(RsdPortDevicePath(-1).isEmpty());
    load(QStringLiteral("mobile.json"));
    TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(
        port);  // the radio of the scenario answers on COM1 only
    RsdSetPseudoTerminal(QString());
    // Linking on that number passed the path to the simulator through IFlSetPortName, as the
    // journal file records.
    EXPECT_TRUE(ReadWholeFile(journalPath())
                    .contains("IFlSetPortName(" + QByteArray::number(port) + ", \"" +
                              QFile::encodeName(pty) + "\") -> 0"));
}

TEST_F(LinkTest, LongWaitsRunOnTheInjectedClock) {
    loadAndLink(QStringLiteral("mobile.json"));
    // The acknowledgement poll of two minutes, with nothing to acknowledge.
    const quint64 start = clock.now;
    // Nothing is pending, so the poll runs the whole two minutes and still returns the pending
    // value. On the injected clock this takes no real time.
    EXPECT_EQ(RsdPollWhilePending(kRsdAckPending, 120000,
                                  [] { return TRSdIFfFwrUpgrdIntrfce_cls::RsdGetUpgradeAck(); }),
              kRsdAckPending);
    EXPECT_GE(clock.now - start, 120000u);
    // The elapsed time covers the full 120000 ms and overshoots it by under 100 ms.
    EXPECT_LT(clock.now - start, 120100u);
    // Twenty-four tries to open the link, five seconds apart.
    IFlCloseConnection();
    clearJournal();
    const quint64 again = clock.now;
    EXPECT_EQ(RsdRetryEvery(24, 5000, [] { return IFlCreateLink(1); }), KLV_NO_ANSWER);
    EXPECT_EQ(journalCount("IFlCreateLink"), 24);
    // Waits come only between tries: 23 gaps of 5000 ms make 115000 ms, with none after the last
    // try.
    EXPECT_EQ(clock.now - again, 23u * 5000u);
    // A pumping wait keeps the windows alive.
    pump.calls = 0;
    RsdWait(100, true);
    EXPECT_GT(pump.calls, 0);
}

TEST_F(LinkTest, AnUpgradeBlockIsAcknowledgedAfterPolls) {
    loadAndLink(QStringLiteral("mobile.json"));
    using Fw = TRSdIFfFwrUpgrdIntrfce_cls;
    Fw::RsdUpgradeSwitchDevice(0x00200001);
    // A start header: BE 08, the command word, kind 1, addresses, and the CRC-16.
    QByteArray header = QByteArray::fromHex("BE08D888010000000000200000");
    // The hex gives thirteen bytes; only the first twelve are kept and covered by the CRC.
    header.resize(12);
    // The complement of the CRC-16 is appended low byte first, making the fourteen bytes sent
    // next.
    const quint16 crc = static_cast<quint16>(~TRSdRScCommInterface_cls::RsdCrc16Of(header));
    header += static_cast<char>(crc & 0xFF);
    header += static_cast<char>(crc >> 8);
    Fw::RsdSendUpgradeData(0x7E, reinterpret_cast<const quint8*>(header.constData()), 0x7E, 14, 0);
    const QByteArray data(512, '\x5A');
    Fw::RsdSendUpgradeData(0x7E, reinterpret_cast<const quint8*>("\xBE\x08\xD8\xA1"), 0, 4, 0);
    Fw::RsdSendUpgradeData(0, reinterpret_cast<const quint8*>("\0\0\0\0\0\0\x02\0"), 0, 8, 0);
    Fw::RsdSendUpgradeData(0, reinterpret_cast<const quint8*>(data.constData()), 0, 512, 300);
    // The CRC-32 of the 512 data bytes follows them high byte first, unlike the header CRC.
    const quint32 block = TRSdRScCommInterface_cls::RsdCrc32Of(data);
    const quint8 crcBytes[4] = {quint8(block >> 24), quint8(block >> 16), quint8(block >> 8),
                                quint8(block)};
    Fw::RsdSendUpgradeData(0, crcBytes, 0, 4, 0);
    Fw::RsdSendUpgradeData(0, reinterpret_cast<const quint8*>("\0\0"), 0x7E, 2, 0);
    EXPECT_EQ(RsdPollWhilePending(kRsdAckPending, 120000, [] { return Fw::RsdGetUpgradeAck(); }),
              0);
    // The acknowledgement is there after polling: the poll gives 0 and the journal shows three
    // acknowledgement calls.
    EXPECT_EQ(journalCount("IFfGetUpgrdCmndACK"), 3);
    // While the device is in its boot loader, reading its type throws.
    EXPECT_THROW(TRSdIFdDevDataAccIntrfce_cls::RsdGetDevType(0x00200001),
                 RuvoGeneralError);  // in its boot loader
}

}  // namespace
