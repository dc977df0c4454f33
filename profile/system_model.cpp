/*
 * Holds the fixed tables of device slots, system types and radio types with their lookups, and the
 * objects of the open profile. SetSystemType builds one device configuration per slot of the type
 * into SyxDeviceTable, which owns them, and points SyxBookDevice at the configuration serving each
 * list. FreeDeviceConfigurations deletes the work tables and configurations and clears both
 * tables. LoadDefaultAccessRights needs SyxRadioType and the configurations to be set first, since
 * it fills every present configuration from the template row of the current radio type.
 * TSyxBookList keeps name and id indexes that are built on the first lookup after a change.
 */
#include "profile/system_model.h"

#include <cstring>

#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/list_facts.h"
#include "profile/table_state_guard.h"
#include "profile/trace_log.h"

// Indexed by slot. It owns its configurations, which SetSystemType and FreeDeviceConfigurations
// delete, and is null at every slot the system type lacks.
std::array<TSyxDeviceConfiguration_cls*, kSlotCount> SyxDeviceTable{};
// Indexed by list id. It owns nothing and only points into SyxDeviceTable, so it is cleared
// whenever those configurations are deleted.
std::array<TSyxDeviceConfiguration_cls*, kBookCount> SyxBookDevice{};
TSyxCurrentSysCfg_cls* SyxCurrentSysCfg = nullptr;
TSyxRadioType_cls* SyxRadioType = nullptr;
bool ProfileHasFile = false;

namespace {

// Indexed by TSyxDeviceSlot, so the rows must stay in the enum's order; SyxSlotInfo falls back to
// the last row.
const TSyxSlotInfo kSlots[kSlotCount] = {
    {"RF1", 0, "RF Unit", "RF Unit"},
    {"RF_TX", 0, "RF Unit", "TX RF Unit"},
    {"RF_RX", 0, "RF Unit", "RX RF Unit"},
    {"JB1", 100, "Junction Box", "Junction Box 1"},
    {"JB2", 100, "Junction Box", "Junction Box 2"},
    {"RC_CTRL1", 10000, "Remote Control", "Remote Control on control site 1 "},
    {"RC_CTRL2", 10000, "Remote Control", "Remote Control on control site 2 "},
    {"RC_RS_A", 10000, "Remote Control", "Remote Control on remote site A"},
    {"RC_RS_B", 10000, "Remote Control", "Remote Control on remote site B"},
    {"RC_DCHN_A", 10000, "Remote Control", "Remote Control daisy chain site A"},
    {"RC_DCHN_B", 10000, "Remote Control", "Remote Control daisy chain site B"},
    {"DM", 10000, "Data Modem", "Data Modem"},
    {"AB", 10000, "Adaptor Box", "Adaptor Box"},
    {"MN", 0, "", ""},
    {"UNDEFINED", 10000, "Unknown Device", "Unknown Device"},
};

struct SystemTypeInfo {
    const char* name;
    quint16 slotSet;
};
// Indexed by TSyxSystemType; each slot set is a bit mask over slots. Mobile's 9 is bits 0 and 3,
// RF1 and JB1. Star Split Site RC's 494 is bits 1, 2, 3, 5, 6, 7 and 8, so it has RF_TX and RF_RX
// but no RF1. Every set here includes bit 3, JB1.
const SystemTypeInfo kSystemTypes[kSystemTypeCount] = {
    {"Mobile", 9},
    {"Dual Mobile", 25},
    {"Simple RC", 169},
    {"Multiple Control Points RC", 185},
    {"Star Split Site RC", 494},
    {"Daisy Chain Split Site RC", 1710},
};

struct RadioTypeInfo {
    const char* name;
    int transceiverNumber;
    const char* defaultsTable;  // empty: none
    const char* fileName;
    quint16 modeSet;
};
// The row index is the radio type code. The transceiver numbers are all different, so
// SyxRadioTypeCodeOfNumber finds at most one row.
const RadioTypeInfo kRadioTypes[kRadioTypeCount] = {
    {"Pask", 2, "RTDfltPask.db", "Pask", 0x1F9B},
    {"Kelo", 0, "RTDfltKelo.db", "Kelo", 0x1FFF},
    {"Mirn (2010)", 1, "RTDfltMirn.db", "Mirn", 0x1007},
    {"Mirn (2011) Mirn Mobile", 3, "RTDfltMN.db", "Mirn_Mobile", 0x0007},
    {"Pask Voice", 4, "RTDfltPV.db", "Pask_Voice", 0x0003},
    {"Tove", 5, "RTDfltTO.db", "Tove", 0x1FFF},
    {"4730", 6, "RTDfltSorv.db", "4730", 0x1FFF},
    {"Kelox", 7, "RTDfltKX.db", "Kelox", 0x7FFF},
    {"Wend", 12, "RTDfltWend.db", "Wend", 0x0007},
    {"4730v", 13, "RTDfltQW.db", "4730v", 0x1007},
    {"4730M", 14, "", "4730M", 0x1FFF},
    {"Sorv", 15, "", "Sorv", 0x7FFF},
    {"Yarl", 16, "RTDfltYarl.db", "Yarl", 0x1FFF},
};

bool isShortMirnName(const QString& name) {
    return name == QLatin1String("Mirn") || name == QLatin1String("Mirn Mobile");
}

}  // namespace

