/*
 * Edits the device's phone-link list in one grid with five columns: name, interconnect address,
 * network, channel and access rights. The network and channel cells are lookup combos fed by
 * TGbkNetworkLookup, and each choice is written through the lookup with kReferences, so the names,
 * ids and mode stay together. The channel cell is greyed while the row has no network. The
 * constructor builds the grid and a TGbkBookUtilities_cls that holds the clipboard, copy routine
 * and selection rule; attachTables then makes an indexed work copy and wires its events.
 * RefreshWindow detaches and attaches again for a new profile, and the main window's Edit commands
 * map one to one onto utilities calls.
 */
#include "editors/ui/phone_link_editor.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/editor_strings.h"
#include "editors/network_lookup.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/main_window_access.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/help_contexts.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/utilities.h"

// The open window: the constructor sets it, and as a QPointer it turns null when the window is
// destroyed.
QPointer<TTelTelecomBookEdit_Form> TelTelecomBookEdit_Form;

namespace {

const QString kName = QStringLiteral("TELECOM_NAME");
const QString kAddress = QStringLiteral("TEL_CALL_ADDRESS");
const QString kNetwork = QStringLiteral("RF_TEL_NETW_NAME");
const QString kChannel = QStringLiteral("RF_TEL_NET_LIST_LABEL");
const QString kMode = QStringLiteral("RF_TEL_SCAN_MODE_NAME");
const QString kNetworkId = QStringLiteral("NET_BK_ENTRY_ID");
const QString kChannelId = QStringLiteral("NETW_LIST_ENTRY_ID");
const QString kAccess = QStringLiteral("Access_Rights");
// Bundles the five reference fields so the lookup writes network name and id, channel label and
// id, and scan mode as one set.
const TGbkNetworkReferenceFields kReferences{kNetwork, kNetworkId, kChannel, kChannelId, kMode};

// Follows the order given to setColumns; colName through colChannel are the columns Find and the
// title click accept.
enum Column : int { colName = 0, colAddress, colNetwork, colChannel, colAccess };

// A negative slot means the profile has no device for the list; attachTables then leaves the grid
// empty.
int phoneLinkSlot() {
    return SyxDeviceSlotOf(kBookPhoneLink);
}

// With no data-limits object there is no record limit.
qint64 maximumLinks() {
    return GlmBkDataLimits ? GlmBkDataLimits->GetMaxRecords(kBookPhoneLink) : kNoRecordLimit;
}

}  // namespace

