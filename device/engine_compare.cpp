// Comparing one list of one device with its work table: every record of the table gets
// its compare result, the device's version of a differing record is added to the table
// as a device copy (removed again at the end of the run), and the compare counters that
// decide the list's Same or Different state are set.
#include "device/compare_counters.h"
#include "device/engine_strings.h"
#include "device/firmware_version.h"
#include "device/programming_engine.h"
#include "device/run_observer.h"
#include "device/wait_services.h"
#include "editors/control_list_services.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/list_facts.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;
using Counters = TPcmSystemVerifyResults_Form;

// Buffer size given to RsdGetBkInstData for each device record read in CompareRecords.
constexpr int kRecordBuffer = 1500;
constexpr int kStartupTextsFrom = 340;  // firmware version that holds the start-up texts

// Shorthand field lookup by Latin-1 name. Callers position the table first (locate, setRecNo,
// append), so reads and writes here follow that positioning.
Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}

Dataset& workTable(int slot, int listId) {
    return SyxWorkTable(slot, listId);
}

// Upper-case hex with no prefix or padding: 0x1a2b gives "1A2B".
QByteArray hex(quint32 address) {
    return QByteArray::number(address, 16).toUpper();
}

// The values of a field in the table's view order, without moving its cursor.
QList<QByteArray> columnOf(const Dataset& table, const char* field) {
    QList<QByteArray> out;
    const int f = table.fieldIndex(QString::fromLatin1(field));
    // A table without the field yields an empty list, so BeginCompareList then subtracts nothing
    // from its record count.
    if (f < 0) return out;
    // Rows are read by index through rowValue, so the table's current record is left where it was.
    for (int r = 0; r < table.recordCount(); ++r) out << table.rowValue(r, f).toBytes();
    return out;
}

// Log location text: address 0x1A2B, slot 2, list 5 gives "(1A2B) Dev:2 Book:5". CompareListAccess
// rewrites it to "(1A2B) FAILED Dev:2 Book:5".
QByteArray where(quint32 address, int slot, int listId) {
    return "(" + hex(address) + ") Dev:" + QByteArray::number(slot) +
           " Book:" + QByteArray::number(listId);
}

QByteArray deviceList(quint32 address, int instance, int field, int count, int bufferSize) {
    // A count of zero or less asks the device nothing and yields an empty list.
    if (count <= 0) return QByteArray();
    return Book::RsdGetLlFnData(address, static_cast<quint16>(instance),
                                static_cast<quint16>(field), static_cast<quint16>(count),
                                bufferSize);
}

// Whether the device's entries are the profile's: the same total length, and each device
// entry found among the profile's entries (each profile entry matching once).
bool sameEntries(const QByteArray& device, const QByteArray& profile) {
    // Equal byte length is checked first and cheaply. Only then is the multiset check run, where
    // each device entry must consume a distinct profile entry.
    if (device.size() != profile.size()) return false;
    QList<QByteArray> left = profile.split(kPbkEntrySep);
    for (const QByteArray& entry : device.split(kPbkEntrySep)) {
        // The empty piece that a trailing separator leaves after split is skipped.
        if (entry.isEmpty()) continue;
        const int i = left.indexOf(entry);
        if (i < 0) return false;
        left.removeAt(i);
    }
    return true;
}

int accessDiffers(int profileWord, int deviceWord) {
    // XOR keeps the bits that differ; masking out kAccFactoryHidden means that bit alone never
    // counts. The result is 0 or 1.
    return ((profileWord ^ deviceWord) & ~kAccFactoryHidden) != 0;
}

