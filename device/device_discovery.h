#pragma once
// The devices on the radio system's bus (the PXB): listing them as device descriptors,
// the default selection, duplicate checks and renaming. The device selection dialog
// (device/ui/device_selection_dialog.h), the programming engine and the remote-interface
// settings use these routines; they need an open link.

#include <QByteArray>
#include <QList>

#include "device/device_access.h"

// Device types as the devices report them.
enum TSldDeviceType : quint8 {
    kSldUnknownDevice = 0,  // also a type the device did not report
    kSldRfUnit = 1,
    kSldJunctionBox = 2,
    kSldRemoteInterface = 3,
};

// Images of the device views.
enum TSldImage : int {
    kSldImageNone = -1,
    kSldImageUnknown = 0,
    kSldImageRf = 1,
    kSldImageJunctionBox = 2,
    kSldImageRemoteInterface = 3,
    kSldImageModemAdaptor = 4,
    kSldImageFaxAdaptor = 5,
    kSldImageSystem = 6,
    kSldImageLocating = 7,
    kSldImageSegment = 9,
    kSldImageSelected = 11,
    kSldImageCount = 12,
};

// Buffers of the two object lists.
constexpr int kSldIdentBufferBytes = 400;
constexpr quint32 kSldIdentBufferSize = 384;  // the size handed to the library
constexpr int kSldIdentEntryBytes = 6;
constexpr quint16 kSldNetworkObjectCapacity = 4004 / 4;
// A device name holds at most 35 characters (its field on the device keeps a NUL after them).
constexpr int kSldMaxDeviceName = 35;

// One device object found on the bus, before its descriptor is read.
struct TSldObjectEntry {
    quint32 address = 0;
    quint16 segment = 0;
    bool operator==(const TSldObjectEntry& o) const {
        return address == o.address && segment == o.segment;
    }
};

// The entries of an identity-object list: count 6-byte entries (big-endian address, then
// a big-endian word whose top three bits are the segment). A count whose entries do not
// fit the buffer raises "The Programmer could not determine the configuration ...".
QList<TSldObjectEntry> SldIdentityEntries(quint16 count, const quint8* buffer, quint32 bufferSize);
// The device objects (low 12 bits 1) among count network objects, all on segment 0; a
// count beyond the array's capacity raises as above.
QList<TSldObjectEntry> SldNetworkDeviceEntries(quint16 count, const quint32* objects,
                                               quint32 capacity);

// The type a device reported; the placeholder of a type that was not reported ("?")
// reads as unknown.
quint8 SldDeviceTypeOf(quint8 reported);
// Reads one device's type, serial number, product and device names and version.
TIDevDesc_Type SldReadDescriptor(const TSldObjectEntry& entry);
// The serial-number text of the 8 serial-number bytes.
QByteArray SldFormatSerial(const quint8* serial);

// Appends the devices on the bus to the list: through the identity objects when the
// device on the cable runs version V2.00 or above, else through the network objects.
// Library failures raise (RuvoGeneralError).
void SldEnumerateDevices(QList<TIDevDesc_Type>& devices);

// True when two different selected descriptors have the same product name.
bool SldHasDuplicateSelection(const QList<TIDevDesc_Type>& devices);
// True when another device of the list has the device's product name (the list view of
// the duplicate resolution shows only those).
bool SldHasNamesake(const QList<TIDevDesc_Type>& devices, int index);
// Clears every selected flag, then selects the first "JB Unit" on segment 0 and the first
// "RF Unit" on any segment.
void SldSelectDefaults(QList<TIDevDesc_Type>& devices);
// The device image of a descriptor.
int SldDeviceImageIndex(const TIDevDesc_Type& device);
// Writes a device name (cut to what the device holds); returns the name written, which
// the caller stores as the descriptor's device name.
QByteArray SldSetDeviceName(quint32 address, const QByteArray& name);

// Where the tree view shows the devices: segment node 0 is the local segment, nodes 1 and
// up the remote segments, each a child of the one before. remoteNodes segment nodes
// are made as the devices of the list come in (one for each device whose segment lies
// beyond the nodes so far); a device on segment s belongs to node ceil(s / 2), and the
// chain is extended when that node was not made, so that every device is shown.
struct TSldTreeLayout {
    int remoteNodes = 0;
    QList<int> nodeOfDevice;  // by device index
};
TSldTreeLayout SldTreeLayout(const QList<TIDevDesc_Type>& devices);
