// The run object: the connection step, the run in every mode, the identities of the
// devices on the bus, their matching to the profile's device slots, the device choice,
// the radio-type check, the device selection saved around the run, and how a run ends.
#include "device/programming_engine.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "device/compare_counters.h"
#include "device/engine_callbacks.h"
#include "device/engine_login.h"
#include "device/engine_strings.h"
#include "device/firmware_version.h"
#include "device/run_observer.h"
#include "device/wait_services.h"
#include "editors/channel_list_services.h"
#include "editors/table_preparation.h"
#include "files/profile_file.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

// The single run object, made by PrgConnectAndIdentify when none exists; PrgFreeRunObject deletes
// it, Run deletes it when its run ends, and its destructor sets this pointer back to null.
TPrgProgrammingProgress_Form* PrgProgrammingProgress = nullptr;
// Set to 1 by IdentifyDevices when a device with product code "0C" is on the bus, and cleared at
// the start of each identification; while it is set, Run reuses a link that is still open rather
// than opening another.
quint8 PrgSkipOwnLink = 0;

namespace {

using Link = TRSdIFlTessraLinkCntrl_cls;

// Whether the engine opened the link and has not closed it yet.
bool gLinkOpen = false;

// Opens the link on the port index kept in the settings; a non-zero status is passed, with its
// code, to GmnRaiseError.
void openLink() {
    const int status = Link::RsdCreateLink(RuvoOptions().SerialPort);
    if (status != 0) GmnRaiseError(prg_text::kNoTessraCommunication, status);
    gLinkOpen = true;
}

// Run calls this at the end of every run whether or not the link is open; the destructor calls it
// only while gLinkOpen is set.
void closeLink() {
    Link::RsdCloseConnection();
    gLinkOpen = false;
}

// The version of a profile file this program writes: older or newer files are converted
// by saving them again.
constexpr char kCurrentVersionPrefix[] = "5.18";

// The modes that talk to the devices over the link; the other modes work on the open profile or a
// file.
bool isDeviceMode(int mode) {
    return mode == kPrgProgram || mode == kPrgLoad || mode == kPrgCompare;
}

// The record each list is on when a Program or Compare begins, put back when the run
// ends: the run prepares, walks and marks the lists, which would leave the windows on
// another row than the user's. Kept by slot and list (not by table object) and put back
// only where the record is still there.
class TPrgListPositions {
  public:
    // Records a position only for a table that exists, is open and has a bookmark; lists without
    // one are left where the run leaves them.
    TPrgListPositions() {
        for (int slot = 0; slot < kSlotCount; ++slot)
            for (int list = 0; list < kBookCount; ++list)
                if (Dataset* table = tableOf(slot, list); table && table->active())
                    if (const Bookmark b = table->bookmark()) positions_.push_back({slot, list, b});
    }
    // Runs while a run is ending, also after a failure, so it throws nothing: a table that is
    // gone, closed or not in browse state is skipped, and a failed move is only logged.
    void restore() noexcept {
        for (const Position& p : positions_) {
            Dataset* table = tableOf(p.slot, p.list);
            if (!table || !table->active() || table->state() != DataSetState::dsBrowse) continue;
            try {
                if (table->bookmarkValid(p.bookmark)) table->gotoBookmark(p.bookmark);
            } catch (const std::exception& e) {
                GmnLog(kLogError, QStringLiteral("Current record of list %1 not put back: %2")
                                      .arg(p.list)
                                      .arg(QString::fromLocal8Bit(e.what())));
            }
        }
    }

