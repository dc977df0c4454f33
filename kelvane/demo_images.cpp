// kelvane-images FOLDER: writes the demonstration firmware images of the simulated radio
// system into the folder: an RF-unit image and a junction-box image (width 2) that the
// default radio takes through the device library, and a boot image of the single-box
// transceiver (device type 12) that kelvane-bootloader takes over its serial line.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "kelvane/firmware_image_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kelvane-images FOLDER\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "kelvane-images: cannot make the folder %s\n", argv[1]);
        return 1;
    }
    struct Demo {
        const char* file;
        quint32 deviceType, width, rangeEnd;
        const char *assembly, *description, *release, *build1, *build2;
    };
    const Demo demos[] = {
        {"rf-unit-v4.10.img", 1, 1, 0x6000, "10-40410-001", "RF Unit main processor", "V4.10",
         "B0410", "2026-12-01"},
        {"junction-box-v2.30.img", 2, 2, 0x5000, "10-20230-002", "Junction Box control unit",
         "V2.30", "B0230", "2026-11-20"},
        {"transceiver-bootloader-v1.05.img", 12, 1, 0x8000, "10-12105-001",
         "Transceiver main board", "V1.05", "B0105", "2026-10-15"},
    };
    for (const Demo& d : demos) {
        KlvImageSpec spec;
        spec.deviceType = d.deviceType;
        spec.width = d.width;
        spec.rangeEnd = d.rangeEnd;
        spec.assembly = d.assembly;
        spec.description = d.description;
        spec.release = d.release;
        spec.build1 = d.build1;
        spec.build2 = d.build2;
        const QString path = KlvWriteImage(folder, QString::fromLatin1(d.file), spec);
        if (QFileInfo(path).size() != KlvMakeImage(spec).size()) {
            std::fprintf(stderr, "kelvane-images: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
