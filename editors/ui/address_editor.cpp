/*
 * Edits the Address List of the device that holds it, as a grid over that device's work table. The
 * constructor builds the grid, the shared book utilities and the network lookup, then attachTables
 * reloads the tables, wires the table events and resolves name references to entry ids. setUpGrid
 * defines the columns in the Column enum order. The call type of each row drives FieldApplies,
 * which decides which fields are read-only, cleared or checked. The store handlers and beforePost
 * keep each reference name together with its entry id. Edit commands, find, clipboard and access
 * editing go through the TGbkBookUtilities_cls instance, which the grid, the keys and the table
 * events share.
 */
#include "editors/ui/address_editor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSet>
#include <QVBoxLayout>

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/editor_strings.h"
#include "editors/network_list_services.h"
#include "editors/network_lookup.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/main_window_access.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/utilities.h"

// Set in the constructor. As a QPointer it becomes null once the form is destroyed.
QPointer<TAdbAddressBookEdit_Form> AdbAddressBookEdit_Form;

namespace {

const QString kName = QStringLiteral("STATION_NAME");
const QString kCallType = QStringLiteral("CALL_TYPE");
const QString kAddress = QStringLiteral("CALL_ADDRESS");
const QString kMessage = QStringLiteral("MESSAGE");
const QString kNetwork = QStringLiteral("RF_ADR_NETW_NAME");
const QString kChannel = QStringLiteral("RF_ADR_NET_LIST_LABEL");
const QString kMode = QStringLiteral("RF_ADR_SCAN_MODE_NAME");
const QString kPhoneLink = QStringLiteral("RF_ADR_TELECOM_NAME");
const QString kNetworkId = QStringLiteral("NET_BK_ENTRY_ID");
const QString kChannelId = QStringLiteral("NETW_LIST_ENTRY_ID");
const QString kPhoneLinkId = QStringLiteral("TEL_BK_ENTRY_ID");
const QString kAccess = QStringLiteral("Access_Rights");
// The network, channel and mode name and id fields, handed to the lookup so that it writes both
// names and ids into this list's columns.
const TGbkNetworkReferenceFields kReferences{kNetwork, kNetworkId, kChannel, kChannelId, kMode};

// The values are the grid's column indexes, so their order must match the column order given in
// setUpGrid.
enum Column : int {
    colName = 0,
    colCallType,
    colAddress,
    colMessage,
    colNetwork,
    colChannel,
    colMode,
    colPhoneLink,
    colAccess
};

constexpr int kMessageCall = 5;
constexpr int kPhoneCall = 6;
constexpr int kRfdsEmergency = 7;
constexpr int kPhoneNumberLength = 40;
constexpr int kAddressLength = 47;
constexpr int kSingleAddressLength = 15;
// Used by CheckAddress: at most 5 distinct group prefixes, 15 characters for a single address and
// 47 for a group.
constexpr int kMaxGroups = 5;

// A negative slot means no device holds the Address List, and attachTables then leaves the grid
// without a table.
int addressSlot() {
    return SyxDeviceSlotOf(kBookAddress);
}

// The longest message the data limits allow now (0: the field's size).
int maximumMessageLength() {
    // A positive limit is capped at 100. For example, a limit of 160 gives 100 and a limit of 40
    // gives 40. A missing limit or a limit of zero or less gives 0.
    return GlmBkDataLimits && GlmBkDataLimits->maxMessageLength > 0
               ? static_cast<int>(std::min<qint32>(GlmBkDataLimits->maxMessageLength, 100))
               : 0;
}

// "SL  - Selective TAB 0" ... for every call type that has a code.
QStringList callTypeItems() {
    // Call types 0 to 11 are tried, and a type whose code is empty is left out of the list. Each
    // item ends with a tab and the call type's number.
    QStringList items;
    for (int n = 0; n <= 11; ++n) {
        const TQuorvCallTypeName_rec name =
            QuorvLngGlobalConst ? QuorvLngGlobalConst->callType(n) : TQuorvCallTypeName_rec{};
        if (name.code.isEmpty()) continue;
        items << name.code + name.display + QLatin1Char('\t') + QString::number(n);
    }
    return items;
}

// A null call type gives -1, and every rule here treats a negative value as a row with no call
// type.
int callTypeOf(Dataset& t) {
    const Field& f = t.fieldByName(kCallType);
    return f.isNull() ? -1 : static_cast<int>(f.asInteger());
}

// The fields that a call type does not use, emptied when it is chosen.
const QStringList& referenceFields() {
    static const QStringList fields{kAddress,   kMessage, kNetwork,   kNetworkId,  kChannel,
                                    kChannelId, kMode,    kPhoneLink, kPhoneLinkId};
    return fields;
}

// FieldApplies knows only the name fields, so each id field is judged by its name field. For
// example, NETW_LIST_ENTRY_ID follows RF_ADR_NET_LIST_LABEL.
QString ownerField(const QString& field) {
    if (field == kNetworkId) return kNetwork;
    if (field == kChannelId) return kChannel;
    if (field == kPhoneLinkId) return kPhoneLink;
    return field;
}

// Example for call type 1: the address is cleared (it does not apply), the message is cleared
// (only types 0, 2, 5 and 11 keep it), the mode is cleared (it never applies) and the phone link
// and its id are cleared. The network and channel stay.
void clearFieldsNotApplying(Dataset& t, int callType) {
    for (const QString& f : referenceFields())
        if (!TAdbAddressBookEdit_Form::FieldApplies(ownerField(f), callType))
            t.fieldByName(f).clear();
}

}  // namespace

