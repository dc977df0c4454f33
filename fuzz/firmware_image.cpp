// The firmware image reader: the bytes as an image file, opened and read as the upgrade
// dialog and the transfer read it (the header, the device type, every text, every block
// of the image). The reader refuses a file or reads it within its bounds; its texts keep
// to their caps.
#include "device/firmware_image.h"

#include "fuzz_target.h"
#include "profile/errors.h"

RUVO_FUZZ_TARGET(firmware_image, "fuzz/firmware_image/*") {
    const QString file = RuvoFuzzWriteFile(QStringLiteral("image.img"), RuvoFuzzBytes(data, size));
    try {
        TFirmwareImageFile image(file);
        try {
            (void)image.DeviceTypeName();
        } catch (const RuvoGeneralError&) {
        }
        for (const QByteArray& text :
             {image.Assembly(), image.AssemblyDescription(), image.Release(), image.Language()})
            RUVO_FUZZ_CHECK(text.size() <= TFirmwareImageFile::kTextBytes - 1);
        RUVO_FUZZ_CHECK(image.Build().size() <= 2 * (TFirmwareImageFile::kTextBytes - 1) + 1);
        RUVO_FUZZ_CHECK(image.Width >= 1 && image.Width <= TFirmwareImageFile::kMaxWidth);
        char buffer[512];
        const qint64 total = qMin<qint64>(image.ImageSize(), 1 << 20);
        for (qint64 offset = 0; offset < total; offset += 512)
            if (image.ReadAt(offset, buffer, qMin<qint64>(512, total - offset)) <= 0) break;
    } catch (const RuvoGeneralError&) {
    }
}
