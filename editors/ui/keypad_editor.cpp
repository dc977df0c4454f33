/*
 * Edits the Keypad List, a DataGrid over the device's keypad work table. Its first four columns
 * hold the key name and its upper, lower and digit characters; they are read-only and frozen.
 * After them come one custom-key cell per custom-key field, each chosen from a second dataset of
 * the custom keys that leaves out the invisible one, and then an access-rights column. Posting a
 * key closes the gaps between its cells and recounts the custom keys, marking both books modified.
 * The shared book utilities post edits on deactivation and close and run the access commands. The
 * tables are attached on construction and again by RefreshWindow; on close and destruction their
 * handlers are cleared except onCalcFields.
 */
#include "editors/ui/keypad_editor.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/editor_strings.h"
#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/frozen_columns.h"
#include "editors/ui/main_window_access.h"
#include "profile/db_services.h"
#include "profile/help_contexts.h"
#include "profile/hints.h"
#include "profile/prompts.h"
#include "profile/system_model.h"
#include "profile/text.h"

// A QPointer, so it turns null once the form is destroyed.
QPointer<TKeyBookEdit_Form> KeyBookEdit_Form;

namespace {

const QString kKeyName = QStringLiteral("KEY_NAME");
const QString kCustomKeyName = QStringLiteral("CUST_KEY_NAME");
const QString kAccess = QStringLiteral("Access_Rights");
// This equals the four read-only columns that setUpGrid puts first.
constexpr int kFrozenColumns = 4;

// The list of a custom-key cell: the custom keys offered, with the cell's hint.
class CustomKeyCellEditor : public LookupComboEditor {
  public:
    explicit CustomKeyCellEditor(Dataset* offered)
        : LookupComboEditor(offered, {{kCustomKeyName, 0}}, kCustomKeyName) {}

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override {
        QWidget* combo = LookupComboEditor::makeEditor(parent, index);
        // The hint is attached to every combo made, so each custom-key cell carries it while being
        // edited.
        RuvoSetHint(combo, gbk_text::kCustomKeyHint);
        return combo;
    }
};

}  // namespace

