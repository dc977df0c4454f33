/*
 * Decodes one stored record's text into the work table of a device slot and list. Each decoder
 * splits the text into fields, writes them to named fields, stamps the record number and access
 * word, and returns whether the record was accepted. PbkDecoderOf picks the decoder for a list id.
 * Records that the compare appended as the device's copy get a temporary label. The control
 * decoder adds message lengths to a running total kept across calls, so the order in which records
 * are decoded affects when its warning appears.
 */
#include "files/record_decoders.h"

#include "editors/book_helpers.h"
#include "editors/network_list_services.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/field_lookup.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/text_cipher.h"
#include "profile/utilities.h"

namespace {

Dataset& workTable(int slot, int listId) {
    return SyxWorkTable(slot, listId);
}

Field& F(Dataset& t, const char* name) {
    return FieldNamed(t, name);
}

// A record appended by the compare as the device's copy of a differing record.
bool isCompareCopy(Dataset& t) {
    // A table without this field, or with a null value, counts as not a copy. Only the trimmed
    // values "1" and "3" count, so " 3" is a copy and "2" is not.
    Field* r = FindFieldNamed(t, "REC_CMPR_RSLT");
    if (!r || r->isNull()) return false;
    const QByteArray v = r->asString().trimmed();
    return v == "1" || v == "3";
}

void storeAccess(Dataset& t, int word) {
    TGdbDBCommonServices::WriteAccessWord(F(t, "SYS_REC"), word);
}

// Reads every field up to the end of the text, so an empty text gives an empty list.
QList<QByteArray> fields(const QByteArray& text) {
    QList<QByteArray> out;
    out.reserve(8);
    int pos = 0;
    while (!PbkAtTextEnd(text, pos)) out << PbkNextField(text, pos);
    return out;
}

// A position past the end reads as empty, so a short record leaves its trailing fields empty
// instead of failing.
QByteArray fieldAt(const QList<QByteArray>& f, int i) {
    return i < f.size() ? f[i] : QByteArray();
}

// Linked network entries are looked up in the two RF slots, and phone links only in the junction
// box slot.
const QList<int> kRfDevices = {sdsRF1, sdsRF_TX};
const QList<int> kJbDevices = {sdsJB1};

// Gives an empty name when no radio type is set, so the item 137 remapping then matches nothing.
QString radioType() {
    return SyxRadioType ? SyxRadioType->currentName : QString();
}

}  // namespace

bool PbkDecodeChannelRecord(int slot, int listId, int recordNumber, int, int accessWord,
                            const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    // The first five fields are all a channel record has.
    QByteArrayView f[5];
    // Stops early at the end of the text, leaving the remaining views empty.
    for (int i = 0, pos = 0; i < 5 && !PbkAtTextEnd(text, pos); ++i)
        f[i] = PbkNextFieldView(text, pos);
    // Computed once, before the label is written, so both the temporary label and the final
    // violation check use the same answer.
    const bool copy = isCompareCopy(t);
    Field& label = F(t, "LABEL");
    label.setString(f[0].toByteArray());
    if (copy) TGbkBookServices::AssignTemporaryLabel(label);
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    F(t, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
    static const TGlmBkDataLimits_cls kNoLimits;
    // Falls back to default-constructed limits when no limits object is installed.
    const TGlmBkDataLimits_cls& limits = GlmBkDataLimits ? *GlmBkDataLimits : kNoLimits;
    bool violation = false;
    // The text is in Hz, and the limits and stored value are in kHz. A zero value flags a
    // violation and leaves the target unwritten. Otherwise the value is clamped and flagged. For
    // example, with maxKHz 30000 the cap is 30,000,000 Hz, so 31,000,000 is stored as 30000.0. The
    // 64-bit product keeps large kHz limits from overflowing.
    auto frequency = [&](QByteArrayView hzText, qint32 minKHz, qint32 maxKHz, Field& target) {
        qint64 hz = PbkNumberOf(hzText);
        if (hz == 0) {
            violation = true;
            return;
        }
        const qint64 lo = qint64(minKHz) * 1000, hi = qint64(maxKHz) * 1000;
        if (hz > hi) {
            hz = hi;
            violation = true;
        } else if (hz < lo) {
            hz = lo;
            violation = true;
        }
        target.setFloat(static_cast<double>(hz) / 1000.0);
    };
    frequency(f[1], limits.rxMin, limits.rxMax, F(t, "RX_FREQ"));
    // An empty TX field leaves TX_FREQ untouched and is not a violation. The RX field is always
    // checked.
    if (!f[2].isEmpty()) frequency(f[2], limits.txMin, limits.txMax, F(t, "TX_FREQ"));
    qint64 mask = PbkMaskOf(f[4]);
    bool changed = false;
    QByteArray names;
    TSyxBookList empty;
    // With no device in the slot, the modes are resolved against an empty list.
    const TSyxBookList& modes =
        SyxDeviceTable[slot] ? SyxDeviceTable[slot]->bookLists[kBookMode] : empty;
    // May rewrite both the mask and the names. Any change counts as a violation.
    limits.ResolveAllowedModes(modes, changed, names, mask);
    if (changed) violation = true;
    F(t, "ALLOWED_MODES").setInteger(mask);
    F(t, "ALLOWED_MODES_NAME").setString(names);
    storeAccess(t, accessWord);
    // Every field has already been written at this point. A violating record that is not a compare
    // copy is relabelled and refused. Compare copies already carry a temporary label and are
    // accepted even when they violate the limits.
    if (violation && !copy) {
        TGbkBookServices::AssignTemporaryLabel(label);
        return false;
    }
    return true;
}

bool PbkDecodeModeRecord(int slot, int listId, int recordNumber, int, int accessWord,
                         const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    const QList<QByteArray> f = fields(text);
    // Missing trailing fields are stored as empty strings.
    F(t, "MODE_NAME").setString(fieldAt(f, 0));
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "MODE_NAME"));
    F(t, "SB_VALUE").setString(fieldAt(f, 1));
    F(t, "IF_CENTER").setString(fieldAt(f, 2));
    F(t, "IF_WIDTH").setString(fieldAt(f, 3));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    storeAccess(t, accessWord);
    return true;
}

