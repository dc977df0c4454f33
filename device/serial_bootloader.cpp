/*
 * Runs the serial boot-loader upgrade as a state machine driven by received bytes:
 * portDataReceived moves state_ through prompt, erase and sync, and while transferring_ is set it
 * hands every byte to the XMODEM sender, whose callbacks set bsDone or bsFailed. BootloaderUpgrade
 * runs the steps in a fixed order (switch to the boot loader, erase, sync, transfer, start), and
 * each step waits through waitFor or a loop that pumps events. That pumping is what lets the
 * readyRead handler and Abort change state_ during a wait. Abort sets bsAborted, which the erase,
 * sync and transfer waits stop on, and a scope guard stops the sender and closes the port on every
 * exit.
 */
#include "device/serial_bootloader.h"

#include <QElapsedTimer>
#include <cmath>

#include "device/admin_login.h"
#include "device/device_access.h"
#include "device/firmware_download.h"
#include "device/firmware_image.h"
#include "device/firmware_strings.h"
#include "device/port_binding.h"
#include "device/wait_services.h"
#include "profile/constants.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/trace_log.h"

namespace {

void trace(const QString& text) {
    GmnLog(kLogInfo, text);
}

// Uses the loaded language table when there is one, otherwise a default-constructed table that is
// kept for the life of the process.
QString stageText(int index) {
    static const TQuorvLngGlobalConst fallback;
    return (QuorvLngGlobalConst ? *QuorvLngGlobalConst : fallback).text(index);
}

}  // namespace

TFwrSerialBootloader::TFwrSerialBootloader(TFwrUpgradeView& view, QObject* parent)
    : QObject(parent), view_(view) {
    connect(&port_, &QSerialPort::readyRead, this, &TFwrSerialBootloader::portDataReceived);
    sender_.OnTransferEnd = [this](int code) { transferEnded(code); };
    sender_.OnError = [this](int code, int count) { transferError(code, count); };
    sender_.OnPacket = [this](int packet) { packetAcknowledged(packet); };
}

TFwrSerialBootloader::~TFwrSerialBootloader() {
    sender_.Stop();
    if (port_.isOpen()) port_.close();
}

// Each call reads everything buffered. During the upload all bytes belong to the sender; otherwise
// only the three waiting states look at them, and bytes in any other state are dropped.
void TFwrSerialBootloader::portDataReceived() {
    const QByteArray text = port_.readAll();
    if (transferring_) {
        sender_.Receive(text);  // the XMODEM sender is attached to the port
        return;
    }
    switch (state_) {
        case bsWaitPrompt:
            if (text.contains('>')) state_ = bsOtherPrompt;
            // '#' is tested after '>', so a chunk holding both prompts ends at bsBootPrompt.
            if (text.contains('#')) state_ = bsBootPrompt;
            break;
        case bsErasing:
            // Any 'D' in a chunk read while erasing counts as the end of the erase.
            if (text.contains('D')) state_ = bsErased;
            break;
        case bsWaitSync:
            // The text is gathered across chunks, because the request may arrive split. The
            // arrival time lets the sync wait tell when a trailing "C" has been followed by
            // silence.
            syncText_ += text;
            lastSyncByteMs_ = RsdWaitClock().ticks();
            checkSync(false);
            break;
        default:
            break;
    }
}

void TFwrSerialBootloader::checkSync(bool lineQuiet) {
    // The receiver is ready: NAK asks for blocks with the 8-bit sum, "C" for blocks with
    // the CRC-16 - a "C" of an echo or a message is no request. The request is handed to
    // the sender when it starts.
    const char request = TXModem1kSender::FirstRequest(syncText_, lineQuiet);
    // Nothing decided yet: only the trailing "C" run and the byte before it are kept. For "rx
    // 0x4000\r\nCC" (13 bytes) decided stops at 11, so 10 bytes are removed and "\nCC" remains.
    // Empty text, or text made only of "C", is left as it is.
    if (request == 0) {
        // Only a "C" run at the end (with the byte before it) is still undecided.
        qsizetype decided = syncText_.size();
        while (decided > 0 && syncText_[decided - 1] == TXModem1kSender::kCrcRequest) --decided;
        syncText_.remove(0, qMax<qsizetype>(0, decided - 1));
        return;
    }
    syncRequest_ = request;
    state_ = bsSynced;
}

// Callbacks that arrive outside bsTransfer are ignored, so a late report after an abort or a
// failure cannot overwrite the state. Exit code 0 is success.
void TFwrSerialBootloader::transferEnded(int exitCode) {
    if (state_ != bsTransfer) return;
    if (exitCode == 0) {
        state_ = bsDone;
    } else {
        trace(QStringLiteral("XModem transfer end error - Exit Code = %1").arg(exitCode));
        state_ = bsFailed;
    }
}

void TFwrSerialBootloader::transferError(int code, int count) {
    if (state_ != bsTransfer) return;
    trace(QStringLiteral("XModem error - Error Code = %1: ErrorCount = %2").arg(code).arg(count));
    state_ = bsFailed;
}