const TSyxSlotInfo& SyxSlotInfo(int slot) {
    // An out-of-range slot, negative or 15 and above, gets the Unknown Device row instead of
    // failing.
    return kSlots[(slot >= 0 && slot < kSlotCount) ? slot : sdsUNDEFINED];
}

// Compares bytes exactly, so case matters; "MN" and "UNDEFINED" are found like any other code.
int SyxSlotOfProfileCode(const QByteArray& code) {
    for (int i = 0; i < kSlotCount; ++i)
        if (code == kSlots[i].profileCode) return i;
    return -1;
}

QString SyxSystemTypeName(int type) {
    return (type >= 0 && type < kSystemTypeCount) ? QString::fromLatin1(kSystemTypes[type].name)
                                                  : QString();
}

quint16 SyxSystemTypeSlotSet(int type) {
    return (type >= 0 && type < kSystemTypeCount) ? kSystemTypes[type].slotSet : 0;
}

// ---------------------------------------------------------------- book lists

namespace {
// Hashes a double by its bit pattern, so FindById matches identical bits: 0.0 and -0.0 are
// different keys although they compare equal.
quint64 idBits(double id) {
    quint64 bits = 0;
    std::memcpy(&bits, &id, sizeof bits);
    return bits;
}
}  // namespace

// Runs from the const lookups, hence the mutable members. It indexes every record in one pass,
// which Add avoids for records appended while the indexes are valid.
void TSyxBookList::rebuild() const {
    indexed_ = true;
    byId_.clear();
    byName_.clear();
    byId_.reserve(static_cast<qsizetype>(items_.size()));
    byName_.reserve(static_cast<qsizetype>(items_.size()));
    // QHash::insert replaces: walking backwards leaves the first record of each key.
    for (size_t i = items_.size(); i-- > 0;) {
        byId_.insert(idBits(items_[i]->entryId), static_cast<int>(i));
        byName_.insert(items_[i]->name, static_cast<int>(i));
    }
}

void TSyxBookList::Add(std::unique_ptr<TSyxBookRec> rec) {
    items_.push_back(std::move(rec));
    // Without indexes there is nothing to keep up; the next lookup builds them from scratch.
    if (!indexed_) return;
    // The first record of each key stays the one found.
    const int i = static_cast<int>(items_.size()) - 1;
    const quint64 id = idBits(items_.back()->entryId);
    // With records A and B both of id 5, A at index 0 stays the one found after B is added.
    if (!byId_.contains(id)) byId_.insert(id, i);
    if (!byName_.contains(items_.back()->name)) byName_.insert(items_.back()->name, i);
}

bool TSyxBookList::FindById(double id, int& index) const {
    // The first lookup after Clear or Changed pays for the rebuild.
    if (!indexed_) rebuild();
    auto it = byId_.constFind(idBits(id));
    if (it == byId_.constEnd()) return false;
    index = *it;
    return true;
}

bool TSyxBookList::FindByName(const QByteArray& name, int& index) const {
    if (!indexed_) rebuild();
    auto it = byName_.constFind(name);
    if (it == byName_.constEnd()) return false;
    index = *it;
    return true;
}

// Takes ownership of the raw record; the list deletes it on Clear or on destruction.
void SyxAddBookRec(TSyxBookList& list, TSyxBookRec* record) {
    list.Add(std::unique_ptr<TSyxBookRec>(record));
}

