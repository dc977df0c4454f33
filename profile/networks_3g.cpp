/*
 * Holds a profile's 3G networks and converts each one between three text forms: the
 * comma-separated profile texts (parameters and messaging), the CR LF keyed text written to the
 * radio, and the zero-separated blocks read back from it. T3GNetwork keeps each choice both as an
 * index and as the display name at that index in its name table. Its setters ignore values that
 * are out of range or unchanged, and call OnChange otherwise. Readers of stored or radio text fall
 * back to defaults, or keep current values, and log bad numbers instead of failing. T3GNetworks
 * owns the networks through unique_ptr, finds them by exact name, and reports copies, removals and
 * clearing through its own OnChange.
 */
#include "profile/networks_3g.h"

#include "profile/errors.h"
#include "profile/text.h"
#include "profile/text_cipher.h"
#include "profile/trace_log.h"

// The network list in use; it starts as null.
T3GNetworks* Current3GNetworks = nullptr;

namespace {

QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out << QString::fromLatin1(i);
    return out;
}

// Splits a profile text at its commas; missing fields are empty.
QList<QByteArray> commaFields(const QByteArray& text, int count) {
    // QByteArray::split keeps empty fields, so "a,,b" gives three entries. Padding to count lets
    // callers index up to f[count-1] directly. For example, "Net1,key" with count 9 gives nine
    // entries, the last seven empty.
    QList<QByteArray> f = text.split(',');
    while (f.size() < count) f << QByteArray();
    return f;
}

// A number field of a stored text: a missing field or a text that is not a number
// takes the default (the latter is logged).
qint32 numberField(const QByteArray& field, qint32 def, const char* what) {
    // A blank or whitespace-only field gives the default silently; only a non-empty text that
    // fails to parse is logged.
    if (field.trimmed().isEmpty()) return def;
    qint64 v = 0;
    if (ruvo::parseInt(field.trimmed(), v)) return static_cast<qint32>(v);
    GmnLog(kLogWarning,
           QByteArray("3G network: invalid ") + what + " '" + field + "', default used");
    return def;
}

// An index into a name table, checked against the table.
int indexField(const QByteArray& field, int def, const QStringList& names, const char* what) {
    // The default is returned as it stands, so callers pass one that is valid for the table. For
    // example, field "5" against the three link-protection names is logged and gives 1.
    const qint32 v = numberField(field, def, what);
    if (v >= 0 && v < names.size()) return v;
    GmnLog(kLogWarning, QByteArray("3G network: ") + what + " out of range, default used");
    return def;
}

const QByteArray kCrLf = "\r\n";

// The zero-separated lines of a block read from the radio. Pieces without a closing
// zero byte are dropped; inside the groups a zero after "," continues the line.
QList<QByteArray> blockLines(const QByteArray& block, bool joinGroups) {
    // Lines are built from pieces between zero bytes; current collects a group line that is
    // continued across pieces.
    QList<QByteArray> lines;
    bool inGroups = false;
    QByteArray current;
    int start = 0;
    for (int i = 0; i < block.size(); ++i) {
        if (block[i] != '\0') continue;
        const QByteArray piece = block.mid(start, i - start);
        start = i + 1;
        // An empty piece (two zeros in a row) is skipped only when no line is pending. Otherwise
        // it is appended, and it ends the pending line unless that line is a group line ending in
        // a comma.
        if (piece.isEmpty() && current.isEmpty()) continue;
        current += piece;
        // Inside the groups, the pieces "1,2," and "3" become the one line "1,2,3". This joins
        // back the cuts that WrapGroupLine makes after a comma.
        if (joinGroups && inGroups && current.endsWith(',')) continue;
        if (!current.isEmpty()) lines << current;
        // The markers themselves stay in the output as lines, and the state changes only after the
        // marker is pushed, so a marker is never joined to another line.
        if (current == "-Groups-") inGroups = true;
        if (current == "-MPHeader-") inGroups = false;
        current.clear();
    }
    if (!current.isEmpty()) lines << current;  // a group line whose end never came
    return lines;
}

