#pragma once
// The firmware upgrade of the single-box transceiver with device type code 12 through its
// serial boot loader: the device is switched into its boot loader through the device
// library, the library's link is closed, and the program then talks to the boot loader
// over the same serial port: a short text dialogue ("#" is the boot loader's prompt), an
// erase command, and an XMODEM-1K upload of the image. GUI-free: the upgrade dialog
// follows it through TFwrUpgradeView and aborts it with Abort; its waits go through the
// wait clock and pump, and the serial port's received characters drive its state.

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <memory>

#include "device/xmodem_sender.h"

class TFirmwareImageFile;
class TFwrUpgradeView;

class TFwrSerialBootloader : public QObject {
    Q_OBJECT
  public:
    enum TBootState : int {
        bsWaitPrompt = 0,
        bsBootPrompt = 1,   // "#"
        bsOtherPrompt = 2,  // ">"
        bsErasing = 3,
        bsErased = 4,  // "D"
        bsWaitSync = 5,
        bsSynced = 6,  // the receiver's first request: NAK (or "C")
        bsTransfer = 7,
        bsDone = 8,
        bsAborted = 9,
        bsFailed = 10,
    };

    explicit TFwrSerialBootloader(TFwrUpgradeView& view, QObject* parent = nullptr);
    ~TFwrSerialBootloader() override;

    // The whole upgrade of the image; every expected failure ends with its message, a
    // trace line and the view reset to idle. The upload is read from the image as it was
    // opened (and checked), not from the file's name again.
    void BootloaderUpgrade(TFirmwareImageFile& image);
    // Switches the device into its boot loader and finds its prompt; true when found.
    bool SwitchToBootloader();
    // The user's abort: ends the transfer and closes the port.
    void Abort();

    int State() const { return state_; }
    QSerialPort& Port() { return port_; }
    // The bytes the XMODEM transfer wrote to the line.
    qint64 BytesSent() const { return sender_.BytesSent(); }
    // How long the XMODEM upload took, in real milliseconds.
    qint64 TransferMilliseconds() const { return transferMs_; }

  private:
    void portDataReceived();
    void transferEnded(int exitCode);
    void transferError(int code, int count);
    void packetAcknowledged(int packet);
    bool openPort(qint32 baud);
    void send(const QByteArray& text);
    void clearBuffers();
    // Waits, processing window messages, until the condition holds or ms have passed.
    void waitFor(int ms, const std::function<bool()>& done);
    void promptWait();
    void fail(const QString& trace);
    // Looks for the receiver's first request in what came after "rx".
    void checkSync(bool lineQuiet);

    TFwrUpgradeView& view_;
    QSerialPort port_;
    TXModem1kSender sender_;
    int state_ = bsDone;
    static constexpr int kTransferTimeoutMs = 10000;
    // How long the line stays quiet after a "C" before it counts as a request.
    static constexpr int kSyncQuietMs = 50;
    char syncRequest_ = TXModem1kSender::kNak;  // the receiver's first request
    QByteArray syncText_;                       // what came after "rx", up to the request
    quint64 lastSyncByteMs_ = 0;
    bool transferring_ = false;
    qint64 packetCount_ = 1;
    qint64 transferMs_ = 0;
};
