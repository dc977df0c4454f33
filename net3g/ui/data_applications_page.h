#pragma once
// Page 2 of the 3G wizard: the Halvern Velora data applications (on or off, the maximum
// message size) and the kind of VeloraNet gateway of the network.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "net3g/ui/wizard_page.h"

class TfrmWiz3GHVConfig : public TWiz3GPage {
    Q_OBJECT
  public:
    TfrmWiz3GHVConfig(QWidget* owner, T3GNetwork& workingCopy);
    void StorePage() override;
    void NextClick();

    QCheckBox* chkVelora;
    QComboBox* cbxMaxMsgSize;
    QComboBox* cbxMsgDuration;   // hidden, with its label
    QRadioButton* rbGateway[4];  // by GatewayType

  private:
    void applyEnableState();
    QLabel* lblSize_;
    QLabel* lblDuration_;
    QGroupBox* group_;
};
