#pragma once
// TGbkBookUtilities_cls: the editing engine under every list grid. Each list editor makes
// one per grid with the list id (whose maximum record count the data limits give, unless
// the editor fixes one), the grid, the clipboard table and its two rules (how a clipboard
// record is copied into the list, and when the grid may select several rows). It gives
// what all lists share, on top of the table routines of TGbkBookEditing: the Edit
// commands (cut, copy, paste, delete, clear, Sort List, find and the access rights of the
// list, an entry and a field), the grid's keys and multi-selection, posting when the
// window is left or closed, and the bookkeeping that marks the list modified and keeps
// the main window's Edit commands in step.
//
// An editor wires its table's record events to PrepareNewRecordNumber,
// AssignNewRecordNumber, InitRecordAccess and CheckEmptyList (or lets WireTableEvents do
// it), calls PostOnDeactivate and PostOnClose from its window, and routes the main
// window's Edit commands to the commands here.

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "editors/book_editing.h"
#include "editors/book_helpers.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/editor_form.h"
#include "editors/ui/incremental_search.h"

class DataGrid;
class GridCellEditor;
class GridIncrementalSearch;
class QComboBox;
class QKeyEvent;
class QWidget;
class RuvoException;
class TRuvoEditorForm;

class TGbkBookUtilities_cls : public QObject, public TGbkBookServices, public TGbkBookEditing {
    Q_OBJECT
  public:
    // The editor's rule for when the grid may select several rows.
    using TGbkCanEditCallback = std::function<bool(DataGrid& grid)>;

    // Keeps the arguments and copies the list's access word into the owner editor. The
    // grid's keys, multi-selection rule, error display and state changes are taken over
    // (an editor adds keys of its own through editorKeyDown). Without a fixed maximum the
    // list's maximum is the one the data limits give it at each insert and paste, so that
    // an open window follows a limit item changed on the Control List page.
    TGbkBookUtilities_cls(int listId, std::optional<qint64> fixedMaximum,
                          GridIncrementalSearch* searchEdit, TGbkPasteCallback pasteCallback,
                          TGbkCanEditCallback canEditCallback, Dataset* clipboardTable,
                          DataGrid* grid, TRuvoEditorForm* ownerEditor);
    ~TGbkBookUtilities_cls() override;

    int ListId() const { return listId_; }
    // The list's maximum record count now.
    qint64 MaxRecords() const;
    DataGrid* Grid() const { return grid_; }
    Dataset* Table() const;
    Dataset* ClipboardTable() const { return clipboard_; }
    GridIncrementalSearch* SearchEdit() const { return searchEdit_; }
    TRuvoEditorForm* OwnerEditor() const { return owner_; }

    // False for a window whose list is not one of the profile's (the Channel Clipboard):
    // its changes never mark a profile list modified, and clearing it leaves the
    // profile's access words alone.
    bool profileList = true;
    // The Network List editor's network grid: a delete also marks the network channel
    // lists modified.
    bool alsoMarksNetworkChannels = false;
    // Keys of the editor, seen before the shared ones; true when handled.
    std::function<bool(QKeyEvent& key)> editorKeyDown;
    // Turns an error into the text the user is shown (by default "Key violation." becomes
    // the unique-first-field message).
    std::function<QString(const RuvoException& error)> errorText;

    // ---- events
    // Wires the table's insert, post and delete events to the numbering (with the
    // editor's message for the maximum at the time), the access word of new records and the
    // empty-list check. The editor's own rules run after them (beforePost) or before them.
    void WireTableEvents(Dataset& table, std::function<QString(qint64 maximum)> maximumMessage,
                         std::function<void(Dataset&)> afterInsert = nullptr,
                         std::function<void(Dataset&)> beforePost = nullptr,
                         std::function<void(Dataset&)> afterPost = nullptr);
    void CheckEmptyList(Dataset& table);
    void DataSourceStateChanged();
    bool CanMultiSelect() const;
    // The grid's keys: Shift with Up or Down selects rows, another key without Shift or
    // Ctrl drops the selection, Insert makes room for the new record, Left and Right
    // select the current row alone.
    bool GridKeyDown(QKeyEvent& key);
    // Leaving the window: a pending edit is posted; when it cannot be, the user is told
    // why and that it was not kept, and it is cancelled.
    void PostOnDeactivate();
    // Closing the window: remembers the window state and posts as on leaving; the table's
    // record events are detached (they belong to the closing window).
    void PostOnClose();

