/*
 * Simulates a serial boot loader behind a pseudo-terminal. The constructor opens the pair, puts it
 * in raw mode and starts run() on its own thread, which polls the master side. Outside an upload,
 * run() gathers bytes into lines ended by a carriage return and hands each one to line(), which
 * records it and answers the empty line, "erase from" and "rx ". The "rx " command switches the
 * same loop into receiving mode, where each byte goes to xmodem() until EOT, a cancel or a silence
 * timeout. commands_ and received_ are shared with the caller's thread under mutex_, and the
 * counters are atomics.
 */
#include "kelvane/pty_bootloader.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>

namespace {

// Milliseconds on the monotonic clock, compared only with earlier readings, so its starting point
// does not matter.
long long nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The XMODEM block sum is the byte sum modulo 256; for example, bytes FF and 02 give 01.
quint8 sum8(const QByteArray& data) {
    quint8 sum = 0;
    for (char ch : data) sum = static_cast<quint8>(sum + quint8(ch));
    return sum;
}

// CRC-16 with polynomial 1021 hex, start value 0, most significant bit first and no final XOR, as
// XMODEM-CRC blocks carry it; the single byte 01 gives 1021 hex.
quint16 crc16(const QByteArray& data) {
    quint16 crc = 0;
    for (char ch : data) {
        crc ^= quint16(quint8(ch) << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

// Maps the termios speed to bits per second for pace(); any speed not listed, B115200 included,
// counts as 115200.
long long baudOf(speed_t speed) {
    switch (speed) {
        case B9600:
            return 9600;
        case B19200:
            return 19200;
        case B38400:
            return 38400;
        case B57600:
            return 57600;
        case B230400:
            return 230400;
        default:
            return 115200;
    }
}

}  // namespace

// If openpty fails, no thread starts and master_ and slave_ stay -1, so path() is empty. Raw mode
// keeps the terminal driver from translating or holding back the carriage returns and control
// bytes that the loop reads.
KlvPtyBootloader::KlvPtyBootloader(Options options) : options_(options) {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) == 0) {
        slavePath_ = QString::fromLocal8Bit(name);
        termios t{};
        tcgetattr(slave_, &t);
        cfmakeraw(&t);
        tcsetattr(slave_, TCSANOW, &t);
        // The thread starts only after the descriptors are set, because run() uses master_ at
        // once.
        thread_ = std::thread([this] { run(); });
    }
}

// run() sees stop_ within one poll of at most 5 ms. It is joined before the descriptors close, so
// the loop never reads a closed one.
KlvPtyBootloader::~KlvPtyBootloader() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
}

// Returns a copy taken under the lock, because the loop thread appends while the caller reads.
QStringList KlvPtyBootloader::commands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

QByteArray KlvPtyBootloader::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

void KlvPtyBootloader::write(const QByteArray& bytes) {
    if (::write(master_, bytes.constData(), static_cast<size_t>(bytes.size())) < 0) return;
}

// The line is trimmed, so a line feed left over from a CR LF pair (it begins the next line) does
// not break the prefix tests below.
void KlvPtyBootloader::line(const QByteArray& text) {
    const QString command = QString::fromLatin1(text).trimmed();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        commands_ << command;
    }
    // The command is recorded and reported before the speed check, so a line sent at a refused
    // speed still shows up in commands().
    if (onCommand) onCommand(command);
    termios t{};
    tcgetattr(master_, &t);
    // With only115200 set, a line at any other output speed gets no answer at all, but it stays
    // recorded above.
    if (options_.only115200 && cfgetospeed(&t) != B115200) return;  // garbage at this speed
    if (command.isEmpty()) {
        write(QByteArray("\r\n") + options_.prompt);
    } else if (command.startsWith(QLatin1String("erase from"))) {
        if (options_.erases) write("erasing...D\r\n#");
    } else if (command.startsWith(QLatin1String("rx "))) {
        // The request that follows the banner is 'C' for CRC-16 blocks or NAK (15 hex) for 8-bit
        // sums. The receiver then expects block 1. uploadStart_ marks where this upload begins in
        // received_, which keeps growing across uploads.
        write(options_.banner + QByteArray(1, options_.crc ? 'C' : 0x15));  // ready: the sync
        receiving_ = true;
        gotBlock_ = false;
        expected_ = 1;
        block_.clear();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            uploadStart_ = received_.size();
        }
        // All three timers start now: the repeated request, the no-start limit and the silence
        // limit.
        lastRequestMs_ = nowMs();
        receiveStartMs_ = lastRequestMs_;
        lastByteMs_ = lastRequestMs_;
    }
}

