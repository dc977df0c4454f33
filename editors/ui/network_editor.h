#pragma once
// TWneNetworkBookEdit_Form: the "Network List" window. Its upper grid edits the
// profile's Network List (one row per network: name, scan, call system, privacy mode and
// password, sounding interval, preamble, call detect time, access rights); the lower
// grid the channel list of the current network ("Channels for network:"), each entry a
// channel of the Channel List (or a range such as "1...20") with the one mode in which
// the network scans it. Under them, for a network whose call system is "3G ALE", the
// 3G footer: the wizard button, the self-address list and the export button.
//
// The call systems offered, and those offered in italics, follow the Control List
// (TWneNetworkBookServices::WneGetCallSystemAvailability); a cell that does not apply
// to the row's call system or privacy mode is greyed. The main window's Edit commands
// go to the grid that has the focus (with the focus in neither grid only Find and the
// access rights run). The network Copy and Cut carry the current network's channel list
// through the channel clipboard and its 3G configuration through the reserved "~Copy~"
// configuration; Paste brings both to the last network pasted.
//
// Rules kept when the user leaves a cell of the row being edited: the call-system cell
// applies the call system's rules and posts the row; the privacy cell empties the
// password of "NONE" and "PLAIN". A 3G configuration goes with its network's call system
// only when the row is posted (Esc keeps it), and a deleted network takes its channel
// list with it.
//
// One window at a time (WneNetworkBookEdit_Form), made by the main window's View >
// Networks command (WneRegisterNetworkEditor).

#include <QPointer>

#include "editors/network_list_services.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/editor_form.h"
#include "editors/ui/find_dialog.h"

class ComboCellEditor;
class DataGrid;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TGbkBookUtilities_cls;

class TWneNetworkBookEdit_Form : public TRuvoEditorForm, public TWneNetworkBookServices {
    Q_OBJECT
  public:
    explicit TWneNetworkBookEdit_Form(QWidget* parent = nullptr);
    ~TWneNetworkBookEdit_Form() override;

    // ---- the operations the main window drives
    // Prepares the tables again for the open profile and shows them.
    void RefreshWindow(TRuvoEditorForm* editor) override;
    // Posts the pending edits of both grids.
    void PostEditor(TRuvoEditorForm* editor) override;
    // The Edit commands are on while the focused grid's list is browsing and not empty.
    void UpdateLocalEditMenu() override;
    // The greyed cells of the network grid's current row.
    bool CellMustBeGreyOut(const QString& fieldName) const override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    // The clipboard of the focused grid (none with the focus in neither grid).
    Dataset* PasteSourceTable() const override;
    void EnableGridEditing() override;
    // Before every View command but View > Networks: the 3G mode check.
    bool CheckBeforeViewCommand() override;

    // ---- network commands (the network grid has the focus)
    void WneNetwBkCut_BitBtnClick();
    void WneNetwBkCopy_BitBtnClick();
    void WneNetwBkPaste_BitBtnClick();
    void WneNetwBkDelete_BitBtnClick();
    void WneNetwBkClear_BitBtnClick();
    void WneASCIISortRec_BitBtnClick();
    void WneBkAccess_BitBtnClick();
    void WneEdRecAcs_BitBtnClick();
    void WneFieldAccs_BitBtnClick();
    void WneShowFindDialog();
    void WneSelectAll();

    // ---- channel-list commands (the channel-list grid has the focus)
    // Copies the selected entries (every entry with selectAll) to the channel clipboard
    // as their channels with the entries' modes.
    void WneCopyChannelsToClipboard(bool selectAll, bool refreshAtEnd);
    void WneChanListPaste_BitBtnClick();
    void WneChanListDelete_BitBtnClick();
    void WneChanListClear_BitBtnClick();
    void WneSortChannelList();

    // ---- the call systems
    // Reads the availability again and refills the call-system list.
    void WneFillCallSystems();
    const TWneCallSystemAvailability& CallSystemAvailability() const { return availability_; }
    // True while the current network row's call system is "3G ALE".
    bool WneIs3GAleSelected() const;

    // ---- the 3G footer and hooks
    void WneUpdate3GFooter();
    void WneUpdateMessagingControls();
    void WneFillSelfAddressList();
    void cbxSelfIdsChange();
    // Takes the self address chosen in the list into item 108 and into the Control List
    // window's open address grid.
    void WneApply3GSelfAddress();
    void btn3GNetworkConfigClick();
    void btnRteExportClick();
    bool WneValidate3GNetwork();
    // A mode that is not a 3G mode: the "Warning" box naming the channel.
    void WneCheckChannel3GMode(const QByteArray& mode, const QByteArray& channel);
    // The channels of the current network without a 3G mode, in one "Warning" box.
    void WneCheckChannelList3GModes();
    // Asked before other windows open: while this window is active and a 3G ALE network
    // has a channel without a 3G mode, OK goes on and Cancel stops.
    bool WneCheck3GModes();

