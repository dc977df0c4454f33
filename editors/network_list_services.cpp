/*
 * Backs the Network List: it opens a device's network and channel-list tables as master and
 * detail, and works out from Control List items which call systems are offered. It applies a
 * network row's default, greying and clearing rules, all reading CALL_SYSTEM and PRIVACY_MODE as
 * codes, with -1 for empty. Channel-list entries get their channel id, mode name and SCAN_MODE bit
 * before posting; TWneScanModeBits turns a mode name into the bit of its row in the mode table.
 * Copying entries fills the channel clipboard and sets the clipboard marker, which the before-post
 * routine reads with the pasted modes.
 */
#include "editors/network_list_services.h"

#include <algorithm>

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "editors/editor_strings.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/field_lookup.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/table_transaction.h"
#include "profile/text.h"
#include "profile/trace_log.h"

namespace {

// The Control List item that decides whether a call system is offered (0: none).
constexpr int kCallSystemItems[kWneCallSystemCount] = {2001, 2032, 2033, 2035, 2036, 2037,
                                                       0,    2017, 2032, 0,    2052};
// Option, licence and VAF items read by the 3G ALE check in WneGetCallSystemAvailability. The VAF
// item is also the entry at index 10 of kCallSystemItems, so the availability loop that follows
// sees a rewrite of it.
constexpr int kItem3GAleOption = 1033;
constexpr int kItem3GAleLicence = 1038;
constexpr int kItemVaf3GAle = 2052;

// The items of a Control List work table (ITEM_ID, VALUE) or of a defaults table (ID,
// DEFAULT_VALUE), read without moving a cursor.
class ControlItems {
  public:
    // The table kind picks the field names: ITEM_ID and VALUE for a Control List, ID and
    // DEFAULT_VALUE for a defaults table.
    ControlItems(Dataset& table, bool controlList)
        : table_(table),
          idField_(controlList ? QStringLiteral("ITEM_ID") : QStringLiteral("ID")),
          valueField_(controlList ? QStringLiteral("VALUE") : QStringLiteral("DEFAULT_VALUE")) {}

    // False when the item is missing. A value that is not an integer is logged and the
    // radio type's default value of the item is taken in its place (false when that is
    // no integer either): a damaged item must not keep the Network List from opening.
    bool read(int item, qint64& value) const {
        const FieldValue v = table_.lookup(idField_, {FieldValue::integer(item)}, valueField_);
        // A null value alone is not a missing item: has() checks the ID itself, so an item with an
        // empty value goes on to the integer parse and the fallback.
        if (v.isNull() && !has(item)) {
            GmnLog(kLogWarning,
                   QStringLiteral("Control item %1 is missing; its call system is not offered")
                       .arg(item));
            return false;
        }
        const QByteArray text = v.toBytes();
        if (ruvo::parseInt(text, value)) return true;
        GmnLog(kLogWarning, QStringLiteral("Control item %1 holds '%2', not an integer; its "
                                           "default value is taken")
                                .arg(item)
                                .arg(ruvo::cp1252ToString(text)));
        // With no defaults table, as when this object reads the defaults table itself, a
        // non-integer value gives false with no second try.
        if (!defaults_) return false;
        const QByteArray fallback = defaults_
                                        ->lookup(QStringLiteral("ID"), {FieldValue::integer(item)},
                                                 QStringLiteral("DEFAULT_VALUE"))
                                        .toBytes();
        if (ruvo::parseInt(fallback, value)) return true;
        GmnLog(kLogWarning,
               QStringLiteral("Control item %1 has no integer default; its call system is not "
                              "offered")
                   .arg(item));
        return false;
    }

    // The radio type's defaults, where a value that is not an integer is read again.
    void setDefaults(const Dataset* defaults) { defaults_ = defaults; }

    // Writes the value into the item's record and posts it; the table's cursor stays
    // where it was.
    void write(int item, const QByteArray& value) {
        const Bookmark back = table_.bookmark();
        // An item with no record is skipped without a write.
        if (!table_.locate(idField_, {FieldValue::integer(item)})) return;
        table_.edit();
        table_.fieldByName(valueField_).setString(value);
        table_.post();
        // The bookmark taken before locate puts the cursor back, so readers that use lookups see
        // no move.
        if (back && table_.bookmarkValid(back)) table_.gotoBookmark(back);
    }