// The value of the first line that starts with "key: ".
bool keyValue(const QList<QByteArray>& lines, const QByteArray& key, QByteArray& value) {
    // Only the first match counts, and the search covers every line of the block rather than one
    // section.
    const QByteArray prefix = key + ": ";
    for (const QByteArray& l : lines) {
        if (l.startsWith(prefix)) {
            value = l.mid(prefix.size());
            return true;
        }
    }
    return false;
}

qint32 keyNumber(const QList<QByteArray>& lines, const char* key, qint32 def) {
    QByteArray v;
    // A missing key gives the default silently; a value that is present but malformed is logged
    // through numberField.
    return keyValue(lines, key, v) ? numberField(v, def, key) : def;
}

// The non-empty lines after a marker up to one of the end markers.
QList<QByteArray> section(const QList<QByteArray>& lines, const QByteArray& marker,
                          const QList<QByteArray>& ends, bool& found) {
    QList<QByteArray> out;
    // indexOf finds the first line equal to the marker; found is true even when no lines follow
    // it.
    const int at = lines.indexOf(marker);
    found = at >= 0;
    if (!found) return out;
    for (int i = at + 1; i < lines.size(); ++i) {
        // With an empty list of end markers, the section runs to the last line.
        if (ends.contains(lines[i])) break;
        if (!lines[i].isEmpty()) out << lines[i];
    }
    return out;
}

}  // namespace

// A position in each name table is the index value kept in a network and written to profile texts,
// so the order must match texts already stored.
const QStringList& Net3GLinkProtectionModeNames() {
    static const QStringList n =
        list({"Disabled", "Use network address and key", "Use network address only"});
    return n;
}
// Positions match the display names: SetRadioConfigText looks up a radio text here and then takes
// the display name at the same index.
const QStringList& Net3GLinkProtectionModeRadioNames() {
    static const QStringList n = list({"Disabled", "Address + key", "Address only"});
    return n;
}
const QStringList& Net3GSyncModeNames() {
    static const QStringList n = list({"GPS", "Always asynchronous", "Master GPS",
                                       "Master local clock", "Master external clock"});
    return n;
}
const QStringList& Net3GSyncModeRadioNames() {
    static const QStringList n =
        list({"GPS", "Always async", "Master GPS", "Master loc clock", "Master ext clock"});
    return n;
}
const QStringList& Net3GUnknownCallRuleNames() {
    static const QStringList n = list({"Allow", "Deny"});
    return n;
}
// Kept and sent as an index into this table (MaxMsgSizeIndex), never as the text.
const QStringList& Net3GMaxMessageSizeNames() {
    static const QStringList n =
        list({"5 KB", "10 KB", "20 KB", "50 KB", "100 KB", "200 KB", "500 KB"});
    return n;
}
const QStringList& Net3GMessageDurationNames() {
    static const QStringList n =
        list({"1 Day", "7 Days", "14 Days", "1 Month", "6 Months", "12 Months"});
    return n;
}

// ---------------------------------------------------------------- T3GNetwork

T3GNetwork::T3GNetwork(QByteArray name) : Name(std::move(name)) {
    // Clear sets the defaults of every field except the name, so a new network starts from them.
    Clear();
}

// Fields are assigned directly, without OnChange; Members, Groups and ExternalContacts are left as
// they are. Each index is set together with its matching name, so each pair agrees.
void T3GNetwork::Clear() {
    LinkProtectionKey.clear();
    NetworkAddress = 0;
    SyncMode = 0;
    SyncModeName = Net3GSyncModeNames()[0];
    LinkProtectionMode = 1;
    LinkProtectionModeName = Net3GLinkProtectionModeNames()[1];
    MasterAddress = 0;
    TuneTime = 720;
    CallsFromUnknown = 0;
    CallsFromUnknownName = Net3GUnknownCallRuleNames()[0];
    CallsToUnknown = 0;
    CallsToUnknownName = Net3GUnknownCallRuleNames()[0];
    ConfigName.clear();
    HasMessaging = false;
    MaxMsgSizeIndex = 3;
    MsgDurationIndex = 5;
    GatewayType = 0;
    GatewayAddress = "0";
    EmailGatewayDomain.clear();
    SelfId.clear();
}

