#pragma once
// TCtrEditAddressDialog: the "Edit Address" dialog that the Control List window opens on
// a row of the self-address grid of item 108. It edits that row's address - a self
// address and the network it belongs to, "address/network" - checks them, writes the
// row back, sorts the grid and makes the address text the window then stores in item
// 108. For a 3G network with data applications it also sets the network's self id from
// the member that has the address.
//
// The address is turned to upper case as it is typed; more than 15 characters, spaces,
// question marks and commas (which would split item 108) are taken out with a warning.
// On a Halvern Selcall network (call system 1) the address must be all digits.

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class TCtrAddressGrid;

class TCtrEditAddressDialog : public QDialog {
    Q_OBJECT
  public:
    // The dialog for the grid's current row.
    explicit TCtrEditAddressDialog(TCtrAddressGrid* grid, QWidget* parent = nullptr);
    ~TCtrEditAddressDialog() override;

    // Whether the user changed the address or its network.
    bool Changed() const { return changed_; }

    QLineEdit* SelfidEdit = nullptr;
    QComboBox* NetBox = nullptr;
    QPushButton* CtrEditAddressOkBtn = nullptr;
    QPushButton* CtrEditAddressCancelBtn = nullptr;
    QPushButton* CtrEditAddressHelpBtn = nullptr;

    void SelfidEditChange();
    void SelfidEditExit();
    void NetBoxChange();
    void NetBoxExit();
    void CtrEditAddressOkBtnClick();
    void CtrEditAddressCancelBtnClick();
    void CtrEditAddressHelpBtnClick();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    // The call system of a network of the Network List (-1 when it has none).
    int callSystemOf(const QByteArray& network) const;
    void update3GSelfId(const QByteArray& network, const QByteArray& address) const;

    QPointer<TCtrAddressGrid> grid_;
    bool changed_ = false;
    bool adjusting_ = false;
    QList<QPair<QByteArray, int>> networks_;  // name and call system, in table order
};

// The open dialog (null while there is none).
extern QPointer<TCtrEditAddressDialog> CtrEditAddressDialog;