  private:
    bool has(int item) const {
        // Looks up the ID field itself, so the result is null only when no record has that item.
        return !table_.lookup(idField_, {FieldValue::integer(item)}, idField_).isNull();
    }

    Dataset& table_;
    QString idField_;
    QString valueField_;
    // Not owned; set only when the items come from a Control List.
    const Dataset* defaults_ = nullptr;
};

// The device that holds the channel-list table, or null.
TSyxDeviceConfiguration_cls* deviceOfChannelLists(const Dataset* channelLists) {
    if (!channelLists) return nullptr;
    // Matched by pointer: the device whose kBookNetworkChannels work table is this very dataset.
    for (TSyxDeviceConfiguration_cls* cfg : SyxDeviceTable)
        if (cfg && cfg->workTables[kBookNetworkChannels] == channelLists) return cfg;
    return nullptr;
}

}  // namespace

QByteArray TWneNetworkBookServices::WneMaskPassword(const QByteArray& text) {
    // One '*' per byte, so the mask keeps the password's length and an empty text stays empty.
    return QByteArray(text.size(), '*');
}

bool TWneNetworkBookServices::WneIsChannelRange(const QByteArray& label) {
    return GdbIsChannelRange(label);
}

void TWneNetworkBookServices::WneOpenNetworkTables(int slot, Dataset*& networks,
                                                   Dataset*& channelLists) {
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    const TGdbTemplateTables& templates = GdbTemplates();
    // The channel-list table looks TX_FREQ and RX_FREQ up in this table from the moment
    // it is built, so the Channel List must exist before it.
    if (!cfg.workTables[kBookChannel])
        TGdbDBCommonServices::CreateIndexedWorkCopy(
            slot, *templates.ChanBk00, cfg.workTables[kBookChannel], QStringLiteral("LABEL"));
    // References into the device's table array: the copies made here stay with the device and are
    // reused on later calls.
    Dataset*& net = cfg.workTables[kBookNetwork];
    Dataset*& list = cfg.workTables[kBookNetworkChannels];
    TGdbDBCommonServices::CreateWorkCopy(slot, *templates.NetwBk00, net);
    // The channel-list view is built only when the device has none yet.
    if (!list) TGdbDBCommonServices::BuildNetChanListView(slot, list);
    TGdbDBCommonServices::EnsureNetworkIndexes(*net, list);
    // A detail shows the rows whose leading fields of its current index equal the
    // master's key: the link needs the NET_BK_ENTRY_ID order.
    if (list->masterSource() && list->masterSource() != net) list->clearMasterSource();
    if (list->indexName() != QLatin1String("NET_BK_ENTRY_ID")) {
        TableStateGuard link(list);
        link.suspendMaster();
        list->setIndexName(QStringLiteral("NET_BK_ENTRY_ID"));
    }
    // The network's REC_ENTRY_ID is matched against the leading NET_BK_ENTRY_ID field of the
    // list's index, so the list shows the current network's channels.
    TGdbDBCommonServices::LinkMasterDetail(QStringLiteral("REC_ENTRY_ID"), *net, *list);
    networks = net;
    channelLists = list;
}

