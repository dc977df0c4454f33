/*
 * Edits a device's channel book in a grid, in one of two windows chosen by the constructor flag:
 * the Channel List, which works on the device slot's table, and the Channel Clipboard, which works
 * on a work table of its own. setUpGrid declares the five columns. Typed frequencies pass through
 * storeFrequency's range check. The modes and access columns open dialogs instead of editing in
 * place. The modes column uses a TEdcModePopup laid over the grid: EdcShowModePopup fills and
 * places it, and EdcCloseModePopup writes its ticked mask back into the row. Each command and
 * window change calls EdcCloseModePopup first, so pending ticks are applied or dropped before
 * records move. attachTable and detachTable wire the dataset's events through the book utilities
 * and remove them again, and the registration factories build a form and call its init method.
 */
#include "editors/ui/channel_editor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyleOption>
#include <QVBoxLayout>

#include "editors/book_editing.h"
#include "editors/editor_strings.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/display_format.h"
#include "editors/ui/find_dialog.h"
#include "editors/ui/grid_editor_form.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/window_history.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/hints.h"
#include "profile/system_model.h"
#include "profile/text.h"
#include "profile/trace_log.h"
#include "profile/utilities.h"

// Point at the live Channel List and Channel Clipboard forms; the init methods set them, and being
// QPointers they turn null when a form is destroyed.
QPointer<TEdcChannelBookEdit_Form> EdcChannelBookEdit_Form;
QPointer<TEdcChannelBookEdit_Form> EdcChannelClipboard_Form;

namespace {

// Field names of the channel table; kModeNames holds the shown text of the modes and kModeMask the
// bit mask it was built from, and the two are always written together.
const QString kLabel = QStringLiteral("LABEL");
const QString kTx = QStringLiteral("TX_FREQ");
const QString kRx = QStringLiteral("RX_FREQ");
const QString kModeNames = QStringLiteral("ALLOWED_MODES_NAME");
const QString kModeMask = QStringLiteral("ALLOWED_MODES");
const QString kAccess = QStringLiteral("Access_Rights");

// Must follow the order of the columns given to setColumns; find and the title click use
// colLabel..colModes as their range, so the access column is never searched.
enum Column : int { colLabel = 0, colTx, colRx, colModes, colAccess };

// The Channel Clipboard's table: made on first use and kept while the work database
// lives (a new database, as in tests, makes a new one).
Dataset* gClipboardWindowTable = nullptr;

// False for null or a closed database, so that EdcClipboardWindowTable builds a new table instead
// of returning one left over from an earlier database.
bool inAppRegistry(const Dataset* table) {
    if (!table || !TGdbDBCommonServices::IsOpen()) return false;
    for (const auto& t : TGdbDBCommonServices::Registry(TGdbRegistry::App).tables())
        if (t.get() == table) return true;
    return false;
}

// Writes a typed frequency into its field, within the range of the data limits.
void storeFrequency(Dataset& table, const QString& fieldName, const QString& title,
                    const QString& text, bool transmit) {
    Field& field = table.fieldByName(fieldName);
    // Outer spaces and thousands separators are removed before parsing: " 14,250.5 " becomes
    // "14250.5".
    QString typed = text.trimmed();
    typed.remove(QLatin1Char(','));
    // An empty entry clears the frequency and skips the range check.
    if (typed.isEmpty()) {
        field.clear();
        return;
    }
    bool ok = false;
    const double value = typed.toDouble(&ok);
    // The message quotes the text as typed, not the cleaned one; the field keeps its old value.
    if (!ok) throw EConvertError(gbk_text::kNotAFloat.arg(text));
    // The range is checked only when data limits are loaded; the transmit flag picks the tx
    // bounds, otherwise the rx bounds.
    if (GlmBkDataLimits) {
        const double low = transmit ? GlmBkDataLimits->txMin : GlmBkDataLimits->rxMin;
        const double high = transmit ? GlmBkDataLimits->txMax : GlmBkDataLimits->rxMax;
        // Bounds where high is not above low (both 0, for instance) mean no limit; otherwise both
        // ends are allowed: with 1.6..30, 30 is accepted and 30.001 raises the range error.
        if (high > low && (value < low || value > high))
            throw EDatabaseError(gbk_text::kFieldRange.arg(
                QString::fromLatin1(FloatToText(value)), title,
                QString::fromLatin1(FloatToText(low)), QString::fromLatin1(FloatToText(high))));
    }
    // Reached only with a parsed value inside the range.
    field.setFloat(value);
}

}  // namespace

// ================================================================ mode pop-up

