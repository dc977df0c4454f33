// The serial boot-loader upgrade against a simulated boot loader on a pseudo-terminal:
// the exact dialogue, a boot loader that answers at 115200 baud only, a wrong prompt, an
// erase that never ends, every block refused, the user's abort, and the same upload
// received by the independent receiver "rx" of lrzsz in both its modes.
#include "device/serial_bootloader.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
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
#include <mutex>
#include <thread>
#include <vector>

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
    void attach(KlvPtyBootloader& loader) { attach(loader.path()); }
    void attach(const QString& loaderPath) {
        ASSERT_FALSE(loaderPath.isEmpty());
        // The settings name the boot loader's pseudo-terminal as an extra serial device,
        // as a user names it for kelvane-bootloader.
        RuvoOptions().ExtraSerialDevice = loaderPath;
        const int port = RsdSerialPortPaths().indexOf(loaderPath);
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
    // The boot loader asks for the upload with NAK (blocks with the 8-bit sum), or in its
    // CRC mode with "C" (blocks with the CRC-16): the upload follows either. A line of
    // text before the request, with capitals "C" in it, asks for nothing.
    const QByteArray banner = "Receiving at 0x4000. Ctrl-X Cancels. CRC\r\n";
    for (const auto& [crc, text] : {std::pair{false, QByteArray()}, std::pair{true, QByteArray()},
                                    std::pair{false, banner}, std::pair{true, banner}}) {
        SCOPED_TRACE(std::string(crc ? "CRC-16" : "8-bit sum") +
                     (text.isEmpty() ? "" : ", banner"));
        KlvPtyBootloader::Options options;
        options.crc = crc;
        options.banner = text;
        KlvPtyBootloader loader(options);
        attach(loader);
        clearJournal();
        log();  // the log file opens afresh for each mode
        logOffset = 0;
        prompts.boxes.clear();
        view = RecordingView();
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
        EXPECT_EQ(loader.received().size(), opened.size());
        EXPECT_TRUE(loader.received() == opened);
        EXPECT_EQ(loader.blocksRefused(), 0);
        EXPECT_EQ(view.completed, 1);
        EXPECT_EQ(view.resets, 1);
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("The firmware upgrade was successful. "
                                                      "Please power the Tessra system off. | "
                                                      "Information")});
        EXPECT_TRUE(view.phases.contains(QStringLiteral("Erasing old firmware")));
        EXPECT_TRUE(view.phases.contains(QStringLiteral(" Switching devices into upgrade mode")));
        ASSERT_FALSE(view.progress.isEmpty());
        EXPECT_EQ(view.progress.last(), 100);  // full once the whole image is in
        for (int p : view.progress) EXPECT_TRUE(p >= 0 && p <= 100);
        EXPECT_EQ(journalCount("IFfSwitchDevIntoUpgrdMode"), 1);
        EXPECT_EQ(journalCount("IFlCreateLink"), journalCount("IFlCloseConnection"));
        EXPECT_FALSE(upgrade.Port().isOpen());
        const QByteArray text = log();
        EXPECT_TRUE(text.contains("Xmodem transfer complete - issued application start"));
    }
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

