/*
 * Edits the NET list and, beside it, the members of the current NET. Each grid has its own
 * book-utilities object for clipboard, paste, delete, find and editing state. memberActive_ is set
 * by a focus event filter and decides which grid's utilities receive the Edit commands, find and
 * paste. attachTables wires the table events: new ids, defaults, removal of rows left empty, and
 * clearing call addresses when a NET is deleted. detachTables removes those events, and
 * RefreshWindow runs both. The member grid adds a calculated Slot column that shows each member's
 * place in the list.
 */
#include "editors/ui/net_editor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSet>

#include "editors/address_list_services.h"
#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/editor_strings.h"
#include "editors/network_lookup.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/incremental_search.h"
#include "editors/ui/main_window_access.h"
#include "profile/constants.h"
#include "profile/db_services.h"
#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/utilities.h"

// The QPointer reads null once the window is destroyed.
QPointer<TfmNetBook> fmNetBook;

namespace {

// Field names used by the grids, the table events, the paste callbacks and find.
const QString kName = QStringLiteral("NET_NAME");
const QString kAddress = QStringLiteral("NET_ADDRESS");
const QString kNetwork = QStringLiteral("NETWORK_NAME");
const QString kLink = QStringLiteral("LINK");
const QString kNetId = QStringLiteral("NET_BK_ENTRY_ID");
const QString kMember = QStringLiteral("NTLIST_NAME");
const QString kSlot = QStringLiteral("Slot");
const QString kAccess = QStringLiteral("Access_Rights");

// The order matches dgNetBook's setColumns. greyOutRule relies on Response through Slot Width
// being consecutive.
enum NetColumn : int {
    colName = 0,
    colAddress,
    colNetwork,
    colOutgoing,
    colIncoming,
    colLink,
    colResponse,
    colTuneTime,
    colLqa,
    colSlotWidth,
    colAccess
};
// Slot is the first member column and the address the second, matching dgMemberList's setColumns.
enum MemberColumn : int { colSlot = 0, colMember };

// The stored fields of a NET member; the window adds its "Slot" after them.
constexpr int kMemberStoredFields = 7;

// "text TAB code" items of a coded column, from the vocabulary.
QStringList codedItems(int first, int count) {
    // Builds "text TAB code" items numbered from 0. For count 3 the codes are 0, 1 and 2. Without
    // a vocabulary the text is empty and only the tab and code remain.
    QStringList items;
    for (int code = 0; code < count; ++code)
        items << (QuorvLngGlobalConst ? QuorvLngGlobalConst->text(first + code) : QString()) +
                     QLatin1Char('\t') + QString::number(code);
    return items;
}

// An address as the picture takes it: its letters in upper case.
void storeUpper(Dataset& t, const QString& field, const QString& text) {
    // The text is upper-cased and converted to CP1252, so "ab12" is stored as "AB12". An empty
    // result clears the field to null instead of storing an empty string.
    const QByteArray value = ruvo::stringToCp1252(text.toUpper());
    if (value.isEmpty())
        t.fieldByName(field).clear();
    else
        t.fieldByName(field).setString(value);
}

}  // namespace