  private:
    struct Position {
        int slot;
        int list;
        Bookmark bookmark;
    };
    // Null when the slot has no device configuration or the list has no work table.
    static Dataset* tableOf(int slot, int list) {
        TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
        return cfg ? cfg->workTables[static_cast<size_t>(list)] : nullptr;
    }
    std::vector<Position> positions_;
};

// Every work table of the open profile, saved before a load replaces them and put back
// when the load fails, so that a failed load leaves the open profile as it was. The
// device configurations' access words and loaded flags and the 3G networks are kept
// with them.
class TPrgProfileSnapshot {
  public:
    // Copies each open work table into a temporary table of the Sys registry, and keeps each
    // configuration's access words and modified flags by slot, so that restore can find them
    // again.
    TPrgProfileSnapshot() {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
            if (!cfg) continue;
            configs_.push_back({slot, cfg->listAccess, cfg->fieldAccess, cfg->modified});
            for (int list = 0; list < kBookCount; ++list) {
                Dataset* table = cfg->workTables[list];
                if (!table || !table->active()) continue;
                Saved s{table, nullptr};
                TGdbDBCommonServices::CreateTempTableLike(*table, s.copy, TGdbRegistry::Sys);
                copyAll(*s.copy, *table);
                tables_.push_back(s);
            }
        }
        // The 3G networks are copied one by one into new objects under their own names, so that
        // clearing the live list later does not touch the saved copies.
        if (Current3GNetworks)
            for (int i = 0; i < Current3GNetworks->Count(); ++i) {
                auto copy = std::make_unique<T3GNetwork>(Current3GNetworks->Item(i)->Name);
                T3GNetworks::CopyNetwork(*Current3GNetworks->Item(i), *copy);
                networks_.push_back(std::move(copy));
            }
    }
    // Removes the temporary tables on every path out of a load, whether it succeeded or not; a
    // failed removal is logged, because a destructor must not throw.
    ~TPrgProfileSnapshot() {
        for (const Saved& s : tables_) {
            try {
                TGdbDBCommonServices::Registry(TGdbRegistry::Sys).remove(s.copy);
            } catch (const std::exception& e) {
                GmnLog(kLogError, QStringLiteral("Profile snapshot not removed: ") +
                                      QString::fromLocal8Bit(e.what()));
            }
        }
    }
    // Not copyable: two copies would both remove the same temporary tables.
    TPrgProfileSnapshot(const TPrgProfileSnapshot&) = delete;
    TPrgProfileSnapshot& operator=(const TPrgProfileSnapshot&) = delete;

    // For each table it first cancels any pending edit, then empties it, refills it from the copy
    // and moves to the first record. After that it puts back the configuration words, rebuilds the
    // channel and mode lists that come from the tables, and refills the 3G networks.
    void restore() {
        for (const Saved& s : tables_) {
            s.table->cancel();
            s.table->emptyTable();
            copyAll(*s.table, *s.copy);
            s.table->first();
        }
        for (const Config& c : configs_) {
            TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[c.slot];
            if (!cfg) continue;
            cfg->listAccess = c.listAccess;
            cfg->fieldAccess = c.fieldAccess;
            cfg->modified = c.modified;
            if (Dataset* channels = cfg->workTables[kBookChannel])
                TEdcChannelBookServices::EdcRebuildChannelBookList(*channels,
                                                                   cfg->bookLists[kBookChannel]);
            // The mode list is cleared before it is built again from the slot, so the old entries
            // do not stay behind.
            if (cfg->workTables[kBookMode]) {
                cfg->bookLists[kBookMode].Clear();
                TEdcChannelBookServices::EdcBuildDeviceModeList(c.slot);
            }
        }
        if (Current3GNetworks) {
            Current3GNetworks->Clear();
            for (const auto& n : networks_) Current3GNetworks->AddCopy(*n, n->Name);
        }
    }

  private:
    // Appends every record of the source (its filters and master link set aside).
    static void copyAll(Dataset& target, Dataset& source) {
        // The master link is suspended and the filters are cleared, so that every record of the
        // source is copied and not only the visible detail rows.
        TableStateGuard guard(source);
        guard.suspendMaster().keepFilters();
        source.clearFilters();
        target.batchAppendFrom(source);
    }
    // The live table and its temporary copy in the Sys registry.
    struct Saved {
        Dataset* table;
        Dataset* copy;
    };
    struct Config {
        int slot;
        std::array<qint32, kBookCount> listAccess;
        std::array<qint32, kFieldAccessCount> fieldAccess;
        std::array<quint8, kBookCount> modified;
    };
    std::vector<Saved> tables_;
    std::vector<Config> configs_;
    std::vector<std::unique_ptr<T3GNetwork>> networks_;
};

}  // namespace

// ---------------------------------------------------------------- helpers

QByteArray PrgFormatSerial(const quint8* raw) {
    // Formats the first eight bytes as upper-case hex groups of 2-4-4-4-2: bytes 01 02 03 04 05 06
    // 07 08 give "01-0203-0405-0607-08". At 20 characters plus the terminator, the text fits in
    // the 32-byte buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X%2.2X-%2.2X", raw[0], raw[1],
                  raw[2], raw[3], raw[4], raw[5], raw[6], raw[7]);
    return QByteArray(text);
}

// Product codes of the single box, a device that takes both the RF slot and the junction-box slot.
bool PrgIsSingleBoxCode(const QByteArray& code) {
    return code == "0A" || code == "0C" || code == "0D" || code == "06" || code == "0E";
}

QString PrgExpectedRadioTypeName(int number) {
    return SyxRadioTypeNameOfNumber(number);
}

