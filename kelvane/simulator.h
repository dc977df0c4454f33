#pragma once
// The simulated radio system behind the Kelvane functions: the devices on the bus with
// their books, instances, access words and loose-leaf fields, their control objects and
// custom-key actions, the 3G store, the administrator password check and the firmware
// upgrade state. It answers as a device would and refuses what a device refuses; the C
// entry points (kelvane.cpp) add the journal and the fault rules around it.

#include <QJsonArray>
#include <QString>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "kelvane/kelvane.h"

namespace kelvane {

using Bytes = std::string;  // device texts: bytes of the radios' code page

constexpr uint32_t kBaseMask = 0x3FE00000u;
constexpr uint32_t kObjectMask = 0x001FFFFFu;
constexpr uint32_t kLocalBase = 0x3FE00000u;
constexpr uint32_t kDeviceObject = 0x001;
constexpr uint32_t kControlObject = 0x013;
constexpr uint32_t kStore3GObject = 36;
constexpr int kMaxInstance = 4095;
constexpr int kMaxInstancesPerBook = 2000;
constexpr int kMaxFieldLength = 500;
constexpr int kMaxSingleRecord = 255;  // longest record IFbSetBkInstData takes in one call
constexpr int kMaxLooseLeafEntries = 500;
constexpr int kMaxActionBytes = 8000;
constexpr int kFirstLooseLeafEntry = 6;
constexpr int kMaxBusDevices = 10;

struct Instance {
    uint16_t access = 0;
    bool locked = false;
    std::vector<Bytes> fields;                    // field 1 first
    std::map<int, uint16_t> fieldAccess;          // by field number
    std::map<int, std::vector<Bytes>> looseLeaf;  // entries by field number
};

struct Book {
    int id = 0;
    uint16_t access = 0;
    bool locked = false;
    bool inUse = false;
    int maxFields = 12;
    std::set<int> looseLeafFields;      // fields that always hold entries
    std::map<int, Instance> instances;  // by instance number
};

struct Device {
    QString name;  // personality string
    QString product;
    QString version;
    uint32_t base = 0;
    uint16_t segment = 0;
    uint8_t type = 0;
    uint8_t serial[8] = {};
    bool local = false;        // at the end of the programming cable
    bool present = true;       // false: switched off, not on the bus
    bool upgradeMode = false;  // in its boot loader: answers only the upgrade
    bool dropped = false;      // dropped off the bus by a fault rule (not saved)
    bool locating = false;
    int ledFlashes = 0;
    std::vector<uint8_t> vaf;  // option bytes by option number
    Bytes ckActions;           // action records without the closing 0
    bool hasBooks = false;     // false: seeded from the template database on load
    std::map<int, Book> books;

