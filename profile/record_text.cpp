/*
 * Turns the profile's work-table records into the flat byte texts the devices exchange, parses
 * device texts back into records, and compares a device's record text with the profile's. Fields
 * are joined by separator bytes. The encoders, chosen per list by PbkEncoderOf, read the current
 * record of the slot's work table, so a caller must position that table first, as PbkCompareRecord
 * does with locate or setRecNo. The parse routines walk texts with PbkNextField and read numbers
 * with PbkNumberOf, which throws EConvertError, or with PbkNumberOrZero. The radio type and
 * PrgRfVersion change some Control List values and names, and unknown device items are gathered in
 * PrgUnknownItems.
 */
#include "profile/record_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "profile/data_limits.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/field_lookup.h"
#include "profile/profile_strings.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/text_cipher.h"
#include "profile/utilities.h"

// itemName compares this with 399 to choose the Control List name of item 33.
int PrgRfVersion = 0;
int PrgProfileMajorVersion = 0;
int PbkMessageLengthTotal = 0;
// PbkCompareRecord appends the first field of each device record whose item has no definition;
// nothing in this file clears the list.
QList<QByteArray> PrgUnknownItems;

namespace {

Dataset& workTable(int slot, int listId) {
    return SyxWorkTable(slot, listId);
}

Field& F(Dataset& t, const char* name) {
    return FieldNamed(t, name);
}

// The decimal text of the number, as QByteArray::number writes it, at w; returns its end.
char* writeNumber(char* w, qint64 n) {
    // An int64 needs at most 20 characters with its sign, so the 24-byte bound is never the limit;
    // callers must keep at least 24 bytes free after w.
    return std::to_chars(w, w + 24, n).ptr;
}

// The fields joined by the field separator, and the access word as a last field when
// asked for, written into the text in one piece.
void joinInto(QByteArray& text, std::initializer_list<QByteArrayView> fields,
              bool withAccessWord = false, int word = 0) {
    char access[32];
    char* accessEnd = access;
    if (withAccessWord) {
        *accessEnd++ = kPbkFieldSep;
        accessEnd = writeNumber(accessEnd, word);
    }
    // Counts one separator between each pair of fields plus the access part: fields "A" and "BC"
    // with word 5 give 2 + 1 + 3 = 6 bytes, written as "A", separator, "BC", separator, "5".
    qsizetype size = (accessEnd - access) + static_cast<qsizetype>(fields.size()) - 1;
    for (const QByteArrayView f : fields) size += f.size();
    // The text is sized once and filled through data(), so no append reallocates; any old content
    // is overwritten.
    text.resize(size);
    char* w = text.data();
    bool first = true;
    for (const QByteArrayView f : fields) {
        if (!first) *w++ = kPbkFieldSep;
        // An empty view may carry a null data pointer, which memcpy must not receive even with a
        // zero size.
        if (!f.isEmpty()) std::memcpy(w, f.data(), static_cast<size_t>(f.size()));
        w += f.size();
        first = false;
    }
    std::memcpy(w, access, static_cast<size_t>(accessEnd - access));
}

// kHz to Hz, rounded to the nearest integer with halves to even; null or zero is 0.
qint64 kHzToHz(const FieldValue& v) {
    if (v.isNull()) return 0;
    return ruvo::roundToInt64(v.toFloat() * 1000.0);
}

// Returns empty while no radio type is set, which sends every radio-type test below to its last
// branch.
QString radioType() {
    return SyxRadioType ? SyxRadioType->currentName : QString();
}

}  // namespace

// ---------------------------------------------------------------- field scanner and helpers

namespace {
// The offending bytes are shown through cp1252ToString, so they are read as Windows-1252.
[[noreturn]] void notAnInteger(QByteArrayView text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value")
                            .arg(ruvo::cp1252ToString(text.toByteArray())));
}

// Any of these five bytes ends a field, so one scanner reads a text whichever of them joined its
// parts.
bool isFieldSeparator(char c) {
    return c == '\x01' || c == '\x02' || c == '\x03' || c == '\x04' || c == '\x0D';
}
}  // namespace

