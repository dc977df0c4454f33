// The XMODEM-1K sender against a model of an XMODEM receiver on a serial line with a
// speed and delays, in simulated time: start requests repeated before and while the first
// block goes out, blocks spoiled on the line, lost acknowledgements and a refused EOT, in
// both check modes. Whatever happens, the upload ends either with every block received
// once and in order, or as a failure; never as a success without the whole image. Also
// which bytes after "rx" are the receiver's request.
#include "device/xmodem_sender.h"

#include <gtest/gtest.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <algorithm>
#include <deque>

namespace {

constexpr qint32 kBaud = 115200;
constexpr qint64 kByteUs = 10 * 1000000 / kBaud;  // start bit, eight data bits, stop bit
constexpr qint64 kDelayUs = 2000;                 // the port's and the receiver's delay
constexpr qint64 kReceiverTimeoutUs = 10000000;   // a receiver NAKs after 10 s of silence

using BlockCopy = QPair<int, int>;  // block number, copy of it (from 1)

// One direction of the line: the bytes leave one after another at the line's speed and
// arrive a moment later.
class Line {
  public:
    void put(qint64 nowUs, const QByteArray& bytes) {
        for (char c : bytes) {
            freeAt_ = std::max(freeAt_, nowUs) + kByteUs;
            bytes_.emplace_back(freeAt_ + kDelayUs, c);
        }
    }
    QByteArray arrived(qint64 nowUs) {
        QByteArray out;
        while (!bytes_.empty() && bytes_.front().first <= nowUs) {
            out += bytes_.front().second;
            bytes_.pop_front();
        }
        return out;
    }

  private:
    std::deque<std::pair<qint64, char>> bytes_;
    qint64 freeAt_ = 0;
};

// The sender's serial port: what it writes goes on the line, where the copies the test
// names are spoiled (one data byte changed), as a line error does.
class SenderPort : public QIODevice {
  public:
    SenderPort(Line& line, const qint64& nowUs, QList<BlockCopy> spoiled)
        : line_(line), nowUs_(nowUs), spoiled_(std::move(spoiled)) {
        open(QIODevice::WriteOnly);
    }

  protected:
    qint64 writeData(const char* data, qint64 size) override {
        QByteArray bytes(data, static_cast<qsizetype>(size));
        if (bytes.size() > 10 &&
            (bytes[0] == TXModem1kSender::kSoh || bytes[0] == TXModem1kSender::kStx)) {
            const int number = quint8(bytes[1]);
            if (spoiled_.contains(BlockCopy{number, ++copies_[number]})) bytes[10] = ~bytes[10];
        }
        line_.put(nowUs_, bytes);
        return size;
    }
    qint64 readData(char*, qint64) override { return -1; }

  private:
    Line& line_;
    const qint64& nowUs_;
    QList<BlockCopy> spoiled_;
    QMap<int, int> copies_;
};

// What the receiver does beyond answering as XMODEM receivers do.
struct ReceiverRules {
    QList<qint64> requestsMs;   // its start request again at these times, until a good block
    QList<BlockCopy> lostAcks;  // copies whose ACK never reaches the sender
    bool nakFirstEot = false;   // it refuses the first EOT, to be sure of the end
};

// An XMODEM receiver: it asks with NAK (8-bit sum) or "C" (CRC-16) and answers each
// block: ACK for the block it expects (kept), ACK for a repeat of the block before (not
// kept), NAK for a spoiled block, and CAN CAN for any other block number (it has lost
// the sender); after 10 s without a byte it NAKs again. EOT ends the upload.
class ReceiverModel {
  public:
    ReceiverModel(Line& toSender, bool crc, ReceiverRules rules)
        : toSender_(toSender), crc_(crc), rules_(std::move(rules)) {}