void TWneNetworkBookServices::WneGetCallSystemAvailability(
    TWneCallSystemAvailability& availability) {
    TSyxDeviceConfiguration_cls* device = SyxBookDevice[kBookControl];
    Dataset* control = device ? device->workTables[kBookControl] : nullptr;
    // A missing or closed Control List leaves the defaults table as the only source of the items.
    const bool haveControlList = control && control->active();
    // The defaults are read through a dataset of their own, so that a filter another
    // routine left on the shared defaults table hides no item here.
    std::unique_ptr<Dataset> defaults;
    Dataset* shared = GdbCurrentDefaultsTable();
    if (shared) {
        defaults = std::make_unique<Dataset>(shared->database(), shared->tableName());
        defaults->open();
    } else if (!haveControlList) {
        // With neither table there is nothing to read, so the call throws instead of offering
        // nothing.
        throw EDatabaseError(QStringLiteral("The radio type has no default Control List"));
    }
    // Without an open Control List the reader works on the defaults copy, using ID and
    // DEFAULT_VALUE and no fallback.
    ControlItems items(haveControlList ? *control : *defaults, haveControlList);
    if (haveControlList) items.setDefaults(defaults.get());

    if (haveControlList) {
        // Worked: option 0, or option not 0 with licence 0, turns a VAF item of 1 or 3 into 2;
        // option 1 with licence 1 leaves it alone; an item that cannot be read stops the check.
        qint64 value = -1;
        bool known = items.read(kItem3GAleOption, value);
        if (known && value != 0) known = items.read(kItem3GAleLicence, value);
        qint64 vaf = 0;
        if (known && value == 0 && items.read(kItemVaf3GAle, vaf) && (vaf == 1 || vaf == 3))
            items.write(kItemVaf3GAle, QByteArrayLiteral("2"));
    }

    // Each code not skipped takes its flags from its item: 0 or 2 offers it, 3 makes it italic,
    // and any other value does neither. An item that cannot be read leaves the flags
    // default-constructed.
    for (int code = 0; code < kWneCallSystemCount; ++code) {
        if (code == kCallSystemUnused || code == kCallSystemOpenSelcall ||
            code == kCallSystemVoiceOnly)
            continue;
        qint64 value = -1;
        TWneCallSystemFlags flags;
        if (items.read(kCallSystemItems[code], value)) {
            flags.offered = value == 0 || value == 2;
            flags.italic = value == 3;
        }
        availability[code] = flags;
    }
    // Set after the loop, because open Selcall copies the kCallSystemHalvernSelcall flags the loop
    // has just set; kCallSystemUnused is never written here.
    availability[kCallSystemVoiceOnly] = {true, false};
    availability[kCallSystemOpenSelcall] = availability[kCallSystemHalvernSelcall];
}

TWneScanModeBits::TWneScanModeBits(Dataset* modes) {
    // Against a null or closed mode table the object stays inactive, and set() does nothing.
    if (!modes || !modes->active()) return;
    active_ = true;
    const int modeName = modes->fieldIndex(QStringLiteral("MODE_NAME"));
    for (int r = 0; r < modes->recordCount() && modeName >= 0; ++r) {
        const QByteArray name = modes->rowValue(r, modeName).toBytes();
        // A name held by several rows maps to its first row; a table without MODE_NAME gives an
        // empty map.
        if (!positions_.contains(name)) positions_.insert(name, r);
    }
}

void TWneScanModeBits::set(Dataset& entries) const {
    if (!active_ || !entries.active()) return;
    // A SCAN_MODE_NAME that names no mode gives -1, and the entry is left unchanged.
    const int position = positions_.value(FieldNamed(entries, "SCAN_MODE_NAME").asString(), -1);
    // SCAN_MODE is a 32-bit field.
    if (position < 0 || position > 30) return;
    const bool browsing = entries.state() == DataSetState::dsBrowse;
    // In browse state this edits and posts the current record itself. An entry already being
    // edited or inserted only gets the field set, and its caller posts it.
    if (browsing) {
        if (entries.isEmpty()) return;
        entries.edit();
    }
    // The bit of the mode's row: position 0 gives 1, position 3 gives 8.
    FieldNamed(entries, "SCAN_MODE").setInteger(qint64(1) << position);
    if (browsing) entries.post();
}

void TWneNetworkBookServices::WneSetScanModeBit(Dataset& entries, Dataset& modes) {
    // A fresh map is built from the mode table on each call, whereas WneSortChannelList builds one
    // map for all its entries.
    TWneScanModeBits(&modes).set(entries);
}

void TWneNetworkBookServices::WneRepairChannelLabels(TSyxBookList& channelBookList,
                                                     Dataset* channelLists) {
    TSyxDeviceConfiguration_cls* device = deviceOfChannelLists(channelLists);
    Dataset* channels = device ? device->workTables[kBookChannel] : nullptr;
    // The channel table is found through the device that owns this channel-list table; without an
    // open one, a warning is logged and the names stay as they are.
    if (!channels || !channels->active()) {
        GmnLog(kLogWarning,
               "Network channel names not repaired: no open Channel List for the table");
        return;
    }
    // The channel book list is rebuilt from the current channels before the entries' references
    // are checked against it by CHAN_BK_ENTRY_ID and RF_LABEL.
    TEdcChannelBookServices::EdcRebuildChannelBookList(*channels, channelBookList);
    TGdbRefIntgrtyServices::FixNetworkReferences(&channelBookList, channelLists, false,
                                                 QStringLiteral("CHAN_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_LABEL"));
}

