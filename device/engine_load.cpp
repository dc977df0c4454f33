// Loading one list of one device into its work table: the list and field access words,
// the records through the list's decoder, the sub-lists kept in loose-leaf fields
// (network channel lists, NET members, custom keys with their actions), the Control
// List's items read field by field and its option items, and the 3G texts of 3G
// networks.
#include <QScopeGuard>

#include "device/compare_counters.h"
#include "device/engine_callbacks.h"
#include "device/engine_strings.h"
#include "device/programming_engine.h"
#include "device/run_observer.h"
#include "device/wait_services.h"
#include "editors/channel_list_services.h"
#include "editors/control_list_services.h"
#include "editors/network_list_services.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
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

// Buffer size for one record's text in RsdGetBkInstData; PrgLoadMessageItems also uses it when
// reading the message name.
constexpr int kRecordBuffer = 1500;
// The Keypad action read starts at this size and doubles while the device answers
// kRsdNoCustomKeys, never going past kLastActionBuffer: sizes 1000, 2000, 4000 and 8000 are tried.
constexpr int kFirstActionBuffer = 1000;
constexpr int kLastActionBuffer = 8000;

// Named field of the table's current record; every F(...) write below goes to whatever record
// append, edit or locate made current.
Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}

Dataset& workTable(int slot, int listId) {
    return SyxWorkTable(slot, listId);
}

// Falls back to the list id as a number while the language constants are not loaded; the result is
// only used in warning texts.
QString listName(int listId) {
    return QuorvLngGlobalConst ? QuorvLngGlobalConst->text(kVocListName + listId)
                               : QString::number(listId);
}

// Empty text when no radio type is set, so custom keys then get an empty RADIO_TYPE.
QString radioTypeName() {
    return SyxRadioType ? SyxRadioType->currentName : QString();
}

// The entries of a loose-leaf text (each ended by 03 hex).
QList<QByteArray> entriesOf(const QByteArray& text) {
    // A text that ends in the separator leaves one empty piece after it, which is dropped next, so
    // "A<sep>B<sep>" gives two entries, not three.
    QList<QByteArray> out = text.split(kPbkEntrySep);
    if (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
    return out;
}

// The fields of an entry (separated by 01, 02 or 0D hex).
QList<QByteArray> fieldsOf(const QByteArray& entry) {
    QList<QByteArray> out;
    // Fields are taken with PbkNextField until PbkAtTextEnd; an entry that ends in a separator
    // gets one more empty field appended, so f.value(1) means the same position whether or not the
    // last field has a value.
    int p = 0;
    while (!PbkAtTextEnd(entry, p)) out << PbkNextField(entry, p);
    if (!entry.isEmpty() && (entry.endsWith(kPbkPairSep) || entry.endsWith('\x02')))
        out << QByteArray();
    return out;
}

// The key id of an action record (its length byte first).
quint32 recordKeyId(const QByteArray& actions, int pos, int length) {
    // The id starts after the length byte and is decoded from no more than the record length or
    // the bytes left in the buffer; the count of bytes used is ignored.
    int used = 0;
    return RsdDecodeVarLenInt(actions.constData() + pos + 1,
                              std::min<int>(length, actions.size() - pos - 1), used);
}

// A number the device reported; raises the general error with the position of the first
// character that is not part of it.
qint64 deviceCount(const QByteArray& raw, const QString& message) {
    // Whitespace around the number is trimmed before parsing; a clean parse is returned at once.
    const QByteArray text = raw.trimmed();
    qint64 value = 0;
    if (ruvo::parseInt(text, value)) return value;
    // Otherwise an optional sign and the digits are skipped to find the first bad character,
    // reported 1-based: "12x" stops at i = 2 and reports position 3.
    int i = 0;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    GmnRaiseError(message, i + 1);
}

}  // namespace