// The lookup is created before attachTables and setUpGrid, because setUpGrid builds its drop-downs
// from it. attachTables comes before setUpGrid because it creates phoneLinks_, which the phone
// link editor is given. The predicate passed to the utilities holds only on the name column of a
// non-empty table in browse state.
TAdbAddressBookEdit_Form::TAdbAddressBookEdit_Form(QWidget* parent) : TRuvoGridEditorForm(parent) {
    setObjectName(QStringLiteral("AdbAddressBookEdit_Form"));
    setWindowTitle(gbk_text::kAddressListCaption);
    AdbAddressBookEdit_Form = this;
    AddressBook_wwDBGrid = new DataGrid(this);
    AddressBook_wwDBGrid->setObjectName(QStringLiteral("AdbAddress_Grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(AddressBook_wwDBGrid);

    Dataset* clipboard = GdbClipboard().Addresses;
    if (clipboard) TGdbDBCommonServices::EnsureRecNumIndex(*clipboard, kName);
    utilities_ = new TGbkBookUtilities_cls(
        kBookAddress, std::nullopt, nullptr, &TGbkBookEditing::CopyRecordFields,
        [](DataGrid& grid) {
            const Dataset* t = grid.dataset();
            return grid.currentColumn() == colName && t && t->active() && !t->isEmpty() &&
                   t->state() == DataSetState::dsBrowse;
        },
        clipboard, AddressBook_wwDBGrid, this);
    utilities_->editorKeyDown = [this](QKeyEvent& key) { return gridKeys(key); };
    lookup_ = std::make_unique<TGbkNetworkLookup>();
    attachTables();
    setUpGrid();
    if (Dataset* t = AddressTable()) t->first();
    utilities_->EnableGridEditing();
    THlpHelp_cls::AssignHelpContexts(this);
    // The clipboard table is added only when the list is empty, so repeated construction does not
    // add it twice.
    if (clipboardTables.isEmpty() && clipboard) clipboardTables << clipboard;

    connect(AddressBook_wwDBGrid, &DataGrid::titleClicked, this, [this](int column) {
        const Dataset* t = AddressTable();
        // The title of any column except the call type opens the find dialog, and only when there
        // are rows to search.
        if (t && !t->isEmpty() && column != colCallType) AdbShowFindDialog();
    });
    connect(AddressBook_wwDBGrid, &DataGrid::currentCellChanged, this,
            [this](int row, int column, int previousRow, int previousColumn) {
                // Leaving a column within the same row runs the address check. A move to another
                // row only runs enterCell for the new cell.
                if (row == previousRow && column != previousColumn) leaveCell(previousColumn);
                if (row != previousRow || column != previousColumn) enterCell(column);
            });
    connect(AddressBook_wwDBGrid, &DataGrid::cellEdited, this,
            [this] { utilities_->MarkBookModified(kBookAddress); });
}

TAdbAddressBookEdit_Form::~TAdbAddressBookEdit_Form() {
    // The table events are unhooked before the grid lets go of the table, so no handler bound to
    // this form runs after it is gone.
    detachTable();
    AddressBook_wwDBGrid->setDataset(nullptr);
}

Dataset* TAdbAddressBookEdit_Form::AddressTable() const {
    return AddressBook_wwDBGrid ? AddressBook_wwDBGrid->dataset() : nullptr;
}

// ---------------------------------------------------------------- rules

bool TAdbAddressBookEdit_Form::FieldApplies(const QString& field, int callType) {
    // Name, call type and access always apply. When there is no call type (negative) or the call
    // type is 4, nothing else applies. Example for type 7: the address, message, mode and phone
    // link do not apply, while the network and channel do. Any field not named here applies.
    if (field == kName || field == kCallType || field == kAccess) return true;
    if (callType < 0 || callType == 4) return false;
    if (field == kAddress) return callType != 1 && callType != kRfdsEmergency;
    if (field == kMessage) return callType == 0 || callType == 2 || callType == 5 || callType == 11;
    if (field == kNetwork || field == kChannel) return callType != kPhoneCall;
    if (field == kMode) return false;
    if (field == kPhoneLink) return callType == kPhoneCall;
    return true;
}

QString TAdbAddressBookEdit_Form::CheckAddress(const QByteArray& address, QByteArray& cut) {
    cut.clear();
    // The parts: cut at the first ",", else the first ";", else the first ":".
    QList<QByteArray> parts;
    // The separator is chosen again for each remaining piece, with "," anywhere first. For
    // example, "A;B,C" splits at the comma into "A;B" and "C", and "A;B" stays whole because only
    // the rest is split again.
    QByteArray rest = address;
    for (;;) {
        qsizetype at = rest.indexOf(',');
        if (at < 0) at = rest.indexOf(';');
        if (at < 0) at = rest.indexOf(':');
        if (at < 0) break;
        parts << rest.left(at);
        rest = rest.mid(at + 1);
    }
    parts << rest;
    // More than 5 parts is allowed as long as the parts share at most 5 distinct
    // first-three-character prefixes, compared without regard to case.
    if (parts.size() > kMaxGroups) {
        QSet<QByteArray> groups;
        for (const QByteArray& p : parts) groups << p.left(3).toUpper();
        if (groups.size() > kMaxGroups) return gbk_text::kTooManyGroupAddresses;
    }
    const int limit = parts.size() == 1 ? kSingleAddressLength : kAddressLength;
    int sum = 0;
    for (const QByteArray& part : parts) {
        const QByteArray trimmed = part.trimmed();
        // Each trimmed part counts as its length rounded up to a multiple of 3. For example, 4
        // characters count 6, 3 count 3 and an empty part counts 0.
        sum += static_cast<int>((trimmed.size() + 2) / 3 * 3);
        if (sum > limit) {
            // A single address that is too long is not an error: cut receives its first 15
            // characters, untrimmed. For example, 16 characters count 18, which is over 15, so it
            // is cut. 14 characters count 15 and pass.
            if (parts.size() == 1) {
                cut = address.left(kSingleAddressLength);
                return QString();
            }
            return gbk_text::kGroupAddressTooLong.arg(ruvo::cp1252ToString(address)).arg(limit);
        }
        // The spaces check is made only after the part has passed the length check, so a long
        // group reports its length first.
        if (trimmed.contains(' '))
            return gbk_text::kNoSpacesInAddress.arg(ruvo::cp1252ToString(trimmed));
    }
    return QString();
}

// Reads the value of any row without moving the table's current record, so the grey-out and
// read-only rules can ask about each painted row.
int TAdbAddressBookEdit_Form::callTypeOfRow(int row) const {
    const Dataset* t = AddressTable();
    if (!t) return -1;
    const FieldValue v = t->rowValue(row, t->fieldIndex(kCallType));
    return v.isNull() ? -1 : static_cast<int>(v.toInt());
}

// ---------------------------------------------------------------- set-up

void TAdbAddressBookEdit_Form::setUpGrid() {
    DataGrid* grid = AddressBook_wwDBGrid;
    // The network drop-down lists network names. The channel drop-down shows label and scan mode
    // and opens to the right.
    auto* networks = new LookupComboEditor(lookup_->Networks(), {{QStringLiteral("NETW_NAME"), 0}},
                                           QStringLiteral("NETW_NAME"));
    auto* channels = new LookupComboEditor(
        lookup_->ChannelEntries(),
        {{QStringLiteral("RF_LABEL"), 0}, {QStringLiteral("SCAN_MODE_NAME"), 0}},
        QStringLiteral("RF_LABEL"));
    channels->setDropDownAlignment(Qt::AlignRight);
    auto* links = new LookupComboEditor(phoneLinks_.get(), {{QStringLiteral("TELECOM_NAME"), 0}},
                                        QStringLiteral("TELECOM_NAME"));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    grid->setColumns({
        GridColumn(kName, gbk_text::kColumnStationName),
        GridColumn(kCallType, gbk_text::kColumnCallType)
            .setAlignment(left)
            .setEditor(new ComboCellEditor(callTypeItems()))
            .setStore([this](Dataset& t, const QString& text) { storeCallType(t, text); }),
        GridColumn(kAddress, gbk_text::kColumnCallAddress, 23)
            .setEditor(new TextCellEditor(kAddressLength)),
        GridColumn(kMessage, gbk_text::kColumnMessage, 12)
            .setEditor(new TextCellEditor(maximumMessageLength())),
        GridColumn(kNetwork, gbk_text::kColumnAddressNetwork, 10)
            .setEditor(networks)
            .setStore([this](Dataset& t, const QString& text) { storeNetwork(t, text); }),
        GridColumn(kChannel, gbk_text::kColumnChannel, 10)
            .setEditor(channels)
            .setStore([this](Dataset& t, const QString& text) { storeChannel(t, text); }),
        GridColumn(kMode, gbk_text::kColumnMode, 6).setReadOnly(),
        GridColumn(kPhoneLink, gbk_text::kColumnPhoneLink, 10)
            .setEditor(links)
            .setStore([this](Dataset& t, const QString& text) { storePhoneLink(t, text); }),
        GridColumn(kAccess, gbk_text::kColumnAccessRights)
            .setEditor(new DialogCellEditor([this](DataGrid&, int, int) { StartRecAccessDlg(); })),
    });
    // Grey-out and read-only follow different rules. For example, a channel cell is grey while the
    // row has no network, but FieldApplies alone decides whether it can be edited. A row with no
    // call type greys its network but not its message.
    grid->greyOutRule = [this](int row, int column) {
        const Dataset* t = AddressTable();
        if (!t) return false;
        const int type = callTypeOfRow(row);
        switch (column) {
            case colAddress:
                return type == 1 || type == kRfdsEmergency;
            case colMessage:
                return !FieldApplies(kMessage, type) && type >= 0;
            case colNetwork:
                return type == kPhoneCall || type < 0;
            case colChannel:
            case colMode:
                return t->rowValue(row, t->fieldIndex(kNetwork)).toBytes().isEmpty();
            case colPhoneLink:
                return type != kPhoneCall;
            default:
                return false;
        }
    };
    // The cells that do not apply take the focus but cannot be changed.
    grid->readOnlyRule = [this](int row, int column) {
        const QString field = AddressBook_wwDBGrid->fieldNameOf(column);
        return !FieldApplies(field, callTypeOfRow(row));
    };
    grid->setInsertAllowed(true);
    grid->columnSizer = [this](int clientWidth) { sizeColumns(clientWidth); };
    grid->sizeColumns();
}

// Without a device slot or device table the grid gets no table, and every method that needs
// AddressTable() returns early.
void TAdbAddressBookEdit_Form::attachTables() {
    const int slot = addressSlot();
    if (slot < 0 || !SyxDeviceTable[slot]) {
        AddressBook_wwDBGrid->setDataset(nullptr);
        return;
    }
    AdbReloadDeviceTables(slot);
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    Dataset* addresses = cfg.workTables[kBookAddress];
    Dataset* links = cfg.workTables[kBookPhoneLink];
    // Made only once, as a second dataset on the phone link table so that its cursor moves on its
    // own. The drop-down and the id lookups in beforePost use it.
    if (!phoneLinks_ && links) {
        phoneLinks_ = std::make_unique<Dataset>(links->database(), links->tableName());
        phoneLinks_->open();
        phoneLinks_->setIndexName(QStringLiteral("REC_NUM_ID"));
    }
    const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
    // The channel entry ids are brought in line with the channel list, matched by label, before
    // the address references are resolved against them.
    if (rf.channels && rf.slot >= 0)
        TGdbRefIntgrtyServices::FixEntryIds(*rf.channels,
                                            GbkDeviceConfiguration(rf.slot).bookLists[kBookChannel],
                                            QStringLiteral("LABEL"));
    utilities_->WireTableEvents(
        *addresses, [](qint64 maximum) { return gbk_text::kAddressMaximum.arg(maximum); },
        [](Dataset& t) {
            // Each new record receives a fresh unique REC_ENTRY_ID.
            t.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
        },
        [this](Dataset& t) { beforePost(t); },
        [this](Dataset& t) {
            // An address without a name goes again at once.
            if (t.fieldByName(kName).asString().isEmpty())
                t.deleteRecord();
            else if (t.recordCount() == 1)
                utilities_->UpdateGridEditMode();
        });
    // The table must be set on the grid before resolveReferences, which reaches it through
    // AddressTable().
    AddressBook_wwDBGrid->setDataset(addresses);
    resolveReferences();
    LoadListAccess(kBookAddress);
}

void TAdbAddressBookEdit_Form::detachTable() {
    Dataset* t = AddressTable();
    if (!t) return;
    // Keeps only the calc-fields handler, so calculated fields still work while this form's
    // handlers are removed.
    const auto calc = t->events.onCalcFields;
    t->events = DatasetEventSet{};
    t->events.onCalcFields = calc;
}

void TAdbAddressBookEdit_Form::resolveReferences() {
    Dataset* addresses = AddressTable();
    // Skipped unless the table is browsing, so a record being edited is never changed under the
    // user.
    if (!addresses || addresses->state() != DataSetState::dsBrowse) return;
    const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookAddress];
    Dataset* links = cfg ? cfg->workTables[kBookPhoneLink] : nullptr;
    bool done = false;
    AdbResolveReferences(
        addresses, rf.networks, done, links,
        rf.slot >= 0 ? &GbkDeviceConfiguration(rf.slot).bookLists[kBookChannel] : nullptr,
        rf.channelLists);
    lookup_->Refresh();
    if (phoneLinks_) phoneLinks_->refresh();
}

// ---------------------------------------------------------------- record rules

void TAdbAddressBookEdit_Form::beforePost(Dataset& t) {
    const int type = callTypeOf(t);
    // With a phone call or no call type, the network and channel go. Because the network is then
    // empty, the next step also clears the mode, so a phone call keeps only its phone link.
    if (type == kPhoneCall || type < 0)
        for (const QString& f : {kNetworkId, kChannelId, kNetwork, kChannel})
            t.fieldByName(f).clear();
    if (t.fieldByName(kNetwork).asString().isEmpty())
        for (const QString& f : {kChannel, kChannelId, kMode}) t.fieldByName(f).clear();
    if (type != kPhoneCall)
        for (const QString& f : {kPhoneLinkId, kPhoneLink}) t.fieldByName(f).clear();
    if (type == kRfdsEmergency) t.fieldByName(kAddress).clear();
    // The ids follow the names chosen.
    const QByteArray network = t.fieldByName(kNetwork).asString();
    if (!network.isEmpty()) {
        const double id = lookup_->NetworkId(network);
        // A network that the lookup does not find (id 0) leaves the stored id as it was.
        if (id != 0) t.fieldByName(kNetworkId).setFloat(id);
    }
    const QByteArray link = t.fieldByName(kPhoneLink).asString();
    if (!link.isEmpty() && phoneLinks_) {
        const FieldValue id =
            phoneLinks_->lookupAll(QStringLiteral("TELECOM_NAME"), {FieldValue::bytes(link)},
                                   QStringLiteral("REC_ENTRY_ID"));
        if (!id.isNull()) t.fieldByName(kPhoneLinkId).setValue(id);
    }
    // A record with no call type is stored as type 0, with the fields that type 0 does not use
    // emptied.
    if (type < 0) {
        t.fieldByName(kCallType).setInteger(0);
        clearFieldsNotApplying(t, 0);
    }
    // An ALE network takes its addresses in capitals.
    if (!network.isEmpty() && lookup_->CallSystemOf(network) == kCallSystemAleZarn)
        t.fieldByName(kAddress).setString(t.fieldByName(kAddress).asString().toUpper());
    // A group address the radio cannot take is not kept.
    if (callTypeOf(t) != kPhoneCall && !t.fieldByName(kName).asString().isEmpty()) {
        QByteArray cut;
        const QString error = CheckAddress(t.fieldByName(kAddress).asString(), cut);
        if (!cut.isEmpty()) t.fieldByName(kAddress).setString(cut);
        // Any cut is written first, then the error is thrown as EDatabaseError out of this
        // before-post handler.
        if (!error.isEmpty()) throw EDatabaseError(error);
    }
}

void TAdbAddressBookEdit_Form::storeCallType(Dataset& t, const QString& text) {
    // An empty choice clears the call type and the fields listed. The network name and its id are
    // not in that list.
    if (text.isEmpty()) {
        t.fieldByName(kCallType).clear();
        for (const QString& f :
             {kAddress, kMessage, kChannel, kChannelId, kMode, kPhoneLink, kPhoneLinkId})
            t.fieldByName(f).clear();
        return;
    }
    const int type = text.toInt();
    t.fieldByName(kCallType).setInteger(type);
    clearFieldsNotApplying(t, type);
    if (type == kPhoneCall) {
        const QByteArray address = t.fieldByName(kAddress).asString();
        // Example: a 45-character address chosen as a phone call is cut to its first 40 characters
        // after the message is shown.
        if (address.size() > kPhoneNumberLength) {
            RuvoPrompts().messageBox(gbk_text::kTruncatingAddress.arg(kPhoneNumberLength),
                                     gbk_text::kInvalidAddressCaption, MsgIcon::None, mbOK);
            t.fieldByName(kAddress).setString(address.left(kPhoneNumberLength));
        }
    }
}

void TAdbAddressBookEdit_Form::storeNetwork(Dataset& t, const QString& name) {
    // The name is converted to a CP1252 byte string, and the lookup stores it with the matching id
    // into the fields of kReferences.
    lookup_->StoreNetwork(t, ruvo::stringToCp1252(name), kReferences);
}

void TAdbAddressBookEdit_Form::storeChannel(Dataset& t, const QString& label) {
    lookup_->StoreChannel(t, ruvo::stringToCp1252(label), kReferences);
}

void TAdbAddressBookEdit_Form::storePhoneLink(Dataset& t, const QString& name) {
    const QByteArray chosen = ruvo::stringToCp1252(name);
    // An empty choice, or a missing or empty phone link table, clears both the name and its id.
    if (chosen.isEmpty() || !phoneLinks_ || phoneLinks_->isEmpty()) {
        t.fieldByName(kPhoneLink).clear();
        t.fieldByName(kPhoneLinkId).clear();
        return;
    }
    t.fieldByName(kPhoneLink).setString(chosen);
    // The id comes from phoneLinks_'s current record. It is not looked up by the chosen name.
    t.fieldByName(kPhoneLinkId)
        .setValue(phoneLinks_->fieldByName(QStringLiteral("REC_ENTRY_ID")).value());
}

void TAdbAddressBookEdit_Form::clearReference(int column) {
    Dataset* t = AddressTable();
    if (!t || t->isEmpty()) return;
    t->edit();
    QStringList fields;
    // Clearing a network also clears its channel and mode. Any column other than network or
    // channel clears the phone link.
    if (column == colNetwork)
        fields = {kNetwork, kNetworkId, kChannel, kChannelId, kMode};
    else if (column == colChannel)
        fields = {kChannelId, kChannel, kMode};
    else
        fields = {kPhoneLink, kPhoneLinkId};
    for (const QString& f : fields) t->fieldByName(f).clear();
    utilities_->MarkBookModified(kBookAddress);
    AddressBook_wwDBGrid->refreshCells();
}

// ---------------------------------------------------------------- cells and keys

void TAdbAddressBookEdit_Form::enterCell(int column) {
    // The message takes the length the Control List allows at the time.
    if (auto* editor = dynamic_cast<TextCellEditor*>(AddressBook_wwDBGrid->cellEditor(colMessage)))
        editor->setMaxLength(maximumMessageLength());
    Dataset* t = AddressTable();
    if (!t || t->isEmpty()) return;
    if (auto* editor = dynamic_cast<TextCellEditor*>(AddressBook_wwDBGrid->cellEditor(colAddress)))
        editor->setMaxLength(callTypeOf(*t) == kPhoneCall ? kPhoneNumberLength : kAddressLength);
    if (column == colNetwork) {
        lookup_->Networks()->refresh();
    } else if (column == colChannel || column == colMode) {
        // The channels offered are the chosen network's, without its ranges.
        lookup_->Refresh();
        lookup_->ShowChannelsOf(lookup_->NetworkId(t->fieldByName(kNetwork).asString()));
    } else if (column == colPhoneLink && phoneLinks_) {
        phoneLinks_->refresh();
    }
}

void TAdbAddressBookEdit_Form::leaveCell(int column) {
    if (column == colAddress || column == colMessage || column == colNetwork ||
        column == colChannel || column == colPhoneLink)
        addressCheck();
}

void TAdbAddressBookEdit_Form::addressCheck() {
    Dataset* t = AddressTable();
    // checking_ blocks re-entry, because moving to the name column below fires currentCellChanged,
    // and that calls leaveCell again. Phone numbers are never checked.
    if (!t || t->isEmpty() || checking_ || callTypeOf(*t) == kPhoneCall) return;
    QByteArray cut;
    const QString error = CheckAddress(t->fieldByName(kAddress).asString(), cut);
    if (error.isEmpty() && cut.isEmpty()) return;
    checking_ = true;
    if (!cut.isEmpty()) {
        t->edit();
        t->fieldByName(kAddress).setString(cut);
        AddressBook_wwDBGrid->refreshCells();
    }
    if (!error.isEmpty())
        RuvoPrompts().messageBox(error, gbk_text::kAddressErrorCaption, MsgIcon::Error, mbOK);
    // After a cut or an error the focus goes back to the name column of the same row.
    AddressBook_wwDBGrid->setCurrentColumn(colName);
    checking_ = false;
}

bool TAdbAddressBookEdit_Form::gridKeys(QKeyEvent& key) {
    // The keypad flag is ignored, so keypad Enter counts as Enter. Any other modifier leaves the
    // key to the grid.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    Dataset* t = AddressTable();
    if (!t || !t->active() || mods != Qt::NoModifier) return false;
    DataGrid* grid = AddressBook_wwDBGrid;
    const int column = grid->currentColumn();
    if (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // The row ends at the network, or for a message call at the phone link: on to the
        // first column, and the key counts as Down (the next row, or a new one below the
        // last).
        const bool message = callTypeOf(*t) == kMessageCall;
        if (column != (message ? colPhoneLink : colNetwork)) return false;
        grid->setCurrentColumn(colName);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // Returning true tells the utilities that the key was handled, so the grid does not act on
        // the Tab or Enter itself.
        QCoreApplication::sendEvent(grid, &down);
        return true;
    }
    if (key.key() != Qt::Key_Delete || t->isEmpty()) return false;
    // Delete in a reference cell empties the reference (the network drops the channel
    // with it).
    if (column != colNetwork && column != colChannel && column != colPhoneLink) return false;
    // The Delete key is swallowed without any change when the reference does not apply to the
    // row's call type.
    if (!FieldApplies(AddressBook_wwDBGrid->fieldNameOf(column), callTypeOf(*t))) return true;
    clearReference(column);
    return true;
}

// ---------------------------------------------------------------- operations

void TAdbAddressBookEdit_Form::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // A pending edit is posted before the table is detached and attached again. The reattach
    // reloads the device tables and resolves the references.
    utilities_->PostIfEditing();
    detachTable();
    attachTables();
    if (Dataset* t = AddressTable()) t->first();
    utilities_->EnableGridEditing();
}