// ---------------------------------------------------------------- configurations

TSyxDeviceConfiguration_cls::TSyxDeviceConfiguration_cls() {
    // Every list starts marked for processing and unmodified, with access words of 0 and no work
    // table.
    process.fill(1);
    modified.fill(0);
    listAccess.fill(0);
    fieldAccess.fill(0);
    workTables.fill(nullptr);
}

bool TSyxCurrentSysCfg_cls::SetSystemType(int type) {
    if (type < 0 || type >= kSystemTypeCount) {
        GmnLog(kLogError, QStringLiteral("Invalid system type %1 refused").arg(type));
        return false;
    }
    systemType = type;
    // deviceSelected is used from index 1, so all eight are selected and the unused index 0 is
    // cleared.
    deviceSelected.fill(1);
    deviceSelected[0] = 0;
    systemName = SyxSystemTypeName(type);
    slotSet = SyxSystemTypeSlotSet(type);
    // Every old configuration is deleted, even in slots the new type shares, so access words,
    // work-table pointers and book lists start afresh.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        delete SyxDeviceTable[slot];
        SyxDeviceTable[slot] = HasSlot(slot) ? new TSyxDeviceConfiguration_cls : nullptr;
    }
    // A type without RF1 has its RF lists on the TX unit: for Star Split Site RC, slot set 494, rf
    // becomes sdsRF_TX.
    const int rf = HasSlot(sdsRF1) ? sdsRF1 : sdsRF_TX;
    SyxBookDevice.fill(nullptr);
    // The RF unit serves the lists it holds (the Control List too), the junction box the
    // others. The Mode List has no entry: it is reached through the slot of the RF lists.
    for (int list = 0; list < kBookCount; ++list) {
        const TSyxListFacts& facts = SyxListFacts(list);
        if (list == kBookMode) continue;
        // Lists marked for neither the RF unit nor the junction box keep a null entry, and
        // SyxDeviceSlotOf returns -1 for them.
        if (facts.rfUnit)
            SyxBookDevice[list] = SyxDeviceTable[rf];
        else if (facts.junctionBox)
            SyxBookDevice[list] = SyxDeviceTable[sdsJB1];
    }
    return true;
}

void TSyxCurrentSysCfg_cls::LoadDefaultAccessRights() {
    Dataset* dev = GdbTemplates().UPDev00;
    // Returns quietly when the template table is missing or closed, or before a radio type is set;
    // only a missing row is logged.
    if (!dev || !dev->active() || !SyxRadioType) return;
    TableStateGuard whole(dev);
    // With the master link off, the scan sees every row of the table; the guard restores the link
    // on return.
    whole.suspendMaster();
    const QByteArray radio = SyxRadioType->currentName.toLatin1();
    // The last row of the radio type (or of no radio type) in table order wins.
    const int rtField = dev->fieldIndex(QStringLiteral("RADIO_TYPE"));
    int row = -1;
    // Scanning from the end, the first match is the last row whose RADIO_TYPE is empty or equals
    // the current name. Without a RADIO_TYPE field no row is found.
    for (int r = dev->recordCount() - 1; r >= 0 && rtField >= 0; --r) {
        const QByteArray rt = dev->rowValue(r, rtField).toBytes();
        if (rt.isEmpty() || rt == radio) {
            row = r;
            break;
        }
    }
    const bool found = row >= 0;
    // row counts from 0 and the record number is passed as row + 1; the row is made current so
    // that field() reads from it.
    if (found) dev->setRecNo(row + 1);
    if (found) {
        const int ab = dev->fieldIndex(QStringLiteral("AB_CNTR_BK"));
        const int af = dev->fieldIndex(QStringLiteral("AF_0"));
        // Every present configuration gets the same words from that one row.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
            if (!HasSlot(slot) || !cfg) continue;
            // List access words sit in every second field from AB_CNTR_BK: list j reads field
            // AB_CNTR_BK + 2j, so list 3 reads the sixth field after it. Lists past the last field
            // keep their previous words.
            if (ab >= 0)
                for (int j = 0; j < kBookCount && ab + 2 * j < dev->fieldCount(); ++j)
                    cfg->listAccess[j] = static_cast<qint32>(dev->field(ab + 2 * j).asInteger());
            // The 55 field access words are consecutive from AF_0; as above, the loop stops at the
            // table's last field.
            if (af >= 0)
                for (int k = 0; k < kFieldAccessCount && af + k < dev->fieldCount(); ++k)
                    cfg->fieldAccess[k] = static_cast<qint32>(dev->field(af + k).asInteger());
        }
    } else {
        GmnLog(kLogWarning, QStringLiteral("No default access rights for radio type ") +
                                SyxRadioType->currentName);
    }
}

