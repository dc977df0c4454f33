#pragma once
// TCtrControlBookEdit_Form: the "Control List" window - the settings of the device that
// holds the Control List, one row per item on a scrolling page built when the window is
// made (and again when the [Hiding] options change). Which items show and which control
// each one gets come from the item definitions, the radio type and the access words
// (editors/control_page.h). A changed control is written back to its item's record when
// it is left (or the window is left, closed or asked to post); only a real change is
// written. After a write the data limits are read again (as one unit), the option items
// that follow the item are brought in line, and the channel limit item cuts the Channel
// List to its new maximum.
//
// Each row has a name label, a lock image, a short access label ("AH  FL"), the value
// control and a unit label. The value control by kind: a one-line edit (a password edit
// that takes digits only and refuses pasting for items 106, 119 and 162), a drop-down
// list, a spin edit, a memo, or the self-address grid of item 108 (a double-click or
// Enter opens the Edit Address dialog, Delete removes the address).
//
// Reading the page (the configuration dump does): every row's widgets carry the item
// number in the property "ctrItem" (CtrItemOf), and the rows are listed in page order:
//
//     for (int i = 0; i < form->CtrItemCount(); ++i) {
//         const int item = form->CtrItemNumber(i);
//         QWidget* control = form->CtrItemControl(item);    // its class gives the kind
//         QLabel* name = form->CtrItemLabel(item);          // the item's name
//         QLabel* note = form->CtrItemNoteLabel(item);      // "AH", "UH", "FL", "AL", "UL"
//         const TCtrItemDescription& d = form->CtrItemDescription(item);  // range, entries
//     }
//
// The controls: TNoPasteMaskEdit or QLineEdit (text; maxLength), TCtrComboBox (list;
// its items), TCtrSpinEdit (number; minimum, maximum, increment), QPlainTextEdit (memo),
// TCtrAddressGrid (item 108). The "Sales Options and Vafs" page is kept hidden and empty
// but for its three transmit-option buttons (CtrTxD_RadioButton ...) and its two boxes.

#include <QPointer>
#include <QSet>

#include "editors/control_list_services.h"
#include "editors/control_page.h"
#include "editors/ui/editor_form.h"

class QGroupBox;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QRadioButton;
class QScrollArea;
class QTabWidget;
class TCtrAddressGrid;
class TGbkBookUtilities_cls;

class TCtrControlBookEdit_Form : public TRuvoEditorForm, public TCtrControlBookServices {
    Q_OBJECT
  public:
    explicit TCtrControlBookEdit_Form(QWidget* parent = nullptr);
    ~TCtrControlBookEdit_Form() override;

    // ---- the operations the main window drives
    // Builds the page again for the device that holds the Control List.
    void RefreshWindow(TRuvoEditorForm* editor) override;
    // Writes the current item's control.
    void PostEditor(TRuvoEditorForm* editor) override;
    // The Edit commands are off but for Access Rights, List... and Entry....
    void UpdateLocalEditMenu() override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    void StartRecAccessDlg() override;

    // Writes the pending control, frees the page and builds it again for the slot's
    // device (which becomes the holder of the Control List unless the system is Mobile).
    void CtrRebuildControlForm(int slot);
    // Access Rights: the Control List's word (copied to every device's Control List) and
    // the current item's word.
    void CtrBkAccess_BitBtnClick();
    void CtrEdRecAcs_BitBtnClick();
    // The address grid of the open Control List window (null when none is open or the
    // page has no item 108).
    static TCtrAddressGrid* CtrActiveAddressGrid();

    // ---- reading the page (see the header comment)
    int CtrItemCount() const { return static_cast<int>(rows_.size()); }
    int CtrItemNumber(int index) const;
    // The row of an item; -1 when the page does not show it.
    int CtrRowOf(int itemNumber) const;
    QWidget* CtrItemControl(int itemNumber) const;
    QLabel* CtrItemLabel(int itemNumber) const;
    QLabel* CtrItemNoteLabel(int itemNumber) const;
    QLabel* CtrItemLockImage(int itemNumber) const;
    QLabel* CtrItemUnitLabel(int itemNumber) const;
    const TCtrItemDescription& CtrItemDescription(int itemNumber) const;
    bool CtrItemReadOnly(int itemNumber) const;
    // The text an item's control shows (a list: its entry; a memo: its lines joined by
    // line breaks; the grid: the address text).
    QString CtrItemShownText(int itemNumber) const;
    // The item number a row widget carries (0 for none).
    static int CtrItemOf(const QObject* widget);
    // The item whose control had the focus last (0 while none).
    int CurrentItem() const;
    // The Control List table the page writes to.
    Dataset* ControlTable() const { return table_; }
    int MessagesTotal() const { return messagesTotal_; }
    TGbkBookUtilities_cls* BookUtilities() const { return utilities_; }
    // Opens the Edit Address dialog for an address row of item 108.
    void CtrEditAddress(int row);
    // Removes the address of a row of item 108.
    void CtrDeleteAddress(int row);
    // Writes the control of a row when the user changed it (as leaving it does).
    void CtrCommitItem(int itemNumber);

    QTabWidget* CtrPages_PageControl = nullptr;
    QScrollArea* CtrItems_ScrollBox = nullptr;
    QRadioButton* CtrTxD_RadioButton = nullptr;
    QRadioButton* CtrTxP_RadioButton = nullptr;
    QRadioButton* CtrTxE_RadioButton = nullptr;
    QGroupBox* CtrSalesOptions_GroupBox = nullptr;
    QGroupBox* CtrVaf_GroupBox = nullptr;

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void EditorReactivated() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void FirstShown() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Row {
        TCtrPageItem item;
        QLabel* name = nullptr;
        QLabel* lock = nullptr;
        QLabel* access = nullptr;
        QLabel* unit = nullptr;
        QWidget* control = nullptr;
        QString filled;   // the control's text as the page last filled or wrote it
        int width = 0;    // the control's width as its type description asks
        QByteArray full;  // item 39: the value the full list stores
    };
    const Row* rowOf(int itemNumber) const;
    void buildSalesPage(QWidget* page);
    void prepareTable();
    void buildPage();
    void clearPage();
    void makeRow(const TCtrPageItem& item, int gridRow);
    QWidget* makeControl(Row& row);
    void fill(Row& row);
    QString controlText(const Row& row) const;
    void commitRow(int index);
    void commitCurrent();
    // Writes a value to an item's record when it differs; true when written.
    bool writeItem(int itemNumber, const QByteArray& value);
    void afterWrite(int itemNumber);
    void showAccess(Row& row);
    void rowEntered(int index);
    void offerPositionSources();
    void pageKey(QKeyEvent& key, bool& handled);
    void scrollPage(int pixels);
    void fitWidths();
    void showPopupMenu(int index, const QPoint& globalPos);

    TGbkBookUtilities_cls* utilities_ = nullptr;
    Dataset* table_ = nullptr;
    int slot_ = -1;
    QWidget* page_ = nullptr;
    QList<Row> rows_;
    int current_ = -1;
    int messagesTotal_ = 0;
    bool writing_ = false;
    TCtrHidingOptions builtWith_;
    QString builtRadioType_;
    QMenu* popup_ = nullptr;
    int popupRow_ = -1;
};

// The open Control List window (null while there is none).
extern QPointer<TCtrControlBookEdit_Form> CtrControlBookEdit_Form;

// Makes the window known to the main window (its View command "C&ontrols").
void CtrRegisterControlEditor();
