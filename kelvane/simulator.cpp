/*
 * Emulates a bus of devices behind a serial link, held in one process-wide Simulator returned by
 * sim(). Each API call splits its address into a device base and an object; resolve, resolveBook
 * and resolveInstance then check the link, the device's answer, book and instance locks and the
 * login rule before the call reads or changes in-memory books, instances, fields, loose-leaf lists
 * or custom-key actions. createLink must succeed before any of these calls, and closeConnection
 * ends the link and calls saveIfDirty when something was open. The 3G store object is a separate
 * text store: createInstance sends its commands, getBkInstData reads its chunks, and transfer_
 * carries the state between calls.
 */
#include "kelvane/simulator.h"

#include <algorithm>
#include <cstring>

#include "kelvane/remote_interface.h"

namespace kelvane {

Simulator& sim() {
    // The instance is built on the first call, and C++ makes this one-time initialisation
    // thread-safe.
    static Simulator instance;
    return instance;
}

namespace {

// Builds the standard reflected CRC-32 table (polynomial 0xEDB88320) on first use and returns that
// same table afterwards.
const uint32_t* crc32Table() {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            table[i] = c;
        }
        made = true;
    }
    return table;
}

// Copies a text into a caller buffer of the given capacity; false when it does not fit.
bool putText(char* out, size_t capacity, const Bytes& text) {
    // The text must fit whole: 5 bytes need capacity 6. Nothing is written on failure.
    if (!out || capacity == 0 || text.size() + 1 > capacity) return false;
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return true;
}

