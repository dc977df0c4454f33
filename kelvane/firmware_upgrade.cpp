// The firmware upgrade of the simulated radio system: devices switched into their boot
// loaders receive an image as the programmer sends it (command headers with a CRC-16,
// blocks of data with a CRC-32), acknowledge each block after a few polls, verify the
// whole image after the end command and, on the last reset command, start the new
// firmware: a device of the image's type then reports the image's release text as its
// version. Everything the devices receive is checked; a wrong packet is refused.
#include <algorithm>
#include <cstring>

#include "kelvane/simulator.h"

namespace kelvane {

namespace {

constexpr uint32_t kAddressSpace = 0x200000;  // device addresses of the largest image
constexpr uint32_t kMaxBlockBytes = 0x40000;
constexpr int kKindStart = 1;
constexpr int kKindEnd = 3;
constexpr int kKindReset = 4;
constexpr int kKindResetToo = 5;  // sent as a reset
constexpr int kResetRun = 2;      // the reset code that starts the new firmware

uint32_t bigEndian(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The device type carried in a command word: D800 | (type << 7) | command.
bool commandWord(const uint8_t* p, int& type, int& command) {
    const uint16_t word = static_cast<uint16_t>((p[0] << 8) | p[1]);
    if ((word & 0xF800) != 0xD800) return false;
    type = (word >> 7) & 0x0F;
    command = word & 0x7F;
    return true;
}

// The text at a device address of the image, as the devices' own version routine reads
// its release text: the last byte of each address unit, up to a NUL or 50 characters.
Bytes imageText(const Bytes& image, uint32_t rangeStart, uint32_t address, int width) {
    Bytes text;
    if (address < rangeStart || width < 1) return text;
    const uint64_t offset = uint64_t(address - rangeStart) * uint64_t(width);
    for (int i = 0; i < 50; ++i) {
        const uint64_t at = offset + uint64_t(i) * uint64_t(width) + uint64_t(width - 1);
        if (at >= image.size() || image[at] == '\0') break;
        text += image[at];
    }
    return text;
}

// Whether a device of this bus type runs firmware built for the image's device type.
bool runsImage(const Device& d, int imageType) {
    if (d.type == imageType) return true;
    const bool singleBox =
        imageType == 6 || imageType == 10 || imageType == 12 || imageType == 13 || imageType == 14;
    return singleBox && d.local;
}

}  // namespace

int32_t Simulator::switchForwarder(uint32_t address) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (int32_t s = resolve(address, d, object)) return s;
    if (!d->local || object != kDeviceObject) return KLV_BAD_OBJECT;
    upgrade_.forwarder = true;
    return KLV_OK;
}

int32_t Simulator::switchIntoUpgrade(uint32_t address) {
    Device* d = nullptr;
    uint32_t object = 0;
    // A device still in its boot loader (an upgrade failed or was aborted) takes the
    // switch again, so that the upgrade can be repeated.
    Device* waiting = linked_ ? deviceAtBase(address & kBaseMask) : nullptr;
    if (waiting && waiting->answers() && waiting->upgradeMode &&
        address == (waiting->base | kDeviceObject))
        return KLV_OK;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kDeviceObject) return KLV_BAD_OBJECT;
    d->upgradeMode = true;
    touch();
    return KLV_OK;
}

int32_t Simulator::shutUpHandset() {
    if (!upgradeLinked()) return KLV_NOT_LINKED;
    if (!hcb_) return KLV_REFUSED;
    if (upgrade_.handsetSilent) return KLV_HANDSET_SILENT;
    upgrade_.handsetSilent = true;
    return KLV_OK;
}

void Simulator::finishUpgrade() {
    const UpgradeState& u = upgrade_;
    Bytes release;
    if (u.verified && u.image.size() > 140) {
        const auto* p = reinterpret_cast<const uint8_t*>(u.image.data());
        release = imageText(u.image, u.rangeStart, bigEndian(p + 136),
                            static_cast<int>(bigEndian(p + 24)));
    }
    for (Device& d : devices_) {
        const bool upgrading = d.upgradeMode || (u.bootLink && d.local);
        if (!upgrading) continue;
        d.upgradeMode = false;
        if (!u.verified || !runsImage(d, u.deviceType)) continue;
        if (!versionAfterUpgrade_.isEmpty() && d.type == 1)
            d.version = versionAfterUpgrade_;
        else if (!release.empty())
            d.version = QString::fromLatin1(release.data(), static_cast<int>(release.size()));
    }
    if (u.verified) receivedImage_ = u.image;
    const bool bootLink = u.bootLink;
    upgrade_ = UpgradeState();
    upgrade_.bootLink = bootLink;
    touch();
}

