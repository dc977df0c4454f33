#include "profile/record_text.h"

#include <bit>
#include <cmath>

#include "editors/book_helpers.h"
#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/text_cipher.h"
#include "profile/utilities.h"

int PrgRfVersion = 0;
int PrgProfileMajorVersion = 0;
int PbkMessageLengthTotal = 0;
QList<QByteArray> PrgUnknownItems;

namespace {

Dataset& workTable(int slot, int listId) {
    return SyxWorkTable(slot, listId);
}

Field& F(Dataset& t, const char* name) {
    return t.fieldByName(QString::fromLatin1(name));
}

QByteArray join(std::initializer_list<QByteArray> fields) {
    QByteArray out;
    bool first = true;
    for (const QByteArray& f : fields) {
        if (!first) out += kPbkFieldSep;
        out += f;
        first = false;
    }
    return out;
}

void appendAccess(QByteArray& text, bool withAccessWord, int word) {
    if (withAccessWord) text += kPbkFieldSep + QByteArray::number(word);
}

// kHz to Hz, rounded to the nearest integer with halves to even; null or zero is 0.
qint64 kHzToHz(const Field& f) {
    if (f.isNull()) return 0;
    return ruvo::roundToInt64(f.asFloat() * 1000.0);
}

[[noreturn]] void notAnInteger(const QByteArray& text) {
    throw EConvertError(
        QStringLiteral("'%1' is not a valid integer value").arg(ruvo::cp1252ToString(text)));
}

// A number field of a record text: a 32-bit integer, as the radios and the platform's
// conversion hold them; any other text (a larger number too) is the conversion error, so
// that nothing out of range reaches a table or the arithmetic of an encoder.
qint64 numberOf(const QByteArray& text) {
    qint32 v = 0;
    if (!ruvo::parseInt32(text.trimmed(), v)) notAnInteger(text);
    return v;
}

// A mode mask: 32 bits, unsigned.
qint64 maskOf(const QByteArray& text) {
    qint64 v = 0;
    if (!ruvo::parseInt(text.trimmed(), v) || v < 0 || v > 0xFFFFFFFFLL) notAnInteger(text);
    return v;
}

// A number field that reads as 0 when it is not a 32-bit integer.
qint64 numberOrZero(const QByteArray& text) {
    qint32 v = 0;
    return ruvo::parseInt32(text.trimmed(), v) ? v : 0;
}

// A record appended by the compare as the device's copy of a differing record.
bool isCompareCopy(Dataset& t) {
    Field* r = t.findField(QStringLiteral("REC_CMPR_RSLT"));
    if (!r) return false;
    const QByteArray v = r->asString().trimmed();
    return v == "1" || v == "3";
}

void storeAccess(Dataset& t, int word) {
    TGdbDBCommonServices::WriteAccessWord(F(t, "SYS_REC"), word);
}

QList<QByteArray> fields(const QByteArray& text) {
    QList<QByteArray> out;
    int pos = 0;
    while (!PbkAtTextEnd(text, pos)) out << PbkNextField(text, pos);
    return out;
}

QByteArray fieldAt(const QList<QByteArray>& f, int i) {
    return i < f.size() ? f[i] : QByteArray();
}

const QList<int> kRfDevices = {sdsRF1, sdsRF_TX};
const QList<int> kJbDevices = {sdsJB1};

QString radioType() {
    return SyxRadioType ? SyxRadioType->currentName : QString();
}

}  // namespace

// ---------------------------------------------------------------- field scanner and helpers

QByteArray PbkNextField(const QByteArray& text, int& position) {
    const int start = position;
    while (position < text.size()) {
        const char c = text[position];
        if (c == '\0') return text.mid(start, position - start);  // stays on the terminator
        if (c == '\x01' || c == '\x02' || c == '\x03' || c == '\x04' || c == '\x0D') {
            const QByteArray f = text.mid(start, position - start);
            ++position;
            return f;
        }
        ++position;
    }
    return text.mid(start, position - start);
}

bool PbkAtTextEnd(const QByteArray& text, int position) {
    return position < 0 || position >= text.size() || text[position] == '\0';
}

