// The C entry points of the Kelvane library. Each call loads the radio system on first
// use, applies the scenario's fault rules (latency, forced status, a dropped device, a
// corrupted checksum), runs on the simulated system and writes one journal line when a
// journal is kept ($KELVANE_JOURNAL).
#include "kelvane/kelvane.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "kelvane/simulator.h"

using namespace kelvane;

namespace {

// The one mutex behind every entry point: run and the maintenance calls lock it, and so does
// SaveAtExit's destructor. That makes loading, fault rules, the simulator call and the journal
// line one step that no other thread can interleave with. As a function-local static, it is made
// on first use.
std::mutex& gate() {
    static std::mutex m;
    return m;
}

// The journal file named by KELVANE_JOURNAL, appended to in binary mode. When the variable is
// unset or empty, file stays null, and run and KlvReloadScenario skip writing.
struct Journal {
    std::FILE* file = nullptr;
    ~Journal() { close(); }
    void close() {
        if (file) std::fclose(file);
        file = nullptr;
    }
    void open() {
        // Closing first lets a reload reopen the journal and pick up a changed KELVANE_JOURNAL
        // without leaking the old handle.
        close();
        const char* path = std::getenv("KELVANE_JOURNAL");
        if (path && *path) file = std::fopen(path, "ab");
    }
};

Journal& journal() {
    static Journal j;
    return j;
}

// dladdr on this function's own address gives the path of the binary that contains it, so the
// default scenario is kelvane-scenario.json in that binary's folder. If dladdr finds nothing, the
// bare name is resolved against the current working directory.
QString defaultScenario() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&defaultScenario), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
               QStringLiteral("/kelvane-scenario.json");
    return QStringLiteral("kelvane-scenario.json");
}

QString scenarioFromEnvironment() {
    const char* path = std::getenv("KELVANE_SCENARIO");
    // A set, non-empty KELVANE_SCENARIO wins; otherwise the default beside the binary is used.
    return (path && *path) ? QString::fromLocal8Bit(path) : defaultScenario();
}

// Writes the state back when the program ends. Made after the objects it uses, so that
// it is ended before them.
struct SaveAtExit {
    // Calling the three accessors makes their function-local statics complete before this object
    // does. Statics are destroyed in reverse order of completion, so all three still exist when
    // the destructor below runs.
    SaveAtExit() {
        gate();
        journal();
        sim();
    }
    // Takes the lock so no call still in progress on another thread can change the state while it
    // is saved; nothing is written if no scenario was ever loaded.
    ~SaveAtExit() {
        std::lock_guard<std::mutex> lock(gate());
        if (sim().loaded()) sim().saveIfDirty();
    }
};
// A namespace-scope object: its constructor runs when the library is initialized, and its
// destructor runs at program exit.
SaveAtExit gSaveAtExit;

// Loads lazily on the first call of any entry point, always under the lock held by run, so only
// one thread loads. The journal is opened after loading.
void ensureLoaded() {
    if (sim().loaded()) return;
    sim().load(scenarioFromEnvironment());
    journal().open();
}

// Journal argument texts: printable bytes as they are, others as \xHH.
std::string quoted(const char* text) {
    // A null pointer is logged as the bare word NULL, without quotes.
    if (!text) return "NULL";
    // Any text that contains "Password" anywhere is masked as a whole rather than escaped.
    if (std::strstr(text, "Password")) return "\"<masked>\"";
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const auto b = static_cast<unsigned char>(*p);
        // Quotes and backslashes are escaped too, so the quoted text cannot be misread. For
        // example, a"b is logged as "a\x22b".
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            out += static_cast<char>(b);
        } else {
            // "\xHH" needs five bytes with its NUL, so eight is enough for any byte.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out + "\"";
}

// Always eight uppercase digits, so address 0x1A4 is logged as 0x000001A4.
std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08X", v);
    return buf;
}

std::string num(long v) {
    return std::to_string(v);
}