    void start(qint64 nowUs) {
        answer(nowUs, crc_ ? TXModem1kSender::kCrcRequest : TXModem1kSender::kNak);
        lastByteUs_ = nowUs;
    }
    void tick(qint64 nowUs) {
        if (ended || cancelled) return;
        while (!gotBlock_ && !rules_.requestsMs.isEmpty() &&
               rules_.requestsMs.first() * 1000 <= nowUs) {
            rules_.requestsMs.removeFirst();
            answer(nowUs, crc_ ? TXModem1kSender::kCrcRequest : TXModem1kSender::kNak);
        }
        if (nowUs - lastByteUs_ >= kReceiverTimeoutUs) {
            block_.clear();
            answer(nowUs, TXModem1kSender::kNak);
            lastByteUs_ = nowUs;
        }
    }
    void receive(qint64 nowUs, const QByteArray& bytes) {
        for (char c : bytes) {
            if (ended || cancelled) return;
            lastByteUs_ = nowUs;
            if (block_.isEmpty()) {
                if (c == TXModem1kSender::kEot) {
                    if (rules_.nakFirstEot && ++eots_ == 1) {
                        answer(nowUs, TXModem1kSender::kNak);
                    } else {
                        answer(nowUs, TXModem1kSender::kAck);
                        ended = true;
                    }
                    continue;
                }
                if (c != TXModem1kSender::kSoh && c != TXModem1kSender::kStx) continue;
            }
            block_ += c;
            const int size = block_[0] == TXModem1kSender::kStx ? 1024 : 128;
            if (block_.size() == size + 3 + (crc_ ? 2 : 1)) endOfBlock(nowUs, size);
        }
    }

    QByteArray kept;
    bool ended = false;
    bool cancelled = false;

  private:
    void endOfBlock(qint64 nowUs, int size) {
        const QByteArray data = block_.mid(3, size);
        const int number = quint8(block_[1]);
        const QByteArray check = block_.mid(3 + size);
        const bool good = quint8(block_[2]) == quint8(255 - number) &&
                          TXModem1kSender::Block(number, data, crc_).endsWith(check);
        block_.clear();
        const int copy = ++copies_[number];
        const bool ackLost = rules_.lostAcks.contains(BlockCopy{number, copy});
        if (!good) {
            answer(nowUs, TXModem1kSender::kNak);
        } else if (number == expected_) {
            gotBlock_ = true;
            kept += data;
            expected_ = (expected_ + 1) & 0xFF;
            if (!ackLost) answer(nowUs, TXModem1kSender::kAck);
        } else if (number == ((expected_ + 255) & 0xFF)) {
            if (!ackLost) answer(nowUs, TXModem1kSender::kAck);
        } else {
            answer(nowUs, QByteArray(2, TXModem1kSender::kCan));
            cancelled = true;
        }
    }
    void answer(qint64 nowUs, char c) { answer(nowUs, QByteArray(1, c)); }
    void answer(qint64 nowUs, const QByteArray& bytes) { toSender_.put(nowUs, bytes); }