// Copies at most capacity - 1 bytes and the terminating NUL.
void putTextCut(char* out, size_t capacity, const Bytes& text) {
    // "ABCDEF" into capacity 4 gives "ABC". A null or zero-capacity buffer is left untouched.
    if (!out || capacity == 0) return;
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// The result always has at least one part, and a trailing separator gives a trailing empty part.
// "a",sep,"b",sep gives "a", "b" and ""; empty text gives one empty part.
std::vector<Bytes> split(const Bytes& text, char separator) {
    std::vector<Bytes> parts;
    Bytes piece;
    for (char c : text) {
        if (c == separator) {
            parts.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    parts.push_back(piece);
    return parts;
}

bool isControlBook(int id) {
    // setLlFNData lets field 2 of books 20 to 24 take list entries.
    return id >= 20 && id <= 24;
}

// Decodes a 7-bit-group number; 0 bytes used when it runs past the end.
uint32_t decodeVarLen(const uint8_t* p, size_t n, size_t& used) {
    // Reads big-endian 7-bit groups, where a set high bit means more bytes follow, up to five
    // bytes. 0x81 0x05 gives 133 with used 2. If the input ends with the high bit still set, used
    // is 0.
    uint32_t v = 0;
    for (used = 0; used < n && used < 5;) {
        const uint8_t b = p[used++];
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return v;
    }
    used = 0;
    return 0;
}

}  // namespace

uint32_t crc32Step(uint32_t crc, uint8_t value) {
    // Processes one byte of the table-driven reflected CRC-32. The caller supplies the starting
    // value and any final inversion.
    return crc32Table()[(crc ^ value) & 0xFF] ^ (crc >> 8);
}

uint16_t crc16Step(uint16_t crc, uint8_t value) {
    // Processes one byte of the MSB-first CRC-16 with polynomial 0x1021: the byte is shifted in at
    // the top, then eight shift steps run.
    crc ^= static_cast<uint16_t>(value) << 8;
    for (int k = 0; k < 8; ++k)
        crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                             : static_cast<uint16_t>(crc << 1);
    return crc;
}

// ---------------------------------------------------------------- fault rules

FaultOutcome Simulator::applyFaults(const char* call, bool hasAddress, uint32_t address) {
    FaultOutcome out;
    if (faults_.empty()) return out;
    const QString name = QString::fromLatin1(call);
    // Every rule is checked on each call, so several rules can act together. Latencies add up, the
    // checksum and stall flags combine, and only the first matching rule with a status sets the
    // failure.
    for (FaultRule& r : faults_) {
        // A call of "*" matches every call. A call ending in "*" matches by prefix, so "get*"
        // matches getVAF; otherwise the name must be equal.
        if (r.call != QLatin1String("*")) {
            if (r.call.endsWith(QLatin1Char('*'))) {
                if (!name.startsWith(r.call.left(r.call.size() - 1))) continue;
            } else if (r.call != name) {
                continue;
            }
        }
        if (r.hasAddress && (!hasAddress || address != r.address)) continue;
        // A base rule matches the address's base. A rule for kLocalBase also matches base 0, which
        // deviceAtBase treats as the same local device.
        if (r.hasBase && (!hasAddress || ((address & kBaseMask) != r.base &&
                                          !(r.base == kLocalBase && (address & kBaseMask) == 0))))
            continue;
        // seen counts every match, even after the rule is used up. The first after matches pass
        // unchanged, and a non-negative times caps the firings: after 2 with times 1 fires on the
        // third match only.
        ++r.seen;
        if (r.seen <= r.after) continue;
        if (r.times >= 0 && r.fired >= r.times) continue;
        ++r.fired;
        out.latencyMs += r.latencyMs;
        if (r.checksum) out.corruptChecksum = true;
        if (r.stall) out.stall = true;
        // drop acts only on a rule with a base, and marks the device at that base.
        if (r.drop && r.hasBase) {
            if (Device* d = deviceAtBase(r.base)) d->dropped = true;
        }
        if (r.hasStatus && !out.fail) {
            out.fail = true;
            out.afterCall = r.lostAnswer;
            out.status = r.status;
        }
    }
    return out;
}

// ---------------------------------------------------------------- addressing

Device* Simulator::localDevice() {
    for (Device& d : devices_)
        if (d.local) return &d;
    return nullptr;
}

Device* Simulator::deviceAtBase(uint32_t base) {
    // Base 0 and kLocalBase both name the local device.
    if (base == 0 || base == kLocalBase) return localDevice();
    for (Device& d : devices_)
        if (d.base == base) return &d;
    return nullptr;
}

std::vector<Device*> Simulator::busDevices() {
    std::vector<Device*> list;
    for (Device& d : devices_)
        if (d.answers()) list.push_back(&d);
    return list;
}

// Fails with KLV_NOT_LINKED before a link, KLV_BAD_OBJECT for bits outside the base and object
// masks, and KLV_NO_ANSWER for an unknown, silent or upgrading device. Callers use if (s = ...)
// return s, so KLV_OK must be zero.
int32_t Simulator::resolve(uint32_t address, Device*& device, uint32_t& object) {
    device = nullptr;
    if (!linked_) return KLV_NOT_LINKED;
    if (address & ~(kBaseMask | kObjectMask)) return KLV_BAD_OBJECT;
    object = address & kObjectMask;
    device = deviceAtBase(address & kBaseMask);
    if (!device || !device->answers()) return KLV_NO_ANSWER;
    if (device->upgradeMode) return KLV_NO_ANSWER;
    return KLV_OK;
}

// The object part must be one of the device's book ids. For writes a locked book is refused, and a
// login is demanded only when requireLogin_ is set and adminCheck_ is "device".
int32_t Simulator::resolveBook(uint32_t address, Device*& device, Book*& book, bool forWrite) {
    uint32_t object = 0;
    book = nullptr;
    if (int32_t s = resolve(address, device, object)) return s;
    auto it = device->books.find(static_cast<int>(object));
    if (it == device->books.end()) return KLV_BAD_OBJECT;
    book = &it->second;
    if (forWrite) {
        if (book->locked) return KLV_LOCKED;
        if (requireLogin_ && adminCheck_ == QLatin1String("device") && !loggedIn_)
            return KLV_REFUSED;
    }
    return KLV_OK;
}

// Adds the instance check: an instance number above kMaxInstance or an unknown number gives
// KLV_BAD_INSTANCE, and a locked instance refuses writes even in an unlocked book.
int32_t Simulator::resolveInstance(uint32_t address, uint16_t instance, Book*& book,
                                   Instance*& inst, bool forWrite) {
    Device* device = nullptr;
    inst = nullptr;
    if (int32_t s = resolveBook(address, device, book, forWrite)) return s;
    if (instance > kMaxInstance) return KLV_BAD_INSTANCE;
    auto it = book->instances.find(instance);
    if (it == book->instances.end()) return KLV_BAD_INSTANCE;
    inst = &it->second;
    if (forWrite && inst->locked) return KLV_LOCKED;
    return KLV_OK;
}

int32_t Simulator::checkField(const Book& book, uint16_t field) const {
    // A book with maxFields 0 rejects every field.
    if (field < 1 || field > book.maxFields) return KLV_BAD_FIELD;
    return KLV_OK;
}

bool Simulator::isLooseLeaf(const Book& book, const Instance& inst, int field) const {
    // A field is loose-leaf for the whole book, or for one instance that has a list for it, as
    // seeded for item 108 or created by setLlFNData on a Control List book.
    return book.looseLeafFields.count(field) > 0 || inst.looseLeaf.count(field) > 0;
}

Bytes Simulator::fieldText(const Book& book, const Instance& inst, int field) const {
    // A loose-leaf field reads as its entry count in decimal: three entries give "3" and no list
    // gives "0". A field past the stored ones reads empty.
    if (isLooseLeaf(book, inst, field)) {
        auto it = inst.looseLeaf.find(field);
        return std::to_string(it == inst.looseLeaf.end() ? 0 : it->second.size());
    }
    if (field < 1 || field > static_cast<int>(inst.fields.size())) return Bytes();
    return inst.fields[static_cast<size_t>(field - 1)];
}

Bytes Simulator::recordText(const Book& book, const Instance& inst) const {
    // Fields are joined by 0x04, loose-leaf ones as counts: "A" and a loose-leaf field with two
    // entries give "A",0x04,"2". Only stored fields are included.
    Bytes text;
    for (int f = 1; f <= static_cast<int>(inst.fields.size()); ++f) {
        if (f > 1) text += '\x04';
        text += fieldText(book, inst, f);
    }
    return text;
}

// ---------------------------------------------------------------- link

int32_t Simulator::setPortName(int32_t port, const char* name) {
    // Ports 0 to 255 are accepted; a null name clears the entry.
    if (port < 0 || port > 255) return KLV_BAD_ARGUMENT;
    portNames_[port] = name ? QString::fromLocal8Bit(name) : QString();
    return KLV_OK;
}

int32_t Simulator::openComPort(int32_t port, int32_t baud) {
    // Any open link is closed first, even when the checks below then fail. Only the port is
    // recorded; a link still needs createLink.
    closeConnection();
    if (port < 0 || port >= portCount_) return KLV_NO_PORT;
    if (busyPorts_.count(port)) return KLV_PORT_BUSY;
    static const int kRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    if (std::find(std::begin(kRates), std::end(kRates), baud) == std::end(kRates))
        return KLV_BAD_ARGUMENT;
    openPort_ = port;
    return KLV_OK;
}

int32_t Simulator::createLink(int32_t port) {
    if (port < 0 || port >= portCount_) return KLV_NO_PORT;
    if (busyPorts_.count(port)) return KLV_PORT_BUSY;
    // Only radioPort_ has a device on it, so any other valid, free port answers nothing.
    if (port != radioPort_) return KLV_NO_ANSWER;  // nothing on that port
    Device* local = localDevice();
    // When jbAnswers_ is false but the local device answers, the port opens in boot-link mode. The
    // call returns KLV_JB_NO_ANSWER in both cases.
    if (!jbAnswers_ || !local || !local->answers()) {
        // The cable device sits in its boot loader: it answers the upgrade commands only.
        if (local && local->answers()) {
            openPort_ = port;
            upgrade_.bootLink = true;
        }
        return KLV_JB_NO_ANSWER;
    }
    // A new link starts logged out, with no 3G transfer in progress.
    openPort_ = port;
    linked_ = true;
    loggedIn_ = false;
    transfer_ = Transfer3G();
    return KLV_OK;
}

int32_t Simulator::getNOSObjects(uint16_t* count, uint32_t* objects, uint16_t capacity) {
    // objects may be null only when capacity is 0.
    if (!count || (!objects && capacity)) return KLV_BAD_ARGUMENT;
    if (!linked_) return KLV_NOT_LINKED;
    const std::vector<Device*> devices = busDevices();
    if (devices.size() > kMaxBusDevices) return KLV_TOO_MANY;
    std::vector<uint32_t> list;
    // Each answering device lists its device object. Unless it is upgrading, it also lists its
    // control object and one address per book, so a device with three books gives five addresses.
    for (Device* d : devices) {
        list.push_back(d->base | kDeviceObject);
        if (d->upgradeMode) continue;
        list.push_back(d->base | kControlObject);
        for (const auto& b : d->books) list.push_back(d->base | static_cast<uint32_t>(b.first));
    }
    // When the list exceeds capacity, nothing is copied and count is left unset.
    if (list.size() > capacity) return KLV_BUFFER;
    std::copy(list.begin(), list.end(), objects);
    *count = static_cast<uint16_t>(list.size());
    return KLV_OK;
}

int32_t Simulator::getIdentObjects(uint16_t* count, uint8_t* buffer, uint32_t* size) {
    if (!count || !buffer || !size) return KLV_BAD_ARGUMENT;
    if (!linked_) return KLV_NOT_LINKED;
    const std::vector<Device*> devices = busDevices();
    if (devices.size() > kMaxBusDevices) return KLV_TOO_MANY;
    // On entry *size is the buffer size; on return it is the number of bytes written, six per
    // device.
    if (devices.size() * 6 > *size) return KLV_BUFFER;
    uint8_t* p = buffer;
    for (Device* d : devices) {
        const uint32_t a = d->base | kDeviceObject;
        // Each device gets its address, most significant byte first, then a word with the
        // segment's low three bits at the top: segment 5 gives A0 00.
        const uint16_t w = static_cast<uint16_t>((d->segment & 7) << 13);
        *p++ = static_cast<uint8_t>(a >> 24);
        *p++ = static_cast<uint8_t>(a >> 16);
        *p++ = static_cast<uint8_t>(a >> 8);
        *p++ = static_cast<uint8_t>(a);
        *p++ = static_cast<uint8_t>(w >> 8);
        *p++ = static_cast<uint8_t>(w);
    }
    *count = static_cast<uint16_t>(devices.size());
    *size = static_cast<uint32_t>(devices.size() * 6);
    return KLV_OK;
}

int32_t Simulator::closeConnection() {
    // Saving happens only when a link or a port was open, so a repeated close does not save again.
    const bool was = linked_ || openPort_ >= 0;
    linked_ = false;
    loggedIn_ = false;
    openPort_ = -1;
    transfer_ = Transfer3G();
    upgrade_ = UpgradeState();  // devices in their boot loaders stay there
    for (Device& d : devices_) d.locating = false;
    if (was) saveIfDirty();
    return KLV_OK;
}

uint16_t Simulator::isConnectedToHCB() const {
    return (linked_ && hcb_) ? 1 : 0;
}

// ---------------------------------------------------------------- device data

int32_t Simulator::setPersonality(uint32_t address, const char* name) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kDeviceObject) return KLV_BAD_OBJECT;
    if (!name) return KLV_BAD_ARGUMENT;
    const size_t n = std::strlen(name);
    if (n > 35) return KLV_BAD_ARGUMENT;  // a 36-byte field on the device: 35 and a NUL
    // The name is decoded as Latin-1, matching how readers convert it back with toLatin1.
    d->name = QString::fromLatin1(name, static_cast<int>(n));
    touch();
    return KLV_OK;
}

