#pragma once
// TFirmwareDownload: moves a firmware image into the devices of the radio system through
// the device library. It prepares the system (link, handset silenced, devices switched
// into their boot loaders), sends the start commands, the image block by block with a
// CRC-32 per block, waits for the devices' acknowledgements, ends and verifies the
// upgrade, resets the devices and, for an RF image, reads the transceiver's version
// back. Its version routines also serve the device discovery and the upgrade dialog's
// pre-checks. GUI-free: the dialog follows it through TFwrUpgradeView; its waits go
// through the wait clock and pump.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class TFirmwareImageFile;

// What the transfer asks of the upgrade dialog: the phase text and the gauge, whether
// the user aborted (the start/stop button is no longer the abort button), the completed
// count, and the return to idle.
class TFwrUpgradeView {
  public:
    virtual ~TFwrUpgradeView() = default;
    virtual void SetPhase(const QString& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual bool UpgradeAborted() const = 0;
    virtual void UpgradeCompleted() = 0;
    virtual void ResetToIdle() = 0;
    virtual void Repaint() {}
};

class TFirmwareDownload {
  public:
    // Device addresses of the block boundaries: 0, 2000, 3000, 4000 hex, then every
    // 8000 hex up to 100000 hex (36 values); doubled for device types 2, 3 and 7.
    static constexpr int kBoundaryCount = 36;
    static quint32 BlockBoundary(int index, quint32 deviceType);
    // Device types whose cable device is switched with RsdUpgradeSwitchDevice and that
    // go on when the junction box does not answer: 2, 7, 10, 13, 14 and 6.
    static bool IsSingleBoxType(quint32 deviceType);
    // The most times a failing verification starts the upgrade again.
    static constexpr int kMaxRestarts = 3;

    // The whole transfer on the port of the settings. Raises RuvoGeneralError for device
    // and file failures (the link is closed and the view reset to idle first); an abort
    // ends it silently.
    static void Upgrade(TFirmwareImageFile& image, TFwrUpgradeView& view);

    // The 14-byte command header: kind 1 start, 3 end, 4 reset; code: the device type
    // (the reset code in a reset header); second: the range end (start) or the end value.
    static QByteArray CommandHeader(int kind, quint32 code, quint32 rangeStart, quint32 second);
    // The command word: D800 | ((code << 7) & 780) | command.
    static quint16 CommandWord(quint32 code, quint16 command);
    // The reset codes sent after an upgrade, in order.
    static QList<quint32> ResetCodes(quint32 deviceType);
    // The gauge for a file offset of an image of size bytes: 0 to 99.
    static int ProgressPercent(qint64 offset, qint64 size);

    // Reads the device's version and compares it with the text: (text minor - device
    // minor) when the majors are equal, else (text major - device major). 0 or less: the
    // device is at or above the text.
    static int CompareDeviceVersion(const QString& version, quint32 address);
    // The version of the device on the cable as its digits read as a number (V2.20: 220).
    static int ControlPointVersion();
    // The version of the first RF-type device (types 1, 12, 13, 14) as a number and as its
    // text (at most 9 characters); 0 and an empty text when there is none. A failure to
    // list the identity objects counts as no objects, unless failureRaises: a run whose
    // lists follow the version must not take a failed listing for an RF unit older than
    // 4.00.
    static int ReadRfVersion(QString& text, bool failureRaises = false);
    // The serial-number text of the first RF unit (type 1); empty when there is none.
    static QByteArray ReadRfSerial();
    // True when the identity-object list holds exactly the device on the cable.
    static bool OnlyControlPoint();
};

// A version text's major and minor digits joined and read as a number ("V4.00": 400).
int RsdVersionNumber(const QString& version);