TEdcModePopup::TEdcModePopup(QWidget* parent) : QTableWidget(parent) {
    // Column 0 holds the mode name, column 1 its tick box.
    setObjectName(QStringLiteral("EdcMode_Grid"));
    setColumnCount(2);
    horizontalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    RuvoSetHint(this, gbk_text::kModePopupHint);
    setFrameShape(QFrame::Box);
    // The pop-up is as tall as its modes: it never scrolls.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Stays hidden until EdcShowModePopup places and shows it.
    hide();
}

// The smallest width at which the longest mode name fits in the three quarters given to column 0
// and the tick box fits in the last quarter.
int TEdcModePopup::NeededWidth() const {
    int name = 0;
    for (const TEdcModeChoice& mode : modes_)
        name = std::max(name, fontMetrics().horizontalAdvance(ruvo::cp1252ToString(mode.name)));
    // The names take three quarters of the width, the tick boxes the last quarter.
    QStyleOptionViewItem option;
    option.initFrom(this);
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const int tick = style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
                     2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, this) + 8;
    const int margins = 2 * frameWidth() + 12;
    // Example: names up to 90 px and a frame of 1 px give margins 14 and (90+14)*4/3 = 138; a tick
    // of 13+2*2+8 = 25 gives 100; the result is max(138, 100)+2 = 140.
    return std::max((name + margins) * 4 / 3, tick * 4) + 2;
}

// Rebuilds every row from modes; a row is ticked when the mode's bit is set in mask, so mask 5
// ticks the modes with bit 0 and bit 2.
void TEdcModePopup::SetModes(const QList<TEdcModeChoice>& modes, qint64 mask) {
    // Kept so that TickedMask can map each row back to its bit.
    modes_ = modes;
    setRowCount(static_cast<int>(modes.size()));
    for (int r = 0; r < modes.size(); ++r) {
        auto* name = new QTableWidgetItem(ruvo::cp1252ToString(modes[r].name));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(r, 0, name);
        auto* tick = new QTableWidgetItem;
        tick->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        tick->setCheckState(mask & (qint64(1) << modes[r].bit) ? Qt::Checked : Qt::Unchecked);
        setItem(r, 1, tick);
    }
    // The cursor starts on the first row, so Space can toggle at once without a click.
    if (rowCount() > 0) setCurrentCell(0, 0);
}

// Built only from the rows: a bit of the mask given to SetModes that no listed mode carries is not
// in the result.
qint64 TEdcModePopup::TickedMask() const {
    qint64 mask = 0;
    for (int r = 0; r < modes_.size() && r < rowCount(); ++r)
        if (item(r, 1) && item(r, 1)->checkState() == Qt::Checked)
            mask |= qint64(1) << modes_[r].bit;
    return mask;
}

