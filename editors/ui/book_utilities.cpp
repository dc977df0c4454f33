/*
 * Binds one list's data grid and dataset to the editing commands that list editors share: cut,
 * copy, paste, delete, clear, renumber, find, select all and access-rights editing. The
 * constructor installs the grid's key, multi-select and error hooks, and the destructor removes
 * them; a signal marks the grid as gone so that nothing reaches it after it is destroyed. Most
 * commands first call PostIfEditing, so the pending edit is either kept or cancelled before the
 * list changes. They then mark the list modified (only for a profile list whose owner is the
 * active window), refresh the owner's Edit menu and the grid's multi-select mode, and give focus
 * back to the grid. The static routines at the end save and restore an editor window's normal,
 * minimised or maximised state, and size the window so every grid column shows.
 */
#include "editors/ui/book_utilities.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <optional>

#include "editors/editor_strings.h"
#include "editors/ui/access_rights_dialog.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/editor_form.h"
#include "editors/ui/incremental_search.h"
#include "editors/ui/main_window_access.h"
#include "profile/constants.h"
#include "profile/data_limits.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/shell_services.h"
#include "profile/system_model.h"
#include "profile/table_state_guard.h"
#include "profile/text.h"
#include "profile/trace_log.h"

namespace {

// Ids outside 0..kBookCount-1 give null, so callers skip the access and modified words for them.
TSyxDeviceConfiguration_cls* listDevice(int listId) {
    return listId >= 0 && listId < kBookCount ? SyxBookDevice[static_cast<size_t>(listId)]
                                              : nullptr;
}

// Only OK counts as yes; Cancel, or closing the box, gives false.
bool confirm(const QString& question) {
    return RuvoPrompts().messageBox(question, gbk_text::kCaptionConfirmation, MsgIcon::Confirmation,
                                    mbOK | mbCancel) == mrOk;
}

}  // namespace

// With a null grid the object has no parent, installs no hooks, and every grid-dependent method
// returns early.
TGbkBookUtilities_cls::TGbkBookUtilities_cls(int listId, std::optional<qint64> fixedMaximum,
                                             GridIncrementalSearch* searchEdit,
                                             TGbkPasteCallback pasteCallback,
                                             TGbkCanEditCallback canEditCallback,
                                             Dataset* clipboardTable, DataGrid* grid,
                                             TRuvoEditorForm* ownerEditor)
    : QObject(grid),
      listId_(listId),
      fixedMaximum_(fixedMaximum),
      searchEdit_(searchEdit),
      paste_(std::move(pasteCallback)),
      canEdit_(std::move(canEditCallback)),
      clipboard_(clipboardTable),
      grid_(grid),
      owner_(ownerEditor) {
    // Seeds the owner's cached access word from the list's entry in its device configuration, when
    // both exist.
    if (owner_) {
        if (const TSyxDeviceConfiguration_cls* cfg = listDevice(listId_))
            owner_->listAccess =
                static_cast<quint16>(cfg->listAccess[static_cast<size_t>(listId_)]);
    }
    if (!grid_) return;
    // The utilities are a child of the grid and so are destroyed with it, after the grid's
    // own destructor has run: from then on the grid must not be touched.
    connect(grid_, &DataGrid::gridDestroying, this, [this] { grid_ = nullptr; });
    // The owner's editorKeyDown sees the key first; GridKeyDown runs only if it did not consume
    // the key. True means the key was handled.
    grid_->keyDownHook = [this](QKeyEvent& key) {
        if (editorKeyDown && editorKeyDown(key)) return true;
        return GridKeyDown(key);
    };
    grid_->canMultiSelect = [this] { return CanMultiSelect(); };
    grid_->errorHandler = [this](const RuvoException& e) { ShowError(e); };
    // Going back to browse forgets the error text already shown for the pending edit, so it is not
    // taken as shown for the next edit.
    connect(grid_, &DataGrid::stateChanged, this, [this](int state) {
        if (state == static_cast<int>(DataSetState::dsBrowse)) shownForPending_.clear();
        DataSourceStateChanged();
    });
    connect(grid_, &DataGrid::currentCellChanged, this,
            [this](int, int column, int, int previousColumn) {
                // Only a change of column recomputes the edit mode; moving between rows within one
                // column does not.
                if (column != previousColumn) UpdateGridEditMode();
            });
    // The grid's pop-up menu is the main window's: the Edit commands on the active editor.
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is found by object name on the main window; with no main window, no such menu or no
    // grid, nothing pops up.
    connect(grid_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        TRuvoMainWindowAccess* main = RuvoMainWindow();
        QWidget* window = main ? main->Window() : nullptr;
        auto* menu =
            window ? window->findChild<QMenu*>(QStringLiteral("QuorvGrid_PopupMenu")) : nullptr;
        if (menu && grid_) menu->popup(grid_->viewport()->mapToGlobal(at));
    });
}

