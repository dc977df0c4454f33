/*
 * Shows the mode table in one grid that is read-only and allows no insert; only Paste can change
 * it. The constructor builds the grid and attaches the table from the mode services, and
 * RefreshWindow attaches it again. Every grid key passes through gridKeys first, and that method
 * swallows the keys for editing, copying and typing. While this window is the workspace's current
 * subwindow, UpdateLocalEditMenu turns off the main window's Edit commands. After a paste,
 * changed() marks the mode book and the profile modified and redraws the cells.
 */
#include "editors/ui/mode_viewer.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "editors/editor_strings.h"
#include "editors/mode_list_services.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/window_history.h"
#include "profile/constants.h"
#include "profile/db_services.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/hints.h"
#include "profile/prompts.h"
#include "profile/system_model.h"

// A QPointer reads null once the window is destroyed, so code elsewhere can test it for an open
// Mode List.
QPointer<TMdbModeBkEdit_Form> MdbModeBkEdit_Form;

namespace {

// The order of the columns given to setColumns in setUpGrid; layoutColumns sets widths by these
// indexes.
enum Column : int { colName = 0, colSideband, colWidth, colCentre };

// The sideband names, each with its value.
QStringList sidebandItems() {
    // Each item is the shown name and, after a tab, the sideband number. Without a vocabulary the
    // second item is "LSB\t1".
    QStringList items;
    for (int sb = 0; sb < 3; ++sb) {
        const QString name = QuorvLngGlobalConst ? QuorvLngGlobalConst->text(kVocSideband + sb)
                                                 : QStringList{"USB", "LSB", "AM"}.at(sb);
        items << name + QLatin1Char('\t') + QString::number(sb);
    }
    return items;
}

// The IF widths: the field stores the width itself.
QStringList widthItems() {
    // Six plain items with no tab or code, taken from the vocabulary when one is loaded and from
    // the built-in list otherwise.
    QStringList items;
    for (int i = 0; i < 6; ++i)
        items << (QuorvLngGlobalConst
                      ? QuorvLngGlobalConst->text(kVocIfWidth + i)
                      : QStringList{"6000", "3000", "2700", "2500", "500", "0"}.at(i));
    return items;
}

}  // namespace

TMdbModeBkEdit_Form::TMdbModeBkEdit_Form(QWidget* parent) : TRuvoEditorForm(parent) {
    setObjectName(QStringLiteral("MdlModeBookView_Form"));
    setWindowTitle(gbk_text::kModeListCaption);
    // The global is set first, so it names this window throughout the rest of its set-up.
    MdbModeBkEdit_Form = this;
    MdbModeBk_wwDBGrid = new DataGrid(this);
    MdbModeBk_wwDBGrid->setObjectName(QStringLiteral("MdlMode_Grid"));
    RuvoSetHint(MdbModeBk_wwDBGrid, gbk_text::kModeGridHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MdbModeBk_wwDBGrid);

    // setUpGrid must come before attach: attach ends in layoutColumns, which does nothing until
    // the grid has at least three columns.
    setUpGrid();
    attach();
    // Restarts the mode services' rename counter at 1 for each new window.
    TMdbModeBookServices::RenameCounter() = 1;
    // The mode clipboard joins the window's clipboard tables only when it exists.
    if (Dataset* clipboard = GdbClipboard().Modes) clipboardTables << clipboard;
    THlpHelp_cls::AssignHelpContexts(this);
    FollowWorkspaceActivation();
}

TMdbModeBkEdit_Form::~TMdbModeBkEdit_Form() = default;

