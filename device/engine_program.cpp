// Programming one list of one device slot into one device: the in-use mark, the deletion
// of the old list, the list and field access words, each record, the sub-lists kept in
// loose-leaf fields, the Control List items written field by field, the Keypad List's
// read-back, the custom-key actions, the 3G texts of 3G networks; and the two limit checks
// before a program run writes anything.
#include <QSet>
#include <algorithm>

#include "device/engine_strings.h"
#include "device/programming_engine.h"
#include "device/run_observer.h"
#include "device/wait_services.h"
#include "editors/control_list_services.h"
#include "editors/network_list_services.h"
#include "editors/table_preparation.h"
#include "profile/constants.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/list_facts.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

namespace {

using Book = TRSdIFbBkProcIntrfce_cls;

// Longest record text sent to the device; longer encoder output is cut to this length before
// writing, and the key read-back compares against the cut text.
constexpr int kRecordTextMax = 1500;
// Entry number where loose-leaf entries are cleared from, and the base for deleting repeated
// entries: repeat index i is deleted at kFirstEntry + i.
constexpr int kFirstEntry = 6;
// Limit on the summed VALUE lengths of the (up to ten) records from item 200 onward;
// CheckMessagesLength reports the excess over it.
constexpr int kMaxMessagesLength = 640;
// Limit for the channel entry count summed over all networks in CheckChannelListEntries.
constexpr int kMaxChannelListEntries = 500;
// Total writes of one key record: ProgramRecords allows kMaxKeyWrites - 1 = 5 retries after the
// first write before it gives up on that record.
constexpr int kMaxKeyWrites = 6;
// Size of the zero-padded buffer each custom-key action blob is copied into, and the read size for
// custom-key read-back.
constexpr int kCustomKeyBuffer = 2000;
// Cap on the key ids WriteCustomKeyActions remembers; after 100 distinct ids, later ids are not
// remembered and their duplicates are sent again.
constexpr int kMaxRememberedKeyIds = 100;

// Field lookup by a Latin-1 name, used throughout in place of the longer QString call.
Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}

// The slot's working table for a list; every step of one list's run reads the same table through
// this.
Dataset& workTable(int slot, int listId) {
    return SyxWorkTable(slot, listId);
}

// A number as the device gives it; otherwise the 1-based position of the first character
// that is not part of a number (0 for a number).
bool deviceNumber(const QByteArray& raw, qint64& value, int& badPosition) {
    // Leading and trailing whitespace is ignored, so " 12 " parses as 12.
    const QByteArray text = raw.trimmed();
    badPosition = 0;
    if (ruvo::parseInt(text, value)) return true;
    // Fallback scan over an optional sign and digits: for "12x" the scan stops at index 2, so
    // badPosition is 3.
    int i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    badPosition = i + 1;
    return false;
}

// A refused record is logged and flagged on the list dialog, if one is open; the caller then
// carries on with the next record instead of failing the list.
void warnList(int listId, const RuvoException& e) {
    GmnLog(kLogWarning,
           QStringLiteral("%1 record not programmed: %2").arg(listId).arg(e.message()));
    if (TPrgRunObserver* d = PrgListDialog()) d->SetListWarning(listId);
}

// Definition ids whose records WriteSpecialControlItems builds with PrgStartupRecordText.
bool isStartupText(int item) {
    return item == 168 || item == 169 || item == 181 || item == 184 || item == 187;
}

// Custom-key ids whose actions WriteCustomKeyActions never creates on the device.
const QList<int> kCustomKeyIdsNeverSent = {24, 25};

}  // namespace

// ---------------------------------------------------------------- texts of items written in parts

QByteArray PrgWelcomeRecordText(const QByteArray& itemName, const QByteArray& value) {
    // The name is followed by exactly two more fields: entry separators become field separators,
    // at most two of them, and any shortfall is padded.
    QByteArray text = itemName + kPbkFieldSep;
    int converted = 0;
    for (char c : value) {
        if (c == kPbkEntrySep) {
            // Worked case: "A|B|C|D" (| the entry separator) gives name F A F B F C; "A|B" gives
            // name F A F B F after one pad.
            if (converted == 2) break;  // a third line ends the text
            text += kPbkFieldSep;
            ++converted;
        } else {
            text += c;
        }
    }
    // Pads to two converted separators, so a value with one line still yields three fields.
    for (; converted < 2; ++converted) text += kPbkFieldSep;
    return text;
}