// item() is null for a row out of range (currentRow() is -1 when there is none), and then nothing
// is toggled.
void TEdcModePopup::Toggle(int row) {
    if (QTableWidgetItem* tick = item(row, 1))
        tick->setCheckState(tick->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void TEdcModePopup::keyPressEvent(QKeyEvent* event) {
    // Space toggles, Esc closes without applying, Enter and Tab close and apply; other keys, such
    // as the arrows, move within the table.
    switch (event->key()) {
        case Qt::Key_Space:
            Toggle(currentRow());
            return;
        case Qt::Key_Escape:
            emit closeRequested(false);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            emit closeRequested(true);
            return;
        default:
            QTableWidget::keyPressEvent(event);
    }
}

void TEdcModePopup::mousePressEvent(QMouseEvent* event) {
    // A right click asks the form to make the ticked set the default instead of selecting a row.
    if (event->button() == Qt::RightButton) {
        emit defaultRequested();
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TEdcModePopup::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    // Leaving the pop-up applies it, unless the focus only went to one of its parts.
    if (isVisible() && event->reason() != Qt::PopupFocusReason &&
        !isAncestorOf(QApplication::focusWidget()))
        emit closeRequested(true);
}

// ================================================================ the editor

TEdcChannelBookEdit_Form::TEdcChannelBookEdit_Form(QWidget* parent, bool clipboardWindow)
    : TRuvoEditorForm(parent), clipboardWindow_(clipboardWindow) {
    // The object name and title tell the two windows apart; the same class serves both.
    setObjectName(clipboardWindow ? QStringLiteral("EdcChannelClipboard_Form")
                                  : QStringLiteral("EdcChannelBookEdit_Form"));
    setWindowTitle(clipboardWindow ? gbk_text::kChannelClipboardCaption
                                   : gbk_text::kChannelListCaption);
    EdcChanBook_wwDBGrid = new DataGrid(this);
    EdcChanBook_wwDBGrid->setObjectName(QStringLiteral("EdcChannel_Grid"));
    RuvoSetHint(EdcChanBook_wwDBGrid, gbk_text::kChannelGridHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EdcChanBook_wwDBGrid);
    // A child of the viewport, so the geometry set in EdcShowModePopup is in viewport coordinates
    // and the pop-up lies over the cells.
    EdcModeBk_wwDBGrid = new TEdcModePopup(EdcChanBook_wwDBGrid->viewport());
    connect(EdcModeBk_wwDBGrid, &TEdcModePopup::closeRequested, this,
            [this](bool apply) { EdcCloseModePopup(apply); });
    // A right click in the pop-up makes its ticks the default mask and names that EdcBeforePost
    // gets for the rows it posts.
    connect(EdcModeBk_wwDBGrid, &TEdcModePopup::defaultRequested, this, [this] {
        defaultMask_ = EdcModeBk_wwDBGrid->TickedMask();
        defaultNames_ = EdcModeNames(modes_, defaultMask_);
    });

    // Create: the book utilities, help, the clipboard table (the window state is applied
    // when the window is first shown in the workspace).
    Dataset* clipboard = GdbClipboard().Channels;
    // The clipboard may be null; when present, its label index is ensured before the utilities
    // work with it.
    if (clipboard) TGdbDBCommonServices::EnsureRecNumIndex(*clipboard, kLabel);
    utilities_ = new TGbkBookUtilities_cls(
        kBookChannel, std::nullopt, nullptr, &TGbkBookEditing::CopyRecordKeepEntryId,
        [this](DataGrid& grid) { return EdcCanSelectRows(grid); }, clipboard, EdcChanBook_wwDBGrid,
        this);
    // Only the Channel List is a profile list; the Channel Clipboard is not.
    utilities_->profileList = !clipboardWindow_;
    // Keys in the grid reach gridKeys first; true means the key was handled there.
    utilities_->editorKeyDown = [this](QKeyEvent& key) { return gridKeys(key); };
    if (clipboard) clipboardTables << clipboard;
    setUpGrid();
    THlpHelp_cls::AssignHelpContexts(this);

    // A title click opens the find dialog, but only for a searchable column of a table with rows.
    connect(EdcChanBook_wwDBGrid, &DataGrid::titleClicked, this, [this](int column) {
        const Dataset* t = ChannelTable();
        if (t && !t->isEmpty() && column >= colLabel && column <= colModes) EdcShowFindDialog();
    });
    connect(EdcChanBook_wwDBGrid, &DataGrid::currentCellChanged, this,
            [this](int, int column, int, int previousColumn) {
                // Leaving the Tx column lets columnLeft copy Tx into an empty Rx.
                if (previousColumn == colTx && column != colTx) columnLeft(previousColumn);
                if (IsActiveEditor()) showCount(true);
            });
    // Each cell edit marks the channel book modified.
    connect(EdcChanBook_wwDBGrid, &DataGrid::cellEdited, this,
            [this] { utilities_->MarkBookModified(kBookChannel); });
    FollowWorkspaceActivation();
}

TEdcChannelBookEdit_Form::~TEdcChannelBookEdit_Form() {
    // The find dialog is deleted with the form; detachTable removes the handlers that would
    // otherwise call into the destroyed form.
    if (findDialog_) delete findDialog_.data();
    detachTable();
}

// Null until a table has been attached.
Dataset* TEdcChannelBookEdit_Form::ChannelTable() const {
    return EdcChanBook_wwDBGrid ? EdcChanBook_wwDBGrid->dataset() : nullptr;
}

Dataset* TEdcChannelBookEdit_Form::EdcClipboardWindowTable() {
    // The cached pointer is cleared before a new table is made from the ChanBk00 template, so a
    // table of a closed database is never returned.
    if (!inAppRegistry(gClipboardWindowTable)) {
        gClipboardWindowTable = nullptr;
        TGdbDBCommonServices::CreateWorkTable(*GdbTemplates().ChanBk00, gClipboardWindowTable,
                                              TGdbRegistry::App);
        TGdbDBCommonServices::EnsureRecNumIndex(*gClipboardWindowTable, kLabel);
    }
    return gClipboardWindowTable;
}

void TEdcChannelBookEdit_Form::setUpGrid() {
    DataGrid* grid = EdcChanBook_wwDBGrid;
    // Builds a right-aligned frequency column with a masked editor; its store hook sends typed
    // text through storeFrequency. The hook captures field, title and transmit by value because it
    // outlives this call.
    auto frequency = [this](const QString& field, const QString& title, const QString& picture,
                            bool transmit) {
        return GridColumn(field, title)
            .setFormats(ruvo::kFrequencyFormat, QStringLiteral("#####.000"))
            .setUsualTexts({ruvo::kWidestFrequencyText})
            .setEditor(new MaskedCellEditor(picture))
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setStore([field, title, transmit](Dataset& t, const QString& text) {
                storeFrequency(t, field, title, text, transmit);
            });
    };
    // The order here must match the Column enum.
    grid->setColumns({
        GridColumn(kLabel, gbk_text::kColumnChannelName),
        frequency(kTx, gbk_text::kColumnTx, QStringLiteral("####[#][.][#][#][#]"), true),
        frequency(kRx, gbk_text::kColumnRx, QStringLiteral("###[#][#][.][#][#][#]"), false),
        GridColumn(kModeNames, gbk_text::kColumnAllowedModes)
            .setEditor(new DialogCellEditor([this](DataGrid&, int, int) { EdcShowModePopup(); })),
        GridColumn(kAccess, gbk_text::kColumnAccessRights)
            .setEditor(new DialogCellEditor([this](DataGrid&, int, int) { StartRecAccessDlg(); })),
    });
    // The name starts with "?" when a loaded record got a temporary one: shown bold.
    grid->cellStyleRule = [grid](int row, int column, GridCellStyle& style) {
        // Only the name column can be bold.
        if (column != colLabel) return;
        const Dataset* t = grid->dataset();
        // Reads the stored bytes of the painted row, not of the current record.
        if (t && t->rowValue(row, t->fieldIndex(kLabel)).toBytes().startsWith('?'))
            style.bold = true;
    };
    grid->setInsertAllowed(true);
    // The grid calls this with its client width whenever columns are sized; sizeColumns applies it
    // now.
    grid->columnSizer = [this](int clientWidth) { EdcSizeColumns(clientWidth); };
    grid->sizeColumns();
}

void TEdcChannelBookEdit_Form::detachTable() {
    // Every event handler of the old table is reset except onCalcFields, which is copied out and
    // put back, so the table still computes its calculated fields.
    Dataset* old = ChannelTable();
    if (!old) return;
    const auto calc = old->events.onCalcFields;
    old->events = DatasetEventSet{};
    old->events.onCalcFields = calc;
}

void TEdcChannelBookEdit_Form::attachTable(Dataset* channels) {
    // The old table is detached only when another one comes; WireTableEvents then sets the
    // handlers again either way.
    if (ChannelTable() != channels) detachTable();
    // With null, the grid keeps its dataset; EdcReloadChannelList clears it itself.
    if (!channels) return;
    TGdbDBCommonServices::EnsureRecNumIndex(*channels, kLabel);
    utilities_->WireTableEvents(
        *channels, &EdcMaximumMessage,
        [](Dataset& t) {
            // Each new record gets a fresh unique entry id.
            t.fieldByName(QStringLiteral("REC_ENTRY_ID")).setFloat(GmnNextUniqueId());
        },
        [this](Dataset& t) { EdcBeforePost(t, defaultMask_, defaultNames_); },
        [this](Dataset& t) {
            // A channel needs a name and a frequency: a row without them goes at once.
            if (EdcIncompleteChannel(t))
                t.deleteRecord();
            else if (t.recordCount() == 1)
                utilities_->UpdateGridEditMode();
        });
    // The grid gets the table only after its events are wired.
    EdcChanBook_wwDBGrid->setDataset(channels);
}

void TEdcChannelBookEdit_Form::loadModes() {
    const int slot = EdcChannelListSlot();
    // A slot below 0 means there is no device list, and then nothing is reloaded.
    if (slot >= 0 && !EdcChannelModeTable()) EdcReloadDeviceChannelBook(slot);
    // The Channel Clipboard of the Pask type offers only the two sidebands; the device's
    // Mode List itself stays as it is.
    QList<QByteArray> only;
    if (clipboardWindow_ && SyxRadioType && SyxRadioType->currentName == QLatin1String("Pask"))
        only = {QByteArrayLiteral("USB"), QByteArrayLiteral("LSB")};
    modes_ = EdcModeChoices(EdcChannelModeTable(), only);
    // Recomputes the defaults from the mode list, replacing one chosen by right click.
    EdcDefaultModes(modes_, defaultMask_, defaultNames_);
}

void TEdcChannelBookEdit_Form::EdcReloadChannelList() {
    const int slot = EdcChannelListSlot();
    // Without a slot, the table is detached and the grid is emptied, because attachTable(nullptr)
    // leaves the grid's dataset as it is.
    if (slot < 0) {
        attachTable(nullptr);
        EdcChanBook_wwDBGrid->setDataset(nullptr);
        return;
    }
    EdcReloadDeviceChannelBook(slot);
    // The modes are loaded before the table is attached, so its before-post handler uses the
    // current defaults.
    loadModes();
    attachTable(EdcChannelListTable());
    LoadListAccess(kBookChannel);
    // The list access is shown on the main window only while this form's owner is active.
    if (utilities_->OwnerIsActive()) RuvoShowListAccess(listAccess);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        KeepTitleBar(sub);
        sub->showMaximized();
    }
}

void TEdcChannelBookEdit_Form::EdcInitChannelList() {
    setWindowTitle(gbk_text::kChannelListCaption);
    EdcChannelBookEdit_Form = this;
    EdcReloadChannelList();
    if (Dataset* t = ChannelTable()) {
        // The shown mode names are rebuilt from the mode table, so they follow its current names
        // before the cursor goes to the first row.
        if (Dataset* modes = EdcChannelModeTable())
            TGdbDBCommonServices::UpdateAllowedModesNames(*t, *modes);
        t->first();
    }
    utilities_->EnableGridEditing();
    showCount(true);
}

// The Clipboard has no device slot to reload and shows no count.
void TEdcChannelBookEdit_Form::EdcInitChannelClipboard() {
    setWindowTitle(gbk_text::kChannelClipboardCaption);
    EdcChannelClipboard_Form = this;
    loadModes();
    attachTable(EdcClipboardWindowTable());
    if (Dataset* t = ChannelTable()) t->first();
    utilities_->EnableGridEditing();
}

// ---------------------------------------------------------------- operations

void TEdcChannelBookEdit_Form::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // The pop-up is dropped, not applied, because the table is about to be read again.
    EdcCloseModePopup(false);
    if (clipboardWindow_)
        EdcInitChannelClipboard();
    else
        EdcInitChannelList();
}

void TEdcChannelBookEdit_Form::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    // The pop-up is applied first, so its ticks are part of the row that is posted.
    EdcCloseModePopup(true);
    utilities_->PostIfEditing();
}

