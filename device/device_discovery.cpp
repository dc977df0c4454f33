/*
 * Turns the link library's object lists into device descriptors and works on lists of those
 * descriptors. SldEnumerateDevices picks one of two listing paths and turns the raw objects into
 * TSldObjectEntry values through SldIdentityEntries or SldNetworkDeviceEntries. It then reads each
 * entry's descriptor with SldReadDescriptor. The other routines only read or change a descriptor
 * list the caller holds: the default selection, duplicate checks, image choice, renaming through
 * the library and the segment layout of the tree.
 */
#include "device/device_discovery.h"

#include <algorithm>
#include <cstring>

#include "device/device_strings.h"
#include "device/firmware_version.h"
#include "profile/errors.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

namespace {

using Link = TRSdIFlTessraLinkCntrl_cls;
using Dev = TRSdIFdDevDataAccIntrfce_cls;

// The sizes of the descriptor's text buffers.
constexpr quint16 kProductNameBuffer = 50;
constexpr quint16 kDeviceNameBuffer = kSldMaxDeviceName + 1;  // the name and its NUL

}  // namespace

QList<TSldObjectEntry> SldIdentityEntries(quint16 count, const quint8* buffer, quint32 bufferSize) {
    // The product is formed in 64 bits so a large count cannot wrap. With the 384-byte size handed
    // over, 64 entries fit, and a count of 65 (390 bytes) raises.
    if (static_cast<quint64>(count) * kSldIdentEntryBytes > bufferSize)
        GmnRaiseError(rsd_text::kConfiguration, count);
    QList<TSldObjectEntry> entries;
    for (int i = 0; i < count; ++i) {
        const quint8* e = buffer + i * kSldIdentEntryBytes;
        TSldObjectEntry entry;
        entry.address = (quint32(e[0]) << 24) | (quint32(e[1]) << 16) | (quint32(e[2]) << 8) | e[3];
        // Example: bytes 00 12 34 56 A0 00 give address 0x00123456 and word 0xA000. Shifting that
        // word right by 13 leaves its top three bits, so the segment is 5.
        entry.segment = static_cast<quint16>(((quint16(e[4]) << 8) | e[5]) >> 13);
        entries << entry;
    }
    return entries;
}

QList<TSldObjectEntry> SldNetworkDeviceEntries(quint16 count, const quint32* objects,
                                               quint32 capacity) {
    if (count > capacity) GmnRaiseError(rsd_text::kConfiguration, count);
    QList<TSldObjectEntry> entries;
    for (int i = 0; i < count; ++i)
        if ((objects[i] & 0xFFF) == kRsdDeviceObject) entries << TSldObjectEntry{objects[i], 0};
    return entries;
}

quint8 SldDeviceTypeOf(quint8 reported) {
    return reported == '?' ? quint8(kSldUnknownDevice) : reported;
}

QByteArray SldFormatSerial(const quint8* serial) {
    return RsdFormatSerial(serial);
}

TIDevDesc_Type SldReadDescriptor(const TSldObjectEntry& entry) {
    TIDevDesc_Type d;
    d.address = entry.address;
    d.segment = entry.segment;
    d.deviceType = SldDeviceTypeOf(Dev::RsdGetDevType(d.address));
    char product[kProductNameBuffer] = {};
    char name[kDeviceNameBuffer] = {};
    // Both text buffers start zeroed and their sizes are passed along with them, so whatever the
    // library writes has a defined end inside the array.
    Dev::RsdGetESNProd(d.address, d.rawSerial, kProductNameBuffer, product, name,
                       kDeviceNameBuffer);
    // qstrnlen stops at the first NUL or at the buffer's end, so a name that fills the whole
    // buffer without a NUL is still cut to the buffer's size.
    d.productName = QByteArray(product, static_cast<int>(qstrnlen(product, sizeof product)));
    d.deviceName = QByteArray(name, static_cast<int>(qstrnlen(name, sizeof name)));
    d.version = Dev::RsdGetVersion(d.address);
    d.serialNumber = SldFormatSerial(d.rawSerial);
    return d;
}