// Records are a length byte followed by that many bytes, and a zero byte where a length is
// expected ends the list. The first record with the wanted key id and every record right after it
// with the same id are copied, framed by FE, the name and FD, and ended by one NUL. Returns false,
// with out empty, for an empty buffer, a leading zero byte or no matching record.
bool PrgExtractKeyActions(const QByteArray& actions, const QByteArray& name, quint32 keyId,
                          QByteArray& out) {
    out.clear();
    if (actions.isEmpty() || actions[0] == '\0') return false;
    int start = -1;
    for (int pos = 0; pos < actions.size() && actions[pos] != '\0';) {
        const int length = static_cast<quint8>(actions[pos]);
        // A record that would run past the buffer ends the search rather than being read partly.
        if (pos + 1 + length > actions.size()) break;
        if (recordKeyId(actions, pos, length) == keyId) {
            start = pos;
            break;
        }
        // Skip the length byte and the record body to reach the next length byte.
        pos += length + 1;
    }
    if (start < 0) return false;
    out = '\xFE' + name + '\xFD';
    QByteArray copied;
    for (int pos = start; pos < actions.size() && actions[pos] != '\0';) {
        const int length = static_cast<quint8>(actions[pos]);
        // Copying stops at the first truncated record or the first record with another key id, so
        // only one run of the key's records is taken.
        if (pos + 1 + length > actions.size() || recordKeyId(actions, pos, length) != keyId) break;
        QByteArray record = actions.mid(pos, length + 1);
        copied += record;
        // Zero bytes inside a copied record become FF, so the NUL appended below is the only zero
        // byte in out.
        record.replace('\0', '\xFF');
        out += record;
        pos += length + 1;
        // A device that repeats what it sent so far is read once.
        while (!copied.isEmpty() && actions.mid(pos, copied.size()) == copied) pos += copied.size();
    }
    out += '\0';
    return true;
}

// ---------------------------------------------------------------- one list

bool TPrgProgrammingProgress_Form::LoadList(quint32 address, int slot, TPbkDecoder decoder,
                                            int listId) {
    // BeginLoadList empties the tables and returns the sorted instance numbers, LoadRecords
    // appends one record per instance, and EndLoadList shows warnings. The result is true only
    // when the device reported at least one instance.
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    const bool control = listId == kBookControl;
    const bool network = listId == kBookNetwork;
    bool result = false;
    // The device's custom-key actions are kept only while its Keypad List loads.
    const auto forgetKeyActions = qScopeGuard([this] { keyActions_.clear(); });
    try {
        // What the load changes of the tables is put back at the end of this block; an
        // insert the load left pending is cancelled.
        TableStateGuard definitions(control ? GdbTemplates().CtrDfn00 : nullptr);
        definitions.keepFilters().keepIndex();
        // The list table and its sub-list are emptied here, before the guards below are created,
        // so the guards hold the emptied state rather than the old records.
        const QList<quint16> numbers = BeginLoadList(address, slot, listId);
        Dataset& table = workTable(slot, listId);
        TableStateGuard list(table);
        list.cancelOnExit().detachEvents().holdViews(!SyxListFacts(listId).detailSubList);
        // Only the Network list guards the network channel-list table, because LoadNetworkChannels
        // appends to it for every network record.
        TableStateGuard channelLists(network ? cfg.workTables[kBookNetworkChannels] : nullptr);
        channelLists.cancelOnExit().detachEvents();
        const int violations = LoadRecords(address, slot, decoder, listId, numbers);
        // violations counts the records whose decoder returned false; EndLoadList only reports
        // them for the Channel list.
        result = EndLoadList(slot, listId, !numbers.isEmpty(), violations);
    } catch (...) {
        // The guards inside the try block have already put the tables back before this handler
        // runs; the exception is rethrown unchanged after the report.
        reportListFailure(listId);
        throw;
    }
    // Runs only when no exception escaped, and leaves the loaded list on its first record.
    if (Dataset* t = cfg.workTables[static_cast<size_t>(listId)]) t->first();
    return result;
}

