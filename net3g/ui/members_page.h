#pragma once
// Page 3 of the 3G wizard: the network members, each an address and a name, one of them
// the time-of-day master. Changing or deleting a member's address carries the change into
// the groups and the gateway member. "Update Address List" copies the members into the
// profile's Address List.

#include <QTimer>

#include "net3g/ui/address_grids.h"
#include "net3g/ui/wizard_page.h"

class TfrmWiz3GStep2 : public TWiz3GPage {
    Q_OBJECT
  public:
    TfrmWiz3GStep2(QWidget* owner, T3GNetwork& workingCopy);
    void StorePage() override;
    // The grid is empty, or its current row is valid (else the grid gets the focus).
    bool PageCheck() override;
    void NextClick();
    void BackClick();
    void btnUpdateAddressListClick();

    TUIIndAddresses* Editor() const { return editor_; }
    QTimer* tmrNoMembers;

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void updateNextCaption();
    void addressChanged(const QString& oldAddress, const QString& newAddress);
    void rowDeleted();
    void findMasterRow();

    TUIIndAddresses* editor_;
    bool shown_ = false;
};