void Simulator::verifyUpgrade() {
    UpgradeState& u = upgrade_;
    u.verified = false;
    u.image.clear();
    // The blocks must cover the range without a gap, from its start to its end.
    uint32_t at = u.rangeStart;
    Bytes image;
    for (const auto& [start, bytes] : u.blocks) {
        if (start != at) return;
        image += bytes;
        at = start + static_cast<uint32_t>(bytes.size() / std::max(1, u.width));
    }
    if (at != u.rangeEnd || u.blocks.empty()) return;
    u.image = image;
    u.verified = true;
}

int32_t Simulator::upgradeHeader(const uint8_t* data) {
    if (data[0] != 0xBE || data[1] != 0x08) return KLV_BAD_ARGUMENT;
    uint16_t crc = 0xFFFF;
    for (int i = 0; i < 12; ++i) crc = crc16Step(crc, data[i]);
    const uint16_t sent = static_cast<uint16_t>(data[12] | (data[13] << 8));
    if (static_cast<uint16_t>(~crc) != sent) return KLV_BAD_CHECKSUM;
    int type = 0, command = 0;
    if (!commandWord(data + 2, type, command) || command != 8) return KLV_BAD_ARGUMENT;
    UpgradeState& u = upgrade_;
    const int kind = data[4];
    if (kind == kKindReset || kind == kKindResetToo) {
        // A broadcast: devices that run their firmware already ignore it.
        if (type == kResetRun) finishUpgrade();
        return KLV_OK;
    }
    bool anyUpgrading = u.forwarder || u.bootLink;
    for (const Device& d : devices_) anyUpgrading = anyUpgrading || (d.answers() && d.upgradeMode);
    if (!anyUpgrading) return KLV_REFUSED;
    const uint32_t start = (uint32_t(data[5]) << 16) | (uint32_t(data[6]) << 8) | data[7];
    if (kind == kKindStart) {
        const uint32_t end = bigEndian(data + 8);
        if (end < start || end > kAddressSpace) return KLV_BAD_ARGUMENT;
        // The first start command of an upgrade (or of a repeated one) forgets what came
        // before; the further copies only confirm it.
        if (!u.started || u.expect != UpgradeState::Idle || !u.blocks.empty() ||
            u.ack != UpgradeState::NoAck || u.rangeStart != start || u.rangeEnd != end) {
            u.blocks.clear();
            u.verified = false;
            u.image.clear();
            u.ack = UpgradeState::NoAck;
        }
        u.started = true;
        u.deviceType = type;
        u.rangeStart = start;
        u.rangeEnd = end;
        u.expect = UpgradeState::Idle;
        return KLV_OK;
    }
    if (kind == kKindEnd) {
        if (!u.started || u.expect != UpgradeState::Idle) return KLV_REFUSED;
        if (type != u.deviceType || start != u.rangeStart) return KLV_BAD_ARGUMENT;
        u.ack = UpgradeState::EndAck;
        u.ackStatus = KLV_OK;
        u.ackWait = ackDelayPolls_;
        return KLV_OK;
    }
    return KLV_BAD_ARGUMENT;
}