TfmNetBook::TfmNetBook(QWidget* parent) : TRuvoGridEditorForm(parent) {
    setObjectName(QStringLiteral("fmNetBook"));
    setWindowTitle(gbk_text::kNetListCaption);
    fmNetBook = this;
    dgNetBook = new DataGrid(this);
    dgNetBook->setObjectName(QStringLiteral("dgNetBook"));
    dgMemberList = new DataGrid(this);
    dgMemberList->setObjectName(QStringLiteral("dgMemberList"));
    // The incremental search box works on the NET grid's name field.
    isNetBk = new GridIncrementalSearch(dgNetBook, kName, this);
    isNetBk->setObjectName(QStringLiteral("isNetBk"));
    isNetBk->setPlaceholderText(gbk_text::kColumnNetName);
    isNetBk->setClearButtonEnabled(true);
    llMemberList = new QLabel(gbk_text::kMembersForNet, this);
    llMemberList->setObjectName(QStringLiteral("llMemberList"));
    edNetName = new QLineEdit(this);
    edNetName->setObjectName(QStringLiteral("edNetName"));
    // The bold name box only shows the current NET's name. It takes no focus, so Tab moves past
    // it.
    edNetName->setReadOnly(true);
    edNetName->setFocusPolicy(Qt::NoFocus);
    QFont bold = edNetName->font();
    bold.setBold(true);
    edNetName->setFont(bold);

    Dataset* netClipboard = GdbClipboard().Nets;
    // The NET clipboard gets its index over the name before it is handed to the NET utilities.
    if (netClipboard) TGdbDBCommonServices::EnsureRecNumIndex(*netClipboard, kName);
    Dataset* memberClipboard = GdbClipboard().NetMembers;

    // A pasted NET takes every field of the copy but keeps the fresh entry id its insert
    // gave it, so that its member list is its own.
    auto pasteNet = [](Dataset& target, Dataset& source, qint64) {
        // The entry id from the insert is saved before the copy and written back after it. Fields
        // are copied up to the smaller of the two data field counts.
        const FieldValue fresh = target.fieldByName(kNetId).value();
        const int n = std::min(target.dataFieldCount(), source.dataFieldCount());
        for (int f = 0; f < n; ++f) target.field(f).setValue(source.field(f).value());
        target.fieldByName(kNetId).setValue(fresh);
    };
    // A pasted member takes only the address: its ids are the ones its insert gave it.
    auto pasteMember = [](Dataset& target, Dataset& source, qint64) {
        // Only the address is copied, so the member keeps the record id and NET id its insert gave
        // it.
        target.fieldByName(kMember).setValue(source.fieldByName(kMember).value());
    };
    // The NET utilities get the search box. Their grid test is true only while the name column is
    // current and the table is open, not empty and in browse state.
    netUtilities_ = new TGbkBookUtilities_cls(
        kBookNet, std::nullopt, isNetBk, pasteNet,
        [](DataGrid& grid) {
            const Dataset* t = grid.dataset();
            return grid.currentColumn() == colName && t && t->active() && !t->isEmpty() &&
                   t->state() == DataSetState::dsBrowse;
        },
        netClipboard, dgNetBook, this);
    // The member utilities have no search box, and their grid test checks the member address
    // column.
    memberUtilities_ = new TGbkBookUtilities_cls(
        kBookNetMembers, std::nullopt, nullptr, pasteMember,
        [](DataGrid& grid) {
            const Dataset* t = grid.dataset();
            return grid.currentColumn() == colMember && t && t->active() && !t->isEmpty() &&
                   t->state() == DataSetState::dsBrowse;
        },
        memberClipboard, dgMemberList, this);
    // The lookup must exist before setUpGrids, which builds the Network column's combo from
    // lookup_->Networks(). attachTables uses both utilities objects, so they are made first as
    // well.
    lookup_ = std::make_unique<TGbkNetworkLookup>();
    setUpGrids();
    attachTables();
    netUtilities_->EnableGridEditing();
    memberUtilities_->EnableGridEditing();
    THlpHelp_cls::AssignHelpContexts(this);
    // The clipboards are added only when no clipboard tables have been registered yet.
    if (clipboardTables.isEmpty()) {
        if (netClipboard) clipboardTables << netClipboard;
        if (memberClipboard) clipboardTables << memberClipboard;
    }

    // The filter watches focus entering each grid, and that decides memberActive_.
    dgNetBook->installEventFilter(this);
    dgMemberList->installEventFilter(this);
    // Clicking the NET name title on a non-empty list opens Find for NETs. memberActive_ is set
    // first because ExecuteFindDialog reads it.
    connect(dgNetBook, &DataGrid::titleClicked, this, [this](int column) {
        const Dataset* t = NetTable();
        if (column == colName && t && !t->isEmpty()) {
            memberActive_ = false;
            ExecuteFindDialog();
        }
    });
    connect(dgMemberList, &DataGrid::titleClicked, this, [this](int column) {
        const Dataset* t = MemberTable();
        if (column == colMember && t && !t->isEmpty()) {
            memberActive_ = true;
            ExecuteFindDialog();
        }
    });
    // Every cell move in the NET grid updates the bold name under the member label.
    connect(dgNetBook, &DataGrid::currentCellChanged, this, [this] { showNetName(); });
    // The slot is only shown: the cursor stands in the member address.
    connect(dgMemberList, &DataGrid::currentCellChanged, this, [this](int, int column) {
        // Moving into the Slot column sends the cursor on to the address column, as long as that
        // column exists.
        if (column == colSlot && dgMemberList->columnCount() > colMember)
            dgMemberList->setCurrentColumn(colMember);
    });
    // Editing a cell marks the book of that grid modified.
    connect(dgNetBook, &DataGrid::cellEdited, this,
            [this] { netUtilities_->MarkBookModified(kBookNet); });
    connect(dgMemberList, &DataGrid::cellEdited, this,
            [this] { memberUtilities_->MarkBookModified(kBookNetMembers); });
    // Places the search box, both grids, the label and the name box within the window.
    layOut();
}