// The setters call this only after a real change, so a reader such as SetParametersText may fire
// OnChange once for each field it changes.
void T3GNetwork::changed() {
    if (OnChange) OnChange(this);
}

namespace {
template <typename T, typename V>
bool assign(T& field, const V& value) {
    if (field == value) return false;
    field = value;
    return true;
}
}  // namespace

void T3GNetwork::SetName(const QByteArray& v) {
    if (assign(Name, v)) changed();
}
void T3GNetwork::SetLinkProtectionKey(const QByteArray& v) {
    if (assign(LinkProtectionKey, v)) changed();
}
void T3GNetwork::SetNetworkAddress(qint32 v) {
    if (assign(NetworkAddress, v)) changed();
}
void T3GNetwork::SetLinkProtectionMode(int v) {
    // Out-of-range and unchanged values are both rejected before either field is touched, which
    // keeps the index and the name in step.
    if (v < 0 || v >= Net3GLinkProtectionModeNames().size() || v == LinkProtectionMode) return;
    LinkProtectionMode = v;
    LinkProtectionModeName = Net3GLinkProtectionModeNames()[v];
    changed();
}
void T3GNetwork::SetSyncMode(int v) {
    if (v < 0 || v >= Net3GSyncModeNames().size() || v == SyncMode) return;
    SyncMode = v;
    SyncModeName = Net3GSyncModeNames()[v];
    changed();
}
void T3GNetwork::SetMasterAddress(qint32 v) {
    if (assign(MasterAddress, v)) changed();
}
void T3GNetwork::SetTuneTime(qint32 v) {
    if (assign(TuneTime, v)) changed();
}
void T3GNetwork::SetCallsFromUnknown(int v) {
    if (v < 0 || v >= Net3GUnknownCallRuleNames().size() || v == CallsFromUnknown) return;
    CallsFromUnknown = v;
    CallsFromUnknownName = Net3GUnknownCallRuleNames()[v];
    changed();
}
void T3GNetwork::SetCallsToUnknown(int v) {
    if (v < 0 || v >= Net3GUnknownCallRuleNames().size() || v == CallsToUnknown) return;
    CallsToUnknown = v;
    CallsToUnknownName = Net3GUnknownCallRuleNames()[v];
    changed();
}
// The same name as now returns at once; a name that is in the table sets both the index and the
// name.
void T3GNetwork::SetCallsFromUnknownName(const QString& name) {
    if (name == CallsFromUnknownName) return;
    const int i = Net3GUnknownCallRuleNames().indexOf(name);
    if (i >= 0) {
        CallsFromUnknown = i;
        CallsFromUnknownName = name;
    }
    changed();
}
void T3GNetwork::SetCallsToUnknownName(const QString& name) {
    if (name == CallsToUnknownName) return;
    const int i = Net3GUnknownCallRuleNames().indexOf(name);
    if (i >= 0) {
        CallsToUnknown = i;
        CallsToUnknownName = name;
    }
    changed();
}
void T3GNetwork::SetHasMessaging(bool v) {
    if (assign(HasMessaging, v)) changed();
}
void T3GNetwork::SetMaxMsgSizeIndex(int v) {
    if (v < 0 || v >= Net3GMaxMessageSizeNames().size()) return;
    // The range check comes first, so the narrowing to quint8 keeps every accepted index.
    if (assign(MaxMsgSizeIndex, static_cast<quint8>(v))) changed();
}
void T3GNetwork::SetMsgDurationIndex(int v) {
    if (v < 0 || v >= Net3GMessageDurationNames().size()) return;
    if (assign(MsgDurationIndex, static_cast<quint8>(v))) changed();
}
void T3GNetwork::SetGatewayType(int v) {
    // Gateway types run from 0 to 3 and have no name table.
    if (v < 0 || v > 3) return;
    if (assign(GatewayType, static_cast<quint8>(v))) changed();
}
void T3GNetwork::SetGatewayAddress(const QByteArray& v) {
    if (assign(GatewayAddress, v)) changed();
}
void T3GNetwork::SetEmailGatewayDomain(const QByteArray& v) {
    if (assign(EmailGatewayDomain, v)) changed();
}
void T3GNetwork::SetSelfId(const QByteArray& v) {
    if (assign(SelfId, v)) changed();
}

