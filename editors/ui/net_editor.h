#pragma once
// TfmNetBook: the editor of the NET List - named group calls, each on one network of the
// RF unit's Network List, with its own address and call rules - and, beside it, the
// member addresses of the current NET in the order of their slots.
//
// Two grids share the window: the NETs on top, the members of the current NET below.
// The Edit commands go to the grid that had the focus last. A search box over the NET
// grid goes to the first NET whose name starts with the typed text. A NET copied to the
// clipboard takes the members of the current NET along, and they land on the last NET
// pasted. Deleting a NET first empties the call address of every Address List entry that
// calls it on its network. The network choice reads the Network List through a view of
// its own, so that it never moves the cursor of the tables the Network List editor
// works on.

#include <QPointer>
#include <memory>

#include "editors/net_list_services.h"
#include "editors/ui/grid_editor_form.h"

class DataGrid;
class Dataset;
class GridIncrementalSearch;
class QLabel;
class QLineEdit;
class TGbkBookUtilities_cls;
class TGbkNetworkLookup;

class TfmNetBook : public TRuvoGridEditorForm, public TfmNetBookServices {
    Q_OBJECT
  public:
    explicit TfmNetBook(QWidget* parent = nullptr);
    ~TfmNetBook() override;

    // ---- the operations the main window drives
    void RefreshWindow(TRuvoEditorForm* editor) override;
    void PostEditor(TRuvoEditorForm* editor) override;
    void UpdateLocalEditMenu() override;
    // RESPONSE, TUNE_TIME, EXCHANGE_LQA and SLOT_WIDTH while the NET's link is immediate.
    bool CellMustBeGreyOut(const QString& fieldName) const override;
    bool EditCommandAvailable(TRuvoEditCommand command) const override;
    void RunEditCommand(TRuvoEditCommand command) override;
    Dataset* PasteSourceTable() const override;
    void EnableGridEditing() override;

    // ---- commands of the NET grid
    void NetBookCut();
    void NetBookCopy();
    void NetBookPaste();
    void NetBookDelete();
    void NetBookClear();
    void SortNetList();
    void BkAccessRights();
    void RecAccessRightsClick();
    void NetFldAccessRights();
    // ---- commands of the member grid
    void NetMembListCut();
    void NetMembListCopy();
    void NetMembListPaste();
    void NetMembListDelete();
    void NetMembListClear();
    void SortNetMemberList();
    void MembListAccessRights();
    void ExecuteFindDialog();

    // ---- the window's parts (tests drive them as a user would)
    DataGrid* dgNetBook = nullptr;
    DataGrid* dgMemberList = nullptr;
    // The search box over the NET grid: typing a name goes to the first NET that starts
    // with it.
    GridIncrementalSearch* isNetBk = nullptr;
    QLabel* llMemberList = nullptr;
    QLineEdit* edNetName = nullptr;
    TGbkBookUtilities_cls* NetUtilities() const { return netUtilities_; }
    TGbkBookUtilities_cls* MemberUtilities() const { return memberUtilities_; }
    Dataset* NetTable() const;
    Dataset* MemberTable() const;
    // True while the member grid is the one the Edit commands go to.
    bool MemberGridActive() const { return memberActive_; }

  protected:
    void EditorActivated() override;
    void EditorDeactivated() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The grids are placed by hand: the window's first size shows both.
    QSize sizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void setUpGrids();
    void attachTables();
    void detachTables();
    void addSlotField(Dataset& members);
    void layOut();
    void sizeNetColumns(int clientWidth);
    void sizeMemberColumns(int clientWidth);
    void enterMemberGrid();
    void enterNetGrid();
    void showNetName();
    void fillMemberClipboard();
    void clearCallAddresses(Dataset& nets);
    void findNext(TRuvoFindDialog& dialog);
    TGbkBookUtilities_cls* activeUtilities() const;
    DataGrid* activeGrid() const;

    TGbkBookUtilities_cls* netUtilities_ = nullptr;
    TGbkBookUtilities_cls* memberUtilities_ = nullptr;
    std::unique_ptr<TGbkNetworkLookup> lookup_;
    bool memberActive_ = false;
};

// The open NET List window (null while there is none).
extern QPointer<TfmNetBook> fmNetBook;