// Surrounding white space is ignored. Any text that parseInt32 rejects throws EConvertError, and
// the result is a 32-bit value widened to qint64.
qint64 PbkNumberOf(QByteArrayView text) {
    qint32 v = 0;
    if (!ruvo::parseInt32(text.trimmed(), v)) notAnInteger(text);
    return v;
}

// Uses the same parse, but a rejected text gives 0, so a missing field and a literal 0 read alike.
qint64 PbkNumberOrZero(QByteArrayView text) {
    qint32 v = 0;
    return ruvo::parseInt32(text.trimmed(), v) ? v : 0;
}

// Parses at 64 bits so that the full unsigned 32-bit range fits: "4294967295" passes, while "-1"
// or "4294967296" throws.
qint64 PbkMaskOf(QByteArrayView text) {
    qint64 v = 0;
    if (!ruvo::parseInt(text.trimmed(), v) || v < 0 || v > 0xFFFFFFFFLL) notAnInteger(text);
    return v;
}

// The returned view points into text and is valid only while text lives. On "AB", separator, "C"
// from position 0 it returns "AB" with position 3, then "C" with position 4, then a null view once
// start reaches the end.
QByteArrayView PbkNextFieldView(QByteArrayView text, int& position) {
    const char* data = text.data();
    const qsizetype size = text.size();
    const int start = position;
    for (; position < size; ++position) {
        const char c = data[position];
        if (c == '\0') break;  // stays on the terminator
        // The position steps past the separator so that the next call starts on the following
        // field.
        if (isFieldSeparator(c)) return text.sliced(start, position++ - start);
    }
    return start < size ? text.sliced(start, position - start) : QByteArrayView();
}

// Walks the text the same way as PbkNextFieldView but returns a copy, so the result outlives text.
QByteArray PbkNextField(const QByteArray& text, int& position) {
    const int start = position;
    while (position < text.size()) {
        const char c = text[position];
        if (c == '\0') return text.mid(start, position - start);  // stays on the terminator
        if (isFieldSeparator(c)) {
            const QByteArray f = text.mid(start, position - start);
            ++position;
            return f;
        }
        ++position;
    }
    return text.mid(start, position - start);
}

// A negative position also counts as the end, and so does a NUL byte, on which both scanners stop
// without moving.
bool PbkAtTextEnd(QByteArrayView text, int position) {
    return position < 0 || position >= text.size() || text[position] == '\0';
}

QByteArray PbkEncodeScanList(const QByteArray& listText) {
    // The added comma lets an "/all" at the very end match the pattern; it is chopped off again
    // below.
    QByteArray t = listText + ',';
    // "/all," in any letter case means every mode: an empty mode.
    QByteArray lower = t.toLower();
    int i;
    // lower is edited in step with t, and both replacements have the same length, so an index
    // found in lower is valid in t. For example, "A/ALL,B/USB" becomes "A/,B/USB" before the
    // separators are swapped.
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

// Gives an empty text for a slot outside 0 to kSlotCount - 1, a missing configuration or an
// inactive network-channels table.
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
        // Only the presence of "..." is tested; the label's last three bytes are then replaced by
        // one space, wherever the dots stood.
        if (label.contains("...")) {
            label.chop(3);
            label += ' ';
        }
        // The first entry that would bring the text near 3000 bytes ends the list, and later
        // entries are not tried. With 2990 bytes written, a 4-byte label and a 3-byte mode give
        // 2990 >= 2990, so the loop stops.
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
        // Applies the same cut as the channel list, at 400 bytes and one separator per name.
        if (out.size() >= 400 - (name.size() + 1)) break;
        out += name + kPbkEntrySep;
    }
    return out;
}