// Values of the Control List's password items never reach the journal.
bool passwordItem(uint32_t address, uint16_t instance) {
    // Maps the address's book to a base number and adds the instance. For example, book 21 with
    // instance 6 gives 100 + 6 = 106, and book 24 with instance 106 gives 106; both are masked.
    // Books other than those listed are never masked.
    const uint32_t book = address & kObjectMask;
    long base = -1;
    if (book == 24) base = 0;
    if (book == 21) base = 100;
    if (book == 20 || book == 22 || book == 23) base = 10000;
    if (base < 0) return false;
    const long item = base + instance;
    return item == 106 || item == 119 || item == 162;
}

// Used for values written to books, so the password items of the Control List are masked while
// other texts go through quoted.
std::string secret(uint32_t address, uint16_t instance, const char* text) {
    return passwordItem(address, instance) ? std::string("\"<masked>\"") : quoted(text);
}

// At most 64 bytes are shown as hex pairs, with "..." after them when the length is larger. A zero
// or negative length gives "[]".
std::string bytesArg(const uint8_t* data, int length) {
    if (!data) return "NULL";
    std::string out = "[";
    for (int i = 0; i < length && i < 64; ++i) {
        char b[4];
        std::snprintf(b, sizeof b, "%02X", data[i]);
        out += b;
    }
    if (length > 64) out += "...";
    return out + "]";
}

// Each entry point runs through here. The lock is held for the whole call, including any fault
// latency, so a delayed call also delays every other thread. The args lambda is called only when a
// journal is open, so formatting costs nothing otherwise.
template <class Op, class Args>
int32_t run(const char* name, bool hasAddress, uint32_t address, Op op, Args args) {
    std::lock_guard<std::mutex> lock(gate());
    ensureLoaded();
    // hasAddress tells the fault rules whether address is meaningful; calls without one pass 0 and
    // false.
    const FaultOutcome f = sim().applyFaults(name, hasAddress, address);
    if (f.latencyMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.latencyMs));
    int32_t status;
    // A fault that fails before the call never reaches the simulator, so the state is unchanged
    // and the forced status is returned.
    if (f.fail && !f.afterCall) {
        status = f.status;
    } else {
        // The 3G flags hold only while op runs and are cleared right after, so a fault affects
        // just this one call. corruptChecksum is also handed to op, where the checksum entry
        // points flip a bit.
        sim().corruptChecksumOf3G = f.corruptChecksum;
        sim().stall3G = f.stall;
        status = op(f.corruptChecksum);
        sim().corruptChecksumOf3G = false;
        sim().stall3G = false;
        if (f.fail) status = f.status;  // the answer was lost on the way back
    }
    // A line looks like IFlOpenComPort(1, 9600) -> status, with " [fault]" added whenever a fault
    // rule set the status.
    if (journal().file) {
        const std::string line = std::string(name) + "(" + args() + ") -> " +
                                 std::to_string(status) + (f.fail ? " [fault]" : "") + "\n";
        // Flushed after every line, so the journal is complete even if the process stops without
        // ending normally.
        std::fwrite(line.data(), 1, line.size(), journal().file);
        std::fflush(journal().file);
    }
    return status;
}

}  // namespace