void TEdcChannelBookEdit_Form::UpdateLocalEditMenu() {
    // Only the active editor sets the main window's Edit commands.
    if (RuvoMainWindow() && !utilities_->OwnerIsActive()) return;
    RuvoEnableEditActions(editEnabled);
}

void TEdcChannelBookEdit_Form::EnableGridEditing() {
    utilities_->EnableGridEditing();
}

bool TEdcChannelBookEdit_Form::EditCommandAvailable(TRuvoEditCommand command) const {
    (void)command;
    // Every command counts as available as soon as a table is attached.
    return ChannelTable() != nullptr;
}

void TEdcChannelBookEdit_Form::RunEditCommand(TRuvoEditCommand command) {
    switch (command) {
        case ecCut:
            EdcCut_BitBtnClick();
            break;
        case ecCopy:
            EdcCopy_BitBtnClick();
            break;
        case ecPaste:
            EdcPaste_BitBtnClick();
            break;
        case ecDelete:
            EdcDelete_BitBtnClick();
            break;
        case ecSelectAll:
            EdcSelectAll();
            break;
        case ecFind:
            EdcShowFindDialog();
            break;
        case ecSortList:
            EdcASCIISortRec_BitBtnClick();
            break;
        case ecClearList:
            EdcClearBook_BitBtnClick();
            break;
        case ecAccessList:
            EdcBkAccess_BitBtnClick();
            break;
        case ecAccessEntry:
            EdcEdRecAcs_BitBtnClick();
            break;
        case ecAccessField:
            EdcFieldAccs_BitBtnClick();
            break;
    }
    // Commands such as cut, paste and delete change the record count, so it is shown again.
    if (IsActiveEditor()) showCount(true);
}