// Here direction 0 is used when writing the profile text and 1 when reading it back; the reading
// side catches RuvoException.
QByteArray T3GNetwork::CodeLinkProtectionKey(const QByteArray& text, int direction) {
    return CtrCodeString(text, direction);
}

// ---------------------------------------------------------------- profile texts

QByteArray T3GNetwork::GetParametersText() const {
    // Nine comma-separated fields in the order SetParametersText reads them back: field 7 is
    // calls-to and field 8 calls-from. The key is stored coded, e.g. "Alpha,<coded
    // key>,12,1,0,0,720,0,0".
    return Name + ',' + CodeLinkProtectionKey(LinkProtectionKey, 0) + ',' +
           QByteArray::number(NetworkAddress) + ',' + QByteArray::number(LinkProtectionMode) + ',' +
           QByteArray::number(SyncMode) + ',' + QByteArray::number(MasterAddress) + ',' +
           QByteArray::number(TuneTime) + ',' + QByteArray::number(CallsToUnknown) + ',' +
           QByteArray::number(CallsFromUnknown);
}

void T3GNetwork::SetParametersText(const QByteArray& text) {
    // Starting from Clear's defaults means any field missing from a short text keeps its default.
    // The setters then fire OnChange for each field that differs from it.
    Clear();
    const QList<QByteArray> f = commaFields(text, 9);
    SetName(f[0]);
    QByteArray key;
    // A key that fails to decode is logged and stored empty, instead of failing the whole text.
    try {
        key = CodeLinkProtectionKey(f[1], 1);
    } catch (const RuvoException& e) {
        GmnLog(kLogWarning, QStringLiteral("3G network: invalid link-protection key, cleared (") +
                                e.message() + ')');
    }
    SetLinkProtectionKey(key);
    SetNetworkAddress(numberField(f[2], 0, "network address"));
    // Out-of-range indices fall back to the same defaults Clear set, so these setters then see no
    // change.
    SetLinkProtectionMode(
        indexField(f[3], 1, Net3GLinkProtectionModeNames(), "link-protection mode"));
    SetSyncMode(indexField(f[4], 0, Net3GSyncModeNames(), "synchronisation mode"));
    SetMasterAddress(numberField(f[5], 0, "master address"));
    SetTuneTime(numberField(f[6], 720, "tune time"));
    SetCallsToUnknown(indexField(f[7], 0, Net3GUnknownCallRuleNames(), "calls to unknown"));
    SetCallsFromUnknown(indexField(f[8], 0, Net3GUnknownCallRuleNames(), "calls from unknown"));
}

QByteArray T3GNetwork::GetMessagingText() const {
    return Name + ',' + ConfigName + ',' + QByteArray::number(MaxMsgSizeIndex) + ',' +
           QByteArray::number(MsgDurationIndex) + ',' + QByteArray::number(GatewayType) + ',' +
           GatewayAddress + ',' + EmailGatewayDomain + ',' + SelfId;
}