extern "C" {

// ---- link

int32_t IFlSetPortName(int32_t port, const char* deviceName) {
    // The lambdas capture the arguments by reference. That is sound because run calls them before
    // this function returns.
    return run(
        "IFlSetPortName", false, 0, [&](bool) { return sim().setPortName(port, deviceName); },
        [&] { return num(port) + ", " + quoted(deviceName); });
}

int32_t IFlOpenComPort(int32_t port, int32_t baud) {
    return run(
        "IFlOpenComPort", false, 0, [&](bool) { return sim().openComPort(port, baud); },
        [&] { return num(port) + ", " + num(baud); });
}

int32_t IFlCreateLink(int32_t port) {
    return run(
        "IFlCreateLink", false, 0, [&](bool) { return sim().createLink(port); },
        [&] { return num(port); });
}

int32_t IFlGetNOSObjects(uint16_t* count, uint32_t* objects, uint16_t capacity) {
    return run(
        "IFlGetNOSObjects", false, 0,
        [&](bool) { return sim().getNOSObjects(count, objects, capacity); },
        [&] { return "capacity " + num(capacity); });
}

int32_t IFlGetIdentObjects(uint16_t* count, uint8_t* buffer, uint32_t* size) {
    // Read before the call, since the size pointer is passed on, so the journal shows the capacity
    // the caller gave even if the call changes it.
    const uint32_t given = size ? *size : 0;
    return run(
        "IFlGetIdentObjects", false, 0,
        [&](bool) { return sim().getIdentObjects(count, buffer, size); },
        [&] { return "size " + num(given); });
}

int32_t IFlCloseConnection(void) {
    return run(
        "IFlCloseConnection", false, 0, [&](bool) { return sim().closeConnection(); },
        [] { return std::string(); });
}

// The int32_t status, including any forced fault status, is cast to uint16_t for this entry
// point's return type.
uint16_t IFlIsConnectedToHCB(void) {
    return static_cast<uint16_t>(run(
        "IFlIsConnectedToHCB", false, 0,
        [&](bool) { return static_cast<int32_t>(sim().isConnectedToHCB()); },
        [] { return std::string(); }));
}

// ---- device data

int32_t IFdSetPersonality(uint32_t address, const char* name) {
    return run(
        "IFdSetPersonality", true, address,
        [&](bool) { return sim().setPersonality(address, name); },
        [&] { return hex(address) + ", " + quoted(name); });
}

int32_t IFdSelectDevice(uint32_t address, uint8_t mode) {
    return run(
        "IFdSelectDevice", true, address, [&](bool) { return sim().selectDevice(address, mode); },
        [&] { return hex(address) + ", " + num(mode); });
}

int32_t IFdDeviceLed(uint32_t address) {
    return run(
        "IFdDeviceLed", true, address, [&](bool) { return sim().deviceLed(address); },
        [&] { return hex(address); });
}

int32_t IFdGetVAF(uint32_t address, int32_t option, uint8_t* value) {
    return run(
        "IFdGetVAF", true, address, [&](bool) { return sim().getVAF(address, option, value); },
        [&] { return hex(address) + ", " + num(option); });
}

int32_t IFdGetESNAndProdName(uint32_t address, uint8_t* serial, uint16_t productSize,
                             char* productName, char* deviceName, uint16_t deviceNameSize) {
    return run(
        "IFdGetESNAndProdName", true, address,
        [&](bool) {
            return sim().getESNAndProdName(address, serial, productSize, productName, deviceName,
                                           deviceNameSize);
        },
        [&] { return hex(address) + ", " + num(productSize) + ", " + num(deviceNameSize); });
}

int32_t IFdGetDevType(uint32_t address, uint8_t* type) {
    return run(
        "IFdGetDevType", true, address, [&](bool) { return sim().getDevType(address, type); },
        [&] { return hex(address); });
}

int32_t IFdGetVersion(uint32_t address, char* version, uint16_t capacity) {
    return run(
        "IFdGetVersion", true, address,
        [&](bool) { return sim().getVersion(address, version, capacity); },
        [&] { return hex(address) + ", " + num(capacity); });
}

int32_t IFdVerifyAdminPin(const char* pin, uint8_t* accepted) {
    // The PIN never reaches the journal; the call is also not tied to an address for the fault
    // rules.
    return run(
        "IFdVerifyAdminPin", false, 0, [&](bool) { return sim().verifyAdminPin(pin, accepted); },
        [] { return std::string("\"<masked>\""); });
}

// ---- books

int32_t IFbMarkInUse(uint32_t address, uint8_t inUse) {
    return run(
        "IFbMarkInUse", true, address, [&](bool) { return sim().markInUse(address, inUse); },
        [&] { return hex(address) + ", " + num(inUse); });
}

int32_t IFbJBNVEnableUpdates(uint32_t address, uint16_t mode) {
    return run(
        "IFbJBNVEnableUpdates", true, address,
        [&](bool) { return sim().nvEnableUpdates(address, mode); },
        [&] { return hex(address) + ", " + num(mode); });
}

int32_t IFbGetLlFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t count,
                       char* text, uint16_t capacity) {
    return run(
        "IFbGetLlFNData", true, address,
        [&](bool) { return sim().getLlFNData(address, instance, field, count, text, capacity); },
        [&] {
            return hex(address) + ", " + num(instance) + ", " + num(field) + ", " + num(count) +
                   ", " + num(capacity);
        });
}