bool TEdcChannelBookEdit_Form::EdcCanSelectRows(DataGrid& grid) const {
    const Dataset* t = grid.dataset();
    // Rows are selected only from the name column of a non-empty table in browse state, so a
    // selection never starts while a row is being edited.
    return grid.currentColumn() == colLabel && t && t->active() && !t->isEmpty() &&
           t->state() == DataSetState::dsBrowse;
}

// ---------------------------------------------------------------- commands

void TEdcChannelBookEdit_Form::EdcCut_BitBtnClick() {
    // Each command applies the open pop-up first; only Clear throws the ticks away, since the list
    // goes.
    EdcCloseModePopup(true);
    utilities_->CutSelection();
}

void TEdcChannelBookEdit_Form::EdcCopy_BitBtnClick() {
    EdcCloseModePopup(true);
    utilities_->CopySelection();
}

void TEdcChannelBookEdit_Form::EdcPaste_BitBtnClick() {
    EdcCloseModePopup(true);
    // Pasted modes are checked against the device's modes only in the Channel List, and only after
    // a paste that succeeded.
    if (utilities_->PasteRecords() && !clipboardWindow_) EdcCheckPastedModes();
}

void TEdcChannelBookEdit_Form::EdcDelete_BitBtnClick() {
    EdcCloseModePopup(true);
    utilities_->DeleteSelection();
}