int32_t Simulator::selectDevice(uint32_t address, uint8_t mode) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kControlObject) return KLV_BAD_OBJECT;
    // Mode 60 turns locating on and mode 0 turns it off; closeConnection also clears it.
    if (mode != 0 && mode != 60) return KLV_BAD_ARGUMENT;
    d->locating = mode == 60;
    return KLV_OK;
}

int32_t Simulator::deviceLed(uint32_t address) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kDeviceObject && object != kControlObject) return KLV_BAD_OBJECT;
    // The request is only counted. It is accepted on either the device object or the control
    // object.
    ++d->ledFlashes;
    return KLV_OK;
}

int32_t Simulator::getVAF(uint32_t address, int32_t option, uint8_t* value) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (!value) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kDeviceObject) return KLV_BAD_OBJECT;
    // option indexes the device's vaf bytes and must be in range.
    if (option < 0 || option >= static_cast<int32_t>(d->vaf.size())) return KLV_BAD_ARGUMENT;
    *value = d->vaf[static_cast<size_t>(option)];
    return KLV_OK;
}

int32_t Simulator::getESNAndProdName(uint32_t address, uint8_t* serial, uint16_t productSize,
                                     char* productName, char* deviceName, uint16_t deviceNameSize) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (!serial || !productName || !deviceName || productSize == 0 || deviceNameSize == 0)
        return KLV_BAD_ARGUMENT;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kDeviceObject) return KLV_BAD_OBJECT;
    // serial must hold 8 bytes. The names are cut to fit, unlike the version in getVersion.
    std::memcpy(serial, d->serial, 8);
    putTextCut(productName, productSize, d->product.toLatin1().toStdString());
    putTextCut(deviceName, deviceNameSize, d->name.toLatin1().toStdString());
    return KLV_OK;
}

