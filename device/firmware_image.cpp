/*
 * Opens a firmware image, checks its 16-byte signature and big-endian header, and serves the
 * header's numbers and texts from the one QFile kept open. The constructor reads the memory
 * ranges, end value, device type and width, then derives PacketCount from ImageSize. Later reads
 * go through readZeroFilled or ReadAt, so reading past the end gives zeros or a zero count rather
 * than an error. A text is found by reading a device address from a header slot and mapping it to
 * a file offset.
 */
#include "device/firmware_image.h"

#include <QFileInfo>

#include "device/firmware_strings.h"
#include "profile/constants.h"
#include "profile/errors.h"

namespace {

// With caching off, lastModified is read from the file system at the moment of the call.
QDateTime modificationTime(const QString& fileName) {
    QFileInfo info(fileName);
    info.setCaching(false);
    return info.lastModified();
}

}  // namespace

// A function-local static, built on the first call and shared by every later caller.
const QByteArray& TFirmwareImageFile::Signature() {
    static const QByteArray signature = QByteArray::fromHex("0102040810204080FEFDFBF7EFDFBF7F");
    return signature;
}

TFirmwareImageFile::TFirmwareImageFile(const QString& fileName) : file_(fileName) {
    if (!file_.open(QIODevice::ReadOnly)) throw RuvoGeneralError(fwr_text::kOpenFailed + fileName);
    // A file shorter than 16 bytes comes back zero-padded and is refused here as well.
    if (readZeroFilled(0, 16) != Signature() || file_.size() < 16)
        throw RuvoGeneralError(fwr_text::kBadSignature);
    FileDateTime = modificationTime(fileName);
    FileName = fileName;
    RangeCount = 0;
    // Start and end numbers are read in pairs 8 bytes apart; a start of 0 ends the list, but that
    // entry is still counted, so RangeCount is 1 to 8. For example, a zero start in the third pair
    // gives RangeCount 3.
    for (int i = 0; i < kRangeCount; ++i) {
        RangeStart[i] = ReadNumber(kRangesOffset + 8 * i);
        RangeEnd[i] = ReadNumber(kRangesOffset + 8 * i + 4);
        ++RangeCount;
        if (RangeStart[i] == 0) break;
    }
    EndValue = ReadNumber(kEndValueOffset);
    DeviceType = ReadNumber(kDeviceTypeOffset);
    Width = ReadNumber(kWidthOffset);
    // No device has units of no bytes or of more than eight, nor memory that ends before
    // it starts: such a header would make every offset of the image meaningless.
    if (Width < 1 || Width > kMaxWidth || RangeEnd[0] < RangeStart[0])
        throw RuvoGeneralError(fwr_text::kBadHeader);
    // An exact multiple still gets one more packet: 256 bytes gives 256 / 128 + 1 = 3 packets, and
    // so does 300 bytes.
    PacketCount = ImageSize() / 128 + 1;
}

TFirmwareImageFile::~TFirmwareImageFile() = default;

// Always returns count bytes: a negative offset, an offset at or past the end, a closed file or a
// failed seek give all zeros, and a short read has its tail zeroed.
QByteArray TFirmwareImageFile::readZeroFilled(qint64 offset, int count) const {
    QByteArray bytes(count, '\0');
    if (offset < 0 || !file_.isOpen() || offset >= file_.size()) return bytes;
    if (!file_.seek(offset)) return bytes;
    const qint64 got = file_.read(bytes.data(), count);
    if (got < count) std::fill(bytes.begin() + (got > 0 ? got : 0), bytes.end(), '\0');
    return bytes;
}

// Bytes 12 34 56 78 give 0x12345678; the quint8 casts stop bytes above 0x7F from sign-extending.
quint32 TFirmwareImageFile::ReadNumber(qint64 offset) const {
    const QByteArray b = readZeroFilled(offset, 4);
    return (quint32(quint8(b[0])) << 24) | (quint32(quint8(b[1])) << 16) |
           (quint32(quint8(b[2])) << 8) | quint32(quint8(b[3]));
}

