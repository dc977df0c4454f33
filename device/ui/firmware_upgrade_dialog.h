#pragma once
// TFwrFrmwareProg_Form: the firmware upgrade dialog. It shows what an image file holds,
// checks before an upgrade that the system may take it, starts the transfer (through the
// device library, or through the serial boot loader for a device type 12 image), lets
// the user abort it and counts completed and aborted upgrades. Modal; one instance at a
// time (FwrFrmwareProg_Form), opened by Tools > Firmware Upgrade and the firmware
// recent-file list.

#include <QDialog>
#include <memory>

#include "device/firmware_download.h"

class QCheckBox;
class QFrame;
class QHeaderView;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class TFirmwareImageFile;
class TFwrSerialBootloader;

class TFwrFrmwareProg_Form : public QDialog, public TFwrUpgradeView {
    Q_OBJECT
  public:
    // Opens the image; raises RuvoGeneralError for an image that cannot be used.
    TFwrFrmwareProg_Form(QWidget* owner, const QString& imageFile);
    ~TFwrFrmwareProg_Form() override;

    // Start, abort (while upgrading) and, for the end of a transfer, the return to idle.
    void FwrStartStopProg_BitBtnClick();
    bool Upgrading() const { return upgrading_; }
    int CompletedCount() const { return completed_; }
    int AbortedCount() const { return aborted_; }
    TFirmwareImageFile& Image() const { return *image_; }
    bool BootloaderImage() const { return bootloaderImage_; }
    bool SingleBoxImage() const { return singleBoxImage_; }
    bool RemoteInterfaceImage() const { return remoteInterfaceImage_; }
    TFwrSerialBootloader* Bootloader() const { return bootloader_.get(); }

    // TFwrUpgradeView.
    void SetPhase(const QString& text) override;
    void SetProgress(int percent) override;
    bool UpgradeAborted() const override { return !upgrading_; }
    void UpgradeCompleted() override;
    void ResetToIdle() override;
    void Repaint() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void openImage(const QString& fileName);
    void fillFields();
    void showCounts();
    void setBusyCursor(bool busy);
    void fitHeight();
    void startUpgrade();

    std::unique_ptr<TFirmwareImageFile> image_;
    std::unique_ptr<TFwrSerialBootloader> bootloader_;
    bool upgrading_ = false;
    bool bootloaderImage_ = false;
    bool singleBoxImage_ = false;
    bool remoteInterfaceImage_ = false;
    int completed_ = 0;
    int aborted_ = 0;

    QLineEdit* descriptionEdit_;
    QLineEdit* assemblyEdit_;
    QLineEdit* releaseEdit_;
    QLineEdit* buildEdit_;
    QLineEdit* languageEdit_;
    QLabel* phaseLabel_;
    QFrame* gaugePanel_;
    QProgressBar* gauge_;
    QHeaderView* statistics_;
    QStandardItemModel* statisticsModel_;
    QCheckBox* stepMode_;
    QPushButton* startStop_;
    QPushButton* exit_;
};

// The open upgrade dialog, or null.
extern TFwrFrmwareProg_Form* FwrFrmwareProg_Form;

// Opens the dialog for the image of the setting "CurrentImageFile" and shows it modally;
// does nothing when it is open already. Image errors are raised before it shows.
void FwrOpenFirmwareUpgradeDlg(QWidget* owner = nullptr);