QList<quint16> TPrgProgrammingProgress_Form::BeginLoadList(quint32 address, int slot, int listId) {
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    Dataset& table = workTable(slot, listId);
    const bool control = listId == kBookControl;

    // The list is replaced.
    table.cancel();
    table.emptyTable();
    // The list's sub-list is emptied too, because its records hang off the list records that are
    // being replaced.
    const int subList = SyxListFacts(listId).subList;
    if (Dataset* sub = subList != kNoList ? cfg.workTables[static_cast<size_t>(subList)] : nullptr)
        sub->emptyTable();
    // The 3G network set is cleared because Load3GParameters fills it again from each network
    // record read.
    if (listId == kBookNetwork && Current3GNetworks) Current3GNetworks->Clear();

    // The list access word.
    if (control) {
        // The Control access word is read from a fixed address built from kRsdBaseMask and the
        // Control access id, not from the list address passed in.
        cfg.listAccess[kBookControl] = Book::RsdGetBkAcc(kRsdBaseMask | kBookIdControlAccess);
        // When a device serves the Control list, every device in the table takes that device's
        // Control access word, including the one just read for this slot.
        if (TSyxDeviceConfiguration_cls* served = SyxBookDevice[kBookControl])
            for (TSyxDeviceConfiguration_cls* device : SyxDeviceTable)
                if (device) device->listAccess[kBookControl] = served->listAccess[kBookControl];
    } else {
        cfg.listAccess[static_cast<size_t>(listId)] = Book::RsdGetBkAcc(address);
    }

    // The instances, at most as many as the transceiver type allows.
    QList<quint16> numbers = Book::RsdGetBkInstNums(address);
    // The numbers are sorted before truncation, so the instances kept are the lowest ones in
    // sorted order.
    PrgSortInstanceNumbers(numbers);
    const qint32 max = GlmBkDataLimits ? GlmBkDataLimits->GetMaxRecords(listId) : kNoRecordLimit;
    // With a limit of 50 and 60 instances, the first 50 are kept and one warning names the list;
    // kNoRecordLimit or a missing limits object keeps them all.
    if (max != kNoRecordLimit && max < numbers.size()) {
        numbers = numbers.mid(0, max);
        RuvoPrompts().messageBox(prg_text::kTruncated.arg(listName(listId)), prg_text::kWarning,
                                 MsgIcon::Warning, mbOK);
    }
    return numbers;
}

int TPrgProgrammingProgress_Form::LoadRecords(quint32 address, int slot, TPbkDecoder decoder,
                                              int listId, const QList<quint16>& numbers) {
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    Dataset& table = workTable(slot, listId);
    TPrgRunObserver* dialog = PrgListDialog();
    const bool control = listId == kBookControl;
    const bool network = listId == kBookNetwork;
    const bool keypad = listId == kBookKeypad;
    const bool net = listId == kBookNet;
    // Adding the slot's item base to an instance number gives the item number that the Control
    // List's special cases below test.
    const int base = SyxSlotInfo(slot).itemBase;

    // On mobile systems the Control definitions index is switched before the definitions are
    // filtered to this device, so LoadSpecialControlItem only finds this device's definitions;
    // LoadList's guard restores the filters and index afterwards.
    if (control) {
        if (SyxCurrentSysCfg->systemType == sstMobile)
            TGdbDBCommonServices::SetControlDefIndex(false);
        TCtrControlBookServices::CtrFilterDefinitionsByDevice(slot);
    }
    // The Network list needs a map from each channel label to its entry id, so LoadNetworkChannels
    // can link channel-list entries to channels. It is built from the Channel work table in
    // REC_NUM_ID order.
    if (network) {
        Dataset* channels = cfg.workTables[kBookChannel];
        channelIds_.clear();
        if (channels && channels->active()) {
            channels->setIndexName(QStringLiteral("REC_NUM_ID"));
            const int lf = channels->fieldIndex(QStringLiteral("LABEL"));
            const int idf = channels->fieldIndex(QStringLiteral("REC_ENTRY_ID"));
            for (int r = 0; r < channels->recordCount(); ++r) {
                const QByteArray label = channels->rowValue(r, lf).toBytes();
                // When several channels share a label, the first one in REC_NUM_ID order keeps the
                // label.
                if (!channelIds_.contains(label))
                    channelIds_.insert(label, channels->rowValue(r, idf).toFloat());
            }
        }
    }

    int violations = 0;
    // p counts from 1 only to spot the first record; the instance itself comes from the sorted,
    // possibly truncated list.
    for (int p = 1; p <= numbers.size(); ++p) {
        const int instance = numbers[p - 1];
        // Field access words, and for the Keypad the custom-key actions, are read once, before the
        // first record, using the first instance.
        if (p == 1) {
            ReadFieldAccess(address, instance, false, listId, slot);
            if (keypad) {
                // The actions come from the control object at the same base address as the list.
                const quint32 object = (address & kRsdBaseMask) | kRsdControlObject;
                int size = kFirstActionBuffer;
                int status = 0;
                for (;;) {
                    status = Book::RsdGetCKActions(object, static_cast<quint16>(size), keyActions_);
                    RsdWait(100);
                    // The loop stops on any other status or once doubling would pass
                    // kLastActionBuffer, so at most four reads are made.
                    if (status != kRsdNoCustomKeys || size * 2 > kLastActionBuffer) break;
                    size *= 2;
                }
                // A read that still failed leaves no actions, so no custom key gets
                // CUST_KEY_ACTIONS and no invisible key is added.
                if (status != 0) keyActions_.clear();
                LoadInvisibleCustomKey(keyActions_, slot);
            }
        }
        const int item = instance + base;
        // Control item 131 is handled by PrgLoadMessageItems, which appends its own records; the
        // decoder is skipped but progress still advances.
        if (control && item == 131) {
            PrgLoadMessageItems(address, instance, slot);
            if (dialog) dialog->StepProgress(1);
            RsdWaitPump().processEvents();
            continue;
        }
        quint16 access = 0;
        QByteArray text;
        // Item 174 is not read; its record is made from an empty text.
        if (!(control && item == 174))
            text = Book::RsdGetBkInstData(address, static_cast<quint16>(instance), access,
                                          kRecordBuffer);
        if (dialog) dialog->StepProgress(1);
        // When LoadSpecialControlItem handles the item, it has already appended its record or an
        // unsupported placeholder, and the decoder is not run, so no violation is counted.
        if (control && LoadSpecialControlItem(address, instance, access, slot)) {
            RsdWaitPump().processEvents();
            continue;
        }
        // The record is appended before decoding so the decoder fills the new current record. The
        // sub-list loaders then read its ids before it is posted below.
        table.append();
        // A record whose decoder reports a violation is still posted; only the count changes.
        if (!decoder(slot, listId, instance, pbkDevice, access, text)) ++violations;
        if (network) {
            TPbkNetwRec_rec rec;
            PbkParseNetwRecord(text, rec);
            // Only networks whose scan flag is "1" add their labels to scannedLabels_. An entry
            // count that does not parse becomes 0, and then no channel list is read.
            LoadNetworkChannels(address, slot, rec.scanFlag == "1", scannedLabels_,
                                static_cast<int>(ruvo::parseIntDef(rec.entryCount.trimmed(), 0)),
                                instance);
            // The 3G texts are taken from the raw record text, not from the decoded table fields.
            Load3GParameters(text);
        } else if (net) {
            TPbkNetRec_rec rec;
            PbkParseNetRecord(text, rec);
            LoadNetMembers(address, slot, rec.memberCount, instance);
        } else if (keypad) {
            LoadKeyCustomKeys(address, keyActions_, slot, instance);
        }
        table.post();
        // Pending events run after each record so the progress dialog updates during long loads.
        RsdWaitPump().processEvents();
    }
    return violations;
}

