/*
 * Maps the program's port numbers onto Linux device paths. The list holds any pseudo-terminal that
 * has been set first, then ttyS, ttyUSB and ttyACM devices, each kind in numeric order, and it is
 * rebuilt on every call. A port number is an index into that list, so adding or removing a device
 * shifts the numbers after it. Captions count from one in COM style.
 */
#include "device/serial_ports.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "kelvane/kelvane.h"

namespace {

QString gPseudoTerminal;

// The devices of one kind ("ttyUSB" ...), sorted by their number.
QStringList devicesOfKind(const QString& kind) {
    QDir dev(QStringLiteral("/dev"));
    const QRegularExpression pattern(QStringLiteral("^%1(\\d+)$").arg(kind));
    QList<QPair<int, QString>> found;
    for (const QString& name : dev.entryList({kind + QLatin1Char('*')},
                                             QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const auto m = pattern.match(name);
        if (m.hasMatch()) found.append({m.captured(1).toInt(), dev.filePath(name)});
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList paths;
    for (const auto& f : found) paths << f.second;
    return paths;
}

}  // namespace

QString RsdPortCaption(int port) {
    return QStringLiteral("COM%1").arg(port + 1);
}

QStringList RsdSerialPortPaths() {
    QStringList paths;
    if (!gPseudoTerminal.isEmpty()) paths << gPseudoTerminal;
    for (const char* kind : {"ttyS", "ttyUSB", "ttyACM"})
        paths << devicesOfKind(QString::fromLatin1(kind));
    return paths;
}

QString RsdPortDevicePath(int port) {
    const QStringList paths = RsdSerialPortPaths();
    // An out-of-range number gives an empty path, and RsdBindPort then binds nothing.
    return (port >= 0 && port < paths.size()) ? paths.at(port) : QString();
}

void RsdSetPseudoTerminal(const QString& path) {
    gPseudoTerminal = path;
}
QString RsdPseudoTerminal() {
    return gPseudoTerminal;
}

void RsdBindPort(int port) {
    const QString path = RsdPortDevicePath(port);
    if (!path.isEmpty()) IFlSetPortName(port, QFile::encodeName(path).constData());
}
