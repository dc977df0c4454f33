/*
 * Carries out a firmware upgrade through the device library and reads device versions. Upgrade
 * creates a Transfer that holds the image, the view and the file read position, then runs prepare,
 * sendStartHeaders, sendBlocks and endAndVerify in that order. When the devices ask for a repeat
 * it goes back to the start headers, and it finishes with reset. Each block is announced, sent in
 * packets of up to 512 bytes with a running CRC-32, closed with that CRC, and must be acknowledged
 * before the next block starts. After the transfer the link is closed on both the normal and the
 * raising path, and an RF image then has its version read back.
 */
#include "device/firmware_download.h"

#include <array>
#include <cmath>
#include <vector>

#include "device/device_access.h"
#include "device/firmware_image.h"
#include "device/firmware_strings.h"
#include "device/programming_engine.h"
#include "device/wait_services.h"
#include "profile/constants.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

using Link = TRSdIFlTessraLinkCntrl_cls;
using DevData = TRSdIFdDevDataAccIntrfce_cls;
using Upgr = TRSdIFfFwrUpgrdIntrfce_cls;
using Crc = TRSdRScCommInterface_cls;

namespace {

// Each object is decoded from a 6-byte entry: a big-endian 4-byte address, then a 16-bit word.
struct IdentityObject {
    quint32 address;
    int segment;  // bits 15-13 of the entry's word
};

// The identity objects of the bus (a 400-byte buffer offered as 384 bytes). With
// failureMeansNone a failing call gives an empty list instead of raising.
std::vector<IdentityObject> identityObjects(bool failureMeansNone) {
    // Only 384 of the 400 bytes are offered to the call.
    quint8 buffer[400] = {};
    quint16 count = 0;
    quint32 size = 384;
    try {
        Link::RsdGetIdentObjects(count, buffer, size);
    } catch (const RuvoGeneralError&) {
        // The caller decides whether a failed listing raises or simply counts as an empty bus.
        if (!failureMeansNone) throw;
        count = 0;
    }
    std::vector<IdentityObject> objects;
    // The bound (i + 1) * 6 <= 384 allows at most 64 entries, with entry 63 ending at byte 384. A
    // count above 64 therefore still decodes only 64 objects.
    for (int i = 0; i < count && (i + 1) * 6 <= 384; ++i) {
        const quint8* e = buffer + i * 6;
        objects.push_back(
            {(quint32(e[0]) << 24) | (quint32(e[1]) << 16) | (quint32(e[2]) << 8) | e[3],
             ((e[4] << 8) | e[5]) >> 13});
    }
    return objects;
}

}  // namespace

int RsdVersionNumber(const QString& version) {
    QString major, minor;
    GmnVersionParts(version, major, minor);
    // QString::toInt gives 0 when the joined parts are not a number.
    return (major + minor).toInt();
}

int TFirmwareDownload::CompareDeviceVersion(const QString& version, quint32 address) {
    const QString device =
        QString::fromLatin1(TRSdIFdDevDataAccIntrfce_cls::RsdGetVersion(address));
    QString textMajor, textMinor, deviceMajor, deviceMinor;
    GmnVersionParts(version, textMajor, textMinor);
    GmnVersionParts(device, deviceMajor, deviceMinor);
    // For example, text "V2.00" against a device at "V2.10" has equal majors and gives 0 - 10 =
    // -10, meaning the device is newer.
    if (textMajor.toInt() == deviceMajor.toInt()) return textMinor.toInt() - deviceMinor.toInt();
    return textMajor.toInt() - deviceMajor.toInt();
}

int TFirmwareDownload::ControlPointVersion() {
    return RsdVersionNumber(
        QString::fromLatin1(TRSdIFdDevDataAccIntrfce_cls::RsdGetVersion(kRsdCableDevice)));
}

