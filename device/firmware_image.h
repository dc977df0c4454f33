#pragma once
// TFirmwareImageFile: a firmware image file opened for an upgrade. The file holds the
// device memory from the first range's start address on, `Width` bytes per device
// address unit; its first bytes are a 16-byte signature and a big-endian header (widths,
// device type, memory ranges, the end value and the device addresses of the assembly,
// release, build and language texts). The upgrade dialog shows its texts and the
// transfers read its bytes; the file stays open while the object lives, and every read
// of it is bounded by the file's size.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QtGlobal>

class TFirmwareImageFile {
  public:
    static constexpr int kRangeCount = 8;
    static constexpr int kTextBytes = 201;     // read for one text
    static constexpr int kWideTextChars = 50;  // characters of a text of width 2 or more
    static constexpr int kMaxWidth = 8;
    // Header offsets.
    static constexpr qint64 kWidthOffset = 24;
    static constexpr qint64 kDeviceTypeOffset = 40;
    static constexpr qint64 kRangesOffset = 56;
    static constexpr qint64 kEndValueOffset = 120;
    static constexpr qint64 kAssemblyOffset = 132;
    static constexpr qint64 kReleaseOffset = 136;
    static constexpr qint64 kBuild1Offset = 144;
    static constexpr qint64 kBuild2Offset = 148;
    static constexpr qint64 kDescriptionOffset = 156;
    static constexpr qint64 kLanguageOffset = 160;

    // The 16 bytes every image starts with.
    static const QByteArray& Signature();

    // Opens the image; raises RuvoGeneralError "Failed to open the file: " + name, the
    // signature message, or the header message for widths and ranges no device has.
    explicit TFirmwareImageFile(const QString& fileName);
    ~TFirmwareImageFile();
    TFirmwareImageFile(const TFirmwareImageFile&) = delete;
    TFirmwareImageFile& operator=(const TFirmwareImageFile&) = delete;

    // The name of the device type in the device-type table; raises "Invalid device type
    // specified in firmware file" when no entry has the code.
    QString DeviceTypeName() const;
    QByteArray Assembly() const;
    QByteArray AssemblyDescription() const;
    QByteArray Release() const;
    // The first and second build texts joined by "/".
    QByteArray Build() const;
    QByteArray Language() const;
    // The big-endian number at a file offset (0 for bytes beyond the file).
    quint32 ReadNumber(qint64 offset) const;
    // The text at a file offset: up to the first NUL with a width of 1 (at most 200
    // bytes); with a larger width the last byte of each unit, up to a NUL or 50
    // characters.
    QByteArray ReadText(qint64 fileOffset) const;
    // The text at a device address; empty for an address before the image.
    QByteArray TextAt(quint32 deviceAddress) const;
    // The file offset of a device address: (address - start of range 0) x width; -1 for
    // an address before the image.
    qint64 FileOffsetOf(quint32 deviceAddress) const;

    // Reads up to max bytes at a file offset; returns the count read (0 at the end).
    qint64 ReadAt(qint64 offset, char* buffer, qint64 max);
    // The image's size in bytes: (end - start of range 0) x width.
    qint64 ImageSize() const;
    // The whole file, read through the handle opened with the image (the boot-loader
    // upload sends the file as it is); false when it cannot be read.
    bool ReadWhole(QByteArray& content);
    // Whether the file's date and time differ from those at opening.
    bool ChangedOnDisk() const;

    quint32 RangeStart[kRangeCount] = {};
    quint32 RangeEnd[kRangeCount] = {};
    int RangeCount = 0;  // ranges read, the one with start 0 included
    quint32 EndValue = 0;
    quint32 DeviceType = 0;
    quint32 Width = 1;
    // XMODEM packets of 128 bytes the image fills: image size / 128 + 1.
    qint64 PacketCount = 0;
    QDateTime FileDateTime;
    QString FileName;

  private:
    // Reads up to count bytes at an offset, zero-filled beyond the file.
    QByteArray readZeroFilled(qint64 offset, int count) const;

    mutable QFile file_;
};
