#pragma once
// The spine of a profile: the numbering of lists, device slots, system types and radio
// types, the access words, and the objects that describe the open profile (one system
// configuration, one device configuration per device slot of the system type, the two
// global tables that find a configuration by slot or by list, and the radio type).

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class Dataset;

// List ids; a list is called a book inside the program.
enum TSyxBookId : int {
    kBookControl = 0,
    kBookChannel = 1,
    kBookNetwork = 2,
    kBookPhoneLink = 3,
    kBookAddress = 4,
    kBookKeypad = 5,
    kBookNet = 6,
    kBookMode = 7,
    kBookNetworkChannels = 8,
    kBookNetMembers = 9,
    kBookCustomKeys = 10,
};
constexpr int kBookCount = 11;

// Device slots 0 to 14.
enum TSyxDeviceSlot : int {
    sdsRF1 = 0,
    sdsRF_TX = 1,
    sdsRF_RX = 2,
    sdsJB1 = 3,
    sdsJB2 = 4,
    sdsRC_CTRL1 = 5,
    sdsRC_CTRL2 = 6,
    sdsRC_RS_A = 7,
    sdsRC_RS_B = 8,
    sdsRC_DCHN_A = 9,
    sdsRC_DCHN_B = 10,
    sdsDM = 11,
    sdsAB = 12,
    sdsMN = 13,
    sdsUNDEFINED = 14,
};
constexpr int kSlotCount = 15;

struct TSyxSlotInfo {
    const char* profileCode;
    int itemBase;
    const char* deviceName;
    const char* slotText;
};
const TSyxSlotInfo& SyxSlotInfo(int slot);
// The slot of a profile code ("RF1" ...), -1 when unknown.
int SyxSlotOfProfileCode(const QByteArray& code);

// System types 0 to 5.
enum TSyxSystemType : int {
    sstMobile = 0,
    sstDualMobile = 1,
    sstSimpleRC = 2,
    sstMultipleControlPointsRC = 3,
    sstStarSplitSiteRC = 4,
    sstDaisyChainSplitSiteRC = 5,
};
constexpr int kSystemTypeCount = 6;
QString SyxSystemTypeName(int type);
// The 16-bit set of the type's slots (bit n = slot n); 0 for an invalid type.
quint16 SyxSystemTypeSlotSet(int type);

// Access word bits.
enum TSyxAccessBit : int {
    kAccUserHidden = 0x01,
    kAccUserLocked = 0x02,
    kAccAdminLocked = 0x04,
    kAccFactoryHidden = 0x08,
    kAccFactoryLocked = 0x10,
    kAccAdminHidden = 0x40,
};
// Words 20 to 3F hex (bit 20 hex without bit 40 hex) and words of 80 hex or more are not
// valid: they become 0. (7F hex, with bit 40 hex, is a valid word.)
inline int SyxValidAccessWord(int word) {
    return ((word & 0x60) == 0x20 || word >= 0x80 || word < 0) ? 0 : word;
}

constexpr int kFieldAccessCount = 55;

// A named entry of a list: the name and the REC_ENTRY_ID of the record it names.
class TSyxBookRec {
  public:
    TSyxBookRec() = default;
    TSyxBookRec(QByteArray name, double entryId) : name(std::move(name)), entryId(entryId) {}
    virtual ~TSyxBookRec() = default;
    QByteArray name;
    double entryId = 0;
};

// An owning list of named entries; the editors derive their record classes.
class TSyxBookList {
  public:
    virtual ~TSyxBookList() { Clear(); }
    virtual void Clear() {
        items_.clear();
        indexed_ = false;
    }
    // The first record whose entry id equals the id exactly.
    virtual bool FindById(double id, int& index) const;
    // The first record whose name equals the text exactly (case-sensitive).
    virtual bool FindByName(const QByteArray& name, int& index) const;
    TSyxBookRec* GetItem(int index) const { return items_.at(static_cast<size_t>(index)).get(); }
    int Count() const { return static_cast<int>(items_.size()); }
    // Adds a record at the end; the indexes take it in (a record read from a file after
    // thousands of others does not have them made anew).
    void Add(std::unique_ptr<TSyxBookRec> rec);
    // To be called after a record was renamed or given another id in place.
    void Changed() { indexed_ = false; }