// The profile record of a device record that no record compare has positioned the table on.
bool positionProfileRecord(Dataset& table, int listId, int slot, int instance,
                           const QByteArray& deviceText) {
    int p = 0;
    // The first field of the device text is the key that Mode and primary-index lookups match on.
    const QByteArray first = PbkNextField(deviceText, p);
    switch (listId) {
        case kBookControl:
            return table.locate(QStringLiteral("ITEM_ID"),
                                {FieldValue::integer(instance + SyxSlotInfo(slot).itemBase)});
        case kBookKeypad:
            // Keypad records are matched by position. Instance numbers are 1-based and must lie
            // within the table's record count.
            if (instance < 1 || instance > table.recordCount()) return false;
            table.setRecNo(instance);
            return true;
        case kBookMode:
            return table.locate(QStringLiteral("MODE_NAME"), {FieldValue::bytes(first)});
        default: {
            // A table without a primary index, or with an index that has no fields, yields false,
            // so no profile record is marked.
            const IndexDef* pk = table.primaryIndex();
            return pk && !pk->fields.isEmpty() &&
                   table.locate(pk->fields.first(), {FieldValue::bytes(first)});
        }
    }
}

}  // namespace

bool PrgSameAddressPairs(const QByteArray& deviceText, const QByteArray& profileText) {
    // Both texts are split into pair lists and compared as ordered lists, so the same pairs in
    // another order count as different.
    QList<QByteArray> device, profile;
    PbkSplitPairsToList(deviceText, device);
    PbkSplitPairsToList(profileText, profile);
    return device == profile;
}

// Only the Control list reads its access word from the fixed control-access book (kRsdBaseMask |
// kBookIdControlAccess); every other list reads it from its own address. The low 16 bits are kept.
void TPrgProgrammingProgress_Form::CompareListAccess(quint32 address, int slot, int listId) {
    const TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    int word = Book::RsdGetBkAcc(listId == kBookControl ? (kRsdBaseMask | kBookIdControlAccess)
                                                        : address) &
               0xFFFF;
    const int stored = cfg.listAccess[static_cast<size_t>(listId)];
    // The factory-hidden bit is dropped from the device's word for any manpack-family radio type.
    // For other types it is dropped only when the rest of the word already equals the stored word.
    // Example: stored 0x0003 and device 0x0003 plus the hidden bit gives 0x0003 after masking, so
    // the compare returns here.
    if ((SyxRadioType && SyxIsManpackFamily(*SyxRadioType)) ||
        stored == (word & ~kAccFactoryHidden))
        word &= ~kAccFactoryHidden;
    if (stored == word) return;
    GmnLog(kLogWarning,
           "VerifyBkAcc " + where(address, slot, listId).replace(") Dev", ") FAILED Dev"));
    // Only a counter is set; the record compare still runs afterwards in BeginCompareList's
    // caller.
    Counters::SetCounter(slot, listId, kPcmListAccessDiffers);
}