QByteArray PbkEncodeScanList(const QByteArray& listText) {
    QByteArray t = listText + ',';
    // "/all," in any letter case means every mode: an empty mode.
    QByteArray lower = t.toLower();
    int i;
    while ((i = lower.indexOf("/all,")) >= 0) {
        t.replace(i, 5, "/,");
        lower.replace(i, 5, "/,");
    }
    t.chop(1);
    t.replace(',', kPbkEntrySep);
    t.replace('/', kPbkPairSep);
    t += kPbkEntrySep;
    return t;
}

QByteArray PbkGetNetChanListText(int slot) {
    QByteArray out;
    TSyxDeviceConfiguration_cls* cfg =
        (slot >= 0 && slot < kSlotCount) ? SyxDeviceTable[slot] : nullptr;
    Dataset* t = cfg ? cfg->workTables[kBookNetworkChannels] : nullptr;
    if (!t || !t->active()) return out;
    const int lf = t->fieldIndex(QStringLiteral("RF_LABEL"));
    const int mf = t->fieldIndex(QStringLiteral("SCAN_MODE_NAME"));
    for (int r = 0; r < t->recordCount(); ++r) {
        QByteArray label = t->rowValue(r, lf).toBytes();
        const QByteArray mode = t->rowValue(r, mf).toBytes();
        if (label.contains("...")) {
            label.chop(3);
            label += ' ';
        }
        if (out.size() >= 3000 - (label.size() + mode.size() + 3)) break;
        out += label + kPbkPairSep + mode + kPbkEntrySep;
    }
    return out;
}

QByteArray PbkGetNetListNamesText(int slot) {
    QByteArray out;
    TSyxDeviceConfiguration_cls* cfg =
        (slot >= 0 && slot < kSlotCount) ? SyxDeviceTable[slot] : nullptr;
    Dataset* t = cfg ? cfg->workTables[kBookNetMembers] : nullptr;
    if (!t || !t->active()) return out;
    const int nf = t->fieldIndex(QStringLiteral("NTLIST_NAME"));
    for (int r = 0; r < t->recordCount(); ++r) {
        const QByteArray name = t->rowValue(r, nf).toBytes();
        if (out.size() >= 400 - (name.size() + 1)) break;
        out += name + kPbkEntrySep;
    }
    return out;
}

quint32 PbkDecodeVarLenInt(const QByteArray& bytes, int& count) {
    quint32 v = 0;
    count = 0;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        v = (v << 7) | (b & 0x7F);
        ++count;
        if (!(b & 0x80)) break;
    }
    return v;
}

void PbkSplitPairsToList(const QByteArray& text, QList<QByteArray>& list) {
    int pos = 0;
    while (!PbkAtTextEnd(text, pos)) {
        const QByteArray a = PbkNextField(text, pos);
        const QByteArray b = PbkNextField(text, pos);
        list << a + '/' + b;
    }
    std::sort(list.begin(), list.end());
}

void PbkParseNetwRecord(const QByteArray& text, TPbkNetwRec_rec& rec) {
    int p = 0;
    rec.name = PbkNextField(text, p);
    rec.scanFlag = PbkNextField(text, p);
    rec.callSystem = PbkNextField(text, p);
    rec.dwellTime = PbkNextField(text, p);
    rec.soundingInterval = PbkNextField(text, p);
    rec.privacyMode = PbkNextField(text, p);
    rec.privacyPassword = PbkNextField(text, p);
    rec.minimumPreamble = PbkNextField(text, p);
    rec.entryCount = PbkNextField(text, p);
    if (!rec.dwellTime.isEmpty()) {
        // Milliseconds to seconds with two decimals.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f",
                      static_cast<double>(numberOf(rec.dwellTime)) / 1000.0);
        rec.dwellTime = buf;
    }
}

void PbkParseNetRecord(const QByteArray& text, TPbkNetRec_rec& rec) {
    int p = 0;
    rec.name = PbkNextField(text, p);
    rec.address = PbkNextField(text, p);
    rec.networkName = PbkNextField(text, p);
    qint32* numbers[] = {&rec.memberCount, &rec.outgoingCalls, &rec.incomingCalls, &rec.link,
                         &rec.response,    &rec.tuneTime,      &rec.exchangeLqa,   &rec.slotWidth};
    for (qint32* n : numbers) *n = static_cast<qint32>(numberOrZero(PbkNextField(text, p)));
}