void TSyxCurrentSysCfg_cls::FreeDeviceConfigurations() {
    // The work tables go first; the configurations point at them but do not own them.
    TGdbDBCommonServices::DeleteWorkTables();
    for (auto& cfg : SyxDeviceTable) {
        delete cfg;
        cfg = nullptr;
    }
    // Cleared because every entry pointed at a configuration that was just deleted.
    SyxBookDevice.fill(nullptr);
}

// Finds the slot by comparing the list's configuration pointer with each slot's. The Mode List,
// any list without a device and any id outside 0 to 10 give -1.
int SyxDeviceSlotOf(int listId) {
    if (listId < 0 || listId >= kBookCount) return -1;
    const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[listId];
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (cfg && SyxDeviceTable[slot] == cfg) return slot;
    return -1;
}

Dataset& SyxWorkTable(int slot, int listId) {
    // Each failure gives the same EDatabaseError: an out-of-range slot or list, an absent
    // configuration, or a null or closed table.
    TSyxDeviceConfiguration_cls* cfg =
        (slot >= 0 && slot < kSlotCount) ? SyxDeviceTable[slot] : nullptr;
    Dataset* t = cfg && listId >= 0 && listId < kBookCount
                     ? cfg->workTables[static_cast<size_t>(listId)]
                     : nullptr;
    if (!t || !t->active())
        throw EDatabaseError(
            QStringLiteral("No work table for list %1 of slot %2").arg(listId).arg(slot));
    return *t;
}

void SyxCopyProfileIds(Dataset& work, Dataset& target) {
    TableStateGuard pass(work);
    // Views are held and events detached on the work table only, so the edits below run no record
    // handlers. Both come back when the function returns.
    pass.holdViews().detachEvents();
    Dataset* dev = GdbTemplates().UPDev00;
    Dataset* sys = GdbTemplates().UPSys00;
    // The ids are read once from the templates' current records. A missing template leaves an
    // empty value, which is then written into every record.
    const FieldValue devId =
        dev ? dev->fieldByName(QStringLiteral("DEV_PROFILE_ID")).value() : FieldValue();
    const FieldValue sysId =
        sys ? sys->fieldByName(QStringLiteral("SYS_PROFILE_ID")).value() : FieldValue();
    for (work.first(); !work.eof(); work.next()) {
        work.edit();
        work.fieldByName(QStringLiteral("DEV_PROFILE_ID")).setValue(devId);
        work.fieldByName(QStringLiteral("SYS_PROFILE_ID")).setValue(sysId);
        work.post();
    }
    // Filters on both tables are cleared and not put back, so the append sees every work record.
    work.clearFilters();
    target.clearFilters();
    target.batchAppendFrom(work);
    work.refresh();
    target.refresh();
}

// ---------------------------------------------------------------- radio types

TSyxRadioType_cls::TSyxRadioType_cls() {
    // Follows the row order of kRadioTypes, so names[i] is the name of code i.
    for (const RadioTypeInfo& r : kRadioTypes) names << QString::fromLatin1(r.name);
}

int SyxRadioTypeCode(const QString& name) {
    // The short names map to the codes of "Mirn (2010)" and "Mirn (2011) Mirn Mobile"; all names
    // are compared exactly, case included.
    if (name == QLatin1String("Mirn")) return 2;
    if (name == QLatin1String("Mirn Mobile")) return 3;
    for (int i = 0; i < kRadioTypeCount; ++i)
        if (name == QLatin1String(kRadioTypes[i].name)) return i;
    return -1;
}