void SldEnumerateDevices(QList<TIDevDesc_Type>& devices) {
    QList<TSldObjectEntry> entries;
    // The identity-object path is taken when this version comparison returns zero or less; any
    // other result takes the network-object path.
    if (TFirmwareDownload::CompareDeviceVersion(rsd_text::kIdentObjectsVersion, kRsdCableDevice) <=
        0) {
        quint8 buffer[kSldIdentBufferBytes] = {};
        quint16 count = 0;
        quint32 size = kSldIdentBufferSize;
        // The library fills count, and SldIdentityEntries then raises when that many 6-byte
        // entries exceed the size that was handed over.
        Link::RsdGetIdentObjects(count, buffer, size);
        entries = SldIdentityEntries(count, buffer, kSldIdentBufferSize);
    } else {
        std::vector<quint32> objects(kSldNetworkObjectCapacity, 0);
        quint16 count = 0;
        Link::RsdGetNOSObjects(count, objects.data(), kSldNetworkObjectCapacity);
        entries = SldNetworkDeviceEntries(count, objects.data(), kSldNetworkObjectCapacity);
    }
    for (const TSldObjectEntry& entry : entries) devices << SldReadDescriptor(entry);
}

bool SldHasDuplicateSelection(const QList<TIDevDesc_Type>& devices) {
    for (int i = 0; i < devices.size(); ++i) {
        // Only pairs of selected descriptors count. Starting j after i checks each pair once, and
        // it also keeps a descriptor from matching itself.
        if (!devices[i].selected) continue;
        for (int j = i + 1; j < devices.size(); ++j)
            if (devices[j].selected && devices[j].productName == devices[i].productName)
                return true;
    }
    return false;
}

bool SldHasNamesake(const QList<TIDevDesc_Type>& devices, int index) {
    for (int j = 0; j < devices.size(); ++j)
        if (j != index && devices[j].productName == devices[index].productName) return true;
    return false;
}

void SldSelectDefaults(QList<TIDevDesc_Type>& devices) {
    for (TIDevDesc_Type& d : devices) d.selected = false;
    for (TIDevDesc_Type& d : devices) {
        // At most one JB Unit and one RF Unit end up selected. A JB Unit that is not on segment 0
        // is never chosen by default.
        if (d.segment == 0 && d.deviceName == rsd_text::kJbUnitName) {
            d.selected = true;
            break;
        }
    }
    for (TIDevDesc_Type& d : devices) {
        if (d.deviceName == rsd_text::kRfUnitName) {
            d.selected = true;
            break;
        }
    }
}

int SldDeviceImageIndex(const TIDevDesc_Type& device) {
    switch (device.deviceType) {
        case kSldRfUnit:
            return kSldImageRf;
        case kSldRemoteInterface:
            return kSldImageRemoteInterface;
        case kSldJunctionBox:
            // Junction boxes are told apart by their device name. The modem and fax adaptors get
            // their own images, and any other name gets the plain junction box image.
            if (device.deviceName == rsd_text::kModemAdaptorName) return kSldImageModemAdaptor;
            if (device.deviceName == rsd_text::kFaxAdaptorName) return kSldImageFaxAdaptor;
            return kSldImageJunctionBox;
        default:
            return kSldImageUnknown;
    }
}

QByteArray SldSetDeviceName(quint32 address, const QByteArray& name) {
    // The name is cut to 35 bytes and then at its first NUL. So "ab", NUL, "cd" is written as
    // "ab", and that cut name is what gets returned.
    QByteArray cut = name.left(kSldMaxDeviceName);
    const int nul = cut.indexOf('\0');
    if (nul >= 0) cut.truncate(nul);
    Dev::RsdSetPersonality(address, cut);
    return cut;
}

TSldTreeLayout SldTreeLayout(const QList<TIDevDesc_Type>& devices) {
    TSldTreeLayout layout;
    int counter = 1;
    for (const TIDevDesc_Type& d : devices) {
        // The first pass counts a node each time a segment passes the counter, which then jumps
        // past that segment. For segments 0, 2, 3, 6 it counts at 2 (the counter becomes 3) and
        // again at 6, giving 2.
        if (d.segment > counter) {
            ++layout.remoteNodes;
            counter = d.segment + 1;
        }
    }
    for (const TIDevDesc_Type& d : devices) {
        // Segment s maps to node (s + 1) / 2. In the same example the nodes are 0, 1, 2 and 3, so
        // remoteNodes grows from 2 to 3 to hold the last device.
        const int node = (d.segment + 1) / 2;
        layout.remoteNodes = std::max(layout.remoteNodes, node);
        layout.nodeOfDevice << node;
    }
    return layout;
}