// With a width of 2 the text comes from bytes 1, 3, 5 and so on. The bounds test stops at the 201
// bytes read: with a width of 4, unit 49 ends at byte 199, but with a width of 8 only 25 units
// fit.
QByteArray TFirmwareImageFile::ReadText(qint64 fileOffset) const {
    const QByteArray bytes = readZeroFilled(fileOffset, kTextBytes);
    const int width = static_cast<int>(Width);
    if (width <= 1) {
        const int nul = bytes.indexOf('\0');
        return bytes.left(nul >= 0 ? nul : kTextBytes - 1);
    }
    QByteArray text;
    for (int i = 0; i < kWideTextChars; ++i) {
        const int at = i * width + width - 1;
        if (at >= bytes.size() || bytes[at] == '\0') break;
        text += bytes[at];
    }
    return text;
}

// Subtracting only after the lower bound check keeps the unsigned difference from wrapping. For
// example, start 0x1000, width 2 and address 0x1010 give offset 0x20.
qint64 TFirmwareImageFile::FileOffsetOf(quint32 deviceAddress) const {
    if (deviceAddress < RangeStart[0]) return -1;
    return qint64(deviceAddress - RangeStart[0]) * qint64(Width);
}

QByteArray TFirmwareImageFile::TextAt(quint32 deviceAddress) const {
    const qint64 offset = FileOffsetOf(deviceAddress);
    return offset < 0 ? QByteArray() : ReadText(offset);
}

// The static default table is used while QuorvLngGlobalConst is null, and codes above 0x7FFFFFFF,
// which would turn negative as int, raise.
QString TFirmwareImageFile::DeviceTypeName() const {
    static const TQuorvLngGlobalConst fallback;
    const TQuorvLngGlobalConst& table = QuorvLngGlobalConst ? *QuorvLngGlobalConst : fallback;
    const TFirmwareDisplayTable* entry =
        DeviceType <= 0x7FFFFFFFu ? table.deviceType(static_cast<int>(DeviceType)) : nullptr;
    if (!entry) throw RuvoGeneralError(fwr_text::kBadDeviceType);
    return entry->name;
}

// Each text getter reads a device address from its header slot; an address below the first range's
// start gives an empty text.
QByteArray TFirmwareImageFile::Assembly() const {
    return TextAt(ReadNumber(kAssemblyOffset));
}
QByteArray TFirmwareImageFile::AssemblyDescription() const {
    return TextAt(ReadNumber(kDescriptionOffset));
}
QByteArray TFirmwareImageFile::Release() const {
    return TextAt(ReadNumber(kReleaseOffset));
}
QByteArray TFirmwareImageFile::Build() const {
    // Two empty texts still give "/".
    return TextAt(ReadNumber(kBuild1Offset)) + '/' + TextAt(ReadNumber(kBuild2Offset));
}
QByteArray TFirmwareImageFile::Language() const {
    return TextAt(ReadNumber(kLanguageOffset));
}

// A closed file, a negative offset, a failed seek and a read error all return 0, like the end of
// the file.
qint64 TFirmwareImageFile::ReadAt(qint64 offset, char* buffer, qint64 max) {
    if (!file_.isOpen() || offset < 0 || !file_.seek(offset)) return 0;
    const qint64 got = file_.read(buffer, max);
    return got > 0 ? got : 0;
}

// Seeking to 0 first makes the result independent of earlier reads; a short read returns false.
bool TFirmwareImageFile::ReadWhole(QByteArray& content) {
    content.clear();
    if (!file_.isOpen() || !file_.seek(0)) return false;
    content = file_.readAll();
    return content.size() == file_.size();
}

// Only range 0 counts; the constructor has ensured its end is not below its start.
qint64 TFirmwareImageFile::ImageSize() const {
    return qint64(RangeEnd[0] - RangeStart[0]) * qint64(Width);
}

// Any difference counts, whether the time is older or newer, and so does a missing file.
bool TFirmwareImageFile::ChangedOnDisk() const {
    return modificationTime(FileName) != FileDateTime;
}