QByteArray PrgStartupRecordText(const QByteArray& itemName, const QByteArray& value,
                                bool valueNull) {
    // The name, an empty field, then the text; a null value leaves just those two separators.
    QByteArray text = itemName + kPbkFieldSep + kPbkFieldSep;
    if (!valueNull) {
        // At most 195 bytes are sent; entry separators become carriage returns.
        QByteArray lines = value.left(195);
        lines.replace(kPbkEntrySep, '\x0D');
        text += lines;
        // Drops the final byte, so "abc|" becomes "abc\r" and then "abc".
        text.chop(1);
    }
    return text;
}

// Returns the 0-based positions, ascending, of entries whose key equals the key of an earlier
// entry; the first holder of each key is kept. Keys a, b, a, a give 2 and 3.
QList<int> PrgRepeatedLooseLeafEntries(const QByteArray& entries, char separator, int keySubField) {
    QList<QByteArray> keys;
    int pos = 0;
    // Splitting stops at the end of the buffer, so a trailing entry separator adds no empty entry.
    while (pos < entries.size()) {
        int end = entries.indexOf(kPbkEntrySep, pos);
        if (end < 0) end = entries.size();
        const QByteArray entry = entries.mid(pos, end - pos);
        pos = end + 1;
        int start = 0;
        // Skips keySubField - 1 pair separators; sub-field 1 starts at 0. An entry with too few
        // separators gets an empty key, and such entries count as repeats of each other.
        for (int f = 1; f < keySubField && start >= 0; ++f) {
            start = entry.indexOf(kPbkPairSep, start);
            if (start >= 0) ++start;
        }
        QByteArray key;
        if (start >= 0) {
            // With the entry separator as key end, the key is the rest of the entry; otherwise it
            // runs to the next separator, or to the entry's end if there is none.
            int keyEnd = separator == kPbkEntrySep ? -1 : entry.indexOf(separator, start);
            if (keyEnd < 0) keyEnd = entry.size();
            key = entry.mid(start, keyEnd - start);
        }
        keys << key;
    }
    QList<bool> marked(keys.size(), false);
    // An entry already marked is not used to mark others; its equals were marked by the earlier
    // holder of the key.
    for (int i = 0; i < keys.size(); ++i) {
        if (marked[i]) continue;
        for (int j = i + 1; j < keys.size(); ++j)
            if (!marked[j] && keys[j] == keys[i]) marked[j] = true;
    }
    QList<int> out;
    for (int i = 0; i < marked.size(); ++i)
        if (marked[i]) out << i;
    return out;
}

// ---------------------------------------------------------------- one list

void TPrgProgrammingProgress_Form::WriteListAccess(quint32 address, int accessWord) {
    // The access word is sent as its low 16 bits.
    Book::RsdSetBkAcc(address, static_cast<quint16>(accessWord));
}

// Programs one list: BeginProgramList prepares the device and tables, ProgramRecords writes
// records, and EndProgramList writes trailing items. The written count feeds only the zero-entries
// warning.
void TPrgProgrammingProgress_Form::ProgramList(quint32 address, int slot, TPbkEncoder encoder,
                                               int mode, int listId) {
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    // The in-use mark comes first; every exit from here on goes through releaseList, including the
    // factory-locked exit and the failure path.
    Book::RsdMarkInUse(address, 1);
    // A factory-locked list is left untouched on the device, apart from the in-use mark and its
    // release.
    if (cfg.listAccess[static_cast<size_t>(listId)] & kAccFactoryLocked) {
        releaseList(address, slot, listId);
        return;
    }
    const bool control = listId == kBookControl;
    const bool network = listId == kBookNetwork;
    int written = 0;
    // Runs on both success and failure, so a list that wrote nothing is logged either way.
    auto traceNothingWritten = [&] {
        if (written == 0)
            GmnLog(kLogWarning, "Programmed 0 entries for book:" + QByteArray::number(listId));
    };
    try {
        // What the run changes of the tables is put back at the end of this block.
        TableStateGuard definitions(control ? GdbTemplates().CtrDfn00 : nullptr);
        definitions.keepFilters().keepIndex();
        Dataset& table = workTable(slot, listId);
        TableStateGuard list(table);
        // Filters are kept only where BeginProgramList syncs the mobile Control table.
        list.keepFilters(control && SyxCurrentSysCfg->systemType == sstMobile);
        Dataset* channels = network ? cfg.workTables[kBookChannel] : nullptr;
        // Guards the channel table only when it is open, because BeginProgramList clears that
        // table's index name for Network runs.
        TableStateGuard channelOrder(channels && channels->active() ? channels : nullptr);
        channelOrder.keepIndex();

        BeginProgramList(address, slot, listId, list);
        ProgramRecords(address, slot, encoder, mode, listId, written);
        EndProgramList(address, slot, listId, mode);
    } catch (...) {
        releaseList(address, slot, listId);
        traceNothingWritten();
        reportListFailure(listId);
        throw;
    }
    releaseList(address, slot, listId);
    traceNothingWritten();
}