  private:
    // Indexes of the first record of each id and name, rebuilt after a change.
    void rebuild() const;
    mutable bool indexed_ = false;
    std::vector<std::unique_ptr<TSyxBookRec>> items_;
    mutable QHash<quint64, int> byId_;
    mutable QHash<QByteArray, int> byName_;
};
void SyxAddBookRec(TSyxBookList& list, TSyxBookRec* record);

// One present device slot of the profile: per list its access word, process and
// modified flags, work table and named-entry list, plus the field access words.
class TSyxDeviceConfiguration_cls {
  public:
    TSyxDeviceConfiguration_cls();
    std::array<qint32, kBookCount> listAccess{};
    std::array<qint32, kFieldAccessCount> fieldAccess{};
    std::array<quint8, kBookCount> process{};
    std::array<quint8, kBookCount> modified{};
    std::array<Dataset*, kBookCount> workTables{};  // owned by the work-table registry
    std::array<TSyxBookList, kBookCount> bookLists;
};

// The system type of the open profile and its device slots.
class TSyxCurrentSysCfg_cls {
  public:
    int systemType = 0;
    QString systemName;
    quint16 slotSet = 0;
    std::array<quint8, 9> deviceSelected{};  // indexed 1 to 8

    // Makes the type's device configurations and fills SyxBookDevice. An invalid type
    // is refused and logged and changes nothing (returns false).
    bool SetSystemType(int type);
    void LoadDefaultAccessRights();
    void FreeDeviceConfigurations();
    bool HasSlot(int slot) const { return slot >= 0 && slot < kSlotCount && (slotSet >> slot) & 1; }
};

extern std::array<TSyxDeviceConfiguration_cls*, kSlotCount> SyxDeviceTable;
extern std::array<TSyxDeviceConfiguration_cls*, kBookCount> SyxBookDevice;
extern TSyxCurrentSysCfg_cls* SyxCurrentSysCfg;

// True once the open profile has been read from or written to a profile file; while it is
// false, Save runs as Save As. Shared by the main window, the engine and the Preferences
// dialog (which clears it).
extern bool ProfileHasFile;

// The slot of the configuration that holds a list (lists 0 to 6).
int SyxDeviceSlotOf(int listId);
// The open work table of a list of a slot; raises EDatabaseError when there is none.
Dataset& SyxWorkTable(int slot, int listId);
// Copies the current device and system profile ids into every record of the work table,
// then appends its records to the target table.
void SyxCopyProfileIds(Dataset& workTable, Dataset& targetTable);

constexpr int kRadioTypeCount = 13;

// The radio type of the open profile.
class TSyxRadioType_cls {
  public:
    TSyxRadioType_cls();
    QStringList names;  // the 13 names in code order
    QString currentName;
    int defaultSidebandIndex = 0;
    int defaultSidebandMask = 1;
    bool refused = false;
    // Makes the named type current. An unknown name is refused and logged and changes
    // nothing (returns false).
    bool SetRadioType(const QString& name);
    // The template table of the current type's default Control List ("RTDfltKelo.db"),
    // empty while no type is current.
    const QString& DefaultsTableName() const { return defaultsTable_; }
    int Code() const;  // index of the current name, -1 when none

  private:
    QString defaultsTable_;
};
extern TSyxRadioType_cls* SyxRadioType;

// Radio type lookups by name (the short names "Mirn" and "Mirn Mobile" are accepted).
int SyxRadioTypeCode(const QString& name);  // -1 for an unknown name
quint16 SyxRadioTypeModeSet(const QString& name);
int SyxRadioTypeNumber(const QString& name);
QString SyxRadioTypeFileName(const QString& name);
QString SyxRadioTypeDefaultsTable(const QString& name);
// The code of the radio type a transceiver reports by number, -1 when unknown.
int SyxRadioTypeCodeOfNumber(int transceiverNumber);
// The name of the radio type a transceiver reports by number, empty when unknown.
QString SyxRadioTypeNameOfNumber(int transceiverNumber);
bool SyxIsManpackFamily(const TSyxRadioType_cls& radioType);
// The destination radio types of the external profile converter.
QStringList SyxConverterRadioTypes();

constexpr int kModeNameCount = 15;
const QStringList& SyxStandardModeNames();
int SyxModeNameIndex(const QString& name);
