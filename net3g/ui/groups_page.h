#pragma once
// Page 4 of the 3G wizard: the groups, each an address, a name and the members it calls,
// chosen by name in a picker. "Update Address List" copies the groups into the profile's
// Address List.

#include "net3g/ui/address_grids.h"
#include "net3g/ui/wizard_page.h"

class TfrmWiz3GStep3 : public TWiz3GPage {
    Q_OBJECT
  public:
    TfrmWiz3GStep3(QWidget* owner, T3GNetwork& workingCopy);
    void StorePage() override;
    // The grid is empty, or every row is valid (the first invalid one keeps the cursor).
    bool PageCheck() override;
    void NextClick();
    void BackClick();

    TUIGrpAddresses* Editor() const { return editor_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TUIGrpAddresses* editor_;
    bool shown_ = false;
};
