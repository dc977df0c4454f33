/*
 * Turns version texts into comparable integers and reads versions from devices through the device
 * library. RsdVersionNumber joins the major and minor parts into one number. CompareDeviceVersion
 * compares a version text with a device's version. ReadRfVersion looks through the link's identity
 * objects for the first device of type 1, 12, 13 or 14.
 */
#include "device/firmware_version.h"

#include "device/device_access.h"
#include "profile/errors.h"
#include "profile/utilities.h"

// A major of "3" and a minor of "11" give "311", that is 311; text that is not a number gives 0.
int RsdVersionNumber(const QString& version) {
    QString major, minor;
    GmnVersionParts(version, major, minor);
    return (major + minor).toInt();
}

int TFirmwareDownload::CompareDeviceVersion(const QString& version, quint32 address) {
    const QString device =
        QString::fromLatin1(TRSdIFdDevDataAccIntrfce_cls::RsdGetVersion(address));
    QString textMajor, textMinor, deviceMajor, deviceMinor;
    GmnVersionParts(version, textMajor, textMinor);
    GmnVersionParts(device, deviceMajor, deviceMinor);
    // The result is positive when the text is newer; the minors count only when the majors are
    // equal.
    if (textMajor.toInt() == deviceMajor.toInt()) return textMinor.toInt() - deviceMinor.toInt();
    return textMajor.toInt() - deviceMajor.toInt();
}

int TFirmwareDownload::ControlPointVersion() {
    return RsdVersionNumber(
        QString::fromLatin1(TRSdIFdDevDataAccIntrfce_cls::RsdGetVersion(kRsdCableDevice)));
}

int TFirmwareDownload::ReadRfVersion(QString& text) {
    text.clear();
    quint8 buffer[400] = {};
    quint16 count = 0;
    // 384 bytes hold 64 entries of 6 bytes within the 400-byte buffer.
    quint32 size = 384;
    try {
        TRSdIFlTessraLinkCntrl_cls::RsdGetIdentObjects(count, buffer, size);
    } catch (const RuvoGeneralError&) {
        count = 0;  // no objects
    }
    for (int i = 0; i < count; ++i) {
        // Each 6-byte entry starts with a big-endian 4-byte address.
        const quint8* e = buffer + i * 6;
        const quint32 address =
            (quint32(e[0]) << 24) | (quint32(e[1]) << 16) | (quint32(e[2]) << 8) | e[3];
        const quint8 type = TRSdIFdDevDataAccIntrfce_cls::RsdGetDevType(address);
        if (type != 1 && type != 12 && type != 13 && type != 14) continue;
        text = QString::fromLatin1(TRSdIFdDevDataAccIntrfce_cls::RsdGetVersion(address)).left(9);
        return RsdVersionNumber(text);
    }
    // Returns 0 when no object matches or the identity read failed.
    return 0;
}
