// The simulated radio's scenario reader: the bytes as a scenario file loaded by the device
// library, then a short session as the program opens one (link, bus listing, identities,
// versions and the books' instances of every device).
#include <QFile>
#include <cstring>

#include "fuzz_target.h"
#include "kelvane/kelvane.h"

RUVO_FUZZ_TARGET(scenario_reader, "scenarios/*.json") {
    const QString file =
        RuvoFuzzWriteFile(QStringLiteral("scenario.json"), RuvoFuzzBytes(data, size));
    if (KlvReloadScenario(QFile::encodeName(file).constData()) != 0) return;
    if (IFlOpenComPort(0, 9600) == 0 && IFlCreateLink(0) == 0) {
        uint16_t count = 0;
        uint32_t objects[64] = {};
        if (IFlGetNOSObjects(&count, objects, 64) == 0) {
            for (uint16_t i = 0; i < count && i < 64; ++i) {
                char version[64] = {};
                IFdGetVersion(objects[i], version, sizeof version);
                uint8_t serial[8] = {};
                char product[64] = {}, name[64] = {};
                IFdGetESNAndProdName(objects[i], serial, sizeof product, product, name,
                                     sizeof name);
                const uint32_t base = objects[i] & 0x3FE00000u;
                for (uint32_t book : {8u, 9u, 10u, 17u, 21u, 26u, 28u, 34u}) {
                    uint16_t n = 0;
                    uint16_t instances[256] = {};
                    if (IFbGetBkInstNums(base | book, &n, instances, 256) != 0) continue;
                    for (uint16_t k = 0; k < n && k < 256 && k < 8; ++k) {
                        char record[1600] = {};
                        uint16_t access = 0;
                        IFbGetBkInstData(base | book, instances[k], record, &access, sizeof record);
                    }
                }
            }
        }
        uint8_t buffer[600] = {};
        uint32_t bytes = sizeof buffer;
        IFlGetIdentObjects(&count, buffer, &bytes);
    }
    IFlCloseConnection();
}