int TFirmwareDownload::ReadRfVersion(QString& text, bool failureRaises) {
    // The text is cleared first, so a bus with no RF-type device returns 0 with an empty text.
    text.clear();
    for (const IdentityObject& o : identityObjects(!failureRaises)) {
        const quint8 type = DevData::RsdGetDevType(o.address);
        if (type != 1 && type != 12 && type != 13 && type != 14) continue;
        // The first matching object in list order wins, even if more RF-type devices follow.
        text = QString::fromLatin1(DevData::RsdGetVersion(o.address)).left(9);
        return RsdVersionNumber(text);
    }
    return 0;
}

QByteArray TFirmwareDownload::ReadRfSerial() {
    // A failed listing gives no objects here, so the result is an empty serial rather than an
    // exception.
    for (const IdentityObject& o : identityObjects(true)) {
        if (DevData::RsdGetDevType(o.address) != 1) continue;
        quint8 serial[12] = {};
        char product[50] = {};
        char name[35] = {};
        // The product and name buffers are passed together with their sizes, 50 and 35.
        DevData::RsdGetESNProd(o.address, serial, 50, product, name, 35);
        return RsdFormatSerial(serial);
    }
    return {};
}

bool TFirmwareDownload::OnlyControlPoint() {
    // A failed listing raises here rather than being read as "not only the control point".
    const std::vector<IdentityObject> objects = identityObjects(false);
    return objects.size() == 1 && objects.front().address == kRsdCableDevice;
}

// ---------------------------------------------------------------- headers and blocks

quint32 TFirmwareDownload::BlockBoundary(int index, quint32 deviceType) {
    static constexpr std::array<quint32, 4> kFirst = {0x0, 0x2000, 0x3000, 0x4000};
    // Indexes 0 to 3 come from the table, and later indexes step by 0x8000. Index 4 gives 0x8000
    // and index 35 gives 32 * 0x8000 = 0x100000. For type 2, index 4 becomes 0x10000.
    const quint32 value =
        index < 4 ? kFirst[static_cast<size_t>(index)] : static_cast<quint32>(index - 3) * 0x8000u;
    const bool doubled = deviceType == 2 || deviceType == 3 || deviceType == 7;
    return doubled ? value * 2 : value;
}

bool TFirmwareDownload::IsSingleBoxType(quint32 t) {
    return t == 2 || t == 7 || t == 10 || t == 13 || t == 14 || t == 6;
}

quint16 TFirmwareDownload::CommandWord(quint32 code, quint16 command) {
    // Only the low four bits of code reach bits 7 to 10. Code 7 with command 8 gives 0xD800 |
    // 0x380 | 8 = 0xDB88, while code 16 adds nothing.
    return static_cast<quint16>(0xD800u | ((code << 7) & 0x780u) | command);
}

QByteArray TFirmwareDownload::CommandHeader(int kind, quint32 code, quint32 rangeStart,
                                            quint32 second) {
    // The layout is: bytes 0-1 fixed, 2-3 the command word big-endian, 4 the kind, 5-7 the low 24
    // bits of rangeStart, 8-11 second big-endian, and 12-13 the CRC.
    QByteArray h(14, '\0');
    const quint16 word = CommandWord(code, 8);
    h[0] = char(0xBE);
    h[1] = char(0x08);
    h[2] = char(word >> 8);
    h[3] = char(word & 0xFF);
    // Kind 5 goes out on the wire as kind 4.
    h[4] = char(kind == 5 ? 4 : kind);
    h[5] = char((rangeStart >> 16) & 0xFF);
    h[6] = char((rangeStart >> 8) & 0xFF);
    h[7] = char(rangeStart & 0xFF);
    h[8] = char(second >> 24);
    h[9] = char((second >> 16) & 0xFF);
    h[10] = char((second >> 8) & 0xFF);
    h[11] = char(second & 0xFF);
    // The CRC-16 record also keeps a byte sum, which the header does not carry.
    RScCrc16Rec record{0xFFFF, 0};
    for (int i = 0; i < 12; ++i) {
        record.sum = static_cast<quint16>((record.sum + quint8(h[i])) & 0xFF);
        Crc::RsdAddByteToCRC16ChkSum(quint8(h[i]), record);
    }
    // The CRC is complemented and, unlike the other fields, stored low byte first.
    const quint16 crc = static_cast<quint16>(~record.crc);
    h[12] = char(crc & 0xFF);
    h[13] = char(crc >> 8);
    return h;
}