// The hooks capture this object, so they are cleared to stop the grid calling into it. This is
// skipped once the grid has signalled its destruction.
TGbkBookUtilities_cls::~TGbkBookUtilities_cls() {
    if (grid_) {
        grid_->keyDownHook = nullptr;
        grid_->canMultiSelect = nullptr;
        grid_->errorHandler = nullptr;
    }
}

qint64 TGbkBookUtilities_cls::MaxRecords() const {
    // A maximum fixed at construction wins. Otherwise the data limits give it, and without them
    // there is no limit.
    if (fixedMaximum_) return *fixedMaximum_;
    return GlmBkDataLimits ? GlmBkDataLimits->GetMaxRecords(listId_) : kNoRecordLimit;
}

Dataset* TGbkBookUtilities_cls::Table() const {
    return grid_ ? grid_->dataset() : nullptr;
}

bool TGbkBookUtilities_cls::editing() const {
    const Dataset* t = Table();
    // True only for an active table in edit or insert state.
    return t && t->active() &&
           (t->state() == DataSetState::dsEdit || t->state() == DataSetState::dsInsert);
}

// ---------------------------------------------------------------- events

void TGbkBookUtilities_cls::WireTableEvents(Dataset& table,
                                            std::function<QString(qint64 maximum)> maximumMessage,
                                            std::function<void(Dataset&)> afterInsert,
                                            std::function<void(Dataset&)> beforePost,
                                            std::function<void(Dataset&)> afterPost) {
    // Replaces the table's five handlers. Each supplied callback runs after the shared step, and a
    // missing one is skipped.
    table.events.beforeInsert = [](Dataset& t) { PrepareNewRecordNumber(t); };
    table.events.afterInsert = [this, maximumMessage, afterInsert](Dataset& t) {
        // The maximum is read again at each insert, so a change of data limits applies to the next
        // new record. The message gets that maximum, or is empty when no maker was given.
        const qint64 maximum = MaxRecords();
        AssignNewRecordNumber(t, maximum, maximumMessage ? maximumMessage(maximum) : QString());
        if (afterInsert) afterInsert(t);
    };
    table.events.beforePost = [beforePost](Dataset& t) {
        InitRecordAccess(t);
        if (beforePost) beforePost(t);
    };
    // Passed through unchanged; an empty function leaves the table with no after-post handler.
    table.events.afterPost = std::move(afterPost);
    table.events.afterDelete = [this](Dataset& t) { CheckEmptyList(t); };
}

void TGbkBookUtilities_cls::CheckEmptyList(Dataset& table) {
    // Menus and edit mode are refreshed only when a delete has left the list empty.
    if (!table.isEmpty()) return;
    UpdateEditMenus();
    UpdateGridEditMode();
}

void TGbkBookUtilities_cls::DataSourceStateChanged() {
    const Dataset* t = Table();
    // Ignored while there is no active table or no owner.
    if (!t || !t->active() || !owner_) return;
    UpdateGridEditMode();
    UpdateEditMenus();
}

bool TGbkBookUtilities_cls::CanMultiSelect() const {
    const Dataset* t = Table();
    // Several rows may be selected only while the table is browsing.
    return t && t->active() && !editing();
}