// ---------------------------------------------------------------- the network rows

namespace {

const QString kCallSystem = QStringLiteral("CALL_SYSTEM");
const QString kPrivacyMode = QStringLiteral("PRIVACY_MODE");
const QString kSounding = QStringLiteral("SOUNDING_INTERVAL");
const QString kPreamble = QStringLiteral("MINIMUM_PREAMBLE");
const QString kDwellTime = QStringLiteral("DWELL_TIME");
const QString kScanFlag = QStringLiteral("SCAN_FLAG");
const QString kPassword = QStringLiteral("BYTES_REC");
const QString kShownPassword = QStringLiteral("DISP_BYTES_REC");

const QString kLabel = QStringLiteral("RF_LABEL");
const QString kScanModeName = QStringLiteral("SCAN_MODE_NAME");
const QString kScanMode = QStringLiteral("SCAN_MODE");
const QString kChannelId = QStringLiteral("CHAN_BK_ENTRY_ID");
const QString kRecNum = QStringLiteral("REC_NUM_ID");
const QString kEntryId = QStringLiteral("REC_ENTRY_ID");
const QString kNetworkId = QStringLiteral("NET_BK_ENTRY_ID");

constexpr int kPrivacyNone = 0;
constexpr int kPrivacyPlain = 3;
constexpr int kSoundingDefault = 4;  // "5.0"

bool editing(const Dataset& t) {
    return t.state() == DataSetState::dsEdit || t.state() == DataSetState::dsInsert;
}

// The code in a field, or -1 when it is empty.
int codeOf(const FieldValue& v) {
    // An empty field reads as -1, below every code, so the rules treat it as no call system or no
    // privacy mode.
    return v.isNull() ? -1 : static_cast<int>(v.toInt());
}

void setIfEmpty(Field& field, qint64 value) {
    if (field.isNull()) field.setInteger(value);
}

}  // namespace

QString TWneNetworkBookServices::WneNetworkMaximumMessage(qint64 maximum) {
    return gbk_text::kNetworkMaximum.arg(maximum);
}

QString TWneNetworkBookServices::WneChannelListMaximumMessage(qint64 maximum) {
    return gbk_text::kNetworkChannelMaximum.arg(maximum);
}

int TWneNetworkBookServices::WneFirstOfferedCallSystem(
    const TWneCallSystemAvailability& availability) {
    // The lowest code that is offered or italic wins; the result is -1 when none is either.
    for (int code = 0; code < kWneCallSystemCount; ++code)
        if (availability[static_cast<size_t>(code)].offered ||
            availability[static_cast<size_t>(code)].italic)
            return code;
    return -1;
}

void TWneNetworkBookServices::WneApplyNetworkDefaults(Dataset& networks,
                                                      int firstOfferedCallSystem) {
    setIfEmpty(networks.fieldByName(kScanFlag), 0);
    Field& callSystem = networks.fieldByName(kCallSystem);
    // When no call system is offered the field may stay empty. Its code is then -1, so sounding is
    // left alone while privacy mode and preamble still default to 0.
    if (callSystem.isNull() && firstOfferedCallSystem >= 0)
        callSystem.setInteger(firstOfferedCallSystem);
    const int code = codeOf(callSystem.value());
    // Only the two ALE call systems get the sounding default.
    if (code == kCallSystemAleZarn || code == kCallSystem3GAle)
        setIfEmpty(networks.fieldByName(kSounding), kSoundingDefault);
    const bool voiceOrRfds = code == kCallSystemVoiceOnly || code == kCallSystemRfds;
    if (!voiceOrRfds) setIfEmpty(networks.fieldByName(kPrivacyMode), kPrivacyNone);
    // DWELL_TIME is set with setFloat, and it gets 0 under every call system, 3G ALE included.
    if (networks.fieldByName(kDwellTime).isNull()) networks.fieldByName(kDwellTime).setFloat(0);
    if (!voiceOrRfds) setIfEmpty(networks.fieldByName(kPreamble), 0);
}

