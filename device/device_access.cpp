/*
 * Implements the device-library wrappers and the helpers they share. Most wrappers follow one
 * shape. They log the call and hold an RsdBusyScope only around the library call. They retry
 * through rsd_trace::tries. After the scope ends, a nonzero status becomes GmnRaiseError, a thrown
 * RuvoGeneralError, a returned status or a log line. Link creation goes through a replaceable
 * RsdLinkWaiter. Trace output passes through logs, which opens the log on demand and filters by
 * level.
 */
#include "device/device_access.h"

#include <cstring>
#include <vector>

#include "device/device_strings.h"
#include "device/device_trace.h"
#include "device/port_binding.h"
#include "device/wait_services.h"
#include "profile/errors.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

using namespace rsd_trace;

// Function-local static: the single flag is made on first use and shared by every RsdBusyScope.
RsdFuncExecSynchroniser_cls& RsdSynchroniser() {
    static RsdFuncExecSynchroniser_cls flag;
    return flag;
}

// ---------------------------------------------------------------- descriptor

TIDevDesc_Type::TIDevDesc_Type(const TIDevDesc_Type& other) {
    *this = other;
}

// Self-assignment is skipped. rawSerial is copied whole, while the three texts are cut at their
// first NUL, so any padding after it is not carried over.
TIDevDesc_Type& TIDevDesc_Type::operator=(const TIDevDesc_Type& other) {
    if (this == &other) return *this;
    auto uptoNul = [](const QByteArray& t) {
        const int nul = t.indexOf('\0');
        return nul < 0 ? t : t.left(nul);
    };
    address = other.address;
    segment = other.segment;
    deviceType = other.deviceType;
    std::memcpy(rawSerial, other.rawSerial, sizeof rawSerial);
    serialNumber = other.serialNumber;
    productName = uptoNul(other.productName);
    deviceName = uptoNul(other.deviceName);
    version = uptoNul(other.version);
    selected = other.selected;
    return *this;
}

// Each byte gives exactly two hex digits, so the text is 20 characters plus NUL, inside the
// 32-byte buffer.
QByteArray RsdFormatSerial(const quint8* s) {
    char text[32];
    std::snprintf(text, sizeof text, "%2.2x-%2.2x%2.2x-%2.2x%2.2x-%2.2x%2.2x-%2.2x", s[0], s[1],
                  s[2], s[3], s[4], s[5], s[6], s[7]);
    return QByteArray(text);
}

// ---------------------------------------------------------------- shared helpers

namespace {

// Default waiter: calls IFlCreateLink directly.
class PlainLinkWaiter : public RsdLinkWaiter {
  public:
    int createLink(int port) override { return IFlCreateLink(port); }
};
PlainLinkWaiter gPlainWaiter;
// gWaiter is never null; it points at gPlainWaiter whenever no other waiter is installed.
RsdLinkWaiter* gWaiter = &gPlainWaiter;

// The books of the Control List and the item number of their instance 0.
int controlItemBase(quint32 address) {
    // Only the low 12 bits pick the book, so the same numbers map alike under any device base;
    // other books give -1.
    switch (address & 0xFFF) {
        case 24:
            return 0;
        case 21:
            return 100;
        case 20:
        case 22:
        case 23:
            return 10000;
        default:
            return -1;
    }
}

}  // namespace

RsdLinkWaiter* RsdSetLinkWaiter(RsdLinkWaiter* waiter) {
    // The plain waiter is reported as null, so passing the returned value back restores the
    // earlier state.
    RsdLinkWaiter* previous = gWaiter == &gPlainWaiter ? nullptr : gWaiter;
    gWaiter = waiter ? waiter : &gPlainWaiter;
    return previous;
}

// A text containing "Password" is never traced. For a book with an item base, the item is the base
// plus the instance: low bits 21 with instance 3 give item 103, which GmnIsPasswordItem judges.
// Any other book may be traced.
bool RsdMayTrace(quint32 address, quint16 instance, const QByteArray& text) {
    if (text.contains("Password")) return false;
    const int base = controlItemBase(address);
    return base < 0 || !GmnIsPasswordItem(base + instance);
}