void TPrgProgrammingProgress_Form::BeginProgramList(quint32 address, int slot, int listId,
                                                    TableStateGuard& list) {
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    Dataset& table = workTable(slot, listId);
    const bool control = listId == kBookControl;
    const bool network = listId == kBookNetwork;
    const bool mobileControl = control && SyxCurrentSysCfg->systemType == sstMobile;

    const TSyxListFacts& facts = SyxListFacts(listId);
    // Lists whose records are created by writing lose their old contents first.
    if (facts.recordsCreated) Book::RsdDeleteBk(address);
    if (control) {
        // Control's access word goes to a Control access id: for JB1 and JB2 the id is combined
        // with this device's base bits, for any other slot with the base mask alone.
        const quint32 target = (slot == sdsJB1 || slot == sdsJB2)
                                   ? (address & kRsdBaseMask) | kBookIdControlAccess
                                   : kRsdBaseMask | kBookIdControlAccess;
        WriteListAccess(target, cfg.listAccess[kBookControl]);
    } else {
        WriteListAccess(address, cfg.listAccess[static_cast<size_t>(listId)]);
    }

    // A list whose sub-list is its detail table keeps its views: the detail follows it.
    list.holdViews(!facts.detailSubList);
    if (network) {
        Dataset* channels = cfg.workTables[kBookChannel];
        // Clearing the index name puts the channel table in its natural order for the channel text
        // built per network; the guard in ProgramList keeps the index.
        if (channels && channels->active()) channels->setIndexName(QString());
    } else {
        // Lists other than Network detach their table events, so moving through records during the
        // run triggers none.
        list.detachEvents();
    }
    if (control) {
        if (mobileControl) {
            // Mobile Control lists are synced to the slot first, and the synced record is logged.
            TCtrControlBookServices::CtrSyncControlList(slot, table);
            GmnLogTableRecord(kLogInfo, table);
        }
        // Definitions are narrowed to this device before WriteSpecialControlItems looks items up
        // in them.
        TCtrControlBookServices::CtrFilterDefinitionsByDevice(slot);
    }
    if (network) {
        TWneCallSystemAvailability availability;
        TWneNetworkBookServices::WneGetCallSystemAvailability(availability);
    }
}

void TPrgProgrammingProgress_Form::ProgramRecords(quint32 address, int slot, TPbkEncoder encoder,
                                                  int mode, int listId, int& written) {
    Dataset& table = workTable(slot, listId);
    const bool control = listId == kBookControl;
    const bool keypad = listId == kBookKeypad;
    const bool network = listId == kBookNetwork;
    const TSyxListFacts& facts = SyxListFacts(listId);

    // k is the device instance. Non-Control lists number records 1, 2, 3 by table position, and a
    // retried record keeps its number; Control takes the instance from each item.
    table.first();
    int k = 0;
    int retries = 0;
    bool retrying = false;
    bool fieldAccessWritten = false;
    while (!table.eof()) {
        int word = 0;
        if (control) {
            // WriteSpecialControlItems writes the items it handles itself and stops on the next
            // ordinary one; 0 means the table ran out.
            k = WriteSpecialControlItems(address, table, word, mode, slot);
            if (k == 0) break;
        } else if (!retrying) {
            ++k;
        }
        retrying = false;
        QByteArray text;
        // The encoder builds the current record's text and its access word.
        encoder(slot, listId, text, pbkDevice, false, word);
        // A factory-locked record is not written, but for non-Control lists it still uses up its
        // instance number, so later records keep their positions.
        if (word & kAccFactoryLocked) {
            table.next();
            continue;
        }
        if (text.size() > kRecordTextMax) text.truncate(kRecordTextMax);
        // Keypad instance 18 is never written: it gets no sub-lists and no read-back, but progress
        // still steps.
        const bool keyNotWritten = keypad && k == 18;
        bool recordWritten = !keyNotWritten;
        if (!keyNotWritten) {
            try {
                Book::RsdSetBkInstData(address, static_cast<quint16>(k), facts.recordsCreated, text,
                                       static_cast<quint16>(word), !keypad);
                ++written;
            } catch (const RuvoException& e) {
                // Only lists whose facts allow it turn a refused record into a warning; any other
                // refusal ends the list through ProgramList's handler.
                if (!facts.refusedRecordWarns) throw;
                warnList(listId, e);
                recordWritten = false;
            }
        }
        StepRecordProgress(listId);
        // Events are pumped after each record so the progress display updates during long lists.
        RsdWaitPump().processEvents();
        // Sub-lists go only to instances the device accepted.
        if (recordWritten) {
            if (network) {
                WriteNetworkChannels(address, slot, k);
                Write3GParameters(text);
            } else if (listId == kBookNet) {
                WriteNetMembers(address, slot, k);
            } else if (keypad) {
                WriteKeyCustomKeys(address, slot, k);
            }
        }
        // Field access words are sent once per list, against the first instance that reaches this
        // point.
        if (!fieldAccessWritten) {
            WriteFieldAccess(address, k, listId, slot);
            fieldAccessWritten = true;
        }
        if (keypad && recordWritten) {
            // Each failed check rewrites the same record: the first write plus five retries, then
            // the sixth failure gives up, flags the Keypad list and moves on.
            if (CheckKeyRecord(address, slot, word, text, k)) {
                retries = 0;
            } else if (++retries <= kMaxKeyWrites - 1) {
                GmnLog(kLogWarning,
                       "Key book instance " + QByteArray::number(k) + " program failed - retrying");
                retrying = true;
                // Skips table.next() so the same record is encoded and written again under the
                // same k.
                continue;
            } else {
                GmnLog(kLogError,
                       "Key book instance " + QByteArray::number(k) + " program failed - aborting");
                retries = 0;
                if (TPrgRunObserver* d = PrgListDialog()) d->SetListWarning(kBookKeypad);
            }
        }
        table.next();
    }
}