bool PbkDecodeNetworkRecord(int slot, int listId, int recordNumber, int, int accessWord,
                            const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    TPbkNetwRec_rec rec;
    PbkParseNetwRecord(text, rec);
    F(t, "NETW_NAME").setString(rec.name);
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "NETW_NAME"));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    F(t, "SCAN_FLAG").setString(rec.scanFlag);
    F(t, "CALL_SYSTEM").setString(rec.callSystem);
    // An empty dwell time or minimum preamble is stored as "0" instead of empty.
    F(t, "DWELL_TIME").setString(rec.dwellTime.isEmpty() ? QByteArray("0") : rec.dwellTime);
    F(t, "SOUNDING_INTERVAL").setString(rec.soundingInterval);
    F(t, "PRIVACY_MODE").setString(rec.privacyMode);
    // The password is kept as bytes, and only its masked form is stored for display.
    TGdbDBCommonServices::WriteBytesText(F(t, "BYTES_REC"), rec.privacyPassword);
    F(t, "DISP_BYTES_REC").setString(TWneNetworkBookServices::WneMaskPassword(rec.privacyPassword));
    F(t, "MINIMUM_PREAMBLE")
        .setString(rec.minimumPreamble.isEmpty() ? QByteArray("0") : rec.minimumPreamble);
    F(t, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
    storeAccess(t, accessWord);
    return true;
}

bool PbkDecodePhoneLinkRecord(int slot, int listId, int recordNumber, int, int accessWord,
                              const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    int p = 0;
    F(t, "TELECOM_NAME").setString(PbkNextField(text, p));
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "TELECOM_NAME"));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    F(t, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
    F(t, "TEL_CALL_ADDRESS").setString(PbkNextField(text, p));
    const QByteArray network = PbkNextField(text, p);
    F(t, "RF_TEL_NETW_NAME").setString(network);
    // The network is resolved by name among the RF devices' network lists.
    TGbkBookServices::ResolveLinkedEntryId(slot, kRfDevices, QStringLiteral("NET_BK_ENTRY_ID"),
                                           network, listId, QString(), kBookNetwork);
    const QByteArray label = PbkNextField(text, p);
    F(t, "RF_TEL_NET_LIST_LABEL").setString(label);
    TGbkBookServices::ResolveLinkedEntryId(slot, kRfDevices, QStringLiteral("NETW_LIST_ENTRY_ID"),
                                           label, listId, QStringLiteral("RF_LABEL"),
                                           kBookNetworkChannels);
    // The scan mode field is present only after a non-empty label. With an empty label the next
    // field is not consumed, so it is read as the next value instead.
    if (!label.isEmpty()) F(t, "RF_TEL_SCAN_MODE_NAME").setString(PbkNextField(text, p));
    storeAccess(t, accessWord);
    return true;
}