// Groups are big-endian: each byte shifts the value left 7 and adds its low 7 bits, stopping at
// the first byte with the high bit clear. Bytes 81 00 hex give (1<<7)|0 = 128 with used = 2.
// Running out of bytes, or going past 5 of them, gives 0 with used = 0.
quint32 RsdDecodeVarLenInt(const char* bytes, int available, int& used) {
    quint32 value = 0;
    for (used = 0; used < available && used < 5;) {
        const auto b = static_cast<quint8>(bytes[used++]);
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return value;
    }
    used = 0;
    return 0;
}

namespace rsd_trace {

// Calls GmnOpenLog on every check, then lets through levels numerically at or below the log's
// level.
bool logs(int level) {
    GmnOpenLog();
    return GmnLogIsOpen() && level <= GmnLogLevel();
}

QByteArray addr(quint32 address) {
    return QByteArray::number(address, 16).toUpper();
}

void line(int level, const QByteArray& text) {
    if (logs(level)) GmnLog(level, text);
}

void dumpLine(int level, const QByteArray& head, const char* data, int count) {
    if (!logs(level)) return;
    GmnLogBegin(level, head);
    // A count of zero or less is passed to the dump as -1.
    GmnLogHexDump(level, data, count > 0 ? count : -1);
    GmnLogEnd(level, QByteArray());
}

void textLine(int level, const QByteArray& head, const QByteArray& text, bool mayShow) {
    if (!logs(level)) return;
    // A masked text writes only the head and kLogMaskedValue, never its bytes.
    if (!mayShow) {
        GmnLog(level, head + kLogMaskedValue);
        return;
    }
    dumpLine(level, head, text.constData(), static_cast<int>(text.size()));
}

// Makes the first call, then repeats while done rejects the status, up to count calls in all; the
// last status is returned whether it passed or not. With count 3 and three failures, warnings are
// logged for tries 0 and 1, before each repeat; the final failure is left to the caller. A null
// tag suppresses the warnings.
int tries(const char* tag, int count, const std::function<int()>& call,
          const std::function<bool(int)>& done) {
    int status = call();
    for (int n = 0; !done(status) && n + 1 < count; ++n) {
        if (tag && logs(kLogWarning))
            GmnLog(kLogWarning, QByteArray(tag) + " try " + QByteArray::number(n) +
                                    " returned status:" + QByteArray::number(status));
        status = call();
    }
    return status;
}

int tries(const char* tag, int count, const std::function<int()>& call) {
    return tries(tag, count, call, [](int s) { return s == 0; });
}

}  // namespace rsd_trace

// ---------------------------------------------------------------- link group

int TRSdIFlTessraLinkCntrl_cls::RsdOpenCom(int port, int baud) {
    line(kLogCall,
         "RsdOpenCom port:" + QByteArray::number(port) + " baud:" + QByteArray::number(baud));
    // The earlier link is closed before the new port is bound, outside the busy scope.
    RsdCloseConnection();
    RsdBindPort(port);
    int status;
    {
        // The scope ends before the failure is logged, so the flag covers only the library calls.
        RsdBusyScope busy;
        status = tries("RsdOpenCom", 3, [&] { return IFlOpenComPort(port, baud); });
    }
    if (status != 0)
        line(kLogError, "RsdOpenCom failed  returned status:" + QByteArray::number(status));
    return status;
}

int TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(int port) {
    line(kLogCall, "RsdCreateLink port:" + QByteArray::number(port));
    int status;
    {
        RsdBusyScope busy;
        RsdBindPort(port);
        // Makes one try only, through the installed waiter.
        status = gWaiter->createLink(port);
    }
    if (status != 0) {
        line(kLogError, "RsdCreateLink failed  returned status:" + QByteArray::number(status));
        return status;
    }
    // The 500 ms wait happens only after success; a failure returns at once.
    RsdWait(500);
    return status;
}

