/*
 * Shows the facts of a firmware image file in read-only fields and runs one upgrade at a time,
 * counting completed and aborted ones. The start/stop button's click either starts an upgrade or
 * aborts the running one. An upgrade goes through the serial boot loader for a type 12 image, and
 * otherwise through pre-checks on a link of their own followed by TFirmwareDownload::Upgrade. Both
 * report back through this dialog's TFwrUpgradeView overrides, and UpgradeAborted reads the
 * upgrading_ flag that an abort or ResetToIdle clears. While that flag is set, every way of
 * closing the dialog is refused.
 */
#include "device/ui/firmware_upgrade_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "device/busy_flag.h"
#include "device/device_access.h"
#include "device/firmware_image.h"
#include "device/firmware_prechecks.h"
#include "device/firmware_strings.h"
#include "device/serial_bootloader.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/trace_log.h"
#include "profile/ui/modal_runner.h"

// Set at the end of the constructor, so a constructor that raises on the image leaves it unset.
// The destructor clears it only while it still points at the dialog being destroyed.
TFwrFrmwareProg_Form* FwrFrmwareProg_Form = nullptr;

namespace {

QLineEdit* readOnlyEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    return e;
}

}  // namespace

// The statistics model has four columns, one for each section that showCounts fills.
TFwrFrmwareProg_Form::TFwrFrmwareProg_Form(QWidget* owner, const QString& imageFile)
    : QDialog(owner),
      descriptionEdit_(readOnlyEdit(this, "FwrAssyDescr_Edit")),
      assemblyEdit_(readOnlyEdit(this, "FwrAssembly_Edit")),
      releaseEdit_(readOnlyEdit(this, "FwrRelease_Edit")),
      buildEdit_(readOnlyEdit(this, "FwrBuild_Edit")),
      languageEdit_(readOnlyEdit(this, "FwrLanguage_Edit")),
      phaseLabel_(new QLabel(this)),
      gaugePanel_(new QFrame(this)),
      gauge_(new QProgressBar(gaugePanel_)),
      statistics_(new QHeaderView(Qt::Horizontal, this)),
      statisticsModel_(new QStandardItemModel(0, 4, this)),
      stepMode_(new QCheckBox(fwr_text::kStepMode, this)),
      startStop_(new QPushButton(fwr_text::kProgram, this)),
      exit_(new QPushButton(fwr_text::kExit, this)) {
    setObjectName(QStringLiteral("FirmwareUpgrade_Form"));
    setModal(true);
    // A dialog's frame: a title and the close button, which is refused during an upgrade.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    phaseLabel_->setObjectName(QStringLiteral("FwrUpgrdPhase_Label"));
    gaugePanel_->setObjectName(QStringLiteral("FwrUpgrdPrgrssGauge_Panel"));
    gaugePanel_->setFrameShape(QFrame::StyledPanel);
    gauge_->setObjectName(QStringLiteral("FwrUpgrdPrgrss_Gauge"));
    gauge_->setRange(0, 100);
    statistics_->setObjectName(QStringLiteral("FwrUpgrdStatistics_Header"));
    statistics_->setModel(statisticsModel_);
    statistics_->setSectionsClickable(false);
    statistics_->setSectionResizeMode(QHeaderView::ResizeToContents);
    statistics_->setStretchLastSection(false);
    stepMode_->setObjectName(QStringLiteral("FwrPktSendInStepMode_CheckBox"));
    startStop_->setObjectName(QStringLiteral("FwrStartStopProg_BitBtn"));
    exit_->setObjectName(QStringLiteral("FwrDlgExit_BitBtn"));
    exit_->setToolTip(fwr_text::kExitHint);
    exit_->setStatusTip(fwr_text::kExitHint);
    startStop_->setDefault(true);
    startStop_->installEventFilter(this);
    exit_->installEventFilter(this);
    connect(startStop_, &QPushButton::clicked, this,
            &TFwrFrmwareProg_Form::FwrStartStopProg_BitBtnClick);
    connect(exit_, &QPushButton::clicked, this, &QDialog::close);

    auto* gaugeLayout = new QHBoxLayout(gaugePanel_);
    gaugeLayout->setContentsMargins(4, 4, 4, 4);
    gaugeLayout->addWidget(gauge_);
    auto* fields = new QFormLayout;
    fields->addRow(fwr_text::kAssembly, assemblyEdit_);
    fields->addRow(fwr_text::kRelease, releaseEdit_);
    fields->addRow(fwr_text::kBuild, buildEdit_);
    fields->addRow(fwr_text::kLanguage, languageEdit_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stepMode_);
    buttons->addStretch();
    buttons->addWidget(startStop_);
    buttons->addWidget(exit_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(descriptionEdit_);
    layout->addLayout(fields);
    layout->addWidget(phaseLabel_);
    layout->addWidget(gaugePanel_);
    layout->addWidget(statistics_);
    layout->addLayout(buttons);
    // The header shows only its section captions, so its height is its size hint plus a small
    // margin.
    statistics_->setFixedHeight(statistics_->sizeHint().height() + 4);
    setMinimumWidth(480);

    THlpHelp_cls::AssignHelpContexts(this);
    // The image is opened before the boot loader exists, so an unusable image raises out of the
    // constructor before anything else is built.
    openImage(imageFile);
    bootloader_ = std::make_unique<TFwrSerialBootloader>(*this);
    showCounts();
    // ResetToIdle hides the phase and the gauge and fixes the height to what remains shown. The
    // step-mode box is hidden here and nothing in this file shows it again.
    ResetToIdle();
    stepMode_->setVisible(false);
    startStop_->setFocus();
    FwrFrmwareProg_Form = this;
}

TFwrFrmwareProg_Form::~TFwrFrmwareProg_Form() {
    if (FwrFrmwareProg_Form == this) FwrFrmwareProg_Form = nullptr;
}

void TFwrFrmwareProg_Form::openImage(const QString& fileName) {
    // The new image is built in a local and moved in only after DeviceTypeName has returned. If
    // opening or naming raises, for example on a reload from startUpgrade, the image shown before
    // stays in image_.
    auto image = std::make_unique<TFirmwareImageFile>(fileName);
    const QString caption = image->DeviceTypeName() + fwr_text::kCaptionSuffix;
    image_ = std::move(image);
    setWindowTitle(caption);
    fillFields();
    GmnLog(kLogInfo, fwr_text::kSetupLog + fileName + QLatin1Char(' ') +
                         QString::fromLatin1(image_->Assembly()) + QLatin1Char(' ') +
                         QString::fromLatin1(image_->AssemblyDescription()) + QLatin1Char(' ') +
                         QString::fromLatin1(image_->Release()) + QLatin1Char(' ') +
                         QString::fromLatin1(image_->Build()));
}

void TFwrFrmwareProg_Form::fillFields() {
    const QByteArray description = image_->AssemblyDescription();
    assemblyEdit_->setText(QString::fromLatin1(image_->Assembly()));
    descriptionEdit_->setText(QString::fromLatin1(description));
    const quint32 type = image_->DeviceType;
    // The flags come from the image alone. Type 12 takes the boot loader path in startUpgrade;
    // types 10, 13, 6 and 14 set the single-box flag; a description containing "ZERI" sets the
    // remote-interface flag.
    bootloaderImage_ = type == 12;
    singleBoxImage_ = type == 10 || type == 13 || type == 6 || type == 14;
    remoteInterfaceImage_ = description.contains("ZERI");
    releaseEdit_->setText(QString::fromLatin1(image_->Release()));
    buildEdit_->setText(QString::fromLatin1(image_->Build()));
    languageEdit_->setText(QString::fromLatin1(image_->Language()));
}

void TFwrFrmwareProg_Form::showCounts() {
    // Caption, count, caption, count. After two completed upgrades and one abort the sections read
    // kUpgrades, "2", kAborted, "1".
    const QStringList sections{fwr_text::kUpgrades, QString::number(completed_), fwr_text::kAborted,
                               QString::number(aborted_)};
    for (int i = 0; i < 4; ++i) statisticsModel_->setHeaderData(i, Qt::Horizontal, sections.at(i));
}

void TFwrFrmwareProg_Form::setBusyCursor(bool busy) {
    // The start/stop button keeps its cursor: it is the abort button meanwhile.
    for (QWidget* w :
         QList<QWidget*>{this, descriptionEdit_, assemblyEdit_, releaseEdit_, buildEdit_,
                         languageEdit_, phaseLabel_, gauge_, statistics_, stepMode_, exit_}) {
        if (busy)
            w->setCursor(Qt::WaitCursor);
        else
            w->unsetCursor();
    }
    startStop_->setCursor(Qt::ArrowCursor);
}

void TFwrFrmwareProg_Form::SetPhase(const QString& text) {
    phaseLabel_->setText(text);
}

void TFwrFrmwareProg_Form::SetProgress(int percent) {
    // Out-of-range reports are clamped, so 130 shows as 100 and -5 as 0.
    gauge_->setValue(qBound(0, percent, 100));
}

void TFwrFrmwareProg_Form::UpgradeCompleted() {
    ++completed_;
    showCounts();
}

void TFwrFrmwareProg_Form::ResetToIdle() {
    // Clearing upgrading_ makes UpgradeAborted return true. A transfer that polls after this reset
    // therefore sees an abort.
    upgrading_ = false;
    startStop_->setText(fwr_text::kProgram);
    startStop_->setToolTip(fwr_text::kStartHint);
    startStop_->setStatusTip(fwr_text::kStartHint);
    phaseLabel_->setVisible(false);
    gauge_->setVisible(false);
    gaugePanel_->setVisible(false);
    exit_->setEnabled(true);
    fitHeight();
}

void TFwrFrmwareProg_Form::fitHeight() {
    // The dialog grows in width only: its height is what it shows (the phase and the
    // gauge appear during an upgrade), so a maximised dialog has no empty middle.
    layout()->activate();
    const int height = layout()->sizeHint().height();
    if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
}

void TFwrFrmwareProg_Form::Repaint() {
    repaint();
}

void TFwrFrmwareProg_Form::FwrStartStopProg_BitBtnClick() {
    // Only the boot loader is told to abort directly. The device-library transfer learns of the
    // abort through UpgradeAborted once ResetToIdle has cleared upgrading_.
    if (upgrading_) {
        // The abort: the running transfer sees the button is no longer the abort button.
        if (bootloaderImage_) bootloader_->Abort();
        ++aborted_;
        showCounts();
        ResetToIdle();
        return;
    }
    try {
        startUpgrade();
    } catch (const RuvoException& e) {
        // The transfer has closed the link and reset the dialog already.
        setBusyCursor(false);
        // A failure before upgrading_ is set leaves the dialog idle, for example a reload of a
        // changed image that raises, so the reset is skipped.
        if (upgrading_) ResetToIdle();
        ShowError(e.message());
    }
}

void TFwrFrmwareProg_Form::startUpgrade() {
    // A busy synchroniser refuses the start before anything on the dialog changes.
    if (RsdSynchroniser().IsBusy()) {
        ShowWarning(fwr_text::kStillBusy, fwr_text::kWarning);
        return;
    }
    if (image_->ChangedOnDisk()) {
        const int answer = RuvoPrompts().messageBox(fwr_text::kFileChanged, fwr_text::kConfirmation,
                                                    MsgIcon::Confirmation, mbYes | mbNo | mbCancel);
        // Cancel abandons the start. No goes on with the image as loaded before, and Yes reloads
        // the same file and refills the fields.
        if (answer == mrCancel) return;
        if (answer == mrYes) openImage(image_->FileName);
    }
    // The phase and gauge are made visible before fitHeight so the fixed height includes them.
    // upgrading_ is set before the transfer starts, so UpgradeAborted reads false throughout the
    // transfer.
    setBusyCursor(true);
    gauge_->setValue(0);
    phaseLabel_->clear();
    phaseLabel_->setVisible(true);
    gaugePanel_->setVisible(true);
    gauge_->setVisible(true);
    fitHeight();
    upgrading_ = true;
    exit_->setEnabled(false);  // the dialog stays open until the transfer has ended
    startStop_->setText(fwr_text::kAbort);
    startStop_->setToolTip(fwr_text::kAbortHint);
    startStop_->setStatusTip(fwr_text::kAbortHint);

    // The boot loader path skips the pre-checks and the separate link.
    if (bootloaderImage_) {
        // The image stays open: the upload is the image shown and checked.
        bootloader_->BootloaderUpgrade(*image_);
        setBusyCursor(false);
        return;
    }
    bool refused = false;
    {
        // The pre-checks run on a link of their own, closed on every way out of this
        // block (a refusal, a device call that fails): the transfer opens its own.
        RsdOpenedLink link(RuvoOptions().SerialPort);
        // When the link does not open, the pre-checks do not run and refused stays false, so the
        // transfer is still started.
        if (link.IsOpen()) refused = !FwrUpgradePreChecks(*image_);
    }
    if (refused) {
        setBusyCursor(false);
        // ResetToIdle has to come before close, because closeEvent ignores the close while
        // upgrading_ is set.
        ResetToIdle();
        close();
        return;
    }
    // The transfer drives the dialog through its view overrides. On this path startUpgrade itself
    // only clears the busy cursor afterwards.
    TFirmwareDownload::Upgrade(*image_, *this);
    setBusyCursor(false);
}

void TFwrFrmwareProg_Form::closeEvent(QCloseEvent* event) {
    // Both the window's close button and reject, which Escape reaches, are refused during an
    // upgrade.
    if (upgrading_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFwrFrmwareProg_Form::reject() {
    if (!upgrading_) QDialog::reject();
}

bool TFwrFrmwareProg_Form::eventFilter(QObject* watched, QEvent* event) {
    // Hovering either button puts its hint in the status bar; the event is still passed on.
    if (event->type() == QEvent::Enter && (watched == startStop_ || watched == exit_))
        THlpHelp_cls::ShowHintInStatusBar(watched);
    return QDialog::eventFilter(watched, event);
}

void FwrOpenFirmwareUpgradeDlg(QWidget* owner) {
    // A second request while a dialog is open does nothing.
    if (FwrFrmwareProg_Form) return;
    std::unique_ptr<TFwrFrmwareProg_Form> form =
        std::make_unique<TFwrFrmwareProg_Form>(owner, RuvoOptions().CurrentImageFile);
    RsdShowModal(*form);
}