int TPrgProgrammingProgress_Form::CompareSpecialControlItem(quint32 address, int instance, int slot,
                                                            const QByteArray& deviceText,
                                                            int deviceWord, bool& handled) {
    // Starts as handled; only the default case clears it, and the caller then runs the generic
    // PbkCompareRecord.
    handled = true;
    Dataset& table = workTable(slot, kBookControl);
    const int item = instance + SyxSlotInfo(slot).itemBase;
    const QByteArray at = "(" + hex(address) + ") Dev:" + QByteArray::number(slot);
    auto locateItem = [&](int id) {
        return table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(id)});
    };
    // Reads SYS_REC of the table's current record, so it is only meaningful after a successful
    // locateItem.
    auto profileWord = [&] { return TGdbDBCommonServices::ReadAccessWord(F(table, "SYS_REC")); };
    auto textDiff = [&](const char* tag, const QByteArray& ruvo, const QByteArray& tessra) {
        GmnLog(kLogWarning, QByteArray(tag) + at + " Ruvo Text:" + ruvo + " Tessra Text:" + tessra);
    };
    auto accessDiff = [&](const char* tag, int ruvo, int tessra) {
        GmnLog(kLogWarning, QByteArray(tag) + at + " Ruvo Access:" + QByteArray::number(ruvo) +
                                " Tessra Access:" + QByteArray::number(tessra));
    };
    switch (item) {
        case 32:
        case 101:
        case 109:
        case 190:
        case 191:
            // These items count as Same without reading the device or the table.
            return pbkSame;
        case 108: {
            qint64 count = 0;
            // The entry count is field 2 of the instance, read into a 64-byte buffer and trimmed.
            const QByteArray countText =
                Book::RsdGetBkRecFld(address, static_cast<quint16>(instance), 2, 64).trimmed();
            if (!ruvo::parseInt(countText, count)) {
                int i = 0;
                while (i < countText.size() && countText[i] >= '0' && countText[i] <= '9') ++i;
                GmnRaiseError(prg_text::kLoadRecord, i + 1);
            }
            const QByteArray device =
                count < 1 ? QByteArray(1, kPbkEntrySep)
                          : deviceList(address, instance, 2, static_cast<int>(count), 1200);
            if (!locateItem(108)) return pbkMissing;
            // The profile value is encoded into the device's pair form so that PrgSameAddressPairs
            // can compare like with like.
            const QByteArray profile = PbkEncodeScanList(F(table, "VALUE").asString());
            if (!PrgSameAddressPairs(device, profile)) {
                textDiff("CmpCtrlAddresses Text Diff ", profile, device);
                return pbkDifferent;
            }
            if (accessDiffers(profileWord(), deviceWord)) {
                accessDiff("CmpCtrlAddresses Access Diff ", profileWord(), deviceWord);
                return pbkDifferent;
            }
            return pbkSame;
        }
        case 131: {
            // The messages sit in the profile under ITEM_IDs 200–209. Without item 200, the result
            // is Same when item 131 itself exists and Missing otherwise.
            if (!locateItem(200)) return locateItem(131) ? pbkSame : pbkMissing;
            int result = pbkSame;
            // Walks at most 10 records forward from item 200 in the table's current order. It
            // stops at end of table or at the first ITEM_ID outside 200–209.
            for (int n = 0; n < 10 && !table.eof(); ++n, table.next()) {
                const int message = static_cast<int>(F(table, "ITEM_ID").asInteger());
                if (message < 200 || message > 209) break;
                // Message item to device field: 200 maps to field 2, 209 to field 11.
                const quint16 field = static_cast<quint16>(message - 198);
                const QByteArray text =
                    Book::RsdGetBkRecFld(address, static_cast<quint16>(instance), field, 255);
                const int word =
                    Book::RsdGetFieldAcc(address, static_cast<quint16>(instance), field);
                const int stored = profileWord();
                // Messages whose profile access word carries the factory-locked bit are skipped.
                if (stored & kAccFactoryLocked) continue;
                const QByteArray value = F(table, "VALUE").asString();
                const QByteArray atField = at + " Inst:" + QByteArray::number(instance) +
                                           " Field:" + QByteArray::number(field);
                // Access is compared only when the text matches, so each message logs at most one
                // difference. All messages are still checked before the result is returned.
                if (value != text) {
                    GmnLog(kLogWarning, "CmpMessageItem Text Diff " + atField +
                                            " Ruvo Text:" + value + " Tessra Text:" + text);
                    result = pbkDifferent;
                } else if (stored != word) {
                    GmnLog(kLogWarning, "CmpMessageItem Access Diff " + atField +
                                            " Ruvo Access:" + QByteArray::number(stored) +
                                            " Tessra Access:" + QByteArray::number(word));
                    result = pbkDifferent;
                }
            }
            // Returns the table to item 131's own record after the walk moved it.
            locateItem(131);
            return result;
        }
        case 135: {
            if (!locateItem(135)) return pbkMissing;
            // The device's whole record text is compared with the text PrgWelcomeRecordText builds
            // from the profile's ITEM_NAME and VALUE.
            const QByteArray expected = PrgWelcomeRecordText(F(table, "ITEM_NAME").asString(),
                                                             F(table, "VALUE").asString());
            if (expected != deviceText) {
                textDiff("CmpWelcome Text Diff ", expected, deviceText);
                return pbkDifferent;
            }
            if (accessDiffers(profileWord(), deviceWord)) {
                accessDiff("CmpWelcome Access Diff ", profileWord(), deviceWord);
                return pbkDifferent;
            }
            return pbkSame;
        }
        case 168:
        case 169:
        case 181:
        case 184:
        case 187: {
            // Start-up text items count as Same on control-point firmware below kStartupTextsFrom.
            if (TFirmwareDownload::ControlPointVersion() < kStartupTextsFrom) return pbkSame;
            if (!locateItem(item)) return pbkMissing;
            QByteArray expected = F(table, "VALUE").asString();
            // Profile entry separators become carriage returns (0x0D), and the final character,
            // the trailing separator's replacement, is chopped.
            expected.replace(kPbkEntrySep, '\x0D');
            expected.chop(1);
            const QList<QByteArray> fields = deviceText.split(kPbkFieldSep);
            // The device text is the record's third field; a record with fewer fields gives an
            // empty text.
            const QByteArray device = fields.value(2);
            bool equal;
            if (item == 181) {
                // Item 181 compares at most 194 bytes. Sizes 200 and 196 give n = 194 and compare
                // the first 194. Sizes 10 and 12 give n = 12, so the shorter text cannot match.
                const int n = std::min<int>(std::max(expected.size(), device.size()), 194);
                equal = expected.left(n) == device.left(n);
            } else {
                equal = expected == device;
            }
            if (!equal) {
                textDiff("CmpStartup Text Diff ", expected, device);
                return pbkDifferent;
            }
            if (accessDiffers(profileWord(), deviceWord)) {
                accessDiff("CmpStartup Access Diff ", profileWord(), deviceWord);
                return pbkDifferent;
            }
            return pbkSame;
        }
        default:
            handled = false;
            return pbkSame;
    }
}