void TEdcChannelBookEdit_Form::EdcClearBook_BitBtnClick() {
    EdcCloseModePopup(false);
    // Nothing more is done when clearing was refused or the window is the Clipboard.
    if (!utilities_->ClearList(true) || clipboardWindow_) return;
    // The channel fields' access words go with the list.
    if (TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel])
        for (int i = 0; i < 6; ++i) cfg->fieldAccess[static_cast<size_t>(i)] = 0;
}

void TEdcChannelBookEdit_Form::EdcASCIISortRec_BitBtnClick() {
    EdcCloseModePopup(true);
    utilities_->RenumberRecords();
}

void TEdcChannelBookEdit_Form::EdcBkAccess_BitBtnClick() {
    EdcCloseModePopup(true);
    utilities_->EditListAccess();
}

void TEdcChannelBookEdit_Form::EdcEdRecAcs_BitBtnClick() {
    EdcCloseModePopup(true);
    if (Dataset* t = ChannelTable())
        utilities_->EditEntryAccess(*t, QStringLiteral("SYS_REC"), kLabel);
}

void TEdcChannelBookEdit_Form::EdcFieldAccs_BitBtnClick() {
    EdcCloseModePopup(true);
    utilities_->EditFieldAccess();
}

void TEdcChannelBookEdit_Form::EdcSelectAll() {
    EdcCloseModePopup(true);
    utilities_->SelectAllRecords(colLabel);
}

void TEdcChannelBookEdit_Form::EdcShowFindDialog() {
    EdcCloseModePopup(true);
    const int column = EdcChanBook_wwDBGrid->currentColumn();
    // Only columns colLabel..colModes can be searched; any other column opens no dialog.
    if (column < colLabel || column > colModes) return;
    const QString caption =
        gbk_text::kFindColumnPrefix + EdcChanBook_wwDBGrid->column(column).title;
    ShowRuvoFindDialog(
        findDialog_, this, [this](TRuvoFindDialog& dialog) { findNext(dialog); }, this, caption);
}

void TEdcChannelBookEdit_Form::findNext(TRuvoFindDialog& dialog) {
    const int column = EdcChanBook_wwDBGrid->currentColumn();
    const QString field = EdcChanBook_wwDBGrid->fieldNameOf(column);
    // Searches the field of the column current at each Find Next; a column without a field, or
    // past colModes, is skipped.
    if (field.isEmpty() || column > colModes) return;
    try {
        utilities_->FindText(dialog.FindText(), field, dialog.WholeWord(), dialog.Down());
    } catch (const std::exception& e) {
        // Errors are shown rather than thrown, because this runs from the dialog's button.
        utilities_->ShowError(e);
    }
}

// ---------------------------------------------------------------- the grid's keys and cells

bool TEdcChannelBookEdit_Form::gridKeys(QKeyEvent& key) {
    // The keypad flag is removed, so Delete on the keypad counts as plain Delete.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    Dataset* t = ChannelTable();
    // With no rows, false leaves the key to the grid.
    if (!t || t->isEmpty()) return false;
    if (key.key() == Qt::Key_Delete && mods == Qt::NoModifier &&
        EdcChanBook_wwDBGrid->currentColumn() == colModes) {
        // Delete on the modes empties them (the default modes come back at the post).
        t->edit();
        t->fieldByName(kModeNames).clear();
        t->fieldByName(kModeMask).clear();
        utilities_->MarkBookModified(kBookChannel);
        EdcChanBook_wwDBGrid->refreshCells();
        // True: the grid does not handle this Delete as well.
        return true;
    }
    return false;
}