void TAdbAddressBookEdit_Form::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    utilities_->PostIfEditing();
}

void TAdbAddressBookEdit_Form::UpdateLocalEditMenu() {
    // With a main window present, only the editor that owns the active window updates the edit
    // actions.
    if (RuvoMainWindow() && !utilities_->OwnerIsActive()) return;
    RuvoEnableEditActions(editEnabled);
}

bool TAdbAddressBookEdit_Form::CellMustBeGreyOut(const QString& fieldName) const {
    const Dataset* t = AddressTable();
    if (!t || t->isEmpty()) return false;
    const int column = AddressBook_wwDBGrid->columnOf(fieldName);
    // Asks about the current row only. A field with no column (-1) is never grey.
    return column >= 0 && AddressBook_wwDBGrid->greyOutRule(t->currentRow(), column);
}

void TAdbAddressBookEdit_Form::EnableGridEditing() {
    utilities_->EnableGridEditing();
}

bool TAdbAddressBookEdit_Form::EditCommandAvailable(TRuvoEditCommand command) const {
    (void)command;
    // Every command counts as available as soon as a table is attached. The command itself is not
    // checked.
    return AddressTable() != nullptr;
}

void TAdbAddressBookEdit_Form::RunEditCommand(TRuvoEditCommand command) {
    switch (command) {
        case ecCut:
            AdbCut_BitBtnClick();
            break;
        case ecCopy:
            AdbCopy_BitBtnClick();
            break;
        case ecPaste:
            AdbPaste_BitBtnClick();
            break;
        case ecDelete:
            AdbDelete_BitBtnClick();
            break;
        case ecSelectAll:
            utilities_->SelectAllRecords(colName);
            break;
        case ecFind:
            AdbShowFindDialog();
            break;
        case ecSortList:
            AdbASCIISortRec_BitBtnClick();
            break;
        case ecClearList:
            AdbClearBook_BitBtnClick();
            break;
        case ecAccessList:
            AdbBkAccessRights_BitBtnClick();
            break;
        case ecAccessEntry:
            AdbEdRecAccsRigths_BitBtnClick();
            break;
        case ecAccessField:
            AdbEdFieldAccsRights_BitBtnClick();
            break;
    }
}

