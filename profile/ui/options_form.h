#pragma once
// The "Preferences" dialog: edits the program's options on five pages (Communications,
// General, Access Rights, Transceiver Type, List Processing). The main window creates it,
// shows it modally and frees it. Check boxes and radio buttons take effect at once
// (except the six Control List options, which take effect on OK); the serial port is taken
// on OK; the settings file is written whenever the dialog closes.

#include <QDialog>
#include <QList>
#include <array>
#include <functional>

#include "profile/serial_port_registry.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// What the dialog needs from outside, replaceable in tests: the machine's ports, the probe
// of one port (the device layer plugs in its open call here) and the closing of the link
// the probing opened.
struct TOptionsFormServices {
    std::function<QList<TSerialPortInfo>()> listPorts;
    std::function<bool(const TSerialPortInfo& port)> probePort;
    std::function<void()> closeProbeLink;

    // The registry's ports (with the extra device of the settings), probed by opening
    // their device files; no link to close.
    static TOptionsFormServices Defaults();
};

class TOptionsForm : public QDialog {
    Q_OBJECT
  public:
    explicit TOptionsForm(QWidget* parent = nullptr,
                          TOptionsFormServices services = TOptionsFormServices::Defaults());
    ~TOptionsForm() override;

    // Copies the [List] options into the program-this-list flags of every present device
    // slot (the engine calls it before a run).
    static void ApplyListOptions();

    // True when OK changed any of the six Control List options.
    bool HidingOptionsChanged() const { return changed_; }
    // The port texts offered, in order.
    QStringList PortTexts() const;

    // Closing, whichever way, writes the settings file.
    void done(int result) override;
    // Cancel, Escape and the window's close button: the status bar shows the port in use
    // again; the options changed at once stay changed.
    void reject() override;

  private:
    void buildPages();
    void FillSerialPorts();
    void setControlsFromOptions();
    void connectImmediateChanges();
    void OptOk_BitBtnClick();
    void showPortInStatusBar();

    TOptionsFormServices services_;
    bool filled_ = false;
    bool changed_ = false;
    std::array<bool, 6> rememberedHiding_{};

    QTabWidget* pages_ = nullptr;
    QComboBox* port_ = nullptr;
    QCheckBox* loadLastProfile_ = nullptr;
    QCheckBox* enableToolbar_ = nullptr;
    std::array<QCheckBox*, 6> hiding_{};  // user hidden, user locked, admin hidden, admin locked,
                                          // factory hidden, factory locked
    QLineEdit* password_ = nullptr;
    QCheckBox* promptForType_ = nullptr;
    QList<QRadioButton*> types_;  // by radio type code
    QCheckBox* allowListSelection_ = nullptr;
    std::array<QCheckBox*, 8>
        lists_{};  // Controls, Modes, Channels, Networks, NETs, Phone Links, Addresses, Keypad
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* help_ = nullptr;
};

// The open dialog, or null.
extern TOptionsForm* OptionsForm;