// Returns true only for a plain Insert whose pending post was refused, which stops a new row
// opening. Every other path returns false, so the grid still handles the key itself.
bool TGbkBookUtilities_cls::GridKeyDown(QKeyEvent& key) {
    Dataset* t = Table();
    if (!grid_ || !t || !t->active()) return false;
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool browsing = t->state() == DataSetState::dsBrowse;
    switch (key.key()) {
        case Qt::Key_Insert:
            // Shift+Insert, Ctrl+Insert and other modified Inserts are left to the grid.
            if (mods != Qt::NoModifier) return false;
            // The record being edited is posted first, so that the numbers made free are
            // the ones the new record takes.
            if (editing() && !grid_->postPending()) return true;
            // Room is made only in a non-empty indexed table in browse, for one record within the
            // maximum.
            if (t->hasIndexes() && !t->isEmpty() && t->state() == DataSetState::dsBrowse)
                MakeRoomForRecords(*t, MaxRecords(), 1);
            return false;
        case Qt::Key_Left:
        case Qt::Key_Right:
            // Plain Left or Right while browsing narrows the selection to the current row.
            if (mods == Qt::NoModifier && browsing) {
                grid_->clearSelection();
                grid_->selectCurrentRow();
            }
            return false;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Shift+Up or Shift+Down extends the selection, so the collapse below is skipped.
            if (mods & Qt::ShiftModifier) return false;
            break;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
            return false;
        default:
            break;
    }
    // Any other key without Shift or Control collapses a selection of several rows to the current
    // one. For example, with three rows selected, pressing Down leaves only the current row
    // selected.
    if (!(mods & (Qt::ShiftModifier | Qt::ControlModifier)) && grid_->selectedRows().size() > 1) {
        grid_->clearSelection();
        grid_->selectCurrentRow();
    }
    return false;
}

void TGbkBookUtilities_cls::PostOnDeactivate() {
    if (!grid_ || !Table()) return;
    // What the grid refuses is collected here, so that the user gets one message: why,
    // and that the change was not kept.
    QString refused;
    {
        // Copied before posting, because a post that reaches browse clears shownForPending_
        // through the state-change signal.
        const bool wasShown = !shownForPending_.isEmpty();
        const QString shown = shownForPending_;
        auto previous = grid_->errorHandler;
        // While the post runs, the grid's error handler is swapped for one that only records the
        // text, so the grid shows no message of its own.
        grid_->errorHandler = [&refused, this](const RuvoException& e) { refused = UserText(e); };
        const bool posted = grid_->postPending();
        grid_->errorHandler = previous;
        // Returns when the post succeeded, or when it was refused silently (an EAbort gives empty
        // text).
        if (posted || refused.isEmpty()) return;
        grid_->cancelPending();
        // The grid's pending change is cancelled first; the table is cancelled too if it is still
        // in edit or insert.
        if (editing()) Table()->cancel();
        // If the same reason was already shown during the edit, only the dropped notice is shown.
        // For example, with "X" shown and "X" refused, the message is kEditDropped alone; a
        // different reason "Y" gives "Y", CRLF, then kEditDropped.
        const QString message = wasShown && shown == refused
                                    ? gbk_text::kEditDropped
                                    : refused + QStringLiteral("\r\n") + gbk_text::kEditDropped;
        GmnLog(kLogWarning, QStringLiteral("Pending edit dropped: ") + refused);
        RuvoPrompts().messageBox(
            message,
            SyxApplicationTitle().isEmpty() ? QStringLiteral("Ruvo") : SyxApplicationTitle(),
            MsgIcon::Error, mbOK);
    }
}

void TGbkBookUtilities_cls::PostOnClose() {
    // The window state is saved before anything else, while the window still has its geometry.
    SetEditorWindowState(EditorWindowState(owner_));
    // The pending edit goes through the list's rules before the window lets go of them.
    PostOnDeactivate();
    if (Dataset* t = Table()) {
        // All handlers except onCalcFields are dropped, because those set by WireTableEvents
        // capture this object. Calculated fields keep working.
        const auto calc = t->events.onCalcFields;
        t->events = DatasetEventSet{};
        t->events.onCalcFields = calc;
    }
}

// ---------------------------------------------------------------- commands