// Order matters: the lookup must exist before setUpGrid, because its combo editors read the
// lookup's tables, and the utilities must exist before attachTables wires events through them.
TTelTelecomBookEdit_Form::TTelTelecomBookEdit_Form(QWidget* parent) : TRuvoGridEditorForm(parent) {
    setObjectName(QStringLiteral("TelTelecomBookEdit_Form"));
    setWindowTitle(gbk_text::kPhoneLinkListCaption);
    TelTelecomBookEdit_Form = this;
    TelecomBook_wwDBGrid = new DataGrid(this);
    TelecomBook_wwDBGrid->setObjectName(QStringLiteral("TelPhoneLink_Grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TelecomBook_wwDBGrid);

    Dataset* clipboard = GdbClipboard().PhoneLinks;
    // The clipboard gets its record-number index on the link name before the utilities start using
    // it.
    if (clipboard) TGdbDBCommonServices::EnsureRecNumIndex(*clipboard, kName);
    utilities_ = new TGbkBookUtilities_cls(
        kBookPhoneLink, maximumLinks(), nullptr, &TGbkBookEditing::CopyRecordKeepEntryId,
        [](DataGrid& grid) {
            const Dataset* t = grid.dataset();
            return grid.currentColumn() == colName && t && t->active() && !t->isEmpty() &&
                   t->state() == DataSetState::dsBrowse;
        },
        clipboard, TelecomBook_wwDBGrid, this);
    // The grid offers each key to gridKeys first; a true result means the key was used here.
    utilities_->editorKeyDown = [this](QKeyEvent& key) { return gridKeys(key); };
    lookup_ = std::make_unique<TGbkNetworkLookup>();
    setUpGrid();
    attachTables();
    utilities_->EnableGridEditing();
    THlpHelp_cls::AssignHelpContexts(this);
    // The phone-link clipboard is registered once, as this editor's paste source.
    if (clipboardTables.isEmpty() && clipboard) clipboardTables << clipboard;

    connect(TelecomBook_wwDBGrid, &DataGrid::titleClicked, this, [this](int column) {
        const Dataset* t = PhoneLinkTable();
        // Only the titles of name through channel open Find, and only while the list has links;
        // the access-rights title does nothing.
        if (t && !t->isEmpty() && column >= colName && column <= colChannel) TelShowFindDialog();
    });
    connect(TelecomBook_wwDBGrid, &DataGrid::currentCellChanged, this,
            [this](int row, int column, int previousRow, int previousColumn) {
                // enterCell runs only when the cell really changes, not when the same cell is
                // reported again.
                if (row != previousRow || column != previousColumn) enterCell(column);
            });
    connect(TelecomBook_wwDBGrid, &DataGrid::cellEdited, this,
            [this] { utilities_->MarkBookModified(kBookPhoneLink); });
}

TTelTelecomBookEdit_Form::~TTelTelecomBookEdit_Form() {
    // Dataset events are cleared while the grid still points at the table, before the grid lets it
    // go.
    detachTable();
    TelecomBook_wwDBGrid->setDataset(nullptr);
}

Dataset* TTelTelecomBookEdit_Form::PhoneLinkTable() const {
    // The table is whatever the grid shows, so it is null when attachTables found no device.
    return TelecomBook_wwDBGrid ? TelecomBook_wwDBGrid->dataset() : nullptr;
}

// ---------------------------------------------------------------- set-up

void TTelTelecomBookEdit_Form::setUpGrid() {
    DataGrid* grid = TelecomBook_wwDBGrid;
    // Network cell: a drop-down of NETW_NAME values from the lookup's network table.
    auto* networks = new LookupComboEditor(lookup_->Networks(), {{QStringLiteral("NETW_NAME"), 0}},
                                           QStringLiteral("NETW_NAME"));
    // Channel cell: shows label and scan mode, drops down right-aligned, and takes RF_LABEL as the
    // chosen value.
    auto* channels = new LookupComboEditor(
        lookup_->ChannelEntries(),
        {{QStringLiteral("RF_LABEL"), 0}, {QStringLiteral("SCAN_MODE_NAME"), 0}},
        QStringLiteral("RF_LABEL"));
    channels->setDropDownAlignment(Qt::AlignRight);
    grid->setColumns({
        GridColumn(kName, gbk_text::kColumnPhoneLinkName),
        GridColumn(kAddress, gbk_text::kColumnInterconnectAddress),
        GridColumn(kNetwork, gbk_text::kColumnNetworkName)
            .setEditor(networks)
            .setStore([this](Dataset& t, const QString& text) { storeNetwork(t, text); }),
        GridColumn(kChannel, gbk_text::kColumnChannel)
            .setEditor(channels)
            .setStore([this](Dataset& t, const QString& text) { storeChannel(t, text); }),
        GridColumn(kAccess, gbk_text::kColumnAccessRights)
            .setEditor(new DialogCellEditor([this](DataGrid&, int, int) { StartRecAccessDlg(); })),
    });
    // Only the channel cell is ever greyed, and only in a row whose network name is empty.
    grid->greyOutRule = [this](int row, int column) {
        if (column != colChannel) return false;
        const Dataset* t = PhoneLinkTable();
        return t && t->rowValue(row, t->fieldIndex(kNetwork)).toBytes().isEmpty();
    };
    grid->setInsertAllowed(true);
    grid->columnSizer = [this](int clientWidth) { sizeColumns(clientWidth); };
    grid->sizeColumns();
}

void TTelTelecomBookEdit_Form::attachTables() {
    // Without a slot or a device table the grid gets no dataset and nothing is wired.
    const int slot = phoneLinkSlot();
    if (slot < 0 || !SyxDeviceTable[slot]) {
        TelecomBook_wwDBGrid->setDataset(nullptr);
        return;
    }
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    TGdbDBCommonServices::CreateIndexedWorkCopy(slot, *GdbTemplates().TeleBk00,
                                                cfg.workTables[kBookPhoneLink], kName);
    Dataset* links = cfg.workTables[kBookPhoneLink];
    utilities_->SetMaxRecords(maximumLinks());
    utilities_->WireTableEvents(
        *links, [](qint64 maximum) { return gbk_text::kPhoneLinkMaximum.arg(maximum); },
        [](Dataset& t) {
            // Every new link gets a fresh unique REC_ENTRY_ID.
            t.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
        },
        nullptr,
        [this](Dataset& t) {
            // A link without a name goes again at once.
            if (t.fieldByName(kName).asString().isEmpty())
                t.deleteRecord();
            else if (t.recordCount() == 1)
                utilities_->UpdateGridEditMode();
        });
    TelecomBook_wwDBGrid->setDataset(links);
    // Lookup fields are repaired before the cursor goes to the first link.
    syncLookupFields();
    links->first();
    LoadListAccess(kBookPhoneLink);
}

void TTelTelecomBookEdit_Form::detachTable() {
    // Drops every dataset event except onCalcFields, which is copied out and put back so
    // calculated fields keep working.
    Dataset* t = PhoneLinkTable();
    if (!t) return;
    const auto calc = t->events.onCalcFields;
    t->events = DatasetEventSet{};
    t->events.onCalcFields = calc;
}

void TTelTelecomBookEdit_Form::syncLookupFields() {
    Dataset* links = PhoneLinkTable();
    if (!links) return;
    const TGbkNetworkTables rf = TGbkBookServices::GetNetworkTables();
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookPhoneLink];
    bool repaired = false;
    // Repairs run only while the table is browsing, so a row being typed into is not rewritten;
    // the lookup refreshes in either case.
    if (links->state() == DataSetState::dsBrowse)
        TelSyncLookupFields(links, rf.networks, repaired,
                            cfg ? &cfg->bookLists[kBookChannel] : nullptr, rf.channelLists);
    lookup_->Refresh();
}

// ---------------------------------------------------------------- operations

void TTelTelecomBookEdit_Form::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // Pending edits are posted before the table is detached, so they are not lost with the old
    // wiring.
    utilities_->PostIfEditing();
    detachTable();
    lookup_->Refresh();
    attachTables();
    utilities_->EnableGridEditing();
}