void TEdcChannelBookEdit_Form::columnLeft(int previousColumn) {
    (void)previousColumn;
    Dataset* t = ChannelTable();
    // Acts only while a row is edited or inserted, so a row in browse state is never changed just
    // by moving the cursor.
    if (!t || (t->state() != DataSetState::dsEdit && t->state() != DataSetState::dsInsert)) return;
    Field& rx = t->fieldByName(kRx);
    // Example: 14250 typed in Tx with Rx still empty gives Rx = 14250; an Rx that was typed is
    // kept.
    if (rx.isNull() && !t->fieldByName(kTx).isNull()) {
        rx.setValue(t->fieldByName(kTx).value());
        EdcChanBook_wwDBGrid->refreshCells();
    }
}

void TEdcChannelBookEdit_Form::EdcShowModePopup() {
    DataGrid* grid = EdcChanBook_wwDBGrid;
    Dataset* t = ChannelTable();
    const int row = grid->currentRow();
    if (!t || row < 0 || t->isEmpty()) return;
    // A pending cell edit is written first; if it is refused, for example a frequency out of
    // range, no pop-up opens.
    if (!grid->commitCellEditor()) return;
    const qint64 mask = t->fieldByName(kModeMask).asInteger();
    TEdcModePopup* popup = EdcModeBk_wwDBGrid;
    popup->SetModes(modes_, mask);
    const QRect cell = grid->cellRect(row, colModes);
    const int cellHeight = grid->verticalHeader()->defaultSectionSize();
    // One grid row per mode plus 5 px, so that the pop-up never scrolls.
    const int height = static_cast<int>(modes_.size()) * cellHeight + 5;
    const int clientHeight = grid->viewport()->height();
    int top = cell.top();
    // When the pop-up would pass the bottom it moves up. Example: viewport 400, 8 modes at 20 px
    // give height 165; a cell at 300 fails 465 > 398, so top = max(400-330, 20) = 70.
    if (top + height > clientHeight - 2) top = std::max(clientHeight - 2 * height, cellHeight);
    // The pop-up follows the column, but is never too narrow for the longest mode name
    // beside its tick box, and never leaves the grid on the right.
    const int width = std::max(cell.width(), popup->NeededWidth());
    // Example: viewport width 600, width 140, cell left 520 gives left = min(520, 460) = 460.
    const int left = std::max(0, std::min(cell.left(), grid->viewport()->width() - width));
    popup->setGeometry(left, top, width, height);
    // With width 140, the names get 105 px and the ticks 35 px less both frames.
    popup->setColumnWidth(0, width * 3 / 4);
    popup->setColumnWidth(1, width - width * 3 / 4 - 2 * popup->frameWidth());
    for (int r = 0; r < popup->rowCount(); ++r) popup->setRowHeight(r, cellHeight);
    // Recorded so that closing applies the ticks only while the cursor is still on this row.
    popupRow_ = row;
    popup->show();
    popup->raise();
    popup->setFocus(Qt::PopupFocusReason);
}

