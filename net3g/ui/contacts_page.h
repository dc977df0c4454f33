#pragma once
// Page 6, the last of the 3G wizard: the e-mail and SMS contacts outside the radio
// network that the VeloraNet gateway reaches. Finish checks them and ends the wizard.

#include "net3g/ui/address_grids.h"
#include "net3g/ui/wizard_page.h"

class TfrmWiz3GStep5 : public TWiz3GPage {
    Q_OBJECT
  public:
    TfrmWiz3GStep5(QWidget* owner, T3GNetwork& workingCopy);
    void StorePage() override { Store(false); }
    // Going back keeps what a hidden column held; finishing drops it, and drops contacts
    // without an e-mail address or mobile number after asking once. False when the user
    // cancelled that question.
    bool Store(bool finishing);
    void FinishClick();

    TUIExternalContacts* Editor() const { return editor_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    TUIExternalContacts* editor_;
    bool shown_ = false;
};
