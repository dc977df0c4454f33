/*
 * Implements the remote interface's settings book. It holds a default table and the baud-table
 * helpers, and TZeriBookClass turns each setting into a record text of name, 04, value, 04 and
 * access word, and back again. WriteToDevice and ReadFromDevice walk kZeriUsedSettings in order
 * through the book-access layer, one record per setting number. ClampToRanges bounds the values a
 * device may hold before they are shown or written back. ZeriFindDevice takes the first remote
 * interface on segment 0 from the device listing.
 */
#include "device/remote_interface.h"

#include <algorithm>

#include "device/device_access.h"
#include "device/device_discovery.h"
#include "profile/record_text.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

// The buffer size every record read asks for, the same for each of the five settings.
constexpr quint16 kRecordBuffer = 1500;

// The default table; every access word 0.
const TZeriBookData& defaultSettings() {
    // Built once on first use; SetDefaults copies it into Data, so later edits to Data never reach
    // this table.
    static const TZeriBookData table = {{
        {"Unused", "", 0},
        {"Max baud rate", "6", 0},  // 19200
        {"Min baud rate", "4", 0},  // 9600
        {"Unused", "", 0},
        {"Retries", "3", 0},
        {"Error threshold", "3", 0},     // percent
        {"Inactivity timeout", "2", 0},  // minutes
        {"Unused", "", 0},
    }};
    return table;
}

// Guards every indexed access to Data: out-of-range numbers make reads give an empty text and make
// writes do nothing.
bool validNumber(int number) {
    return number >= 0 && number < kZeriSettingCount;
}

}  // namespace

const QStringList& ZeriBaudTable() {
    static const QStringList table = {
        QStringLiteral("1200"),  QStringLiteral("2400"), QStringLiteral("4800"),
        QStringLiteral("7200"),  QStringLiteral("9600"), QStringLiteral("14400"),
        QStringLiteral("19200"),
    };
    return table;
}

void ZeriFillBaudList(int direction, int limitIndex, QStringList& list) {
    list.clear();
    // Example: direction 0 with limit 4 gives 1200 to 9600, and direction 1 with limit 4 gives
    // 9600, 14400 and 19200. A limit of 7 gives all seven texts in direction 0 and none in
    // direction 1.
    for (int i = 0; i < kZeriBaudCount; ++i)
        if (direction == 0 ? i <= limitIndex : i >= limitIndex) list << ZeriBaudTable().at(i);
}

int ZeriBaudIndexOf(const QString& text) {
    const int index = static_cast<int>(ZeriBaudTable().indexOf(text));
    // indexOf gives -1 for an unknown text, which becomes 7, one past the table.
    return index < 0 ? kZeriBaudCount : index;
}

QString ZeriBaudText(int index) {
    // Example: -1 gives "1200" and 9 gives "19200".
    return ZeriBaudTable().at(std::clamp(index, 0, kZeriBaudCount - 1));
}

// ---------------------------------------------------------------- the book

TZeriBookClass::TZeriBookClass() : DeviceName("ZERI") {
    SetDefaults();
}

void TZeriBookClass::SetDefaults() {
    Data = defaultSettings();
}

QByteArray TZeriBookClass::GetValue(int number) const {
    return validNumber(number) ? Data[static_cast<size_t>(number)].Value : QByteArray();
}

void TZeriBookClass::SetValue(int number, const QByteArray& text) {
    if (validNumber(number)) Data[static_cast<size_t>(number)].Value = text;
}

QByteArray TZeriBookClass::FormatRecord(int number) const {
    if (!validNumber(number)) return {};
    const ZeriParamDesc_Type& p = Data[static_cast<size_t>(number)];
    // Example: setting 4 with the defaults gives "Retries", 04, "3", 04, "0".
    return p.Name + '\x04' + p.Value + '\x04' + QByteArray::number(p.Attr);
}

void TZeriBookClass::ParseRecord(int number, const QByteArray& record, quint16 accessWord) {
    if (!validNumber(number)) return;
    ZeriParamDesc_Type& p = Data[static_cast<size_t>(number)];
    int position = 0;
    // PbkNextField moves position past each field it returns; the access word comes from the
    // argument, not from the record.
    p.Name = PbkNextField(record, position);
    p.Value = PbkNextField(record, position);
    p.Attr = accessWord;
}

void TZeriBookClass::WriteToDevice(quint32 bookAddress) const {
    for (int number : kZeriUsedSettings)
        Book::RsdSetBkInstData(bookAddress, static_cast<quint16>(number), false,
                               FormatRecord(number), Data[static_cast<size_t>(number)].Attr);
}

void TZeriBookClass::ReadFromDevice(quint32 bookAddress) {
    for (int number : kZeriUsedSettings) {
        quint16 access = 0;
        // The call fills access with the record's access word, which ParseRecord then stores as
        // Attr.
        const QByteArray record = Book::RsdGetBkInstData(bookAddress, static_cast<quint16>(number),
                                                         access, kRecordBuffer);
        ParseRecord(number, record, access);
    }
}

void TZeriBookClass::WriteDeviceName(quint32 deviceAddress) const {
    TRSdIFdDevDataAccIntrfce_cls::RsdSetPersonality(deviceAddress, DeviceName);
}

int TZeriBookClass::ClampedValue(int number, int maximum) const {
    bool ok = false;
    // Trimmed so padded text still parses. Example: "abc" gives 0, and "9" with maximum 5 gives 5.
    const int value = GetValue(number).trimmed().toInt(&ok);
    return ok ? std::clamp(value, 0, maximum) : 0;
}

void TZeriBookClass::ClampToRanges() {
    const int maxBaud = ClampedValue(kZeriMaxBaud, kZeriBaudCount - 1);
    // The minimum is capped at the clamped maximum: a maximum "3" with a minimum "5" stores
    // minimum 3.
    const int minBaud = std::min(ClampedValue(kZeriMinBaud, kZeriBaudCount - 1), maxBaud);
    const auto set = [this](int number, int value) {
        const QByteArray text = QByteArray::number(value);
        // Only texts that change are set: " 3" is rewritten as "3", while "3" stays untouched.
        if (GetValue(number) != text) SetValue(number, text);
    };
    set(kZeriMaxBaud, maxBaud);
    set(kZeriMinBaud, minBaud);
    set(kZeriRetries, ClampedValue(kZeriRetries, kZeriMaxRetries));
    set(kZeriErrorThreshold, ClampedValue(kZeriErrorThreshold, kZeriMaxErrorThreshold));
    set(kZeriInactivityTimeout, ClampedValue(kZeriInactivityTimeout, kZeriMaxInactivityTimeout));
}

bool ZeriFindDevice(quint32& address, QByteArray& deviceName) {
    QList<TIDevDesc_Type> devices;
    SldEnumerateDevices(devices);
    for (const TIDevDesc_Type& d : devices) {
        // The first match in the listing's order wins.
        if (d.deviceType == kSldRemoteInterface && d.segment == 0) {
            address = d.address;
            deviceName = d.deviceName;
            return true;
        }
    }
    return false;
}
