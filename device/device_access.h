#pragma once
// The device-access layer: the only code of the program that calls the Kelvane device
// library. Each library function has one wrapper here that writes the call to the trace
// log, sets the busy flag around the call, retries a failed call and then raises the
// general error with a message for the user (the status goes to the trace log only),
// returns the status, or only logs the failure. Every other part of the program reaches
// the radio system through these wrappers. Everything runs on the GUI thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "device/busy_flag.h"
#include "kelvane/kelvane.h"

// Object addresses.
constexpr quint32 kRsdBaseMask = 0x3FE00000u;
constexpr quint32 kRsdCableDevice = 0x3FE00001u;  // the device at the end of the programming cable
constexpr quint32 kRsdDeviceObject = 0x001u;
constexpr quint32 kRsdControlObject = 0x013u;
constexpr quint32 kRsdLocalControl = 0x3FE00013u;  // switches the non-volatile updates
constexpr quint32 kRsd3GStore = 36;                // the 3G store, used without a device base

// Statuses the callers act on.
constexpr int kRsdNoFurtherField = 8;
constexpr int kRsdRecordTooLong = 17;
constexpr int kRsdPortMissing = -14;
constexpr int kRsdHandsetSilent = -1001;
constexpr int kRsdJunctionBoxSilent = -1002;
constexpr int kRsdAckPending = -1009;
constexpr int kRsdNoCustomKeys = -1016;
constexpr int kRsdTooManyDevices = -1018;

// One device found on the bus. The raw serial number is read into its own 8-byte
// buffer; the serial-number text is its formatted form "01-0203-0405-0607-08".
struct TIDevDesc_Type {
    quint32 address = 0;    // base OR 1
    quint16 segment = 0;    // 0 the local segment, 1 and up remote segments
    quint8 deviceType = 0;  // 1 RF unit, 2 junction-box control unit, 3 remote interface
    quint8 rawSerial[12] = {};
    QByteArray serialNumber;  // the text form
    QByteArray productName;   // at most 49 characters
    QByteArray deviceName;    // the personality string, at most 35 characters
    QByteArray version;       // e.g. "V2.00", at most 11 characters
    bool selected = false;

    TIDevDesc_Type() = default;
    // Copies the identity and the selected flag; texts up to their first NUL.
    TIDevDesc_Type(const TIDevDesc_Type& other);
    TIDevDesc_Type& operator=(const TIDevDesc_Type& other);
};

// "%2.2x-%2.2x%2.2x-%2.2x%2.2x-%2.2x%2.2x-%2.2x" of the 8 serial-number bytes (lower-case
// hexadecimal digits).
QByteArray RsdFormatSerial(const quint8* serial);

// Creates the link while the user is told to wait. The program installs the wait window
// (device/ui); without one the link is created by a plain call.
class RsdLinkWaiter {
  public:
    virtual ~RsdLinkWaiter() = default;
    // Returns the status of the link creation on the port.
    virtual int createLink(int port) = 0;
};
// Installs a waiter (null: the plain call); returns the previous one.
RsdLinkWaiter* RsdSetLinkWaiter(RsdLinkWaiter* waiter);

// Link group: the serial port, the link and the list of bus objects.
class TRSdIFlTessraLinkCntrl_cls {
  public:
    // Closes any link, then opens the port (three tries); returns the status.
    static int RsdOpenCom(int port, int baud);
    // Creates the link on the port through the wait window (one try); returns the status.
    // After success it waits 500 ms.
    static int RsdCreateLink(int port);
    // The network objects; capacity in entries. Raises on failure.
    static void RsdGetNOSObjects(quint16& count, quint32* objects, quint16 capacity);
    // The identity objects as 6-byte entries; size: the buffer's size in, bytes used out.
    static void RsdGetIdentObjects(quint16& count, quint8* buffer, quint32& size);
    static int RsdCloseConnection();
    static quint16 RsdIsConnectedToHCB();
};

