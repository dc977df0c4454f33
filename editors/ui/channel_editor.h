#pragma once
// TEdcChannelBookEdit_Form: the editor of the Channel List - one row per channel with its
// name, transmit and receive frequencies in kHz and the modes allowed on it - and of the
// Channel Clipboard, a scratch channel list of the same structure in which channels are
// collected, edited and moved to and from the Channel List with Cut, Copy and Paste.
//
// The Channel List window is made at start-up and lives as long as the program: closing
// it minimises it, and only the main window closes it for good (with refreshOrClose
// set). The Channel Clipboard window is made on demand; its table is made once and kept
// for the program's life, and it never changes the profile's lists, modes or access
// words.
//
// The allowed modes are chosen in a pop-up list of the device's modes over the "Allowed
// Modes" cell (Alt+Down or a click): Space ticks a mode, Enter or leaving applies, Esc
// drops the change, a right-click makes the ticked modes the default of new channels.

#include <QPointer>
#include <QTableWidget>

#include "editors/channel_list_services.h"
#include "editors/ui/editor_form.h"
#include "editors/ui/find_dialog.h"

class DataGrid;
class QMdiSubWindow;
class TGbkBookUtilities_cls;

// The pop-up list of modes over a channel's "Allowed Modes" cell.
class TEdcModePopup : public QTableWidget {
    Q_OBJECT
  public:
    explicit TEdcModePopup(QWidget* parent);
    void SetModes(const QList<TEdcModeChoice>& modes, qint64 mask);
    qint64 TickedMask() const;
    void Toggle(int row);
    // The narrowest width that shows the longest mode name beside its tick box.
    int NeededWidth() const;

  signals:
    // Enter (apply), Esc (drop).
    void closeRequested(bool apply);
    void defaultRequested();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    QList<TEdcModeChoice> modes_;
};

class TEdcChannelBookEdit_Form : public TRuvoEditorForm, public TEdcChannelBookServices {
    Q_OBJECT
  public:
    // The Channel List window (clipboardWindow false) or the Channel Clipboard window.
    explicit TEdcChannelBookEdit_Form(QWidget* parent, bool clipboardWindow = false);
    ~TEdcChannelBookEdit_Form() override;

    // ---- set-up
    // Caption "Channel List", in the window history; attached to the Channel List's
    // device; the channel count shown.
    void EdcInitChannelList();
    // Caption "Channel Clipboard"; its scratch table made on first use; the modes of the
    // Channel List's device offered (read only).
    void EdcInitChannelClipboard();
    // Attaches the window to the channel and mode tables of the Channel List's device
    // (after a new or opened profile and a transceiver-type change).
    void EdcReloadChannelList();

    // ---- the operations the main window drives
    void RefreshWindow(TRuvoEditorForm* editor) override;
    void PostEditor(TRuvoEditorForm* editor) override;
    void UpdateLocalEditMenu() override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    void EnableGridEditing() override;

    // ---- commands
    void EdcCut_BitBtnClick();
    void EdcCopy_BitBtnClick();
    void EdcPaste_BitBtnClick();
    void EdcDelete_BitBtnClick();
    void EdcClearBook_BitBtnClick();
    void EdcASCIISortRec_BitBtnClick();
    void EdcBkAccess_BitBtnClick();
    void EdcEdRecAcs_BitBtnClick();
    void EdcFieldAccs_BitBtnClick();
    void EdcShowFindDialog();
    // File > Import Zelt Channels: replaces the Channel List by the channels of an older
    // Vintra radio's channel file (editors/vintra_channels.h) chosen in a file dialog.
    // Values outside the data limits are clamped and their rows get a "?" label; a file
    // that cannot be opened or holds nothing leaves the list as it was.
    void EdcVintraConvert_MenuClick();
    // The allowed modes of a channel's sideband letters ("U", "L", "A", "LU"): a part the
    // radio type bars for transmitting is dropped when the channel transmits (breach set);
    // nothing left gives the type's default mode (breach set). The names are those of the
    // Mode List's first three records whose bits are set, joined by "/".
    static void EdcMapVintraModes(const QByteArray& letters, qint64 transmitFrequency, bool& breach,
                                  qint64& mask, QByteArray& names);
    void EdcSelectAll();
    // Whether rows may be selected: in the name column of a list that holds channels,
    // while nothing is being edited.
    bool EdcCanSelectRows(DataGrid& grid) const;

    // ---- the window's parts (tests drive them as a user would)
    bool IsClipboardWindow() const { return clipboardWindow_; }
    DataGrid* EdcChanBook_wwDBGrid = nullptr;
    TEdcModePopup* EdcModeBk_wwDBGrid = nullptr;
    TGbkBookUtilities_cls* BookUtilities() const { return utilities_; }
    TRuvoFindDialog* FindDialog() const { return findDialog_; }
    // The table the window shows (null while it shows none).
    Dataset* ChannelTable() const;
    const QList<TEdcModeChoice>& ModeChoices() const { return modes_; }
    qint64 DefaultModeMask() const { return defaultMask_; }
    QByteArray DefaultModeNames() const { return defaultNames_; }
    // Opens the mode pop-up over the current row; closes it (applying unless dropped).
    void EdcShowModePopup();
    void EdcCloseModePopup(bool apply);
    // The column widths from the grid's client width: the name 40 % less 15 pixels, Tx
    // and Rx 15 % each, the allowed modes 20 %, the access rights what is left.
    void EdcSizeColumns(int clientWidth);

    // The Channel Clipboard's table (made on first use, kept for the program's life).
    static Dataset* EdcClipboardWindowTable();

    // Room for the five columns with their titles and about twenty channels: the size the
    // window takes when it is no longer maximised (another list window opened beside it).
    QSize sizeHint() const override;

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void closeEvent(QCloseEvent* event) override;
    void FirstShown() override;

  private:
    void setUpGrid();
    void attachTable(Dataset* channels);
    void detachTable();
    void loadModes();
    void showCount(bool visible);
    bool gridKeys(QKeyEvent& key);
    void columnLeft(int previousColumn);
    void findNext(TRuvoFindDialog& dialog);

    bool clipboardWindow_;
    TGbkBookUtilities_cls* utilities_ = nullptr;
    QPointer<TRuvoFindDialog> findDialog_;
    QList<TEdcModeChoice> modes_;
    qint64 defaultMask_ = 1;
    QByteArray defaultNames_;
    int popupRow_ = -1;
};

// The open Channel List and Channel Clipboard windows (null while there is none).
extern QPointer<TEdcChannelBookEdit_Form> EdcChannelBookEdit_Form;
extern QPointer<TEdcChannelBookEdit_Form> EdcChannelClipboard_Form;

// Makes the two windows known to the main window (its View commands "&Channels" and
// "C&hannel Clipboard"); the entry routine calls it before it creates the Channel List.
void EdcRegisterChannelEditors();
