/*
 * Builds synthetic firmware images from a KlvImageSpec and saves them. KlvMakeImage fills a buffer
 * with a pattern that changes with the offset, writes a fixed signature and a zeroed header over
 * its start, and stores the width, device type, range and end value big-endian. It then places six
 * texts at the addresses KlvImageTextAddress gives and records each address in the header.
 * KlvWriteImage saves the result through QSaveFile.
 */
#include "kelvane/firmware_image_writer.h"

#include <QSaveFile>

namespace {

// Most significant byte first; if the four bytes would pass the buffer's end nothing is written,
// so a short image loses that header field.
void putNumber(QByteArray& image, int offset, quint32 v) {
    if (offset + 4 > image.size()) return;
    image[offset] = char(v >> 24);
    image[offset + 1] = char((v >> 16) & 0xFF);
    image[offset + 2] = char((v >> 8) & 0xFF);
    image[offset + 3] = char(v & 0xFF);
}

}  // namespace

// With width 2 and rangeStart 0, text 1 is at address 0x80 + 0x40 = 0xC0, which KlvMakeImage
// places at byte 0xC0 * 2 = 0x180.
quint32 KlvImageTextAddress(const KlvImageSpec& spec, int text) {
    // Texts start 0x100 bytes into the file, 0x40 units apart, whatever the width.
    return spec.rangeStart + 0x100 / spec.width + static_cast<quint32>(text) * 0x40;
}

QByteArray KlvMakeImage(const KlvImageSpec& spec) {
    const qint64 size = qint64(spec.rangeEnd - spec.rangeStart) * spec.width;
    QByteArray image(static_cast<int>(qMax<qint64>(size, 0x100 + 6 * 0x40 * spec.width)), '\0');
    for (int i = 0; i < image.size(); ++i) image[i] = char((i * 7 + 3) & 0xFF);
    // The buffer is first made large enough for the texts, then cut to the range's byte size,
    // never below 168 bytes, the header's end.
    if (size < image.size()) image.resize(static_cast<int>(qMax<qint64>(size, 168)));
    const QByteArray signature = QByteArray::fromHex("0102040810204080FEFDFBF7EFDFBF7F");
    for (int i = 0; i < 16 && i < image.size(); ++i) image[i] = signature[i];
    for (int i = 16; i < 168 && i < image.size(); ++i) image[i] = 0;
    putNumber(image, 24, spec.width);
    putNumber(image, 40, spec.deviceType);
    putNumber(image, 56, spec.rangeStart);
    putNumber(image, 60, spec.rangeEnd);
    // Range 1 starts at 0: the end of the list.
    putNumber(image, 120, spec.endValue);
    const QByteArray texts[6] = {spec.assembly, spec.release,     spec.build1,
                                 spec.build2,   spec.description, spec.language};
    const int offsets[6] = {132, 136, 144, 148, 156, 160};
    for (int t = 0; t < 6; ++t) {
        const quint32 address = KlvImageTextAddress(spec, t);
        putNumber(image, offsets[t], address);
        const qint64 at = qint64(address - spec.rangeStart) * spec.width;
        const QByteArray text = texts[t] + '\0';
        for (int i = 0; i < text.size(); ++i)
            for (quint32 u = 0; u < spec.width; ++u) {
                const qint64 pos = at + qint64(i) * spec.width + u;
                if (pos < image.size())
                    image[static_cast<int>(pos)] = u + 1 == spec.width ? text[i] : char(0x5A);
            }
    }
    return image;
}

QString KlvWriteImage(const QString& folder, const QString& name, const KlvImageSpec& spec) {
    const QString path = folder + QLatin1Char('/') + name;
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(KlvMakeImage(spec));
        file.commit();
    }
    return path;
}
