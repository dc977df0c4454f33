#pragma once
// Page 1 of the 3G wizard: link protection and the advanced parameters (network address,
// synchronisation mode, tune time, calls from and to unknown stations).

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "net3g/ui/wizard_page.h"

class TfrmWiz3GStep1 : public TWiz3GPage {
    Q_OBJECT
  public:
    TfrmWiz3GStep1(QWidget* owner, T3GNetwork& workingCopy);
    void StorePage() override;
    void NextClick();

    QComboBox* cbxLinkProtectionMode;
    QLineEdit* edtLinkProtectionKey;
    QCheckBox* chkAdvanced;
    QSpinBox* speNetworkAddress;
    QComboBox* cbxSyncMode;
    QSpinBox* speTuneTime;
    QComboBox* cbxCallsFromUnknown;
    QComboBox* cbxCallsToUnknown;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    void applyAdvancedState();
    void modeChanged();
    void syncModeChanged();

    QLabel* lblKey_;
    QList<QWidget*> advanced_;  // the labels and controls the check box enables
};