void PbkAppendUnsupportedControl(int slot, int deviceItemNumber) {
    Dataset& t = workTable(slot, kBookControl);
    t.append();
    F(t, "ITEM_ID").setInteger(deviceItemNumber + SyxSlotInfo(slot).itemBase);
    F(t, "ITEM_NAME").setString("not supported");
    F(t, "VALUE").setString("x");
    t.post();
}

// ---------------------------------------------------------------- Channel List

void PbkEncodeChannelRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                            int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const quint32 modes = static_cast<quint32>(F(t, "ALLOWED_MODES").asInteger());
    const QByteArray tx =
        F(t, "TX_FREQ").isNull() ? QByteArray() : QByteArray::number(kHzToHz(F(t, "TX_FREQ")));
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    text = join({F(t, "LABEL").asString(), QByteArray::number(kHzToHz(F(t, "RX_FREQ"))), tx,
                 QByteArray::number(std::popcount(modes)), QByteArray::number(modes)});
    appendAccess(text, withAccessWord, accessWord);
}

bool PbkDecodeChannelRecord(int slot, int listId, int recordNumber, int, int accessWord,
                            const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    const QList<QByteArray> f = fields(text);
    const bool copy = isCompareCopy(t);
    Field& label = F(t, "LABEL");
    label.setString(fieldAt(f, 0));
    if (copy) TGbkBookServices::AssignTemporaryLabel(label);
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    F(t, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
    const TGlmBkDataLimits_cls limits = GlmBkDataLimits ? *GlmBkDataLimits : TGlmBkDataLimits_cls();
    bool violation = false;
    auto frequency = [&](const QByteArray& hzText, qint32 minKHz, qint32 maxKHz, Field& target) {
        qint64 hz = numberOf(hzText);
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
    frequency(fieldAt(f, 1), limits.rxMin, limits.rxMax, F(t, "RX_FREQ"));
    if (!fieldAt(f, 2).isEmpty())
        frequency(fieldAt(f, 2), limits.txMin, limits.txMax, F(t, "TX_FREQ"));
    qint64 mask = maskOf(fieldAt(f, 4));
    bool changed = false;
    QByteArray names;
    TSyxBookList empty;
    const TSyxBookList& modes =
        SyxDeviceTable[slot] ? SyxDeviceTable[slot]->bookLists[kBookMode] : empty;
    limits.ResolveAllowedModes(modes, changed, names, mask);
    if (changed) violation = true;
    F(t, "ALLOWED_MODES").setInteger(mask);
    F(t, "ALLOWED_MODES_NAME").setString(names);
    storeAccess(t, accessWord);
    if (violation && !copy) {
        TGbkBookServices::AssignTemporaryLabel(label);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- Mode List

void PbkEncodeModeRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                         int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const QByteArray name = F(t, "MODE_NAME").asString();
    accessWord = name == "CW" ? kAccAdminHidden : 0;
    text = join({name, F(t, "SB_VALUE").asString(), F(t, "IF_CENTER").asString(),
                 F(t, "IF_WIDTH").asString()});
    appendAccess(text, withAccessWord, accessWord);
}

bool PbkDecodeModeRecord(int slot, int listId, int recordNumber, int, int accessWord,
                         const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    const QList<QByteArray> f = fields(text);
    F(t, "MODE_NAME").setString(fieldAt(f, 0));
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "MODE_NAME"));
    F(t, "SB_VALUE").setString(fieldAt(f, 1));
    F(t, "IF_CENTER").setString(fieldAt(f, 2));
    F(t, "IF_WIDTH").setString(fieldAt(f, 3));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    storeAccess(t, accessWord);
    return true;
}

// ---------------------------------------------------------------- Network List

void PbkEncodeNetworkRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                            int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const double dwell = F(t, "DWELL_TIME").asFloat();
    const QByteArray dwellText =
        dwell != 0 ? QByteArray::number(ruvo::roundToInt64(dwell * 1000.0)) : QByteArray();
    Field& preambleField = F(t, "MINIMUM_PREAMBLE");
    const QByteArray preamble =
        preambleField.asFloat() != 0 ? preambleField.asString() : QByteArray();
    const QByteArray password = TGdbDBCommonServices::ReadBytesText(F(t, "BYTES_REC"));
    TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
    Dataset* list = cfg ? cfg->workTables[kBookNetworkChannels] : nullptr;
    const int count = list && list->active() ? list->recordCount() : 0;
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    text = join({F(t, "NETW_NAME").asString(), F(t, "SCAN_FLAG").asString(),
                 F(t, "CALL_SYSTEM").asString(), dwellText, F(t, "SOUNDING_INTERVAL").asString(),
                 F(t, "PRIVACY_MODE").asString(), password, preamble, QByteArray::number(count)});
    appendAccess(text, withAccessWord, accessWord);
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
    F(t, "DWELL_TIME").setString(rec.dwellTime.isEmpty() ? QByteArray("0") : rec.dwellTime);
    F(t, "SOUNDING_INTERVAL").setString(rec.soundingInterval);
    F(t, "PRIVACY_MODE").setString(rec.privacyMode);
    TGdbDBCommonServices::WriteBytesText(F(t, "BYTES_REC"), rec.privacyPassword);
    F(t, "DISP_BYTES_REC").setString(TWneNetworkBookServices::WneMaskPassword(rec.privacyPassword));
    F(t, "MINIMUM_PREAMBLE")
        .setString(rec.minimumPreamble.isEmpty() ? QByteArray("0") : rec.minimumPreamble);
    F(t, "REC_ENTRY_ID").setFloat(GmnNextUniqueId());
    storeAccess(t, accessWord);
    return true;
}

