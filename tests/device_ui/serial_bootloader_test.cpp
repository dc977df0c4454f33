// The serial boot-loader upgrade against a simulated boot loader on a pseudo-terminal:
// the exact dialogue, a boot loader that answers at 115200 baud only, a wrong prompt, an
// erase that never ends, every block refused, the user's abort, and the same XMODEM-1K
// transfer received by the independent receiver "rx" of lrzsz.
#include "device/serial_bootloader.h"

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSerialPort>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <atomic>

#include "../device/sim_fixture.h"
#include "device/firmware_image.h"
#include "device/port_binding.h"
#include "device/ui/firmware_upgrade_dialog.h"
#include "device_ui_support.h"
#include "kelvane/firmware_image_writer.h"
#include "kelvane/pty_bootloader.h"
#include "profile/settings.h"

namespace {

// A clock that runs faster than real time: waits of seconds take milliseconds, while the
// boot loader on its thread still answers in real time.
class FastClock : public RsdClock {
  public:
    FastClock() { timer.start(); }
    quint64 ticks() override {
        const qint64 real = timer.nsecsElapsed();
        virtualNs += static_cast<quint64>(double(real - lastReal) * factor.load());
        lastReal = real;
        return virtualNs / 1000000;
    }
    void sleep(int ms) override {
        QThread::usleep(static_cast<unsigned long>(qMax(1.0, ms * 1000.0 / factor.load())));
    }
    std::atomic<double> factor{4.0};
    QElapsedTimer timer;
    qint64 lastReal = 0;
    quint64 virtualNs = 0;
};

class RecordingView : public TFwrUpgradeView {
  public:
    void SetPhase(const QString& text) override { phases << text; }
    void SetProgress(int percent) override { progress << percent; }
    bool UpgradeAborted() const override { return false; }
    void UpgradeCompleted() override { ++completed; }
    void ResetToIdle() override { ++resets; }
    QStringList phases;
    QList<int> progress;
    int completed = 0;
    int resets = 0;
};

class SerialBootloader : public SimTest {
  protected:
    void SetUp() override {
        DeviceUiApp();
        SimTest::SetUp();
        RsdSetWaitClock(&fast);
    }
    void TearDown() override {
        RuvoOptions().ExtraSerialDevice.clear();
        SimTest::TearDown();
    }
    // The radio answers on the boot loader's port: a single-box transceiver of type 12.
    void attach(KlvPtyBootloader& loader) {
        ASSERT_FALSE(loader.path().isEmpty());
        // The settings name the boot loader's pseudo-terminal as an extra serial device,
        // as a user names it for kelvane-bootloader.
        RuvoOptions().ExtraSerialDevice = loader.path();
        const int port = RsdSerialPortPaths().indexOf(loader.path());
        ASSERT_GE(port, 0);
        RuvoOptions().SerialPort = port;
        QByteArray json =
            ReadWholeFile(TestDataFile(QStringLiteral("scenarios/single_box_0c.json")));
        json.replace("\"link\": { \"port\": 0, \"ports\": 4,",
                     "\"link\": { \"port\": " + QByteArray::number(port) +
                         ", \"ports\": " + QByteArray::number(port + 1) + ",");
        const QString path = env.file(QStringLiteral("box.json"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(json);
        f.close();
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(path).constData()), 0);
    }
    QString image(qint64 bytes = 0x2400) {
        KlvImageSpec spec;
        spec.deviceType = 12;
        spec.description = "Transceiver boot image";
        spec.rangeEnd = static_cast<quint32>(bytes);
        return KlvWriteImage(env.path(), QStringLiteral("boot.img"), spec);
    }
    QStringList boxes() const {
        QStringList t;
        for (const auto& b : prompts.boxes) t << b.text + QStringLiteral(" | ") + b.caption;
        return t;
    }