void T3GNetwork::SetMessagingText(const QByteArray& text) {
    // Clear is not called, but every field is still set: a missing one gets its default or an
    // empty text. For example, an absent gateway address becomes empty, not "0". ConfigName is
    // assigned without OnChange.
    const QList<QByteArray> f = commaFields(text, 8);
    SetName(f[0]);
    ConfigName = f[1];
    SetMaxMsgSizeIndex(indexField(f[2], 3, Net3GMaxMessageSizeNames(), "message size"));
    SetMsgDurationIndex(indexField(f[3], 5, Net3GMessageDurationNames(), "message duration"));
    // A number outside 0 to 3 is dropped by SetGatewayType, which leaves the current type.
    SetGatewayType(numberField(f[4], 0, "gateway type"));
    SetGatewayAddress(f[5]);
    SetEmailGatewayDomain(f[6]);
    SetSelfId(f[7]);
}

// ---------------------------------------------------------------- radio blocks

QByteArray T3GNetwork::WrapGroupLine(const QByteArray& line) {
    QByteArray out;
    QByteArray piece;
    int commas = 0;
    int perPiece = 18;  // the first piece holds the address, the name and "G" as well
    // Emits the first length bytes of the piece with CR LF and keeps the rest. Commas are
    // recounted over the remainder, since a cut at the last comma can leave commas behind; every
    // later piece takes 16 commas.
    auto endPiece = [&](qsizetype length) {
        out += piece.left(length) + kCrLf;
        piece.remove(0, length);
        commas = static_cast<int>(piece.count(','));
        perPiece = 16;
    };
    for (char c : line) {
        // A piece that has reached the limit ends at its last comma, if it has one; a
        // text without a comma cannot be cut without changing the line.
        if (piece.size() >= kNet3GMaxLineLength) {
            const qsizetype comma = piece.lastIndexOf(',');
            // With no comma the piece keeps growing past the limit, and the check repeats on every
            // later byte.
            if (comma >= 0) endPiece(comma + 1);
        }
        piece += c;
        // For example, the first piece ends right after its 18th comma. A remainder left by a
        // length cut starts with its commas already counted toward the next 16.
        if (c == ',' && ++commas == perPiece) endPiece(piece.size());
    }
    // The last piece has no CR LF; GetRadioConfigText adds one when it joins the lines.
    return out + piece;
}

// Each CR LF pair becomes a single zero, the separator blockLines splits on; a lone CR or LF is
// left as it is.
QByteArray T3GNetwork::RadioBlock(const QByteArray& text) {
    QByteArray block = text;
    block.replace(kCrLf, QByteArray(1, '\0'));
    return block;
}

int T3GNetwork::RadioValueRoom(const QByteArray& key) {
    // The room left for a value on one radio line once the key and the two bytes of ": " are
    // counted.
    return kNet3GMaxLineLength - static_cast<int>(key.size()) - 2;
}

QByteArray T3GNetwork::GetRadioConfigText() const {
    // The header keys come first, then the members and the groups, then the messaging part only
    // when HasMessaging is set. Every line gets CR LF, so RadioBlock turns the result into
    // zero-ended lines.
    QList<QByteArray> lines;
    auto keyed = [&](const char* key, const QByteArray& value) {
        lines << QByteArray(key) + ": " + value;
    };
    lines << "-Header-";
    keyed("NetworkName", Name);
    // The key is kept without a prefix; "0x" is added here.
    keyed("LPKey", "0x" + LinkProtectionKey);
    keyed("NetAdr", QByteArray::number(NetworkAddress));
    // value() gives an empty text for an index outside the table instead of failing.
    keyed("LPMode", Net3GLinkProtectionModeRadioNames().value(LinkProtectionMode).toLatin1());
    keyed("SyncMode", Net3GSyncModeRadioNames().value(SyncMode).toLatin1());
    keyed("MasterAdr", QByteArray::number(MasterAddress));
    keyed("TuneTime", QByteArray::number(TuneTime));
    // The rule for calls coming in from unknown stations, then for calls going out to them.
    keyed("UnknownIn", CallsFromUnknownName.toLatin1());
    keyed("UnknownOut", CallsToUnknownName.toLatin1());
    lines << "-Members-";
    lines += Members;
    lines << "-Groups-";
    // g is a copy, so chopping it leaves Groups unchanged.
    for (QByteArray g : Groups) {
        // A final comma would join the group with the line after it when read back.
        while (g.endsWith(',')) g.chop(1);
        lines << WrapGroupLine(g);
    }
    if (HasMessaging) {
        lines << "-MPHeader-";
        keyed("Configname", ConfigName);
        keyed("MaxMsgSizeIndex", QByteArray::number(MaxMsgSizeIndex));
        keyed("MsgDurationIndex", QByteArray::number(MsgDurationIndex));
        keyed("GatewayTypeIndex", QByteArray::number(GatewayType));
        keyed("GatewayAddress", GatewayAddress);
        keyed("EmailGatewayDomain", EmailGatewayDomain);
        keyed("SelfId", SelfId);
    }
    QByteArray out;
    for (const QByteArray& l : lines) out += l + kCrLf;
    return out;
}