// Builds one XMODEM block byte by byte in block_. A block is a header byte, SOH (01) for 128 data
// bytes or STX (02) for 1024, then the block number, its complement, the data, and one sum byte or
// two CRC bytes, high byte first. Between blocks only EOT, CAN or a header byte counts; any other
// byte is dropped.
void KlvPtyBootloader::xmodem(char c) {
    if (block_.isEmpty()) {
        if (c == 0x04) {  // EOT
            write(QByteArray(1, 0x06));
            receiving_ = false;
            // onUploaded gets every byte appended since the rx command. The copy is taken under
            // the lock, and the callback runs outside it.
            if (onUploaded) {
                QByteArray upload;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    upload = received_.mid(uploadStart_);
                }
                onUploaded(upload);
            }
            return;
        }
        if (c == 0x18) {  // the sender gave up: back to the prompt
            ++cancels_;
            receiving_ = false;
            return;
        }
        if (c != 0x01 && c != 0x02) return;
    }
    block_ += c;
    // A CRC STX block is complete at 1024 + 3 + 2 = 1029 bytes, and a summed SOH block at 128 + 3
    // + 1 = 132 bytes.
    const int size = block_[0] == 0x02 ? 1024 : 128;
    const int check = options_.crc ? 2 : 1;
    if (block_.size() < size + 3 + check) return;
    const QByteArray data = block_.mid(3, size);
    const bool checked =
        options_.crc
            ? quint16((quint8(block_[size + 3]) << 8) | quint8(block_[size + 4])) == crc16(data)
            : quint8(block_[size + 3]) == sum8(data);
    const int number = quint8(block_[1]);
    // The number byte must be the complement of the next byte, for example 01 with FE.
    const bool good = number == quint8(~quint8(block_[2])) && checked;
    block_.clear();
    gotBlock_ = true;
    // A bad block, or any block under nakEveryBlock, gets a NAK and leaves expected_ unchanged, so
    // the sender resends the same block.
    if (!good || options_.nakEveryBlock) {
        ++refused_;
        write(QByteArray(1, 0x15));
        return;
    }
    if (number == expected_) {
        std::lock_guard<std::mutex> lock(mutex_);
        received_ += data;
        // Block numbers wrap from 255 to 0, so after block 255 the receiver expects 0.
        expected_ = (expected_ + 1) & 0xFF;
    } else if (number != ((expected_ + 255) & 0xFF)) {
        ++refused_;  // neither the next block nor the last one again
        write(QByteArray(1, 0x15));
        return;
    }
    // The last block again (its acknowledgement was lost) is acknowledged, not kept.
    write(QByteArray(1, 0x06));
}

void KlvPtyBootloader::pace(long long bytes) {
    // The bytes are taken when the line could have carried them at its speed: a byte is
    // a start bit, eight data bits and a stop bit.
    termios t{};
    tcgetattr(master_, &t);
    const long long baud = baudOf(cfgetospeed(&t));
    const auto now = std::chrono::steady_clock::now();
    // lineFree_ carries the end of the previous burst forward, so back-to-back reads queue behind
    // each other. After an idle spell it restarts from now.
    if (lineFree_ < now) lineFree_ = now;
    // At 9600 baud, 100 bytes take 100 × 10 × 1000000 / 9600 = 104166 µs.
    lineFree_ += std::chrono::microseconds(bytes * 10 * 1000000 / baud);
    std::this_thread::sleep_until(lineFree_);
}

void KlvPtyBootloader::run() {
    char buffer[4096];
    while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        // The 5 ms poll timeout lets the timers and stop_ be checked even when no bytes arrive.
        const int ready = poll(&p, 1, 5);
        const long long now = nowMs();
        // Until the first block arrives, the request ('C' or NAK) is repeated every kRequestMs,
        // which is 3 s.
        if (receiving_ && !gotBlock_ && now - lastRequestMs_ > kRequestMs) {
            // Asks for the first block again until it comes.
            write(QByteArray(1, options_.crc ? 'C' : 0x15));
            lastRequestMs_ = now;
        }
        // A sender that went silent (or never began) leaves the receiver: the boot loader
        // shows its prompt again, as after a cancel.
        if (receiving_ &&
            (gotBlock_ ? now - lastByteMs_ > kSilenceMs : now - receiveStartMs_ > kNoStartMs)) {
            receiving_ = false;
            block_.clear();
        }
        // The timers above run before this test, so they also fire on idle polls.
        if (ready <= 0 || !(p.revents & POLLIN)) continue;
        const ssize_t n = read(master_, buffer, sizeof buffer);
        if (n <= 0) continue;
        lastByteMs_ = nowMs();
        // Pacing runs before the bytes are handled, so the answers are delayed by the time the
        // line would have needed to carry these bytes.
        if (options_.paced) pace(n);
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (receiving_) {
                if (!gotBlock_ && block_.isEmpty() && c == '\r') continue;
                xmodem(c);
                continue;
            }
            // Outside an upload, a CAN byte is counted but never becomes part of a line.
            if (c == 0x18) {
                ++cancels_;
                continue;
            }
            // Only a carriage return ends a line; a line feed stays in the buffer until line()
            // trims it.
            if (c == '\r') {
                line(lineBuffer_);
                lineBuffer_.clear();
            } else {
                lineBuffer_ += c;
            }
        }
    }
}