bool TPrgProgrammingProgress_Form::EndLoadList(int slot, int listId, bool loaded, int violations) {
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    // The configuration is only marked modified when the device reported instances.
    if (loaded) PrgMainSetModified(true);
    // scannedLabels_ is a set, so a label scanned by several networks counts once against the
    // channel-list maximum.
    if (listId == kBookNetwork && GlmBkDataLimits &&
        scannedLabels_.size() > GlmBkDataLimits->GetMaxRecords(kBookNetworkChannels))
        RuvoPrompts().messageBox(prg_text::kTooManyScanned.arg(listName(kBookNetworkChannels)),
                                 prg_text::kWarning, MsgIcon::Warning, mbOK);
    if (listId == kBookChannel && violations > 0)
        RuvoPrompts().messageBox(prg_text::kLimitViolations, prg_text::kWarning, MsgIcon::Warning,
                                 mbOK);
    // After the Mode list is read, the cached mode names are cleared and rebuilt, so channel
    // editors see the new modes.
    if (listId == kBookMode) {
        // The channels' mode names follow the modes just read.
        cfg.bookLists[kBookMode].Clear();
        TEdcChannelBookServices::EdcBuildDeviceModeList(slot);
    }
    return loaded;
}

// ---------------------------------------------------------------- Control List items

bool TPrgProgrammingProgress_Form::LoadSpecialControlItem(quint32 address, int instance,
                                                          int accessWord, int slot) {
    // The definition id is the slot's item base plus the instance, the same item number
    // LoadRecords tests.
    Dataset* defs = GdbTemplates().CtrDfn00;
    const int dfn = SyxSlotInfo(slot).itemBase + instance;
    // Without definitions, or with no definition for the item, false sends the item through the
    // normal decoder.
    if (!defs || !defs->locate(QStringLiteral("DFN_ID"), {FieldValue::integer(dfn)})) return false;
    // A definition whose TYPE_DESCR is "x" gets an unsupported placeholder record instead of its
    // device value.
    if (F(*defs, "TYPE_DESCR").asString() == "x") {
        PbkAppendUnsupportedControl(slot, instance);
        return true;
    }
    // Item 108 is read as a loose-leaf field and stored as one text in LoadAddressItem.
    if (dfn == 108) {
        LoadAddressItem(address, instance, accessWord, slot);
        return true;
    }
    return false;
}

