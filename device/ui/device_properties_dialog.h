#pragma once
// The properties of one device on the bus: its name, which the user may change, and its
// serial number, product name and software version. The device selection dialog opens it
// from "Properties..." for every device but the remote interface.

#include <QDialog>

#include "device/device_access.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TSlDevPropertiesDlg : public QDialog {
    Q_OBJECT
  public:
    // The dialog edits the descriptor's device name: OK writes a changed name to the
    // device and stores the name written in the descriptor.
    TSlDevPropertiesDlg(QWidget* owner, TIDevDesc_Type& device);

    QLineEdit* NameEdit() const { return name_; }
    QLabel* SerialNumber() const { return serial_; }
    QLabel* ProductName() const { return product_; }
    QLabel* SoftwareVersion() const { return version_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // A failed write shows its message and leaves the dialog open.
    void accept() override;

  private:
    TIDevDesc_Type& device_;
    QLineEdit* name_;
    QLabel* serial_;
    QLabel* product_;
    QLabel* version_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