void TMdbModeBkEdit_Form::setUpGrid() {
    DataGrid* grid = MdbModeBk_wwDBGrid;
    grid->setColumns({
        GridColumn(QStringLiteral("MODE_NAME"), gbk_text::kColumnModeName),
        GridColumn(QStringLiteral("SB_VALUE"), gbk_text::kColumnSideband)
            .setAlignment(Qt::AlignLeft | Qt::AlignVCenter)
            .setEditor(new ComboCellEditor(sidebandItems())),
        GridColumn(QStringLiteral("IF_WIDTH"), gbk_text::kColumnIfWidth)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setEditor(new ComboCellEditor(widthItems())),
        GridColumn(QStringLiteral("IF_CENTER"), gbk_text::kColumnIfCentre)
            .setAlignment(Qt::AlignRight | Qt::AlignVCenter)
            .setEditor(new MaskedCellEditor(QStringLiteral("###[#]"))),
    });
    // Read only: no typing, no Insert, no appending row.
    grid->setEditable(false);
    grid->setInsertAllowed(false);
    grid->setMultiSelect(true);
    QPalette palette = grid->palette();
    // The silver base colour marks the whole grid as read-only.
    palette.setColor(QPalette::Base, QColor(192, 192, 192));
    grid->setPalette(palette);
    // The grid offers every key to gridKeys first; a true result means the key has been handled
    // and the grid ignores it.
    grid->keyDownHook = [this](QKeyEvent& key) { return gridKeys(key); };
    // A grid error appears as an error box here and is not passed further up.
    grid->errorHandler = [](const RuvoException& error) {
        RuvoPrompts().messageBox(error.message(), gbk_text::kCaptionError, MsgIcon::Error, mbOK);
    };
}

void TMdbModeBkEdit_Form::attach() {
    // The table is fetched again on every call and may be null. In that case the grid is left with
    // no dataset and no row is made current.
    modes_ = TMdbModeBookServices::MdbPrepareModeTable();
    MdbModeBk_wwDBGrid->setDataset(modes_);
    if (modes_) modes_->first();
    layoutColumns();
}

void TMdbModeBkEdit_Form::layoutColumns() {
    DataGrid* grid = MdbModeBk_wwDBGrid;
    // Guards against sizing before setUpGrid has created the columns.
    if (grid->columnCount() < 3) return;
    // Example: with a viewport 600 wide, sideband gets 60, IF width and IF centre get 102 each,
    // and the name gets 600 - 60 - 204 - 4 - 1 = 331. The name never drops below 40.
    const int w = grid->viewport()->width();
    const int sb = w * 10 / 100;
    const int width = w * 17 / 100;
    grid->setColumnWidth(colSideband, sb);
    grid->setColumnWidth(colWidth, width);
    grid->setColumnWidth(colCentre, width);
    grid->setColumnWidth(colName, std::max(40, w - sb - 2 * width - grid->columnCount() - 1));
}

void TMdbModeBkEdit_Form::changed() {
    // First the mode book is marked modified, then the profile (Save), then the Edit menu is
    // updated and the cells are redrawn.
    TMdbModeBookServices::MdbMarkModified();
    RuvoSetModified(true);
    UpdateLocalEditMenu();
    MdbModeBk_wwDBGrid->refreshCells();
}

// ---------------------------------------------------------------- operations

void TMdbModeBkEdit_Form::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // Replaces the table pointer with a fresh one from the services and lays out the columns
    // again.
    attach();
}

void TMdbModeBkEdit_Form::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    // Only a row that is still being edited is posted; a table in browse state is left alone.
    if (modes_ && modes_->state() != DataSetState::dsBrowse) modes_->checkBrowseMode();
}

void TMdbModeBkEdit_Form::UpdateLocalEditMenu() {
    // The main window gives Delete and the record buttons this flag while the viewer is
    // active: no mode is ever deleted.
    editEnabled = false;
    // Stops when there is no main window or no table.
    TRuvoMainWindowAccess* main = RuvoMainWindow();
    if (!main || !modes_) return;
    // Stops when another subwindow is current, so this window never turns off the commands of that
    // window. Without a workspace it goes on.
    if (QMdiArea* area = main->Workspace())
        if (!area->currentSubWindow() || area->currentSubWindow()->widget() != this) return;
    main->EnableEditActions(false);
    // The list access action is looked up by object name on the main window; when it is not found,
    // nothing more happens.
    if (QWidget* window = main->Window())
        if (auto* list = window->findChild<QAction*>(QStringLiteral("AccessRightsList_Action")))
            list->setEnabled(false);
}

bool TMdbModeBkEdit_Form::EditCommandAvailable(TRuvoEditCommand command) const {
    // Paste only, and only while a table is attached.
    return modes_ && command == ecPaste;
}

void TMdbModeBkEdit_Form::RunEditCommand(TRuvoEditCommand command) {
    if (command == ecPaste) MdbPaste();
}

void TMdbModeBkEdit_Form::EnableGridEditing() {
    MdbModeBk_wwDBGrid->setEditable(false);
    MdbModeBk_wwDBGrid->setInsertAllowed(false);
}

// ---------------------------------------------------------------- commands