// Sorts in ascending order in place; equal numbers stay side by side.
void PrgSortInstanceNumbers(QList<quint16>& numbers) {
    std::sort(numbers.begin(), numbers.end());
}

// ---------------------------------------------------------------- the run object

TPrgProgrammingProgress_Form::TPrgProgrammingProgress_Form() = default;

// Clears the global pointer only when it points at this object, so that deleting some other run
// object leaves the current one registered.
TPrgProgrammingProgress_Form::~TPrgProgrammingProgress_Form() {
    if (PrgProgrammingProgress == this) PrgProgrammingProgress = nullptr;
    // A connection that no run used (the list dialog closed without running) ends here.
    if (gLinkOpen) closeLink();
}

// Deleting null does nothing, and the destructor clears the pointer, so this can be called again.
void PrgFreeRunObject() {
    delete PrgProgrammingProgress;
}

// Does nothing when no run object exists.
void PrgRun(int mode, const QString& fileName) {
    if (PrgProgrammingProgress) PrgProgrammingProgress->Run(mode, fileName);
}

// The product name is cut off at 35 characters before it is read. The printed serial uses the
// first eight bytes, and the caller's raw serial gets the first ten.
void TPrgProgrammingProgress_Form::PrgReadDeviceIdentity(quint32 address, QByteArray& productName,
                                                         QByteArray& serialText,
                                                         quint8* rawSerial) {
    quint8 serial[12] = {};
    char product[36] = {};
    char deviceName[36] = {};
    TRSdIFdDevDataAccIntrfce_cls::RsdGetESNProd(address, serial, 33, product, deviceName, 36);
    product[35] = '\0';
    productName = QByteArray(product);
    serialText = PrgFormatSerial(serial);
    for (int i = 0; i < 10; ++i) rawSerial[i] = serial[i];
    GmnLog(kLogInfo, "Identity - " + productName + " ESN:" + serialText);
}

// The library reports how many objects are on the bus; the count is capped at kPrgBusObjects, so a
// larger count never reads past the array.
void TPrgProgrammingProgress_Form::ListBusObjects() {
    std::array<quint32, kPrgBusObjects> objects{};
    quint16 count = 0;
    Link::RsdGetNOSObjects(count, objects.data(), kPrgBusObjects);
    busObjects_.assign(objects.begin(), objects.begin() + std::min<int>(count, kPrgBusObjects));
}

// Identifies the devices from the last ListBusObjects. With clearSelected false, each row keeps
// its old selection flag by row index, so a second pass over an unchanged bus keeps the user's
// choice. Only objects whose low 12 bits equal kRsdDeviceObject are devices. Anything beyond
// kPrgFoundDevices is logged and left out.
void TPrgProgrammingProgress_Form::IdentifyDevices(bool clearSelected) {
    // The table holds only the devices of this pass.
    for (TPrgConnectedTessraNode_rec& r : found) {
        const quint8 selected = r.selected;
        r = TPrgConnectedTessraNode_rec();
        if (!clearSelected) r.selected = selected;
    }
    foundCount_ = 0;
    PrgSkipOwnLink = 0;
    for (quint32 object : busObjects_) {
        if ((object & 0xFFF) != kRsdDeviceObject) continue;
        if (foundCount_ >= kPrgFoundDevices) {
            GmnLog(kLogWarning, "More than " + QByteArray::number(kPrgFoundDevices) +
                                    " devices on the bus: the others are left out");
            break;
        }
        TPrgConnectedTessraNode_rec& r = found[static_cast<size_t>(foundCount_)];
        PrgReadDeviceIdentity(object, r.productName, r.serialText, r.rawSerial.data());
        if (r.productCode() == "0C") PrgSkipOwnLink = 1;
        // The device's base address; DetectRadioType ORs a book identifier into it to reach that
        // device's data.
        r.baseAddress = object & kRsdBaseMask;
        r.assigned = 0;
        ++foundCount_;
    }
}

// Saves the system configuration's selected devices and each present slot's process flags, so that
// the run can change them freely. Without a system configuration, nothing is saved.
void TPrgProgrammingProgress_Form::SaveDeviceSelection(TPrgDeviceSelection& selection) const {
    if (!SyxCurrentSysCfg) return;
    selection.selected = SyxCurrentSysCfg->deviceSelected;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (SyxCurrentSysCfg->HasSlot(slot) && SyxDeviceTable[slot])
            selection.listFlags[static_cast<size_t>(slot)] = SyxDeviceTable[slot]->process;
}

