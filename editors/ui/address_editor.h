#pragma once
// TAdbAddressBookEdit_Form: the editor of the Address List - the stations the radio can
// call, each with a call type, a call address (or, for a phone call, a phone number), a
// message, and, by call type, the network and network channel or the phone link to call
// through. A reference is kept twice, as the referenced record's entry id and as its
// name; the names are brought in line with the ids whenever the window is activated.
//
// The call type decides which cells apply: the others are greyed or cannot be changed,
// and are emptied when the call type changes. A group address (parts split at ",", ";"
// or ":") is checked when its cells are left and again before the entry is kept: at most
// five distinct groups, no blanks, and no more room than an address has. The network,
// channel and phone-link choices read their lists through views of their own, so that
// choosing never moves the cursor of the tables other windows work on.

#include <QPointer>
#include <memory>

#include "editors/address_list_services.h"
#include "editors/ui/grid_editor_form.h"

class DataGrid;
class Dataset;
class TGbkBookUtilities_cls;
class TGbkNetworkLookup;

class TAdbAddressBookEdit_Form : public TRuvoGridEditorForm, public TAdbAddressBookServices {
    Q_OBJECT
  public:
    explicit TAdbAddressBookEdit_Form(QWidget* parent = nullptr);
    ~TAdbAddressBookEdit_Form() override;

    // ---- the operations the main window drives
    void RefreshWindow(TRuvoEditorForm* editor) override;
    void PostEditor(TRuvoEditorForm* editor) override;
    void UpdateLocalEditMenu() override;
    bool CellMustBeGreyOut(const QString& fieldName) const override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    void EnableGridEditing() override;

    // ---- commands
    void AdbCut_BitBtnClick();
    void AdbCopy_BitBtnClick();
    void AdbPaste_BitBtnClick();
    void AdbDelete_BitBtnClick();
    void AdbClearBook_BitBtnClick();
    void AdbASCIISortRec_BitBtnClick();
    void AdbBkAccessRights_BitBtnClick();
    void AdbEdRecAccsRigths_BitBtnClick();
    void AdbEdFieldAccsRights_BitBtnClick();
    void AdbShowFindDialog();

    // ---- rules (tests call them too)
    // Whether a field applies to a call type (-1: no call type chosen).
    static bool FieldApplies(const QString& fieldName, int callType);
    // The group-address check of the address cell: empty when the address passes, else
    // the message; cut is set to the address to keep instead (a single address longer
    // than fifteen characters), else left empty.
    static QString CheckAddress(const QByteArray& address, QByteArray& cut);

    // ---- the window's parts (tests drive them as a user would)
    DataGrid* AddressBook_wwDBGrid = nullptr;
    TGbkBookUtilities_cls* BookUtilities() const { return utilities_; }
    Dataset* AddressTable() const;
    TGbkNetworkLookup* NetworkLookup() const { return lookup_.get(); }

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void closeEvent(QCloseEvent* event) override;
    // Wide enough for every column at its share.
    QSize sizeHint() const override;

  private:
    void setUpGrid();
    void sizeColumns(int clientWidth);
    void attachTables();
    void detachTable();
    void resolveReferences();
    bool gridKeys(QKeyEvent& key);
    void enterCell(int column);
    void leaveCell(int column);
    void addressCheck();
    void storeCallType(Dataset& t, const QString& text);
    void storeNetwork(Dataset& t, const QString& name);
    void storeChannel(Dataset& t, const QString& label);
    void storePhoneLink(Dataset& t, const QString& name);
    void clearReference(int column);
    void beforePost(Dataset& t);
    void findNext(TRuvoFindDialog& dialog);
    int callTypeOfRow(int row) const;

    TGbkBookUtilities_cls* utilities_ = nullptr;
    std::unique_ptr<TGbkNetworkLookup> lookup_;
    std::unique_ptr<Dataset> phoneLinks_;
    bool checking_ = false;
};

// The open Address List window (null while there is none).
extern QPointer<TAdbAddressBookEdit_Form> AdbAddressBookEdit_Form;