TfmNetBook::~TfmNetBook() {
    // The table events are removed before the grids let go of their datasets.
    detachTables();
    dgMemberList->setDataset(nullptr);
    dgNetBook->setDataset(nullptr);
}

Dataset* TfmNetBook::NetTable() const {
    // Null-safe; returns whatever the grid shows, which is null until attachTables finds a device.
    return dgNetBook ? dgNetBook->dataset() : nullptr;
}

Dataset* TfmNetBook::MemberTable() const {
    return dgMemberList ? dgMemberList->dataset() : nullptr;
}

// ---------------------------------------------------------------- set-up

void TfmNetBook::setUpGrids() {
    // The Network column's combo lists NETW_NAME from the lookup's network table and stores the
    // chosen name.
    auto* networks = new LookupComboEditor(lookup_->Networks(), {{QStringLiteral("NETW_NAME"), 0}},
                                           QStringLiteral("NETW_NAME"));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    dgNetBook->setColumns({
        GridColumn(kName, gbk_text::kColumnNetName),
        GridColumn(kAddress, gbk_text::kColumnNetAddress)
            .setAlignment(left)
            .setEditor(new MaskedCellEditor(QStringLiteral("*{#,&}")))
            .setStore([](Dataset& t, const QString& text) { storeUpper(t, kAddress, text); }),
        GridColumn(kNetwork, gbk_text::kColumnNetNetwork).setAlignment(left).setEditor(networks),
        GridColumn(QStringLiteral("OUTGOING_CALLS"), gbk_text::kColumnOutgoingCalls)
            .setAlignment(left)
            .setEditor(new ComboCellEditor(codedItems(kVocOutgoingCalls, 2))),
        GridColumn(QStringLiteral("INCOMING_CALLS"), gbk_text::kColumnIncomingCalls)
            .setAlignment(left)
            .setEditor(new ComboCellEditor(codedItems(kVocIncomingCalls, 3))),
        GridColumn(kLink, gbk_text::kColumnLink)
            .setAlignment(left)
            .setEditor(new ComboCellEditor(codedItems(kVocLink, 3))),
        GridColumn(QStringLiteral("RESPONSE"), gbk_text::kColumnResponse)
            .setAlignment(left)
            .setEditor(new ComboCellEditor(codedItems(kVocResponse, 2))),
        GridColumn(QStringLiteral("TUNE_TIME"), gbk_text::kColumnTuneTime)
            .setEditor(new SpinCellEditor(0, 20, 1)),
        GridColumn(QStringLiteral("EXCHANGE_LQA"), gbk_text::kColumnLqaExchange)
            .setAlignment(left)
            .setEditor(new ComboCellEditor(codedItems(kVocExchangeLqa, 2))),
        GridColumn(QStringLiteral("SLOT_WIDTH"), gbk_text::kColumnSlotWidth)
            .setAlignment(left)
            .setEditor(new ComboCellEditor(codedItems(kVocSlotWidth, 2))),
        GridColumn(kAccess, gbk_text::kColumnAccessRights)
            .setEditor(
                new DialogCellEditor([this](DataGrid&, int, int) { RecAccessRightsClick(); })),
    });
    // Only Response through Slot Width can be greyed, and only on rows whose LINK is not null.
    // NetLinkGreysField decides from the link code and the column's field name.
    dgNetBook->greyOutRule = [this](int row, int column) {
        const Dataset* t = NetTable();
        if (!t || column < colResponse || column > colSlotWidth) return false;
        const FieldValue link = t->rowValue(row, t->fieldIndex(kLink));
        return !link.isNull() && NetLinkGreysField(link.toInt(), dgNetBook->fieldNameOf(column));
    };
    dgNetBook->setInsertAllowed(true);
    dgNetBook->columnSizer = [this](int w) { sizeNetColumns(w); };

    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter;
    dgMemberList->setColumns({
        GridColumn(kSlot, gbk_text::kColumnSlot, 4).setAlignment(centre).setReadOnly(),
        GridColumn(kMember, gbk_text::kColumnMemberAddress)
            .setEditor(new MaskedCellEditor(QStringLiteral("*{#,&,;@}")))
            .setStore([](Dataset& t, const QString& text) { storeUpper(t, kMember, text); }),
    });
    dgMemberList->setInsertAllowed(true);
    dgMemberList->columnSizer = [this](int w) { sizeMemberColumns(w); };
}