void TPrgProgrammingProgress_Form::RestoreDeviceSelection(
    const TPrgDeviceSelection& selection) const {
    if (!SyxCurrentSysCfg) return;
    SyxCurrentSysCfg->deviceSelected = selection.selected;
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (SyxCurrentSysCfg->HasSlot(slot) && SyxDeviceTable[slot])
            SyxDeviceTable[slot]->process = selection.listFlags[static_cast<size_t>(slot)];
}

// Only the first found device with code "02" or a single-box code is asked. It reads item 37 of
// its control instance data, skips the first field and parses the second as the type number. The
// result is -1 when no such device exists or the field is not a number.
int TPrgProgrammingProgress_Form::DetectRadioType(int foundCount) const {
    const int n = std::clamp(foundCount, 0, kPrgFoundDevices);
    for (int r = 0; r < n; ++r) {
        const QByteArray code = found[static_cast<size_t>(r)].productCode();
        if (code != "02" && !PrgIsSingleBoxCode(code)) continue;
        quint16 access = 0;
        const QByteArray text = TRSdIFbBkProcIntrfce_cls::RsdGetBkInstData(
            found[static_cast<size_t>(r)].baseAddress | kBookIdJbControl, 37, access, 36);
        int p = 0;
        PbkNextField(text, p);
        qint64 number = 0;
        // A transceiver that reports no number is of an unknown type.
        if (!ruvo::parseInt(PbkNextField(text, p).trimmed(), number)) return -1;
        return static_cast<int>(number);
    }
    return -1;
}

// Matches by the printed serial, ignoring case. A record that no entry names keeps its flag, and
// an entry with no found record is ignored.
void TPrgProgrammingProgress_Form::ApplyDeviceSelection(const QList<TIDevDesc_Type>& devices) {
    // Each choice goes to the found record of the same device, wherever the dialog listed it.
    for (const TIDevDesc_Type& d : devices) {
        for (int r = 0; r < foundCount_; ++r) {
            TPrgConnectedTessraNode_rec& rec = found[static_cast<size_t>(r)];
            if (rec.serialText.compare(d.serialNumber, Qt::CaseInsensitive) == 0)
                rec.selected = d.selected ? 1 : 0;
        }
    }
}

// ---------------------------------------------------------------- matching

void TPrgProgrammingProgress_Form::matchSlotByProductCode(int q, const QByteArray& code) {
    // Each found device of the code becomes a candidate of the slot, and the first one not yet
    // assigned becomes the match. Example: with two "01" devices and slots RF1 at q=1 and RF_TX at
    // q=2, both slots get two candidates; q=1 takes the first device and q=2 takes the second, and
    // ambiguous() then reports true.
    TPrgQuorvSystemNode_rec& node = profileSlots[static_cast<size_t>(q)];
    for (int r = 0; r < foundCount_; ++r) {
        TPrgConnectedTessraNode_rec& rec = found[static_cast<size_t>(r)];
        if (rec.productCode() != code) continue;
        node.candidates << rec.serialText;
        if (rec.assigned || node.matched) continue;
        node.matched = 1;
        node.matchedSerial = rec.serialText;
        rec.assigned = rec.selected = 1;
        GmnLog(kLogInfo, "PrgMatch - " + rec.productName);
    }
}

// Ties the slot to exactly one record and makes it the only candidate, so a single box is never
// taken as ambiguous.
void TPrgProgrammingProgress_Form::assignSingleBox(int record, int q) {
    TPrgConnectedTessraNode_rec& rec = found[static_cast<size_t>(record)];
    TPrgQuorvSystemNode_rec& node = profileSlots[static_cast<size_t>(q)];
    node.matched = 1;
    rec.assigned = rec.selected = 1;
    node.matchedSerial = rec.serialText;
    node.candidates = {rec.serialText};
}

// Slots are numbered from 1, and entry 0 is unused. With a single box first on the bus, RF slots
// take record 0 and junction-box slots take record 1, which is the second record runDevices
// builds. Slot kinds not listed stay unmatched.
void TPrgProgrammingProgress_Form::matchSlots() {
    const bool single = foundCount_ > 0 && PrgIsSingleBoxCode(found[0].productCode());
    for (int q = 1; q <= kPrgProfileSlots; ++q) {
        switch (profileSlots[static_cast<size_t>(q)].slot) {
            case sdsRF1:
            case sdsRF_TX:
            case sdsRF_RX:
                if (single)
                    assignSingleBox(0, q);
                else
                    matchSlotByProductCode(q, "01");
                break;
            case sdsJB1:
            case sdsJB2:
                if (single)
                    assignSingleBox(1, q);
                else
                    matchSlotByProductCode(q, "02");
                break;
            case sdsRC_CTRL1:
            case sdsRC_CTRL2:
            case sdsRC_RS_A:
            case sdsRC_RS_B:
            case sdsRC_DCHN_A:
            case sdsRC_DCHN_B:
                matchSlotByProductCode(q, "03");
                break;
            case sdsDM:
                matchSlotByProductCode(q, "04");
                break;
            case sdsAB:
                matchSlotByProductCode(q, "05");
                break;
            default:
                break;
        }
    }
}

