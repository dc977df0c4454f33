#include "device/xmodem_sender.h"

qint64 TXModem1kSender::PacketCount(qint64 fileSize) {
    if (fileSize <= 0) return 1;
    return fileSize / 1024 + (fileSize % 1024 + 127) / 128;
}

quint16 TXModem1kSender::Crc16(const char* data, int size) {
    quint16 crc = 0;
    for (int i = 0; i < size; ++i) {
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

void TXModem1kSender::Start(QIODevice* device, const QByteArray& content, int timeoutMs) {
    device_ = device;
    content_ = content;
    timeoutMs_ = timeoutMs;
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
    lastActivity_ = now_;
}

void TXModem1kSender::write(const QByteArray& bytes) {
    lastActivity_ = now_;
    if (!device_ || !device_->isOpen()) return;
    device_->write(bytes);
    bytesSent_ += bytes.size();
}

void TXModem1kSender::sendCurrent() {
    const qint64 left = content_.size() - offset_;
    blockSize_ = left >= 1024 ? 1024 : 128;
    QByteArray data = content_.mid(offset_, blockSize_);
    if (data.size() < blockSize_) data.append(QByteArray(blockSize_ - data.size(), char(0x1A)));
    write(Block(number_, data, crc_));
}

void TXModem1kSender::finish(int exitCode) {
    running_ = false;
    if (exitCode == TooManyErrors || exitCode == TimedOut) {
        if (OnError) OnError(exitCode, errors_);
    }
    if (OnTransferEnd) OnTransferEnd(exitCode);
}

void TXModem1kSender::Receive(const QByteArray& bytes) {
    for (char c : bytes) {
        if (!running_) return;
        lastActivity_ = now_;
        if (!started_) {
            // The receiver asks for the first block with "C" (CRC-16) or NAK (8-bit sum),
            // and the whole transfer follows that request.
            if (c == kCrcRequest || c == kNak) {
                started_ = true;
                crc_ = c == kCrcRequest;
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
            retries_ = 0;
            if (sentEot_) {
                finish(Completed);
                return;
            }
            ++packet_;
            offset_ += blockSize_;
            number_ = (number_ + 1) & 0xFF;
            if (OnPacket) OnPacket(packet_);
            if (offset_ >= content_.size()) {
                sentEot_ = true;
                write(QByteArray(1, kEot));
            } else {
                sendCurrent();
            }
        } else if (c == kNak) {
            ++errors_;
            if (++retries_ > kMaxRetries) {
                finish(TooManyErrors);
                return;
            }
            if (sentEot_)
                write(QByteArray(1, kEot));
            else
                sendCurrent();
        }
        // Anything else (a repeated "C", line noise) is ignored.
    }
}

void TXModem1kSender::Tick(quint64 nowMs) {
    now_ = nowMs;
    if (!running_ || nowMs - lastActivity_ < static_cast<quint64>(timeoutMs_)) return;
    ++errors_;
    if (!started_ || ++retries_ > kMaxRetries) {
        finish(TimedOut);
        return;
    }
    if (sentEot_)
        write(QByteArray(1, kEot));
    else
        sendCurrent();
}

void TXModem1kSender::Stop() {
    running_ = false;
    device_ = nullptr;
}