void TTelTelecomBookEdit_Form::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    utilities_->PostIfEditing();
}

void TTelTelecomBookEdit_Form::UpdateLocalEditMenu() {
    // Only the active editor sets the main window's Edit commands.
    if (RuvoMainWindow() && !utilities_->OwnerIsActive()) return;
    RuvoEnableEditActions(editEnabled);
}

bool TTelTelecomBookEdit_Form::CellMustBeGreyOut(const QString& fieldName) const {
    const Dataset* t = PhoneLinkTable();
    if (fieldName != kChannel || !t || t->isEmpty()) return false;
    // Reads the current record: its channel is greyed when its network is empty.
    return const_cast<Dataset*>(t)->fieldByName(kNetwork).asString().isEmpty();
}

void TTelTelecomBookEdit_Form::EnableGridEditing() {
    utilities_->EnableGridEditing();
}

bool TTelTelecomBookEdit_Form::EditCommandAvailable(TRuvoEditCommand command) const {
    (void)command;
    // Every command is offered whenever the grid has a table, whichever command is asked.
    return PhoneLinkTable() != nullptr;
}

void TTelTelecomBookEdit_Form::RunEditCommand(TRuvoEditCommand command) {
    // Commands not listed here do nothing.
    switch (command) {
        case ecCut:
            TelBkCut_BitBtnClick();
            break;
        case ecCopy:
            TelBkCopy_BitBtnClick();
            break;
        case ecPaste:
            TelBkPaste_BitBtnClick();
            break;
        case ecDelete:
            TelBkDelete_BitBtnClick();
            break;
        case ecSelectAll:
            TelSelectAll();
            break;
        case ecFind:
            TelShowFindDialog();
            break;
        case ecSortList:
            TelASCIISortRec_BitBtnClick();
            break;
        case ecClearList:
            TelBkClear_BitBtnClick();
            break;
        case ecAccessList:
            TelBkAccessRights_BitBtnClick();
            break;
        case ecAccessEntry:
            TelBkEdRecAccsRigths_BitBtnClick();
            break;
        case ecAccessField:
            TelBkEdFieldAccsRights_BitBtnClick();
            break;
    }
}

// ---------------------------------------------------------------- commands