// False for a single box; otherwise true as soon as any matched slot had more than one device of
// its code to choose from.
bool TPrgProgrammingProgress_Form::ambiguous() const {
    if (foundCount_ > 0 && PrgIsSingleBoxCode(found[0].productCode())) return false;
    for (int q = 1; q <= kPrgProfileSlots; ++q) {
        const TPrgQuorvSystemNode_rec& node = profileSlots[static_cast<size_t>(q)];
        if (node.matched && node.candidates.size() > 1) return true;
    }
    return false;
}

// A duplicate-free choice from the list dialog is used as it is. In Program mode this returns at
// once, because runDevices has already applied that choice. Otherwise the user is asked, and only
// "No" opens the selection dialog; any other answer keeps the pairing made by matchSlots.
void TPrgProgrammingProgress_Form::resolveDuplicateDevices(int mode) {
    TPrgRunObserver* dialog = PrgListDialog();
    if (const QList<TIDevDesc_Type>* chosen = dialog ? dialog->AdvancedSelection() : nullptr) {
        if (mode == kPrgProgram) return;
        if (!PrgSelectionHasDuplicates(*chosen)) {
            ApplyDeviceSelection(*chosen);
            return;
        }
    }
    const int answer = RuvoPrompts().messageBox(prg_text::kMultipleDevices, prg_text::kQuestion,
                                                MsgIcon::Confirmation, mbYes | mbNo);
    if (answer != mrNo) return;
    QList<TIDevDesc_Type> devices;
    const int result = PrgMainSelectDevices(devices);
    // The selection dialog closes its own link, also when it is cancelled: the run goes on
    // over a new one, with the devices of the default pairing when nothing was chosen.
    gLinkOpen = Link::RsdCreateLink(RuvoOptions().SerialPort) == 0 || gLinkOpen;
    if (result == mrOk) ApplyDeviceSelection(devices);
}

// Only selected devices count, and a single box counts as both an RF unit and a junction box.
// Without a list dialog, nothing is reported.
void TPrgProgrammingProgress_Form::checkPresence() {
    bool rf = false, jb = false;
    for (int r = 0; r < foundCount_; ++r) {
        const TPrgConnectedTessraNode_rec& rec = found[static_cast<size_t>(r)];
        if (!rec.selected) continue;
        const QByteArray code = rec.productCode();
        rf = rf || code == "01" || PrgIsSingleBoxCode(code);
        jb = jb || code == "02" || PrgIsSingleBoxCode(code);
    }
    TPrgRunObserver* dialog = PrgListDialog();
    if (!dialog) return;
    if (!rf) dialog->RfUnitMissing();
    if (!jb) dialog->JbUnitMissing();
}

// Passes when the detected type's name equals the profile's radio type, or when the Control List
// is not being programmed. The ticked state comes from the dialog, or from the process flag when
// there is no dialog. Otherwise the user is warned: OK goes on, and Cancel closes the dialog and
// returns false.
bool TPrgProgrammingProgress_Form::checkRadioType() {
    const QString expected = PrgExpectedRadioTypeName(DetectRadioType(foundCount_));
    TPrgRunObserver* dialog = PrgListDialog();
    bool controlsTicked = false;
    if (dialog)
        controlsTicked = dialog->ListChecked(kBookControl);
    else if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookControl])
        controlsTicked = cfg->process[kBookControl] == 1;
    if (expected == SyxRadioType->currentName || !controlsTicked) return true;
    RuvoPrompts().beep();
    RuvoPrompts().beep();
    if (RuvoPrompts().messageBox(prg_text::kDifferentRadioType, prg_text::kWarning,
                                 MsgIcon::Warning, mbOK | mbCancel) == mrOk)
        return true;
    if (dialog) dialog->CloseOk();
    return false;
}

// ---------------------------------------------------------------- the connection step

