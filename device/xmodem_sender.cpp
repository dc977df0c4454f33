/*
 * Sends one upload as a state machine that is driven from outside. Start resets the state, Receive
 * reacts to each byte from the receiver, and Tick supplies the time against which both the
 * time-out and the settle wait are measured. Start and every write take their timestamps from the
 * last tick, so the owner must keep ticking before and during the transfer. The static helpers
 * size the packets, shape the blocks and find the receiver's request.
 */
#include "device/xmodem_sender.h"

qint64 TXModem1kSender::PacketCount(qint64 fileSize) {
    if (fileSize <= 0) return 1;
    // Whole 1024-byte blocks come first, then 128-byte blocks for the rest, as sendCurrent sends
    // them. For example, 3000 bytes give 2 + (952 + 127) / 128 = 2 + 8 = 10 blocks. A size of zero
    // or less counts as 1.
    return fileSize / 1024 + (fileSize % 1024 + 127) / 128;
}

quint16 TXModem1kSender::Crc16(const char* data, int size) {
    quint16 crc = 0;
    for (int i = 0; i < size; ++i) {
        // Each byte enters the high half of the register, then eight shifts feed back the
        // polynomial whenever the top bit drops out.
        crc ^= quint16(quint8(data[i]) << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

quint8 TXModem1kSender::Checksum(const char* data, int size) {
    quint8 sum = 0;
    for (int i = 0; i < size; ++i) sum = static_cast<quint8>(sum + quint8(data[i]));
    return sum;
}

QByteArray TXModem1kSender::Block(int number, const QByteArray& data, bool crc) {
    QByteArray block;
    block.reserve(data.size() + 5);
    // Only a block of exactly 1024 bytes gets STX. Block 1 carries 01 and FE hex after the header.
    block += data.size() == 1024 ? kStx : kSoh;
    block += char(number & 0xFF);
    block += char(0xFF - (number & 0xFF));
    block += data;
    const int size = static_cast<int>(data.size());
    if (crc) {
        const quint16 value = Crc16(data.constData(), size);
        block += char(value >> 8);
        block += char(value & 0xFF);
    } else {
        block += char(Checksum(data.constData(), size));
    }
    return block;
}

int TXModem1kSender::SettleMs(qint32 baud) {
    constexpr qint64 kLongestBlock = 1024 + 5;  // STX, number, complement, data, CRC-16
    constexpr qint64 kBitsPerByte = 10;         // start bit, eight data bits, stop bit
    constexpr int kDelays = 250;                // the receiver's and the port's
    if (baud <= 0) return 1000;
    // 115200 baud gives 1029 * 10 * 1000 / 115200 = 89 ms plus 250, so 339 ms; 9600 baud gives
    // 1071 + 250 = 1321 ms.
    return static_cast<int>(kLongestBlock * kBitsPerByte * 1000 / baud) + kDelays;
}

char TXModem1kSender::FirstRequest(const QByteArray& text, bool lineQuiet) {
    const auto isText = [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 0x20 && b != 0x7F;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A NAK counts wherever it stands, even in the middle of text.
        if (text[i] == kNak) return kNak;
        if (text[i] != kCrcRequest) continue;
        qsizetype end = i;
        while (end < text.size() && text[end] == kCrcRequest) ++end;
        // In OK, CR, LF, C, C the run has a control byte before it and nothing after it, so it
        // counts only once lineQuiet is true. In Connect, the printable byte after the C makes it
        // part of a word, so it is skipped.
        const bool textBefore = i > 0 && isText(text[i - 1]);
        const bool textAfter = end < text.size() && isText(text[end]);
        const bool mayContinue = end == text.size() && !lineQuiet;
        if (!textBefore && !textAfter && !mayContinue) return kCrcRequest;
        i = end - 1;
    }
    return 0;
}

void TXModem1kSender::Start(QIODevice* device, const QByteArray& content, int timeoutMs,
                            int settleMs) {
    device_ = device;
    content_ = content;
    timeoutMs_ = timeoutMs;
    settleMs_ = settleMs;
    nakPending_ = false;
    running_ = true;
    started_ = false;
    crc_ = true;
    sentEot_ = false;
    offset_ = 0;
    blockSize_ = 0;
    number_ = 1;
    packet_ = 0;
    retries_ = 0;
    errors_ = 0;
    bytesSent_ = 0;
    // The time-out runs from the last tick seen before Start.
    lastActivity_ = now_;
}

void TXModem1kSender::write(const QByteArray& bytes) {
    // The activity time is taken even when the device is closed, so the time-out still restarts.
    lastActivity_ = now_;
    if (!device_ || !device_->isOpen()) return;
    device_->write(bytes);
    bytesSent_ += bytes.size();
}

void TXModem1kSender::sendCurrent() {
    const qint64 left = content_.size() - offset_;
    blockSize_ = left >= 1024 ? 1024 : 128;
    QByteArray data = content_.mid(offset_, blockSize_);
    // A short tail is padded with 1A hex: 200 bytes left go as one 128-byte block, then 72 bytes
    // plus 56 bytes of padding.
    if (data.size() < blockSize_) data.append(QByteArray(blockSize_ - data.size(), char(0x1A)));
    write(Block(number_, data, crc_));
}

void TXModem1kSender::sendAgain(int exitCodeWhenTooOften) {
    // The counter rises before the check, so ten resends go out and the eleventh request ends the
    // transfer; each ACK resets it.
    if (++retries_ > kMaxRetries) {
        finish(exitCodeWhenTooOften);
        return;
    }
    if (sentEot_)
        write(QByteArray(1, kEot));
    else
        sendCurrent();
}

void TXModem1kSender::finish(int exitCode) {
    running_ = false;
    if (exitCode == TooManyErrors || exitCode == TimedOut) {
        // A cancel or a completed transfer raises only OnTransferEnd.
        if (OnError) OnError(exitCode, errors_);
    }
    if (OnTransferEnd) OnTransferEnd(exitCode);
}

void TXModem1kSender::Receive(const QByteArray& bytes) {
    for (char c : bytes) {
        // Once the transfer has ended, the rest of the batch is dropped.
        if (!running_) return;
        lastActivity_ = now_;
        if (!started_) {
            // The receiver asks for the first block with "C" (CRC-16) or NAK (8-bit sum),
            // and the whole transfer follows that request.
            if (c == kCrcRequest || c == kNak) {
                started_ = true;
                crc_ = c == kCrcRequest;
                // Empty content goes straight to the EOT, so the next ACK completes the transfer.
                if (content_.isEmpty()) {
                    sentEot_ = true;
                    write(QByteArray(1, kEot));
                } else {
                    sendCurrent();
                }
            }
            continue;
        }
        if (c == kCan) {
            finish(Cancelled);
            return;
        }
        if (c == kAck) {
            // The answer to the copy on the line: a NAK before it was not.
            nakPending_ = false;
            retries_ = 0;
            if (sentEot_) {
                finish(Completed);
                return;
            }
            ++packet_;
            offset_ += blockSize_;
            // Block 255 is followed by block 0.
            number_ = (number_ + 1) & 0xFF;
            if (OnPacket) OnPacket(packet_);
            if (offset_ >= content_.size()) {
                sentEot_ = true;
                write(QByteArray(1, kEot));
            } else {
                sendCurrent();
            }
        } else if (c == kNak || (c == kCrcRequest && crc_ && packet_ == 0 && !sentEot_)) {
            // A refusal, or a request for the first block repeated while it was on its
            // way: which one shows once the line has settled (Tick).
            if (!nakPending_) {
                nakPending_ = true;
                nakAt_ = now_;
                ++errors_;
            }
        }
        // Anything else (a "C" once blocks are through, line noise) is ignored.
    }
}

void TXModem1kSender::Tick(quint64 nowMs) {
    now_ = nowMs;
    if (!running_) return;
    if (nakPending_) {
        // Within the settle time, the copy's ACK can still clear nakPending_, so the resend waits.
        if (nowMs - nakAt_ < static_cast<quint64>(settleMs_)) return;
        nakPending_ = false;
        sendAgain(TooManyErrors);
        return;
    }
    if (nowMs - lastActivity_ < static_cast<quint64>(timeoutMs_)) return;
    ++errors_;
    // A receiver that never asks ends the transfer at the first time-out, without retries.
    if (!started_) {
        finish(TimedOut);
        return;
    }
    sendAgain(TimedOut);
}

void TXModem1kSender::Stop() {
    running_ = false;
    // With the device dropped, any later write goes nowhere.
    device_ = nullptr;
}
