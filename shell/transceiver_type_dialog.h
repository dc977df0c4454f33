#pragma once
// TUpfChooseUPType_Form: the modal dialog "Select Transceiver Type" in which the user
// picks the transceiver (radio) type of a new profile. The main window creates it for
// New and Close (when the settings ask for the prompt), shows it modally, reads the
// chosen type code (an index into the radio type names) and frees it.

#include <QDialog>
#include <array>

#include "profile/system_model.h"

class QGroupBox;
class QPushButton;
class QRadioButton;

class TUpfChooseUPType_Form : public QDialog {
    Q_OBJECT
  public:
    explicit TUpfChooseUPType_Form(QWidget* parent = nullptr);

    // The chosen type code (0 to 12); kept when Home unchecks every button.
    int chosenCode = 0;

    QRadioButton* TypeButton(int code) const { return buttons_.at(static_cast<size_t>(code)); }
    QGroupBox* TypeGroup() const { return group_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }

    // The code the dialog starts with for a "DefaultTransceiverType" setting: 1 to 9 and
    // 12 stand for themselves, every other value for "Pask" (0).
    static int InitialCode(int defaultTransceiverType);

    // Home unchecks every button and moves the focus to the group.
    void UncheckAll();

  private:
    void OkClicked();

    std::array<QRadioButton*, kRadioTypeCount> buttons_{};
    QGroupBox* group_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* help_;
};
