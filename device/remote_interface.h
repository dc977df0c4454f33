#pragma once
// The remote interface (Zeri): the bus device (device type 3) that connects a remote
// control point over a telephone or data line. Its settings are not part of a profile:
// they live in one book of the device itself (book 16 hex) and are read and written
// straight on the device by the remote-interface preferences dialog
// (device/ui/remote_interface_dialog.h), which the device selection dialog opens from
// "Properties..." for a device of type 3.
//
// TZeriBookClass holds the eight settings of that book (only 1, 2, 4, 5 and 6 are used),
// turns each into the device's record text ("name", 04, "value", 04, access word) and
// back, and reads and writes the used ones through the device-access layer. The two baud
// settings hold an index into the baud table as decimal text.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// One setting of the book: its name, its value text and its access word.
struct ZeriParamDesc_Type {
    QByteArray Name;
    QByteArray Value;
    quint16 Attr = 0;
};

constexpr int kZeriSettingCount = 8;
using TZeriBookData = std::array<ZeriParamDesc_Type, kZeriSettingCount>;

// The book of the settings on the device: device base OR 16 hex.
constexpr quint32 kZeriBookId = 0x016;

// The settings that are used (read and written, in this order).
enum TZeriSetting : int {
    kZeriMaxBaud = 1,
    kZeriMinBaud = 2,
    kZeriRetries = 4,
    kZeriErrorThreshold = 5,
    kZeriInactivityTimeout = 6,
};
inline constexpr std::array<int, 5> kZeriUsedSettings = {
    kZeriMaxBaud, kZeriMinBaud, kZeriRetries, kZeriErrorThreshold, kZeriInactivityTimeout};
// The ranges the dialog offers for the three numeric settings.
constexpr int kZeriMaxRetries = 5;
constexpr int kZeriMaxErrorThreshold = 50;
constexpr int kZeriMaxInactivityTimeout = 5;

// The baud table: indexes 0 to 6.
constexpr int kZeriBaudCount = 7;
const QStringList& ZeriBaudTable();

// Clears the list and adds the baud texts in table order: direction 0 those whose index is
// not above the limit, direction 1 those not below it.
void ZeriFillBaudList(int direction, int limitIndex, QStringList& list);
// The index of a baud text; 7 (one past the table) when it is not there.
int ZeriBaudIndexOf(const QString& text);
// The baud text of an index; an index outside the table gives the nearest end's text.
QString ZeriBaudText(int index);

class TZeriBookClass {
  public:
    // The defaults and the device name "ZERI".
    TZeriBookClass();

    // Copies the default table into the eight settings (the device name stays).
    void SetDefaults();
    QByteArray GetValue(int number) const;
    void SetValue(int number, const QByteArray& text);
    // The record text of one setting: name, 04, value, 04, access word in decimal.
    QByteArray FormatRecord(int number) const;
    // Takes the first field as the name and the second as the value; the third field of
    // the record is not used (the access word comes with the record).
    void ParseRecord(int number, const QByteArray& record, quint16 accessWord);
    // Writes the used settings in number order (each with its access word, with retries);
    // a failure leaves those written so far on the device.
    void WriteToDevice(quint32 bookAddress) const;
    // Reads the used settings in number order.
    void ReadFromDevice(quint32 bookAddress);
    // Writes the device name as the device's personality string.
    void WriteDeviceName(quint32 deviceAddress) const;

    // The value of a setting as a whole number within 0..maximum (a value that is not a
    // number counts as 0). A device may hold any text: what the dialog shows and writes
    // back stays within what it offers.
    int ClampedValue(int number, int maximum) const;
    // Brings the five used settings into the dialog's ranges: the baud indexes into the
    // baud table with the minimum not above the maximum, the others into their ranges.
    void ClampToRanges();

    TZeriBookData Data;
    QByteArray DeviceName;
};

// The first remote interface (type 3) on the local segment of the bus: its address and
// device name. The link must be open. False when there is none.
bool ZeriFindDevice(quint32& address, QByteArray& deviceName);