void TTelTelecomBookEdit_Form::TelBkCut_BitBtnClick() {
    utilities_->CutSelection();
}

void TTelTelecomBookEdit_Form::TelBkCopy_BitBtnClick() {
    utilities_->CopySelection();
}

void TTelTelecomBookEdit_Form::TelBkPaste_BitBtnClick() {
    utilities_->PasteRecords();
}

void TTelTelecomBookEdit_Form::TelBkDelete_BitBtnClick() {
    utilities_->DeleteSelection();
}

void TTelTelecomBookEdit_Form::TelBkClear_BitBtnClick() {
    // The field words are cleared only when ClearList reports that the list was cleared.
    if (!utilities_->ClearList(true)) return;
    // The words of the list's fields go with it: from its first field up to the Address
    // List's first.
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookPhoneLink];
    if (!cfg || !GstGlobalConst) return;
    const int first = GstGlobalConst->fieldAccessIndex(kName);
    const int next = GstGlobalConst->fieldAccessIndex(QStringLiteral("STATION_NAME"));
    // Zeroes field-access words from the name field's index up to, but not including, the Address
    // List's first field, within the array. For example, indexes 40 and 45 zero entries 40 to 44.
    // An unknown name gives a negative start, and nothing is cleared.
    for (int i = first; i >= 0 && i < next && i < kFieldAccessCount; ++i)
        cfg->fieldAccess[static_cast<size_t>(i)] = 0;
}

void TTelTelecomBookEdit_Form::TelASCIISortRec_BitBtnClick() {
    utilities_->RenumberRecords();
}

void TTelTelecomBookEdit_Form::TelBkAccessRights_BitBtnClick() {
    utilities_->EditListAccess();
}

void TTelTelecomBookEdit_Form::TelBkEdRecAccsRigths_BitBtnClick() {
    if (Dataset* t = PhoneLinkTable())
        utilities_->EditEntryAccess(*t, QStringLiteral("SYS_REC"), kName);
}

void TTelTelecomBookEdit_Form::TelBkEdFieldAccsRights_BitBtnClick() {
    utilities_->EditFieldAccess();
}

void TTelTelecomBookEdit_Form::TelSelectAll() {
    utilities_->SelectAllRecords(colName);
}

void TTelTelecomBookEdit_Form::TelShowFindDialog() {
    const int column = TelecomBook_wwDBGrid->currentColumn();
    // Find works only in the name, address, network and channel columns; the title's '~' becomes a
    // space for the dialog caption.
    if (column < colName || column > colChannel) return;
    QString title = TelecomBook_wwDBGrid->column(column).title;
    TGbkBookEditing::TildeToSpace(title);
    ShowFindDialog(gbk_text::kFindColumnPrefix + title,
                   [this](TRuvoFindDialog& dialog) { findNext(dialog); });
}

void TTelTelecomBookEdit_Form::findNext(TRuvoFindDialog& dialog) {
    const int column = TelecomBook_wwDBGrid->currentColumn();
    // The column is checked again on each search, since the focus may have moved since the dialog
    // opened.
    if (column < colName || column > colChannel) return;
    try {
        utilities_->FindText(dialog.FindText(), TelecomBook_wwDBGrid->fieldNameOf(column),
                             dialog.WholeWord(), dialog.Down());
    } catch (const std::exception& e) {
        utilities_->ShowError(e);
    }
}

// ---------------------------------------------------------------- cells and keys

void TTelTelecomBookEdit_Form::enterCell(int column) {
    Dataset* t = PhoneLinkTable();
    if (!t || t->isEmpty()) return;
    if (column == colNetwork) {
        // Entering the network cell reloads the network choices, so recent changes in the Network
        // List show.
        lookup_->Networks()->refresh();
    } else if (column == colChannel) {
        // The channel list offered is the chosen network's, without its ranges.
        lookup_->Refresh();
        lookup_->ShowChannelsOf(lookup_->NetworkId(t->fieldByName(kNetwork).asString()));
    }
}

void TTelTelecomBookEdit_Form::storeNetwork(Dataset& links, const QString& name) {
    lookup_->StoreNetwork(links, ruvo::stringToCp1252(name), kReferences);
}