void TRSdIFlTessraLinkCntrl_cls::RsdGetNOSObjects(quint16& count, quint32* objects,
                                                  quint16 capacity) {
    count = 0;
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetNOSObjects", 3,
                       [&] { return IFlGetNOSObjects(&count, objects, capacity); });
    }
    // Too many devices throws RuvoGeneralError with its own text instead of raising the
    // configuration error.
    if (status == kRsdTooManyDevices) throw RuvoGeneralError(rsd_text::kTooManyDevices);
    if (status != 0) GmnRaiseError(rsd_text::kConfiguration, status);
    // The count is checked even after success; capacity 16 with count 17 raises with 17 as the
    // status.
    if (count > capacity)
        GmnRaiseError(rsd_text::kConfiguration, count);  // an answer beyond the buffer
    // Each object is a quint32, hence count * 4 bytes in the dump.
    dumpLine(kLogCall, "RsdGetNOSObjects #:" + QByteArray::number(count) + ' ',
             reinterpret_cast<const char*>(objects), count * 4);
}

void TRSdIFlTessraLinkCntrl_cls::RsdGetIdentObjects(quint16& count, quint8* buffer, quint32& size) {
    count = 0;
    // capacity keeps the caller's size because the library overwrites size with the bytes used;
    // each try restores it first.
    const quint32 capacity = size;
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetIdentObjects", 3, [&] {
            size = capacity;
            return IFlGetIdentObjects(&count, buffer, &size);
        });
    }
    if (status == kRsdTooManyDevices) throw RuvoGeneralError(rsd_text::kTooManyDevices);
    if (status != 0) GmnRaiseError(rsd_text::kConfiguration, status);
    // Entries are 6 bytes each: with capacity 60, a count of 11 (66 bytes) raises.
    if (static_cast<quint32>(count) * 6 > capacity) GmnRaiseError(rsd_text::kConfiguration, count);
    dumpLine(kLogCall, "RsdGetIdentObjects #:" + QByteArray::number(count) + ' ',
             reinterpret_cast<const char*>(buffer),
             static_cast<int>(qMin<quint32>(count * 4u, capacity)));
}

int TRSdIFlTessraLinkCntrl_cls::RsdCloseConnection() {
    return IFlCloseConnection();
}

quint16 TRSdIFlTessraLinkCntrl_cls::RsdIsConnectedToHCB() {
    return IFlIsConnectedToHCB();
}

// ---------------------------------------------------------------- device-data group