    bool answers() const { return present && !dropped; }
};

// One open transfer of the 3G store.
struct Transfer3G {
    enum Mode { Idle, Writing, Reading } mode = Idle;
    Bytes name;
    int total = 0;
    Bytes data;
    int offset = 0;
};

// A rule that makes matching calls fail, slow down, drop a device or corrupt a checksum.
struct FaultRule {
    QString call;  // function name, "*" or a prefix ending in "*"
    bool hasAddress = false;
    uint32_t address = 0;
    bool hasBase = false;
    uint32_t base = 0;
    int after = 0;   // matching calls that pass untouched first
    int times = -1;  // firings; -1 always
    bool hasStatus = false;
    int32_t status = 0;
    int latencyMs = 0;
    bool drop = false;
    bool checksum = false;
    bool stall = false;       // the 3G store repeats a chunk without moving on
    bool lostAnswer = false;  // the call is carried out, but its answer is lost (status)
    int seen = 0;
    int fired = 0;
};

// What a fault rule decided for one call.
struct FaultOutcome {
    bool fail = false;
    bool afterCall = false;  // the call runs first; then the status replaces its answer
    int32_t status = 0;
    int latencyMs = 0;
    bool corruptChecksum = false;
    bool stall = false;
};

// The firmware upgrade as the devices in their boot loaders see it (firmware_upgrade.cpp).
struct UpgradeState {
    bool forwarder = false;  // the cable device forwards to the bus
    bool handsetSilent = false;
    bool bootLink = false;  // a link to a cable device that answers only the upgrade
    bool started = false;
    int deviceType = -1;  // from the start header's command word
    uint32_t rangeStart = 0;
    uint32_t rangeEnd = 0;
    int width = 0;  // from the block announcement
    enum Packet { Idle, Addresses, Data, Crc, Trailer } expect = Idle;
    uint32_t blockStart = 0;
    uint32_t blockEnd = 0;
    Bytes block;  // the bytes of the block being received
    uint32_t crc = 0xFFFFFFFFu;
    bool crcBad = false;
    std::map<uint32_t, Bytes> blocks;  // accepted blocks by start address
    enum Ack { NoAck, BlockAck, EndAck, VerifyAck } ack = NoAck;
    int32_t ackStatus = 0;
    int ackWait = 0;
    int verifyRepeatsLeft = 0;
    bool verified = false;
    Bytes image;  // the image assembled by the verification
};

class Simulator {
  public:
    // Loading and saving (scenario_file.cpp).
    int32_t load(const QString& path);
    int32_t save();
    void saveIfDirty();
    const QString& path() const { return path_; }
    bool loaded() const { return loaded_; }

    // Fault rules (kelvane.cpp applies them).
    FaultOutcome applyFaults(const char* call, bool hasAddress, uint32_t address);
    bool corruptChecksumOf3G = false;
    bool stall3G = false;

    // Link.
    int32_t setPortName(int32_t port, const char* name);
    int32_t openComPort(int32_t port, int32_t baud);
    int32_t createLink(int32_t port);
    int32_t getNOSObjects(uint16_t* count, uint32_t* objects, uint16_t capacity);
    int32_t getIdentObjects(uint16_t* count, uint8_t* buffer, uint32_t* size);
    int32_t closeConnection();
    uint16_t isConnectedToHCB() const;

    // Device data.
    int32_t setPersonality(uint32_t address, const char* name);
    int32_t selectDevice(uint32_t address, uint8_t mode);
    int32_t deviceLed(uint32_t address);
    int32_t getVAF(uint32_t address, int32_t option, uint8_t* value);
    int32_t getESNAndProdName(uint32_t address, uint8_t* serial, uint16_t productSize,
                              char* productName, char* deviceName, uint16_t deviceNameSize);
    int32_t getDevType(uint32_t address, uint8_t* type);
    int32_t getVersion(uint32_t address, char* version, uint16_t capacity);
    int32_t verifyAdminPin(const char* pin, uint8_t* accepted);