int32_t Simulator::getDevType(uint32_t address, uint8_t* type) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (!type) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kDeviceObject) return KLV_BAD_OBJECT;
    *type = d->type;
    return KLV_OK;
}

int32_t Simulator::getVersion(uint32_t address, char* version, uint16_t capacity) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (!version) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kDeviceObject) return KLV_BAD_OBJECT;
    // A version that does not fit whole gives KLV_BUFFER and writes nothing.
    if (!putText(version, capacity, d->version.toLatin1().toStdString())) return KLV_BUFFER;
    return KLV_OK;
}

// Returns field 2 of instance 6 in book 21 of the local device, as set by seedDevice, or empty
// when any part is missing.
Bytes Simulator::adminPassword() {
    Device* local = localDevice();
    if (!local) return Bytes();
    auto b = local->books.find(21);
    if (b == local->books.end()) return Bytes();
    auto i = b->second.instances.find(6);
    if (i == b->second.instances.end() || i->second.fields.size() < 2) return Bytes();
    return i->second.fields[1];
}

int32_t Simulator::verifyAdminPin(const char* pin, uint8_t* accepted) {
    if (!pin || !accepted) return KLV_BAD_ARGUMENT;
    if (!linked_) return KLV_NOT_LINKED;
    // In "program" mode the PIN is not checked here: accepted is 0, the login state is unchanged
    // and the status is KLV_SET_OK.
    if (adminCheck_ == QLatin1String("program")) {
        *accepted = 0;
        return KLV_SET_OK;
    }
    const Bytes stored = adminPassword();
    // An empty stored password accepts any PIN; otherwise the bytes must be equal. A wrong PIN
    // also logs out a session that was logged in.
    loggedIn_ = stored.empty() || stored == Bytes(pin);
    *accepted = loggedIn_ ? 1 : 0;
    return KLV_OK;
}

// ---------------------------------------------------------------- books

int32_t Simulator::markInUse(uint32_t address, uint8_t inUse) {
    Device* d = nullptr;
    Book* book = nullptr;
    if (int32_t s = resolveBook(address, d, book, false)) return s;
    // Only 0 and 1 are accepted. The book is resolved through the read path, so locks and login do
    // not apply.
    if (inUse > 1) return KLV_BAD_ARGUMENT;
    book->inUse = inUse == 1;
    return KLV_OK;
}

int32_t Simulator::nvEnableUpdates(uint32_t address, uint16_t mode) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (int32_t s = resolve(address, d, object)) return s;
    // Only the local device's control object takes a mode, and that mode is kept for the whole
    // simulator.
    if (!d->local || object != kControlObject) return KLV_BAD_OBJECT;
    if (mode != 0 && mode != 1 && mode != 2) return KLV_BAD_ARGUMENT;
    nvMode_ = mode;
    return KLV_OK;
}