void TPrgProgrammingProgress_Form::CompareNetworkChannels(quint32 address, int slot, int count,
                                                          int instance) {
    // Reads count channel entries from field 9 of the network instance with a 3000-byte buffer and
    // compares them, in any order, with the slot's network channel list text.
    const QByteArray device = deviceList(address, instance, 9, count, 3000);
    if (sameEntries(device, PbkGetNetChanListText(slot))) return;
    // The counter is set on the Network Channels sub-list; SetCompareState folds it into the
    // Network row.
    Counters::SetCounter(slot, kBookNetworkChannels, kPcmRecordsDiffer);
    GmnLog(kLogWarning, "NtwkChanListIsDiff (" + hex(address) + ") Dev:" +
                            QByteArray::number(slot) + " Inst:" + QByteArray::number(instance));
}

void TPrgProgrammingProgress_Form::CompareNetMembers(quint32 address, int slot, int count,
                                                     int instance) {
    // Member entries come from field 4 of the NET instance with a 400-byte buffer.
    const QByteArray device = deviceList(address, instance, 4, count, 400);
    if (sameEntries(device, PbkGetNetListNamesText(slot))) return;
    Counters::SetCounter(slot, kBookNetMembers, kPcmRecordsDiffer);
    GmnLog(kLogWarning, "NtwkChanListIsDiff (" + hex(address) + ") Dev:" +
                            QByteArray::number(slot) + " Inst:" + QByteArray::number(instance));
}

void TPrgProgrammingProgress_Form::CheckUncomparedRecords(int slot, int listId) {
    Dataset& table = workTable(slot, listId);
    bool remain = false;
    {
        // The guard restores the table's own filters when this block ends, so emptiness is read
        // inside the block.
        TableStateGuard filters(table);
        filters.keepFilters();
        Filter uncompared;
        uncompared.text = QStringLiteral("REC_CMPR_RSLT=0");
        // Accepts records whose result is empty or "0", the value ClearCompareResults gives before
        // the compare. Finding any only writes a log line; no counter is set.
        uncompared.accept = [](const RecordRef& r) {
            const QByteArray v = r.text(QStringLiteral("REC_CMPR_RSLT")).trimmed();
            return v.isEmpty() || v == "0";
        };
        table.setFilters({uncompared});
        remain = !table.isEmpty();
    }
    if (remain)
        GmnLog(kLogWarning, "ChkForNonExistingRecInTessra FAILED Dev:" + QByteArray::number(slot) +
                                " Book:" + QByteArray::number(listId));
}