    FastClock fast;
    ScriptedPrompts prompts;
    RecordingView view;
};

TEST_F(SerialBootloader, UploadsTheImageWithTheBootLoadersDialogue) {
    KlvPtyBootloader loader;
    attach(loader);
    const QString path = image();
    const QByteArray opened = ReadWholeFile(path);
    TFirmwareImageFile file(path);
    // Another image takes the file's name after it was opened: the upload is still the
    // image that was opened.
    KlvImageSpec other;
    other.deviceType = 12;
    other.release = "V9.99";
    other.rangeEnd = 0x800;
    KlvWriteImage(env.path(), QStringLiteral("boot.img"), other);
    ASSERT_NE(ReadWholeFile(path), opened);
    TFwrSerialBootloader upgrade(view);
    upgrade.BootloaderUpgrade(file);
    EXPECT_EQ(upgrade.State(), TFwrSerialBootloader::bsDone);
    // The boot loader's thread reads the last command a moment after it was sent.
    EXPECT_TRUE(QTest::qWaitFor([&] { return loader.commands().size() >= 9; }, 2000));
    EXPECT_EQ(loader.commands(),
              (QStringList{QString(), QStringLiteral("baud 115200"), QString(), QString(),
                           QStringLiteral("erase from 0x4000"), QStringLiteral("rx 0x4000"),
                           QString(), QString(), QStringLiteral("start")}));
    EXPECT_EQ(loader.received(), opened);
    EXPECT_EQ(view.completed, 1);
    EXPECT_EQ(view.resets, 1);
    EXPECT_EQ(boxes(), QStringList{QStringLiteral("The firmware upgrade was successful. Please "
                                                  "power the Tessra system off. | Information")});
    EXPECT_TRUE(view.phases.contains(QStringLiteral("Erasing old firmware")));
    EXPECT_TRUE(view.phases.contains(QStringLiteral(" Switching devices into upgrade mode")));
    ASSERT_FALSE(view.progress.isEmpty());
    EXPECT_EQ(view.progress.last(), 99);
    for (int p : view.progress) EXPECT_TRUE(p >= 0 && p <= 100);
    EXPECT_EQ(journalCount("IFfSwitchDevIntoUpgrdMode"), 1);
    EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection"));
    EXPECT_FALSE(upgrade.Port().isOpen());
    const QByteArray text = log();
    EXPECT_TRUE(text.contains("Xmodem transfer complete - issued application start"));
}

TEST_F(SerialBootloader, ABootLoaderAt115200BaudOnlyIsFoundByTheSecondPromptWait) {
    KlvPtyBootloader::Options o;
    o.only115200 = true;
    KlvPtyBootloader loader(o);
    attach(loader);
    TFirmwareImageFile file(image());
    TFwrSerialBootloader upgrade(view);
    upgrade.BootloaderUpgrade(file);
    EXPECT_EQ(upgrade.State(), TFwrSerialBootloader::bsDone);
    EXPECT_EQ(view.completed, 1);
}

TEST_F(SerialBootloader, FailuresEndWithTheirMessageAndTrace) {
    struct Case {
        const char* name;
        KlvPtyBootloader::Options options;
        const char* message;
        const char* trace;
        bool fastErase;
    };
    KlvPtyBootloader::Options otherPrompt;
    otherPrompt.prompt = '>';
    KlvPtyBootloader::Options noErase;
    noErase.erases = false;
    KlvPtyBootloader::Options refuses;
    refuses.nakEveryBlock = true;
    const Case cases[] = {
        {"a \">\" prompt is no boot loader", otherPrompt,
         "The Programmer could not communicate with the Tessra system.  | Error",
         "Failed to activate bootloader", false},
        {"no \"D\" within 120 s", noErase,
         "The Programmer could not communicate with the Tessra system.  | Error",
         "Failed to erase old firmware", true},
        {"NAK on every block", refuses, "Failed to send an upgrade packet. Please repeat. | Error",
         "Xmodem transfer error", false},
    };
    for (const Case& c : cases) {
        KlvPtyBootloader loader(c.options);
        if (c.fastErase)
            loader.onCommand = [this](const QString& line) {
                if (line.startsWith(QLatin1String("erase"))) fast.factor = 2000.0;
            };
        attach(loader);
        prompts.boxes.clear();
        view = RecordingView();
        fast.factor = 4.0;
        TFirmwareImageFile file(image());
        TFwrSerialBootloader upgrade(view);
        upgrade.BootloaderUpgrade(file);
        EXPECT_EQ(boxes(), QStringList{QString::fromLatin1(c.message)}) << c.name;
        EXPECT_EQ(view.resets, 1) << c.name;
        EXPECT_EQ(view.completed, 0) << c.name;
        EXPECT_TRUE(log().contains(c.trace)) << c.name;
        EXPECT_FALSE(upgrade.Port().isOpen()) << c.name;
        if (c.options.nakEveryBlock) {
            QTest::qWait(50);
            EXPECT_EQ(loader.cancels(), 3) << c.name;  // CAN CAN CAN
            EXPECT_EQ(loader.blocksRefused(), TXModem1kSender::kMaxRetries + 1);
            // The cancel took the boot loader out of its receiver: it shows its prompt
            // again, ready for the next attempt.
            QSerialPort again;
            again.setPortName(loader.path());
            ASSERT_TRUE(again.open(QIODevice::ReadWrite));
            again.write("\r");
            QByteArray answer;
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    again.waitForReadyRead(5);
                    answer += again.readAll();
                    return answer.contains('#');
                },
                2000))
                << c.name;
        }
    }
}

TEST_F(SerialBootloader, APortThatCannotBeOpenedIsACommunicationFailure) {
    load(QStringLiteral("single_box_0c.json"));
    RuvoOptions().SerialPort = 40;  // no such port on this machine
    TFirmwareImageFile file(image());
    TFwrSerialBootloader upgrade(view);
    upgrade.BootloaderUpgrade(file);
    EXPECT_EQ(boxes(),
              QStringList{QStringLiteral(
                  "The Programmer could not communicate with the Tessra system.  | Error")});
    EXPECT_EQ(view.resets, 1);
}

