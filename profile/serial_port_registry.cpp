/*
 * Gives the machine's serial devices stable port numbers. Ports lists the ttyS, ttyUSB and ttyACM
 * entries of the device folder in family and number order, adds the extra devices, and keeps those
 * that pass the presence test. It looks each one up in the [Ports] section of the map file, where
 * a key "COM" + n holds a device path; a device with no entry takes the lowest free number, which
 * is written back. DevicePath reads the same map to turn a number back into a path. Map errors are
 * logged, and Ports then falls back to numbering the present devices 1 to n in list order.
 */
#include "profile/serial_port_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <algorithm>

#include "profile/errors.h"
#include "profile/ini_profile.h"
#include "profile/settings.h"
#include "profile/trace_log.h"

namespace {

const QByteArray kSection = QByteArrayLiteral("Ports");
const QByteArray kKeyPrefix = QByteArrayLiteral("COM");
const QStringList kFamilies = {QStringLiteral("ttyS"), QStringLiteral("ttyUSB"),
                               QStringLiteral("ttyACM")};

// Orders device names by family, then by their number (ttyS2 before ttyS10).
bool deviceLess(const QString& a, const QString& b) {
    // Family is the index in kFamilies of the prefix the name starts with, and number is the rest
    // parsed as an integer. A rest that is not a number parses as 0, and a name with no known
    // prefix keeps family 0 and the caller's number 0. Example: ttyS10 gives (0, 10) and ttyUSB0
    // gives (1, 0), so ttyS10 sorts first.
    auto rank = [](const QString& name, int& family, qlonglong& number) {
        family = 0;
        for (int i = kFamilies.size() - 1; i >= 0; --i)
            if (name.startsWith(kFamilies[i])) {
                family = i;
                number = name.mid(kFamilies[i].size()).toLongLong();
                return;
            }
    };
    int fa, fb;
    qlonglong na = 0, nb = 0;
    rank(a, fa, na);
    rank(b, fb, nb);
    if (fa != fb) return fa < fb;
    if (na != nb) return na < nb;
    // Names with equal family and number, such as two suffixes that both parse as 0, fall back to
    // text order, which keeps the ordering strict for std::sort.
    return a < b;
}

// The map as the file holds it: number -> device file.
QMap<int, QString> readMap(TProfile& file) {
    QMap<int, QString> map;
    QList<QByteArray> keys;
    file.ReadSection(kSection, keys);
    for (const QByteArray& key : keys) {
        // Only keys of the form "COM" + a positive integer with a non-empty path count. When two
        // keys name the same number, the first one read wins. Paths are decoded in the file-name
        // encoding, the same encoding Ports writes them with.
        if (!key.startsWith(kKeyPrefix)) continue;
        bool ok = false;
        const int n = key.mid(kKeyPrefix.size()).toInt(&ok);
        const QByteArray path = file.ReadString(kSection, key, QByteArray());
        if (ok && n >= 1 && !path.isEmpty() && !map.contains(n))
            map.insert(n, QFile::decodeName(path));
    }
    return map;
}

}  // namespace

QString SerialPortMapFileName() {
    return OptGetDataDir() + QStringLiteral("/serialports.ini");
}

bool SerialPortCanOpen(const QString& devicePath) {
    // O_NOCTTY keeps the port from becoming the process's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting on modem lines.
    const int fd = ::open(QFile::encodeName(devicePath).constData(),
                          O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

TSerialPortRegistry::TSerialPortRegistry()
    : TSerialPortRegistry(SerialPortMapFileName(), QStringLiteral("/dev"), SerialPortCanOpen) {}

TSerialPortRegistry::TSerialPortRegistry(QString mapFile, QString deviceFolder, Presence presence)
    : mapFile_(std::move(mapFile)),
      deviceFolder_(std::move(deviceFolder)),
      presence_(std::move(presence)) {}

QList<TSerialPortInfo> TSerialPortRegistry::Ports(const QStringList& extraDevices) {
    // Device nodes are not regular files, so QDir::System is needed for them to be listed at all.
    QStringList names = QDir(deviceFolder_)
                            .entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"),
                                        QStringLiteral("ttyACM*")},
                                       QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    std::sort(names.begin(), names.end(), deviceLess);
    QStringList present;
    for (const QString& name : names) {
        const QString path = deviceFolder_ + QLatin1Char('/') + name;
        if (presence_(path)) present.append(path);
    }
    for (const QString& extra : extraDevices)
        if (!extra.isEmpty() && !present.contains(extra) && presence_(extra)) present.append(extra);

    QList<TSerialPortInfo> ports;
    try {
        OptEnsureDataDir();
        TProfile file(mapFile_, RuvoFileAccess::OwnerOnly);
        QMap<int, QString> map = readMap(file);
        for (const QString& path : present) {
            // Port numbers start at 1, so 0 marks a path that has no number yet.
            int number = map.key(path, 0);
            if (number == 0) {
                // Lowest free number: with 1, 2 and 4 mapped, the new device gets 3.
                number = 1;
                while (map.contains(number)) ++number;
                // Inserting here stops a second new device in this loop from taking the same
                // number.
                map.insert(number, path);
                // On a read-only map the number is not stored, so it holds only for this run.
                if (!file.IsReadOnly())
                    file.WriteString(kSection, kKeyPrefix + QByteArray::number(number),
                                     QFile::encodeName(path));
            }
            ports.append({number, path});
        }
        // If writing fails after every device has been numbered, ports is already complete and
        // stays as it is.
        file.UpdateFile();
    } catch (const RuvoException& e) {
        GmnLog(kLogError, QStringLiteral("Serial port map not kept: ") + e.message());
        // A failure part-way leaves some devices unnumbered, so the list is rebuilt: for three
        // devices that gives 1, 2 and 3 in list order.
        if (ports.size() != present.size()) {
            ports.clear();
            for (int i = 0; i < present.size(); ++i) ports.append({i + 1, present[i]});
        }
    }
    // The devices were gathered in folder order, but the callers get them by number.
    std::sort(ports.begin(), ports.end(), [](const TSerialPortInfo& a, const TSerialPortInfo& b) {
        return a.number < b.number;
    });
    return ports;
}

QString TSerialPortRegistry::DevicePath(int number) const {
    // A missing map file yields an empty path without creating the file.
    if (!QFile::exists(mapFile_)) return {};
    try {
        TProfile file(mapFile_);
        return readMap(file).value(number);
    } catch (const RuvoException& e) {
        GmnLog(kLogError, QStringLiteral("Serial port map not read: ") + e.message());
        return {};
    }
}