int32_t IFbSetLlFNData(uint32_t address, uint16_t instance, uint16_t field, const char* text) {
    return run(
        "IFbSetLlFNData", true, address,
        [&](bool) { return sim().setLlFNData(address, instance, field, text); },
        [&] {
            // The text goes through secret, so a password item's new value is logged only as
            // "<masked>".
            return hex(address) + ", " + num(instance) + ", " + num(field) + ", " +
                   secret(address, instance, text);
        });
}

int32_t IFbDelLlFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t first,
                       uint16_t count) {
    return run(
        "IFbDelLlFNData", true, address,
        [&](bool) { return sim().delLlFNData(address, instance, field, first, count); },
        [&] {
            return hex(address) + ", " + num(instance) + ", " + num(field) + ", " + num(first) +
                   ", " + num(count);
        });
}

int32_t IFbGetFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t size,
                     char* text) {
    return run(
        "IFbGetFNData", true, address,
        [&](bool) { return sim().getFNData(address, instance, field, size, text); },
        [&] { return hex(address) + ", " + num(instance) + ", " + num(field) + ", " + num(size); });
}

int32_t IFbGetAccInst(uint32_t address, uint16_t instance, uint16_t* access) {
    return run(
        "IFbGetAccInst", true, address,
        [&](bool) { return sim().getAccInst(address, instance, access); },
        [&] { return hex(address) + ", " + num(instance); });
}

int32_t IFbGetBkInstData(uint32_t address, uint16_t instance, char* record, uint16_t* access,
                         uint16_t size) {
    return run(
        "IFbGetBkInstData", true, address,
        [&](bool) { return sim().getBkInstData(address, instance, record, access, size); },
        [&] { return hex(address) + ", " + num(instance) + ", " + num(size); });
}

int32_t IFbGetBkInstNums(uint32_t address, uint16_t* count, uint16_t* instances,
                         uint16_t capacity) {
    return run(
        "IFbGetBkInstNums", true, address,
        [&](bool) { return sim().getBkInstNums(address, count, instances, capacity); },
        [&] { return hex(address) + ", " + num(capacity); });
}

int32_t IFbGetAccBk(uint32_t address, uint16_t* access) {
    return run(
        "IFbGetAccBk", true, address, [&](bool) { return sim().getAccBk(address, access); },
        [&] { return hex(address); });
}

int32_t IFbGetAccField(uint32_t address, uint16_t instance, uint16_t field, uint16_t* access) {
    return run(
        "IFbGetAccField", true, address,
        [&](bool) { return sim().getAccField(address, instance, field, access); },
        [&] { return hex(address) + ", " + num(instance) + ", " + num(field); });
}

int32_t IFbCreateInstance(uint32_t address, uint16_t instance, uint16_t size, const uint8_t* data) {
    return run(
        "IFbCreateInstance", true, address,
        [&](bool) { return sim().createInstance(address, instance, size, data); },
        [&] {
            // The record's bytes are logged from size, capped at 64 by bytesArg.
            return hex(address) + ", " + num(instance) + ", " + num(size) + ", " +
                   bytesArg(data, size);
        });
}