void TAdbAddressBookEdit_Form::AdbCut_BitBtnClick() {
    utilities_->CutSelection();
}

void TAdbAddressBookEdit_Form::AdbCopy_BitBtnClick() {
    utilities_->CopySelection();
}

void TAdbAddressBookEdit_Form::AdbPaste_BitBtnClick() {
    utilities_->PasteRecords();
}

void TAdbAddressBookEdit_Form::AdbDelete_BitBtnClick() {
    utilities_->DeleteSelection();
}

void TAdbAddressBookEdit_Form::AdbClearBook_BitBtnClick() {
    // Nothing more happens unless the list was actually cleared.
    if (!utilities_->ClearList(true)) return;
    // The access words of the list's fields go with it.
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookAddress];
    if (!cfg || !GstGlobalConst) return;
    const int first = GstGlobalConst->fieldAccessIndex(kName);
    // Zeroes up to ten field access words from the name field's index onward, staying inside
    // kFieldAccessCount. For example, index 30 clears 30 to 39, and a negative index clears none.
    for (int i = first; i >= 0 && i < first + 10 && i < kFieldAccessCount; ++i)
        cfg->fieldAccess[static_cast<size_t>(i)] = 0;
}

void TAdbAddressBookEdit_Form::AdbASCIISortRec_BitBtnClick() {
    utilities_->RenumberRecords();
}