// A link opened for the life of a scope: created on the port when the object is made and
// closed when it goes, on every way out of the scope (a failed creation is closed too, so
// that nothing of it is left behind).
class RsdOpenedLink {
  public:
    explicit RsdOpenedLink(int port) : status_(TRSdIFlTessraLinkCntrl_cls::RsdCreateLink(port)) {}
    ~RsdOpenedLink() { TRSdIFlTessraLinkCntrl_cls::RsdCloseConnection(); }
    RsdOpenedLink(const RsdOpenedLink&) = delete;
    RsdOpenedLink& operator=(const RsdOpenedLink&) = delete;
    bool IsOpen() const { return status_ == 0; }
    int Status() const { return status_; }

  private:
    int status_;
};

// Device-data group: names, selection, LED, option bytes, identity, version, PIN.
class TRSdIFdDevDataAccIntrfce_cls {
  public:
    static void RsdSetPersonality(quint32 address, const QByteArray& name);
    static void RsdSelectDev(quint32 address, quint8 mode);
    static void RsdDeviceLed(quint32 address);
    // Returns the raw option byte.
    static quint8 RsdGetVAF(quint32 address, int option);
    // serial: at least 8 bytes (the descriptor's 12-byte buffer).
    static void RsdGetESNProd(quint32 address, quint8* serial, quint16 productSize,
                              char* productName, char* deviceName, quint16 deviceNameSize);
    static quint8 RsdGetDevType(quint32 address);
    // The version text, read into a 12-byte buffer.
    static QByteArray RsdGetVersion(quint32 address);
    // Returns the status (2: the program checks the password itself); the PIN is never
    // written to the trace log. The result byte is cleared before every try and stays 0
    // unless the call succeeded, so a failed call never reads as an accepted PIN.
    static int RSdIFdVerifyAdminPin(const QByteArray& pin, quint8& result);
};

// Book group: lists (books), records (instances), access words, loose-leaf fields,
// custom-key actions, the 3G network transfer and the name checksum.
class TRSdIFbBkProcIntrfce_cls {
  public:
    // Both only log a failure; they return the final status, so that a run can tell the
    // user about a list left marked in use or updates left switched off.
    static int RsdMarkInUse(quint32 address, quint8 inUse);
    static int RsdNVUpdates(quint32 address, quint16 mode);
    // The first count entries of a loose-leaf field (each ending with 03 hex), read into a
    // buffer of bufferSize bytes.
    static QByteArray RsdGetLlFnData(quint32 address, quint16 instance, quint16 field,
                                     quint16 count, int bufferSize);
    // Returns the status.
    static int RsdSetLlFnData(quint32 address, quint16 instance, quint16 field,
                              const QByteArray& text);
    static void RsdDelLlFNData(quint32 address, quint16 instance, quint16 field, quint16 first,
                               quint16 count);
    static QByteArray RsdGetBkRecFld(quint32 address, quint16 instance, quint16 field,
                                     quint16 bufferSize);
    // The record text and its access word; a record that the library reports too long is
    // read field by field. The record never grows beyond bufferSize - 1 bytes.
    static QByteArray RsdGetBkInstData(quint32 address, quint16 instance, quint16& access,
                                       quint16 bufferSize);
    // The instance numbers, in the device's order (at most capacity of them).
    static QList<quint16> RsdGetBkInstNums(quint32 address, quint16 capacity = 2000);
    static quint16 RsdGetBkAcc(quint32 address);
    static quint16 RsdGetFieldAcc(quint32 address, quint16 instance, quint16 field);
    static void RsdSetBkOneItemData(quint32 address, quint16 instance, quint16 field,
                                    const QByteArray& value, quint16 access);
    // Records of 100 bytes or more are written field by field.
    static void RsdSetBkInstData(quint32 address, quint16 instance, bool create,
                                 const QByteArray& record, quint16 access, bool retry = true);
    static void RsdSetBkAcc(quint32 address, quint16 access);
    static void RsdSetFieldAcc(quint32 address, quint16 instance, quint16 field, quint16 access);
    static void RsdDeleteBk(quint32 address);
    // Reads the custom-key actions into a buffer of size bytes; returns 0, or -1016 when
    // the device holds none (or they do not fit). Raises on other failures.
    static int RsdGetCKActions(quint32 address, quint16 size, QByteArray& buffer);
    static void RsdDeleteCKActions(quint32 address);
    // Adds the action records of the buffer to those the device holds, which the caller
    // gives as held (what it wrote since it deleted them). A retry leaves the device as
    // one write would: it reads the actions back first, and a device that already holds
    // the new records counts as written, one that holds something else than held gets
    // held and the new records written anew.
    static void RsdCreateCKActions(quint32 address, const QByteArray& actions,
                                   const QByteArray& held);