void TPrgProgrammingProgress_Form::EndProgramList(quint32 address, int slot, int listId, int mode) {
    if (listId == kBookControl) {
        // The address item goes last, to its own instance.
        Dataset& table = workTable(slot, listId);
        // The address item is found by raw ITEM_ID 108; its instance is 108 minus the slot's item
        // base and must be at least 1.
        const int item108 = 108 - SyxSlotInfo(slot).itemBase;
        if (item108 >= 1 && table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(108)})) {
            const int word = TGdbDBCommonServices::ReadAccessWord(F(table, "SYS_REC"));
            // A hidden or locked address item is not written; a refusal only warns.
            if (!(word & (kAccFactoryHidden | kAccFactoryLocked))) {
                try {
                    WriteAddressItem(address, item108, word, F(table, "ITEM_NAME").asString(),
                                     F(table, "VALUE").asString(), mode);
                } catch (const RuvoException& e) {
                    warnList(kBookControl, e);
                }
            }
        }
    }
    // Custom-key actions are written once, after every key record.
    if (listId == kBookKeypad) WriteCustomKeyActions(address, slot);
}

// ---------------------------------------------------------------- Control List items by kind

int TPrgProgrammingProgress_Form::WriteSpecialControlItems(quint32 address, Dataset& table,
                                                           int& accessWord, int mode, int slot) {
    // Walks forward from the table's cursor and returns the instance of the next item the caller
    // should encode, leaving the cursor on it. With an item base of 100, item 135 is instance 35
    // and definition 135.
    const int base = SyxSlotInfo(slot).itemBase;
    Dataset* defs = GdbTemplates().CtrDfn00;
    Dataset* defaults = GdbCurrentDefaultsTable();
    for (; !table.eof(); table.next()) {
        const int item = static_cast<int>(F(table, "ITEM_ID").asInteger());
        const int relative = item <= 999 ? item - base : item;
        accessWord = 0;
        // Save mode skips every filter: each record's instance is returned as it comes.
        if (mode == kPrgSave) return relative;
        // Items above 999 keep their raw number, so they fall out here.
        if (relative > 999) continue;
        // The ten messages are fields of item 131, never instances of their own.
        if (item >= 200 && item <= 209) continue;
        const int dfn = base + relative;
        // An item without a definition or a default record is logged with both records and
        // skipped.
        if (!defs || !defs->locate(QStringLiteral("DFN_ID"), {FieldValue::integer(dfn)})) {
            if (defs) GmnLogTableRecord(kLogAll, *defs);
            GmnLogTableRecord(kLogAll, table);
            continue;
        }
        if (!defaults || !defaults->locate(QStringLiteral("ID"), {FieldValue::integer(dfn)})) {
            if (defaults) GmnLogTableRecord(kLogAll, *defaults);
            GmnLogTableRecord(kLogAll, table);
            continue;
        }
        // Items typed "x" and definitions 101 and 191 are not sent.
        if (F(*defs, "TYPE_DESCR").asString() == "x" || dfn == 101 || dfn == 191) continue;
        // The default's access word, not the item's, decides hiding here.
        if (TGdbDBCommonServices::ReadAccessWord(F(*defaults, "DEFAULT_SYS_REC")) &
            (kAccFactoryHidden | kAccFactoryLocked))
            continue;
        if (dfn == 108) continue;  // written after every other item
        try {
            if (dfn == 131) {
                // The messages are written as fields of item 131's instance: item 200 goes to
                // field 2 and item 209 to field 11, stopping at the first record outside 200 to
                // 209.
                if (table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(200)})) {
                    for (int n = 0; n < 10 && !table.eof(); ++n, table.next()) {
                        const int message = static_cast<int>(F(table, "ITEM_ID").asInteger());
                        if (message < 200 || message > 209) break;
                        Book::RsdSetBkOneItemData(
                            address, static_cast<quint16>(relative),
                            static_cast<quint16>(message - 198), F(table, "VALUE").asString(),
                            static_cast<quint16>(
                                TGdbDBCommonServices::ReadAccessWord(F(table, "SYS_REC"))));
                    }
                }
                // Moves back to item 131, so the loop's next() continues after it rather than
                // after the messages.
                table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)});
                continue;
            }
            if (dfn == 135 || isStartupText(dfn)) {
                const QByteArray name = F(table, "ITEM_NAME").asString();
                Field& value = F(table, "VALUE");
                const QByteArray text =
                    dfn == 135 ? PrgWelcomeRecordText(name, value.asString())
                               : PrgStartupRecordText(name, value.asString(), value.isNull());
                // Welcome and startup texts are written as whole records built here, with
                // recordsCreated false, and are not returned to the caller.
                Book::RsdSetBkInstData(address, static_cast<quint16>(relative), false, text,
                                       static_cast<quint16>(TGdbDBCommonServices::ReadAccessWord(
                                           F(table, "SYS_REC"))));
                continue;
            }
        } catch (const RuvoException& e) {
            // A refusal may leave the cursor inside the messages; moving back to the item keeps
            // the walk in order.
            table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)});
            warnList(kBookControl, e);
            continue;
        }
        return relative;
    }
    return 0;
}

