#pragma once
// TMdbModeBkEdit_Form: the "Mode List" window - the modes (sideband, IF width and IF
// centre) of the device that holds the Channel List, in a read-only grid. The modes come
// from the radio type's defaults and are not edited: channels refer to them by position.
// The window has its own small copy and paste through the mode clipboard (at most 32
// modes, names that exist already are numbered) and a delete; the Edit menu's other
// commands and the access rights are off while it is active, and Paste follows the mode
// clipboard. As the Edit actions Cut and Copy are off, the grid's keys Ctrl+C
// (Ctrl+Insert) and Ctrl+X copy and cut, and Ctrl+V (Shift+Insert) pastes.

#include <QPointer>

#include "editors/ui/editor_form.h"

class DataGrid;
class Dataset;
class QMdiSubWindow;

class TMdbModeBkEdit_Form : public TRuvoEditorForm {
    Q_OBJECT
  public:
    explicit TMdbModeBkEdit_Form(QWidget* parent = nullptr);
    ~TMdbModeBkEdit_Form() override;

    // ---- the operations the main window drives
    void RefreshWindow(TRuvoEditorForm* editor) override;
    void PostEditor(TRuvoEditorForm* editor) override;
    // The Edit commands and the list access command are off; Paste follows the mode
    // clipboard and Delete the window's edit-enabled flag.
    void UpdateLocalEditMenu() override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    // The grid stays read-only when the main window enables editing in every editor.
    void EnableGridEditing() override;

    // ---- commands
    void MdbCut();
    void MdbCopy();
    void MdbPaste();
    void MdbDelete();
    void MdbSelectAll();
    // Sort List, Clear List and the access rights do nothing for the Mode List.
    void MdbSort() {}
    void MdbClear() {}
    void MdbListAccess() {}
    void MdbEntryAccess() {}

    DataGrid* MdbModeBk_wwDBGrid = nullptr;
    Dataset* ModeTable() const { return modes_; }

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void FirstShown() override;

  private:
    void setUpGrid();
    void attach();
    void layoutColumns();
    void changed();
    void updateEditEnabled();
    bool gridKeys(QKeyEvent& key);

    Dataset* modes_ = nullptr;
};

// The open Mode List window (null while there is none).
extern QPointer<TMdbModeBkEdit_Form> MdbModeBkEdit_Form;

// Makes the window known to the main window (its View command "&Modes").
void MdbRegisterModeViewer();
