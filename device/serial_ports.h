#pragma once
// The serial ports of the machine as the program numbers them: the settings keep a port
// as a 0-based index, shown to the user as "COM" followed by index + 1. The index maps to
// a device path: a pseudo-terminal named in the settings comes first, then /dev/ttyS*,
// /dev/ttyUSB* and /dev/ttyACM*, each kind in the order of its number, so the mapping
// stays the same across restarts while the same devices are attached.

#include <QString>
#include <QStringList>

// The caption of a port index: "COM1" for index 0.
QString RsdPortCaption(int port);
// The device paths, in port order.
QStringList RsdSerialPortPaths();
// The device path of a port index; empty when the machine has no such port.
QString RsdPortDevicePath(int port);
// A pseudo-terminal (for a simulated boot loader or a test) listed as the first port;
// an empty text removes it.
void RsdSetPseudoTerminal(const QString& path);
QString RsdPseudoTerminal();
// Tells the device library which device path stands behind a port index.
void RsdBindPort(int port);
