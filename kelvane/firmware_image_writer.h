#pragma once
// Firmware images of the simulated radio system: the signature, the header with its
// ranges and text addresses, the texts and a fill pattern, at any width. The tests write
// small images of each kind into their temporary folders with it (no binary files are
// kept), and kelvane-images writes the demonstration images installed beside the program.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

struct KlvImageSpec {
    quint32 deviceType = 1;
    quint32 width = 1;
    quint32 rangeStart = 0;
    quint32 rangeEnd = 0x1000;  // device addresses
    quint32 endValue = 0x12345678;
    QByteArray assembly = "10-12345-001";
    QByteArray description = "RF Unit main processor";
    QByteArray release = "V4.10";
    QByteArray build1 = "B0042";
    QByteArray build2 = "2026-11-30";
    QByteArray language = "English";
};

// The image's bytes: the header, the texts 0x100 bytes into the file, 0x40 address units
// apart (a wider image keeps each character in the last byte of its unit), and elsewhere
// a pattern that changes with the offset.
QByteArray KlvMakeImage(const KlvImageSpec& spec);
// Writes the image into the folder under the name; returns its path.
QString KlvWriteImage(const QString& folder, const QString& name, const KlvImageSpec& spec);
// The device address a text of the generated image is at (0 assembly, 1 release, 2 first
// build, 3 second build, 4 description, 5 language).
quint32 KlvImageTextAddress(const KlvImageSpec& spec, int text);