int32_t Simulator::upgradeBlockPacket(uint8_t startMarker, const uint8_t* data, uint8_t endMarker,
                                      int32_t length) {
    UpgradeState& u = upgrade_;
    if (!u.started) return KLV_REFUSED;
    if (startMarker == 0x7E) {  // the block announcement: BE 08 and the data command word
        int type = 0, command = 0;
        if (length != 4 || data[0] != 0xBE || data[1] != 0x08 ||
            !commandWord(data + 2, type, command))
            return KLV_BAD_ARGUMENT;
        const int width = command & 0x1F;
        if ((command & 0x60) != 0x20 || width < 1 || type != u.deviceType) return KLV_BAD_ARGUMENT;
        u.width = width;
        u.expect = UpgradeState::Addresses;
        u.block.clear();
        u.crc = 0xFFFFFFFFu;
        u.crcBad = false;
        return KLV_OK;
    }
    if (endMarker == 0x7E) {  // the trailer
        if (u.expect != UpgradeState::Trailer || length != 2 || data[0] || data[1])
            return KLV_REFUSED;
        u.expect = UpgradeState::Idle;
        u.ack = UpgradeState::BlockAck;
        u.ackStatus = u.crcBad ? KLV_ACK_REPEAT : KLV_OK;
        u.ackWait = ackDelayPolls_;
        if (!u.crcBad) u.blocks[u.blockStart] = u.block;
        u.block.clear();
        return KLV_OK;
    }
    switch (u.expect) {
        case UpgradeState::Addresses: {
            if (length != 8) return KLV_BAD_ARGUMENT;
            const uint32_t start = bigEndian(data);
            const uint32_t end = bigEndian(data + 4);
            if (start < u.rangeStart || end > u.rangeEnd || end < start ||
                uint64_t(end - start) * uint64_t(u.width) > kMaxBlockBytes)
                return KLV_BAD_ARGUMENT;
            u.blockStart = start;
            u.blockEnd = end;
            u.expect = end == start ? UpgradeState::Crc : UpgradeState::Data;
            return KLV_OK;
        }
        case UpgradeState::Data: {
            const size_t expected = size_t(u.blockEnd - u.blockStart) * size_t(u.width);
            if (length < 1 || length > 512 || u.block.size() + size_t(length) > expected)
                return KLV_BAD_ARGUMENT;
            for (int i = 0; i < length; ++i) u.crc = crc32Step(u.crc, data[i]);
            u.block.append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
            if (u.block.size() == expected) u.expect = UpgradeState::Crc;
            return KLV_OK;
        }
        case UpgradeState::Crc:
            if (length != 4) return KLV_BAD_ARGUMENT;
            u.crcBad = bigEndian(data) != u.crc;
            u.expect = UpgradeState::Trailer;
            return KLV_OK;
        default:
            return KLV_REFUSED;
    }
}

int32_t Simulator::sendUpgradeData(uint8_t startMarker, const uint8_t* data, uint8_t endMarker,
                                   int32_t length, int32_t pacing) {
    if (!upgradeLinked()) return KLV_NOT_LINKED;
    if (length < 0 || length > 1024 || (length && !data) || pacing < 0) return KLV_BAD_ARGUMENT;
    if (startMarker == 0x7E && endMarker == 0x7E && length == 14) return upgradeHeader(data);
    bool anyUpgrading = upgrade_.forwarder || upgrade_.bootLink;
    for (const Device& d : devices_) anyUpgrading = anyUpgrading || (d.answers() && d.upgradeMode);
    if (!anyUpgrading) return KLV_REFUSED;
    return upgradeBlockPacket(startMarker, data, endMarker, length);
}

int32_t Simulator::getUpgradeAck() {
    if (!upgradeLinked()) return KLV_NOT_LINKED;
    UpgradeState& u = upgrade_;
    if (u.ack == UpgradeState::NoAck) return KLV_ACK_PENDING;
    if (u.ackWait > 0) {
        --u.ackWait;
        return KLV_ACK_PENDING;
    }
    const UpgradeState::Ack answered = u.ack;
    const int32_t status = u.ackStatus;
    u.ack = UpgradeState::NoAck;
    if (answered == UpgradeState::EndAck) {
        // The devices program the last block, then verify the whole image: the next
        // acknowledgement tells whether it is whole (4: send the upgrade again).
        verifyUpgrade();
        u.ack = UpgradeState::VerifyAck;
        u.ackWait = ackDelayPolls_;
        u.ackStatus = u.verified ? KLV_OK : KLV_ACK_REPEAT;
        if (u.verified && verifyRepeats_ > 0 && u.verifyRepeatsLeft < verifyRepeats_) {
            ++u.verifyRepeatsLeft;  // the scenario's verification failures
            u.ackStatus = KLV_ACK_REPEAT;
            u.verified = false;
        }
    }
    return status;
}

}  // namespace kelvane