bool PbkDecodeAddressRecord(int slot, int listId, int recordNumber, int, int accessWord,
                            const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    int p = 0;
    F(t, "STATION_NAME").setString(PbkNextField(text, p));
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "STATION_NAME"));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    const QByteArray call = PbkNextField(text, p);
    // The call field splits at its first comma: "A,1234" gives type "A" and address "1234".
    // Without a comma the whole text is the address and the type is empty.
    const int comma = call.indexOf(',');
    F(t, "CALL_TYPE").setString(comma < 0 ? QByteArray() : call.left(comma));
    F(t, "CALL_ADDRESS").setString(comma < 0 ? call : call.mid(comma + 1));
    F(t, "MESSAGE").setString(PbkNextField(text, p));
    const QByteArray network = PbkNextField(text, p);
    F(t, "RF_ADR_NETW_NAME").setString(network);
    TGbkBookServices::ResolveLinkedEntryId(slot, kRfDevices, QStringLiteral("NET_BK_ENTRY_ID"),
                                           network, listId, QString(), kBookNetwork);
    const QByteArray label = PbkNextField(text, p);
    F(t, "RF_ADR_NET_LIST_LABEL").setString(label);
    QByteArray mode;
    if (!label.isEmpty()) {
        mode = PbkNextField(text, p);
        F(t, "RF_ADR_SCAN_MODE_NAME").setString(mode);
    }
    // Looked up by label and mode joined with a comma, for example "L1,M". An empty label gives
    // "," because the mode is then not read.
    TGbkBookServices::ResolveLinkedEntryId(slot, kRfDevices, QStringLiteral("NETW_LIST_ENTRY_ID"),
                                           label + ',' + mode, listId, QStringLiteral("RF_LABEL"),
                                           kBookNetworkChannels);
    const QByteArray phone = PbkNextField(text, p);
    F(t, "RF_ADR_TELECOM_NAME").setString(phone);
    // Phone links are resolved only in the junction box slot.
    TGbkBookServices::ResolveLinkedEntryId(slot, kJbDevices, QStringLiteral("TEL_BK_ENTRY_ID"),
                                           phone, listId, QString(), kBookPhoneLink);
    storeAccess(t, accessWord);
    return true;
}

bool PbkDecodeKeyRecord(int slot, int listId, int recordNumber, int, int accessWord,
                        const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    int p = 0;
    F(t, "KEY_NAME").setString(PbkNextField(text, p));
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "KEY_NAME"));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    F(t, "CUSTOM_KEYS_COUNT").setString(PbkNextField(text, p));
    F(t, "UPPR_CASE_CHARS").setString(PbkNextField(text, p));
    F(t, "LWR_CASE_CHARS").setString(PbkNextField(text, p));
    F(t, "DIGIT_CHARS").setString(PbkNextField(text, p));
    storeAccess(t, accessWord);
    return true;
}

bool PbkDecodeNetRecord(int slot, int listId, int recordNumber, int, int accessWord,
                        const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    TPbkNetRec_rec rec;
    PbkParseNetRecord(text, rec);
    F(t, "NET_NAME").setString(rec.name);
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "NET_NAME"));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    // Each net record gets a fresh entry id rather than one from the file.
    F(t, "NET_BK_ENTRY_ID").setFloat(GmnNextUniqueId());
    F(t, "NET_ADDRESS").setString(rec.address);
    F(t, "NETWORK_NAME").setString(rec.networkName);
    F(t, "OUTGOING_CALLS").setInteger(rec.outgoingCalls);
    F(t, "INCOMING_CALLS").setInteger(rec.incomingCalls);
    F(t, "LINK").setInteger(rec.link);
    F(t, "RESPONSE").setInteger(rec.response);
    F(t, "TUNE_TIME").setInteger(rec.tuneTime);
    F(t, "EXCHANGE_LQA").setInteger(rec.exchangeLqa);
    F(t, "SLOT_WIDTH").setInteger(rec.slotWidth);
    storeAccess(t, accessWord);
    return true;
}

