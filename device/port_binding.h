#pragma once
// The serial ports as the device layer uses them: the settings keep a port as a 0-based
// index, shown to the user as "COM" followed by index + 1. The port registry of the data
// root maps each number to a device path (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, the
// extra device of the settings or a pseudo-terminal) and keeps the numbers across runs.

#include <QString>
#include <QStringList>

// The caption of a port index: "COM1" for index 0.
QString RsdPortCaption(int port);
// The device paths, in port order.
QStringList RsdSerialPortPaths();
// The device path of a port index; empty when the machine has no such port.
QString RsdPortDevicePath(int port);
// A pseudo-terminal (for a simulated boot loader or a test) listed among the ports; an
// empty text removes it.
void RsdSetPseudoTerminal(const QString& path);
QString RsdPseudoTerminal();
// Tells the device library which device path stands behind a port index.
void RsdBindPort(int port);
