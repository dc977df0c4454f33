// kelvane-images FOLDER: writes the demonstration firmware images of the simulated radio
// system into the folder: an RF-unit image and a junction-box image (width 2) that the
// default radio takes through the device library, and a boot image of the single-box
// transceiver (device type 12) that kelvane-bootloader takes over its serial line.
#include <QDir>
#include <QFile>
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
        KlvImageSpec spec;
    };
    KlvImageSpec rf;
    rf.deviceType = 1;
    rf.rangeEnd = 0x6000;
    rf.assembly = "10-40410-001";
    rf.description = "RF Unit main processor";
    rf.release = "V4.10";
    rf.build1 = "B0410";
    rf.build2 = "2026-12-01";
    KlvImageSpec box;
    box.deviceType = 2;
    box.width = 2;
    box.rangeEnd = 0x5000;
    box.assembly = "10-20230-002";
    box.description = "Junction Box control unit";
    box.release = "V2.30";
    box.build1 = "B0230";
    box.build2 = "2026-11-20";
    KlvImageSpec boot;
    boot.deviceType = 12;
    boot.rangeEnd = 0x8000;
    boot.assembly = "10-12105-001";
    boot.description = "Transceiver main board";
    boot.release = "V1.05";
    boot.build1 = "B0105";
    boot.build2 = "2026-10-15";
    const Demo demos[] = {{"rf-unit-v4.10.img", rf},
                          {"junction-box-v2.30.img", box},
                          {"transceiver-bootloader-v1.05.img", boot}};
    for (const Demo& d : demos) {
        const QString path = KlvWriteImage(folder, QString::fromLatin1(d.file), d.spec);
        if (QFileInfo(path).size() != KlvMakeImage(d.spec).size()) {
            std::fprintf(stderr, "kelvane-images: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