void T3GNetwork::SetRadioConfigText(const QByteArray& name, const QByteArray& block) {
    // Wrapped group lines are joined back before any key is read.
    const QList<QByteArray> lines = blockLines(block, true);
    SetName(name);
    QByteArray v;
    if (keyValue(lines, "LPKey", v)) {
        SetLinkProtectionKey(v);
        SetLinkProtectionKey(v.mid(2));
    }
    SetNetworkAddress(keyNumber(lines, "NetAdr", 0));
    // The sync and link-protection modes are assigned directly from the radio names, without
    // OnChange; an unknown radio text leaves the current mode.
    if (keyValue(lines, "SyncMode", v)) {
        const int i = Net3GSyncModeRadioNames().indexOf(QString::fromLatin1(v));
        if (i >= 0) {
            SyncMode = i;
            SyncModeName = Net3GSyncModeNames()[i];
        }
    }
    if (keyValue(lines, "LPMode", v)) {
        const int i = Net3GLinkProtectionModeRadioNames().indexOf(QString::fromLatin1(v));
        if (i >= 0) {
            LinkProtectionMode = i;
            LinkProtectionModeName = Net3GLinkProtectionModeNames()[i];
        }
    }
    SetMasterAddress(keyNumber(lines, "MasterAdr", 0));
    SetTuneTime(keyNumber(lines, "TuneTime", 720));
    if (keyValue(lines, "UnknownIn", v)) SetCallsFromUnknownName(QString::fromLatin1(v));
    if (keyValue(lines, "UnknownOut", v)) SetCallsToUnknownName(QString::fromLatin1(v));
    // A block without "-Members-" stops here, leaving Groups and the messaging fields as they
    // were; "-Subnets-" also ends each list.
    bool found = false;
    Members = section(lines, "-Members-", {"-Groups-", "-Subnets-"}, found);
    if (!found) return;
    Groups = section(lines, "-Groups-", {"-MPHeader-", "-Subnets-"}, found);
    if (!found) return;
    // HasMessaging follows the marker, and the messaging keys are read only when it is present. A
    // missing number falls back to its default; a missing text keeps the current value.
    const bool messaging = lines.contains("-MPHeader-");
    SetHasMessaging(messaging);
    if (!messaging) return;
    if (keyValue(lines, "Configname", v)) ConfigName = v;
    SetMaxMsgSizeIndex(keyNumber(lines, "MaxMsgSizeIndex", 3));
    SetMsgDurationIndex(keyNumber(lines, "MsgDurationIndex", 1));
    SetGatewayType(keyNumber(lines, "GatewayTypeIndex", 0));
    if (keyValue(lines, "GatewayAddress", v)) SetGatewayAddress(v);
    if (keyValue(lines, "EmailGatewayDomain", v)) SetEmailGatewayDomain(v);
    if (keyValue(lines, "SelfId", v)) SetSelfId(v);
}

QByteArray T3GNetwork::GetRadioContactsText() const {
    // One marker line, then one line per contact, each ending in CR LF.
    QByteArray out = "-ExtContacts-" + kCrLf;
    for (const QByteArray& c : ExternalContacts) out += c + kCrLf;
    return out;
}