TEST_F(SerialBootloader, TheDialogAbortsTheTransfer) {
    KlvPtyBootloader loader;
    attach(loader);
    KlvImageSpec spec;
    spec.deviceType = 12;
    spec.rangeEnd = 0x40000;
    RuvoOptions().CurrentImageFile = KlvWriteImage(env.path(), QStringLiteral("big.img"), spec);
    TFwrFrmwareProg_Form dialog(nullptr, RuvoOptions().CurrentImageFile);
    EXPECT_TRUE(dialog.BootloaderImage());
    dialog.show();
    QPushButton* start = dialog.findChild<QPushButton*>(QStringLiteral("FwrStartStopProg_BitBtn"));
    // The abort comes while the XMODEM transfer runs.
    class AbortingPump : public RsdPump {
      public:
        void processEvents() override {
            if (!done && bootloader && bootloader->State() == TFwrSerialBootloader::bsTransfer &&
                bootloader->BytesSent() > 20000) {
                done = true;
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        TFwrSerialBootloader* bootloader = nullptr;
        QPushButton* button = nullptr;
        bool done = false;
    } aborting;
    aborting.bootloader = dialog.Bootloader();
    aborting.button = start;
    RsdSetWaitPump(&aborting);
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_TRUE(aborting.done);
    EXPECT_EQ(dialog.AbortedCount(), 1);
    EXPECT_EQ(dialog.CompletedCount(), 0);
    EXPECT_EQ(dialog.Bootloader()->State(), TFwrSerialBootloader::bsAborted);
    EXPECT_FALSE(dialog.Bootloader()->Port().isOpen());
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_TRUE(log().contains("Firware upgraded aborted"));
    RsdSetWaitPump(&pump);
}

TEST_F(SerialBootloader, TheIndependentReceiverRxGetsTheSameFile) {
    const QString rx = QStandardPaths::findExecutable(QStringLiteral("rx"));
    if (rx.isEmpty()) GTEST_SKIP() << "lrzsz is not installed";
    // rx reads its standard input and writes its standard output: the pseudo-terminal's
    // slave side is both, and the sender talks to the master side as a serial port would.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios t{};
    tcgetattr(slave, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B115200);
    tcsetattr(slave, TCSANOW, &t);
    QByteArray content = KlvMakeImage([] {
        KlvImageSpec s;
        s.rangeEnd = 0x2480;  // 9 blocks of 1024 bytes and one of 128
        return s;
    }());
    const QString target = env.file(QStringLiteral("received.img"));
    QProcess process;
    process.setWorkingDirectory(env.path());
    process.setStandardInputFile(QString::fromLocal8Bit(name));
    process.setStandardOutputFile(QString::fromLocal8Bit(name));
    process.setStandardErrorFile(env.file(QStringLiteral("rx.txt")));
    // rx writes only below its working folder: the file is named without a folder.
    process.start(rx, {QStringLiteral("-c"), QStringLiteral("-b"), QStringLiteral("-q"),
                       QStringLiteral("received.img")});
    ASSERT_TRUE(process.waitForStarted());
    // The sender writes to the master side through a file device over its descriptor.
    QFile line;
    ASSERT_TRUE(line.open(master, QIODevice::ReadWrite | QIODevice::Unbuffered));
    TXModem1kSender sender;
    int exitCode = -1;
    sender.OnTransferEnd = [&](int code) { exitCode = code; };
    QElapsedTimer timer;
    timer.start();
    sender.Tick(static_cast<quint64>(timer.elapsed()));
    sender.Start(&line, content, 2000);  // a lost first block goes again after 2 s
    bool asked = false;
    QByteArray fromRx;
    bool rxEnded = false;
    while (sender.Running() && !rxEnded && timer.elapsed() < 20000) {
        rxEnded = process.waitForFinished(0);
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0) {
                // rx clears its input once after its first request: the first block
                // goes out a moment later, when it listens.
                if (!asked) QThread::msleep(300);
                asked = true;
                sender.Receive(QByteArray(buffer, static_cast<int>(n)));
                fromRx += QByteArray(buffer, static_cast<int>(n));
            }
        }
        sender.Tick(static_cast<quint64>(timer.elapsed()));
    }
    // rx may end as it acknowledges the end of the transfer, taking that last byte with it
    // from the pseudo-terminal: then the sender has sent everything but the answer.
    if (exitCode != 0) {
        EXPECT_EQ(exitCode, -1) << fromRx.toHex().constData();
        EXPECT_GT(sender.BytesSent(), content.size());
    }
    EXPECT_TRUE(rxEnded || process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0)
        << ReadWholeFile(env.file(QStringLiteral("rx.txt"))).constData();
    const QByteArray received = ReadWholeFile(target);
    EXPECT_EQ(received.size(), content.size());
    EXPECT_TRUE(received == content);
    close(slave);
    close(master);
}

}  // namespace
