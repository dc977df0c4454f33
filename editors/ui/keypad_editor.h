#pragma once
// TKeyBookEdit_Form: the editor of the Keypad List - one row per key of the handset's
// keypad with its fixed character sets and its custom-key cells, in which the user places
// custom keys (macro keys) on keys and takes them off again. The keys and the custom keys
// themselves come from the radio type's templates; rows are never inserted, pasted or
// sorted here.
//
// A key's custom keys fill its first cells without gaps: a custom key chosen in a cell
// after an empty one moves into the first empty cell, and an emptied cell is closed up,
// whenever the key's row is posted (leaving a custom-key cell posts it). The count of
// every custom key (KEY_BK_REF_COUNT) is the number of cells that name it and is worked
// out again after each post. The "Special" key's cells cannot be changed here (it is
// drawn on silver), except by Clear List. The custom key "Invisible" is never offered.
// The key's name and characters stay in place while the custom-key cells scroll.

#include <QPointer>
#include <memory>

#include "editors/keypad_services.h"
#include "editors/ui/grid_editor_form.h"

class DataGrid;
class Dataset;
class GridFrozenColumns;
class TGbkBookUtilities_cls;

class TKeyBookEdit_Form : public TRuvoGridEditorForm, public TKeyBookServices {
    Q_OBJECT
  public:
    explicit TKeyBookEdit_Form(QWidget* parent = nullptr);
    ~TKeyBookEdit_Form() override;

    // ---- the operations the main window drives
    void RefreshWindow(TRuvoEditorForm* editor) override;
    void PostEditor(TRuvoEditorForm* editor) override;
    // The Edit commands of this list: Delete, Clear List and the access rights (Field
    // only in the columns before the custom keys); none of the others.
    void UpdateLocalEditMenu() override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    void EnableGridEditing() override;

    // ---- commands
    void KeyDeleteCell();
    void KeyClearBook_BitBtnClick();
    void KeyBkAccess_BitBtnClick();
    void KeyEdRecAcs_BitBtnClick();
    void KeyFieldAccs_BitBtnClick();

    // ---- the window's parts (tests drive them as a user would)
    DataGrid* KeyBk_wwDBGrid = nullptr;
    GridFrozenColumns* FrozenColumns() const { return frozen_; }
    TGbkBookUtilities_cls* BookUtilities() const { return utilities_; }
    Dataset* KeyTable() const;
    Dataset* CustomKeyTable() const { return customKeys_; }
    // The custom keys offered in the cells' lists (every one but "Invisible").
    Dataset* OfferedCustomKeys() const { return offered_.get(); }
    // The number of custom-key cells of a key.
    int CustomKeyCellCount() const { return cellCount_; }
    int FirstCustomKeyColumn() const { return 4; }

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void closeEvent(QCloseEvent* event) override;
    // Every key in sight, with the frozen columns and a few custom-key cells beside them.
    QSize sizeHint() const override;

  private:
    void setUpGrid();
    void sizeColumns(int clientWidth);
    void attachTables();
    void detachTables();
    bool isCustomKeyColumn(int column) const;
    bool gridKeys(QKeyEvent& key);
    void leaveCustomKeyCell();
    void recount();

    TGbkBookUtilities_cls* utilities_ = nullptr;
    GridFrozenColumns* frozen_ = nullptr;
    Dataset* customKeys_ = nullptr;
    std::unique_ptr<Dataset> offered_;
    int cellCount_ = 0;
};

// The open Keypad List window (null while there is none).
extern QPointer<TKeyBookEdit_Form> KeyBookEdit_Form;