void TAdbAddressBookEdit_Form::AdbBkAccessRights_BitBtnClick() {
    utilities_->EditListAccess();
}

void TAdbAddressBookEdit_Form::AdbEdRecAccsRigths_BitBtnClick() {
    if (Dataset* t = AddressTable())
        utilities_->EditEntryAccess(*t, QStringLiteral("SYS_REC"), kName);
}

void TAdbAddressBookEdit_Form::AdbEdFieldAccsRights_BitBtnClick() {
    utilities_->EditFieldAccess();
}

namespace {

// The field the find of a column searches (empty: the column has no find).
QString findField(int column) {
    switch (column) {
        case colName:
        case colCallType:
            return kName;
        case colAddress:
            return kAddress;
        case colMessage:
            return kMessage;
        case colNetwork:
            return kNetwork;
        case colChannel:
            return kChannel;
        case colMode:
            return kMode;
        case colPhoneLink:
            return kPhoneLink;
        default:
            return QString();
    }
}

}  // namespace

void TAdbAddressBookEdit_Form::AdbShowFindDialog() {
    const int column = AddressBook_wwDBGrid->currentColumn();
    if (findField(column).isEmpty()) return;
    QString title = AddressBook_wwDBGrid->column(column).title;
    // Tildes in the column title become spaces before the title is used in the dialog's caption.
    TGbkBookEditing::TildeToSpace(title);
    ShowFindDialog(QStringLiteral("%1%2").arg(gbk_text::kFindColumnPrefix, title),
                   [this](TRuvoFindDialog& dialog) { findNext(dialog); });
}