void TPrgProgrammingProgress_Form::WriteAddressItem(quint32 address, int instance, int accessWord,
                                                    const QByteArray& itemName,
                                                    const QByteArray& value, int mode) {
    // Outside save mode the old scan entries in field 2 are cleared before the record is
    // rewritten.
    if (mode != kPrgSave) ClearLooseLeafField(address, instance, 2, kFirstEntry);
    // With access word 5 the text is name F 0 F 5.
    const QByteArray text =
        itemName + kPbkFieldSep + "0" + kPbkFieldSep + QByteArray::number(accessWord);
    Book::RsdSetBkInstData(address, static_cast<quint16>(instance), false, text,
                           static_cast<quint16>(accessWord));
    if (value.isEmpty()) return;
    // The value goes in as scan-list entries in field 2; count 0 lets WriteLooseLeafField count
    // the entry separators.
    const QByteArray entries = PbkEncodeScanList(value);
    if (!entries.isEmpty())
        WriteLooseLeafField(address, kPbkEntrySep, 1, 0, entries, kFirstEntry, 2, instance);
}

// ---------------------------------------------------------------- loose-leaf fields

void TPrgProgrammingProgress_Form::ClearLooseLeafField(quint32 address, int instance, int field,
                                                       int firstEntry) {
    // The device's entry count for the field, as text.
    const QByteArray text = Book::RsdGetBkRecFld(address, static_cast<quint16>(instance),
                                                 static_cast<quint16>(field), 7);
    qint64 count = 0;
    int bad = 0;
    // A count that is not a number raises the list error with the position of the first bad
    // character.
    if (!deviceNumber(text, count, bad)) GmnRaiseError(prg_text::kProgramList, bad);
    // Deletes count entries starting at firstEntry; a count of 0 deletes nothing.
    if (count > 0)
        Book::RsdDelLlFNData(address, static_cast<quint16>(instance), static_cast<quint16>(field),
                             static_cast<quint16>(firstEntry), static_cast<quint16>(count));
}