// ---------------------------------------------------------------- Phone Link List

void PbkEncodePhoneLinkRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                              int& accessWord) {
    Dataset& t = workTable(slot, listId);
    Field& label = F(t, "RF_TEL_NET_LIST_LABEL");
    const QByteArray link =
        label.isNull() ? QByteArray()
                       : label.asString() + kPbkPairSep + F(t, "RF_TEL_SCAN_MODE_NAME").asString();
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    text = join({F(t, "TELECOM_NAME").asString(), F(t, "TEL_CALL_ADDRESS").asString(),
                 F(t, "RF_TEL_NETW_NAME").asString(), link});
    appendAccess(text, withAccessWord, accessWord);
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
    TGbkBookServices::ResolveLinkedEntryId(slot, kRfDevices, QStringLiteral("NET_BK_ENTRY_ID"),
                                           network, listId, QString(), kBookNetwork);
    const QByteArray label = PbkNextField(text, p);
    F(t, "RF_TEL_NET_LIST_LABEL").setString(label);
    TGbkBookServices::ResolveLinkedEntryId(slot, kRfDevices, QStringLiteral("NETW_LIST_ENTRY_ID"),
                                           label, listId, QStringLiteral("RF_LABEL"),
                                           kBookNetworkChannels);
    if (!label.isEmpty()) F(t, "RF_TEL_SCAN_MODE_NAME").setString(PbkNextField(text, p));
    storeAccess(t, accessWord);
    return true;
}

// ---------------------------------------------------------------- Address List

void PbkEncodeAddressRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                            int& accessWord) {
    Dataset& t = workTable(slot, listId);
    Field& label = F(t, "RF_ADR_NET_LIST_LABEL");
    const QByteArray link =
        label.isNull() ? QByteArray()
                       : label.asString() + kPbkPairSep + F(t, "RF_ADR_SCAN_MODE_NAME").asString();
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    text = join({F(t, "STATION_NAME").asString(),
                 F(t, "CALL_TYPE").asString() + ',' + F(t, "CALL_ADDRESS").asString(),
                 F(t, "MESSAGE").asString(), F(t, "RF_ADR_NETW_NAME").asString(), link,
                 F(t, "RF_ADR_TELECOM_NAME").asString()});
    appendAccess(text, withAccessWord, accessWord);
}