bool TWneNetworkBookServices::WneNetworkCellGreyed(const QString& fieldName,
                                                   const FieldValue& callSystem,
                                                   const FieldValue& privacyMode) {
    const int code = codeOf(callSystem);
    // Worked: with CALL_SYSTEM empty, sounding, privacy mode, preamble and dwell time are all
    // greyed; under 3G ALE, sounding and privacy stay open while preamble and dwell time are
    // greyed. A field not named here is never greyed.
    if (fieldName == kSounding) return code != kCallSystemAleZarn && code != kCallSystem3GAle;
    if (fieldName == kPrivacyMode)
        return code < 0 || code == kCallSystemVoiceOnly || code == kCallSystemRfds ||
               code == kCallSystemOpenSelcall;
    if (fieldName == kShownPassword) {
        const int privacy = codeOf(privacyMode);
        // The shown password is greyed while privacy mode is empty, none or plain, the same cases
        // in which WneApplyPrivacyRules empties it.
        return privacy < 0 || privacy == kPrivacyNone || privacy == kPrivacyPlain;
    }
    if (fieldName == kPreamble)
        return code < 0 || code == kCallSystemVoiceOnly || code == kCallSystemRfds ||
               code == kCallSystem3GAle;
    if (fieldName == kDwellTime) return code < 0 || code == kCallSystem3GAle;
    return false;
}

void TWneNetworkBookServices::WneApplyCallSystemRules(Dataset& networks) {
    // Runs only on a record being edited or inserted; in browse state nothing is cleared.
    if (!editing(networks)) return;
    // Each case empties fields of that call system; other codes, and an empty call system, clear
    // nothing.
    switch (codeOf(networks.fieldByName(kCallSystem).value())) {
        case kCallSystemVoiceOnly:
        case kCallSystemRfds:
            networks.fieldByName(kPrivacyMode).clear();
            networks.fieldByName(kPreamble).clear();
            break;
        case kCallSystemOpenSelcall:
            networks.fieldByName(kPrivacyMode).clear();
            break;
        case kCallSystem3GAle:
            networks.fieldByName(kDwellTime).clear();
            networks.fieldByName(kPreamble).clear();
            networks.fieldByName(kSounding).clear();
            break;
        default:
            break;
    }
}

void TWneNetworkBookServices::WneApplyPrivacyRules(Dataset& networks) {
    if (!editing(networks)) return;
    const int privacy = codeOf(networks.fieldByName(kPrivacyMode).value());
    // Any other privacy mode keeps the password; an empty, none or plain mode clears both the
    // stored and the shown copy.
    if (privacy >= 0 && privacy != kPrivacyNone && privacy != kPrivacyPlain) return;
    networks.fieldByName(kPassword).clear();
    networks.fieldByName(kShownPassword).clear();
}

// ---------------------------------------------------------------- the 3G modes

bool TWneNetworkBookServices::WneIs3GMode(const QByteArray& modeName) {
    // Exact, case-sensitive byte matches on the whole mode name.
    return modeName == "USBW" || modeName == "LSBW" || modeName == "USB 3k" || modeName == "LSB 3k";
}

QByteArray TWneNetworkBookServices::WnePreferred3GMode(const QByteArray& allowedModesName) {
    // Worked: "USB/USBW" gives "USBW"; "USB/LSB" has no 3G mode and gives "USB".
    const QList<QByteArray> modes = allowedModesName.split('/');
    for (const QByteArray& mode : modes)
        if (WneIs3GMode(mode)) return mode;
    return modes.value(0);
}

bool TWneNetworkBookServices::WneModeAllowed(const QByteArray& allowedModesName,
                                             const QByteArray& modeName) {
    // A whole piece must match: "USB" is not allowed by "USBW/LSBW".
    return allowedModesName.split('/').contains(modeName);
}

// ---------------------------------------------------------------- the network channel lists