void TfmNetBook::addSlotField(Dataset& members) {
    // The calculated Slot field is added only when the table holds just its seven stored fields.
    // After a detach and attach it has eight, so the field is not added again. The table must be
    // closed to take a new field.
    if (members.fieldCount() == kMemberStoredFields) {
        members.close();
        members.addCalculatedField(kSlot, FieldType::ftSmallint, 0);
        members.open();
    }
    // The slot is the member's place in its NET's list; a member not yet posted has none
    // and shows an empty cell.
    members.events.onCalcFields = [](Dataset& t) {
        Field* slot = t.findField(kSlot);
        if (!slot) return;
        // recNo gives the member's place, so the third row shows 3. A place of 0 or less, as on an
        // unposted row, leaves the cell empty.
        const int place = t.recNo();
        if (place > 0)
            slot->setInteger(place);
        else
            slot->clear();
    };
    // Works Slot out again for the rows already loaded.
    members.invalidateCalcFields();
}

void TfmNetBook::attachTables() {
    // Without a device holding the NET book, both grids are emptied and no events are wired.
    const int slot = SyxDeviceSlotOf(kBookNet);
    if (slot < 0 || !SyxDeviceTable[slot]) {
        dgMemberList->setDataset(nullptr);
        dgNetBook->setDataset(nullptr);
        return;
    }
    Dataset* nets = nullptr;
    Dataset* members = nullptr;
    // OpenNetTables fills in the NET and member tables of that device.
    OpenNetTables(slot, nets, members);
    // The Address List whose call addresses follow deleted NETs.
    const int addressSlot = SyxDeviceSlotOf(kBookAddress);
    // The Address List's tables are reloaded only when a device holds that book.
    if (addressSlot >= 0 && SyxDeviceTable[addressSlot])
        TAdbAddressBookServices::AdbReloadDeviceTables(addressSlot);
    addSlotField(*members);

    // The arguments are the maximum-count message, the new-record id, the defaults and the
    // after-post check.
    netUtilities_->WireTableEvents(
        *nets, [](qint64 maximum) { return gbk_text::kNetMaximum.arg(maximum); },
        [](Dataset& t) { t.fieldByName(kNetId).setFloat(GmnNextUniqueId()); },
        [](Dataset& t) { NetApplyDefaults(t); },
        [this](Dataset& t) {
            // A NET without a name goes again at once.
            if (t.fieldByName(kName).asString().isEmpty())
                t.deleteRecord();
            else if (t.recordCount() == 1)
                netUtilities_->UpdateGridEditMode();
        });
    // Deleting a NET first clears the call addresses in the Address List that refer to it.
    nets->beforeDelete = [this](Dataset& t) { clearCallAddresses(t); };
    memberUtilities_->WireTableEvents(
        *members, [](qint64 maximum) { return gbk_text::kNetMemberMaximum.arg(maximum); },
        [this](Dataset& t) {
            // A new member gets its own id plus the current NET's id, which links it to that NET.
            // With no NETs, the NET id stays unset.
            t.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
            if (Dataset* n = NetTable(); n && !n->isEmpty())
                t.fieldByName(kNetId).setValue(n->fieldByName(kNetId).value());
        },
        nullptr,
        [this](Dataset& t) {
            // A member without an address goes again at once.
            if (t.fieldByName(kMember).asString().isEmpty() && !t.isEmpty())
                t.deleteRecord();
            else if (t.recordCount() == 1)
                memberUtilities_->UpdateGridEditMode();
        });
    // Members carry no access word of their own.
    members->events.beforePost = nullptr;
    dgNetBook->setDataset(nets);
    dgMemberList->setDataset(members);
    // Both tables start at their first row.
    nets->first();
    members->first();
    lookup_->Refresh();
    // Loads the NET list's access word into listAccess.
    LoadListAccess(kBookNet);
    showNetName();
}

void TfmNetBook::detachTables() {
    // Every table event is cleared except onCalcFields, so Slot keeps working while events are
    // off. The NET table's beforeDelete is dropped as well.
    for (Dataset* t : {NetTable(), MemberTable()}) {
        if (!t) continue;
        const auto calc = t->events.onCalcFields;
        t->events = DatasetEventSet{};
        t->events.onCalcFields = calc;
        t->beforeDelete = nullptr;
    }
}