bool PbkDecodeAddressRecord(int slot, int listId, int recordNumber, int, int accessWord,
                            const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    int p = 0;
    F(t, "STATION_NAME").setString(PbkNextField(text, p));
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "STATION_NAME"));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
    const QByteArray call = PbkNextField(text, p);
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
    TGbkBookServices::ResolveLinkedEntryId(slot, kRfDevices, QStringLiteral("NETW_LIST_ENTRY_ID"),
                                           label + ',' + mode, listId, QStringLiteral("RF_LABEL"),
                                           kBookNetworkChannels);
    const QByteArray phone = PbkNextField(text, p);
    F(t, "RF_ADR_TELECOM_NAME").setString(phone);
    TGbkBookServices::ResolveLinkedEntryId(slot, kJbDevices, QStringLiteral("TEL_BK_ENTRY_ID"),
                                           phone, listId, QString(), kBookPhoneLink);
    storeAccess(t, accessWord);
    return true;
}

// ---------------------------------------------------------------- Keypad List

void PbkEncodeKeyRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                        int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const int first = t.fieldIndex(QStringLiteral("CUSTOM_KEY_NAM1"));
    const int last = t.fieldIndex(QStringLiteral("CUST_KEY_NAM_UNUSD"));
    int count = 0;
    for (int i = first; first >= 0 && i < last; ++i)
        if (!t.field(i).isNull()) ++count;
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    text = join({F(t, "KEY_NAME").asString(), QByteArray::number(count),
                 F(t, "UPPR_CASE_CHARS").asString(), F(t, "LWR_CASE_CHARS").asString(),
                 F(t, "DIGIT_CHARS").asString()});
    appendAccess(text, withAccessWord, accessWord);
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

// ---------------------------------------------------------------- NET List

void PbkEncodeNetRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                        int& accessWord) {
    Dataset& t = workTable(slot, listId);
    TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
    Dataset* members = cfg ? cfg->workTables[kBookNetMembers] : nullptr;
    const int count = members && members->active() ? members->recordCount() : 0;
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    text = join({F(t, "NET_NAME").asString(), F(t, "NET_ADDRESS").asString(),
                 F(t, "NETWORK_NAME").asString(), QByteArray::number(count),
                 F(t, "OUTGOING_CALLS").asString(), F(t, "INCOMING_CALLS").asString(),
                 F(t, "LINK").asString(), F(t, "RESPONSE").asString(), F(t, "TUNE_TIME").asString(),
                 F(t, "EXCHANGE_LQA").asString(), F(t, "SLOT_WIDTH").asString()});
    appendAccess(text, withAccessWord, accessWord);
}