bool PbkDecodeControlRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                            const QByteArray& text) {
    // The stored record number is relative to the slot's item base. For example, with a base of
    // 100, record 8 is item 108, which is skipped without writing anything.
    const int item = recordNumber + SyxSlotInfo(slot).itemBase;
    if (item == 108) return true;
    Dataset& t = workTable(slot, listId);
    int p = 0;
    // Record numbers from 1000 up are kept as the item id unchanged.
    F(t, "ITEM_ID").setInteger(recordNumber >= 1000 ? recordNumber : item);
    F(t, "ITEM_NAME").setString(PbkNextField(text, p));
    QByteArray value = PbkNextField(text, p);
    if (item == 157) {
        const qint64 v = PbkNumberOf(value);
        // Values above 6 are lowered by 2, so 8 becomes 6 while 6 stays 6.
        if (v > 6) value = QByteArray::number(v - 2);
    }
    if (item == 152 && target == pbkDevice && value.isEmpty()) value = "0";
    // Integer division on device values, so 250 becomes 2.
    if (item == 70 && target == pbkDevice) value = QByteArray::number(PbkNumberOf(value) / 100);
    if ((item == 95 || item == 96) && value.isEmpty()) value = "0";
    if (item == 90) value = QByteArray::number(PbkDecodeItem90(PbkNumberOf(value)));
    if (item == 137) {
        const qint64 v = PbkNumberOrZero(value);
        const QList<std::pair<QString, std::pair<int, int>>> map = {
            {QStringLiteral("Wend"), {12, 8}},
            {QStringLiteral("4730v"), {13, 9}},
            {QStringLiteral("4730M"), {14, 10}},
            {QStringLiteral("Sorv"), {15, 11}},
            {QStringLiteral("Yarl"), {16, 12}}};
        // Remaps a stored number only for the matching radio type. On "Wend", 12 becomes 8; any
        // other value or type is left as read.
        for (const auto& [name, pair] : map)
            if (radioType() == name && v == pair.first) value = QByteArray::number(pair.second);
    }
    // Applies only to password items read from a profile file whose major version is above 2.
    if (target == pbkProfile && PbkIsPasswordItem(item) && PrgProfileMajorVersion > 2)
        value = CtrCodeString(value, 1);
    // A leading form-feed byte is shown as "..." followed by the rest of the value.
    if (value.startsWith('\x0C')) value.replace(0, 1, "...");
    // Item 131 never writes VALUE.
    if (item != 131) F(t, "VALUE").setString(value);
    // Items 200 to 209 add to a total shared across calls. Past 1000 the user is warned of the
    // excess and the total restarts at zero. For example, 990 plus 15 warns by 5 characters.
    if (item >= 200 && item <= 209) {
        PbkMessageLengthTotal += value.size();
        if (PbkMessageLengthTotal > 1000) {
            RuvoPrompts().beep();
            RuvoPrompts().messageBox(
                QStringLiteral("Exceeded limit on total Messages length by %1 characters")
                    .arg(PbkMessageLengthTotal - 1000),
                QStringLiteral("Warning"), MsgIcon::Warning, mbOK);
            PbkMessageLengthTotal = 0;
        }
    }
    // Consumes the remaining fields up to the text end or the first empty field, each followed by
    // the entry separator, and replaces VALUE with the result.
    auto appendLines = [&](QByteArray start) {
        while (!PbkAtTextEnd(text, p)) {
            const QByteArray next = PbkNextField(text, p);
            if (next.isEmpty()) break;
            start += next + kPbkEntrySep;
        }
        F(t, "VALUE").setString(start);
    };
    if (item == 135) appendLines(F(t, "VALUE").asString() + kPbkEntrySep);
    if (item == 169 || item == 184 || item == 187 || item == 168 || item == 181) {
        // From the device, the value already written is dropped and only the following lines are
        // kept. From a profile it is kept, followed by a separator.
        QByteArray start = target == pbkDevice ? QByteArray() : F(t, "VALUE").asString();
        if (!start.isEmpty()) start += kPbkEntrySep;
        appendLines(start);
    }
    storeAccess(t, accessWord);
    return true;
}

// Returns null for any list id not listed here.
TPbkDecoder PbkDecoderOf(int listId) {
    switch (listId) {
        case kBookControl:
            return &PbkDecodeControlRecord;
        case kBookChannel:
            return &PbkDecodeChannelRecord;
        case kBookNetwork:
            return &PbkDecodeNetworkRecord;
        case kBookPhoneLink:
            return &PbkDecodePhoneLinkRecord;
        case kBookAddress:
            return &PbkDecodeAddressRecord;
        case kBookKeypad:
            return &PbkDecodeKeyRecord;
        case kBookNet:
            return &PbkDecodeNetRecord;
        case kBookMode:
            return &PbkDecodeModeRecord;
        default:
            return nullptr;
    }
}
