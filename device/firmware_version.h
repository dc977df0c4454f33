#pragma once
// The firmware version helpers of the firmware transfer that the device discovery and
// the programming engine use: comparing a device's version with a version text and
// reading the versions of the device on the cable and of the RF unit.

#include <QString>
#include <QtGlobal>

class TFirmwareDownload {
  public:
    // Reads the device's version and compares it with the text: (text minor - device
    // minor) when the majors are equal, else (text major - device major). 0 or less: the
    // device is at or above the text.
    static int CompareDeviceVersion(const QString& version, quint32 address);
    // The version of the device on the cable as its digits read as a number (V2.20: 220).
    static int ControlPointVersion();
    // The version of the first RF-type device (types 1, 12, 13, 14) as a number and as its
    // text (at most 9 characters); 0 and an empty text when there is none.
    static int ReadRfVersion(QString& text);
};

// A version text's major and minor digits joined and read as a number ("V4.00": 400).
int RsdVersionNumber(const QString& version);
