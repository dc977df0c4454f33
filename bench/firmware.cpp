// The firmware upgrade's transfers: a 1 MiB image through the device library to the
// simulated radio without latency (the protocol's own waits run on a clock that does not
// sleep), and the same image as an XMODEM-1K upload through the serial boot loader to a
// boot loader on a pseudo-terminal that takes the bytes at the line's 115200 baud (10 bits
// a byte). Targets: under 1 s for the first; for the second, within 1.2 times the line
// time of the bytes sent; the counters print both (transfer_per_line_time).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "device/firmware_download.h"
#include "device/firmware_image.h"
#include "device/port_binding.h"
#include "device/serial_bootloader.h"
#include "device/wait_services.h"
#include "kelvane/firmware_image_writer.h"
#include "kelvane/kelvane.h"
#include "kelvane/pty_bootloader.h"
#include "profile/command_line.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/trace_log.h"

namespace {

const char kScenario[] = R"({
  "format": 1,
  "system": { "radioType": "Kelo", "transceiverNumber": 0, "adminPassword": "" },
  "link": { "port": PORT, "ports": PORTS },
  "upgrade": { "ackDelayPolls": 0 },
  "devices": [
    { "name": "DEVICE", "product": "Tessra", "version": "V4.00", "local": true, "type": TYPE,
      "serial": "SERIAL", "books": [] }
  ]
})";

// Sleeps advance the ticks only.
class InstantClock : public RsdClock {
  public:
    quint64 ticks() override { return now; }
    void sleep(int ms) override { now += static_cast<quint64>(ms > 0 ? ms : 1); }
    quint64 now = 0;
};

// The dialogue's waits of seconds take a tenth of their time; the boot loader's thread
// answers in real time (a block's line time of 89 ms stays well inside the sender's
// time-out of 10 s, 1 s here).
class FastClock : public RsdClock {
  public:
    FastClock() { timer.start(); }
    quint64 ticks() override { return static_cast<quint64>(timer.elapsed()) * 10; }
    void sleep(int ms) override { QThread::usleep(static_cast<unsigned long>(ms * 100)); }
    QElapsedTimer timer;
};

class SilentView : public TFwrUpgradeView {
  public:
    void SetPhase(const QString&) override {}
    void SetProgress(int) override {}
    bool UpgradeAborted() const override { return false; }
    void UpgradeCompleted() override { ++completed; }
    void ResetToIdle() override {}
    int completed = 0;
};

class QuietPrompts : public Prompts {
  public:
    int messageBox(const QString&, const QString&, MsgIcon, int buttons, int) override {
        return (buttons & mbOK) ? mrOk : mrYes;
    }
};

struct Environment {
    QTemporaryDir dir;
    QuietPrompts prompts;
    Environment() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        qunsetenv("KELVANE_JOURNAL");
        GmnSetArguments({QStringLiteral("/loglevel=0")});
        GmnOpenLog();
        SetRuvoPrompts(&prompts);
    }
    void loadRadio(int port, int type, const char* serial) {
        QByteArray json(kScenario);
        json.replace("PORTS", QByteArray::number(port + 1));
        json.replace("PORT", QByteArray::number(port));
        json.replace("TYPE", QByteArray::number(type));
        json.replace("DEVICE", "Transceiver");
        json.replace("SERIAL", serial);
        const QString path = dir.filePath(QStringLiteral("scenario.json"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(json);
        f.close();
        KlvReloadScenario(QFile::encodeName(path).constData());
        RuvoOptions().SerialPort = port;
    }
};

void BM_LibraryTransfer1MiB(benchmark::State& state) {
    Environment env;
    env.loadRadio(0, 13, "0D01020304050607");
    KlvImageSpec spec;
    spec.deviceType = 13;
    spec.rangeEnd = 0x100000;  // 1 MiB at width 1
    const QString path = KlvWriteImage(env.dir.path(), QStringLiteral("fw.img"), spec);
    InstantClock clock;
    RsdSetWaitClock(&clock);
    SilentView view;
    for (auto _ : state) {
        TFirmwareImageFile image(path);
        TFirmwareDownload::Upgrade(image, view);
    }
    RsdSetWaitClock(nullptr);
    state.counters["bytes"] = 0x100000;
    state.counters["completed"] = view.completed;
    state.counters["protocol_wait_s"] =
        static_cast<double>(clock.now) / 1000.0 / state.iterations();
}
BENCHMARK(BM_LibraryTransfer1MiB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BootloaderTransfer1MiB(benchmark::State& state) {
    Environment env;
    // The boot loader takes the bytes at the line's speed and answers only once the
    // program has brought the line to 115200 baud.
    KlvPtyBootloader::Options options;
    options.paced = true;
    options.only115200 = true;
    KlvPtyBootloader loader(options);
    RsdSetPseudoTerminal(loader.path());
    const int port = RsdSerialPortPaths().indexOf(loader.path());
    env.loadRadio(port, 12, "0C01020304050607");
    KlvImageSpec spec;
    spec.deviceType = 12;
    spec.rangeEnd = 0x100000;
    const QString path = KlvWriteImage(env.dir.path(), QStringLiteral("boot.img"), spec);
    FastClock clock;
    RsdSetWaitClock(&clock);
    SilentView view;
    qint64 bytes = 0;
    qint64 ms = 0;
    for (auto _ : state) {
        TFirmwareImageFile image(path);
        TFwrSerialBootloader upgrade(view);
        upgrade.BootloaderUpgrade(image);
        bytes = upgrade.BytesSent();
        ms = upgrade.TransferMilliseconds();
    }
    RsdSetWaitClock(nullptr);
    RsdSetPseudoTerminal(QString());
    const double lineSeconds = double(bytes) * 10.0 / 115200.0;
    state.counters["bytes_sent"] = static_cast<double>(bytes);
    state.counters["line_time_s"] = lineSeconds;
    state.counters["completed"] = view.completed;
    // Only the XMODEM upload counts: the dialogue's fixed waits are not transfer.
    state.counters["transfer_s"] = double(ms) / 1000.0;
    state.counters["transfer_per_line_time"] = double(ms) / 1000.0 / lineSeconds;
}
BENCHMARK(BM_BootloaderTransfer1MiB)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