int32_t Simulator::getLlFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t count,
                               char* text, uint16_t capacity) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (!text) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveInstance(address, instance, book, inst, false)) return s;
    if (int32_t s = checkField(*book, field)) return s;
    // Only loose-leaf fields have entries to read.
    if (!isLooseLeaf(*book, *inst, field)) return KLV_BAD_FIELD;
    Bytes out;
    auto it = inst->looseLeaf.find(field);
    if (it != inst->looseLeaf.end()) {
        // Returns the first count entries, each followed by 0x03: entries a and b with count 5
        // give "a",0x03,"b",0x03, and count 0 gives empty text. The whole text must fit, or the
        // call returns KLV_BUFFER.
        const size_t n = std::min<size_t>(count, it->second.size());
        for (size_t i = 0; i < n; ++i) out += it->second[i] + '\x03';
    }
    if (!putText(text, capacity, out)) return KLV_BUFFER;
    return KLV_OK;
}

int32_t Simulator::setLlFNData(uint32_t address, uint16_t instance, uint16_t field,
                               const char* text) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (!text) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveInstance(address, instance, book, inst, true)) return s;
    if (int32_t s = checkField(*book, field)) return s;
    // A control item turns its value field into a list of entries; other books carry
    // their lists in fixed fields.
    if (!isLooseLeaf(*book, *inst, field) && !(isControlBook(book->id) && field == 2))
        return KLV_BAD_FIELD;
    std::vector<Bytes> entries = split(Bytes(text), '\x03');
    // A trailing 0x03 is dropped once, so "a",0x03,"b",0x03 adds two entries and empty text adds
    // none.
    if (!entries.empty() && entries.back().empty()) entries.pop_back();
    // On a Control List book this creates the list, so from then on field 2 is loose-leaf for this
    // instance and reads as its count.
    std::vector<Bytes>& list = inst->looseLeaf[field];
    if (list.size() + entries.size() > kMaxLooseLeafEntries) return KLV_FULL;
    for (Bytes& e : entries) {
        if (e.size() > kMaxFieldLength) return KLV_BAD_ARGUMENT;
        // The keypad keeps the number of a custom-key entry as three digits.
        if (book->id == 17 && field == 2) {
            const size_t cut = e.find('\x01');
            const Bytes number = e.substr(0, cut);
            // "7",0x01,"Scan" becomes "007",0x01,"Scan". A number of four or more digits is left
            // as it is.
            if (!number.empty() && number.size() <= 3 &&
                std::all_of(number.begin(), number.end(),
                            [](char c) { return c >= '0' && c <= '9'; })) {
                char digits[8];
                std::snprintf(digits, sizeof digits, "%03d", std::atoi(number.c_str()));
                e = Bytes(digits) + (cut == Bytes::npos ? Bytes() : e.substr(cut));
            }
        }
        list.push_back(e);
    }
    touch();
    return KLV_OK;
}

int32_t Simulator::delLlFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t first,
                               uint16_t count) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (int32_t s = resolveInstance(address, instance, book, inst, true)) return s;
    if (int32_t s = checkField(*book, field)) return s;
    if (!isLooseLeaf(*book, *inst, field)) return KLV_BAD_FIELD;
    std::vector<Bytes>& list = inst->looseLeaf[field];
    if (first < kFirstLooseLeafEntry || count == 0) return KLV_BAD_ARGUMENT;
    // first counts from kFirstLooseLeafEntry, so first equal to it with count 2 removes the first
    // two entries. The whole range must lie inside the list.
    const size_t from = first - kFirstLooseLeafEntry;
    if (from + count > list.size()) return KLV_BAD_ARGUMENT;
    list.erase(list.begin() + static_cast<long>(from),
               list.begin() + static_cast<long>(from + count));
    touch();
    return KLV_OK;
}

int32_t Simulator::getFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t size,
                             char* text) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (!text || size == 0) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveInstance(address, instance, book, inst, false)) return s;
    // Field 0 gives KLV_BAD_FIELD, while a field past the stored ones gives KLV_NO_FIELD;
    // maxFields is not checked here. The text is cut to fit.
    if (field < 1) return KLV_BAD_FIELD;
    if (field > inst->fields.size()) return KLV_NO_FIELD;
    putTextCut(text, size, fieldText(*book, *inst, field));
    return KLV_OK;
}

int32_t Simulator::getAccInst(uint32_t address, uint16_t instance, uint16_t* access) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (!access) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveInstance(address, instance, book, inst, false)) return s;
    *access = inst->access;
    return KLV_OK;
}

int32_t Simulator::getBkInstData(uint32_t address, uint16_t instance, char* record,
                                 uint16_t* access, uint16_t size) {
    if (!record || !access) return KLV_BAD_ARGUMENT;
    // The 3G store object returns the current transfer chunk, and only on the local device.
    if ((address & kObjectMask) == kStore3GObject) {
        Device* d = nullptr;
        uint32_t object = 0;
        if (int32_t s = resolve(address, d, object)) return s;
        if (!d->local) return KLV_BAD_OBJECT;
        return store3GRead(instance, record, access, size);
    }
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (int32_t s = resolveInstance(address, instance, book, inst, false)) return s;
    const Bytes text = recordText(*book, *inst);
    // A record beyond one frame of the bus, or beyond the buffer, is read field by field.
    if (text.size() > kMaxSingleRecord || text.size() + 1 > size) return KLV_TOO_LONG;
    putText(record, size, text);
    *access = inst->access;
    return KLV_OK;
}