bool PbkDecodeNetRecord(int slot, int listId, int recordNumber, int, int accessWord,
                        const QByteArray& text) {
    Dataset& t = workTable(slot, listId);
    TPbkNetRec_rec rec;
    PbkParseNetRecord(text, rec);
    F(t, "NET_NAME").setString(rec.name);
    if (isCompareCopy(t)) TGbkBookServices::AssignTemporaryLabel(F(t, "NET_NAME"));
    F(t, "REC_NUM_ID").setInteger(recordNumber);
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

// ---------------------------------------------------------------- Control List

namespace {

QByteArray itemName(int item, Dataset& t) {
    if (item == 33)
        return PrgRfVersion > 399 ? QByteArray("Cfg LBT Mode") : QByteArray("Selcall Lockout");
    return F(t, "ITEM_NAME").asString();
}

// Item 90's stored index to the device's value, by radio type.
qint64 encodeItem90(qint64 v) {
    const QString rt = radioType();
    if (rt == QLatin1String("4730") || rt == QLatin1String("4730M"))
        return v <= 2 && v >= 0 ? v : (v == 4 ? 6 : 5);
    if (rt == QLatin1String("4730v")) return v == 0 ? 0 : v == 1 ? 2 : v == 3 ? 6 : 5;
    if (rt == QLatin1String("Mirn (2011) Mirn Mobile") || rt == QLatin1String("Pask Voice") ||
        rt == QLatin1String("Wend"))
        return v > 2 ? 1 : v;
    return v > 4 ? v + 2 : v;
}

qint64 decodeItem90(qint64 v) {
    const QString rt = radioType();
    if (rt == QLatin1String("4730") || rt == QLatin1String("4730M"))
        return v <= 2 && v >= 0 ? v : (v == 6 ? 4 : 3);
    if (rt == QLatin1String("4730v")) return v == 0 ? 0 : v == 2 ? 1 : v == 5 ? 2 : v == 6 ? 3 : 2;
    if (rt == QLatin1String("Pask Voice") || rt == QLatin1String("Mirn (2011) Mirn Mobile") ||
        rt == QLatin1String("Wend"))
        return v > 2 ? 1 : v;
    return v > 4 ? v - 2 : v;
}

const QList<std::pair<QString, int>> kItem137 = {{QStringLiteral("Wend"), 12},
                                                 {QStringLiteral("Yarl"), 16},
                                                 {QStringLiteral("4730v"), 13},
                                                 {QStringLiteral("4730M"), 14},
                                                 {QStringLiteral("Sorv"), 15}};

bool isPasswordItem(qint64 item) {
    return item == 162 || item == 106 || item == 119;
}

}  // namespace

void PbkEncodeControlRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                            int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const qint64 item = F(t, "ITEM_ID").asInteger();
    QByteArray value = F(t, "VALUE").asString();
    if (value == QByteArray(1, '\xA5')) value = GlmLimitFromItemType(static_cast<int>(item), slot);
    if (item == 157) {
        const qint64 v = numberOf(value);
        if (v >= 5) value = QByteArray::number(v + 2);
    }
    if (value.startsWith("...")) value.replace(0, 3, QByteArray(1, '\x0C'));
    if (target == pbkProfile && isPasswordItem(item)) value = CtrCodeString(value, 0);
    if (target == pbkDevice) {
        if (item == 70) value = QByteArray::number(numberOf(value) * 100);
        if ((item == 152 || item == 95 || item == 96) && value.trimmed() == "0") value.clear();
    }
    if (item == 90) value = QByteArray::number(encodeItem90(numberOf(value)));
    if (item == 137) {
        for (const auto& [name, number] : kItem137)
            if (radioType() == name) value = QByteArray::number(number);
    }
    const int zero = value.indexOf('\0');
    if (zero >= 0) value.remove(zero, 1);
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    if (withAccessWord)
        text = join({F(t, "ITEM_NAME").asString(), value, QByteArray::number(accessWord)});
    else
        text = join({itemName(static_cast<int>(item), t), value});
}

bool PbkDecodeControlRecord(int slot, int listId, int recordNumber, int target, int accessWord,
                            const QByteArray& text) {
    const int item = recordNumber + SyxSlotInfo(slot).itemBase;
    if (item == 108) return true;
    Dataset& t = workTable(slot, listId);
    int p = 0;
    F(t, "ITEM_ID").setInteger(recordNumber >= 1000 ? recordNumber : item);
    F(t, "ITEM_NAME").setString(PbkNextField(text, p));
    QByteArray value = PbkNextField(text, p);
    if (item == 157) {
        const qint64 v = numberOf(value);
        if (v > 6) value = QByteArray::number(v - 2);
    }
    if (item == 152 && target == pbkDevice && value.isEmpty()) value = "0";
    if (item == 70 && target == pbkDevice) value = QByteArray::number(numberOf(value) / 100);
    if ((item == 95 || item == 96) && value.isEmpty()) value = "0";
    if (item == 90) value = QByteArray::number(decodeItem90(numberOf(value)));
    if (item == 137) {
        const qint64 v = numberOrZero(value);
        const QList<std::pair<QString, std::pair<int, int>>> map = {
            {QStringLiteral("Wend"), {12, 8}},
            {QStringLiteral("4730v"), {13, 9}},
            {QStringLiteral("4730M"), {14, 10}},
            {QStringLiteral("Sorv"), {15, 11}},
            {QStringLiteral("Yarl"), {16, 12}}};
        for (const auto& [name, pair] : map)
            if (radioType() == name && v == pair.first) value = QByteArray::number(pair.second);
    }
    if (target == pbkProfile && isPasswordItem(item) && PrgProfileMajorVersion > 2)
        value = CtrCodeString(value, 1);
    if (value.startsWith('\x0C')) value.replace(0, 1, "...");
    if (item != 131) F(t, "VALUE").setString(value);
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
        QByteArray start = target == pbkDevice ? QByteArray() : F(t, "VALUE").asString();
        if (!start.isEmpty()) start += kPbkEntrySep;
        appendLines(start);
    }
    storeAccess(t, accessWord);
    return true;
}