void TPrgProgrammingProgress_Form::LoadAddressItem(quint32 address, int instance, int accessWord,
                                                   int slot) {
    // Field 2 holds the entry count; a count that is not a number raises the general error with
    // kLoadRecord and the position of the bad character.
    const qint64 count =
        deviceCount(Book::RsdGetBkRecFld(address, static_cast<quint16>(instance), 2, 64),
                    prg_text::kLoadRecord);
    // A count of zero or less reads nothing and stores an empty VALUE.
    const QByteArray text = count > 0
                                ? Book::RsdGetLlFnData(address, static_cast<quint16>(instance), 2,
                                                       static_cast<quint16>(count), 1200)
                                : QByteArray();
    QList<QByteArray> pairs;
    for (const QByteArray& entry : entriesOf(text)) {
        const QList<QByteArray> f = fieldsOf(entry);
        const QByteArray mode = f.value(1);
        // Each entry becomes first field, slash, second field, with "all" when the second is
        // empty: fields "5" and "" give "5/all", and the pairs are joined with commas.
        pairs << f.value(0) + '/' + (mode.isEmpty() ? QByteArray("all") : mode);
    }
    Dataset& table = workTable(slot, kBookControl);
    table.append();
    F(table, "ITEM_ID").setInteger(instance + SyxSlotInfo(slot).itemBase);
    F(table, "ITEM_NAME").setString("Address");
    F(table, "VALUE").setString(pairs.join(','));
    // WriteAccessWord gets a local copy of the access word read with the record.
    int word = accessWord;
    TGdbDBCommonServices::WriteAccessWord(F(table, "SYS_REC"), word);
    table.post();
}

void TPrgProgrammingProgress_Form::PrgLoadMessageItems(quint32 address, int instance, int slot) {
    Dataset& table = workTable(slot, kBookControl);
    // Field 1 holds the name that heads item 131 and prefixes the items 200 to 209.
    const QByteArray name =
        Book::RsdGetBkRecFld(address, static_cast<quint16>(instance), 1, kRecordBuffer);
    table.append();
    F(table, "ITEM_ID").setInteger(131);
    F(table, "ITEM_NAME").setString(name);
    table.post();
    // Items 200 to 209 come from record fields 2 to 11 (item 200 is field 2, item 209 is field 11)
    // and are named with the prefix plus 0 to 9. Each has its own field access word.
    for (int item = 200; item <= 209; ++item) {
        const quint16 field = static_cast<quint16>(item - 198);
        const QByteArray text =
            Book::RsdGetBkRecFld(address, static_cast<quint16>(instance), field, 256);
        int word = Book::RsdGetFieldAcc(address, static_cast<quint16>(instance), field);
        table.append();
        F(table, "ITEM_ID").setInteger(item);
        F(table, "ITEM_NAME").setString(name + QByteArray::number(item - 200));
        F(table, "VALUE").setString(text);
        TGdbDBCommonServices::WriteAccessWord(F(table, "SYS_REC"), word);
        table.post();
    }
}