int32_t Simulator::getBkInstNums(uint32_t address, uint16_t* count, uint16_t* instances,
                                 uint16_t capacity) {
    Device* d = nullptr;
    Book* book = nullptr;
    if (!count || (!instances && capacity)) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveBook(address, d, book, false)) return s;
    // When the instances do not fit, count and instances are left untouched.
    if (book->instances.size() > capacity) return KLV_BUFFER;
    uint16_t n = 0;
    for (const auto& i : book->instances) instances[n++] = static_cast<uint16_t>(i.first);
    *count = n;
    return KLV_OK;
}

int32_t Simulator::getAccBk(uint32_t address, uint16_t* access) {
    Device* d = nullptr;
    Book* book = nullptr;
    if (!access) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveBook(address, d, book, false)) return s;
    *access = book->access;
    return KLV_OK;
}

int32_t Simulator::getAccField(uint32_t address, uint16_t instance, uint16_t field,
                               uint16_t* access) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (!access) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveInstance(address, instance, book, inst, false)) return s;
    if (int32_t s = checkField(*book, field)) return s;
    auto it = inst->fieldAccess.find(field);
    *access = it == inst->fieldAccess.end() ? 0 : it->second;
    return KLV_OK;
}

int32_t Simulator::createInstance(uint32_t address, uint16_t instance, uint16_t size,
                                  const uint8_t* data) {
    if (size && !data) return KLV_BAD_ARGUMENT;
    // For the 3G store object, the instance number is a store command and data is its argument.
    if ((address & kObjectMask) == kStore3GObject) {
        Device* d = nullptr;
        uint32_t object = 0;
        if (int32_t s = resolve(address, d, object)) return s;
        if (!d->local) return KLV_BAD_OBJECT;
        return store3GCommand(instance, size, data);
    }
    Device* d = nullptr;
    Book* book = nullptr;
    if (int32_t s = resolveBook(address, d, book, true)) return s;
    if (instance > kMaxInstance) return KLV_BAD_INSTANCE;
    // Ordinary books take no initial data, and a book with no fields, such as book 30, takes no
    // instance.
    if (size != 0) return KLV_BAD_ARGUMENT;
    if (book->maxFields == 0) return KLV_BAD_INSTANCE;
    // An existing instance is kept and the call returns KLV_NOTHING.
    if (book->instances.count(instance)) return KLV_NOTHING;
    if (static_cast<int>(book->instances.size()) >= kMaxInstancesPerBook) return KLV_FULL;
    book->instances[instance] = Instance();
    touch();
    return KLV_OK;
}

int32_t Simulator::setOneBkItemData(uint32_t address, uint16_t instance, uint16_t field,
                                    uint8_t flag, const char* value, uint16_t access) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (!value) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveInstance(address, instance, book, inst, true)) return s;
    if (int32_t s = checkField(*book, field)) return s;
    if (flag != 0) return KLV_BAD_ARGUMENT;
    const Bytes text(value);
    if (text.size() > kMaxFieldLength) return KLV_BAD_ARGUMENT;
    // Writing past the stored fields pads with empty fields: field 4 on a two-field instance adds
    // fields 3 and 4.
    if (inst->fields.size() < field) inst->fields.resize(field);
    // A loose-leaf field keeps its entries and its text; only its access word is stored.
    if (!isLooseLeaf(*book, *inst, field)) inst->fields[field - 1u] = text;
    inst->fieldAccess[field] = access;
    touch();
    return KLV_OK;
}

int32_t Simulator::setAccInst(uint32_t address, uint16_t instance, uint16_t access) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (int32_t s = resolveInstance(address, instance, book, inst, true)) return s;
    inst->access = access;
    touch();
    return KLV_OK;
}

