#pragma once
// TMdbModeBkEdit_Form: the "Mode List" window - the modes (sideband, IF width and IF
// centre) of the device that holds the Channel List, in a read-only grid. The modes come
// from the radio type's defaults and are not edited: a channel's allowed modes and a
// network channel's scan mode refer to them by position, so no mode may go. While the
// window is active the Edit commands (Cut, Copy, Delete, Select All, Find, Sort List,
// Clear List), the access rights and the record buttons are off, on the menu and the
// tool bar, and the grid takes none of their keys (it has no pop-up menu); only Paste
// follows the mode clipboard (at most 32 modes, appended after the others, names that
// exist already numbered).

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
    // The Edit commands, the access commands and the record buttons are off (the
    // edit-enabled flag stays cleared); Paste follows the mode clipboard.
    void UpdateLocalEditMenu() override;
    // Paste only.
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    // The grid stays read-only when the main window enables editing in every editor.
    void EnableGridEditing() override;

    // ---- commands
    // Appends the modes of the mode clipboard.
    void MdbPaste();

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
    bool gridKeys(QKeyEvent& key);

    Dataset* modes_ = nullptr;
};

// The open Mode List window (null while there is none).
extern QPointer<TMdbModeBkEdit_Form> MdbModeBkEdit_Form;

// Makes the window known to the main window (its View command "&Modes").
void MdbRegisterModeViewer();