void TfmNetBook::clearCallAddresses(Dataset& nets) {
    const int slot = SyxDeviceSlotOf(kBookAddress);
    // Does nothing when no device holds the Address List.
    if (slot < 0 || !SyxDeviceTable[slot]) return;
    // Passes the NET's address and network name to NetClearCallAddresses, which works on the
    // Address List's work table.
    NetClearCallAddresses(SyxDeviceTable[slot]->workTables[kBookAddress],
                          nets.fieldByName(kAddress).asString(),
                          nets.fieldByName(kNetwork).asString());
}

void TfmNetBook::showNetName() {
    const Dataset* nets = NetTable();
    // The name comes from CP1252 text. An empty table, or no table at all, blanks the box.
    edNetName->setText(
        nets && !nets->isEmpty()
            ? ruvo::cp1252ToString(const_cast<Dataset*>(nets)->fieldByName(kName).asString())
            : QString());
}

// ---------------------------------------------------------------- layout

void TfmNetBook::resizeEvent(QResizeEvent* event) {
    TRuvoGridEditorForm::resizeEvent(event);
    layOut();
}

QSize TfmNetBook::sizeHint() const {
    // Room for 100 characters across and 24 text lines down.
    return {dgNetBook->charactersToPixels(100), dgNetBook->fontMetrics().height() * 24};
}

// Example: contents of 800 x 600 with a search box 24 high. The box sits at (2,2); the NET grid
// starts at 28 and is 272 high, ending at 300. The member grid starts at 320 with width 400 and
// height 260, to the right of the label.
void TfmNetBook::layOut() {
    const QRect area = contentsRect();
    const int netHeight = area.height() / 2;
    // The search box stands over the NET grid, which keeps its bottom edge and gives up
    // the box's height at the top.
    const int searchHeight = isNetBk->sizeHint().height();
    isNetBk->setGeometry(area.left() + 2, area.top() + 2,
                         std::min(dgNetBook->charactersToPixels(24), area.width() - 4),
                         searchHeight);
    const int netTop = area.top() + searchHeight + 4;
    dgNetBook->setGeometry(area.left(), netTop, area.width(),
                           std::max(0, area.top() + netHeight - netTop));
    const int labelWidth = llMemberList->sizeHint().width();
    const int top = area.top() + netHeight + 20;
    const int left = area.left() + labelWidth + 20;
    dgMemberList->setGeometry(left, top, std::max(0, area.width() / 2),
                              std::max(0, netHeight - 40));
    llMemberList->setGeometry(area.left() + 4, top, labelWidth, llMemberList->sizeHint().height());
    edNetName->setGeometry(area.left() + 4, top + llMemberList->sizeHint().height() + 4,
                           labelWidth + 8, edNetName->sizeHint().height());
}

// The given shares add up to 90 per cent of w, and the access column is named last. With w = 1000,
// the name share is 140 and Slot Width 80.
void TfmNetBook::sizeNetColumns(int w) {
    // A coded column keeps room for its longest text and every title for its lines; the
    // access rights take what the others leave.
    dgNetBook->fitColumns(w,
                          {{colName, w * 14 / 100},
                           {colAddress, w * 10 / 100},
                           {colNetwork, w * 10 / 100},
                           {colOutgoing, w * 7 / 100},
                           {colIncoming, w * 9 / 100},
                           {colLink, w * 12 / 100},
                           {colResponse, w * 7 / 100},
                           {colTuneTime, w * 6 / 100},
                           {colLqa, w * 7 / 100},
                           {colSlotWidth, w * 8 / 100}},
                          colAccess);
}

void TfmNetBook::sizeMemberColumns(int w) {
    // Example: w = 400 gives Slot 60 and address 339. w = 200 gives Slot 36 (the minimum) and
    // address 163.
    if (dgMemberList->columnCount() < 2) return;
    const int slot = std::max(36, w * 15 / 100);
    dgMemberList->setColumnWidth(colSlot, slot);
    dgMemberList->setColumnWidth(colMember, std::max(60, w - slot - 1));
}

// ---------------------------------------------------------------- operations

void TfmNetBook::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // Pending edits are posted before the events are rewired, so no cell edit is lost across the
    // refresh.
    netUtilities_->PostIfEditing();
    memberUtilities_->PostIfEditing();
    detachTables();
    attachTables();
    // Applies both utilities' editing state to the freshly attached grids.
    EnableGridEditing();
}