int32_t Simulator::setBkInstData(uint32_t address, uint16_t instance, uint8_t create,
                                 const char* record, uint16_t access) {
    Device* d = nullptr;
    Book* book = nullptr;
    if (!record || create > 1) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolveBook(address, d, book, true)) return s;
    if (instance > kMaxInstance) return KLV_BAD_INSTANCE;
    const Bytes text(record);
    if (text.size() > kMaxSingleRecord) return KLV_BUFFER;
    // The record is split at 0x04. An empty record is one empty field, which a book with maxFields
    // 0 rejects.
    std::vector<Bytes> fields = split(text, '\x04');
    if (static_cast<int>(fields.size()) > book->maxFields) return KLV_BAD_FIELD;
    if (int32_t s = checkRemoteInterfaceRecord(*d, *book, instance, fields)) return s;
    auto it = book->instances.find(instance);
    int32_t status = KLV_OK;
    if (it == book->instances.end()) {
        if (!create) return KLV_BAD_INSTANCE;
        if (static_cast<int>(book->instances.size()) >= kMaxInstancesPerBook) return KLV_FULL;
        it = book->instances.emplace(instance, Instance()).first;
    } else {
        if (it->second.locked) return KLV_LOCKED;
        // Overwriting an instance with create set still succeeds, but returns KLV_SET_OK.
        if (create) status = KLV_SET_OK;
    }
    Instance& inst = it->second;
    // Loose-leaf fields keep their entries: the record carries only their count.
    for (size_t f = 0; f < fields.size(); ++f)
        if (isLooseLeaf(*book, inst, static_cast<int>(f + 1))) fields[f].clear();
    // Lists for fields past the new record's last field are erased: a two-field record drops the
    // entries of field 5.
    for (auto ll = inst.looseLeaf.begin(); ll != inst.looseLeaf.end();)
        ll = ll->first > static_cast<int>(fields.size()) ? inst.looseLeaf.erase(ll) : std::next(ll);
    inst.fields = std::move(fields);
    // The record's access word replaces the instance's.
    inst.access = access;
    touch();
    return status;
}

int32_t Simulator::setAccBk(uint32_t address, uint16_t access) {
    Device* d = nullptr;
    Book* book = nullptr;
    if (int32_t s = resolveBook(address, d, book, true)) return s;
    book->access = access;
    touch();
    return KLV_OK;
}

int32_t Simulator::setAccField(uint32_t address, uint16_t instance, uint16_t field,
                               uint16_t access) {
    Book* book = nullptr;
    Instance* inst = nullptr;
    if (int32_t s = resolveInstance(address, instance, book, inst, true)) return s;
    if (int32_t s = checkField(*book, field)) return s;
    inst->fieldAccess[field] = access;
    touch();
    return KLV_OK;
}

int32_t Simulator::deleteBk(uint32_t address) {
    Device* d = nullptr;
    Book* book = nullptr;
    if (int32_t s = resolveBook(address, d, book, true)) return s;
    // An empty book gives KLV_NOTHING.
    if (book->instances.empty()) return KLV_NOTHING;
    book->instances.clear();
    touch();
    return KLV_OK;
}

int32_t Simulator::getCKActnsData(uint32_t address, uint16_t size, uint8_t* buffer) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (!buffer || size == 0) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kControlObject) return KLV_BAD_OBJECT;
    if (d->ckActions.empty()) return KLV_NO_ACTIONS;
    if (d->ckActions.size() + 1 > size) return KLV_NO_ACTIONS;  // the caller grows its buffer
    std::memcpy(buffer, d->ckActions.data(), d->ckActions.size());
    // The rest of the buffer is zeroed, so the records are followed by a closing 0 byte.
    std::memset(buffer + d->ckActions.size(), 0, size - d->ckActions.size());
    return KLV_OK;
}

int32_t Simulator::deleteCKActns(uint32_t address) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kControlObject) return KLV_BAD_OBJECT;
    // The action list is not a book, so the login rule of resolveBook is checked here directly.
    if (requireLogin_ && adminCheck_ == QLatin1String("device") && !loggedIn_) return KLV_REFUSED;
    d->ckActions.clear();
    touch();
    return KLV_OK;
}

int32_t Simulator::crCKActn(uint32_t address, const uint8_t* actions) {
    Device* d = nullptr;
    uint32_t object = 0;
    if (!actions) return KLV_BAD_ARGUMENT;
    if (int32_t s = resolve(address, d, object)) return s;
    if (object != kControlObject) return KLV_BAD_OBJECT;
    if (requireLogin_ && adminCheck_ == QLatin1String("device") && !loggedIn_) return KLV_REFUSED;
    // Walk the records up to the closing 0; each must hold a whole key id.
    Bytes add;
    size_t pos = 0;
    // actions must end with a 0 length byte. Each record is a length byte n followed by n bytes
    // that begin with a key id in 7-bit groups: 02 81 05 holds id 133.
    while (actions[pos] != 0) {
        const size_t n = actions[pos];
        // Nothing is kept unless every record passes, because the records gather in add and join
        // the device's actions only at the end.
        if (add.size() + n + 1 + d->ckActions.size() > kMaxActionBytes) return KLV_FULL;
        size_t used = 0;
        decodeVarLen(actions + pos + 1, n, used);
        if (used == 0) return KLV_BAD_ARGUMENT;
        add.append(reinterpret_cast<const char*>(actions + pos), n + 1);
        pos += n + 1;
    }
    // A list with no records is refused.
    if (add.empty()) return KLV_BAD_ARGUMENT;
    d->ckActions += add;
    touch();
    return KLV_OK;
}

// ---------------------------------------------------------------- the 3G store

