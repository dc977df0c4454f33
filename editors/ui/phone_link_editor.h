#pragma once
// TTelTelecomBookEdit_Form: the editor of the Phone Link List - named telephone
// interconnect links, each with its interconnect address and, optionally, the network of
// the RF unit's Network List and the entry of that network's channel list on which the
// link is made. A reference is kept twice, as the referenced record's entry id and as its
// name; the names are brought in line with the ids whenever the window is activated.
//
// The network and channel choices read the Network List through a view of its own
// (TGbkNetworkLookup), scoped to the chosen network, so that they never move the cursor
// of the tables the Network List editor works on. The Channel cell is greyed while a link
// has no network; choosing another network drops the chosen channel.

#include <QPointer>
#include <memory>

#include "editors/phone_link_services.h"
#include "editors/ui/grid_editor_form.h"

class DataGrid;
class Dataset;
class TGbkBookUtilities_cls;
class TGbkNetworkLookup;

class TTelTelecomBookEdit_Form : public TRuvoGridEditorForm, public TTelTelecomBookServices {
    Q_OBJECT
  public:
    explicit TTelTelecomBookEdit_Form(QWidget* parent = nullptr);
    ~TTelTelecomBookEdit_Form() override;

    // ---- the operations the main window drives
    // Binds the window to the profile's tables again and reads the lists anew.
    void RefreshWindow(TRuvoEditorForm* editor) override;
    void PostEditor(TRuvoEditorForm* editor) override;
    void UpdateLocalEditMenu() override;
    // The Channel cell while the link has no network.
    bool CellMustBeGreyOut(const QString& fieldName) const override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    void EnableGridEditing() override;

    // ---- commands
    void TelBkCut_BitBtnClick();
    void TelBkCopy_BitBtnClick();
    void TelBkPaste_BitBtnClick();
    void TelBkDelete_BitBtnClick();
    void TelBkClear_BitBtnClick();
    void TelASCIISortRec_BitBtnClick();
    void TelBkAccessRights_BitBtnClick();
    void TelBkEdRecAccsRigths_BitBtnClick();
    void TelBkEdFieldAccsRights_BitBtnClick();
    void TelShowFindDialog();
    void TelSelectAll();

    // ---- the window's parts (tests drive them as a user would)
    DataGrid* TelecomBook_wwDBGrid = nullptr;
    TGbkBookUtilities_cls* BookUtilities() const { return utilities_; }
    // The Phone Link List table the window shows (null while it shows none).
    Dataset* PhoneLinkTable() const;
    TGbkNetworkLookup* NetworkLookup() const { return lookup_.get(); }

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void closeEvent(QCloseEvent* event) override;
    // Wide enough for every column at its share.
    QSize sizeHint() const override;

  private:
    void setUpGrid();
    // "Phone Link Name" takes what the other columns (24 % each) leave.
    void sizeColumns(int clientWidth);
    void attachTables();
    void detachTable();
    void syncLookupFields();
    bool gridKeys(QKeyEvent& key);
    void enterCell(int column);
    void storeNetwork(Dataset& links, const QString& name);
    void storeChannel(Dataset& links, const QString& label);
    void clearReference(bool network);
    void findNext(TRuvoFindDialog& dialog);

    TGbkBookUtilities_cls* utilities_ = nullptr;
    std::unique_ptr<TGbkNetworkLookup> lookup_;
};

// The open Phone Link List window (null while there is none).
extern QPointer<TTelTelecomBookEdit_Form> TelTelecomBookEdit_Form;