void TTelTelecomBookEdit_Form::storeChannel(Dataset& links, const QString& label) {
    lookup_->StoreChannel(links, ruvo::stringToCp1252(label), kReferences);
}

// Puts the row into edit mode. Channel label, id and mode are always emptied; with network set,
// the network name and id go too, because a channel only has meaning within its network.
void TTelTelecomBookEdit_Form::clearReference(bool network) {
    Dataset* t = PhoneLinkTable();
    if (!t || t->isEmpty()) return;
    t->edit();
    if (network)
        for (const QString& f : {kNetwork, kNetworkId}) t->fieldByName(f).clear();
    for (const QString& f : {kChannel, kChannelId, kMode}) t->fieldByName(f).clear();
    utilities_->MarkBookModified(kBookPhoneLink);
    TelecomBook_wwDBGrid->refreshCells();
}

bool TTelTelecomBookEdit_Form::gridKeys(QKeyEvent& key) {
    // The keypad modifier is masked off so keypad Enter and Delete count. Any other modifier
    // leaves the key to the grid.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    DataGrid* grid = TelecomBook_wwDBGrid;
    Dataset* t = PhoneLinkTable();
    if (!t || t->isEmpty() || mods != Qt::NoModifier) return false;
    const int column = grid->currentColumn();
    switch (key.key()) {
        case Qt::Key_Delete:
            // Delete in a reference cell empties the reference (the network drops the
            // channel with it).
            if (column != colNetwork && column != colChannel) return false;
            clearReference(column == colNetwork);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Without a network the channel is skipped: on to the next row's first cell.
            if (column != colNetwork || !t->fieldByName(kNetwork).asString().isEmpty())
                return false;
            // Going to the name column before moving down lands on the next row's first cell.
            grid->setCurrentColumn(colName);
            grid->moveDown();
            return true;
        default:
            return false;
    }
}

// ---------------------------------------------------------------- window

void TTelTelecomBookEdit_Form::EditorActivated() {
    VisitHistory();
    // A failed lookup sync is shown, but the rest of activation still runs.
    try {
        syncLookupFields();
    } catch (const std::exception& e) {
        utilities_->ShowError(e);
    }
    TelecomBook_wwDBGrid->refreshCells();
    LoadListAccess(kBookPhoneLink);
    RuvoShowListAccess(listAccess);
    utilities_->UpdateEditMenus();
    RunMainRefresh();
}

void TTelTelecomBookEdit_Form::EditorDeactivated() {
    // Leaving the window posts pending edits, then narrows the selection to the current row.
    utilities_->PostOnDeactivate();
    TelecomBook_wwDBGrid->clearSelection();
    TelecomBook_wwDBGrid->selectCurrentRow();
}

QSize TTelTelecomBookEdit_Form::sizeHint() const {
    // Room for about 90 characters across and 20 text lines down.
    return {TelecomBook_wwDBGrid->charactersToPixels(90),
            TelecomBook_wwDBGrid->fontMetrics().height() * 20};
}

void TTelTelecomBookEdit_Form::sizeColumns(int w) {
    DataGrid* grid = TelecomBook_wwDBGrid;
    // Fewer than three columns means the grid is not set up; nothing is sized.
    if (grid->columnCount() < 3) return;
    // Each column keeps room for its title.
    const int share = w * 24 / 100;
    int used = 0;
    for (int c : {colAddress, colNetwork, colChannel}) {
        QString title = grid->column(c).title.section(QLatin1Char('~'), 0, 0);
        const int width =
            std::max(share, grid->charactersToPixels(static_cast<int>(title.size()) + 2));
        grid->setColumnWidth(c, width);
        used += width;
    }
    // The name takes what the others leave, so that the access rights stay in view.
    const int access = grid->columnCount() > colAccess ? grid->columnWidth(colAccess) : 0;
    // With 720 used and an access column of 100, the name gets 1000 - 720 - 100 - 1 = 179, but
    // never less than 17 characters' width.
    grid->setColumnWidth(colName, std::max(grid->charactersToPixels(17), w - used - access - 1));
}

void TTelTelecomBookEdit_Form::closeEvent(QCloseEvent* event) {
    // Edits are posted and events detached before the base close handling; the close is then
    // always accepted.
    utilities_->PostOnClose();
    detachTable();
    TRuvoGridEditorForm::closeEvent(event);
    event->accept();
}
