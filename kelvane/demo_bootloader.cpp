// kelvane-bootloader [--only-115200] [--paced] [--crc] [--out FILE]: runs the serial boot
// loader of a single-box transceiver (device type 12) on a pseudo-terminal until
// interrupted, so that the program's serial boot-loader upgrade can be tried without a
// radio. It asks for the upload with NAK (blocks with the 8-bit sum), or with --crc with
// "C" (blocks with the CRC-16). It prints
// the pseudo-terminal's path, which the settings name as the extra serial device; each
// upload it receives is reported and, with --out, written to the file.
#include <QSaveFile>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "kelvane/pty_bootloader.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: kelvane-bootloader [--only-115200] [--paced] [--crc] [--out FILE]\n"
                 "  --only-115200  answer only once the line runs at 115200 baud\n"
                 "  --paced        take the bytes no faster than the line's speed\n"
                 "  --crc          ask for blocks with the CRC-16 (\"C\"), not the 8-bit sum\n"
                 "  --out FILE     write every image received to FILE\n");
}

}  // namespace

int main(int argc, char** argv) {
    KlvPtyBootloader::Options options;
    QString out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--only-115200") == 0) {
            options.only115200 = true;
        } else if (std::strcmp(argv[i], "--paced") == 0) {
            options.paced = true;
        } else if (std::strcmp(argv[i], "--crc") == 0) {
            options.crc = true;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = QString::fromLocal8Bit(argv[++i]);
        } else {
            usage();
            return 2;
        }
    }
    // The boot loader's thread must not take the endSignals that end the program.
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGINT);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);

    KlvPtyBootloader loader(options);
    if (loader.path().isEmpty()) {
        std::fprintf(stderr, "kelvane-bootloader: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    loader.onCommand = [](const QString& line) {
        if (!line.isEmpty()) std::printf("command: %s\n", qPrintable(line));
        if (line == QLatin1String("start")) std::printf("new firmware started\n");
        std::fflush(stdout);
    };
    loader.onUploaded = [out](const QByteArray& image) {
        std::printf("image received: %lld bytes\n", static_cast<long long>(image.size()));
        if (!out.isEmpty()) {
            QSaveFile file(out);
            const bool written = file.open(QIODevice::WriteOnly) &&
                                 file.write(image) == image.size() && file.commit();
            std::printf(written ? "written to %s\n" : "could not write %s\n", qPrintable(out));
        }
        std::fflush(stdout);
    };
    std::printf(
        "Boot loader of a single-box transceiver (device type 12) on %s\n"
        "Name it in ruvo.ini ([Communications] ExtraSerialDevice=%s), choose its port in\n"
        "View > Preferences..., then upgrade with a device type 12 image in Tools > Firmware\n"
        "Upgrade... (Ctrl-C ends the boot loader.)\n",
        qPrintable(loader.path()), qPrintable(loader.path()));
    std::fflush(stdout);
    int received = 0;
    sigwait(&endSignals, &received);
    return 0;
}