void TGbkBookUtilities_cls::PostIfEditing() {
    // Without a grid nothing is posted and the caller goes on.
    if (!grid_) return;
    // The grid posts as when its row is left (a new row nobody touched is dropped); what it
    // refuses is raised here, after the pending edit has been cancelled.
    std::optional<QString> refused;
    auto previous = grid_->errorHandler;
    // Records the refusal text instead of showing it. The previous handler is restored on every
    // path, including an exception from the post.
    grid_->errorHandler = [&refused](const RuvoException& e) { refused = e.message(); };
    bool posted = false;
    try {
        posted = grid_->postPending();
    } catch (...) {
        grid_->errorHandler = previous;
        throw;
    }
    grid_->errorHandler = previous;
    if (posted) return;
    grid_->cancelPending();
    // Either throw ends the caller's command. A refusal with no text aborts silently; one with
    // text becomes a database error carrying that message.
    if (!refused) throw EAbort();
    throw EDatabaseError(*refused);
}

void TGbkBookUtilities_cls::CopySelectionToClipboard() {
    Dataset* t = Table();
    if (!t || !clipboard_) return;
    // Without a grid the copy gets an empty bookmark list.
    CopyRecordsToClipboard(*t, grid_ ? grid_->selectedBookmarks() : QList<Bookmark>{}, *clipboard_);
}

void TGbkBookUtilities_cls::CopySelection() {
    PostIfEditing();
    CopySelectionToClipboard();
    // Set back to 1 after every successful copy or cut.
    RenameCounter() = 1;
    UpdateEditMenus();
    focusGrid(true);
}

// The grid mode, menus and focus are refreshed on failure too, before the exception goes on. If
// the delete fails, the clipboard has already been filled.
void TGbkBookUtilities_cls::CutSelection() {
    try {
        PostIfEditing();
        CopySelectionToClipboard();
        DeleteSelectedRecords();
        RenameCounter() = 1;
    } catch (...) {
        UpdateGridEditMode();
        UpdateEditMenus();
        focusGrid(true);
        throw;
    }
    UpdateGridEditMode();
    UpdateEditMenus();
    focusGrid(true);
}

// True only when a paste ran to completion; false for no table or clipboard, an empty clipboard,
// or a paste over the maximum.
bool TGbkBookUtilities_cls::PasteRecords() {
    Dataset* t = Table();
    if (!t || !clipboard_) return false;
    PostIfEditing();
    // An empty clipboard pastes nothing and changes nothing.
    if (!clipboard_->active() || clipboard_->isEmpty()) return false;
    const qint64 maximum = MaxRecords();
    // Checked before anything changes, so a refusal leaves the list as it was. The message ends
    // with the maximum, for example kPasteMaximum followed by "100".
    if (!PasteFits(*t, *clipboard_, maximum)) {
        RuvoPrompts().messageBox(gbk_text::kPasteMaximum + QString::number(maximum),
                                 gbk_text::kCaptionInformation, MsgIcon::Warning, mbOK);
        return false;
    }
    const int before = t->recordCount();
    try {
        PasteFromClipboard(*t, *clipboard_, maximum, paste_);
    } catch (...) {
        // The records pasted before the failure stay: the list has changed.
        if (t->recordCount() != before) MarkBookModified(listId_);
        UpdateEditMenus();
        focusGrid(true);
        throw;
    }
    MarkBookModified(listId_);
    UpdateEditMenus();
    focusGrid(true);
    return true;
}

void TGbkBookUtilities_cls::DeleteSelectedRecords() {
    Dataset* t = Table();
    if (!t) return;
    int deleted = 0;
    try {
        // Without a grid the delete gets an empty bookmark list; on failure the selection is still
        // cleared.
        deleted = DeleteRecords(*t, grid_ ? grid_->selectedBookmarks() : QList<Bookmark>{});
    } catch (...) {
        if (grid_) grid_->clearSelection();
        throw;
    }
    // Marked only when something was deleted. The network-channels list is marked as well when
    // alsoMarksNetworkChannels is set.
    if (deleted > 0) {
        MarkBookModified(listId_);
        if (alsoMarksNetworkChannels) MarkBookModified(kBookNetworkChannels);
    }
    if (grid_) {
        grid_->clearSelection();
        grid_->selectCurrentRow();
    }
}

void TGbkBookUtilities_cls::DeleteSelection() {
    PostIfEditing();
    DeleteSelectedRecords();
    UpdateEditMenus();
    // The selection was already reset by DeleteSelectedRecords, so it is kept here.
    focusGrid(false);
}