int32_t Simulator::store3GCommand(uint16_t command, uint16_t size, const uint8_t* data) {
    Transfer3G& t = transfer_;
    auto nameOf = [](const uint8_t* p, size_t n) {
        Bytes name(reinterpret_cast<const char*>(p), n);
        return name.substr(0, name.find('\0'));
    };
    switch (command) {
        case 111: {  // write open
            // Write open takes a big-endian total in bytes 0 and 1, a NUL-padded name in bytes 2
            // to 9, and a 0 in byte 10. Any transfer in progress is replaced.
            if (size != 11 || data[10] != 0)
                return KLV_BAD_ARGUMENT;  // an open transfer is abandoned
            Bytes name = nameOf(data + 2, 8);
            // Names shorter than two bytes are refused.
            if (name.size() < 2) return KLV_BAD_ARGUMENT;
            t = Transfer3G();
            t.mode = Transfer3G::Writing;
            t.name = name;
            t.total = (data[0] << 8) | data[1];
            return KLV_OK;
        }
        case 112: {  // one part
            if (t.mode != Transfer3G::Writing) return KLV_REFUSED;
            if (size < 3) return KLV_BAD_ARGUMENT;
            // A part is a checksum byte, a big-endian length n from 1 to 101, and n bytes ending
            // in NUL. The checksum is their 8-bit sum, so "A" with its NUL sums to 0x41.
            const int n = (data[1] << 8) | data[2];
            if (n < 1 || n > 101 || size != n + 3) return KLV_BAD_ARGUMENT;
            if (data[3 + n - 1] != 0) return KLV_BAD_ARGUMENT;  // a part ends with its NUL
            uint8_t sum = 0;
            for (int i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + data[3 + i]);
            if (sum != data[0]) return KLV_BAD_CHECKSUM;
            // The last part carries a closing NUL beyond the announced total.
            if (static_cast<int>(t.data.size()) + n > t.total + 1) return KLV_FULL;
            t.data.append(reinterpret_cast<const char*>(data + 3), static_cast<size_t>(n));
            return KLV_OK;
        }
        case 113: {  // write close
            if (t.mode != Transfer3G::Writing || size != 0) return KLV_REFUSED;
            if (static_cast<int>(t.data.size()) < t.total) {
                t = Transfer3G();
                return KLV_REFUSED;  // an incomplete text is not kept
            }
            // Truncating to total drops the closing NUL: total 5 with one part "HELLO" plus NUL
            // stores "HELLO".
            t.data.resize(static_cast<size_t>(t.total));
            store3G_[t.name] = t.data;
            t = Transfer3G();
            touch();
            return KLV_OK;
        }
        case 114: {  // read open
            if (size != 9 || data[8] != 0)
                return KLV_BAD_ARGUMENT;  // an open transfer is abandoned
            // Read open takes an 8-byte NUL-padded name followed by a 0 in byte 8.
            Bytes name = nameOf(data, 8);
            if (name.size() < 2) return KLV_BAD_ARGUMENT;
            t = Transfer3G();
            t.mode = Transfer3G::Reading;
            t.name = name;
            auto it = store3G_.find(name);
            t.data = it == store3G_.end() ? Bytes() : it->second;  // unknown: an empty text
            t.total = static_cast<int>(t.data.size());
            return KLV_OK;
        }
        case 116:  // read close
            if (t.mode != Transfer3G::Reading || size != 0) return KLV_REFUSED;
            t = Transfer3G();
            return KLV_OK;
        default:
            // Commands other than 111 to 114 and 116 are treated as unknown instances.
            return KLV_BAD_INSTANCE;
    }
}

int32_t Simulator::store3GRead(uint16_t instance, char* record, uint16_t* access, uint16_t size) {
    Transfer3G& t = transfer_;
    if (instance != 1) return KLV_BAD_INSTANCE;
    if (t.mode != Transfer3G::Reading) return KLV_REFUSED;
    if (size < 8) return KLV_BUFFER;
    // The record holds the total in bytes 0 and 1, the offset after this chunk in 2 and 3, the
    // chunk length in 4 and 5, the 8-bit sum in 6 and the chunk from byte 7. A chunk is at most 92
    // bytes and leaves one trailing 0: with size 100 and total 250, reads give 92, 92, 66 and then
    // 0 bytes.
    const int room = std::min<int>(size - 8, 92);
    const int len = std::min(room, t.total - t.offset);
    // With stall3G set the offset does not move, so the same chunk repeats and reports an
    // unchanged offset.
    const int after = stall3G ? t.offset : t.offset + len;
    auto* out = reinterpret_cast<uint8_t*>(record);
    std::memset(out, 0, size);
    out[0] = static_cast<uint8_t>(t.total >> 8);
    out[1] = static_cast<uint8_t>(t.total);
    out[2] = static_cast<uint8_t>(after >> 8);
    out[3] = static_cast<uint8_t>(after);
    out[4] = static_cast<uint8_t>(len >> 8);
    out[5] = static_cast<uint8_t>(len);
    uint8_t sum = 0;
    for (int i = 0; i < len; ++i) {
        out[7 + i] = static_cast<uint8_t>(t.data[static_cast<size_t>(t.offset + i)]);
        sum = static_cast<uint8_t>(sum + out[7 + i]);
    }
    // With corruptChecksumOf3G set, the sum is sent plus one.
    out[6] = corruptChecksumOf3G ? static_cast<uint8_t>(sum + 1) : sum;
    t.offset = after;
    *access = 0;
    return KLV_OK;
}

}  // namespace kelvane