    // The long-record transfers (one library call per field); each returns the status.
    static int RsdGetBkInstChunked(quint32 address, quint16 instance, quint16 bufferSize,
                                   quint16& access, QByteArray& record);
    static int RsdSetBkInstChunked(quint32 address, quint16 instance, bool create, quint16 access,
                                   const QByteArray& record);

    // The 3G network transfer over the 3G store (object 36): the text kinds '3'
    // (configuration) and '4' (contacts); each line of the text ends with a NUL byte.
    static void Rsd3GWrite(quint32 address, const QByteArray& networkName, char prefix,
                           const QByteArray& text);
    static QByteArray Rsd3GRead(quint32 address, const QByteArray& networkName, char prefix);
    static QByteArray Rsd3GInstanceId(const QByteArray& networkName);

    // The 8-bit sum of the bytes from the 1-based start up to the next NUL; length counts
    // those bytes and the NUL.
    static quint8 RsdByteSum(const QByteArray& text, int start, int& length);
};

// 0-9, A-Z, a-z, then "#" for 62 and "$" for 63 and above.
char RsdCrcChar(int value);

// Firmware-upgrade group.
class TRSdIFfFwrUpgrdIntrfce_cls {
  public:
    static void RsdUpgradeSwitchHCB(quint32 address = kRsdCableDevice);
    static void RsdUpgradeSwitchDevice(quint32 address);
    // Tolerates -1001; waits 500 ms after the call.
    static void RsdUpgradeShutupHandset();
    static void RsdUpgradeQueryPerfFreq();
    static void RsdSendUpgradeData(quint8 startMarker, const quint8* data, quint8 endMarker,
                                   int length, int pacing);
    // One poll (no retries); returns the status.
    static int RsdGetUpgradeAck();
};

// Checksum group: one byte into the library's running CRC-32 or CRC-16.
class TRSdRScCommInterface_cls {
  public:
    static void RsdEMcsCrc32(quint8 value, quint32& crc);
    static void RsdAddByteToCRC16ChkSum(quint8 value, RScCrc16Rec& record);
    // Helpers over whole blocks: the CRC-32 from FFFFFFFF hex, the CRC-16 from FFFF hex.
    static quint32 RsdCrc32Of(const QByteArray& bytes, quint32 crc = 0xFFFFFFFFu);
    static quint16 RsdCrc16Of(const QByteArray& bytes, quint16 crc = 0xFFFF);
};

// Whether the trace may show the text of this record or field: never for texts that
// hold "Password" or for the Control List's password items.
bool RsdMayTrace(quint32 address, quint16 instance, const QByteArray& text);

// The action records of a custom-key action buffer: up to its closing length byte 0, or
// up to the last record that ends within the buffer; records counts them when given.
QByteArray RsdActionRecords(const QByteArray& buffer, int* records = nullptr);

// Decodes a number stored in 7-bit groups (high bit: another byte follows) within the
// given bytes; used = 0 when the number runs past them.
quint32 RsdDecodeVarLenInt(const char* bytes, int available, int& used);