bool TGbkBookUtilities_cls::ClearList(bool ask) {
    Dataset* t = Table();
    if (!t) return false;
    // Asks only when ask is set. Answering Cancel returns false with nothing changed.
    if (ask && !confirm(gbk_text::kClearList)) return false;
    t->emptyTable();
    // When this table is the channel clipboard, its marker is reset with it.
    if (IsChannelClipboard(t)) ChannelClipboardMarker() = false;
    MarkBookModified(listId_);
    // The list's access word goes with its contents; a scratch list has none of its own.
    if (profileList) {
        if (TSyxDeviceConfiguration_cls* cfg = listDevice(listId_))
            cfg->listAccess[static_cast<size_t>(listId_)] = 0;
        if (owner_) owner_->listAccess = 0;
        if (OwnerIsActive()) RuvoShowListAccess(0);
    }
    UpdateEditMenus();
    focusGrid(true);
    return true;
}

bool TGbkBookUtilities_cls::ClearChannelListRecords(bool ask) {
    Dataset* t = Table();
    if (!t) return false;
    if (ask && !confirm(gbk_text::kClearChannelList)) return false;
    PostIfEditing();
    bool first = true;
    t->first();
    // Deletes one record at a time until the table is empty. The network-channels list is marked
    // once, at the first deletion; an already empty table marks nothing.
    while (!t->isEmpty()) {
        t->deleteRecord();
        if (first) MarkBookModified(kBookNetworkChannels);
        first = false;
    }
    UpdateEditMenus();
    return true;
}

void TGbkBookUtilities_cls::RenumberRecords() {
    Dataset* t = Table();
    if (!t) return;
    PostIfEditing();
    TGbkBookEditing::RenumberRecords(*t);
    MarkBookModified(listId_);
    focusGrid(true);
    // The cursor goes to the first record after renumbering.
    t->first();
}

void TGbkBookUtilities_cls::EditListAccess() {
    TSyxDeviceConfiguration_cls* cfg = listDevice(listId_);
    // Does nothing for list ids without a configuration.
    if (!cfg) return;
    PostIfEditing();
    quint16 word = static_cast<quint16>(cfg->listAccess[static_cast<size_t>(listId_)]);
    const quint16 old = word;
    const QString title =
        QuorvLngGlobalConst ? QuorvLngGlobalConst->text(kVocListName + listId_) : QString();
    // Stored only when the dialog is accepted and the word changed. The application's modified
    // flag is set directly, so it does not depend on the owner being active.
    if (TNacAccessRight_Form::EditAccessRights(word, title, TNacAccessRight_Form::akList) &&
        word != old) {
        cfg->listAccess[static_cast<size_t>(listId_)] = word;
        RuvoSetModified(true);
        if (owner_) owner_->listAccess = word;
        RuvoShowListAccess(word);
    }
    focusGrid(false);
}

void TGbkBookUtilities_cls::EditEntryAccess(Dataset& table, const QString& accessFieldName,
                                            const QString& labelFieldName) {
    PostIfEditing();
    if (table.isEmpty()) return;
    const QList<Bookmark> selected = grid_ ? grid_->selectedBookmarks() : QList<Bookmark>{};
    // With several entries selected, the dialog starts from 0 and gets a generic title, since
    // there is no single old word.
    const bool several = selected.size() > 1;
    quint16 word = 0;
    QString title = gbk_text::kSelectedEntries;
    if (!several) {
        word = static_cast<quint16>(
            TGdbDBCommonServices::ReadAccessWord(table.fieldByName(accessFieldName)));
        // For one entry, the dialog starts from its current word and is titled with its label,
        // read as CP1252.
        title = ruvo::cp1252ToString(table.fieldByName(labelFieldName).asString()) +
                gbk_text::kEntrySuffix;
    }
    const quint16 old = word;
    if (TNacAccessRight_Form::EditAccessRights(word, title, TNacAccessRight_Form::akEntry)) {
        // For several entries the accepted word is written to each one, even when it is the
        // starting 0.
        if (several) {
            SetSelectedAccess(word);
            MarkBookModified(listId_);
        } else if (word != old) {
            TableStateGuard pending(table);
            pending.cancelOnExit();  // a refused post leaves no edit open
            table.edit();
            int w = word;
            TGdbDBCommonServices::WriteAccessWord(table.fieldByName(accessFieldName), w);
            table.post();
            // The word is part of the profile: a change must be saved like any other.
            MarkBookModified(listId_);
        }
    }
    focusGrid(false);
}

