#pragma once
// TZERIPrefDlg: "Tessra Remote inteface preferences", the settings of a remote interface
// (device type 3) edited straight on the device: its device name, the highest and lowest
// baud rate of its line, how often it retries a connection, the error rate at which it
// reconnects and after how many idle minutes it drops the line. The device selection
// dialog opens it from "Properties..." for a remote interface (on the link it holds);
// Create finds the first remote interface itself and holds a link of its own.
//
// The settings are read from the device when the dialog is made; "Apply" writes the
// device name, then the five settings in number order, and closes the dialog; "Cancel"
// writes nothing. The two baud boxes each offer only the rates that keep the minimum
// not above the maximum.

#include <QDialog>
#include <memory>

#include "device/device_access.h"
#include "device/remote_interface.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class TZERIPrefDlg : public QDialog {
    Q_OBJECT
  public:
    // For a device of the bus: the selection dialog already holds the link. Reads the
    // settings (library failures raise).
    static TZERIPrefDlg* CreateForDevice(QWidget* owner, const TIDevDesc_Type& device);
    // Opens the link on the configured serial port, finds the first remote interface on
    // the local segment and reads its settings. Raises "No ZERI device was found" when
    // there is none; the link is closed again on every failure.
    static TZERIPrefDlg* Create(QWidget* owner);
    // Closes the link when the dialog opened it.
    ~TZERIPrefDlg() override;

    TZeriBookClass& Book() { return *book_; }
    quint32 DeviceAddress() const { return address_; }
    bool OwnLink() const { return ownLink_; }
    QLineEdit* DeviceNameEdit() const { return name_; }
    QComboBox* MaxBaudBox() const { return maxBaud_; }
    QComboBox* MinBaudBox() const { return minBaud_; }
    QSlider* RetriesBar() const { return retries_; }
    QSlider* ThresholdBar() const { return threshold_; }
    QSlider* TimeoutBar() const { return timeout_; }
    QLabel* RetriesLabel() const { return retriesLabel_; }
    QLabel* ThresholdLabel() const { return thresholdLabel_; }
    QLabel* TimeoutLabel() const { return timeoutLabel_; }
    QPushButton* ApplyButton() const { return apply_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* DefaultsButton() const { return defaults_; }
    QPushButton* HelpButton() const { return help_; }

    // "Apply": the device name, then the settings; the dialog closes with OK once both
    // are written. A failure shows its message and leaves the dialog open (what was
    // written so far stays on the device).
    void ApplyClick();
    // "Restore defaults": the default settings shown (the device name stays as edited).
    void RestoreDefaultsClick();

  private:
    TZERIPrefDlg(QWidget* owner, quint32 address, const QByteArray& deviceName, bool ownLink);
    void buildControls();
    // Reads the settings from the device and shows them.
    void FormCreate();
    void showValues();
    void fillBaudBoxes();
    void baudChosen(QComboBox* box, int setting);
    void showRetries(int position);
    void showThreshold(int position);
    void showTimeout(int position);

    std::unique_ptr<TZeriBookClass> book_;
    quint32 address_ = 0;
    bool ownLink_ = false;
    bool filling_ = false;

    QLineEdit* name_ = nullptr;
    QComboBox* maxBaud_ = nullptr;
    QComboBox* minBaud_ = nullptr;
    QSlider* retries_ = nullptr;
    QSlider* threshold_ = nullptr;
    QSlider* timeout_ = nullptr;
    QLabel* retriesLabel_ = nullptr;
    QLabel* thresholdLabel_ = nullptr;
    QLabel* timeoutLabel_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* defaults_ = nullptr;
    QPushButton* help_ = nullptr;
};

// Opens the preferences of a remote interface of the bus modally; after "Apply" the
// descriptor holds the device name written.
void ZeriShowPreferences(QWidget* owner, TIDevDesc_Type& device);