QList<quint32> TFirmwareDownload::ResetCodes(quint32 t) {
    // Every code is sent twice. For example, type 6 gives 1,1,3,3,6,6,2,2, while type 2 gives
    // 1,1,3,3,2,2.
    QList<quint32> codes{1, 1, 3, 3};
    if (t == 6 || t == 14 || t == 13 || t == 10) codes << t << t;
    codes << 2 << 2;
    return codes;
}

int TFirmwareDownload::ProgressPercent(qint64 offset, qint64 size) {
    if (size <= 0 || offset > size) return 99;
    // One is subtracted so the gauge stops at 99 until Upgrade sets 100. Offset 4096 of 8192 gives
    // 50 - 1 = 49, and offset 0 gives -1, which is bounded to 0.
    const int percent = static_cast<int>(std::lround(double(offset) / double(size) * 100.0)) - 1;
    return qBound(0, percent, 99);
}

namespace {

using FD = TFirmwareDownload;

void trace(int level, const QString& text) {
    GmnLog(level, text);
}

void sendPacket(quint8 startMarker, const QByteArray& bytes, quint8 endMarker, int pacing) {
    Upgr::RsdSendUpgradeData(startMarker, reinterpret_cast<const quint8*>(bytes.constData()),
                             endMarker, static_cast<int>(bytes.size()), pacing);
}

int pollAck() {
    return RsdPollWhilePending(kRsdAckPending, 120000, [] { return Upgr::RsdGetUpgradeAck(); });
}

QByteArray bigEndian32(quint32 v) {
    QByteArray b(4, '\0');
    b[0] = char(v >> 24);
    // For example, 0x01020304 becomes the bytes 01 02 03 04.
    b[1] = char((v >> 16) & 0xFF);
    b[2] = char((v >> 8) & 0xFF);
    b[3] = char(v & 0xFF);
    return b;
}

QString stageText(int index) {
    static const TQuorvLngGlobalConst fallback;
    // A default-constructed table is used when the global language table is not set.
    return (QuorvLngGlobalConst ? *QuorvLngGlobalConst : fallback).text(index);
}

// One upgrade's state: the image, the dialog, where the file is read and whether the
// partial-answer warning was shown already.
class Transfer {
  public:
    // The Transfer keeps references only, so the image and the view must outlive it.
    Transfer(TFirmwareImageFile& image, TFwrUpgradeView& view) : image_(image), view_(view) {}

    bool aborted() const { return view_.UpgradeAborted(); }

    void prepare();
    // Returns false when aborted.
    bool sendStartHeaders();
    bool sendBlocks();
    // The end command and the verification; returns the verification's status, or 1
    // when aborted.
    int endAndVerify();
    void reset();
    void sendHeader(int kind, quint32 code, quint32 second) {
        // The header always carries RangeStart[0]. Events are pumped after each send so the dialog
        // and its Abort stay responsive.
        sendPacket(0x7E, FD::CommandHeader(kind, code, image_.RangeStart[0], second), 0x7E, 0);
        RsdWaitPump().processEvents();
    }

  private:
    void switchLocalDevice() {
        if (FD::IsSingleBoxType(image_.DeviceType))
            Upgr::RsdUpgradeSwitchDevice(kRsdCableDevice);
        else
            Upgr::RsdUpgradeSwitchHCB(kRsdCableDevice);
    }
    void switchDeviceObjects(const std::vector<quint32>& objects);
    void switchByIdentityList();
    std::vector<quint32> networkObjects();
    // Returns false when aborted.
    bool sendBlock(quint32 start, quint32 end);

