#ifndef KELVANE_H
#define KELVANE_H
/*
 * Kelvane device-access library: the C interface through which the programmer drives the
 * programming cable and the internal bus (PXB) of a Tessra radio system.
 *
 * Every function returns a signed 32-bit status, 0 for success unless noted. Integer
 * widths are those of the bus protocol: byte, 16-bit and 32-bit arguments are unsigned.
 * Texts are NUL-terminated byte strings in the radios' single-byte code page; a record
 * text joins its fields with the byte 04 hex, a loose-leaf field text ends each entry
 * with the byte 03 hex.
 *
 * Object address: the device base (bits 3FE00000 hex) OR an object number: 1 the device
 * itself, 13 hex its control object, a book id one of its lists. 3FE00001 hex is the
 * device at the end of the programming cable; a base of 0 also names that device.
 *
 * Where the bus protocol hands over an output buffer without its size, this interface
 * adds a capacity argument (marked "capacity" below); the library never writes past it.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KELVANE_BUILDING)
#define KELVANE_API __attribute__((visibility("default")))
#else
#define KELVANE_API
#endif

/* Statuses that callers act on. */
enum {
    KLV_OK = 0,
    KLV_SET_OK =
        2, /* IFbSetBkInstData: instance overwritten; IFdVerifyAdminPin: the program checks */
    KLV_ACK_REPEAT = 4,         /* IFfGetUpgrdCmndACK: send the block or the upgrade again */
    KLV_NO_FIELD = 8,           /* IFbGetFNData: no such field in the record */
    KLV_TOO_LONG = 17,          /* IFbGetBkInstData: record longer than the buffer */
    KLV_NOTHING = 22,           /* IFbDeleteBk: the book is empty; IFbCreateInstance: exists */
    KLV_ACK_PARTIAL = 32,       /* IFfGetUpgrdCmndACK: some devices did not answer */
    KLV_NO_PORT = -14,          /* IFlOpenComPort, IFlCreateLink: no such serial port */
    KLV_HANDSET_SILENT = -1001, /* IFfShutUpHandset: the handset is silent already */
    KLV_JB_NO_ANSWER = -1002,   /* IFlCreateLink: the junction box does not answer */
    KLV_NOT_LINKED = -1003,     /* no link is open */
    KLV_NO_ANSWER = -1004,      /* the addressed device does not answer (absent, upgrading) */
    KLV_BAD_OBJECT = -1005,     /* no such object on the device */
    KLV_BAD_INSTANCE = -1006,   /* no such instance, or an invalid instance number */
    KLV_BAD_FIELD = -1007,      /* invalid field number, or not a loose-leaf field */
    KLV_LOCKED = -1008,         /* the book or instance refuses changes */
    KLV_ACK_PENDING = -1009,    /* IFfGetUpgrdCmndACK: no acknowledgement yet */
    KLV_BUFFER = -1010,         /* the answer does not fit the caller's buffer */
    KLV_BAD_ARGUMENT = -1011,   /* an argument out of range */
    KLV_REFUSED = -1012,        /* not allowed in the device's present state */
    KLV_BAD_CHECKSUM = -1013,   /* a transferred part failed its checksum */
    KLV_FULL = -1014,           /* no room left on the device */
    KLV_PORT_BUSY = -1015,      /* the serial port is in use by another program */
    KLV_NO_ACTIONS = -1016,     /* IFbGetCKActnsData: no actions, or the buffer is too small */
    KLV_TOO_MANY = -1018        /* more than 10 devices on the bus */
};

/* ---- link ---- */

/* Names the serial device behind a 0-based port index (e.g. "/dev/ttyUSB0"). */
KELVANE_API int32_t IFlSetPortName(int32_t port, const char* deviceName);
KELVANE_API int32_t IFlOpenComPort(int32_t port, int32_t baud);
KELVANE_API int32_t IFlCreateLink(int32_t port);
/* capacity: entries of objects. */
KELVANE_API int32_t IFlGetNOSObjects(uint16_t* count, uint32_t* objects, uint16_t capacity);
/* Entries of 6 bytes: address (big-endian 32 bits), word (big-endian, bits 15-13 the
 * segment). *size: the buffer's size in, the bytes written out. */
KELVANE_API int32_t IFlGetIdentObjects(uint16_t* count, uint8_t* buffer, uint32_t* size);
KELVANE_API int32_t IFlCloseConnection(void);
/* Returns 0 when the cable is not attached to the handset. */
KELVANE_API uint16_t IFlIsConnectedToHCB(void);

/* ---- device data ---- */

KELVANE_API int32_t IFdSetPersonality(uint32_t address, const char* name);
KELVANE_API int32_t IFdSelectDevice(uint32_t address, uint8_t mode);
KELVANE_API int32_t IFdDeviceLed(uint32_t address);
KELVANE_API int32_t IFdGetVAF(uint32_t address, int32_t option, uint8_t* value);
/* serial: 8 bytes. */
KELVANE_API int32_t IFdGetESNAndProdName(uint32_t address, uint8_t* serial, uint16_t productSize,
                                         char* productName, char* deviceName,
                                         uint16_t deviceNameSize);