void TPrgProgrammingProgress_Form::WriteLooseLeafField(quint32 address, char separator,
                                                       int keySubField, int count,
                                                       const QByteArray& text, int firstEntry,
                                                       int field, int instance) {
    // A count of 0 means one entry per entry separator in text.
    if (count == 0) count = static_cast<int>(text.count(kPbkEntrySep));
    const int status = Book::RsdSetLlFnData(address, static_cast<quint16>(instance),
                                            static_cast<quint16>(field), text);
    // A refused write adds the self-id error text once and leaves the field as the device has it.
    if (status != 0) {
        if (!errorTexts.contains(prg_text::kSelfIdFailed)) errorTexts << prg_text::kSelfIdFailed;
        return;
    }
    const QByteArray reported = Book::RsdGetBkRecFld(address, static_cast<quint16>(instance),
                                                     static_cast<quint16>(field), 7);
    qint64 held = 0;
    int bad = 0;
    // The read-back count is compared with the count sent; an unreadable count or one at most
    // equal ends the check.
    if (!deviceNumber(reported, held, bad) || held <= count) return;
    // The device repeated entries: those that repeat an earlier entry's key go again.
    GmnLog(kLogWarning, "LooseLeaf data stutter detected - attempting to fix");
    try {
        // Worked case: three entries sent, four held with keys a, b, c, a, so index 3 is deleted
        // at kFirstEntry + 3.
        const QByteArray entries =
            Book::RsdGetLlFnData(address, static_cast<quint16>(instance),
                                 static_cast<quint16>(field), static_cast<quint16>(held), 3000);
        QList<int> repeated = PrgRepeatedLooseLeafEntries(entries, separator, keySubField);
        // From the last position back, so that a deletion never moves an entry still to go.
        std::sort(repeated.begin(), repeated.end(), std::greater<int>());
        for (int index : repeated)
            Book::RsdDelLlFNData(address, static_cast<quint16>(instance),
                                 static_cast<quint16>(field),
                                 static_cast<quint16>(firstEntry + index), 1);
    } catch (const std::exception& e) {
        GmnLog(kLogError, QStringLiteral("Stutter fix foiled by exception! ") +
                              QString::fromLocal8Bit(e.what()));
    }
}

void TPrgProgrammingProgress_Form::WriteNetworkChannels(quint32 address, int slot, int instance) {
    // No channel text means no write and no progress step.
    const QByteArray text = PbkGetNetChanListText(slot);
    if (text.isEmpty()) return;
    WriteLooseLeafField(address, kPbkEntrySep, 1, 0, text, kFirstEntry, 9, instance);
    StepRecordProgress(kBookNetworkChannels);
}

void TPrgProgrammingProgress_Form::WriteNetMembers(quint32 address, int slot, int instance) {
    // Net members go to field 4; no names text means no write and no progress step.
    const QByteArray text = PbkGetNetListNamesText(slot);
    if (text.isEmpty()) return;
    WriteLooseLeafField(address, kPbkEntrySep, 1, 0, text, kFirstEntry, 4, instance);
    StepRecordProgress(kBookNetMembers);
}

namespace {

// The custom-key entries of the current key record: number, name and key id of each
// named custom key the custom-key table holds. The number is plain for writing and
// three digits wide as the device keeps it.
QByteArray keyEntries(int slot, bool threeDigits, int& count) {
    // count counts only names found in the custom-key table, so unknown names take no number.
    count = 0;
    Dataset& keys = workTable(slot, kBookKeypad);
    Dataset* custom = SyxDeviceTable[slot]->workTables[kBookCustomKeys];
    const int first = keys.fieldIndex(QStringLiteral("CUSTOM_KEY_NAM1"));
    const int last = keys.fieldIndex(QStringLiteral("CUST_KEY_NAM_UNUSD"));
    QByteArray text;
    // A missing first name means nothing to send, even if later name fields are set.
    if (first < 0 || last < 0 || !custom || keys.field(first).isNull()) return text;
    // Name fields are read by position from CUSTOM_KEY_NAM1 up to, but not including,
    // CUST_KEY_NAM_UNUSD.
    for (int i = first; i < last; ++i) {
        if (keys.field(i).isNull()) continue;
        const QByteArray name = keys.field(i).asString();
        const FieldValue id =
            custom->lookup(QStringLiteral("CUST_KEY_NAME"), {FieldValue::bytes(name)},
                           QStringLiteral("CUST_KEY_ID"));
        if (id.isNull()) continue;
        ++count;
        // The second found key is numbered "2" for writing and "002" for comparison.
        const QByteArray number = threeDigits ? QByteArray::number(count).rightJustified(3, '0')
                                              : QByteArray::number(count);
        text += number + kPbkPairSep + name + kPbkPairSep + id.toBytes().trimmed() + '\x02' +
                kPbkEntrySep;
    }
    return text;
}

}  // namespace

