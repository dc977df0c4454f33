#pragma once
// An XMODEM-1K sender: uploads a file over a serial line to a receiver that asks for it.
// The receiver's first request sets the check of every block: NAK asks for the 8-bit sum
// of the data bytes, "C" for the CRC-16. Blocks of 1024 bytes (STX) while at least 1024
// bytes are left, then blocks of 128 bytes (SOH) padded with 1A hex; each block is sent
// again on a NAK, up to ten times, and the transfer ends with EOT. Event driven: the owner
// hands it the bytes received (Receive) and the ticks of its clock (Tick), and it writes
// to the device; its events tell the packets sent, an error and the end of the transfer.
// A block that gets no answer within the time-out is sent again, as is one refused.
//
// XMODEM's answers carry no block number, so the sender keeps one copy of one block on
// the line at a time and takes every ACK for that copy. A NAK is not always the answer
// to it: a receiver repeats its start request until the first block arrives, and one
// repeated while the block is on its way arrives after it went out. Sending the block
// again at once would give the receiver two good copies and the sender two ACKs, one of
// which it would take for the next block - and a refused last block would then be taken
// for acknowledged. So a NAK (or, before the first block is through, a "C") is acted on
// only once the line has settled: when the copy's ACK arrives within the settle time,
// the NAK was not its answer; otherwise the copy is sent again. GUI-free.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class TXModem1kSender {
  public:
    static constexpr char kSoh = 0x01;
    static constexpr char kStx = 0x02;
    static constexpr char kEot = 0x04;
    static constexpr char kAck = 0x06;
    static constexpr char kNak = 0x15;
    static constexpr char kCan = 0x18;
    static constexpr char kCrcRequest = 'C';
    static constexpr int kMaxRetries = 10;

    // Exit codes of the transfer end.
    enum ExitCode { Completed = 0, Cancelled = 1, TooManyErrors = 2, TimedOut = 3, FileError = 4 };

    std::function<void(int packet)> OnPacket;          // a block acknowledged (from 1)
    std::function<void(int code, int count)> OnError;  // a NAK or a time-out
    std::function<void(int exitCode)> OnTransferEnd;

    // The number of blocks a file of this size takes.
    static qint64 PacketCount(qint64 fileSize);
    // The CRC-16 of a block (polynomial 1021 hex from 0).
    static quint16 Crc16(const char* data, int size);
    // The 8-bit sum of a block's data bytes.
    static quint8 Checksum(const char* data, int size);
    // A block as it goes on the line: header, number, its complement, data, and the
    // CRC-16 (two bytes, most significant first) or the 8-bit sum.
    static QByteArray Block(int number, const QByteArray& data, bool crc = true);

    // How long a copy's ACK may still be on its way when a NAK arrives: the line time of
    // the longest block at the line's speed (bits per second), with room for the
    // receiver's and the port's delays.
    static int SettleMs(qint32 baud);
    // The receiver's first request in what it sent after it was told to receive (text
    // from the same line may come before it): a NAK byte asks for blocks with the 8-bit
    // sum; a "C" asks for blocks with the CRC-16 only where it is not part of a line of
    // text, that is in a run of "C" with nothing printable right before or right after
    // it. A run at the end of the text counts once the line has gone quiet (the rest of
    // a word may still be coming). 0 when there is no request yet.
    static char FirstRequest(const QByteArray& text, bool lineQuiet);

    // Starts the upload of the bytes: waits for the receiver's request.
    void Start(QIODevice* device, const QByteArray& content, int timeoutMs = 10000,
               int settleMs = 1000);
    // Bytes from the receiver.
    void Receive(const QByteArray& bytes);
    // The time-out check: the owner calls it with the ticks of its clock.
    void Tick(quint64 nowMs);
    // Ends the transfer without a further event.
    void Stop();
    bool Running() const { return running_; }
    // Whether the blocks carry the CRC-16 (the receiver asked with "C") rather than the
    // 8-bit sum (it asked with NAK); set by the receiver's first request.
    bool UsesCrc() const { return crc_; }
    // Bytes written to the line so far.
    qint64 BytesSent() const { return bytesSent_; }

  private:
    void sendCurrent();
    // Sends the block (or the EOT) on the line again, unless it has been tried too often:
    // then the transfer ends with the code.
    void sendAgain(int exitCodeWhenTooOften);
    void finish(int exitCode);
    void write(const QByteArray& bytes);

    QIODevice* device_ = nullptr;
    QByteArray content_;
    bool running_ = false;
    bool started_ = false;  // the receiver asked for the first block
    bool crc_ = true;
    bool sentEot_ = false;
    qint64 offset_ = 0;  // of the block being sent
    int blockSize_ = 0;
    int number_ = 1;  // block number of the line (modulo 256)
    int packet_ = 0;  // blocks acknowledged
    int retries_ = 0;
    int errors_ = 0;
    int timeoutMs_ = 10000;
    int settleMs_ = 1000;
    bool nakPending_ = false;  // a NAK arrived; the copy goes again once the line settled
    quint64 nakAt_ = 0;
    quint64 lastActivity_ = 0;
    quint64 now_ = 0;
    qint64 bytesSent_ = 0;
};
