#include "device/port_binding.h"

#include <QFile>

#include "kelvane/kelvane.h"
#include "profile/serial_port_registry.h"
#include "profile/settings.h"

namespace {

QString gPseudoTerminal;

}  // namespace

QString RsdPortCaption(int port) {
    return QStringLiteral("COM%1").arg(port + 1);
}

QStringList RsdSerialPortPaths() {
    // The port registry numbers the machine's ports ("COM" + n) and keeps the numbers
    // across runs; the index of a path here is n - 1 (an empty text for a number whose
    // device is absent now).
    TSerialPortRegistry registry;
    QStringList paths;
    for (const TSerialPortInfo& p :
         registry.Ports({gPseudoTerminal, RuvoOptions().ExtraSerialDevice})) {
        while (paths.size() < p.number - 1) paths << QString();
        paths << p.devicePath;
    }
    return paths;
}

QString RsdPortDevicePath(int port) {
    const QStringList paths = RsdSerialPortPaths();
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