void TGbkBookUtilities_cls::SetSelectedAccess(int word) {
    Dataset* t = Table();
    if (!t || !grid_) return;
    // Visits each selected bookmark, skipping those no longer found, then returns to the record
    // that was current, if there was one.
    const QList<Bookmark> selected = grid_->selectedBookmarks();
    const Bookmark here = t->bookmark();
    TableStateGuard pass(t);
    pass.holdViews().cancelOnExit();
    for (const Bookmark b : selected) {
        if (!t->gotoBookmark(b)) continue;
        t->edit();
        int w = word;
        TGdbDBCommonServices::WriteAccessWord(t->fieldByName(QStringLiteral("SYS_REC")), w);
        t->post();
    }
    if (here) t->gotoBookmark(here);
}

void TGbkBookUtilities_cls::EditFieldAccess() {
    TSyxDeviceConfiguration_cls* cfg = listDevice(listId_);
    if (!cfg || !grid_ || !GstGlobalConst) return;
    PostIfEditing();
    const int column = grid_->currentColumn();
    const QString field = grid_->fieldNameOf(column);
    // The current column's field name is compared with every field-access name; each match opens
    // the dialog. An empty name matches nothing.
    for (int i = 0; i < kFieldAccessCount; ++i) {
        if (field.isEmpty() || GstGlobalConst->fieldNames[static_cast<size_t>(i)] != field)
            continue;
        quint16 word = static_cast<quint16>(cfg->fieldAccess[static_cast<size_t>(i)]);
        const quint16 old = word;
        QString title = grid_->column(column).title + gbk_text::kFieldSuffix;
        // Tildes in the column title are turned into spaces in the dialog title.
        TildeToSpace(title);
        if (TNacAccessRight_Form::EditAccessRights(word, title, TNacAccessRight_Form::akField) &&
            word != old) {
            cfg->fieldAccess[static_cast<size_t>(i)] = word;
            RuvoSetModified(true);
        }
    }
    focusGrid(false);
}

bool TGbkBookUtilities_cls::FindText(const QString& text, const QString& fieldName, bool wholeCell,
                                     bool forward) {
    Dataset* t = Table();
    if (!t) return false;
    PostIfEditing();
    const bool found = TGbkBookEditing::FindText(*t, text, fieldName, wholeCell, forward);
    // Whether or not the text was found, the selection is narrowed to the current row.
    if (grid_) {
        grid_->clearSelection();
        grid_->selectCurrentRow();
    }
    return found;
}

void TGbkBookUtilities_cls::SelectAllRecords(int column) {
    Dataset* t = Table();
    if (!grid_ || !t || t->isEmpty()) return;
    PostIfEditing();
    // The column is set only when there is a current row. All rows are selected only when the grid
    // is multi-select and the table is browsing.
    if (grid_->currentRow() >= 0) grid_->setCurrentColumn(column);
    UpdateGridEditMode();
    if (grid_->multiSelect() && CanMultiSelect()) grid_->selectAll();
}

// ---------------------------------------------------------------- bookkeeping

bool TGbkBookUtilities_cls::OwnerIsActive() const {
    // With a main window, the owner is active when it is the widget of the workspace's current
    // subwindow. Otherwise the owner's own active state decides.
    if (!owner_) return false;
    if (TRuvoMainWindowAccess* main = RuvoMainWindow()) {
        QMdiArea* area = main->Workspace();
        const QMdiSubWindow* current = area ? area->currentSubWindow() : nullptr;
        return current && current->widget() == owner_;
    }
    return owner_->isActiveWindow();
}

void TGbkBookUtilities_cls::MarkBookModified(int listId) {
    // Nothing is marked unless this is a profile list and its owner is active. The application
    // flag is set even for ids without a configuration.
    if (!profileList || !OwnerIsActive()) return;
    if (TSyxDeviceConfiguration_cls* cfg = listDevice(listId))
        cfg->modified[static_cast<size_t>(listId)] = 1;
    RuvoSetModified(true);
}