void TWneNetworkBookServices::WneChannelEntryBeforePost(Dataset& entries,
                                                        const TWneEntryContext& context) {
    Dataset* channels = context.channels;
    // Without an open channel table the entry is posted untouched.
    if (!channels || !channels->active()) return;
    Field& label = entries.fieldByName(kLabel);
    Field& modeName = entries.fieldByName(kScanModeName);
    const QByteArray text = label.asString();
    bool found = false;
    QByteArray allowed;
    // Empty labels and channel ranges are not looked up, so they keep whatever channel id they
    // hold.
    if (!text.isEmpty() && !WneIsChannelRange(text)) {
        const QList<FieldValue> key{FieldValue::bytes(text)};
        const FieldValue id = channels->lookupAll(QStringLiteral("LABEL"), key, kEntryId);
        if (id.isNull()) {
            // A label that names no channel: the entry goes after its post.
            label.clear();
            entries.fieldByName(kChannelId).clear();
            return;
        }
        found = true;
        // The channel's REC_ENTRY_ID becomes the entry's channel id, and its allowed modes feed
        // the mode name below.
        entries.fieldByName(kChannelId).setValue(id);
        allowed =
            channels->lookupAll(QStringLiteral("LABEL"), key, QStringLiteral("ALLOWED_MODES_NAME"))
                .toBytes();
    }
    Dataset* modes = context.modes;
    const bool modesOpen = modes && modes->active();
    // A mode name already set is kept; only an empty one is filled.
    if (modeName.isNull() || modeName.asString().isEmpty()) {
        if (found) {
            // Worked: allowed "USB/USBW" gives "USBW" on a 3G network and "USB", the part before
            // the first '/', elsewhere; a single name is taken whole.
            if (allowed.contains('/'))
                modeName.setString(context.network3G ? WnePreferred3GMode(allowed)
                                                     : allowed.left(allowed.indexOf('/')));
            else
                modeName.setString(allowed);
        } else if (modesOpen) {
            // A range, or an entry without a channel: the radio type's default sideband.
            const int position = SyxRadioType ? SyxRadioType->defaultSidebandIndex : 0;
            const int field = modes->fieldIndex(QStringLiteral("MODE_NAME"));
            // The mode at row defaultSidebandIndex is taken only when that row exists; otherwise
            // the name stays empty.
            if (field >= 0 && position >= 0 && position < modes->recordCount())
                modeName.setString(modes->rowValue(position, field).toBytes());
        }
    }
    // The SCAN_MODE bit follows the mode name as it now stands.
    if (modesOpen) WneSetScanModeBit(entries, *modes);
    // An entry pasted from channels the Network List copied keeps the copied mode.
    const TGbkPastedChannelModes& pasted = TGbkBookEditing::PastedChannelModes();
    // This comes after the scan bit, so the copied SCAN_MODE and mode name overwrite what was just
    // worked out.
    if (TGbkBookEditing::ChannelClipboardMarker() && pasted.requested && pasted.allowedModes != 0) {
        entries.fieldByName(kScanMode).setInteger(pasted.allowedModes);
        modeName.setString(pasted.allowedModesName);
    }
}

bool TWneNetworkBookServices::WneChannelEntryMustGo(Dataset& entries) {
    // Ranges and an empty table never go; an entry goes when its label or RX_FREQ is empty, as
    // after WneChannelEntryBeforePost has cleared an unknown label.
    if (entries.isEmpty()) return false;
    const QByteArray label = entries.fieldByName(kLabel).asString();
    if (WneIsChannelRange(label)) return false;
    return label.isEmpty() || entries.fieldByName(QStringLiteral("RX_FREQ")).isNull();
}