TKeyBookEdit_Form::TKeyBookEdit_Form(QWidget* parent) : TRuvoGridEditorForm(parent) {
    setObjectName(QStringLiteral("KeyBookEdit_Form"));
    setWindowTitle(gbk_text::kKeypadListCaption);
    // Set here, so code that reaches the form through this pointer sees the latest one
    // constructed.
    KeyBookEdit_Form = this;
    KeyBk_wwDBGrid = new DataGrid(this);
    KeyBk_wwDBGrid->setObjectName(QStringLiteral("KeyKeypad_Grid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(KeyBk_wwDBGrid);

    // No maximum, no search, no paste, no clipboard: the keys are fixed.
    utilities_ = new TGbkBookUtilities_cls(
        kBookKeypad, 0, nullptr, nullptr,
        [this](DataGrid& grid) {
            const Dataset* t = grid.dataset();
            // The predicate holds only while the table is open and browsing and the current column
            // lies before the first custom-key cell.
            return t && t->active() && t->state() == DataSetState::dsBrowse &&
                   grid.currentColumn() < FirstCustomKeyColumn();
        },
        nullptr, KeyBk_wwDBGrid, this);
    // gridKeys answers whether it has dealt with the key; only an unmodified Delete is ever
    // handled.
    utilities_->editorKeyDown = [this](QKeyEvent& key) { return gridKeys(key); };
    // Order matters: attachTables sets the dataset and cellCount_ that setUpGrid builds columns
    // from, and the frozen view is made afterwards so that it copies the finished columns' widths.
    attachTables();
    setUpGrid();
    frozen_ = new GridFrozenColumns(KeyBk_wwDBGrid, kFrozenColumns);
    utilities_->EnableGridEditing();
    // The window's own pop-up menu, which has no commands, stands in for the grid's.
    KeyBk_wwDBGrid->setContextMenuPolicy(Qt::NoContextMenu);
    THlpHelp_cls::AssignHelpContexts(this);

    connect(
        KeyBk_wwDBGrid, &DataGrid::currentCellChanged, this,
        [this](int row, int column, int previousRow, int previousColumn) {
            // Leaving a custom-key cell for another cell of the key posts the key, so
            // that its cells close up and the counts follow at once.
            if (row == previousRow && column != previousColumn && isCustomKeyColumn(previousColumn))
                leaveCustomKeyCell();
            // The available commands depend on the column, since field access applies only before
            // the custom keys.
            if (column != previousColumn) UpdateLocalEditMenu();
        });
    connect(KeyBk_wwDBGrid, &DataGrid::cellEdited, this,
            [this] { utilities_->MarkBookModified(kBookKeypad); });
}

TKeyBookEdit_Form::~TKeyBookEdit_Form() {
    // detachTables removes the handlers that capture this before the grid lets go of the dataset,
    // so the table calls nothing on a destroyed form.
    detachTables();
    KeyBk_wwDBGrid->setDataset(nullptr);
}

Dataset* TKeyBookEdit_Form::KeyTable() const {
    return KeyBk_wwDBGrid ? KeyBk_wwDBGrid->dataset() : nullptr;
}

bool TKeyBookEdit_Form::isCustomKeyColumn(int column) const {
    // With the first custom-key column at 4 and cellCount_ at 6, columns 4 through 9 qualify.
    return column >= FirstCustomKeyColumn() && column < FirstCustomKeyColumn() + cellCount_;
}

// ---------------------------------------------------------------- set-up

void TKeyBookEdit_Form::attachTables() {
    const int slot = SyxDeviceSlotOf(kBookKeypad);
    // Without a slot or a table for it, nothing is attached, and KeyTable keeps whatever dataset
    // the grid already had.
    if (slot < 0 || !SyxDeviceTable[slot]) return;
    TSyxDeviceConfiguration_cls& cfg = GbkDeviceConfiguration(slot);
    KeyPrepareKeyTable(slot, cfg.workTables[kBookKeypad]);
    KeyPrepareCustomKeyTable(slot, cfg.workTables[kBookCustomKeys]);
    Dataset* keys = cfg.workTables[kBookKeypad];
    customKeys_ = cfg.workTables[kBookCustomKeys];
    // The number of custom-key cells follows the keypad table's custom-key fields, so it can
    // change on each attach.
    cellCount_ = static_cast<int>(KeyCustomKeyFields(*keys).size());
    // The offered list is made once and reused by later attaches from RefreshWindow.
    if (!offered_) {
        offered_ = std::make_unique<Dataset>(customKeys_->database(), customKeys_->tableName());
        offered_->open();
        offered_->setFilters(
            {Filter{QStringLiteral("(CUST_KEY_NAME<>Invisible)"), [](const RecordRef& r) {
                        return r.text(kCustomKeyName) !=
                               ruvo::stringToCp1252(gbk_text::kInvisibleCustomKey);
                    }}});
    }
    // Before each post the record's access is initialised and the gaps between its custom-key
    // cells are closed.
    keys->events.beforePost = [](Dataset& t) {
        TGbkBookEditing::InitRecordAccess(t);
        KeyCloseGaps(t);
    };
    // After each post the custom keys are recounted; recount marks their book modified only when
    // something changed.
    keys->events.afterPost = [this](Dataset&) { recount(); };
    KeyBk_wwDBGrid->setDataset(keys);
    // The grid starts on the first key.
    keys->first();
    LoadListAccess(kBookKeypad);
}

void TKeyBookEdit_Form::detachTables() {
    Dataset* t = KeyTable();
    if (!t) return;
    // onCalcFields is saved, the whole event set is reset to its defaults, and then onCalcFields
    // is put back.
    const auto calc = t->events.onCalcFields;
    t->events = DatasetEventSet{};
    t->events.onCalcFields = calc;
}

void TKeyBookEdit_Form::setUpGrid() {
    DataGrid* grid = KeyBk_wwDBGrid;
    QList<GridColumn> columns{
        GridColumn(kKeyName, gbk_text::kColumnKeyName, 10).setReadOnly(),
        GridColumn(QStringLiteral("UPPR_CASE_CHARS"), gbk_text::kColumnUpperCase).setReadOnly(),
        GridColumn(QStringLiteral("LWR_CASE_CHARS"), gbk_text::kColumnLowerCase).setReadOnly(),
        GridColumn(QStringLiteral("DIGIT_CHARS"), gbk_text::kColumnDigit).setReadOnly(),
    };
    if (Dataset* keys = KeyTable()) {
        // A custom-key cell is wide enough for the name of every custom key offered.
        QStringList names;
        if (offered_) {
            const int name = offered_->fieldIndex(kCustomKeyName);
            for (int r = 0; r < offered_->recordCount(); ++r)
                names << ruvo::cp1252ToString(offered_->rowValue(r, name).toBytes());
        }
        int n = 0;
        // The custom-key titles are numbered from 1, in the order KeyCustomKeyFields returns the
        // fields.
        for (int f : KeyCustomKeyFields(*keys))
            columns << GridColumn(keys->fieldDef(f).name,
                                  gbk_text::kColumnMacroKey + QString::number(++n), 10)
                           .setUsualTexts(names)
                           .setEditor(new CustomKeyCellEditor(offered_.get()));
    }
    // The access-rights column comes last; its cell editor opens the record-access dialog.
    columns << GridColumn(kAccess, gbk_text::kColumnAccessRights)
                   .setEditor(
                       new DialogCellEditor([this](DataGrid&, int, int) { StartRecAccessDlg(); }));
    grid->setColumns(columns);
    auto isSpecial = [this](int row) {
        const Dataset* t = KeyTable();
        // A row is Special when its key name's bytes equal the Special key's name in cp1252.
        return t && t->rowValue(row, t->fieldIndex(kKeyName)).toBytes() ==
                        ruvo::stringToCp1252(gbk_text::kSpecialKey);
    };
    // The "Special" key cannot be changed through its cells: drawn on silver.
    grid->readOnlyRule = [this, isSpecial](int row, int column) {
        return isCustomKeyColumn(column) && isSpecial(row);
    };
    grid->cellStyleRule = [this, isSpecial](int row, int column, GridCellStyle& style) {
        // Only the Special key's row is painted silver, and its access-rights cell is left out,
        // drawn as usual.
        if (column == KeyBk_wwDBGrid->columnOf(kAccess) || !isSpecial(row)) return;
        style.background = QColor(192, 192, 192);
        // The text takes the window's text colour so that it reads on the silver ground.
        style.textColour = palette().color(QPalette::Active, QPalette::WindowText);
    };
    // No row can be inserted, since the set of keys is fixed.
    grid->setInsertAllowed(false);
    grid->columnSizer = [this](int clientWidth) { sizeColumns(clientWidth); };
    grid->sizeColumns();
}

void TKeyBookEdit_Form::sizeColumns(int w) {
    // The key and its characters, then the custom-key cells, each wide enough for its
    // title and every custom key's name; the access rights take what is left.
    QList<DataGrid::ColumnShare> shares{
        {0, w * 6 / 100}, {1, w * 6 / 100}, {2, w * 6 / 100}, {3, w * 4 / 100}};
    for (int c = FirstCustomKeyColumn(); c < FirstCustomKeyColumn() + cellCount_; ++c)
        shares.append({c, w * 7 / 100});
    KeyBk_wwDBGrid->fitColumns(w, shares, KeyBk_wwDBGrid->columnOf(kAccess));
}

// ---------------------------------------------------------------- operations

void TKeyBookEdit_Form::RefreshWindow(TRuvoEditorForm* editor) {
    (void)editor;
    // A pending edit is posted before detaching so that it is not lost; the columns are then
    // rebuilt, because the number of custom-key cells may have changed.
    utilities_->PostIfEditing();
    detachTables();
    attachTables();
    setUpGrid();
    // The frozen view copies the grid's widths and delegates again, since setUpGrid has replaced
    // the columns.
    frozen_->updateLayout();
    utilities_->EnableGridEditing();
}

void TKeyBookEdit_Form::PostEditor(TRuvoEditorForm* editor) {
    (void)editor;
    utilities_->PostIfEditing();
}

void TKeyBookEdit_Form::UpdateLocalEditMenu() {
    // When a main window exists but this window is not the active owner, the shared menu is left
    // alone.
    if (RuvoMainWindow() && !utilities_->OwnerIsActive()) return;
    // Every edit action is disabled first; only these five are then enabled, as editEnabled
    // allows, and field access only before the custom keys.
    RuvoEnableEditActions(false);
    for (TRuvoEditCommand c : {ecDelete, ecClearList, ecAccessList, ecAccessEntry})
        RuvoEnableEditCommand(c, editEnabled);
    RuvoEnableEditCommand(ecAccessField, editEnabled && utilities_->IsBeforeCustomKeys());
}

void TKeyBookEdit_Form::EnableGridEditing() {
    utilities_->EnableGridEditing();
}

bool TKeyBookEdit_Form::EditCommandAvailable(TRuvoEditCommand command) const {
    if (!KeyTable()) return false;
    switch (command) {
        case ecDelete:
        case ecClearList:
        case ecAccessList:
        case ecAccessEntry:
        case ecAccessField:
            return true;
        default:
            return false;
    }
}

void TKeyBookEdit_Form::RunEditCommand(TRuvoEditCommand command) {
    switch (command) {
        case ecDelete:
            KeyDeleteCell();
            break;
        case ecClearList:
            KeyClearBook_BitBtnClick();
            break;
        case ecAccessList:
            KeyBkAccess_BitBtnClick();
            break;
        case ecAccessEntry:
            KeyEdRecAcs_BitBtnClick();
            break;
        case ecAccessField:
            KeyFieldAccs_BitBtnClick();
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- commands

void TKeyBookEdit_Form::KeyDeleteCell() {
    Dataset* keys = KeyTable();
    if (!keys || !customKeys_) return;
    utilities_->PostIfEditing();
    const QString field = KeyBk_wwDBGrid->fieldNameOf(KeyBk_wwDBGrid->currentColumn());
    const int f = keys->fieldIndex(field);
    // A current column with no field in the table, such as a negative index, stops here.
    if (f < 0) return;
    // The books are marked modified only when the service reports a change, but the cells are
    // redrawn in either case.
    if (TKeyBookServices::KeyDeleteCell(*keys, *customKeys_, f)) {
        utilities_->MarkBookModified(kBookKeypad);
        utilities_->MarkBookModified(kBookCustomKeys);
    }
    KeyBk_wwDBGrid->refreshCells();
}

void TKeyBookEdit_Form::KeyClearBook_BitBtnClick() {
    Dataset* keys = KeyTable();
    if (!keys || !customKeys_) return;
    utilities_->PostIfEditing();
    // Anything but OK keeps the list unchanged.
    if (RuvoPrompts().messageBox(gbk_text::kClearList, gbk_text::kCaptionConfirmation,
                                 MsgIcon::Confirmation, mbOK | mbCancel) != mrOk)
        return;
    KeyClearCustomKeys(*keys, *customKeys_);
    utilities_->MarkBookModified(kBookKeypad);
    utilities_->MarkBookModified(kBookCustomKeys);
    KeyBk_wwDBGrid->refreshCells();
}

void TKeyBookEdit_Form::KeyBkAccess_BitBtnClick() {
    utilities_->EditListAccess();
}

void TKeyBookEdit_Form::KeyEdRecAcs_BitBtnClick() {
    if (Dataset* t = KeyTable())
        utilities_->EditEntryAccess(*t, QStringLiteral("SYS_REC"), kKeyName);
}

void TKeyBookEdit_Form::KeyFieldAccs_BitBtnClick() {
    // Field access is offered only while the current column lies before the custom keys.
    if (utilities_->IsBeforeCustomKeys()) utilities_->EditFieldAccess();
}

// ---------------------------------------------------------------- cells and keys

void TKeyBookEdit_Form::leaveCustomKeyCell() {
    Dataset* keys = KeyTable();
    // Only a record being edited is posted, so a browsing table is left untouched.
    if (!keys || keys->state() != DataSetState::dsEdit) return;
    KeyBk_wwDBGrid->postPending();
}

void TKeyBookEdit_Form::recount() {
    if (!customKeys_) return;
    // recount runs from the key table's afterPost, so KeyTable is that table here.
    if (KeyRecountCustomKeys(*KeyTable(), *customKeys_))
        utilities_->MarkBookModified(kBookCustomKeys);
}

bool TKeyBookEdit_Form::gridKeys(QKeyEvent& key) {
    // The keypad modifier is ignored, so Delete on the numeric keypad counts too.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    Dataset* keys = KeyTable();
    if (!keys || keys->isEmpty() || key.key() != Qt::Key_Delete || mods != Qt::NoModifier)
        return false;
    // Delete in a custom-key cell empties it; leaving the cell closes the gap.
    const int column = KeyBk_wwDBGrid->currentColumn();
    // Outside the custom-key cells the key is not handled (false); in the Special key's custom-key
    // cells it is consumed with no change (true).
    if (!isCustomKeyColumn(column) || KeyIsSpecial(*keys)) return isCustomKeyColumn(column);
    // The cell is emptied in edit state without posting; posting happens when the user leaves the
    // cell or the window.
    keys->edit();
    keys->fieldByName(KeyBk_wwDBGrid->fieldNameOf(column)).clear();
    utilities_->MarkBookModified(kBookKeypad);
    KeyBk_wwDBGrid->refreshCells();
    return true;
}

// ---------------------------------------------------------------- window

void TKeyBookEdit_Form::EditorActivated() {
    VisitHistory();
    // The offered custom keys are read again, so keys changed elsewhere appear in the lists.
    if (offered_) offered_->refresh();
    utilities_->UpdateEditMenus();
    LoadListAccess(kBookKeypad);
    RuvoShowListAccess(listAccess);
    RunMainRefresh();
}

void TKeyBookEdit_Form::EditorDeactivated() {
    // A custom-key edit is posted before the utilities' own deactivation posting.
    leaveCustomKeyCell();
    utilities_->PostOnDeactivate();
    // Clearing and then selecting the current row leaves exactly that row selected.
    KeyBk_wwDBGrid->clearSelection();
    KeyBk_wwDBGrid->selectCurrentRow();
}

QSize TKeyBookEdit_Form::sizeHint() const {
    const DataGrid* grid = KeyBk_wwDBGrid;
    // With no dataset 18 rows are assumed, and the count is capped at 18; 30 keys give room for 19
    // row heights.
    const int rows = grid->dataset() ? grid->dataset()->recordCount() : 18;
    // The width is 110 characters at the grid's font.
    return {grid->charactersToPixels(110),
            grid->horizontalHeader()->sizeHint().height() +
                grid->verticalHeader()->defaultSectionSize() * (std::min(rows, 18) + 1) +
                grid->horizontalScrollBar()->sizeHint().height() + 2 * grid->frameWidth()};
}

void TKeyBookEdit_Form::closeEvent(QCloseEvent* event) {
    // The custom-key cell is posted first, so its gaps close before the utilities post on close.
    leaveCustomKeyCell();
    utilities_->PostOnClose();
    // Handlers are detached before the base close, so the table no longer calls into this form.
    detachTables();
    TRuvoGridEditorForm::closeEvent(event);
    // Accepted after the base handler, so the close always goes ahead.
    event->accept();
}