void T3GNetwork::SetRadioContactsText(const QByteArray& name, const QByteArray& block) {
    (void)name;
    // No group joining here. The section runs from the marker to the last line, and a block
    // without the marker gives an empty list.
    const QList<QByteArray> lines = blockLines(block, false);
    bool found = false;
    ExternalContacts = section(lines, "-ExtContacts-", {}, found);
}

// For each member line, the call sign is the text after the first "=" (the whole line when there
// is none) up to its first comma; a line with no comma there is skipped. For example, "3=Alpha,12"
// gives "Alpha", and the names are joined with commas.
QByteArray Get3GMemberCallsigns(const T3GNetwork& network) {
    QList<QByteArray> names;
    for (const QByteArray& line : network.Members) {
        const int eq = line.indexOf('=');
        const QByteArray value = eq < 0 ? line : line.mid(eq + 1);
        const int comma = value.indexOf(',');
        if (comma >= 0) names << value.left(comma);
    }
    return names.join(',');
}

// ---------------------------------------------------------------- T3GNetworks

T3GNetwork* T3GNetworks::Find(const QByteArray& name) const {
    // A linear search by exact byte comparison, so the first network with that name wins.
    for (const auto& n : items_)
        if (n->Name == name) return n.get();
    return nullptr;
}

// Adds the network without calling OnChange, unlike AddCopy.
T3GNetwork* T3GNetworks::GetOrAdd(const QByteArray& name) {
    if (T3GNetwork* n = Find(name)) return n;
    items_.push_back(std::make_unique<T3GNetwork>(name));
    return items_.back().get();
}

// Only the first network with that name is removed. The unique_ptr frees it, so pointers returned
// earlier by Find to that network must not be used.
bool T3GNetworks::Remove(const QByteArray& name) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if ((*it)->Name != name) continue;
        items_.erase(it);
        if (OnChange) OnChange(this);
        return true;
    }
    return false;
}

// The name is passed in, so the copy never takes the source's name; the list's OnChange fires
// once, after the copy is added.
T3GNetwork* T3GNetworks::AddCopy(const T3GNetwork& source, const QByteArray& name) {
    auto n = std::make_unique<T3GNetwork>(name);
    CopyNetwork(source, *n);
    items_.push_back(std::move(n));
    if (OnChange) OnChange(this);
    return items_.back().get();
}

// Copies every field except the name. Setters are used where they exist, so t fires OnChange once
// per changed field and each index stays paired with its name. The lists and ConfigName are
// assigned directly.
void T3GNetworks::CopyNetwork(const T3GNetwork& s, T3GNetwork& t) {
    t.SetLinkProtectionKey(s.LinkProtectionKey);
    t.SetNetworkAddress(s.NetworkAddress);
    t.SetSyncMode(s.SyncMode);
    t.SetLinkProtectionMode(s.LinkProtectionMode);
    t.SetMasterAddress(s.MasterAddress);
    t.SetTuneTime(s.TuneTime);
    t.SetCallsFromUnknown(s.CallsFromUnknown);
    t.SetCallsToUnknown(s.CallsToUnknown);
    t.Members = s.Members;
    t.Groups = s.Groups;
    t.ConfigName = s.ConfigName;
    t.SetHasMessaging(s.HasMessaging);
    t.SetMaxMsgSizeIndex(s.MaxMsgSizeIndex);
    t.SetMsgDurationIndex(s.MsgDurationIndex);
    t.SetGatewayType(s.GatewayType);
    t.SetGatewayAddress(s.GatewayAddress);
    t.SetEmailGatewayDomain(s.EmailGatewayDomain);
    t.ExternalContacts = s.ExternalContacts;
    t.SetSelfId(s.SelfId);
}

void T3GNetworks::Clear() {
    // An empty list stays silent: OnChange fires only when networks were actually removed.
    if (items_.empty()) return;
    items_.clear();
    if (OnChange) OnChange(this);
}