// A boot loader whose receiver is lrzsz's "rx": the boot loader's text dialogue (prompt,
// erase) is played on one pseudo-terminal, which the program opens as its serial port, and
// from the "rx" command on the line is joined to rx on a second pseudo-terminal until rx
// ends. rx starts at once; what it says before the "rx" command (its first request) is held
// back and handed on with that command, as a boot loader's receiver answers it.
class RxBootLoader {
  public:
    RxBootLoader(const QStringList& rxArguments, const QString& folder) {
        line_ = openRaw(linePath_);
        rx_ = openRaw(rxPath_);
        if (line_.master < 0 || rx_.master < 0) return;
        const QByteArray program =
            QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("rx")));
        QList<QByteArray> args{program};
        for (const QString& a : rxArguments) args << a.toLocal8Bit();
        args << "received.img";  // rx writes only below its working folder
        std::vector<char*> argv;
        for (QByteArray& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const QByteArray errors = QFile::encodeName(folder + QStringLiteral("/rx.txt"));
        const QByteArray dir = QFile::encodeName(folder);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, rx_.slave, 0);
        posix_spawn_file_actions_adddup2(&actions, rx_.slave, 1);
        posix_spawn_file_actions_addopen(&actions, 2, errors.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
        if (posix_spawn(&pid_, program.constData(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pid_ > 0) thread_ = std::thread([this] { run(); });
    }
    ~RxBootLoader() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const Pty& p : {line_, rx_}) {
            if (p.slave >= 0) close(p.slave);
            if (p.master >= 0) close(p.master);
        }
    }
    bool started() const { return pid_ > 0; }
    QString path() const { return linePath_; }
    bool ended() const { return ended_; }
    int exitStatus() const { return exitStatus_; }
    QStringList commands() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return commands_;
    }

  private:
    struct Pty {
        int master = -1;
        int slave = -1;
    };
    static Pty openRaw(QString& path) {
        Pty p;
        char name[256] = {};
        if (openpty(&p.master, &p.slave, name, nullptr, nullptr) != 0) return Pty();
        termios t{};
        tcgetattr(p.slave, &t);
        cfmakeraw(&t);
        cfsetspeed(&t, B115200);
        tcsetattr(p.slave, TCSANOW, &t);
        path = QString::fromLocal8Bit(name);
        return p;
    }
    static void put(int fd, const QByteArray& bytes) {
        if (!bytes.isEmpty() && ::write(fd, bytes.constData(), size_t(bytes.size())) < 0) return;
    }
    void command(const QByteArray& text) {
        const QString line = QString::fromLatin1(text).trimmed();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            commands_ << line;
        }
        if (line.isEmpty()) {
            put(line_.master, "\r\n#");
        } else if (line.startsWith(QLatin1String("erase from"))) {
            put(line_.master, "D\r\n#");
        } else if (line.startsWith(QLatin1String("rx ")) && !ended_) {
            joined_ = true;
            put(line_.master, held_);
            held_.clear();
        }
    }
    void run() {
        QByteArray text;
        char buffer[4096];
        bool eotToRx = false;  // the last byte handed to rx was an EOT, not yet answered
        while (!stop_) {
            pollfd p[2] = {{line_.master, POLLIN, 0}, {rx_.master, POLLIN, 0}};
            poll(p, 2, 5);
            if (p[1].revents & POLLIN) {
                const ssize_t n = ::read(rx_.master, buffer, sizeof buffer);
                if (n > 0) {
                    const QByteArray bytes(buffer, int(n));
                    if (joined_) {
                        put(line_.master, bytes);
                        eotToRx = false;
                    } else {
                        held_ += bytes;
                    }
                }
            }
            if (p[0].revents & POLLIN) {
                const ssize_t n = ::read(line_.master, buffer, sizeof buffer);
                for (ssize_t i = 0; i < n; ++i) {
                    if (joined_) {
                        put(rx_.master, QByteArray(1, buffer[i]));
                        eotToRx = buffer[i] == 0x04;
                    } else if (buffer[i] == '\r') {
                        command(text);
                        text.clear();
                    } else {
                        text += buffer[i];
                    }
                }
            }
            int status = 0;
            if (!ended_ && waitpid(pid_, &status, WNOHANG) == pid_) {
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                ended_ = true;
                // rx ends as soon as it has acknowledged the EOT; an acknowledgement that
                // went down with it is handed on here, as rx ends only after sending it.
                pollfd last{rx_.master, POLLIN, 0};
                const ssize_t n = poll(&last, 1, 50) > 0 && (last.revents & POLLIN)
                                      ? ::read(rx_.master, buffer, sizeof buffer)
                                      : 0;
                if (n > 0) {
                    put(line_.master, QByteArray(buffer, int(n)));
                } else if (eotToRx && exitStatus_ == 0) {
                    put(line_.master, QByteArray(1, 0x06));
                }
                joined_ = false;  // the boot loader's prompt again
            }
        }
    }

    Pty line_;
    Pty rx_;
    QString linePath_;
    QString rxPath_;
    pid_t pid_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    std::atomic<int> exitStatus_{-1};
    std::atomic<bool> joined_{false};
    QByteArray held_;
    mutable std::mutex mutex_;
    QStringList commands_;
};

// The upload through the boot loader, received by lrzsz's rx in its default mode (it asks
// with NAK for blocks with the 8-bit sum) and in its CRC mode (it asks with "C").
TEST_F(SerialBootloader, TheIndependentReceiverRxGetsTheUploadInBothModes) {
    if (QStandardPaths::findExecutable(QStringLiteral("rx")).isEmpty())
        GTEST_SKIP() << "lrzsz is not installed";
    const struct {
        const char* name;
        QStringList arguments;
    } modes[] = {
        {"rx -X -b (NAK, 8-bit sum)", {QStringLiteral("-X"), QStringLiteral("-b")}},
        {"rx -X -c -b (C, CRC-16)",
         {QStringLiteral("-X"), QStringLiteral("-c"), QStringLiteral("-b")}},
    };
    const QString path = image(0x2480);  // 9 blocks of 1024 bytes and one of 128
    const QByteArray content = ReadWholeFile(path);
    for (const auto& mode : modes) {
        const QString folder = env.file(QString::fromLatin1(mode.name).left(2) +
                                        QString::number(mode.arguments.size()));
        ASSERT_TRUE(QDir().mkpath(folder));
        RxBootLoader loader(mode.arguments, folder);
        ASSERT_TRUE(loader.started()) << mode.name;
        ASSERT_NO_FATAL_FAILURE(attach(loader.path()));
        prompts.boxes.clear();
        view = RecordingView();
        TFirmwareImageFile file(path);
        TFwrSerialBootloader upgrade(view);
        upgrade.BootloaderUpgrade(file);
        EXPECT_EQ(upgrade.State(), TFwrSerialBootloader::bsDone) << mode.name;
        EXPECT_EQ(boxes(),
                  QStringList{QStringLiteral("The firmware upgrade was successful. Please "
                                             "power the Tessra system off. | Information")})
            << mode.name;
        EXPECT_TRUE(QTest::qWaitFor([&] { return loader.ended(); }, 5000)) << mode.name;
        EXPECT_EQ(loader.exitStatus(), 0)
            << mode.name << ReadWholeFile(folder + QStringLiteral("/rx.txt")).constData();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return loader.commands().contains(QStringLiteral("start")); }, 2000))
            << mode.name;
        const QByteArray received = ReadWholeFile(folder + QStringLiteral("/received.img"));
        EXPECT_EQ(received.size(), content.size()) << mode.name;
        EXPECT_TRUE(received == content) << mode.name;
    }
}

}  // namespace