int TWneNetworkBookServices::WneCopyChannelsToClipboard(Dataset& entries,
                                                        const QList<Bookmark>& selected,
                                                        Dataset& channels, Dataset& clipboard) {
    // A pending edit is settled before the cursor moves between bookmarks.
    if (editing(entries)) entries.checkBrowseMode();
    TableStateGuard entryPass(entries);
    entryPass.holdViews();
    const Bookmark entryHere = entries.bookmark();
    TableStateGuard channelPass(channels);
    channelPass.holdViews().keepIndex().cancelOnExit();
    const Bookmark channelHere = channels.bookmark();
    // With no index name, findKey below looks the label up on the channel table's primary index.
    channels.setIndexName(QString());
    TableStateGuard clipboardPass(clipboard);
    clipboardPass.holdViews().cancelOnExit();
    // The clipboard is emptied and the marker cleared before any check, so an empty list, or a
    // copy that fails part way, leaves the marker unset.
    clipboard.emptyTable();
    TGbkBookEditing::ChannelClipboardMarker() = false;
    if (entries.isEmpty()) return 0;

    QList<Bookmark> rows = selected;
    // With nothing selected, the current entry is copied.
    if (rows.isEmpty()) rows << entryHere;
    int copied = 0;
    for (const Bookmark b : rows) {
        if (!b || !entries.gotoBookmark(b)) continue;
        const QByteArray label = entries.fieldByName(kLabel).asString();
        // Entries with no label, ranges, and labels missing from the channel table are skipped and
        // not counted.
        if (label.isEmpty() || WneIsChannelRange(label)) continue;
        if (!channels.findKey({FieldValue::bytes(label)})) continue;
        clipboard.append();
        TGbkBookEditing::CopyRecordFields(clipboard, channels, 0);
        // The channel's own allowed modes are replaced by the entry's SCAN_MODE and mode name, so
        // a paste carries the mode chosen in the network.
        clipboard.fieldByName(QStringLiteral("ALLOWED_MODES"))
            .setValue(entries.fieldByName(kScanMode).value());
        clipboard.fieldByName(QStringLiteral("ALLOWED_MODES_NAME"))
            .setString(entries.fieldByName(kScanModeName).asString());
        clipboard.post();
        ++copied;
    }
    if (channelHere && channels.bookmarkValid(channelHere)) channels.gotoBookmark(channelHere);
    if (entryHere && entries.bookmarkValid(entryHere)) entries.gotoBookmark(entryHere);
    // Set only after every selected entry has been handled; WneChannelEntryBeforePost reads it to
    // keep pasted modes.
    TGbkBookEditing::ChannelClipboardMarker() = true;
    return copied;
}

void TWneNetworkBookServices::WneSortChannelList(Dataset& entries,
                                                 const TWneEntryContext& context) {
    if (editing(entries)) entries.checkBrowseMode();
    if (entries.isEmpty()) return;
    struct Item {
        QByteArray label;
        Bookmark mark;
    };
    std::vector<Item> items;
    items.reserve(static_cast<size_t>(entries.recordCount()));
    const int labelField = entries.fieldIndex(kLabel);
    // Labels and bookmarks are taken by row index before any record changes.
    for (int r = 0; r < entries.recordCount(); ++r)
        items.push_back({entries.rowValue(r, labelField).toBytes(), entries.bookmarkOfRow(r)});
    // Stable: entries of one label keep their order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.label.toLower() < b.label.toLower();
    });

    TableTransaction change(entries);
    {
        TableStateGuard pass(entries);
        pass.holdViews().detachEvents().cancelOnExit();
        Field& number = entries.fieldByName(kRecNum);
        // The numbers are unique within a network: first out of the way, then in order.
        for (size_t i = 0; i < items.size(); ++i) {
            // An entry whose bookmark no longer leads to a record is skipped in both passes.
            if (!entries.gotoBookmark(items[i].mark)) continue;
            entries.edit();
            number.setInteger(-static_cast<qint64>(i) - 1);
            entries.post();
        }
        Dataset* channels = context.channels;
        const bool lookUp = channels && channels->active();
        const TWneScanModeBits scanModeBits(context.modes);
        for (size_t i = 0; i < items.size(); ++i) {
            if (!entries.gotoBookmark(items[i].mark)) continue;
            entries.edit();
            number.setInteger(static_cast<qint64>(i) + 1);
            const QByteArray label = items[i].label;
            // Real labels get their channel id refreshed; an unknown label keeps the id it had.
            if (lookUp && !label.isEmpty() && !WneIsChannelRange(label)) {
                const FieldValue id = channels->lookupAll(QStringLiteral("LABEL"),
                                                          {FieldValue::bytes(label)}, kEntryId);
                if (!id.isNull()) entries.fieldByName(kChannelId).setValue(id);
            }
            // The scan bit is set on the record already in edit, so it goes out with the same
            // post.
            scanModeBits.set(entries);
            entries.post();
        }
    }
    // Reached only when the guarded block ends without an error; a throw inside skips the commit.
    change.commit();
    entries.first();
}

void TWneNetworkBookServices::WneDeleteNetworkChannels(Dataset& channelLists,
                                                       const FieldValue& networkEntryId) {
    // Nothing is deleted for an empty network id or a closed table.
    if (networkEntryId.isNull() || !channelLists.active()) return;
    channelLists.deleteWhere(kNetworkId, networkEntryId);
}
