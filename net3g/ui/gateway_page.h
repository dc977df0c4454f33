#pragma once
// Page 5 of the 3G wizard: the network member that is the VeloraNet gateway and the
// domain of the e-mail gateway, with an example of a contact's e-mail address.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "net3g/ui/wizard_page.h"

class TfrmWiz3GStep4 : public TWiz3GPage {
    Q_OBJECT
  public:
    TfrmWiz3GStep4(QWidget* owner, T3GNetwork& workingCopy);
    void StorePage() override;
    bool PageCheck() override;
    void NextClick();

    QComboBox* cbxGatewayNames;
    QLineEdit* edtEmailGateway;
    QLabel* lblExample;

  private:
    void updateExample();
};