// Reads big-endian base 128: each byte adds its low seven bits, and a set high bit means another
// byte follows. Bytes 0x81 0x05 give (1 << 7) | 5 = 133 with count 2, and an empty input gives 0
// with count 0. Past five bytes the high bits shift out of the 32-bit value.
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
        // With an odd field count, the last field is paired with an empty one, giving "name/".
        list << a + '/' + b;
    }
    // Sorts the whole list in byte order, including any entries it held before the call.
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
    // Fields missing at the end stay empty. The fourth field holds milliseconds, as
    // PbkEncodeNetworkRecord writes them, so "2500" becomes "2.50"; a non-numeric value throws
    // EConvertError from PbkNumberOf.
    if (!rec.dwellTime.isEmpty()) {
        // Milliseconds to seconds with two decimals.
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.2f",
                      static_cast<double>(PbkNumberOf(rec.dwellTime)) / 1000.0);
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
    // The eight numbers follow in the order PbkEncodeNetRecord writes them after the network name;
    // a missing or non-numeric field becomes 0.
    for (qint32* n : numbers) *n = static_cast<qint32>(PbkNumberOrZero(PbkNextField(text, p)));
}

void PbkAppendUnsupportedControl(int slot, int deviceItemNumber) {
    Dataset& t = workTable(slot, kBookControl);
    t.append();
    // The device's item number is offset by the slot's itemBase, the same offset PbkCompareRecord
    // adds before looking the item up.
    F(t, "ITEM_ID").setInteger(deviceItemNumber + SyxSlotInfo(slot).itemBase);
    F(t, "ITEM_NAME").setString(ruvo::str::kControlUnsupportedName);
    F(t, "VALUE").setString(ruvo::str::kControlUnsupportedValue);
    t.post();
}

// ---------------------------------------------------------------- Channel List

void PbkEncodeChannelRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                            int& accessWord) {
    // Lays out the label, the receive Hz, the transmit Hz (empty when null), the number of allowed
    // modes, the mode mask and, when asked, the access word. Label "CH1" with 14.2 kHz receive, no
    // transmit and mask 5 gives "CH1", "14200", "", "2", "5" joined by field separators.
    Dataset& t = workTable(slot, listId);
    const quint32 modes = static_cast<quint32>(F(t, "ALLOWED_MODES").asInteger());
    const FieldValue tx = F(t, "TX_FREQ").value();
    // accessWord is returned whether or not it is written into the text, as in every encoder here.
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    // Every channel is encoded on a save: the numbers are written first and the text is
    // put together in one piece.
    char numbers[160];
    // Five numbers of at most 20 characters plus their separators stay well below 160 bytes, which
    // leaves writeNumber its 24-byte margin.
    char* w = numbers;
    *w++ = kPbkFieldSep;
    w = writeNumber(w, kHzToHz(F(t, "RX_FREQ").value()));
    *w++ = kPbkFieldSep;
    if (!tx.isNull()) w = writeNumber(w, kHzToHz(tx));
    *w++ = kPbkFieldSep;
    w = writeNumber(w, std::popcount(modes));
    *w++ = kPbkFieldSep;
    w = writeNumber(w, modes);
    if (withAccessWord) {
        *w++ = kPbkFieldSep;
        w = writeNumber(w, accessWord);
    }
    const QByteArray label = F(t, "LABEL").asString();
    text.resize(label.size() + (w - numbers));
    std::memcpy(text.data(), label.constData(), static_cast<size_t>(label.size()));
    std::memcpy(text.data() + label.size(), numbers, static_cast<size_t>(w - numbers));
}

// ---------------------------------------------------------------- Mode List

void PbkEncodeModeRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                         int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const QByteArray name = F(t, "MODE_NAME").asString();
    // The access word is not read from SYS_REC here: a mode named exactly "CW" is admin hidden,
    // and every other mode gets 0.
    accessWord = name == "CW" ? kAccAdminHidden : 0;
    joinInto(text,
             {name, F(t, "SB_VALUE").asString(), F(t, "IF_CENTER").asString(),
              F(t, "IF_WIDTH").asString()},
             withAccessWord, accessWord);
}

// ---------------------------------------------------------------- Network List

void PbkEncodeNetworkRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                            int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const double dwell = F(t, "DWELL_TIME").asFloat();
    // Converts seconds to milliseconds, so 2.5 gives "2500"; a zero dwell time leaves the field
    // empty, and a zero preamble below does the same.
    const QByteArray dwellText =
        dwell != 0 ? QByteArray::number(ruvo::roundToInt64(dwell * 1000.0)) : QByteArray();
    Field& preambleField = F(t, "MINIMUM_PREAMBLE");
    const QByteArray preamble =
        preambleField.asFloat() != 0 ? preambleField.asString() : QByteArray();
    const QByteArray password = TGdbDBCommonServices::ReadBytesText(F(t, "BYTES_REC"));
    TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
    Dataset* list = cfg ? cfg->workTables[kBookNetworkChannels] : nullptr;
    // The count is every row of the slot's network-channels table, or 0 when that table is missing
    // or inactive.
    const int count = list && list->active() ? list->recordCount() : 0;
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    joinInto(text,
             {F(t, "NETW_NAME").asString(), F(t, "SCAN_FLAG").asString(),
              F(t, "CALL_SYSTEM").asString(), dwellText, F(t, "SOUNDING_INTERVAL").asString(),
              F(t, "PRIVACY_MODE").asString(), password, preamble, QByteArray::number(count)},
             withAccessWord, accessWord);
}

// ---------------------------------------------------------------- Phone Link List

void PbkEncodePhoneLinkRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                              int& accessWord) {
    Dataset& t = workTable(slot, listId);
    Field& label = F(t, "RF_TEL_NET_LIST_LABEL");
    // The link is one field made of label, pair separator and scan mode, and it is empty when the
    // label is null; the Address List builds its link the same way.
    const QByteArray link =
        label.isNull() ? QByteArray()
                       : label.asString() + kPbkPairSep + F(t, "RF_TEL_SCAN_MODE_NAME").asString();
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    joinInto(text,
             {F(t, "TELECOM_NAME").asString(), F(t, "TEL_CALL_ADDRESS").asString(),
              F(t, "RF_TEL_NETW_NAME").asString(), link},
             withAccessWord, accessWord);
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
    // Call type and call address share the second field, joined by a comma.
    joinInto(text,
             {F(t, "STATION_NAME").asString(),
              F(t, "CALL_TYPE").asString() + ',' + F(t, "CALL_ADDRESS").asString(),
              F(t, "MESSAGE").asString(), F(t, "RF_ADR_NETW_NAME").asString(), link,
              F(t, "RF_ADR_TELECOM_NAME").asString()},
             withAccessWord, accessWord);
}

// ---------------------------------------------------------------- Keypad List

void PbkEncodeKeyRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                        int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const int first = t.fieldIndex(QStringLiteral("CUSTOM_KEY_NAM1"));
    const int last = t.fieldIndex(QStringLiteral("CUST_KEY_NAM_UNUSD"));
    int count = 0;
    // Counts non-null fields by position, from CUSTOM_KEY_NAM1 up to but not including
    // CUST_KEY_NAM_UNUSD, so the result depends on the table's field order; if either field is
    // missing the count is 0.
    for (int i = first; first >= 0 && i < last; ++i)
        if (!t.field(i).isNull()) ++count;
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    joinInto(
        text,
        {F(t, "KEY_NAME").asString(), QByteArray::number(count), F(t, "UPPR_CASE_CHARS").asString(),
         F(t, "LWR_CASE_CHARS").asString(), F(t, "DIGIT_CHARS").asString()},
        withAccessWord, accessWord);
}

// ---------------------------------------------------------------- NET List

void PbkEncodeNetRecord(int slot, int listId, QByteArray& text, int, bool withAccessWord,
                        int& accessWord) {
    Dataset& t = workTable(slot, listId);
    TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot];
    Dataset* members = cfg ? cfg->workTables[kBookNetMembers] : nullptr;
    // As in the network encoder, the member count is the whole table's row count.
    const int count = members && members->active() ? members->recordCount() : 0;
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    joinInto(text,
             {F(t, "NET_NAME").asString(), F(t, "NET_ADDRESS").asString(),
              F(t, "NETWORK_NAME").asString(), QByteArray::number(count),
              F(t, "OUTGOING_CALLS").asString(), F(t, "INCOMING_CALLS").asString(),
              F(t, "LINK").asString(), F(t, "RESPONSE").asString(), F(t, "TUNE_TIME").asString(),
              F(t, "EXCHANGE_LQA").asString(), F(t, "SLOT_WIDTH").asString()},
             withAccessWord, accessWord);
}