// ---------------------------------------------------------------- tables of routines

TPbkEncoder PbkEncoderOf(int listId) {
    switch (listId) {
        case kBookControl:
            return &PbkEncodeControlRecord;
        case kBookChannel:
            return &PbkEncodeChannelRecord;
        case kBookNetwork:
            return &PbkEncodeNetworkRecord;
        case kBookPhoneLink:
            return &PbkEncodePhoneLinkRecord;
        case kBookAddress:
            return &PbkEncodeAddressRecord;
        case kBookKeypad:
            return &PbkEncodeKeyRecord;
        case kBookNet:
            return &PbkEncodeNetRecord;
        case kBookMode:
            return &PbkEncodeModeRecord;
        default:
            return nullptr;
    }
}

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

// ---------------------------------------------------------------- compare

int PbkCompareRecord(const QByteArray& deviceText, int deviceWord, int slot, TPbkEncoder encoder,
                     int number, int listId) {
    if (listId >= kBookNetworkChannels) return pbkMissing;
    int p = 0;
    const QByteArray first = PbkNextField(deviceText, p);
    Dataset& t = workTable(slot, listId);
    bool skipFirstField = false;
    bool alwaysEqual = false;
    if (listId == kBookControl) {
        const int item = number + SyxSlotInfo(slot).itemBase;
        if (!t.locate(QStringLiteral("ITEM_ID"), {FieldValue::integer(item)})) return pbkSame;
        if (item == 19 || item == 67 || item == 167 || item == 173 || item == 174 || item == 191 ||
            item == 192)
            return pbkSame;
        Dataset* defs = GdbTemplates().CtrDfn00;
        const bool mobile = SyxCurrentSysCfg && SyxCurrentSysCfg->systemType == sstMobile;
        QByteArray type;
        bool found = false;
        if (defs) {
            const QString oldIndex = defs->indexName();
            if (mobile) defs->setIndexName(QString());
            try {
                found = defs->locate(QStringLiteral("DFN_ID"), {FieldValue::integer(item)});
                if (found) type = defs->fieldByName(QStringLiteral("TYPE_DESCR")).asString();
            } catch (...) {
                if (mobile) defs->setIndexName(QStringLiteral("ITEM_NAME"));
                throw;
            }
            if (mobile) defs->setIndexName(QStringLiteral("ITEM_NAME"));
        }
        if (!found) {
            PrgUnknownItems << first;
            return pbkUnknownItem;
        }
        if (type == "x") return pbkSame;
        if (item == 108 || item == 131 || item == 135) return pbkMissing;
        alwaysEqual = item == 162 || item == 163;
        skipFirstField = true;
    } else if (listId == kBookKeypad) {
        if (number < 1 || number > t.recordCount()) return pbkMissing;
        t.setRecNo(number);
        if (F(t, "KEY_NAME").asString() != first) return pbkMissing;
        if (number == 10) return pbkSame;
    } else if (listId == kBookMode) {
        if (!t.locate(QStringLiteral("MODE_NAME"), {FieldValue::bytes(first)})) return pbkMissing;
    } else {
        const IndexDef* pk = t.primaryIndex();
        if (!pk || pk->fields.isEmpty() ||
            !t.locate(pk->fields.first(), {FieldValue::bytes(first)}))
            return pbkMissing;
    }
    QByteArray profileText;
    int profileWord = 0;
    encoder(slot, listId, profileText, pbkDevice, false, profileWord);
    bool equal = alwaysEqual;
    if (!equal) {
        if (skipFirstField) {
            int a = 0, b = 0;
            PbkNextField(profileText, a);
            PbkNextField(deviceText, b);
            equal = profileText.mid(a) == deviceText.mid(b);
        } else {
            equal = profileText == deviceText;
        }
    }
    if (!equal || ((profileWord ^ deviceWord) & ~kAccFactoryHidden) != 0) return pbkDifferent;
    return pbkSame;
}
