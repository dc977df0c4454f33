// libFuzzer harness of the firmware image reader: any bytes as an image file, opened and
// read as the upgrade dialog and the transfer read it (texts, numbers, the device type,
// every block of the image). A reader of outside input must refuse or read it, never
// crash, hang or read out of bounds.
#include <QTemporaryFile>

#include "device/firmware_image.h"
#include "profile/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryFile file;
    if (!file.open()) return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.flush();
    try {
        TFirmwareImageFile image(file.fileName());
        try {
            (void)image.DeviceTypeName();
        } catch (const RuvoGeneralError&) {
        }
        (void)image.Assembly();
        (void)image.AssemblyDescription();
        (void)image.Release();
        (void)image.Build();
        (void)image.Language();
        char buffer[512];
        const qint64 total = qMin<qint64>(image.ImageSize(), 1 << 20);
        for (qint64 offset = 0; offset < total; offset += 512)
            if (image.ReadAt(offset, buffer, qMin<qint64>(512, total - offset)) <= 0) break;
    } catch (const RuvoGeneralError&) {
    }
    return 0;
}