void TPrgProgrammingProgress_Form::WriteKeyCustomKeys(quint32 address, int slot, int instance) {
    // Old entries are cleared first so removed keys do not stay on the device.
    ClearLooseLeafField(address, instance, 2, kFirstEntry);
    int count = 0;
    const QByteArray text = keyEntries(slot, false, count);
    if (count > 0)
        WriteLooseLeafField(address, kPbkPairSep, 2, count, text, kFirstEntry, 2, instance);
}

bool TPrgProgrammingProgress_Form::CheckKeyRecord(quint32 address, int slot, int accessWord,
                                                  const QByteArray& written, int instance) {
    quint16 access = 0;
    // Reads back up to 1500 bytes of the instance with its access word; text, access word and
    // custom keys must all match the write, or ProgramRecords retries.
    const QByteArray device =
        Book::RsdGetBkInstData(address, static_cast<quint16>(instance), access, 1500);
    if (device != written) {
        GmnLog(kLogWarning, "PrgCheckOneKey - data is different");
        return false;
    }
    if (access != static_cast<quint16>(accessWord)) {
        GmnLog(kLogWarning, "PrgCheckOneKey - acc rights are different");
        return false;
    }
    if (!CheckKeyCustomKeys(address, slot, instance)) {
        GmnLog(kLogWarning, "PrgCheckOneKey - Custom Keys are different");
        return false;
    }
    return true;
}

bool TPrgProgrammingProgress_Form::CheckKeyCustomKeys(quint32 address, int slot, int instance) {
    Dataset& keys = workTable(slot, kBookKeypad);
    // Matches WriteKeyCustomKeys' early exit: with no first name, nothing is read and the check
    // passes.
    if (F(keys, "CUSTOM_KEY_NAM1").isNull()) return true;
    int count = 0;
    const QByteArray expected = keyEntries(slot, true, count);
    const QByteArray device =
        count > 0 ? Book::RsdGetLlFnData(address, static_cast<quint16>(instance), 2,
                                         static_cast<quint16>(count), kCustomKeyBuffer)
                  : QByteArray();
    return device == expected;
}

void TPrgProgrammingProgress_Form::WriteFieldAccess(quint32 address, int instance, int listId,
                                                    int slot) {
    if (!GstGlobalConst || listId < 0 || listId >= kBookCount) return;
    const TGstFieldAccessRange range =
        GstGlobalConst->fieldAccessRanges[static_cast<size_t>(listId)];
    // A first field of 0 marks a list with no field access words.
    if (range.firstField == 0) return;
    const TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    for (int f = range.firstField; f <= range.lastField; ++f) {
        // Fields map onto consecutive access slots: first field 3, last 5, first index 10 send
        // words 10, 11 and 12; indices outside the table are skipped.
        const int index = range.firstIndex + f - range.firstField;
        if (index < 0 || index >= kFieldAccessCount) continue;
        Book::RsdSetFieldAcc(address, static_cast<quint16>(instance), static_cast<quint16>(f),
                             static_cast<quint16>(cfg.fieldAccess[static_cast<size_t>(index)]));
    }
}

void TPrgProgrammingProgress_Form::WriteCustomKeyActions(quint32 address, int slot) {
    Dataset* custom = SyxDeviceTable[slot]->workTables[kBookCustomKeys];
    if (!custom || !custom->active()) return;
    // Filters are cleared so every custom-key record is considered.
    custom->clearFilters();
    const quint32 object = (address & kRsdBaseMask) | kRsdControlObject;
    // All actions on the control object are deleted before any are sent, so each run rebuilds
    // them.
    Book::RsdDeleteCKActions(object);
    QByteArray held;  // the records the device holds since the deletion
    QList<quint32> sent;
    const int refF = custom->fieldIndex(QStringLiteral("KEY_BK_REF_COUNT"));
    const int blobF = custom->fieldIndex(QStringLiteral("CUST_KEY_ACTIONS"));
    const int idF = custom->fieldIndex(QStringLiteral("CUST_KEY_ID"));
    for (int r = 0; r < custom->recordCount(); ++r) {
        // Only keys with a positive reference count are sent.
        if (custom->rowValue(r, refF).toInt() <= 0) continue;
        QByteArray buffer(kCustomKeyBuffer, '\0');
        const QByteArray blob = custom->rowValue(r, blobF).toBytes();
        std::copy_n(blob.constData(), std::min<qsizetype>(blob.size(), kCustomKeyBuffer),
                    buffer.data());
        // The name section (FE, the name, FD) goes; the records stay.
        for (int pos = 0; pos < buffer.size() && buffer[pos] != '\0';) {
            if (static_cast<quint8>(buffer[pos]) == 0xFE) {
                const int fd = buffer.indexOf('\xFD', pos);
                // Removes the section through its FD, or to the end if there is none, then pads
                // back to the full buffer size.
                buffer.remove(pos, (fd < 0 ? buffer.size() : fd + 1) - pos);
                buffer.append(QByteArray(kCustomKeyBuffer - buffer.size(), '\0'));
                continue;
            }
            pos += static_cast<quint8>(buffer[pos]) + 1;
        }
        buffer.replace('\xFF', '\0');
        int used = 0;
        // The key id is read as a variable-length integer from the second byte on.
        const quint32 keyId = RsdDecodeVarLenInt(buffer.constData() + 1, buffer.size() - 1, used);
        // Keys of the same whole id share their actions: only the first is sent.
        if (sent.contains(keyId)) continue;
        if (sent.size() < kMaxRememberedKeyIds) sent << keyId;
        qint64 customId = 0;
        const bool numbered =
            ruvo::parseInt(custom->rowValue(r, idF).toBytes().trimmed(), customId);
        // A buffer whose first byte is zero, or a key whose id is in kCustomKeyIdsNeverSent, is
        // not sent.
        if (buffer[0] != '\0' &&
            !(numbered && kCustomKeyIdsNeverSent.contains(static_cast<int>(customId)))) {
            Book::RsdCreateCKActions(object, buffer, held);
            // held collects the records sent so far and goes with each following create.
            held += RsdActionRecords(buffer);
        }
    }
}