void TPrgProgrammingProgress_Form::CompareList(quint32 address, int slot, bool keep,
                                               TPbkEncoder encoder, TPbkDecoder decoder,
                                               int listId) {
    // The row shows Comparing until the end. An exception other than DiffRecNum_Exc skips the
    // closing SetCompareState call.
    SetCompareState(listId, true);
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    const bool network = listId == kBookNetwork;
    try {
        // What the compare changes of the tables is put back at the end of this block; a
        // record left pending is dropped.
        TableStateGuard definitions(listId == kBookControl ? GdbTemplates().CtrDfn00 : nullptr);
        definitions.keepFilters();
        Dataset& table = workTable(slot, listId);
        TableStateGuard list(table);
        // Views are held unless the list has a detail sub-list. Events are detached, the index is
        // kept, and a record left in edit is cancelled when the guard ends.
        list.holdViews(!SyxListFacts(listId).detailSubList)
            .detachEvents()
            .keepIndex()
            .cancelOnExit();
        // For the Network list the channel-list table's events are detached as well, since its
        // channels are compared with each network.
        TableStateGuard channelLists(network ? cfg.workTables[kBookNetworkChannels] : nullptr);
        channelLists.detachEvents();
        try {
            const QList<quint16> numbers = BeginCompareList(address, slot, listId);
            CompareRecords(address, slot, keep, encoder, decoder, listId, numbers);
            CheckUncomparedRecords(slot, listId);
        } catch (const DiffRecNum_Exc&) {
            GmnLog(kLogWarning,
                   "VerifyBook " + where(address, slot, listId) +
                       " Size Different - DB#:" + QByteArray::number(table.recordCount()));
        }
    } catch (...) {
        // Any other failure is reported once for the list and passed up to processList.
        reportListFailure(listId);
        throw;
    }
    SetCompareState(listId, false);
}

QList<quint16> TPrgProgrammingProgress_Form::BeginCompareList(quint32 address, int slot,
                                                              int listId) {
    Dataset& table = workTable(slot, listId);
    const bool control = listId == kBookControl;
    // The Mode list has no access compare.
    if (listId != kBookMode) CompareListAccess(address, slot, listId);
    // Clearing the index name leaves no named index active while records are located and walked.
    table.setIndexName(QString());
    QList<quint16> numbers = Book::RsdGetBkInstNums(address);
    const int n = static_cast<int>(numbers.size());
    // The profile's own records: not the device copies an earlier compare of the same list
    // (on a second device of the slot) added.
    int records = table.recordCount();
    for (const QByteArray& id : columnOf(table, "DEV_PROFILE_ID"))
        records -= id == QByteArray::number(kPrgDeviceCopyId);
    // A device with an empty list against a non-empty profile list is logged for every list,
    // including Control, which then continues.
    if (n == 0 && records > 0) {
        Counters::SetCounter(slot, listId, kPcmRecordsDiffer);
        GmnLog(kLogWarning, "VerifyBook " + where(address, slot, listId) +
                                " Size Different - Tessra #:0 DB#:" + QByteArray::number(records));
    }
    // The Control list never stops on a count mismatch. Every other list stops through
    // DiffRecNum_Exc.
    if (!control && records != n) {
        Counters::SetCounter(slot, listId, kPcmRecordsDiffer);
        throw DiffRecNum_Exc();
    }
    PrgSortInstanceNumbers(numbers);
    // Control definitions are narrowed to the slot's device before the records are compared.
    if (control) TCtrControlBookServices::CtrFilterDefinitionsByDevice(slot);
    return numbers;
}

