// The serial port registry: which device files count, their COM numbers, and the map that
// keeps the numbers across restarts.
#include "profile/serial_port_registry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>

#include "../support/test_env.h"

namespace {

class SerialPortsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        devices = env.file(QStringLiteral("dev"));
        QDir().mkpath(devices);
        map = env.file(QStringLiteral("data/serialports.ini"));
    }
    void plug(const QStringList& names) {
        for (const QString& n : names) {
            QFile f(devices + '/' + n);
            f.open(QIODevice::WriteOnly);
        }
    }
    void unplug(const QString& name) { QFile::remove(devices + '/' + name); }
    // The ports as "COMn=name" texts.
    QStringList list(const QStringList& extra = {}) {
        TSerialPortRegistry registry(map, devices, [this](const QString& path) {
            return QFile::exists(path) && !dead.contains(path.section('/', -1));
        });
        QStringList out;
        for (const TSerialPortInfo& p : registry.Ports(extra))
            out << QStringLiteral("COM%1=%2").arg(p.number).arg(p.devicePath.section('/', -1));
        return out;
    }

    TestEnvironment env;
    QString devices, map;
    QSet<QString> dead;
};

TEST_F(SerialPortsTest, PortsAreNumberedInDeviceOrderAndTheNumbersStay) {
    plug({"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB0", "ttyACM0", "tty5", "ttyX", "console"});
    dead << QStringLiteral("ttyS1");  // a port without hardware behind it
    EXPECT_EQ(list(), (QStringList{"COM1=ttyS0", "COM2=ttyS2", "COM3=ttyS10", "COM4=ttyUSB0",
                                   "COM5=ttyACM0"}));
    EXPECT_EQ(ReadWholeFile(map),
              QByteArray("[Ports]\r\nCOM1=") + QFile::encodeName(devices) + "/ttyS0\r\nCOM2=" +
                  QFile::encodeName(devices) + "/ttyS2\r\nCOM3=" + QFile::encodeName(devices) +
                  "/ttyS10\r\nCOM4=" + QFile::encodeName(devices) +
                  "/ttyUSB0\r\nCOM5=" + QFile::encodeName(devices) + "/ttyACM0\r\n");

    // Unplugged, the USB port keeps its number for when it comes back; a new device takes
    // the lowest free number and the dead port comes alive behind all of them.
    unplug(QStringLiteral("ttyUSB0"));
    dead.clear();
    plug({"ttyUSB1"});
    EXPECT_EQ(list(), (QStringList{"COM1=ttyS0", "COM2=ttyS2", "COM3=ttyS10", "COM5=ttyACM0",
                                   "COM6=ttyS1", "COM7=ttyUSB1"}));
    plug({"ttyUSB0"});
    EXPECT_EQ(list().at(3), QStringLiteral("COM4=ttyUSB0"));
    TSerialPortRegistry registry(map, devices, [](const QString&) { return true; });
    EXPECT_EQ(registry.DevicePath(7), devices + "/ttyUSB1");
    EXPECT_EQ(registry.DevicePath(99), QString());
}

TEST_F(SerialPortsTest, AnExtraDeviceFromTheSettingsIsListed) {
    plug({"ttyS0"});
    const QString pty = env.file(QStringLiteral("pts-7"));
    QFile(pty).open(QIODevice::WriteOnly);
    EXPECT_EQ(list({pty, QString()}), (QStringList{"COM1=ttyS0", "COM2=pts-7"}));
    // Gone again: its number stays reserved, nothing else is listed.
    EXPECT_EQ(list({QStringLiteral("/no/such/pty")}), (QStringList{"COM1=ttyS0"}));
}

TEST_F(SerialPortsTest, AMapThatCannotBeKeptStillGivesNumbers) {
    plug({"ttyS0", "ttyUSB0"});
    map = env.file(QStringLiteral("no/folder/serialports.ini"));
    QDir().mkpath(env.file(QStringLiteral("no")));
    QFile(env.file(QStringLiteral("no/folder")))
        .open(QIODevice::WriteOnly);  // a file where the folder should be
    EXPECT_EQ(list(), (QStringList{"COM1=ttyS0", "COM2=ttyUSB0"}));
}

TEST(SerialPortProbe, OpensOnlyWhatExists) {
    EXPECT_FALSE(SerialPortCanOpen(QStringLiteral("/no/such/device")));
    EXPECT_TRUE(SerialPortCanOpen(QStringLiteral("/dev/null")));
}

}  // namespace