    TFirmwareImageFile& image_;
    TFwrUpgradeView& view_;
    // This is the image offset where the next block starts. It moves only when a block is
    // acknowledged, so a repeated attempt reads the same bytes again.
    qint64 fileOffset_ = 0;
    bool warnedPartial_ = false;
};

std::vector<quint32> Transfer::networkObjects() {
    // The vector is resized to the count the call reports.
    std::vector<quint32> objects(1001);  // a buffer of 4004 bytes
    quint16 count = 0;
    Link::RsdGetNOSObjects(count, objects.data(), static_cast<quint16>(objects.size()));
    objects.resize(count);
    return objects;
}

void Transfer::switchDeviceObjects(const std::vector<quint32>& objects) {
    view_.SetPhase(fwr_text::kSwitching);
    // Only objects whose low 12 bits mark a device are switched. The cable device is skipped here
    // and switched last by switchLocalDevice.
    for (quint32 o : objects)
        if ((o & 0xFFF) == kRsdDeviceObject && o != kRsdCableDevice)
            Upgr::RsdUpgradeSwitchDevice(o);
    switchLocalDevice();
}

void Transfer::switchByIdentityList() {
    // Only segment-0 objects are switched from the identity list.
    for (const IdentityObject& o : identityObjects(false))
        if (o.segment == 0 && o.address != kRsdCableDevice) Upgr::RsdUpgradeSwitchDevice(o.address);
    switchLocalDevice();
}

void Transfer::prepare() {
    view_.SetPhase(stageText(kVocStage));
    const int status = Link::RsdCreateLink(RuvoOptions().SerialPort);
    // When the junction box is silent, only single-box types go on. They silence the handset and
    // return at once, with no device switching and no settling wait.
    if (status == kRsdJunctionBoxSilent) {
        if (!FD::IsSingleBoxType(image_.DeviceType))
            throw RuvoGeneralError(fwr_text::kJunctionBoxSilent);
        Upgr::RsdUpgradeShutupHandset();
        return;
    }
    if (status != 0) GmnRaiseError(fwr_text::kNoCommunication, status);
    if (Link::RsdIsConnectedToHCB() == 0) throw RuvoGeneralError(fwr_text::kNotHandset);
    Upgr::RsdUpgradeShutupHandset();
    view_.Repaint();
    view_.SetPhase(stageText(kVocStage + 1));
    int v = 0;
    try {
        // v is at most 0 when the cable device is at V2.00 or newer. A failed read also counts as
        // 0 and so takes this path.
        v = FD::CompareDeviceVersion(QStringLiteral("V2.00"), kRsdCableDevice);
    } catch (const RuvoGeneralError&) {
        v = 0;
    }
    if (v <= 0) {
        // A bus of only the control point switches every network device. Otherwise one single-box
        // device is searched for by its serial text.
        const bool only = FD::OnlyControlPoint();
        const std::vector<quint32> objects = networkObjects();
        if (only) {
            switchDeviceObjects(objects);
        } else {
            quint32 singleBox = 0;
            int found = 0;
            for (quint32 o : objects) {
                if ((o & 0xFFF) != kRsdDeviceObject) continue;
                if (++found > 64) break;  // the dialog's table of found devices
                QByteArray product, serialText;
                quint8 raw[12] = {};
                try {
                    TPrgProgrammingProgress_Form::PrgReadDeviceIdentity(o, product, serialText,
                                                                        raw);
                } catch (const RuvoGeneralError& e) {
                    // A device that sits in its boot loader since an upgrade that failed or
                    // was aborted answers only the upgrade: it is switched with the others,
                    // so that the upgrade can be repeated.
                    GmnLog(kLogWarning,
                           QStringLiteral("Firmware upgrade: no identity from device %1: ")
                                   .arg(o, 8, 16, QLatin1Char('0')) +
                               e.message());
                    continue;
                }
                // A match on one of the four listed prefixes switches that device alone and ends
                // the search.
                const QByteArray code = serialText.left(2).toUpper();
                if (code == "0A" || code == "0D" || code == "06" || code == "0E") {
                    singleBox = o;
                    break;
                }
            }
            if (singleBox)
                Upgr::RsdUpgradeSwitchDevice(singleBox);
            else
                switchByIdentityList();
        }
    } else {
        switchDeviceObjects(networkObjects());
    }
    RsdClock& clock = RsdWaitClock();
    const quint64 start = clock.ticks();
    // The loop waits 3000 clock ticks in sleeps of 10, pumping events. An abort cuts the wait
    // short without raising, and the next step sees it through aborted().
    while (!aborted() && clock.ticks() - start < 3000) {
        RsdWaitPump().processEvents();
        clock.sleep(10);
    }
}

bool Transfer::sendStartHeaders() {
    view_.SetPhase(fwr_text::kStartUpgrade);
    // Four identical start headers are sent, 100 apart, and sending stops at an abort.
    for (int i = 0; i < 4 && !aborted(); ++i) {
        if (i > 0) RsdWait(100);
        sendHeader(1, image_.DeviceType, image_.RangeEnd[0]);
    }
    return !aborted();
}

bool Transfer::sendBlocks() {
    view_.SetPhase(fwr_text::kFirmwareUpgrade);
    quint32 a = image_.RangeStart[0];
    const quint32 end = image_.RangeEnd[0];
    fileOffset_ = 0;
    warnedPartial_ = false;
    Upgr::RsdUpgradeQueryPerfFreq();
    bool last = a >= end;  // an empty range sends no block
    while (!last) {
        quint32 b = 0;
        bool found = false;
        for (int i = 0; i < FD::kBoundaryCount; ++i) {
            // The first boundary above a closes the block. For type 1, a = 0x2000 gives b = 0x3000
            // and a = 0x4000 gives 0x8000. An a at or past the last boundary raises kTooLarge.
            b = FD::BlockBoundary(i, image_.DeviceType);
            if (b > a) {
                found = true;
                break;
            }
        }
        if (!found) throw RuvoGeneralError(fwr_text::kTooLarge);
        // The range's end closes the last block, also when it falls on a boundary (no
        // empty block follows).
        if (b >= end) {
            // For example, with end 0x5000 and a = 0x4000, b = 0x8000 is cut back to 0x5000 and
            // this becomes the last block.
            b = end;
            last = true;
        }
        trace(kLogCall, QStringLiteral("FwrSendUpgradeData - Block start:%1 end:%2 cur offset:%3")
                            .arg(a)
                            .arg(b)
                            .arg(fileOffset_));
        if (!sendBlock(a, b)) return false;
        a = b;
    }
    return !aborted();
}

bool Transfer::sendBlock(quint32 s, quint32 e) {
    const qint64 blockOffset = fileOffset_;
    // The byte count is the address span times the width. For example, 0x1000 addresses at width 2
    // gives 8192 bytes.
    const qint64 n = qint64(e - s) * qint64(image_.Width);
    const qint64 size = image_.ImageSize();
    QByteArray announcement(4, '\0');
    const quint16 word = FD::CommandWord(image_.DeviceType, quint16(0x20 | image_.Width));
    announcement[0] = char(0xBE);
    announcement[1] = char(0x08);
    announcement[2] = char(word >> 8);
    announcement[3] = char(word & 0xFF);
    const QByteArray addresses = bigEndian32(s) + bigEndian32(e);
    QByteArray packet(512, '\0');
    // Every attempt sends the announcement and addresses again and re-reads the whole block from
    // blockOffset.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        RsdWait(250);
        sendPacket(0x7E, announcement, 0, 0);
        if (aborted()) return false;
        sendPacket(0, addresses, 0, 0);
        if (aborted()) return false;
        qint64 offset = blockOffset;
        qint64 taken = 0;
        // The CRC-32 starts at all ones and covers exactly the bytes sent, including the replaced
        // signature bytes.
        quint32 crc = 0xFFFFFFFFu;
        while (taken < n) {
            const qint64 want = qMin<qint64>(512, n - taken);
            const qint64 got = image_.ReadAt(offset, packet.data(), want);
            trace(kLogCall, QStringLiteral("Fwr-SendFile bytes read:%1 from file offset:%2 Seek "
                                           "result:%3")
                                .arg(got)
                                .arg(offset)
                                .arg(got > 0 ? offset : -1));
            if (got <= 0) throw RuvoGeneralError(fwr_text::kReadFailed);
            for (qint64 i = 0; i < got; ++i) {
                // The first 16 bytes of the image are sent as 0xFF.
                if (offset + i < 16) packet[i] = char(0xFF);  // the signature is not sent
                Crc::RsdEMcsCrc32(quint8(packet[i]), crc);
            }
            Upgr::RsdSendUpgradeData(0, reinterpret_cast<const quint8*>(packet.constData()), 0,
                                     static_cast<int>(got), 300);
            RsdWaitPump().processEvents();
            if (aborted()) return false;
            offset += got;
            taken += got;
            // The gauge moves only when offset lands on a multiple of 4096.
            if (offset % 4096 == 0) view_.SetProgress(FD::ProgressPercent(offset, size));
        }
        RsdWait(250);
        sendPacket(0, bigEndian32(crc), 0, 0);
        if (aborted()) return false;
        // Two zero bytes and the end marker close the block.
        sendPacket(0, QByteArray(2, '\0'), 0x7E, 0);
        RsdWait(250);
        const int status = pollAck();
        // A repeat answer resends the block. A repeat on the fifth attempt falls through and
        // raises kNoResponse.
        if (status == KLV_ACK_REPEAT && attempt < 5) continue;
        // A partial answer is accepted as success, with a single warning.
        if (status == 0 || status == KLV_ACK_PARTIAL) {
            if (status == KLV_ACK_PARTIAL && !warnedPartial_) {
                // One warning per upgrade: the same devices stay silent for every block.
                warnedPartial_ = true;
                ShowWarning(fwr_text::kPartialAnswer, fwr_text::kWarning);
            }
            fileOffset_ = offset;
            return true;
        }
        GmnRaiseError(fwr_text::kNoResponse, status);
    }
    return true;  // not reached: the fifth attempt ends above
}

