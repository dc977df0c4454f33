#pragma once
// A simulated serial boot loader on a pseudo-terminal, for the serial boot-loader upgrade
// (its tests, its timing program and the kelvane-bootloader demonstration): it answers a
// carriage return with its prompt "#", "erase from" with "D" once erased, "rx" with a NAK
// and then receives an XMODEM(-1K) upload with the 8-bit sum of each block (or, in its
// CRC mode, with "C" and the CRC-16), and records every command line and the bytes
// received. Options make it answer only at 115200 baud, show another prompt, never finish
// erasing, refuse every block, or take the bytes no faster than the line's speed allows
// (a pseudo-terminal has no speed of its own). It runs on a thread of its own reading the
// pseudo-terminal's master side; the program opens the slave side like a serial port.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

struct KlvPtyBootloaderOptions {
    bool only115200 = false;  // answers only while the line runs at 115200 baud
    char prompt = '#';        // the prompt it shows
    bool erases = true;       // answers "erase" with "D"
    bool nakEveryBlock = false;
    bool crc = false;    // asks with "C" for blocks with the CRC-16, not with NAK
    QByteArray banner;   // a line of text it writes on "rx" before its first request
    bool paced = false;  // bytes arrive at the line's speed: 10 bits a byte
};

class KlvPtyBootloader {
  public:
    using Options = KlvPtyBootloaderOptions;
    explicit KlvPtyBootloader(Options options = Options());
    ~KlvPtyBootloader();
    // The slave side's path (for the port registry).
    QString path() const { return slavePath_; }
    // Called on the boot loader's thread when a command line arrives (tests change the
    // clock's speed with it).
    std::function<void(const QString& line)> onCommand;
    // Called on the boot loader's thread when an upload has ended (EOT) with the bytes of
    // that upload.
    std::function<void(const QByteArray& image)> onUploaded;

    QStringList commands() const;
    QByteArray received() const;
    int cancels() const { return cancels_; }
    int blocksRefused() const { return refused_; }

  private:
    void run();
    void write(const QByteArray& bytes);
    void line(const QByteArray& text);
    void xmodem(char c);
    // Sleeps until the line could have carried the bytes (paced only).
    void pace(long long bytes);

    Options options_;
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    QStringList commands_;
    QByteArray received_;
    std::atomic<int> cancels_{0};
    std::atomic<int> refused_{0};
    // Receiver state.
    bool receiving_ = false;
    bool gotBlock_ = false;
    int expected_ = 1;  // the number of the next block (modulo 256)
    QByteArray lineBuffer_;
    QByteArray block_;
    static constexpr long long kSilenceMs = 10000;  // within an upload
    static constexpr long long kNoStartMs = 60000;  // before its first block
    static constexpr long long kRequestMs = 3000;   // its request again, until a block comes
    long long lastRequestMs_ = 0;
    long long receiveStartMs_ = 0;
    long long lastByteMs_ = 0;
    qint64 uploadStart_ = 0;  // where this upload's bytes start in received_
    std::chrono::steady_clock::time_point lineFree_{};
};