void TMdbModeBkEdit_Form::MdbPaste() {
    Dataset* clipboard = GdbClipboard().Modes;
    // Does nothing when there is no table, no mode clipboard, or an empty clipboard.
    if (!modes_ || !clipboard || clipboard->isEmpty()) return;
    bool pasted = false;
    try {
        pasted = TMdbModeBookServices::MdbPasteFromClipboard(*modes_, *clipboard);
    } catch (...) {
        changed();
        throw;
    }
    // When nothing was pasted, the modified state and the selection stay as they were.
    if (!pasted) return;
    changed();
    MdbModeBk_wwDBGrid->setFocus(Qt::OtherFocusReason);
    // The selection shrinks to the current row after a paste.
    MdbModeBk_wwDBGrid->clearSelection();
    MdbModeBk_wwDBGrid->selectCurrentRow();
}

bool TMdbModeBkEdit_Form::gridKeys(QKeyEvent& key) {
    // The keypad flag is masked out, so Shift+Insert on the number pad matches the Paste test just
    // as the main Insert key does.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    // Paste's keys paste (when the mode clipboard holds modes).
    if ((mods == Qt::ControlModifier && key.key() == Qt::Key_V) ||
        (mods == Qt::ShiftModifier && key.key() == Qt::Key_Insert)) {
        MdbPaste();
        return true;
    }
    // The keys of the commands that are off here (Ctrl+X, Ctrl+C, Ctrl+Insert, Ctrl+D,
    // Ctrl+A, Ctrl+F, Delete) reach the grid when their actions are off: the grid takes
    // none of them, so that nothing is copied, selected or removed.
    const bool letter = key.key() >= Qt::Key_A && key.key() <= Qt::Key_Z;
    // Every Ctrl+letter is swallowed. Ctrl+V only pastes because the Paste test runs before this
    // one.
    if ((mods == Qt::ControlModifier && (letter || key.key() == Qt::Key_Insert)) ||
        key.key() == Qt::Key_Delete)
        return true;
    // Nothing is typed into the viewer, and no row is added.
    if (key.key() == Qt::Key_Insert || (!key.text().isEmpty() && key.text().at(0).isPrint()))
        return true;
    // All other keys, such as the arrows and Page Up, go to the grid for moving around.
    return false;
}

// ---------------------------------------------------------------- window

void TMdbModeBkEdit_Form::EditorActivated() {
    // On activation the grid takes focus, the history records a visit, the selection shrinks to
    // the current row and the menus are updated.
    MdbModeBk_wwDBGrid->setFocus(Qt::ActiveWindowFocusReason);
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Visit(this);
    MdbModeBk_wwDBGrid->clearSelection();
    MdbModeBk_wwDBGrid->selectCurrentRow();
    UpdateLocalEditMenu();
    // The mode list has no access word; showing 0 hides the list-access label.
    listAccess = 0;
    RuvoShowListAccess(0);
}

void TMdbModeBkEdit_Form::EditorDeactivated() {
    // On deactivation the selection shrinks to the current row, so no multi-row selection is left
    // behind.
    MdbModeBk_wwDBGrid->clearSelection();
    MdbModeBk_wwDBGrid->selectCurrentRow();
}

void TMdbModeBkEdit_Form::FirstShown() {
    MdbModeBk_wwDBGrid->setFocus(Qt::OtherFocusReason);
}

void TMdbModeBkEdit_Form::showEvent(QShowEvent* event) {
    TRuvoEditorForm::showEvent(event);
    // Widths are fractions of the viewport, so they are worked out again on every show and resize.
    layoutColumns();
}

void TMdbModeBkEdit_Form::resizeEvent(QResizeEvent* event) {
    TRuvoEditorForm::resizeEvent(event);
    layoutColumns();
}

void TMdbModeBkEdit_Form::closeEvent(QCloseEvent* event) {
    // The window state is saved before the grid lets go of its dataset.
    TGbkBookUtilities_cls::SetEditorWindowState(TGbkBookUtilities_cls::EditorWindowState(this));
    MdbModeBk_wwDBGrid->setDataset(nullptr);
    event->accept();
    TRuvoEditorForm::closeEvent(event);
}

// ---------------------------------------------------------------- registration

void MdbRegisterModeViewer() {
    // Registers under ekModes, so the main window offers the View command for this window.
    RuvoRegisterEditor(ekModes, [](QWidget* parent) -> TRuvoEditorForm* {
        return new TMdbModeBkEdit_Form(parent);
    });
}