int32_t IFbSetOneBkItemData(uint32_t address, uint16_t instance, uint16_t field, uint8_t flag,
                            const char* value, uint16_t access) {
    return run(
        "IFbSetOneBkItemData", true, address,
        [&](bool) { return sim().setOneBkItemData(address, instance, field, flag, value, access); },
        [&] {
            // The value goes through secret like the other writes to books; flag and access are
            // logged as numbers.
            return hex(address) + ", " + num(instance) + ", " + num(field) + ", " + num(flag) +
                   ", " + secret(address, instance, value) + ", " + num(access);
        });
}

int32_t IFbSetAccInst(uint32_t address, uint16_t instance, uint16_t access) {
    return run(
        "IFbSetAccInst", true, address,
        [&](bool) { return sim().setAccInst(address, instance, access); },
        [&] { return hex(address) + ", " + num(instance) + ", " + num(access); });
}

int32_t IFbSetBkInstData(uint32_t address, uint16_t instance, uint8_t create, const char* record,
                         uint16_t access) {
    return run(
        "IFbSetBkInstData", true, address,
        [&](bool) { return sim().setBkInstData(address, instance, create, record, access); },
        [&] {
            // The whole record is masked when the instance is a password item of its book.
            return hex(address) + ", " + num(instance) + ", " + num(create) + ", " +
                   secret(address, instance, record) + ", " + num(access);
        });
}

int32_t IFbSetAccBk(uint32_t address, uint16_t access) {
    return run(
        "IFbSetAccBk", true, address, [&](bool) { return sim().setAccBk(address, access); },
        [&] { return hex(address) + ", " + num(access); });
}

int32_t IFbSetAccField(uint32_t address, uint16_t instance, uint16_t field, uint16_t access) {
    return run(
        "IFbSetAccField", true, address,
        [&](bool) { return sim().setAccField(address, instance, field, access); },
        [&] {
            return hex(address) + ", " + num(instance) + ", " + num(field) + ", " + num(access);
        });
}

int32_t IFbDeleteBk(uint32_t address) {
    return run(
        "IFbDeleteBk", true, address, [&](bool) { return sim().deleteBk(address); },
        [&] { return hex(address); });
}

int32_t IFbGetCKActnsData(uint32_t address, uint16_t size, uint8_t* buffer) {
    return run(
        "IFbGetCKActnsData", true, address,
        [&](bool) { return sim().getCKActnsData(address, size, buffer); },
        [&] { return hex(address) + ", " + num(size); });
}

int32_t IFbDeleteCKActns(uint32_t address) {
    return run(
        "IFbDeleteCKActns", true, address, [&](bool) { return sim().deleteCKActns(address); },
        [&] { return hex(address); });
}

int32_t IFbCrCKActn(uint32_t address, const uint8_t* actions) {
    return run(
        "IFbCrCKActn", true, address, [&](bool) { return sim().crCKActn(address, actions); },
        [&] { return hex(address) + ", " + bytesArg(actions, actions ? actions[0] + 1 : 0); });
}

// ---- firmware upgrade

int32_t IFfSwitchPXBDeviceFrwrdrMd(uint32_t address) {
    return run(
        "IFfSwitchPXBDeviceFrwrdrMd", true, address,
        [&](bool) { return sim().switchForwarder(address); }, [&] { return hex(address); });
}

int32_t IFfSwitchDevIntoUpgrdMode(uint32_t address) {
    return run(
        "IFfSwitchDevIntoUpgrdMode", true, address,
        [&](bool) { return sim().switchIntoUpgrade(address); }, [&] { return hex(address); });
}

int32_t IFfShutUpHandset(void) {
    return run(
        "IFfShutUpHandset", false, 0, [&](bool) { return sim().shutUpHandset(); },
        [] { return std::string(); });
}

int32_t IFfQueryPerfFreq(void) {
    // Does nothing in the simulator and returns KLV_OK, but still goes through run, so fault rules
    // and the journal apply.
    return run(
        "IFfQueryPerfFreq", false, 0, [&](bool) { return static_cast<int32_t>(KLV_OK); },
        [] { return std::string(); });
}