void PrgConnectAndIdentify(int mode) {
    // Reuses a run object left by an earlier call rather than making a second one.
    if (!PrgProgrammingProgress) PrgProgrammingProgress = new TPrgProgrammingProgress_Form;
    TPrgProgrammingProgress_Form* run = PrgProgrammingProgress;
    if (isDeviceMode(mode)) {
        openLink();
        try {
            // A refused login is turned into EAbort, which Run later treats as a silent end.
            if (!PrgLoginForConnection(mode)) throw EAbort();
            // The NET List and item 33 follow the version: a failed listing fails the run.
            QString versionText;
            PrgRfVersion = TFirmwareDownload::ReadRfVersion(versionText, true);
            run->ListBusObjects();
            OptApplyListOptions();
            run->IdentifyDevices(false);
        } catch (...) {
            // A refused login or a failed identity leaves no link behind.
            closeLink();
            throw;
        }
        // In Load mode, a transceiver type that is not adopted, or that fails, frees the run
        // object; its destructor then closes the link, which is still open.
        if (mode == kPrgLoad) {
            bool adopted = false;
            try {
                adopted = PrgMainAdoptTransceiverType();
            } catch (...) {
                PrgFreeRunObject();
                throw;
            }
            if (!adopted) PrgFreeRunObject();
        }
    } else if (mode == kPrgOpen) {
        bool made = false;
        try {
            made = PrgMainNewProfileFromFile();
        } catch (...) {
            PrgFreeRunObject();
            throw;
        }
        if (!made) PrgFreeRunObject();
    }
}

// ---------------------------------------------------------------- the run

void TPrgProgrammingProgress_Form::Run(int mode, const QString& fileName) {
    // Clears what an earlier run of the same object left behind, because the object may have been
    // made by PrgConnectAndIdentify before this call.
    invalidOptions.clear();
    PrgScpNames.clear();
    errorTexts.clear();
    deviceWarnings_.clear();
    progressTotal = 0;
    progressValue = 0;
    TPrgRunObserver* dialog = PrgListDialog();
    if (mode == kPrgProgram) AdvanceStage(0);
    TPrgDeviceSelection selection;
    // Saved before anything can fail, because it is put back on every way out.
    SaveDeviceSelection(selection);

    std::exception_ptr failure;
    std::optional<TPrgListPositions> positions;
    // Only Program and Compare move the list cursors, so only they record and restore them.
    if (mode == kPrgProgram || mode == kPrgCompare) positions.emplace();
    try {
        if (isDeviceMode(mode)) {
            // A new link is opened unless the own-link skip is set and a link is already open; in
            // that one case the open link is reused.
            if (!PrgSkipOwnLink || !gLinkOpen) openLink();
            AdvanceStage(1);
            ListBusObjects();
            AdvanceStage(2);
            bool endNormally = false;
            runDevices(mode, endNormally);
        } else if (mode == kPrgSave || mode == kPrgSaveAs) {
            runSave(mode, fileName);
        } else if (mode == kPrgOpen) {
            runOpen();
        } else if (mode == kPrgPrint) {
            PrepareTables(kPrgPrint);
        } else if (mode == kPrgIdentify) {
            openLink();
            ListBusObjects();
            IdentifyDevices(true);
        }
    } catch (...) {
        // The failure is held, not thrown at once, so that the cleanup below runs first.
        failure = std::current_exception();
    }

    // The end of every run, also after a failure or an early end.
    if (mode == kPrgCompare) {
        try {
            RemoveDeviceOnlyRecords();
        } catch (const std::exception& e) {
            GmnLog(kLogError, QStringLiteral("Device copies not removed: ") +
                                  QString::fromLocal8Bit(e.what()));
            if (!failure) failure = std::current_exception();
        }
    }
    // The cleanup order is: put back the cursors, then the device selection, then close the link,
    // and only then show the messages. That way the dialogs never appear while the link is still
    // held.
    if (positions) positions->restore();
    RestoreDeviceSelection(selection);
    closeLink();
    // Only the first collected error text is shown, while all device warnings are shown together.
    if (!errorTexts.isEmpty())
        RuvoPrompts().messageBox(errorTexts.first(), prg_text::kProgrammingError, MsgIcon::None,
                                 mbOK);
    if (!deviceWarnings_.isEmpty())
        RuvoPrompts().messageBox(deviceWarnings_.join(QStringLiteral("\r\n\r\n")),
                                 prg_text::kWarning, MsgIcon::Warning, mbOK);
    PrgScpNames.clear();
    // After this, only the local copies of failure and dialog are used.
    delete this;  // the run object ends with its run; nothing of it is used below

    if (!failure) return;
    // Without a list dialog, the failure goes back to the caller. With one, EAbort ends the run
    // quietly and other errors are shown in the dialog; any exception type not caught below still
    // propagates.
    if (!dialog) std::rethrow_exception(failure);
    try {
        std::rethrow_exception(failure);
    } catch (const EAbort&) {
        // silent
    } catch (const RuvoException& e) {
        dialog->OperationFailed(e.message());
    } catch (const std::exception& e) {
        dialog->OperationFailed(QString::fromLocal8Bit(e.what()));
    }
}