void TRSdIFdDevDataAccIntrfce_cls::RsdSetPersonality(quint32 address, const QByteArray& name) {
    line(kLogCall, "RsdSetPersonality(" + addr(address) + ") " + name);
    // The name is cut at its first NUL before it reaches the library.
    const QByteArray text = name.left(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    int status;
    {
        RsdBusyScope busy;
        status = tries("RSdIFdSetPersonality", 3,
                       [&] { return IFdSetPersonality(address, text.constData()); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kPersonality, status);
}

void TRSdIFdDevDataAccIntrfce_cls::RsdSelectDev(quint32 address, quint8 mode) {
    line(kLogCall, "RsdSelectDev(" + addr(address) + ") " + QByteArray::number(mode));
    int status;
    {
        RsdBusyScope busy;
        status = tries("RSdIFdSelectDevice", 3, [&] { return IFdSelectDevice(address, mode); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kSelectDevice, status);
}

void TRSdIFdDevDataAccIntrfce_cls::RsdDeviceLed(quint32 address) {
    line(kLogCall, "RsdDeviceLed(" + addr(address) + ")");
    int status;
    {
        RsdBusyScope busy;
        status = tries("RSdIFdDeviceLed", 3, [&] { return IFdDeviceLed(address); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kDeviceLed, status);
}

quint8 TRSdIFdDevDataAccIntrfce_cls::RsdGetVAF(quint32 address, int option) {
    quint8 value = 0;
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetVAF", 3, [&] { return IFdGetVAF(address, option, &value); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kReadVaf, status);
    const QByteArray head = "RsdGetVAF (" + addr(address) + ") " + QByteArray::number(option);
    // The raw byte is returned whatever its value. The letter serves only the trace, and a value
    // above 3 logs an error but is still returned.
    char letter = '?';
    if (value <= 3) {
        letter = "1302"[value];
    } else {
        line(kLogError, head + "-> out of range - " + QByteArray::number(value));
    }
    line(kLogCall, head + "->" + letter);
    return value;
}

void TRSdIFdDevDataAccIntrfce_cls::RsdGetESNProd(quint32 address, quint8* serial,
                                                 quint16 productSize, char* productName,
                                                 char* deviceName, quint16 deviceNameSize) {
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetESNProd", 3, [&] {
            return IFdGetESNAndProdName(address, serial, productSize, productName, deviceName,
                                        deviceNameSize);
        });
    }
    if (status != 0) GmnRaiseError(rsd_text::kSerialOrName, status);
    // The library terminates its texts; a short answer still leaves them terminated.
    if (productSize) productName[productSize - 1] = '\0';
    if (deviceNameSize) deviceName[deviceNameSize - 1] = '\0';
    if (logs(kLogCall)) {
        GmnLogBegin(kLogCall, "RsdGetESNProd (" + addr(address) + ") ");
        // Dumps 7 serial bytes; an empty product name is passed to the dump as -1.
        GmnLogHexDump(kLogCall, reinterpret_cast<const char*>(serial), 7);
        GmnLogAppend(kLogCall, QByteArray(" -- "));
        GmnLogHexDump(kLogCall, productName,
                      static_cast<int>(qstrnlen(productName, productSize)) > 0
                          ? static_cast<int>(qstrnlen(productName, productSize))
                          : -1);
        GmnLogEnd(kLogCall, QByteArray());
    }
}

quint8 TRSdIFdDevDataAccIntrfce_cls::RsdGetDevType(quint32 address) {
    quint8 type = '?';
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdGetDevType", 3, [&] {
            // Each try restarts from '?', so a failed try leaves no partial type.
            type = '?';
            return IFdGetDevType(address, &type);
        });
    }
    if (status != 0) GmnRaiseError(rsd_text::kDeviceType, status);
    line(kLogCall, "RsdGetDevType (" + addr(address) + ") " + QByteArray::number(type));
    return type;
}

QByteArray TRSdIFdDevDataAccIntrfce_cls::RsdGetVersion(quint32 address) {
    // Zeroed buffer whose last byte is forced to NUL after the call, so the text ends inside it.
    char version[12] = {};
    int status;
    {
        RsdBusyScope busy;
        status = tries(nullptr, 3, [&] { return IFdGetVersion(address, version, sizeof version); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kDeviceType, status);
    version[sizeof version - 1] = '\0';
    const QByteArray text(version);
    line(kLogCall, "RsdGetVersion(" + addr(address) + ") " + text);
    return text;
}

int TRSdIFdDevDataAccIntrfce_cls::RSdIFdVerifyAdminPin(const QByteArray& pin, quint8& result) {
    // The PIN is cut at its first NUL and never logged; only the result byte is logged, and only
    // on success.
    const QByteArray text = pin.left(pin.indexOf('\0') < 0 ? pin.size() : pin.indexOf('\0'));
    int status;
    {
        RsdBusyScope busy;
        status = tries(nullptr, 3, [&] {
            result = 0;  // each try starts refused: a failed try leaves nothing behind
            return IFdVerifyAdminPin(text.constData(), &result);
        });
    }
    // Only a call that succeeded can accept the PIN, whatever the library left in the byte.
    if (status != 0) result = 0;
    if (status == 0)
        line(kLogCall, "RSdIFdVerifyAdminPin(" + QByteArray::number(result, 16).toUpper() + ") ");
    return status;
}

// ---------------------------------------------------------------- firmware group

void TRSdIFfFwrUpgrdIntrfce_cls::RsdUpgradeSwitchHCB(quint32 address) {
    line(kLogCall, "RsdUpgrade-SwitchHCB");
    int status;
    {
        RsdBusyScope busy;
        status =
            tries("RsdUpgrade-SwitchHCB", 3, [&] { return IFfSwitchPXBDeviceFrwrdrMd(address); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kSwitchHcb, status);
}

void TRSdIFfFwrUpgrdIntrfce_cls::RsdUpgradeSwitchDevice(quint32 address) {
    line(kLogCall, "RsdUpgrade-SwitchDevice (" + addr(address) + ") ");
    int status;
    {
        RsdBusyScope busy;
        status =
            tries("RsdUpgrade-SwitchDevice", 3, [&] { return IFfSwitchDevIntoUpgrdMode(address); });
    }
    if (status != 0) GmnRaiseError(rsd_text::kSwitchDevice, status);
}

void TRSdIFfFwrUpgrdIntrfce_cls::RsdUpgradeShutupHandset() {
    line(kLogCall, "RsdUpgrade-ShutupHandset");
    int status;
    {
        RsdBusyScope busy;
        // The predicate also accepts kRsdHandsetSilent, so that status ends the retries and is not
        // raised.
        status = tries("RsdUpgrade-ShutupHandset", 3, IFfShutUpHandset,
                       [](int s) { return s == 0 || s == kRsdHandsetSilent; });
    }
    if (status != 0 && status != kRsdHandsetSilent) GmnRaiseError(rsd_text::kShutUpHandset, status);
    RsdWait(500);
}

void TRSdIFfFwrUpgrdIntrfce_cls::RsdUpgradeQueryPerfFreq() {
    line(kLogCall, "RsdUpgrade-QueryPerfFreq");
    // The scope covers the whole call; the result is discarded, with no retry or raise.
    RsdBusyScope busy;
    IFfQueryPerfFreq();
}

void TRSdIFfFwrUpgrdIntrfce_cls::RsdSendUpgradeData(quint8 startMarker, const quint8* data,
                                                    quint8 endMarker, int length, int pacing) {
    line(kLogCall, "RsdSendUpgradeData Len:" + QByteArray::number(length) +
                       " StartMarker:" + QByteArray::number(startMarker) +
                       " EndMarker:" + QByteArray::number(endMarker));
    int status;
    {
        RsdBusyScope busy;
        status = tries("RsdSendUpgradeData", 3, [&] {
            return IFfSendUpgrdData(startMarker, data, endMarker, length, pacing);
        });
    }
    if (status != 0) GmnRaiseError(rsd_text::kSendUpgrade, status);
}

int TRSdIFfFwrUpgrdIntrfce_cls::RsdGetUpgradeAck() {
    int status;
    {
        RsdBusyScope busy;
        // A single poll with no retry; a failure is only logged, and the caller gets the status.
        status = IFfGetUpgrdCmndACK();
    }
    if (status != 0)
        line(kLogWarning, "RsdGetUpgradeAck failed! It returned:" + QByteArray::number(status));
    return status;
}

// ---------------------------------------------------------------- checksum group

void TRSdRScCommInterface_cls::RsdEMcsCrc32(quint8 value, quint32& crc) {
    RsdBusyScope busy;
    // The running value passes through a local copy that is written back to crc after the call.
    quint32 c = crc;
    RScEMcsCrc32(value, &c);
    crc = c;
}

void TRSdRScCommInterface_cls::RsdAddByteToCRC16ChkSum(quint8 value, RScCrc16Rec& record) {
    RsdBusyScope busy;
    RScAddByteToCRC16ChkSum(value, &record);
}

// Feeds the bytes in order into the running CRC-32; an empty array returns crc unchanged.
quint32 TRSdRScCommInterface_cls::RsdCrc32Of(const QByteArray& bytes, quint32 crc) {
    for (char b : bytes) RsdEMcsCrc32(static_cast<quint8>(b), crc);
    return crc;
}

quint16 TRSdRScCommInterface_cls::RsdCrc16Of(const QByteArray& bytes, quint16 crc) {
    // The record starts from the given CRC with a zero sum. Before each byte goes to the library,
    // sum grows by it modulo 256: sum FF hex plus byte 02 gives 01. Only crc is returned.
    RScCrc16Rec record{crc, 0};
    for (char b : bytes) {
        record.sum = static_cast<quint16>((record.sum + static_cast<quint8>(b)) & 0xFF);
        RsdAddByteToCRC16ChkSum(static_cast<quint8>(b), record);
    }
    return record.crc;
}