// ---------------------------------------------------------------- Control List

namespace {

QByteArray itemName(int item, Dataset& t) {
    // Only item 33 has a name that depends on PrgRfVersion; this name is used only for the form
    // without an access word.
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
    // For any other radio type, or none, a stored 5 becomes 7 while 0 to 4 pass unchanged;
    // PbkDecodeItem90 takes 7 back to 5.
    return v > 4 ? v + 2 : v;
}

// Radio types whose item 137 value is fixed; a type not listed keeps the stored value.
const QList<std::pair<QString, int>> kItem137 = {{QStringLiteral("Wend"), 12},
                                                 {QStringLiteral("Yarl"), 16},
                                                 {QStringLiteral("4730v"), 13},
                                                 {QStringLiteral("4730M"), 14},
                                                 {QStringLiteral("Sorv"), 15}};

}  // namespace

qint64 PbkDecodeItem90(qint64 v) {
    const QString rt = radioType();
    if (rt == QLatin1String("4730") || rt == QLatin1String("4730M"))
        return v <= 2 && v >= 0 ? v : (v == 6 ? 4 : 3);
    if (rt == QLatin1String("4730v")) return v == 0 ? 0 : v == 2 ? 1 : v == 5 ? 2 : v == 6 ? 3 : 2;
    if (rt == QLatin1String("Pask Voice") || rt == QLatin1String("Mirn (2011) Mirn Mobile") ||
        rt == QLatin1String("Wend"))
        return v > 2 ? 1 : v;
    return v > 4 ? v - 2 : v;
}

bool PbkIsPasswordItem(qint64 item) {
    return item == 162 || item == 106 || item == 119;
}

// Applies the Control List's value conversions in order, then joins name and value. target selects
// the form: pbkProfile passes password items through CtrCodeString, and pbkDevice applies the
// device-only scaling and blanking.
void PbkEncodeControlRecord(int slot, int listId, QByteArray& text, int target, bool withAccessWord,
                            int& accessWord) {
    Dataset& t = workTable(slot, listId);
    const qint64 item = F(t, "ITEM_ID").asInteger();
    QByteArray value = F(t, "VALUE").asString();
    // A single byte 0xA5 stands for the item's limit and is replaced first, so the conversions
    // below see the limit value.
    if (value == QByteArray(1, '\xA5')) value = GlmLimitFromItemType(static_cast<int>(item), slot);
    if (item == 157) {
        const qint64 v = PbkNumberOf(value);
        // Stored values from 5 upward move up by two, so 6 becomes 8 while 4 stays 4; a
        // non-numeric value throws EConvertError.
        if (v >= 5) value = QByteArray::number(v + 2);
    }
    // Only a leading "..." becomes the single byte 0x0C.
    if (value.startsWith("...")) value.replace(0, 3, QByteArray(1, '\x0C'));
    if (target == pbkProfile && PbkIsPasswordItem(item)) value = CtrCodeString(value, 0);
    if (target == pbkDevice) {
        // The device form multiplies this item by 100, so "3" goes out as "300".
        if (item == 70) value = QByteArray::number(PbkNumberOf(value) * 100);
        // For these three items, a value of "0", with surrounding white space ignored, becomes an
        // empty field.
        if ((item == 152 || item == 95 || item == 96) && value.trimmed() == "0") value.clear();
    }
    if (item == 90) value = QByteArray::number(encodeItem90(PbkNumberOf(value)));
    if (item == 137) {
        for (const auto& [name, number] : kItem137)
            if (radioType() == name) value = QByteArray::number(number);
    }
    // Only the first NUL byte is removed, because the field scanners would stop on it.
    const int zero = value.indexOf('\0');
    if (zero >= 0) value.remove(zero, 1);
    accessWord = TGdbDBCommonServices::ReadAccessWord(F(t, "SYS_REC"));
    // The access-word form keeps the stored ITEM_NAME, while the plain form, which
    // PbkCompareRecord uses, takes its name from itemName.
    if (withAccessWord)
        joinInto(text, {F(t, "ITEM_NAME").asString(), value}, true, accessWord);
    else
        joinInto(text, {itemName(static_cast<int>(item), t), value});
}