int Transfer::endAndVerify() {
    view_.SetPhase(fwr_text::kWaitingLastBlock);
    RsdWait(250);
    // The end header carries EndValue. Its acknowledgement must be 0, because a repeat is not
    // accepted at this step.
    sendHeader(3, image_.DeviceType, image_.EndValue);
    RsdWait(250);
    int status = pollAck();
    if (aborted()) return 1;
    if (status != 0) GmnRaiseError(fwr_text::kNoResponse, status);
    view_.SetPhase(fwr_text::kVerifying);
    RsdWait(250);
    // The second acknowledgement is the verification. A repeat is returned to Upgrade, which
    // starts over from the start headers.
    status = pollAck();
    if (aborted()) return 1;
    if (status != 0 && status != KLV_ACK_REPEAT) GmnRaiseError(fwr_text::kNoResponse, status);
    return status;
}

void Transfer::reset() {
    for (quint32 code : FD::ResetCodes(image_.DeviceType)) {
        RsdWait(500);
        // Each reset code goes out as a kind-4 header, 500 apart, followed by a final 1500 wait.
        sendHeader(4, code, image_.EndValue);
    }
    RsdWait(1500);
}

// Opens the link, reads the RF version and closes the link again; true when the
// version text is the image's release.
bool rfVersionIs(const QByteArray& release, QString& text) {
    text.clear();
    try {
        // A failing read counts as an empty text, so the result is false rather than an exception.
        FD::ReadRfVersion(text);
    } catch (const RuvoGeneralError&) {
        text.clear();
    }
    return !text.isEmpty() && text == QString::fromLatin1(release);
}