bool TPrgProgrammingProgress_Form::LoadOptionItems(quint32 deviceAddress, int slot) {
    Dataset* defs = GdbTemplates().CtrDfn00;
    Dataset* defaults = GdbCurrentDefaultsTable();
    // Without definitions no option item is added, and the result is still true.
    if (!defs) return true;
    Dataset& table = workTable(slot, kBookControl);
    const QByteArray device = SyxSlotInfo(slot).deviceName;
    const int base = SyxSlotInfo(slot).itemBase;
    Filter options;
    // The filter text and the accept function state the same condition: definitions for this
    // device whose DFN_ID is above 1000.
    options.text = QStringLiteral("(APPLIES_TO_DEV=") + QString::fromLatin1(device) +
                   QStringLiteral(") AND(DFN_ID>1000)");
    options.accept = [device](const RecordRef& r) {
        return r.text(QStringLiteral("APPLIES_TO_DEV")) == device &&
               r.integer(QStringLiteral("DFN_ID")) > 1000;
    };
    // The definitions' filters come back and a record left pending is dropped, also
    // after a failure.
    TableStateGuard definitions(defs);
    definitions.keepFilters();
    TableStateGuard list(table);
    list.cancelOnExit();
    defs->setFilters({options});
    QList<qint64> dependent;
    const int dfnF = defs->fieldIndex(QStringLiteral("DFN_ID"));
    const int nameF = defs->fieldIndex(QStringLiteral("DFN_NAME"));
    for (int r = 0; r < defs->recordCount(); ++r) {
        const qint64 dfn = defs->rowValue(r, dfnF).toInt();
        QByteArray value;
        // Definitions from 2000 up take their value from the device: DFN_ID 2005 with item base 0
        // reads VAF index 5. VAF values 0 to 3 pick one character of the four-character table, and
        // anything else gives "?".
        if (dfn >= 2000) {
            const quint8 vaf = TRSdIFdDevDataAccIntrfce_cls::RsdGetVAF(
                deviceAddress, static_cast<int>(dfn - base - 2000));
            value = vaf <= 3 ? QByteArray(1, "1302"[vaf]) : QByteArray("?");
        } else {
            // Items below 2000 take their value from the current defaults table; with no default
            // the value stays empty.
            if (defaults && defaults->locate(QStringLiteral("ID"), {FieldValue::integer(dfn)}))
                value = F(*defaults, "DEFAULT_VALUE").asString();
            // Every such item whose value is not "2" is checked against the items it depends on
            // once all options are in the table.
            if (value != "2") dependent << dfn;
        }
        table.append();
        F(table, "ITEM_ID").setInteger(dfn);
        F(table, "ITEM_NAME").setValue(defs->rowValue(r, nameF));
        F(table, "VALUE").setString(value);
        // Option items are stored with access word 0.
        int word = 0;
        TGdbDBCommonServices::WriteAccessWord(F(table, "SYS_REC"), word);
        table.post();
    }
    // Options that other items force off or on.
    for (qint64 dfn : dependent) {
        // The table is positioned on the item and the definitions on its definition, because
        // CtrGetItemDependency works on the current records of both.
        if (!table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(dfn)})) continue;
        if (!defs->locate(QStringLiteral("DFN_ID"), {FieldValue::integer(dfn)})) continue;
        bool off = false, on = false;
        TCtrControlBookServices::CtrGetItemDependency(table, off, on);
        if (!off && !on) continue;
        // The item is located again so the edit lands on its record, whatever record the
        // dependency check left current.
        if (!table.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(dfn)})) continue;
        table.edit();
        // Forced both off and on gives "-1", only off gives "0", only on gives "1".
        F(table, "VALUE").setString(off && on ? "-1" : off ? "0" : "1");
        table.post();
    }
    return true;
}

// ---------------------------------------------------------------- sub-lists