// ---------------------------------------------------------------- tables of routines

TPbkEncoder PbkEncoderOf(int listId) {
    // The network-channels and net-members lists, and any other id, have no encoder and get null,
    // which callers must test for.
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

// ---------------------------------------------------------------- compare

int PbkCompareRecord(const QByteArray& deviceText, int deviceWord, int slot, TPbkEncoder encoder,
                     int number, int listId) {
    // Lists from kBookNetworkChannels onward in the list numbering are never compared and always
    // count as missing.
    if (listId >= kBookNetworkChannels) return pbkMissing;
    // The first device field names the record and is the key used to find the profile row, except
    // in the Control List, which goes by number.
    int p = 0;
    const QByteArray first = PbkNextField(deviceText, p);
    Dataset& t = workTable(slot, listId);
    bool skipFirstField = false;
    bool alwaysEqual = false;
    if (listId == kBookControl) {
        // number is the device's item number, and the profile stores it offset by the slot's
        // itemBase. An item the profile lacks counts as the same, so it is never reported.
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
            // A Mobile system keeps the definitions by ITEM_NAME: the item is looked up over
            // the primary index, and the index found is put back on every path.
            TableStateGuard definitions(defs);
            definitions.keepIndex(mobile);
            if (mobile) defs->setIndexName(QString());
            found = defs->locate(QStringLiteral("DFN_ID"), {FieldValue::integer(item)});
            if (found) type = defs->fieldByName(QStringLiteral("TYPE_DESCR")).asString();
        }
        // An item without a definition is logged under its device name and reported apart from the
        // other results.
        if (!found) {
            PrgUnknownItems << first;
            return pbkUnknownItem;
        }
        if (type == "x") return pbkSame;
        // These items always count as missing, even when they are present.
        if (item == 108 || item == 131 || item == 135) return pbkMissing;
        // For these two items only the access words are compared.
        alwaysEqual = item == 162 || item == 163;
        // The name field is skipped, so a differing name alone never makes a Control item
        // different.
        skipFirstField = true;
    } else if (listId == kBookKeypad) {
        // Here number is 1-based and selects the row by position; setRecNo leaves the table on
        // that row for the encoder.
        if (number < 1 || number > t.recordCount()) return pbkMissing;
        t.setRecNo(number);
        if (F(t, "KEY_NAME").asString() != first) return pbkMissing;
        // The tenth key counts as the same once its name matches.
        if (number == 10) return pbkSame;
    } else if (listId == kBookMode) {
        if (!t.locate(QStringLiteral("MODE_NAME"), {FieldValue::bytes(first)})) return pbkMissing;
    } else {
        // Other lists are sought by the first field of their primary index, and a table without
        // one makes every record missing.
        const IndexDef* pk = t.primaryIndex();
        if (!pk || pk->fields.isEmpty() ||
            !t.locate(pk->fields.first(), {FieldValue::bytes(first)}))
            return pbkMissing;
    }
    QByteArray profileText;
    int profileWord = 0;
    // The encoder reads the row that the steps above made current, in device form and without an
    // access word, so the device-only conversions apply to the profile side before the comparison.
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
    // Access words must agree in every bit except kAccFactoryHidden, so words that differ only in
    // that bit still give pbkSame.
    if (!equal || ((profileWord ^ deviceWord) & ~kAccFactoryHidden) != 0) return pbkDifferent;
    return pbkSame;
}