void TGbkBookUtilities_cls::UpdateEditMenus() {
    if (!owner_) return;
    const Dataset* t = Table();
    // Edit commands are enabled only for a non-empty active table in browse.
    owner_->editEnabled = t && t->active() && t->state() == DataSetState::dsBrowse && !t->isEmpty();
    owner_->UpdateLocalEditMenu();
}

void TGbkBookUtilities_cls::UpdateGridEditMode() {
    if (!grid_) return;
    // Multi-select needs a canEdit_ callback that returns true and an editable grid. Otherwise the
    // selection is cleared and multi-select turned off.
    if (canEdit_ && canEdit_(*grid_) && grid_->isEditable()) {
        grid_->setMultiSelect(true);
    } else {
        grid_->clearSelection();
        grid_->setMultiSelect(false);
    }
}

void TGbkBookUtilities_cls::RefreshGridAndFocus() {
    UpdateGridEditMode();
    UpdateEditMenus();
    focusGrid(true);
}

void TGbkBookUtilities_cls::EnableGridEditing() {
    RefreshGridAndFocus();
    if (!grid_) return;
    grid_->setEditable(true);
    grid_->setMultiSelect(true);
    // May turn multi-select off again if canEdit_ refuses.
    UpdateGridEditMode();
}

bool TGbkBookUtilities_cls::IsBeforeCustomKeys() const {
    if (!grid_) return false;
    const int custom = grid_->columnOf(QStringLiteral("CUSTOM_KEY_NAM1"));
    // False when the grid has no CUSTOM_KEY_NAM1 column.
    return custom >= 0 && grid_->currentColumn() < custom;
}

void TGbkBookUtilities_cls::focusGrid(bool clearSelection) {
    if (!grid_ || !grid_->isEnabled()) return;
    // Focus is set only on a visible grid, but the selection is reset whenever the grid is
    // enabled.
    if (grid_->isVisible()) grid_->setFocus(Qt::OtherFocusReason);
    if (clearSelection) {
        grid_->clearSelection();
        grid_->selectCurrentRow();
    }
}

QString TGbkBookUtilities_cls::UserText(const std::exception& error) const {
    // An EAbort gives empty text, which callers treat as nothing to show. For a known exception,
    // the errorText callback, when set, decides the text.
    if (dynamic_cast<const EAbort*>(&error)) return {};
    const auto* known = dynamic_cast<const RuvoException*>(&error);
    if (known && errorText) return errorText(*known);
    const QString text = known ? known->message() : QString::fromLocal8Bit(error.what());
    // The key-violation text is replaced by the message about a unique first field.
    return text == kKeyViolation ? gbk_text::kUniqueFirstField : text;
}

void TGbkBookUtilities_cls::ShowError(const std::exception& error) {
    const QString text = UserText(error);
    if (text.isEmpty()) return;
    // Remembered while an edit is pending, so PostOnDeactivate does not show the same reason
    // twice.
    if (editing()) shownForPending_ = text;
    GmnLog(kLogError, QStringLiteral("Shown to the user: ") + text);
    RuvoPrompts().messageBox(
        text, SyxApplicationTitle().isEmpty() ? QStringLiteral("Ruvo") : SyxApplicationTitle(),
        MsgIcon::Error, mbOK);
}

// ---------------------------------------------------------------- class routines

void TGbkBookUtilities_cls::SetEditorWindowState(int state) {
    RuvoOptions().LastChildWinMode = state;
}

int TGbkBookUtilities_cls::EditorWindowState(const QWidget* editor) {
    // For an editor inside an MDI subwindow, the subwindow's state counts. With no editor, the
    // saved mode is returned.
    const QWidget* window = editor ? (qobject_cast<const QMdiSubWindow*>(editor->parentWidget())
                                          ? editor->parentWidget()
                                          : editor)
                                   : nullptr;
    if (!window) return RuvoOptions().LastChildWinMode;
    // 2 means maximised, 1 minimised and 0 normal.
    return window->isMaximized() ? 2 : window->isMinimized() ? 1 : 0;
}