void TfmNetBook::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    netUtilities_->PostIfEditing();
    memberUtilities_->PostIfEditing();
}

void TfmNetBook::UpdateLocalEditMenu() {
    // With a main window, only the active owner changes the menus. Without one, as in tests, the
    // update goes on.
    if (RuvoMainWindow() && !netUtilities_->OwnerIsActive()) return;
    RuvoEnableEditActions(editEnabled);
    // Entry and field access rights do not apply in the member grid.
    if (memberActive_) {
        RuvoEnableEditCommand(ecAccessEntry, false);
        RuvoEnableEditCommand(ecAccessField, false);
    }
}

bool TfmNetBook::CellMustBeGreyOut(const QString& fieldName) const {
    Dataset* t = NetTable();
    // Not greyed when there is no table, no row, or a null LINK on the current NET.
    if (!t || t->isEmpty() || t->fieldByName(kLink).isNull()) return false;
    return NetLinkGreysField(t->fieldByName(kLink).asInteger(), fieldName);
}

void TfmNetBook::EnableGridEditing() {
    netUtilities_->EnableGridEditing();
    memberUtilities_->EnableGridEditing();
}

bool TfmNetBook::EditCommandAvailable(TRuvoEditCommand command) const {
    // No command is offered until a NET table is attached.
    if (!NetTable()) return false;
    if (memberActive_ && (command == ecAccessEntry || command == ecAccessField)) return false;
    return true;
}

Dataset* TfmNetBook::PasteSourceTable() const {
    return memberActive_ ? GdbClipboard().NetMembers : GdbClipboard().Nets;
}

TGbkBookUtilities_cls* TfmNetBook::activeUtilities() const {
    return memberActive_ ? memberUtilities_ : netUtilities_;
}

DataGrid* TfmNetBook::activeGrid() const {
    return memberActive_ ? dgMemberList : dgNetBook;
}

void TfmNetBook::RunEditCommand(TRuvoEditCommand command) {
    // Reads memberActive_ once, so the whole command goes to the same grid.
    const bool members = memberActive_;
    switch (command) {
        case ecCut:
            members ? NetMembListCut() : NetBookCut();
            break;
        case ecCopy:
            members ? NetMembListCopy() : NetBookCopy();
            break;
        case ecPaste:
            members ? NetMembListPaste() : NetBookPaste();
            break;
        case ecDelete:
            members ? NetMembListDelete() : NetBookDelete();
            break;
        case ecSelectAll:
            activeUtilities()->SelectAllRecords(members ? int(colMember) : int(colName));
            break;
        case ecFind:
            ExecuteFindDialog();
            break;
        case ecSortList:
            members ? SortNetMemberList() : SortNetList();
            break;
        case ecClearList:
            members ? NetMembListClear() : NetBookClear();
            break;
        case ecAccessList:
            members ? MembListAccessRights() : BkAccessRights();
            break;
        case ecAccessEntry:
            // Entry and field access work only on NETs; in the member grid these commands do
            // nothing.
            if (!members) RecAccessRightsClick();
            break;
        case ecAccessField:
            if (!members) NetFldAccessRights();
            break;
    }
}

// ---------------------------------------------------------------- NET commands

void TfmNetBook::fillMemberClipboard() {
    // Every row of the member table goes to the member clipboard.
    Dataset* members = MemberTable();
    Dataset* clipboard = GdbClipboard().NetMembers;
    if (!members || !clipboard) return;
    memberUtilities_->PostIfEditing();
    QList<Bookmark> all;
    for (int r = 0; r < members->recordCount(); ++r) all << members->bookmarkOfRow(r);
    const Bookmark back = members->bookmark();
    // When there are no members, the clipboard is emptied so no earlier members are pasted later.
    if (all.isEmpty()) {
        clipboard->emptyTable();
        return;
    }
    TGbkBookEditing::CopyRecordsToClipboard(*members, all, *clipboard);
    // The member cursor goes back to its row when that row still exists.
    if (back && members->bookmarkValid(back)) members->gotoBookmark(back);
}

void TfmNetBook::NetBookCut() {
    // The order is: post, copy the NETs, copy the members, restart the rename counter at 1, delete
    // the selected NETs. The members are copied before any NET is deleted.
    netUtilities_->PostIfEditing();
    netUtilities_->CopySelectionToClipboard();
    fillMemberClipboard();
    TGbkBookEditing::RenameCounter() = 1;
    netUtilities_->DeleteSelectedRecords();
    netUtilities_->UpdateEditMenus();
    dgNetBook->setFocus();
}