void TEdcChannelBookEdit_Form::EdcCloseModePopup(bool apply) {
    TEdcModePopup* popup = EdcModeBk_wwDBGrid;
    // Does nothing while the pop-up is hidden, so each command can call it without checking.
    if (!popup || !popup->isVisible()) return;
    const int row = popupRow_;
    popupRow_ = -1;
    // The ticks are read before hide.
    const qint64 mask = popup->TickedMask();
    popup->hide();
    Dataset* t = ChannelTable();
    // The ticks are dropped when the row moved, the table emptied or apply is false.
    if (apply && t && row >= 0 && row == t->currentRow() && !t->isEmpty()) {
        Field& maskField = t->fieldByName(kModeMask);
        const QByteArray names = EdcModeNames(modes_, mask);
        // Writes only a real change, so closing with the same ticks neither puts the row in edit
        // state nor marks the book modified.
        if (maskField.asInteger() != mask || t->fieldByName(kModeNames).asString() != names) {
            try {
                t->edit();
                maskField.setInteger(mask);
                t->fieldByName(kModeNames).setString(names);
                utilities_->MarkBookModified(kBookChannel);
            } catch (const std::exception& e) {
                // A failed write is shown; the cells are refreshed either way.
                utilities_->ShowError(e);
            }
            EdcChanBook_wwDBGrid->refreshCells();
        }
    }
    // The focus goes back to the grid only when the form is visible.
    if (isVisible()) EdcChanBook_wwDBGrid->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- window

void TEdcChannelBookEdit_Form::showCount(bool visible) {
    // The count is the profile's: the Channel Clipboard hides it.
    if (clipboardWindow_) {
        // The Clipboard blanks the count display, and only while its owner is active.
        if (utilities_->OwnerIsActive()) RuvoShowChannelCount(0, 0, false);
        return;
    }
    const Dataset* t = ChannelTable();
    // A new row nobody has typed in is no channel yet.
    const int used =
        t ? t->recordCount() - (EdcChanBook_wwDBGrid->newRecordUntouched() ? 1 : 0) : 0;
    // Example: 3 records, one of them a new untouched row, shows 2 used.
    RuvoShowChannelCount(used, static_cast<int>(utilities_->MaxRecords()), visible);
}

void TEdcChannelBookEdit_Form::EditorActivated() {
    EdcChanBook_wwDBGrid->setFocus(Qt::ActiveWindowFocusReason);
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Visit(this);
    if (Dataset* t = ChannelTable()) {
        try {
            // The mode names and the REC_NUM_ID index are changed only in browse state, so a row
            // being edited is left alone.
            if (t->state() == DataSetState::dsBrowse) {
                if (Dataset* modes = EdcChannelModeTable())
                    TGdbDBCommonServices::UpdateAllowedModesNames(*t, *modes);
                t->setIndexName(QStringLiteral("REC_NUM_ID"));
            }
        } catch (const std::exception& e) {
            utilities_->ShowError(e);
        }
    }
    LoadListAccess(kBookChannel);
    // The list access shown is always read again on activation.
    RuvoShowListAccess(listAccess);
    utilities_->UpdateEditMenus();
    // The main window's Refresh: the list read again as the file holds it.
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (QWidget* window = main->Window())
            if (auto* refresh = window->findChild<QAction*>(QStringLiteral("Refresh_Action")))
                if (refresh->isEnabled()) refresh->trigger();
    showCount(true);
}

void TEdcChannelBookEdit_Form::EditorDeactivated() {
    // On leaving, the count is hidden, the pop-up applied, a pending row posted, and the selection
    // narrowed to the current row.
    showCount(false);
    EdcCloseModePopup(true);
    utilities_->PostOnDeactivate();
    EdcChanBook_wwDBGrid->clearSelection();
    EdcChanBook_wwDBGrid->selectCurrentRow();
}

void TEdcChannelBookEdit_Form::closeEvent(QCloseEvent* event) {
    if (findDialog_) findDialog_->close();
    // Closing goes on for the Clipboard, or when refreshOrClose is set.
    if (!clipboardWindow_ && !refreshOrClose) {
        // The Channel List stays for the program's life: closing only minimises it.
        event->ignore();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->showMinimized();
        else
            showMinimized();
        return;
    }
    // A real close: the pop-up is applied, a pending row posted, and the table detached before the
    // form goes.
    EdcCloseModePopup(true);
    utilities_->PostOnClose();
    detachTable();
    if (IsActiveEditor()) showCount(false);
    event->accept();
    TRuvoEditorForm::closeEvent(event);
}

void TEdcChannelBookEdit_Form::FirstShown() {
    // The Clipboard enters the window history at its first showing.
    if (clipboardWindow_)
        if (TRuvoMainWindowAccess* main = RuvoMainWindow())
            if (TRuvoBrowser* history = main->Browser()) history->Visit(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->showMaximized();
}

QSize TEdcChannelBookEdit_Form::sizeHint() const {
    // 110 characters wide and 24 text lines high.
    return {EdcChanBook_wwDBGrid->charactersToPixels(110),
            EdcChanBook_wwDBGrid->fontMetrics().height() * 24};
}

void TEdcChannelBookEdit_Form::EdcSizeColumns(int clientWidth) {
    const int w = clientWidth;
    // The access rights take what the others leave, so that the list ends at the grid's
    // edge; no column is narrower than its title and usual texts.
    EdcChanBook_wwDBGrid->fitColumns(w,
                                     {{colLabel, std::max(40, w * 40 / 100 - 15)},
                                      {colTx, w * 15 / 100},
                                      {colRx, w * 15 / 100},
                                      {colModes, w * 20 / 100}},
                                     colAccess);
}

// ---------------------------------------------------------------- registration

void EdcRegisterChannelEditors() {
    // The Channel List factory: a list form filled from the device slot.
    RuvoRegisterEditor(ekChannels, [](QWidget* parent) -> TRuvoEditorForm* {
        auto* form = new TEdcChannelBookEdit_Form(parent, false);
        form->EdcInitChannelList();
        return form;
    });
    // The Channel Clipboard factory: a clipboard form over the shared work table.
    RuvoRegisterEditor(ekChannelClipboard, [](QWidget* parent) -> TRuvoEditorForm* {
        auto* form = new TEdcChannelBookEdit_Form(parent, true);
        form->EdcInitChannelClipboard();
        return form;
    });
}