// The verification after the user has switched the transceiver off and on again.
bool verifyAfterPowerCycle(const QByteArray& release) {
    const int status =
        RsdRetryEvery(24, 5000, [] { return Link::RsdCreateLink(RuvoOptions().SerialPort); });
    if (status != 0) {
        trace(kLogWarning,
              QStringLiteral("Unable to open comms after firmware upgrade. Status returned = %1")
                  .arg(status));
        RuvoPrompts().messageBox(fwr_text::kNoCommsAfter, fwr_text::kInformation, MsgIcon::Warning,
                                 mbOK);
        return false;
    }
    QString text;
    bool ok = false;
    // The version is read back up to three times, 1000 apart, and each mismatch is traced.
    for (int i = 0; i < 3 && !ok; ++i) {
        RsdWait(1000);
        ok = rfVersionIs(release, text);
        if (!ok)
            trace(kLogWarning,
                  QStringLiteral("Readback of RF firmware version failed. Expected: ") +
                      QString::fromLatin1(release) + QStringLiteral(" Retrieved: ") + text);
    }
    Link::RsdCloseConnection();
    if (ok) return true;
    // The message differs for no version read at all and for a mismatching version, which shows
    // the text that was read.
    RuvoPrompts().messageBox(text.isEmpty()
                                 ? fwr_text::kNoRfVersion
                                 : fwr_text::kReadbackPrefix + text + fwr_text::kReadbackSuffix,
                             fwr_text::kInformation, MsgIcon::Warning, mbOK);
    return false;
}

}  // namespace