// The gauge shows the share minus one, capped at 99, so only the success path sets 100. For
// example, packet 50 of 200 gives 25 and shows 24, and packet 200 of 200 shows 99. packetCount_ is
// floored at 1 to avoid a division by zero.
void TFwrSerialBootloader::packetAcknowledged(int packet) {
    const double share = double(packet) / double(qMax<qint64>(1, packetCount_)) * 100.0;
    view_.SetProgress(qBound(0, static_cast<int>(std::lround(share)) - 1, 99));
}

// Opens the configured port number's device path at 8N1 with no flow control. An empty path (no
// device at that index) fails the same way as a failed open. DTR and RTS are raised only once the
// port is open.
bool TFwrSerialBootloader::openPort(qint32 baud) {
    if (port_.isOpen()) port_.close();
    port_.setPortName(RsdPortDevicePath(RuvoOptions().SerialPort));
    port_.setBaudRate(baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(1024);
    if (port_.portName().isEmpty() || !port_.open(QIODevice::ReadWrite)) {
        GmnLog(kLogError, QStringLiteral("Serial port ") + port_.portName() +
                              QStringLiteral(" could not be opened: ") + port_.errorString());
        return false;
    }
    port_.setDataTerminalReady(true);
    port_.setRequestToSend(true);
    return true;
}

// Does nothing once the port is closed, for example after Abort, and waits up to 100 ms for the
// bytes to leave.
void TFwrSerialBootloader::send(const QByteArray& text) {
    if (!port_.isOpen()) return;
    port_.write(text);
    port_.waitForBytesWritten(100);
}

// Drops input that has already arrived and clears the port buffers, so stale answers are not taken
// for the reply to the next command.
void TFwrSerialBootloader::clearBuffers() {
    if (!port_.isOpen()) return;
    port_.waitForReadyRead(0);
    port_.readAll();
    port_.clear();
}

// The condition is tested before each pass, so one that already holds returns at once. Each pass
// gives the port 1 ms to deliver data and processes events so readyRead and Abort can run. With
// the port closed it sleeps 1 ms instead of spinning.
void TFwrSerialBootloader::waitFor(int ms, const std::function<bool()>& done) {
    RsdClock& clock = RsdWaitClock();
    const quint64 start = clock.ticks();
    while (!done() && clock.ticks() - start < static_cast<quint64>(ms)) {
        if (port_.isOpen()) port_.waitForReadyRead(1);
        RsdWaitPump().processEvents();
        if (!port_.isOpen()) clock.sleep(1);
    }
}

// The two carriage returns make the boot loader print a prompt. If no '#' comes within 200 ms,
// state_ is left at bsWaitPrompt or bsOtherPrompt.
void TFwrSerialBootloader::promptWait() {
    state_ = bsWaitPrompt;
    send("\r\r");
    waitFor(200, [this] { return state_ == bsBootPrompt; });
}

// When the library link opens (0), the admin login comes first, then the switch and a 2 s wait.
// The link is closed either way so the port is free. At 38400 the boot loader is told to change to
// 115200. A prompt still answering at 38400 is accepted; otherwise the port is reopened at 115200
// and asked again.
bool TFwrSerialBootloader::SwitchToBootloader() {
    using Link = TRSdIFlTessraLinkCntrl_cls;
    const int port = RuvoOptions().SerialPort;
    if (Link::RsdCreateLink(port) == 0) {
        if (PrgAdminLogin() == kPrgLoginCancelled) {
            trace(QStringLiteral("Admin password fail"));
            Link::RsdCloseConnection();
            return false;
        }
        view_.SetPhase(fwr_text::kSwitching);
        TRSdIFfFwrUpgrdIntrfce_cls::RsdUpgradeSwitchDevice(kRsdCableDevice);
        RsdWait(2000, true);
    }
    Link::RsdCloseConnection();
    if (!openPort(38400)) return false;
    send("\r");
    RsdWait(200, true);
    clearBuffers();
    send("baud 115200\r");
    RsdWait(200, true);
    clearBuffers();
    promptWait();
    if (state_ == bsBootPrompt) return true;
    if (!openPort(115200)) return false;
    promptWait();
    return state_ == bsBootPrompt;
}

// The view goes idle before the modal message box, and the trace line is written after the box is
// closed.
void TFwrSerialBootloader::fail(const QString& traceText) {
    view_.ResetToIdle();
    RuvoPrompts().messageBox(fwr_text::kNoCommunication, fwr_text::kError, MsgIcon::Error, mbOK);
    trace(traceText);
}

void TFwrSerialBootloader::BootloaderUpgrade(TFirmwareImageFile& image) {
    trace(QStringLiteral("Hask firmware upgrade to ") + image.FileName);
    view_.SetPhase(stageText(kVocStage));
    trace(QStringLiteral("Switching to bootloader"));
    // Runs on every return, including the early ones. It clears transferring_ so later bytes go
    // back through the state switch, stops the sender and closes the port.
    struct Finally {
        TFwrSerialBootloader* self;
        ~Finally() {
            if (self->state_ == bsAborted) trace(QStringLiteral("Firware upgraded aborted"));
            self->transferring_ = false;
            self->sender_.Stop();
            if (self->port_.isOpen()) self->port_.close();
        }
    } finally{this};

    bool found = false;
    // A library error while switching closes the link and counts as the boot loader not being
    // found.
    try {
        found = SwitchToBootloader();
    } catch (const RuvoGeneralError& e) {
        TRSdIFlTessraLinkCntrl_cls::RsdCloseConnection();
        GmnLog(kLogError, e.message());
        found = false;
    }
    // An abort during the switch returns without a message; the guard writes the trace line.
    if (state_ == bsAborted) return;
    if (!found) {
        fail(QStringLiteral("Failed to activate bootloader"));
        return;
    }

    // Erase.
    trace(fwr_text::kErasing);
    view_.SetPhase(fwr_text::kErasing);
    state_ = bsErasing;
    clearBuffers();
    send("erase from 0x4000\r");
    view_.SetProgress(0);
    RsdClock& clock = RsdWaitClock();
    const quint64 eraseStart = clock.ticks();
    // Waits up to 120 s, with the gauge at elapsed ms / 1200: 60 s shows 50 and 120 s shows 100.
    waitFor(120000, [&] {
        const double elapsed = double(clock.ticks() - eraseStart);
        view_.SetProgress(qBound(0, static_cast<int>(std::lround(elapsed / 1200.0)), 100));
        return state_ == bsErased || state_ == bsAborted;
    });
    if (state_ == bsAborted) return;
    if (state_ != bsErased) {
        fail(QStringLiteral("Failed to erase old firmware"));
        return;
    }

    // Sync: the boot loader's receiver answers "rx" with its first request.
    trace(QStringLiteral("Waiting for Xmodem sync"));
    state_ = bsWaitSync;
    clearBuffers();
    syncText_.clear();
    send("rx 0x4000\r");
    // The check runs on every pass, not only when bytes arrive, so silence after a trailing "C" is
    // noticed within kSyncQuietMs.
    waitFor(10000, [&] {
        // A "C" at the end of what came counts once no more text follows it.
        if (state_ == bsWaitSync && !syncText_.isEmpty())
            checkSync(clock.ticks() - lastSyncByteMs_ >= kSyncQuietMs);
        return state_ == bsSynced || state_ == bsAborted;
    });
    if (state_ == bsAborted) return;
    if (state_ != bsSynced) {
        fail(QStringLiteral("Failed to receive Xmodem sync"));
        return;
    }

    // Transfer.
    trace(QStringLiteral("Starting Xmodem transfer"));
    view_.SetPhase(fwr_text::kFirmwareUpgrade);
    QByteArray content;
    // A failed read does not return early. The sender is still started, and the failure goes
    // through transferEnded like any other end of the transfer.
    const bool read = image.ReadWhole(content);
    packetCount_ = TXModem1kSender::PacketCount(content.size());
    state_ = bsTransfer;
    transferring_ = true;
    sender_.Tick(clock.ticks());
    QElapsedTimer transferTimer;
    transferTimer.start();
    sender_.Start(&port_, content, kTransferTimeoutMs, TXModem1kSender::SettleMs(port_.baudRate()));
    if (!read)
        transferEnded(TXModem1kSender::FileError);
    else
        sender_.Receive(QByteArray(1, syncRequest_));  // the first block goes out at once
    // The loop ends when a sender callback or Abort moves state_ off bsTransfer. Tick drives the
    // sender's timeouts from the wait clock.
    while (state_ == bsTransfer) {
        port_.waitForReadyRead(5);
        RsdWaitPump().processEvents();
        sender_.Tick(clock.ticks());
    }
    transferring_ = false;
    transferMs_ = transferTimer.elapsed();
    if (state_ == bsDone) {
        view_.SetProgress(100);  // the whole image is in: the gauge is full
        send("\r\r");
        RsdWait(3000, true);
        if (state_ == bsAborted) return;  // the user's abort meanwhile: no start, no success
        send("start\r");
        view_.UpgradeCompleted();
        view_.ResetToIdle();
        ShowInformation(fwr_text::kUpgradeOkPowerOff, fwr_text::kInformation);
        trace(QStringLiteral("Xmodem transfer complete - issued application start"));
    } else if (state_ == bsFailed) {
        // Three CAN bytes cancel the receiver's side of the transfer. After an abort neither
        // branch runs, and the guard writes the trace line.
        send(QByteArray(3, TXModem1kSender::kCan));
        sender_.Stop();
        view_.ResetToIdle();
        ShowError(fwr_text::kSendFailed, fwr_text::kError);
        trace(QStringLiteral("Xmodem transfer error"));
    }
}

// Called from the dialog while a wait pumps events. Closing the port turns later send and
// clearBuffers calls into no-ops.
void TFwrSerialBootloader::Abort() {
    state_ = bsAborted;
    sender_.Stop();
    if (port_.isOpen()) port_.close();
}