    // ---- commands
    void CutSelection();
    void CopySelection();
    // False when nothing was pasted (the records would not fit).
    bool PasteRecords();
    void DeleteSelection();
    // False when the user did not confirm.
    bool ClearList(bool ask);
    bool ClearChannelListRecords(bool ask);
    void RenumberRecords();
    void EditListAccess();
    void EditEntryAccess(Dataset& table, const QString& accessFieldName,
                         const QString& labelFieldName);
    void EditFieldAccess();
    bool FindText(const QString& text, const QString& fieldName, bool wholeCell, bool forward);
    // Select All: every record of the grid, from the column of its first field (or the
    // given one).
    void SelectAllRecords(int column = 0);

    // ---- bookkeeping
    // Posts a pending edit (the open cell first); a refused post is cancelled and raised.
    void PostIfEditing();
    // Marks the list modified and the profile with it, while the owner editor is the
    // active window (edits made by code elsewhere do not count).
    void MarkBookModified(int listId);
    void UpdateEditMenus();
    void UpdateGridEditMode();
    void RefreshGridAndFocus();
    void EnableGridEditing();
    void SetSelectedAccess(int word);
    void CopySelectionToClipboard();
    void DeleteSelectedRecords();
    // Keypad List: the grid's current column comes before the field CUSTOM_KEY_NAM1.
    bool IsBeforeCustomKeys() const;
    bool OwnerIsActive() const;
    // Shows an error of the grid or of a command (nothing for a silent one).
    void ShowError(const std::exception& error);
    QString UserText(const std::exception& error) const;

    // ---- class routines
    // The remembered state of new editor windows (0 normal, 1 minimised, 2 maximised),
    // kept as the setting "LastChildWinMode".
    static void SetEditorWindowState(int state);
    static int EditorWindowState(const QWidget* editor);
    // Opens an editor window (an MDI child) in its state: maximised while a window of the
    // workspace is maximised (the workspace keeps its maximised window in front and the
    // others behind it), otherwise the remembered state. Its normal size, also the one it
    // takes when it is restored later, is its default size (DefaultEditorWindowSize).
    static void RestoreEditorWindowState(QWidget* editor);
    // Gives an MDI child in the normal state the size its editor asks for, widened until
    // its grids show all their columns, within the workspace.
    static void DefaultEditorWindowSize(QMdiSubWindow* window);
    // Makes the cell editor the in-place editor of the column of the field.
    static void AttachColumnControl(DataGrid& grid, const QString& fieldName,
                                    GridCellEditor* control);
    // The names of the first 32 modes whose bits the record's ALLOWED_MODES holds.
    static QStringList AllowedModeNames(Dataset& record, Dataset& modes);
    static void FillAllowedModeCombo(QComboBox& combo, Dataset& record, Dataset& modes);

  private:
    void focusGrid(bool clearSelection);
    bool editing() const;

    int listId_;
    std::optional<qint64> fixedMaximum_;
    QPointer<GridIncrementalSearch> searchEdit_;
    TGbkPasteCallback paste_;
    TGbkCanEditCallback canEdit_;
    Dataset* clipboard_;
    QPointer<DataGrid> grid_;
    QPointer<TRuvoEditorForm> owner_;
    // The text of the last refusal shown for the pending edit, so that leaving the window
    // does not show it twice.
    QString shownForPending_;
};