void TGbkBookUtilities_cls::RestoreEditorWindowState(QWidget* editor) {
    auto* window = editor ? qobject_cast<QMdiSubWindow*>(editor->parentWidget()) : nullptr;
    if (!window) return;
    bool maximised = false;
    if (QMdiArea* area = window->mdiArea())
        for (const QMdiSubWindow* other : area->subWindowList())
            maximised = maximised || (other->isVisible() && other->isMaximized());
    // Brought back to normal first, so the default size is worked out on normal geometry.
    if (window->isMaximized() || window->isMinimized()) window->showNormal();
    DefaultEditorWindowSize(window);
    switch (maximised ? 2 : RuvoOptions().LastChildWinMode) {
        case 1:
            window->showMinimized();
            break;
        case 2:
            window->showMaximized();
            break;
        default:
            break;
    }
}

void TGbkBookUtilities_cls::DefaultEditorWindowSize(QMdiSubWindow* window) {
    QWidget* editor = window ? window->widget() : nullptr;
    if (!editor) return;
    // Within the workspace; before the main window first shows, within the screen.
    QRect room(QPoint(0, 0),
               window->screen() ? window->screen()->availableSize() : window->sizeHint());
    if (QMdiArea* area = window->mdiArea(); area && area->isVisible())
        room = area->viewport()->rect();
    window->resize(window->sizeHint().boundedTo(room.size()));
    // The grids lay their columns out for the width they get, partly in shares of it: the
    // narrowest width (in whole pixels of a halving search) at which every column shows.
    const auto fits = [&](int width) {
        window->resize(width, window->height());
        for (const DataGrid* grid : editor->findChildren<DataGrid*>())
            if (grid->isVisibleTo(editor) &&
                grid->horizontalHeader()->length() > grid->viewport()->width())
                return false;
        return true;
    };
    // Halving search: narrow never fits and wide always fits. For example, with narrow 600 and
    // wide 1000, 800 fits (wide becomes 800) and 700 does not (narrow becomes 700), and so on
    // until they differ by 1. If even the room's width does not fit, the window takes the room's
    // width.
    int narrow = window->width();
    if (!fits(narrow)) {
        int wide = room.width();
        if (fits(wide))
            while (wide - narrow > 1) {
                const int middle = (narrow + wide) / 2;
                (fits(middle) ? wide : narrow) = middle;
            }
        window->resize(wide, window->height());
    }
    // Whole within it.
    const QRect at = window->geometry();
    // Clamps the window inside the room, preferring the top-left edge. For example, in a room 1000
    // wide, a 400-wide window at left 800 moves to 601.
    window->move(std::max(room.left(), std::min(at.left(), room.right() + 1 - at.width())),
                 std::max(room.top(), std::min(at.top(), room.bottom() + 1 - at.height())));
}

void TGbkBookUtilities_cls::AttachColumnControl(DataGrid& grid, const QString& fieldName,
                                                GridCellEditor* control) {
    // An unknown field or a null control leaves the columns as they were. Otherwise the whole
    // column list is copied, changed in one place and set back.
    const int column = grid.columnOf(fieldName);
    if (column < 0 || !control) return;
    QList<GridColumn> columns;
    for (int c = 0; c < grid.columnCount(); ++c) columns << grid.column(c);
    columns[column].editor = control;
    grid.setColumns(columns);
}

QStringList TGbkBookUtilities_cls::AllowedModeNames(Dataset& record, Dataset& modes) {
    QStringList names;
    const qint64 mask = record.fieldByName(QStringLiteral("ALLOWED_MODES")).asInteger();
    const int name = modes.fieldIndex(QStringLiteral("MODE_NAME"));
    // Bit r of ALLOWED_MODES selects mode row r, for the first 32 rows only. For example, mask 5
    // gives the names of rows 0 and 2.
    for (int r = 0; r < modes.recordCount() && r < 32; ++r)
        if (mask & (qint64(1) << r))
            names << ruvo::cp1252ToString(modes.rowValue(r, name).toBytes());
    return names;
}

void TGbkBookUtilities_cls::FillAllowedModeCombo(QComboBox& combo, Dataset& record,
                                                 Dataset& modes) {
    // The combo's earlier items are replaced, not added to.
    combo.clear();
    combo.addItems(AllowedModeNames(record, modes));
}