bool TSyxRadioType_cls::SetRadioType(const QString& name) {
    const int code = SyxRadioTypeCode(name);
    if (code < 0) {
        GmnLog(kLogError, QStringLiteral("Unknown radio type '%1' refused").arg(name));
        return false;
    }
    currentName = name;
    // Only a non-empty table replaces the stored one, so choosing 4730M or Sorv keeps the previous
    // type's table name.
    const QString table = QString::fromLatin1(kRadioTypes[code].defaultsTable);
    if (!table.isEmpty()) defaultsTable_ = table;
    // The limits are reloaded only when their object exists, and after currentName has changed.
    if (GlmBkDataLimits) GlmBkDataLimits->LoadLimits();
    defaultSidebandIndex = 0;
    defaultSidebandMask = 1;
    return true;
}

int TSyxRadioType_cls::Code() const {
    // Follows currentName, so a short Mirn name gives the same code as its full name, and an empty
    // name gives -1.
    return SyxRadioTypeCode(currentName);
}

quint16 SyxRadioTypeModeSet(const QString& name) {
    const int c = SyxRadioTypeCode(name);
    // An unknown name gives 0 here and in SyxRadioTypeNumber; 0 is also Kelo's transceiver number.
    return c < 0 ? 0 : kRadioTypes[c].modeSet;
}

int SyxRadioTypeNumber(const QString& name) {
    const int c = SyxRadioTypeCode(name);
    return c < 0 ? 0 : kRadioTypes[c].transceiverNumber;
}

QString SyxRadioTypeFileName(const QString& name) {
    // The short Mirn names have codes but no file: they give "Not_Supported", while their full
    // names give "Mirn" and "Mirn_Mobile".
    if (isShortMirnName(name)) return QStringLiteral("Not_Supported");
    const int c = SyxRadioTypeCode(name);
    return c < 0 ? QString() : QString::fromLatin1(kRadioTypes[c].fileName);
}

QString SyxRadioTypeDefaultsTable(const QString& name) {
    const int c = SyxRadioTypeCode(name);
    // Unlike SetRadioType, which keeps the old name, a type without a table gives an empty string
    // here.
    return c < 0 ? QString() : QString::fromLatin1(kRadioTypes[c].defaultsTable);
}

int SyxRadioTypeCodeOfNumber(int number) {
    for (int i = 0; i < kRadioTypeCount; ++i)
        if (kRadioTypes[i].transceiverNumber == number) return i;
    return -1;
}

QString SyxRadioTypeNameOfNumber(int number) {
    const int code = SyxRadioTypeCodeOfNumber(number);
    return code < 0 ? QString() : QString::fromLatin1(kRadioTypes[code].name);
}

bool SyxIsManpackFamily(const TSyxRadioType_cls& radioType) {
    static const QStringList manpack = {QStringLiteral("Tove"), QStringLiteral("4730"),
                                        QStringLiteral("4730v"), QStringLiteral("4730M"),
                                        QStringLiteral("Sorv")};
    // Matches the full current name exactly; a short Mirn name is never in this set.
    return manpack.contains(radioType.currentName);
}

QStringList SyxConverterRadioTypes() {
    // Eleven of the thirteen types, all except 4730M and Sorv, in an order of their own.
    return {QStringLiteral("Pask"),        QStringLiteral("Pask Voice"),
            QStringLiteral("Mirn (2010)"), QStringLiteral("Mirn (2011) Mirn Mobile"),
            QStringLiteral("Wend"),        QStringLiteral("Yarl"),
            QStringLiteral("Tove"),        QStringLiteral("Kelo"),
            QStringLiteral("Kelox"),       QStringLiteral("4730"),
            QStringLiteral("4730v")};
}

const QStringList& SyxStandardModeNames() {
    static const QStringList names = {
        QStringLiteral("USB"),    QStringLiteral("LSB"),    QStringLiteral("AM"),
        QStringLiteral("USBW"),   QStringLiteral("LSBW"),   QStringLiteral("USB 3k"),
        QStringLiteral("LSB 3k"), QStringLiteral("USB PT"), QStringLiteral("LSB PT"),
        QStringLiteral("USB CW"), QStringLiteral("LSB CW"), QStringLiteral("AM CW"),
        QStringLiteral("CW"),     QStringLiteral("ISB-U"),  QStringLiteral("ISB-L")};
    return names;
}

int SyxModeNameIndex(const QString& name) {
    const int i = SyxStandardModeNames().indexOf(name);
    // An unknown name, or one that differs only in case, gives kModeNameCount, 15, which is one
    // past the last index.
    return i < 0 ? kModeNameCount : i;
}