    Line& toSender_;
    bool crc_;
    ReceiverRules rules_;
    QByteArray block_;
    bool gotBlock_ = false;
    int expected_ = 1;
    int eots_ = 0;
    QMap<int, int> copies_;
    qint64 lastByteUs_ = 0;
};

struct Outcome {
    int exitCode = -1;  // -1: the sender never ended
    QByteArray kept;
    bool receiverEnded = false;
};

// An upload of the image in simulated time, millisecond by millisecond.
Outcome upload(const QByteArray& image, bool crc, const ReceiverRules& rules,
               const QList<BlockCopy>& spoiled) {
    qint64 nowUs = 0;
    Line toReceiver, toSender;
    SenderPort port(toReceiver, nowUs, spoiled);
    ReceiverModel receiver(toSender, crc, rules);
    TXModem1kSender sender;
    Outcome outcome;
    sender.OnTransferEnd = [&](int code) { outcome.exitCode = code; };
    sender.Tick(0);
    sender.Start(&port, image, 10000, TXModem1kSender::SettleMs(kBaud));
    receiver.start(0);
    constexpr qint64 kLimitUs = 400LL * 1000000;
    // Until the sender has ended and its last bytes have reached the receiver.
    for (qint64 quietSince = -1; nowUs < kLimitUs; nowUs += 1000) {
        receiver.receive(nowUs, toReceiver.arrived(nowUs));
        receiver.tick(nowUs);
        const QByteArray answers = toSender.arrived(nowUs);
        if (sender.Running()) sender.Receive(answers);
        sender.Tick(static_cast<quint64>(nowUs / 1000));
        if (sender.Running()) continue;
        if (quietSince < 0) quietSince = nowUs;
        if (nowUs - quietSince > 1000000) break;
    }
    outcome.kept = receiver.kept;
    outcome.receiverEnded = receiver.ended;
    return outcome;
}

TEST(XModemSender, EndsWithTheWholeImageReceivedOnceOrAsAFailure) {
    // 5,000 bytes: blocks 1 to 4 of 1024 bytes, 5 to 12 of 128 (the last one padded).
    QByteArray image;
    for (int i = 0; i < 5000; ++i) image += char((i * 7 + i / 256) & 0xFF);
    const QByteArray padded = image + QByteArray(5120 - 5000, char(0x1A));
    constexpr int kFirst = 1, kMiddle = 6, kLast = 12;
    // The receiver's first request arrives at 2 ms; block 1 is then on the line for 89 ms.
    const QList<qint64> beforeBlock1{0};
    const QList<qint64> whileBlock1{40};
    QList<BlockCopy> everyCopyOfTheMiddleBlock;
    for (int copy = 1; copy <= TXModem1kSender::kMaxRetries + 1; ++copy)
        everyCopyOfTheMiddleBlock << BlockCopy{kMiddle, copy};
    struct Case {
        const char* name;
        ReceiverRules rules;
        QList<BlockCopy> spoiled;
        bool completes;
    };
    const Case cases[] = {
        {"a clean line", {}, {}, true},
        {"a start request repeated before block 1 goes out", {beforeBlock1, {}, false}, {}, true},
        {"a start request repeated while block 1 goes out", {whileBlock1, {}, false}, {}, true},
        {"start requests before and while block 1 goes out", {{0, 0, 20, 60}, {}, false}, {}, true},
        {"the first block spoiled", {}, {{kFirst, 1}}, true},
        {"a middle block spoiled", {}, {{kMiddle, 1}}, true},
        {"the last block spoiled", {}, {{kLast, 1}}, true},
        {"a request while block 1 goes out, the first block spoiled",
         {whileBlock1, {}, false},
         {{kFirst, 1}},
         true},
        {"a request while block 1 goes out, a middle block spoiled",
         {whileBlock1, {}, false},
         {{kMiddle, 1}},
         true},
        {"a request while block 1 goes out, the last block spoiled",
         {whileBlock1, {}, false},
         {{kLast, 1}},
         true},
        {"the first block spoiled twice, requests meanwhile",
         {{40, 500, 1500}, {}, false},
         {{kFirst, 1}, {kFirst, 2}},
         true},
        {"the ACK of a middle block lost", {{}, {{kMiddle, 1}}, false}, {}, true},
        {"the ACK of the last block lost", {{}, {{kLast, 1}}, false}, {}, true},
        {"a request while block 1 goes out, its ACK lost",
         {whileBlock1, {{kFirst, 1}}, false},
         {},
         true},
        {"the first EOT refused", {{}, {}, true}, {}, true},
        {"a request while block 1 goes out, the last block spoiled, the first EOT refused",
         {whileBlock1, {}, true},
         {{kLast, 1}},
         true},
        {"a block that never gets through", {}, everyCopyOfTheMiddleBlock, false},
    };
    for (const bool crc : {false, true}) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (crc ? ", CRC-16" : ", 8-bit sum");
            const Outcome o = upload(image, crc, c.rules, c.spoiled);
            ASSERT_NE(o.exitCode, -1) << name;
            // A success means the receiver has every block, once and in order.
            if (o.exitCode == TXModem1kSender::Completed) {
                EXPECT_TRUE(o.receiverEnded) << name;
                EXPECT_EQ(o.kept.size(), padded.size()) << name;
                EXPECT_TRUE(o.kept == padded) << name;
            }
            EXPECT_EQ(o.exitCode == TXModem1kSender::Completed, c.completes)
                << name << ": exit code " << o.exitCode;
        }
    }
}

TEST(XModemSender, TheReceiversRequestAfterRx) {
    const char nak = TXModem1kSender::kNak;
    const struct {
        QByteArray text;
        bool quiet;
        char request;
    } cases[] = {
        {QByteArray(1, nak), false, nak},
        {"C", true, 'C'},
        {"C", false, 0},  // the start of a word, perhaps
        {"CCC", true, 'C'},
        {"rx 0x4000\r\nC", true, 'C'},
        {"\r\nC\r\n", false, 'C'},
        {QByteArray("C") + nak, false, 'C'},
        {"CRC mode\r\n", true, 0},
        {"Cannot erase\r\n#", true, 0},
        {"Receiving at 0x4000. Ctrl-X Cancels. CRC\r\n", true, 0},
        {"Receiving at 0x4000. Ctrl-X Cancels. CRC\r\n" + QByteArray(1, nak), false, nak},
        {"Receiving at 0x4000. Ctrl-X Cancels. CRC\r\nC", true, 'C'},
        {"ACC", true, 0},
        {"C ", true, 0},
        {"", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TXModem1kSender::FirstRequest(c.text, c.quiet), c.request)
            << c.text.toHex(' ').constData() << (c.quiet ? " (quiet)" : "");
}

}  // namespace