void TPrgProgrammingProgress_Form::CompareRecords(quint32 address, int slot, bool keep,
                                                  TPbkEncoder encoder, TPbkDecoder decoder,
                                                  int listId, const QList<quint16>& numbers) {
    Dataset& table = workTable(slot, listId);
    TPrgRunObserver* dialog = PrgListDialog();
    const bool control = listId == kBookControl;
    const bool keypad = listId == kBookKeypad;
    const bool network = listId == kBookNetwork;
    const bool net = listId == kBookNet;
    const int base = SyxSlotInfo(slot).itemBase;
    bool fieldAccessRead = false;
    for (quint16 instance : numbers) {
        const int item = instance + base;
        quint16 access = 0;
        QByteArray text;
        int result = pbkSame;
        bool compared = false;  // the record compare has placed the table
        // Item 174, and instance 31 on junction box 1, are not read; their text stays empty and
        // access 0.
        const bool notRead = control && (item == 174 || (slot == sdsJB1 && instance == 31));
        if (!notRead) text = Book::RsdGetBkInstData(address, instance, access, kRecordBuffer);
        // Every record the count holds moves the gauge, also one that is not compared.
        if (dialog) dialog->StepProgress(1);
        // Item 174 and factory-locked device records are not compared and keep the result Same.
        if (!(control && item == 174) && !(access & kAccFactoryLocked)) {
            if (!fieldAccessRead) {
                // Field access is read once per list, on the first instance that is compared.
                ReadFieldAccess(address, instance, true, listId, slot);
                fieldAccessRead = true;
            }
            bool handled = false;
            if (control)
                result = CompareSpecialControlItem(address, instance, slot, text, access, handled);
            if (!handled) {
                // Keypad instance 18 counts as Same.
                if (keypad && instance == 18) {
                    result = pbkSame;
                } else {
                    result = PbkCompareRecord(text, access, slot, encoder, instance, listId);
                    compared = true;
                    // An unknown item makes ProcessLists warn after the run, naming up to 10
                    // entries of PrgScpNames.
                    if (result == pbkUnknownItem) missingDefinition_ = true;
                }
            }
            if (network || net) {
                TPbkNetwRec_rec netw;
                TPbkNetRec_rec netRec;
                if (network) {
                    PbkParseNetwRecord(text, netw);
                    CompareNetworkChannels(
                        address, slot,
                        static_cast<int>(ruvo::parseIntDef(netw.entryCount.trimmed(), 0)),
                        instance);
                } else {
                    PbkParseNetRecord(text, netRec);
                    CompareNetMembers(address, slot, netRec.memberCount, instance);
                }
            }
        }

        // The profile's record of this instance gets the result. A device record the
        // profile lacks marks no profile record.
        bool located = false;
        if (compared && !control) {
            // The record compare has placed the table on the profile's record; a key
            // of another name still stands at its own position.
            if (result != pbkMissing)
                located = true;
            else if (keypad && instance >= 1 && instance <= table.recordCount())
                located = positionProfileRecord(table, listId, slot, instance, text);
        } else {
            located = positionProfileRecord(table, listId, slot, instance, text);
        }
        // Without a profile record, the device copy and the log use the instance and item numbers.
        qint64 profileNumber = instance;
        qint64 profileItem = item;
        if (located) {
            table.edit();
            F(table, "REC_CMPR_RSLT").setString(QByteArray::number(result));
            table.post();
            if (control)
                profileItem = F(table, "ITEM_ID").asInteger();
            else if (table.hasField(QStringLiteral("REC_NUM_ID")))
                profileNumber = F(table, "REC_NUM_ID").asInteger();
        }
        if (result != pbkSame) {
            Counters::SetCounter(slot, listId, kPcmRecordsDiffer);
            if (!keep) {
                // The device's version of the record, beside the profile's.
                table.append();
                F(table, "REC_CMPR_RSLT").setString(QByteArray::number(result));
                // The copy id marks the row so that BeginCompareList leaves it out of the count
                // and RemoveDeviceOnlyRecords deletes it at the end of the run.
                F(table, "DEV_PROFILE_ID").setInteger(kPrgDeviceCopyId);
                decoder(slot, listId, instance, pbkDevice, access, text);
                if (control)
                    F(table, "ITEM_ID").setInteger(base + profileItem + 600);
                else if (table.hasField(QStringLiteral("REC_NUM_ID")))
                    F(table, "REC_NUM_ID").setInteger(profileNumber);
                table.post();
            }
            GmnLog(kLogWarning, "VerifyBook " + where(address, slot, listId) +
                                    " Rec Different - Rec #:" +
                                    QByteArray::number(control ? profileItem : profileNumber));
        }
        // Pending events are processed once per instance, between device reads.
        RsdWaitPump().processEvents();
    }
}