KELVANE_API int32_t IFdGetDevType(uint32_t address, uint8_t* type);
/* capacity: bytes of version. */
KELVANE_API int32_t IFdGetVersion(uint32_t address, char* version, uint16_t capacity);
KELVANE_API int32_t IFdVerifyAdminPin(const char* pin, uint8_t* accepted);

/* ---- books ---- */

KELVANE_API int32_t IFbMarkInUse(uint32_t address, uint8_t inUse);
KELVANE_API int32_t IFbJBNVEnableUpdates(uint32_t address, uint16_t mode);
/* capacity: bytes of text. */
KELVANE_API int32_t IFbGetLlFNData(uint32_t address, uint16_t instance, uint16_t field,
                                   uint16_t count, char* text, uint16_t capacity);
KELVANE_API int32_t IFbSetLlFNData(uint32_t address, uint16_t instance, uint16_t field,
                                   const char* text);
KELVANE_API int32_t IFbDelLlFNData(uint32_t address, uint16_t instance, uint16_t field,
                                   uint16_t first, uint16_t count);
KELVANE_API int32_t IFbGetFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t size,
                                 char* text);
KELVANE_API int32_t IFbGetAccInst(uint32_t address, uint16_t instance, uint16_t* access);
KELVANE_API int32_t IFbGetBkInstData(uint32_t address, uint16_t instance, char* record,
                                     uint16_t* access, uint16_t size);
/* capacity: entries of instances. */
KELVANE_API int32_t IFbGetBkInstNums(uint32_t address, uint16_t* count, uint16_t* instances,
                                     uint16_t capacity);
KELVANE_API int32_t IFbGetAccBk(uint32_t address, uint16_t* access);
KELVANE_API int32_t IFbGetAccField(uint32_t address, uint16_t instance, uint16_t field,
                                   uint16_t* access);
KELVANE_API int32_t IFbCreateInstance(uint32_t address, uint16_t instance, uint16_t size,
                                      const uint8_t* data);
KELVANE_API int32_t IFbSetOneBkItemData(uint32_t address, uint16_t instance, uint16_t field,
                                        uint8_t flag, const char* value, uint16_t access);
KELVANE_API int32_t IFbSetAccInst(uint32_t address, uint16_t instance, uint16_t access);
KELVANE_API int32_t IFbSetBkInstData(uint32_t address, uint16_t instance, uint8_t create,
                                     const char* record, uint16_t access);
KELVANE_API int32_t IFbSetAccBk(uint32_t address, uint16_t access);
KELVANE_API int32_t IFbSetAccField(uint32_t address, uint16_t instance, uint16_t field,
                                   uint16_t access);
KELVANE_API int32_t IFbDeleteBk(uint32_t address);
/* The action buffer: records of a length byte n and n bytes (key id in 7-bit groups, then
 * the action bytes), ended by a length byte 0. */
KELVANE_API int32_t IFbGetCKActnsData(uint32_t address, uint16_t size, uint8_t* buffer);
KELVANE_API int32_t IFbDeleteCKActns(uint32_t address);
KELVANE_API int32_t IFbCrCKActn(uint32_t address, const uint8_t* actions);

/* ---- firmware upgrade ---- */

KELVANE_API int32_t IFfSwitchPXBDeviceFrwrdrMd(uint32_t address);
KELVANE_API int32_t IFfSwitchDevIntoUpgrdMode(uint32_t address);
KELVANE_API int32_t IFfShutUpHandset(void);
KELVANE_API int32_t IFfQueryPerfFreq(void);
KELVANE_API int32_t IFfSendUpgrdData(uint8_t startMarker, const uint8_t* data, uint8_t endMarker,
                                     int32_t length, int32_t pacing);
KELVANE_API int32_t IFfGetUpgrdCmndACK(void);

/* ---- checksums ---- */

typedef struct RScCrc16Rec {
    uint16_t crc;
    uint16_t sum;
} RScCrc16Rec;

/* Adds one byte to a running CRC-32 (reflected, polynomial 04C11DB7 hex, no final XOR). */
KELVANE_API int32_t RScEMcsCrc32(uint8_t value, uint32_t* crc);
/* Adds one byte to a running CRC-16 (polynomial 1021 hex, most significant bit first). */
KELVANE_API int32_t RScAddByteToCRC16ChkSum(uint8_t value, RScCrc16Rec* record);

/* ---- maintenance and test hooks ---- */

/* Loads the radio system from a scenario file (NULL: $KELVANE_SCENARIO, else the default
 * scenario beside the library), after saving the present one. Closes the link and reopens
 * the journal ($KELVANE_JOURNAL). Returns 0, or KLV_BAD_ARGUMENT for an unreadable file. */
KELVANE_API int32_t KlvReloadScenario(const char* path);
/* Writes the radio system's state back to its scenario file now. */
KELVANE_API int32_t KlvSaveScenario(void);
/* The last firmware image the devices verified in an upgrade (memory only): *size
 * receives its size; it is copied into buffer when it fits capacity (else KLV_BUFFER). */
KELVANE_API int32_t KlvUpgradedImage(uint8_t* buffer, uint32_t capacity, uint32_t* size);

#ifdef __cplusplus
}
#endif

#endif