    // ---- the window's parts (tests drive them as a user would)
    DataGrid* WneNetworkBook_wwDBGrid = nullptr;
    DataGrid* WneNetwEntryChanList_wwDBGrid = nullptr;
    QLabel* WneChannelsFor_Label = nullptr;
    QLineEdit* WneNetworkEntryName_wwDBEdit = nullptr;
    QFrame* pnl3GFooter = nullptr;
    QLabel* lbl3GNetworkNameHdr = nullptr;
    QLineEdit* edt3GNetworkName = nullptr;
    QPushButton* btn3GNetworkConfig = nullptr;
    QLabel* lblSelfId = nullptr;
    QComboBox* cbxSelfIds = nullptr;
    QLabel* lblMessagePtHdr = nullptr;
    QPushButton* btnRteExport = nullptr;
    ComboCellEditor* WneCallSystem_wwDBComboBox = nullptr;

    Dataset* NetworkTable() const { return networks_; }
    Dataset* ChannelListTable() const { return channelLists_; }
    TGbkBookUtilities_cls* NetworkUtilities() const { return networkUtilities_; }
    TGbkBookUtilities_cls* ChannelUtilities() const { return channelUtilities_; }
    TRuvoFindDialog* FindDialog() const { return findDialog_; }
    // The grid that has (or last had) the focus in the window; null for neither.
    DataGrid* ActiveGrid() const { return activeGrid_; }
    QWidget* NetworksPanel() const { return networksPanel_; }
    QWidget* ChannelsPanel() const { return channelsPanel_; }
    // The modes offered in the mode cell of an entry of the current network.
    QStringList ModeChoices(int row) const;
    // The remembered name: the network's name before the current edit, or of the network
    // being cut or deleted.
    const QByteArray& RememberedName() const { return oldName_; }
    // Lays the panels, the footer and the columns out for the window's size.
    void WneResizePanels();
    void WneSetColumnWidths();
    // Room for the columns, four networks above as many of the current network's
    // channels, and the 3G footer: the size the window takes in the normal state.
    QSize sizeHint() const override;

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void EditorReactivated() override;
    void closeEvent(QCloseEvent* event) override;
    void FirstShown() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // ---- network grid (network_editor.cpp)
    void buildWindow();
    // The height of the network grid that shows its titles and the given number of whole
    // rows (with room for its horizontal scroll bar).
    int networkGridHeight(int rows) const;
    void setUpNetworkGrid();
    void WnePrepareTables();
    void attachNetworkEvents();
    void detachEvents();
    void networkRowChanged();
    bool networkCellLeaving(int row, int column);
    void callSystemEdited();
    void callSystemChosen();
    void showNetworkName();
    void updateChannelGridEnabled();
    void focusChanged(QWidget* old, QWidget* now);
    void findNext(TRuvoFindDialog& dialog);
    int networkColumn(const QString& field) const;
    void storePassword(Dataset& networks, const QString& text);
    void storePreamble(Dataset& networks, const QString& text);
    // ---- channel-list grid (network_channel_list.cpp)
    void setUpChannelGrid();
    void attachChannelEvents();
    TWneEntryContext entryContext() const;
    void channelChosen(int row);
    void modeChosen();
    bool canSelectEntries(DataGrid& grid) const;
    // ---- footer (network_footer.cpp)
    void buildFooter();
    void layoutFooter();
    // The footer and its self-address list as the user sees them (the window may be
    // hidden).
    bool footerShown() const;
    bool selfIdsShown() const;
    // The name the footer works with: the current network's stored name (while its row
    // is edited: the name it had before).
    QByteArray footerNetworkName() const;
    void wne3GNetworkRename(const QByteArray& name);
    void renameInAddressGrid(const QByteArray& previous, const QByteArray& current);

    TGbkBookUtilities_cls* networkUtilities_ = nullptr;
    TGbkBookUtilities_cls* channelUtilities_ = nullptr;
    Dataset* networks_ = nullptr;
    Dataset* channelLists_ = nullptr;
    Dataset* channels_ = nullptr;
    Dataset* modes_ = nullptr;
    int slot_ = -1;
    TSyxBookList* channelBookList_ = nullptr;
    QWidget* networksPanel_ = nullptr;
    QWidget* channelsPanel_ = nullptr;
    QPointer<TRuvoFindDialog> findDialog_;
    QPointer<DataGrid> activeGrid_;
    TWneCallSystemAvailability availability_{};
    int firstCallSystem_ = -1;
    QByteArray oldName_;
    // The record being deleted: its name and entry id (its 3G configuration and channel
    // list go with it).
    QByteArray deletedName_;
    FieldValue deletedId_;
    bool windowActive_ = false;
    bool networkPaste_ = false;
    bool fillingSelfIds_ = false;
    bool channelGridWired_ = false;
};

// The open Network List window (null while there is none).
extern QPointer<TWneNetworkBookEdit_Form> WneNetworkBookEdit_Form;

// Makes the window known to the main window (its View command "&Networks").
void WneRegisterNetworkEditor();