void TFirmwareDownload::Upgrade(TFirmwareImageFile& image, TFwrUpgradeView& view) {
    Transfer transfer(image, view);
    const QByteArray description = image.AssemblyDescription();
    // A "ZERI" image adds a 30000 wait before the reset, and an "RF Unit" image gets its version
    // read back.
    const bool remoteInterface = description.contains("ZERI");
    const bool rfImage = description.contains("RF Unit");
    bool done = false;
    try {
        transfer.prepare();
        // Up to four runs are allowed. restarts counts the repeats, and a repeat request while
        // restarts is 3 raises kVerifyKeepsFailing.
        for (int restarts = 0;; ++restarts) {
            // An abort leaves done false, so Upgrade returns without any message.
            if (!transfer.sendStartHeaders() || !transfer.sendBlocks()) break;
            const int status = transfer.endAndVerify();
            if (status == 1) break;  // aborted
            if (status == KLV_ACK_REPEAT) {
                // The devices ask for the whole upgrade again; a verification that keeps
                // failing ends the upgrade instead of repeating it for ever.
                if (restarts >= kMaxRestarts) GmnRaiseError(fwr_text::kVerifyKeepsFailing, status);
                continue;
            }
            if (remoteInterface) RsdWait(30000);
            transfer.reset();
            view.UpgradeCompleted();
            done = true;
            break;
        }
    } catch (...) {
        // Any failure closes the link and resets the view unless aborted, then passes the
        // exception on.
        Link::RsdCloseConnection();
        if (!view.UpgradeAborted()) view.ResetToIdle();
        throw;
    }
    Link::RsdCloseConnection();
    if (!done) return;
    view.SetProgress(100);  // every block is in: the gauge is full

    // A success message shows with the upgrade over: the dialog back to idle, its Abort
    // gone.
    const auto endTransfer = [&view] {
        if (!view.UpgradeAborted()) view.ResetToIdle();
    };
    bool showFinal = true;
    if (rfImage) {
        RsdWait(1000);
        QString text;
        bool quick = false;
        if (Link::RsdCreateLink(RuvoOptions().SerialPort) == 0) {
            quick = rfVersionIs(image.Release(), text);
            Link::RsdCloseConnection();
        }
        // When the quick read does not match, the user is asked to power-cycle. Cancel ends with
        // no message at all, and OK runs the longer verification, which shows either success or
        // its own warning.
        if (!quick) {
            showFinal = false;
            if (RuvoPrompts().messageBox(fwr_text::kPowerCycle, fwr_text::kInformation,
                                         MsgIcon::Warning, mbOK | mbCancel) == mrOk) {
                view.SetPhase(fwr_text::kVerifyingVersion);
                if (verifyAfterPowerCycle(image.Release())) {
                    // The view goes back to idle before the success message, so Abort is gone
                    // while the message shows.
                    endTransfer();
                    ShowInformation(fwr_text::kUpgradeOk, fwr_text::kInformation);
                }
                view.SetPhase(QString());
            }
        }
    }
    endTransfer();
    // Only a non-RF image, or an RF image that passed the quick read, gets this message.
    if (showFinal) ShowInformation(fwr_text::kUpgradeOkPowerOff, fwr_text::kInformation);
}