void TPrgProgrammingProgress_Form::LoadNetworkChannels(quint32 address, int slot, bool scanFlag,
                                                       QSet<QByteArray>& labels, int count,
                                                       int instance) {
    // A count of zero or less reads nothing, so the network keeps no channel entries.
    if (count <= 0) return;
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    Dataset& lists = workTable(slot, kBookNetworkChannels);
    Dataset& networks = workTable(slot, kBookNetwork);
    Dataset* modes = cfg.workTables[kBookMode];
    // The parent id is taken from the network record that LoadRecords has appended but not yet
    // posted.
    const FieldValue networkId = F(networks, "REC_ENTRY_ID").value();
    // Field 9 holds the entries, with 30 bytes allowed per entry plus one: a count of 4 asks for
    // 121 bytes.
    const QByteArray text = Book::RsdGetLlFnData(address, static_cast<quint16>(instance), 9,
                                                 static_cast<quint16>(count), count * 30 + 1);
    const TWneScanModeBits scanModeBits(modes);
    int n = 0;
    for (const QByteArray& entry : entriesOf(text)) {
        const QList<QByteArray> f = fieldsOf(entry);
        QByteArray label = f.value(0);
        // A label ending in a space marks a range and is stored with "..." in its place: "A "
        // becomes "A...".
        const bool range = label.endsWith(' ');
        if (range) {
            label.chop(1);
            label += "...";
        }
        lists.append();
        // REC_NUM_ID restarts at 1 for each network, while REC_ENTRY_ID takes a new unique id per
        // entry.
        F(lists, "REC_NUM_ID").setInteger(++n);
        F(lists, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
        F(lists, "NET_BK_ENTRY_ID").setValue(networkId);
        F(lists, "RF_LABEL").setString(label);
        F(lists, "SCAN_MODE_NAME").setString(f.value(1));
        scanModeBits.set(lists);
        // Range entries, and labels with no matching channel, are left without a CHAN_BK_ENTRY_ID.
        if (!range) {
            const auto it = channelIds_.constFind(label);
            if (it != channelIds_.constEnd()) F(lists, "CHAN_BK_ENTRY_ID").setFloat(*it);
        }
        lists.post();
        // The label is collected after the range renaming, so the scanned set holds "A..." rather
        // than "A ".
        if (scanFlag) labels.insert(label);
    }
}

void TPrgProgrammingProgress_Form::LoadNetMembers(quint32 address, int slot, int count,
                                                  int instance) {
    // A member count of zero or less reads nothing.
    if (count <= 0) return;
    Dataset& members = workTable(slot, kBookNetMembers);
    Dataset& nets = workTable(slot, kBookNet);
    // The members are tied to the net record that is appended but not yet posted.
    const FieldValue netId = F(nets, "NET_BK_ENTRY_ID").value();
    // Field 4 holds the members, with 20 bytes allowed per member plus one.
    const QByteArray text = Book::RsdGetLlFnData(address, static_cast<quint16>(instance), 4,
                                                 static_cast<quint16>(count), count * 20 + 1);
    int n = 0;
    // Each entry is taken whole as a member name, without splitting it into fields.
    for (const QByteArray& name : entriesOf(text)) {
        members.append();
        F(members, "REC_NUM_ID").setInteger(++n);
        F(members, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
        F(members, "NTLIST_NAME").setString(name);
        F(members, "NET_BK_ENTRY_ID").setValue(netId);
        members.post();
    }
}

void TPrgProgrammingProgress_Form::LoadKeyCustomKeys(quint32 address, const QByteArray& actions,
                                                     int slot, int instance) {
    Dataset& keys = workTable(slot, kBookKeypad);
    Dataset& custom = workTable(slot, kBookCustomKeys);
    // The count comes from the keypad record the decoder has just filled; zero means no custom
    // keys are read.
    const qint64 count = F(keys, "CUSTOM_KEYS_COUNT").asInteger();
    if (count == 0) return;
    RsdWait(101);
    const QByteArray text = Book::RsdGetLlFnData(address, static_cast<quint16>(instance), 2,
                                                 static_cast<quint16>(count), 2000);
    // Key names go into the fields from CUSTOM_KEY_NAM1 up to, but not including,
    // CUST_KEY_NAM_UNUSD. The k-th key lands in field first + k - 1, and keys beyond that range
    // are only added to the custom-key table.
    const int first = keys.fieldIndex(QStringLiteral("CUSTOM_KEY_NAM1"));
    const int last = keys.fieldIndex(QStringLiteral("CUST_KEY_NAM_UNUSD"));
    int k = 0;
    for (const QByteArray& entry : entriesOf(text)) {
        const QList<QByteArray> f = fieldsOf(entry);
        int i = 0;
        while (i < f.size() && f[i].isEmpty()) ++i;  // up to the entry number
        ++k;
        QByteArray name = f.value(i + 1);
        const QByteArray id = f.value(i + 2);
        // A key without a name is called after its place: the third entry gets kUnnamedKey
        // followed by "3".
        if (name.isEmpty()) name = prg_text::kUnnamedKey + QByteArray::number(k);
        if (first >= 0 && first + k - 1 < last) keys.field(first + k - 1).setString(name);
        // A name already present only raises that key's reference count; its id and actions are
        // not read again.
        if (custom.locate(QStringLiteral("CUST_KEY_NAME"), {FieldValue::bytes(name)})) {
            custom.edit();
            F(custom, "KEY_BK_REF_COUNT").setInteger(F(custom, "KEY_BK_REF_COUNT").asInteger() + 1);
            custom.post();
            continue;
        }
        custom.append();
        F(custom, "CUST_KEY_NAME").setString(name);
        F(custom, "CUST_KEY_ID").setString(id);
        F(custom, "RADIO_TYPE").setString(radioTypeName().toLatin1());
        F(custom, "KEY_BK_REF_COUNT").setInteger(1);
        qint64 keyId = 0;
        QByteArray blob;
        // Actions are stored only when the id parses as an integer and a record with that id
        // exists in the actions buffer.
        if (ruvo::parseInt(id.trimmed(), keyId) &&
            PrgExtractKeyActions(actions, name, static_cast<quint32>(keyId), blob))
            F(custom, "CUST_KEY_ACTIONS").setBytes(blob);
        custom.post();
    }
}

void TPrgProgrammingProgress_Form::LoadInvisibleCustomKey(const QByteArray& actions, int slot) {
    QByteArray blob;
    // The invisible key is the one whose actions carry key id 1; without such records nothing is
    // added.
    if (!PrgExtractKeyActions(actions, prg_text::kInvisibleKey, 1, blob)) return;
    Dataset& custom = workTable(slot, kBookCustomKeys);
    // An invisible key already in the table is left as it is, and its reference count is not
    // raised.
    if (custom.locate(QStringLiteral("CUST_KEY_NAME"),
                      {FieldValue::bytes(prg_text::kInvisibleKey)}))
        return;
    custom.append();
    F(custom, "CUST_KEY_NAME").setString(prg_text::kInvisibleKey);
    F(custom, "CUST_KEY_ID").setString("1");
    F(custom, "RADIO_TYPE").setString(radioTypeName().toLatin1());
    F(custom, "KEY_BK_REF_COUNT").setInteger(1);
    F(custom, "CUST_KEY_ACTIONS").setBytes(blob);
    custom.post();
}

void TPrgProgrammingProgress_Form::Load3GParameters(const QByteArray& networkRecordText) {
    // Without a 3G network set, no 3G text is read.
    if (!Current3GNetworks) return;
    int p = 0;
    // The first field is the network name, the second is skipped, and the third is the call
    // system; only call system 10 reads 3G texts.
    const QByteArray name = PbkNextField(networkRecordText, p);
    PbkNextField(networkRecordText, p);
    qint64 callSystem = 0;
    if (!ruvo::parseInt(PbkNextField(networkRecordText, p).trimmed(), callSystem) ||
        callSystem != 10)
        return;
    // Both texts are read by network name from kRsd3GStore, the configuration with '3' and the
    // contacts with '4'.
    const QByteArray config = Book::Rsd3GRead(kRsd3GStore, name, '3');
    // GetOrAdd reuses an entry with the same name, so the texts of a repeated name replace the
    // earlier ones.
    T3GNetwork* net = Current3GNetworks->GetOrAdd(name);
    net->SetRadioConfigText(name, config);
    net->SetRadioContactsText(name, Book::Rsd3GRead(kRsd3GStore, name, '4'));
}

// ---------------------------------------------------------------- field access words

void TPrgProgrammingProgress_Form::ReadFieldAccess(quint32 address, int instance, bool compare,
                                                   int listId, int slot) {
    // Nothing is read without the global constants or for a list id outside the field access
    // ranges.
    if (!GstGlobalConst || listId < 0 || listId >= kBookCount) return;
    const TGstFieldAccessRange range =
        GstGlobalConst->fieldAccessRanges[static_cast<size_t>(listId)];
    // A range whose first field is 0 has no field access words to read.
    if (range.firstField == 0) return;
    TSyxDeviceConfiguration_cls& cfg = *SyxDeviceTable[slot];
    // In compare mode the counter is cleared first, so it only reflects this read.
    if (compare) TPcmSystemVerifyResults_Form::ClearCounter(slot, listId, kPcmFieldAccessDiffers);
    bool differed = false;
    // Field f maps to index firstIndex + f - firstField: with firstField 3 and firstIndex 40,
    // field 5 goes to index 42.
    for (int f = range.firstField; f <= range.lastField; ++f) {
        int word =
            Book::RsdGetFieldAcc(address, static_cast<quint16>(instance), static_cast<quint16>(f));
        // Words with bit 0x20 set or values of 128 and up are stored as 0, and the factory-hidden
        // bit is always cleared.
        if ((word & 0x20) || word >= 128) word = 0;
        word &= ~kAccFactoryHidden;
        const int index = range.firstIndex + f - range.firstField;
        // Indexes outside the access array are skipped rather than stored or compared.
        if (index < 0 || index >= kFieldAccessCount) continue;
        if (!compare) {
            cfg.fieldAccess[static_cast<size_t>(index)] = word;
        } else if (differed || word != cfg.fieldAccess[static_cast<size_t>(index)]) {
            differed = true;
            TPcmSystemVerifyResults_Form::SetCounter(slot, listId, kPcmFieldAccessDiffers);
            GmnLog(kLogWarning,
                   "VerifyBkFldAccRights (" + QByteArray::number(address, 16).toUpper() +
                       ") Dev:" + QByteArray::number(slot) + " Book:" + QByteArray::number(listId) +
                       " BookInst#:" + QByteArray::number(instance));
        }
    }
}