void TfmNetBook::NetBookCopy() {
    // Copy also takes the member list along with the NETs.
    netUtilities_->CopySelection();
    fillMemberClipboard();
}

void TfmNetBook::NetBookPaste() {
    Dataset* nets = NetTable();
    if (!nets) return;
    netUtilities_->PostIfEditing();
    memberUtilities_->PostIfEditing();
    QSet<qint64> before;
    // Remembers every row's bookmark. Rows missing from this set after the paste are the new ones.
    for (int r = 0; r < nets->recordCount(); ++r) before << nets->bookmarkOfRow(r);
    if (netUtilities_->PasteRecords()) {
        // The last NET pasted (the lowest in the list) receives the copied members.
        int last = -1;
        // Example: rows with bookmarks 1, 2 and 3 before, and 4 and 5 added by the paste. last is
        // the row holding 5, the lowest new row in list order.
        for (int r = 0; r < nets->recordCount(); ++r)
            if (!before.contains(nets->bookmarkOfRow(r))) last = r;
        if (last >= 0) {
            nets->gotoBookmark(nets->bookmarkOfRow(last));
            Dataset* clipboard = GdbClipboard().NetMembers;
            // Members are pasted into that NET only when the member clipboard is open and not
            // empty.
            if (clipboard && clipboard->active() && !clipboard->isEmpty())
                memberUtilities_->PasteRecords();
        }
    }
    showNetName();
    dgNetBook->setFocus();
    // Focus is back in the NET grid, so the commands that follow go to NETs.
    memberActive_ = false;
}

void TfmNetBook::NetBookDelete() {
    netUtilities_->DeleteSelection();
    showNetName();
}

void TfmNetBook::NetBookClear() {
    Dataset* members = MemberTable();
    // When the NET list is not cleared, the members are kept.
    if (!netUtilities_->ClearList(true)) return;
    // Every NET's members go with the NETs.
    if (members) {
        members->emptyTable();
        netUtilities_->MarkBookModified(kBookNetMembers);
        // The member list's access word goes back to 0 along with its rows.
        if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookNetMembers])
            cfg->listAccess[kBookNetMembers] = 0;
    }
    showNetName();
}

void TfmNetBook::SortNetList() {
    netUtilities_->RenumberRecords();
}

void TfmNetBook::BkAccessRights() {
    netUtilities_->EditListAccess();
}

void TfmNetBook::RecAccessRightsClick() {
    // Edits the current NET's entry access, with "SYS_REC" and the name field as arguments.
    if (Dataset* t = NetTable())
        netUtilities_->EditEntryAccess(*t, QStringLiteral("SYS_REC"), kName);
}

void TfmNetBook::NetFldAccessRights() {
    netUtilities_->EditFieldAccess();
}

// ---------------------------------------------------------------- member commands

void TfmNetBook::NetMembListCut() {
    memberUtilities_->CutSelection();
}

void TfmNetBook::NetMembListCopy() {
    memberUtilities_->CopySelection();
}

void TfmNetBook::NetMembListPaste() {
    Dataset* nets = NetTable();
    // No members are pasted without a current NET, because a member takes the current NET's id
    // when it is inserted.
    if (!nets || nets->isEmpty()) return;
    memberUtilities_->PasteRecords();
}

void TfmNetBook::NetMembListDelete() {
    memberUtilities_->DeleteSelection();
}

void TfmNetBook::NetMembListClear() {
    Dataset* members = MemberTable();
    if (!members) return;
    // Any answer but OK leaves the members untouched.
    if (RuvoPrompts().messageBox(gbk_text::kClearNetMembers, gbk_text::kCaptionConfirmation,
                                 MsgIcon::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    memberUtilities_->PostIfEditing();
    bool first = true;
    members->first();
    // Deletes from the first row until the table is empty. The book and the profile are marked
    // modified after the first deletion only, and an empty table marks nothing.
    while (!members->isEmpty()) {
        members->deleteRecord();
        if (first) {
            if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookNetMembers])
                cfg->modified[kBookNetMembers] = 1;
            RuvoSetModified(true);
        }
        first = false;
    }
    memberUtilities_->UpdateEditMenus();
    dgMemberList->setFocus();
}