void TPrgProgrammingProgress_Form::Write3GParameters(const QByteArray& networkRecordText) {
    // Only networks found in the current 3G set by the name in the record text get the two radio
    // blocks.
    if (!Current3GNetworks) return;
    TPbkNetwRec_rec rec;
    PbkParseNetwRecord(networkRecordText, rec);
    const T3GNetwork* net = Current3GNetworks->Find(rec.name);
    if (!net) return;
    Book::Rsd3GWrite(kRsd3GStore, net->Name, '3',
                     T3GNetwork::RadioBlock(net->GetRadioConfigText()));
    Book::Rsd3GWrite(kRsd3GStore, net->Name, '4',
                     T3GNetwork::RadioBlock(net->GetRadioContactsText()));
}

// ---------------------------------------------------------------- checks before programming

bool TPrgProgrammingProgress_Form::CheckMessagesLength() {
    TPrgRunObserver* dialog = PrgListDialog();
    // The check runs only when the Control list will be programmed, or when there is no list
    // dialog.
    if (dialog && !dialog->ListChecked(kBookControl)) return true;
    TSyxDeviceConfiguration_cls* jb = SyxDeviceTable[sdsJB1];
    Dataset* table = jb ? jb->workTables[kBookControl] : nullptr;
    if (!table || !table->active() || table->isEmpty()) return true;
    if (!table->locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(200)})) return true;
    int sum = 0;
    // Sums the VALUE length of the ten records from item 200 by position, without checking their
    // ids.
    for (int n = 0; n < 10 && !table->eof(); ++n, table->next())
        sum += static_cast<int>(F(*table, "VALUE").asString().size());
    if (sum <= kMaxMessagesLength) return true;
    RuvoPrompts().beep();
    // A sum of 700 reports 60 over the limit and blocks the run.
    RuvoPrompts().messageBox(prg_text::kMessagesTooLong.arg(sum - kMaxMessagesLength),
                             prg_text::kError, MsgIcon::Error, mbOK);
    return false;
}

bool TPrgProgrammingProgress_Form::CheckChannelListEntries() {
    TPrgRunObserver* dialog = PrgListDialog();
    if (dialog && !dialog->ListChecked(kBookNetwork)) return true;
    TSyxDeviceConfiguration_cls* rf = SyxDeviceTable[TPrgTablePreparation::RfListSlot()];
    Dataset* networks = rf ? rf->workTables[kBookNetwork] : nullptr;
    Dataset* lists = rf ? rf->workTables[kBookNetworkChannels] : nullptr;
    if (!networks || !lists || !networks->active() || !lists->active()) return true;
    int sum = 0;
    // Adds the channel table's record count once per network, so the total depends on the channel
    // table's view at each network. Three networks at 200 each give 600, reported as 100 over.
    for (networks->first(); !networks->eof(); networks->next()) sum += lists->recordCount();
    // The network table is left on its first record.
    networks->first();
    if (sum <= kMaxChannelListEntries) return true;
    RuvoPrompts().beep();
    RuvoPrompts().messageBox(prg_text::kTooManyChannelEntries.arg(sum - kMaxChannelListEntries),
                             prg_text::kError, MsgIcon::Error, mbOK);
    return false;
}