void TAdbAddressBookEdit_Form::findNext(TRuvoFindDialog& dialog) {
    // The field is read again on every search, so moving to another column changes what the next
    // search looks in.
    const QString field = findField(AddressBook_wwDBGrid->currentColumn());
    if (field.isEmpty()) return;
    try {
        utilities_->FindText(dialog.FindText(), field, dialog.WholeWord(), dialog.Down());
    } catch (const std::exception& e) {
        // A failed search is shown to the user and does not leave this handler.
        utilities_->ShowError(e);
    }
}

// ---------------------------------------------------------------- window

void TAdbAddressBookEdit_Form::EditorActivated() {
    VisitHistory();
    try {
        // The references are resolved again on every activation. A failure is reported and the
        // activation goes on.
        resolveReferences();
    } catch (const std::exception& e) {
        utilities_->ShowError(e);
    }
    AddressBook_wwDBGrid->refreshCells();
    LoadListAccess(kBookAddress);
    RuvoShowListAccess(listAccess);
    utilities_->UpdateEditMenus();
    RunMainRefresh();
}

void TAdbAddressBookEdit_Form::EditorDeactivated() {
    utilities_->PostOnDeactivate();
    // Passes 0, the id that beforePost treats as no network.
    lookup_->ShowChannelsOf(0);
}

QSize TAdbAddressBookEdit_Form::sizeHint() const {
    // Sized for about 120 characters of width and 24 text lines of height.
    return {AddressBook_wwDBGrid->charactersToPixels(120),
            AddressBook_wwDBGrid->fontMetrics().height() * 24};
}

void TAdbAddressBookEdit_Form::sizeColumns(int w) {
    // Every column keeps room for its title and texts (the call types' names, a mode);
    // the access rights take what the others leave.
    AddressBook_wwDBGrid->fitColumns(w,
                                     {{colName, w * 13 / 100},
                                      {colCallType, w * 12 / 100},
                                      {colAddress, w * 14 / 100},
                                      {colMessage, w * 12 / 100},
                                      {colNetwork, w * 10 / 100},
                                      {colChannel, w * 10 / 100},
                                      {colMode, w * 7 / 100},
                                      {colPhoneLink, w * 11 / 100}},
                                     colAccess);
}

void TAdbAddressBookEdit_Form::closeEvent(QCloseEvent* event) {
    // A pending edit is posted before the events are unhooked, so beforePost still runs on it.
    utilities_->PostOnClose();
    detachTable();
    TRuvoGridEditorForm::closeEvent(event);
    event->accept();
}