    // Books.
    int32_t markInUse(uint32_t address, uint8_t inUse);
    int32_t nvEnableUpdates(uint32_t address, uint16_t mode);
    int32_t getLlFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t count,
                        char* text, uint16_t capacity);
    int32_t setLlFNData(uint32_t address, uint16_t instance, uint16_t field, const char* text);
    int32_t delLlFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t first,
                        uint16_t count);
    int32_t getFNData(uint32_t address, uint16_t instance, uint16_t field, uint16_t size,
                      char* text);
    int32_t getAccInst(uint32_t address, uint16_t instance, uint16_t* access);
    int32_t getBkInstData(uint32_t address, uint16_t instance, char* record, uint16_t* access,
                          uint16_t size);
    int32_t getBkInstNums(uint32_t address, uint16_t* count, uint16_t* instances,
                          uint16_t capacity);
    int32_t getAccBk(uint32_t address, uint16_t* access);
    int32_t getAccField(uint32_t address, uint16_t instance, uint16_t field, uint16_t* access);
    int32_t createInstance(uint32_t address, uint16_t instance, uint16_t size, const uint8_t* data);
    int32_t setOneBkItemData(uint32_t address, uint16_t instance, uint16_t field, uint8_t flag,
                             const char* value, uint16_t access);
    int32_t setAccInst(uint32_t address, uint16_t instance, uint16_t access);
    int32_t setBkInstData(uint32_t address, uint16_t instance, uint8_t create, const char* record,
                          uint16_t access);
    int32_t setAccBk(uint32_t address, uint16_t access);
    int32_t setAccField(uint32_t address, uint16_t instance, uint16_t field, uint16_t access);
    int32_t deleteBk(uint32_t address);
    int32_t getCKActnsData(uint32_t address, uint16_t size, uint8_t* buffer);
    int32_t deleteCKActns(uint32_t address);
    int32_t crCKActn(uint32_t address, const uint8_t* actions);

    // Firmware upgrade.
    int32_t switchForwarder(uint32_t address);
    int32_t switchIntoUpgrade(uint32_t address);
    int32_t shutUpHandset();
    int32_t sendUpgradeData(uint8_t startMarker, const uint8_t* data, uint8_t endMarker,
                            int32_t length, int32_t pacing);
    int32_t getUpgradeAck();
    // The last image the devices verified (empty when none).
    const Bytes& receivedImage() const { return receivedImage_; }

    // Seeding of devices that hold no books (seed.cpp).
    void seedDevice(Device& device);

  private:
    friend class ScenarioFile;
    // Resolves an object address to a device answering on the bus; 0 or a status.
    int32_t resolve(uint32_t address, Device*& device, uint32_t& object);
    int32_t resolveBook(uint32_t address, Device*& device, Book*& book, bool forWrite);
    int32_t resolveInstance(uint32_t address, uint16_t instance, Book*& book, Instance*& inst,
                            bool forWrite);
    int32_t checkField(const Book& book, uint16_t field) const;
    bool isLooseLeaf(const Book& book, const Instance& inst, int field) const;
    Bytes recordText(const Book& book, const Instance& inst) const;
    Bytes fieldText(const Book& book, const Instance& inst, int field) const;
    Device* localDevice();
    Device* deviceAtBase(uint32_t base);
    std::vector<Device*> busDevices();
    void touch() { dirty_ = true; }
    int32_t store3GCommand(uint16_t command, uint16_t size, const uint8_t* data);
    int32_t store3GRead(uint16_t instance, char* record, uint16_t* access, uint16_t size);
    Bytes adminPassword();
    void finishUpgrade();
    int32_t upgradeHeader(const uint8_t* data);
    int32_t upgradeBlockPacket(uint8_t startMarker, const uint8_t* data, uint8_t endMarker,
                               int32_t length);
    void verifyUpgrade();
    bool upgradeLinked() const { return linked_ || upgrade_.bootLink; }

    QString path_;
    bool loaded_ = false;
    bool dirty_ = false;

    // Link and system settings.
    int radioPort_ = 0;
    int portCount_ = 4;
    std::set<int> busyPorts_;
    std::map<int, QString> portNames_;
    bool hcb_ = true;
    bool jbAnswers_ = true;
    int openPort_ = -1;
    bool linked_ = false;
    QString radioTypeName_;
    int radioTypeNumber_ = 0;
    QString defaultsTable_;
    QString templatesPath_;
    QString adminCheck_ = QStringLiteral("device");
    QString seedPassword_;
    bool requireLogin_ = false;
    bool loggedIn_ = false;
    uint16_t nvMode_ = 2;
    int ackDelayPolls_ = 2;
    QString versionAfterUpgrade_;
    int verifyRepeats_ = 0;  // verifications that ask for the upgrade again
    Bytes receivedImage_;

    std::vector<Device> devices_;
    std::map<Bytes, Bytes> store3G_;
    Transfer3G transfer_;
    UpgradeState upgrade_;
    std::vector<FaultRule> faults_;
    QJsonArray faultsJson_;
};

Simulator& sim();

// The CRC steps shared with the firmware check.
uint32_t crc32Step(uint32_t crc, uint8_t value);
uint16_t crc16Step(uint16_t crc, uint8_t value);

}  // namespace kelvane
