#include "editors/network_list_services.h"

#include "editors/book_helpers.h"
#include "editors/channel_list_services.h"
#include "profile/dataset.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"

namespace {

// The Control List item that decides whether a call system is offered (0: none).
constexpr int kCallSystemItems[kWneCallSystemCount] = {2001, 2032, 2033, 2035, 2036, 2037,
                                                       0,    2017, 2032, 0,    2052};
constexpr int kItem3GAleOption = 1033;
constexpr int kItem3GAleLicence = 1038;
constexpr int kItemVaf3GAle = 2052;

// The items of a Control List work table (ITEM_ID, VALUE) or of a defaults table (ID,
// DEFAULT_VALUE), read without moving a cursor.
class ControlItems {
  public:
    ControlItems(Dataset& table, bool controlList)
        : table_(table),
          idField_(controlList ? QStringLiteral("ITEM_ID") : QStringLiteral("ID")),
          valueField_(controlList ? QStringLiteral("VALUE") : QStringLiteral("DEFAULT_VALUE")) {}

    // False when the item is missing; raises EConvertError when its value is not an
    // integer.
    bool read(int item, qint64& value) const {
        const FieldValue v = table_.lookup(idField_, {FieldValue::integer(item)}, valueField_);
        if (v.isNull() && !has(item)) {
            GmnLog(kLogWarning,
                   QStringLiteral("Control item %1 is missing; its call system is not offered")
                       .arg(item));
            return false;
        }
        const QByteArray text = v.toBytes();
        if (!ruvo::parseInt(text, value))
            throw EConvertError(
                QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(text)));
        return true;
    }

    // Writes the value into the item's record and posts it; the table's cursor stays
    // where it was.
    void write(int item, const QByteArray& value) {
        const Bookmark back = table_.bookmark();
        if (!table_.locate(idField_, {FieldValue::integer(item)})) return;
        table_.edit();
        table_.fieldByName(valueField_).setString(value);
        table_.post();
        if (back && table_.bookmarkValid(back)) table_.gotoBookmark(back);
    }

  private:
    bool has(int item) const {
        return !table_.lookup(idField_, {FieldValue::integer(item)}, idField_).isNull();
    }

    Dataset& table_;
    QString idField_;
    QString valueField_;
};

// The device that holds the channel-list table, or null.
TSyxDeviceConfiguration_cls* deviceOfChannelLists(const Dataset* channelLists) {
    if (!channelLists) return nullptr;
    for (TSyxDeviceConfiguration_cls* cfg : SyxDeviceTable)
        if (cfg && cfg->workTables[kBookNetworkChannels] == channelLists) return cfg;
    return nullptr;
}

}  // namespace

QByteArray TWneNetworkBookServices::WneMaskPassword(const QByteArray& text) {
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
    Dataset*& net = cfg.workTables[kBookNetwork];
    Dataset*& list = cfg.workTables[kBookNetworkChannels];
    TGdbDBCommonServices::CreateWorkCopy(slot, *templates.NetwBk00, net);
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
    TGdbDBCommonServices::LinkMasterDetail(QStringLiteral("REC_ENTRY_ID"), *net, *list);
    networks = net;
    channelLists = list;
}

void TWneNetworkBookServices::WneGetCallSystemAvailability(
    TWneCallSystemAvailability& availability) {
    TSyxDeviceConfiguration_cls* device = SyxBookDevice[kBookControl];
    Dataset* control = device ? device->workTables[kBookControl] : nullptr;
    const bool haveControlList = control && control->active();
    // The defaults are read through a dataset of their own, so that a filter another
    // routine left on the shared defaults table hides no item here.
    std::unique_ptr<Dataset> defaults;
    if (!haveControlList) {
        Dataset* shared = GdbCurrentDefaultsTable();
        if (!shared)
            throw EDatabaseError(QStringLiteral("The radio type has no default Control List"));
        defaults = std::make_unique<Dataset>(shared->database(), shared->tableName());
        defaults->open();
    }
    ControlItems items(haveControlList ? *control : *defaults, haveControlList);

    if (haveControlList) {
        qint64 value = -1;
        bool known = items.read(kItem3GAleOption, value);
        if (known && value != 0) known = items.read(kItem3GAleLicence, value);
        qint64 vaf = 0;
        if (known && value == 0 && items.read(kItemVaf3GAle, vaf) && (vaf == 1 || vaf == 3))
            items.write(kItemVaf3GAle, QByteArrayLiteral("2"));
    }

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
    availability[kCallSystemVoiceOnly] = {true, false};
    availability[kCallSystemOpenSelcall] = availability[kCallSystemHalvernSelcall];
}

void TWneNetworkBookServices::WneSetScanModeBit(Dataset& entries, Dataset& modes) {
    if (!entries.active() || !modes.active()) return;
    const QByteArray name = entries.fieldByName(QStringLiteral("SCAN_MODE_NAME")).asString();
    const int modeName = modes.fieldIndex(QStringLiteral("MODE_NAME"));
    int position = -1;
    for (int r = 0; r < modes.recordCount() && modeName >= 0; ++r) {
        if (modes.rowValue(r, modeName).toBytes() == name) {
            position = r;
            break;
        }
    }
    // SCAN_MODE is a 32-bit field.
    if (position < 0 || position > 30) return;
    const bool browsing = entries.state() == DataSetState::dsBrowse;
    if (browsing) {
        if (entries.isEmpty()) return;
        entries.edit();
    }
    entries.fieldByName(QStringLiteral("SCAN_MODE")).setInteger(qint64(1) << position);
    if (browsing) entries.post();
}

void TWneNetworkBookServices::WneRepairChannelLabels(TSyxBookList& channelBookList,
                                                     Dataset* channelLists) {
    TSyxDeviceConfiguration_cls* device = deviceOfChannelLists(channelLists);
    Dataset* channels = device ? device->workTables[kBookChannel] : nullptr;
    if (!channels || !channels->active()) {
        GmnLog(kLogWarning,
               "Network channel names not repaired: no open Channel List for the table");
        return;
    }
    TEdcChannelBookServices::EdcRebuildChannelBookList(*channels, channelBookList);
    TGdbRefIntgrtyServices::FixNetworkReferences(&channelBookList, channelLists, false,
                                                 QStringLiteral("CHAN_BK_ENTRY_ID"),
                                                 QStringLiteral("RF_LABEL"));
}