int32_t IFfSendUpgrdData(uint8_t startMarker, const uint8_t* data, uint8_t endMarker,
                         int32_t length, int32_t pacing) {
    return run(
        "IFfSendUpgrdData", false, 0,
        [&](bool) { return sim().sendUpgradeData(startMarker, data, endMarker, length, pacing); },
        [&] {
            // The packet is logged only up to its first 64 bytes, while sendUpgradeData accepts up
            // to 1024.
            return num(startMarker) + ", " + bytesArg(data, length) + ", " + num(endMarker) + ", " +
                   num(length) + ", " + num(pacing);
        });
}

int32_t IFfGetUpgrdCmndACK(void) {
    return run(
        "IFfGetUpgrdCmndACK", false, 0, [&](bool) { return sim().getUpgradeAck(); },
        [] { return std::string(); });
}

// ---- checksums

int32_t RScEMcsCrc32(uint8_t value, uint32_t* crc) {
    return run(
        "RScEMcsCrc32", false, 0,
        [&](bool corrupt) {
            // A null pointer is refused with KLV_BAD_ARGUMENT and still journaled.
            if (!crc) return static_cast<int32_t>(KLV_BAD_ARGUMENT);
            *crc = crc32Step(*crc, value) ^ (corrupt ? 1u : 0u);
            return static_cast<int32_t>(KLV_OK);
        },
        [&] { return num(value); });
}

int32_t RScAddByteToCRC16ChkSum(uint8_t value, RScCrc16Rec* record) {
    return run(
        "RScAddByteToCRC16ChkSum", false, 0,
        [&](bool corrupt) {
            if (!record) return static_cast<int32_t>(KLV_BAD_ARGUMENT);
            // The same one-bit corruption as for CRC-32, applied to the 16-bit running value kept
            // in the record.
            record->crc =
                static_cast<uint16_t>(crc16Step(record->crc, value) ^ (corrupt ? 1u : 0u));
            return static_cast<int32_t>(KLV_OK);
        },
        [&] { return num(value); });
}

// ---- maintenance

int32_t KlvReloadScenario(const char* path) {
    // Bypasses run, so no fault rule or latency applies. It loads whether or not anything was
    // loaded before, after saving changes to the current scenario.
    std::lock_guard<std::mutex> lock(gate());
    if (sim().loaded()) sim().saveIfDirty();
    // A null or empty path falls back to KELVANE_SCENARIO or the default beside the binary, the
    // same as the first load.
    const QString file = (path && *path) ? QString::fromLocal8Bit(path) : scenarioFromEnvironment();
    const int32_t status = sim().load(file);
    // The journal is reopened, so KELVANE_JOURNAL is read again. The line below is written
    // whatever status load returned.
    journal().open();
    if (journal().file) {
        const std::string line = "KlvReloadScenario(" + quoted(file.toLocal8Bit().constData()) +
                                 ") -> " + std::to_string(status) + "\n";
        std::fwrite(line.data(), 1, line.size(), journal().file);
        std::fflush(journal().file);
    }
    return status;
}

int32_t KlvSaveScenario(void) {
    std::lock_guard<std::mutex> lock(gate());
    // Unlike the save at exit, this writes whether or not anything changed, and only refuses when
    // no scenario is loaded.
    if (!sim().loaded()) return KLV_BAD_ARGUMENT;
    return sim().save();
}

// Copies out the simulator's received image, which finishUpgrade keeps only after a verified
// upgrade. It does not load a scenario or write to the journal.
int32_t KlvUpgradedImage(uint8_t* buffer, uint32_t capacity, uint32_t* size) {
    std::lock_guard<std::mutex> lock(gate());
    if (!size) return KLV_BAD_ARGUMENT;
    const Bytes& image = sim().receivedImage();
    *size = static_cast<uint32_t>(image.size());
    if (image.size() > capacity) return KLV_BUFFER;
    // With enough capacity but a null buffer, only the size is reported and KLV_OK returned.
    if (buffer && !image.empty()) std::memcpy(buffer, image.data(), image.size());
    return KLV_OK;
}

}  // extern "C"