// Works through the run: identifies the devices, splits a single box, collects the profile's
// chosen slots, matches them, settles the device choice and checks presence and radio type. Then
// it prepares and processes the lists for the mode. A check that stops the run returns with
// endNormally set to true instead of throwing.
void TPrgProgrammingProgress_Form::runDevices(int mode, bool& endNormally) {
    endNormally = false;
    AdvanceStage(3);
    IdentifyDevices(true);
    // With a single box first on the bus, rows from 1 up move down one place so that row 1 can
    // hold the box's junction-box half. Example: with three devices, row 2 goes to row 3, row 1 to
    // row 2, and the count becomes 4. When the table is full, the last device drops out and this
    // is logged.
    if (foundCount_ > 0 && PrgIsSingleBoxCode(found[0].productCode())) {
        // The single box serves the junction-box slot through a second record; a further
        // device on the bus moves one row down rather than losing its place.
        if (foundCount_ >= 2) {
            const int last = std::min(foundCount_, kPrgFoundDevices - 1);
            for (int r = last; r > 1; --r)
                found[static_cast<size_t>(r)] = found[static_cast<size_t>(r - 1)];
            if (foundCount_ >= kPrgFoundDevices)
                GmnLog(kLogWarning, "The last device on the bus is left out");
            foundCount_ = std::min(foundCount_ + 1, kPrgFoundDevices);
        } else {
            foundCount_ = 2;
        }
        TPrgConnectedTessraNode_rec& half = found[1];
        half = TPrgConnectedTessraNode_rec();
        // The half record has the box's product code and a placeholder serial, and shares the
        // box's raw serial and base address. Its selection flag starts cleared.
        half.serialText = found[0].productCode() + "-XXXX-XXXX-XXXX";
        half.rawSerial = found[0].rawSerial;
        half.baseAddress = found[0].baseAddress;
    }

    for (TPrgQuorvSystemNode_rec& node : profileSlots) node = TPrgQuorvSystemNode_rec();
    // Slots present in the system configuration are counted from 1 as device numbers, and
    // deviceSelected is read by that number. Only the first eight devices can be chosen, and
    // chosen slots fill profileSlots from index 1.
    int device = 0, q = 0;
    for (int slot = 0; slot < kSlotCount && q < kPrgProfileSlots; ++slot) {
        if (!SyxCurrentSysCfg->HasSlot(slot)) continue;
        ++device;
        if (device <= 8 && SyxCurrentSysCfg->deviceSelected[static_cast<size_t>(device)] == 1)
            profileSlots[static_cast<size_t>(++q)].slot = slot;
    }
    matchSlots();
    const bool isAmbiguous = ambiguous();
    TPrgRunObserver* dialog = PrgListDialog();
    const QList<TIDevDesc_Type>* chosen = dialog ? dialog->AdvancedSelection() : nullptr;
    // In Program mode, the dialog's choice is applied before any duplicate question, which is why
    // resolveDuplicateDevices returns at once for Program.
    if (chosen && mode == kPrgProgram) ApplyDeviceSelection(*chosen);
    if (isAmbiguous) resolveDuplicateDevices(mode);
    checkPresence();
    if (mode == kPrgProgram && !checkRadioType()) {
        endNormally = true;
        return;
    }
    AdvanceStage(4);

    switch (mode) {
        case kPrgProgram:
            PrepareTables(kPrgProgram);
            AdvanceStage(5);
            // Over-long messages or bad channel-list entries stop the programming before any list
            // is written.
            if (!CheckMessagesLength() || !CheckChannelListEntries()) {
                endNormally = true;
                return;
            }
            ProcessLists(kPrgProgram);
            break;
        case kPrgLoad: {
            PrepareTables(kPrgLoad);
            // The snapshot is taken after the tables are prepared and before the devices' data
            // replace them. If the load fails, the profile is put back; if putting it back fails
            // too, the profile is reset to empty. In both cases the load's own failure is passed
            // on.
            TPrgProfileSnapshot snapshot;
            try {
                ProcessLists(kPrgLoad);
            } catch (...) {
                try {
                    snapshot.restore();
                } catch (const std::exception& e) {
                    GmnLog(kLogError, QStringLiteral("Profile not restored after a failed load: ") +
                                          QString::fromLocal8Bit(e.what()));
                    PrgMainResetToEmptyProfile();
                }
                throw;
            }
            // The data limits and the channel editor follow the newly loaded tables, and they are
            // updated only after a successful load.
            GlmBkDataLimits->LoadLimits();
            PrgMainRefreshChannelEditor();
            break;
        }
        case kPrgCompare:
            PrepareTables(kPrgCompare);
            AdvanceStage(5);
            ProcessLists(kPrgCompare);
            break;
        default:
            break;
    }
}

