#pragma once
// TRuvoEditorForm: the base of every list editor window (an MDI child of the main
// window). It holds what the main window reads from whichever editor is active - the
// edit-enabled flag, the access word of the list shown, the clipboard tables Paste draws
// from, the View-menu item that opens the window - and the operations through which the
// main window drives an editor without knowing its class: the six virtual operations,
// and the Edit commands, which the main window sends to the active editor.
//
// An editor:
// - registers a factory for its kind (RuvoRegisterEditor, main_window_access.h); the main
//   window creates the window from it, sets viewMenuItem to the View command that opens
//   it, puts it into its workspace and calls EditorCreated;
// - keeps editEnabled up to date and hands it on in UpdateLocalEditMenu (the main window
//   calls it whenever the window becomes active, and so should the editor whenever its
//   list's state or record count changes);
// - overrides EditCommandAvailable and RunEditCommand for the Edit commands it offers.

#include <QList>
#include <QPointer>
#include <QWidget>

class QAction;
class QMdiSubWindow;
class Dataset;

// The Edit commands that the main window routes to the active editor.
enum TRuvoEditCommand : int {
    ecCut,
    ecCopy,
    ecPaste,
    ecDelete,
    ecSelectAll,
    ecFind,
    ecSortList,
    ecClearList,
    ecAccessList,
    ecAccessEntry,
    ecAccessField,
};

class TRuvoEditorForm : public QWidget {
    Q_OBJECT
  public:
    explicit TRuvoEditorForm(QWidget* parent = nullptr);
    ~TRuvoEditorForm() override;

    // ---- the six operations, in this order
    // Rebuilds the window's content for the current profile; the main window's Refresh
    // command calls it on the active editor (with the editor itself as argument) while
    // refreshOrClose is set.
    virtual void RefreshWindow(TRuvoEditorForm* editor) = 0;
    // Posts any pending edit of the editor's grids; called before a save, a print or a
    // transfer of the profile, and when a main menu opens.
    virtual void PostEditor(TRuvoEditorForm* editor) = 0;
    // Hands the edit-enabled flag (or the editor's own rule) to the main window's
    // EnableEditActions.
    virtual void UpdateLocalEditMenu() = 0;
    // True when the grid cell of the field does not apply to the current row: drawn grey,
    // never focused. The base greys nothing.
    virtual bool CellMustBeGreyOut(const QString& fieldName) const;
    // The entry access-rights dialog: the base runs the main window's Entry command.
    virtual void StartRecAccessDlg();
    // Places a record-view window 20 pixels right of and below the main window's top-left
    // corner, with the editor's caption followed by " detailed view".
    virtual void InitRecViewDlg(QWidget* dialogForm);

    // ---- Edit commands
    // Whether the editor has an operation for the command (the main window's routing does
    // nothing for the others). The base offers none.
    virtual bool EditCommandAvailable(TRuvoEditCommand command) const;
    virtual void RunEditCommand(TRuvoEditCommand command);
    // The clipboard table Paste draws from now: by default the first clipboard table
    // (editors with two grids choose by the focused grid; null disables Paste).
    virtual Dataset* PasteSourceTable() const;
    // Puts the editor's grids back into their editing state after the profile was set up
    // anew (the main window's RefreshEditors); the base does nothing.
    virtual void EnableGridEditing();
    // Asked of the open Network List window before every View command but its own, and
    // before Preferences and System View: false stops the command (the network editor
    // checks the modes of its 3G networks there). The base lets every command go on.
    virtual bool CheckBeforeViewCommand();

    // Copies the access word of the list from the device configuration that holds it.
    void LoadListAccess(int listId);
    // A maximised list window keeps its own title bar inside the workspace: its buttons
    // do not move into the main window's menu bar (where the access and channel labels
    // stand) and its caption is not merged into the main window's.
    static void KeepTitleBar(QMdiSubWindow* window);

  protected:
    // The first show keeps the window's own title bar in the workspace, opens the window
    // in its state at its default size (TGbkBookUtilities_cls::RestoreEditorWindowState),
    // enters the window's View command into the window history (it is known by then) and
    // then runs FirstShown.
    void showEvent(QShowEvent* event) override;
    // What the window does once, when it is first shown; the base does nothing.
    virtual void FirstShown() {}
    // Follows the main window's workspace: EditorActivated runs when this window becomes
    // the active one, EditorDeactivated when another window does, EditorReactivated when
    // it is made active again while it already is (after a dialog had the focus). The
    // focus going to a dialog or a box changes nothing. Subclasses call it once they are
    // made.
    void FollowWorkspaceActivation();
    virtual void EditorActivated() {}
    virtual void EditorDeactivated() {}
    virtual void EditorReactivated() {}
    // Whether the window is the workspace's active one (as the activation calls said).
    bool IsActiveEditor() const { return active_; }

  public:
    // ---- state the main window reads
    // Set while the main window refreshes the editor, and before it closes the Channel
    // List window for good (which only minimises while the flag is clear).
    bool refreshOrClose = false;
    // Free for the subclass.
    bool subclassFlag = false;
    // True when the list is browsing (not editing or inserting) and holds a record.
    bool editEnabled = false;
    // The access word of the list shown.
    quint16 listAccess = 0;
    // The clipboard tables this editor pastes from (not owned).
    QList<Dataset*> clipboardTables;
    // The View-menu command that opens this window; the window history records it.
    QPointer<QAction> viewMenuItem;

  private:
    void subWindowActivated(QMdiSubWindow* window);
    bool active_ = false;
    bool shownOnce_ = false;
};