void TfmNetBook::SortNetMemberList() {
    Dataset* members = MemberTable();
    if (!members) return;
    // A warning with No as the default; any answer but Yes cancels the sort.
    if (RuvoPrompts().messageBox(gbk_text::kConfirmMemberSort, gbk_text::kConfirmMemberSortCaption,
                                 MsgIcon::Warning, mbYes | mbNo, mbNo) != mrYes)
        return;
    memberUtilities_->PostIfEditing();
    // With fewer than two members, the edit is posted but nothing is sorted or marked modified.
    if (members->recordCount() < 2) return;
    // A sorting error appears through the member utilities, and the book is not marked modified.
    try {
        NetSortMembers(*members);
    } catch (const std::exception& e) {
        memberUtilities_->ShowError(e);
        return;
    }
    memberUtilities_->MarkBookModified(kBookNetMembers);
    dgMemberList->setFocus();
}

void TfmNetBook::MembListAccessRights() {
    // Member list access applies only from the address column.
    if (dgMemberList->currentColumn() != colMember) return;
    memberUtilities_->EditFieldAccess();
}

void TfmNetBook::ExecuteFindDialog() {
    const bool members = memberActive_;
    // The dialog's title names the column of the grid in use.
    const QString title = members ? gbk_text::kColumnMemberAddress : gbk_text::kColumnNetName;
    ShowFindDialog(gbk_text::kFindColumnPrefix + title,
                   [this](TRuvoFindDialog& dialog) { findNext(dialog); });
}

void TfmNetBook::findNext(TRuvoFindDialog& dialog) {
    const bool members = memberActive_;
    try {
        (members ? memberUtilities_ : netUtilities_)
            ->FindText(dialog.FindText(), members ? kMember : kName, dialog.WholeWord(),
                       dialog.Down());
    } catch (const std::exception& e) {
        activeUtilities()->ShowError(e);
    }
    // The bold name is updated, because a find in the NET grid can move to another NET.
    showNetName();
}

// ---------------------------------------------------------------- grids and window

bool TfmNetBook::eventFilter(QObject* watched, QEvent* event) {
    // Reacts only when focus moves to the other grid; focus coming back to the same grid changes
    // nothing.
    if (event->type() == QEvent::FocusIn) {
        if (watched == dgMemberList && !memberActive_)
            enterMemberGrid();
        else if (watched == dgNetBook && memberActive_)
            enterNetGrid();
    }
    // The event always goes on to the base class as well.
    return TRuvoGridEditorForm::eventFilter(watched, event);
}

void TfmNetBook::enterMemberGrid() {
    memberActive_ = true;
    // Copying the NET from here still takes every member along: the members are shown
    // from their last one.
    if (Dataset* members = MemberTable();
        members && !members->isEmpty() && members->state() == DataSetState::dsBrowse)
        members->last();
    memberUtilities_->UpdateEditMenus();
    // Only while this window is the active owner: list access is turned on, entry and field access
    // off.
    if (netUtilities_->OwnerIsActive()) {
        RuvoEnableEditCommand(ecAccessList, true);
        RuvoEnableEditCommand(ecAccessEntry, false);
        RuvoEnableEditCommand(ecAccessField, false);
    }
}

void TfmNetBook::enterNetGrid() {
    memberActive_ = false;
    netUtilities_->UpdateEditMenus();
    // Updates the NET utilities' menus first, then applies this window's own rules on top.
    UpdateLocalEditMenu();
}

void TfmNetBook::EditorActivated() {
    // On activation the network lookup, the cells, the list-access label and the menus of the grid
    // in use are all refreshed.
    VisitHistory();
    lookup_->Refresh();
    dgNetBook->refreshCells();
    dgMemberList->refreshCells();
    LoadListAccess(kBookNet);
    RuvoShowListAccess(listAccess);
    activeUtilities()->UpdateEditMenus();
    UpdateLocalEditMenu();
    RunMainRefresh();
}

void TfmNetBook::EditorDeactivated() {
    // Both grids post their pending edits when the window loses activation.
    netUtilities_->PostOnDeactivate();
    memberUtilities_->PostOnDeactivate();
}

void TfmNetBook::closeEvent(QCloseEvent* event) {
    // Pending edits are posted and the table events detached before the base class handles the
    // close.
    netUtilities_->PostOnClose();
    memberUtilities_->PostOnClose();
    detachTables();
    TRuvoGridEditorForm::closeEvent(event);
    event->accept();
}