// Save falls back to Save As when the profile has no file yet, or no import path is known.
void TPrgProgrammingProgress_Form::runSave(int mode, const QString& fileName) {
    TRuvoOptions& options = RuvoOptions();
    QString target;
    if (mode == kPrgSave) {
        if (ProfileHasFile && !options.CurrentImportProfile.isEmpty())
            target = options.CurrentImportProfile;
        else
            mode = kPrgSaveAs;
    }
    if (mode == kPrgSaveAs) {
        if (!fileName.isEmpty()) {
            target = fileName;
        } else {
            // Starts the save dialog in the folder of the last export, or in the Profiles folder
            // of the application data when none is known.
            const QString folder = options.CurrentExportProfile.isEmpty()
                                       ? OptGetAppDataDir() + QStringLiteral("/Profiles")
                                       : QFileInfo(options.CurrentExportProfile).absolutePath();
            QString chosen =
                RuvoPrompts().saveFileName(QString(), prg_text::kSaveFilter, folder, QString());
            if (chosen.isEmpty()) return;  // cancelled: nothing is written
            // ".ruvo" is added only when the name has no suffix: "radio" becomes "radio.ruvo",
            // while "radio.bak" stays as it is.
            if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".ruvo");
            target = chosen;
            RsdWaitPump().processEvents();
        }
    }
    PrgMainSetHourglass(true);
    PrgMainShowSaveWait(true);
    RsdWaitPump().processEvents();
    {
        // The wait notice and the hourglass go away even when preparing or writing throws.
        const auto waitShown = qScopeGuard([] {
            PrgMainShowSaveWait(false);
            PrgMainSetHourglass(false);
        });
        PrepareTables(kPrgSave);
        TPrgProfileFiles::WriteProfileFile(target);
    }
    // The profile counts as saved to the file only once the file is written.
    options.CurrentExportProfile = target;
    options.CurrentImportProfile = target;
    ProfileHasFile = true;
}

void TPrgProgrammingProgress_Form::runOpen() {
    const QString fileName = RuvoOptions().CurrentImportProfile;
    // A missing name, or a path that is not a regular file, fails before the open profile is
    // touched.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        throw RuvoGeneralError(prg_text::kProfileMissing.arg(fileName));
    try {
        // Another profile's 3G networks never pass into this one.
        if (Current3GNetworks) Current3GNetworks->Clear();
        PrepareTables(kPrgOpen);
        TPrgProfileFiles::ReadProfileFile(fileName);
        TPrgProfileFiles::PrgAddMissingControlItems();
        // The limits from the radio type's defaults: the Control List is hidden from the
        // loader for that one call.
        TSyxDeviceConfiguration_cls* control = SyxBookDevice[kBookControl];
        // The Control List is set aside so that LoadLimits uses the radio type's defaults. The
        // guard puts the table back even when LoadLimits throws.
        Dataset* kept = control ? control->workTables[kBookControl] : nullptr;
        if (control) control->workTables[kBookControl] = nullptr;
        {
            const auto shown = qScopeGuard([&] {
                if (control) control->workTables[kBookControl] = kept;
            });
            GlmBkDataLimits->LoadLimits();
        }
        GlmBkDataLimits->ApplyExtendedChannelOption();
        PrgMainRefreshChannelEditor();
    } catch (...) {
        // Nothing half read stays open.
        PrgMainResetToEmptyProfile();
        throw;
    }
    // Only the first four characters are compared: "5.18.3" passes, while "5.17.2" warns and marks
    // the profile modified, so that the next save converts it.
    const QByteArray version = PrgProfileFileState().versionText.trimmed();
    if (version.left(4) != kCurrentVersionPrefix) {
        RuvoPrompts().messageBox(prg_text::kDifferentVersion, prg_text::kWarning, MsgIcon::Warning,
                                 mbOK);
        PrgMainSetModified(true);
    }
}
