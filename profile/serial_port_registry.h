#pragma once
// The machine's serial ports as the program numbers them. The settings and the windows
// speak of ports as "COM" + n; this registry maps each number to a device file
// (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*, and extra devices such as a pseudo-terminal
// named in the settings) and keeps the map in a small file in the data root, so that a
// port keeps its number across restarts and when it is unplugged for a while. A device
// seen for the first time gets the lowest free number. The Preferences dialog lists the
// ports; the device layer turns a port number back into its device file.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct TSerialPortInfo {
    int number = 0;  // the n of "COM" + n, from 1
    QString devicePath;
};

class TSerialPortRegistry {
  public:
    // Tells whether a device file is a usable port now.
    using Presence = std::function<bool(const QString& devicePath)>;

    // The map file in the data root and the device files of /dev.
    TSerialPortRegistry();
    TSerialPortRegistry(QString mapFile, QString deviceFolder, Presence presence);

    // The ports present now, sorted by number. New devices are numbered and the map file
    // is updated (a map that cannot be written is logged; the numbers hold for this run).
    QList<TSerialPortInfo> Ports(const QStringList& extraDevices = {});
    // The device file of a port number, empty when the number is not mapped.
    QString DevicePath(int number) const;

  private:
    QString mapFile_;
    QString deviceFolder_;
    Presence presence_;
};

// "serialports.ini" in the data root.
QString SerialPortMapFileName();
// The default presence test: the device file can be opened for reading and writing.
bool SerialPortCanOpen(const QString& devicePath);
