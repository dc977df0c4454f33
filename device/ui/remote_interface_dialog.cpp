/*
 * Edits the settings of a remote interface held in a TZeriBookClass read from the device.
 * FormCreate reads the book, and showValues puts it into the controls. Each edit writes its value
 * back into book_ at once, and Apply sends the device name and then the book to the device. The
 * filling_ flag keeps programmatic changes to the controls from writing into book_. When Create
 * opened the link, ownLink_ makes the destructor close it.
 */
#include "device/ui/remote_interface_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "device/device_strings.h"
#include "device/engine_strings.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/text.h"
#include "profile/ui/modal_runner.h"
#include "profile/utilities.h"

namespace {

constexpr int kNameEditMaxLength = 32;
// Tick interval and page step for bars whose maximum is above 10.
constexpr int kThresholdPageStep = 10;

using Link = TRSdIFlTessraLinkCntrl_cls;

// A bar with a maximum of 100 ticks and pages every 10 positions, while a bar with a maximum of 5
// steps by 1.
QSlider* makeBar(const char* name, int maximum, QWidget* parent) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setRange(0, maximum);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(maximum > 10 ? kThresholdPageStep : 1);
    bar->setPageStep(maximum > 10 ? kThresholdPageStep : 1);
    bar->setMinimumWidth(180);
    return bar;
}

}  // namespace

TZERIPrefDlg::TZERIPrefDlg(QWidget* owner, quint32 address, const QByteArray& deviceName,
                           bool ownLink)
    : QDialog(owner),
      book_(std::make_unique<TZeriBookClass>()),
      address_(address),
      ownLink_(ownLink) {
    setObjectName(QStringLiteral("ZERIPrefDlg"));
    setModal(true);
    setWindowTitle(rsd_text::kZeriCaption);
    book_->DeviceName = deviceName;
    buildControls();
    THlpHelp_cls::SetHelpContext(this, hcSelectDevices);
}

TZERIPrefDlg* TZERIPrefDlg::CreateForDevice(QWidget* owner, const TIDevDesc_Type& device) {
    auto dialog = std::unique_ptr<TZERIPrefDlg>(
        new TZERIPrefDlg(owner, device.address, device.deviceName, false));
    dialog->FormCreate();
    return dialog.release();
}

TZERIPrefDlg* TZERIPrefDlg::Create(QWidget* owner) {
    const int status = Link::RsdCreateLink(RuvoOptions().SerialPort);
    // A non-zero status closes the connection before the error is raised.
    if (status != 0) {
        Link::RsdCloseConnection();
        GmnRaiseError(prg_text::kNoTessraCommunication, status);
    }
    // From here the dialog owns the link; any failure closes it again.
    std::unique_ptr<TZERIPrefDlg> dialog;
    try {
        quint32 address = 0;
        QByteArray name;
        // With no device found, the dialog is still null, so the catch below closes the link
        // itself.
        if (!ZeriFindDevice(address, name)) throw RuvoGeneralError(rsd_text::kNoZeriDevice);
        // ownLink is true, so from here the dialog's destructor closes the link, including when
        // FormCreate throws and the unique_ptr deletes it.
        dialog.reset(new TZERIPrefDlg(owner, address, name, true));
        dialog->FormCreate();
    } catch (...) {
        if (!dialog) Link::RsdCloseConnection();
        throw;  // a dialog made already closes the link as it goes
    }
    return dialog.release();
}

TZERIPrefDlg::~TZERIPrefDlg() {
    if (ownLink_) Link::RsdCloseConnection();
}

void TZERIPrefDlg::buildControls() {
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("ZeriDeviceName_Edit"));
    name_->setMaxLength(kNameEditMaxLength);
    maxBaud_ = new QComboBox(this);
    maxBaud_->setObjectName(QStringLiteral("ZeriMaxBaud_ComboBox"));
    minBaud_ = new QComboBox(this);
    minBaud_->setObjectName(QStringLiteral("ZeriMinBaud_ComboBox"));
    for (QComboBox* box : {maxBaud_, minBaud_})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    retries_ = makeBar("ZeriRetries_TrackBar", kZeriMaxRetries, this);
    threshold_ = makeBar("ZeriThreshold_TrackBar", kZeriMaxErrorThreshold, this);
    timeout_ = makeBar("ZeriTimeout_TrackBar", kZeriMaxInactivityTimeout, this);
    retriesLabel_ = new QLabel(this);
    retriesLabel_->setObjectName(QStringLiteral("ZeriRetries_Label"));
    thresholdLabel_ = new QLabel(this);
    thresholdLabel_->setObjectName(QStringLiteral("ZeriThreshold_Label"));
    timeoutLabel_ = new QLabel(this);
    timeoutLabel_->setObjectName(QStringLiteral("ZeriTimeout_Label"));
    // The position labels are as wide as their longest text, so that the bars stand still.
    const int labelWidth =
        fontMetrics().horizontalAdvance(QStringLiteral("50 ") + rsd_text::kZeriMinutes) + 8;
    for (QLabel* l : {retriesLabel_, thresholdLabel_, timeoutLabel_})
        l->setMinimumWidth(labelWidth);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(rsd_text::kZeriDeviceName, name_);
    auto* bauds = new QHBoxLayout;
    bauds->addWidget(maxBaud_);
    bauds->addSpacing(16);
    bauds->addWidget(new QLabel(rsd_text::kZeriMinBaud, this));
    bauds->addWidget(minBaud_);
    bauds->addStretch();
    form->addRow(rsd_text::kZeriMaxBaud, bauds);
    auto barRow = [this, form](const QString& caption, QSlider* bar, QLabel* label) {
        auto* row = new QHBoxLayout;
        row->addWidget(bar, 1);
        row->addWidget(label);
        form->addRow(caption, row);
    };
    barRow(rsd_text::kZeriRetries, retries_, retriesLabel_);
    barRow(rsd_text::kZeriThreshold, threshold_, thresholdLabel_);
    barRow(rsd_text::kZeriTimeout, timeout_, timeoutLabel_);

    defaults_ = new QPushButton(rsd_text::kZeriRestoreDefaults, this);
    defaults_->setObjectName(QStringLiteral("ZeriDefaults_Button"));
    apply_ = new QPushButton(rsd_text::kZeriApply, this);
    apply_->setObjectName(QStringLiteral("ZeriApply_Button"));
    // Only Apply may be the default button; the others never take over Enter when focused.
    apply_->setDefault(true);
    cancel_ = new QPushButton(rsd_text::kCancel, this);
    cancel_->setObjectName(QStringLiteral("ZeriCancel_Button"));
    help_ = new QPushButton(rsd_text::kHelp, this);
    help_->setObjectName(QStringLiteral("ZeriHelp_Button"));
    for (QPushButton* b : {defaults_, cancel_, help_}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(defaults_);
    buttons->addStretch();
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The window takes the layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only what the user types renames the device: a long name the edit cannot show whole
    // is not cut by showing it.
    connect(name_, &QLineEdit::textEdited, this,
            [this](const QString& text) { book_->DeviceName = ruvo::stringToCp1252(text); });
    // clear and addItems in fillBaudBoxes also fire this signal, and baudChosen ignores those
    // calls through filling_.
    connect(maxBaud_, &QComboBox::currentIndexChanged, this,
            [this] { baudChosen(maxBaud_, kZeriMaxBaud); });
    connect(minBaud_, &QComboBox::currentIndexChanged, this,
            [this] { baudChosen(minBaud_, kZeriMinBaud); });
    connect(retries_, &QSlider::valueChanged, this, &TZERIPrefDlg::showRetries);
    connect(threshold_, &QSlider::valueChanged, this, &TZERIPrefDlg::showThreshold);
    connect(timeout_, &QSlider::valueChanged, this, &TZERIPrefDlg::showTimeout);
    connect(defaults_, &QPushButton::clicked, this, &TZERIPrefDlg::RestoreDefaultsClick);
    connect(apply_, &QPushButton::clicked, this, &TZERIPrefDlg::ApplyClick);
    connect(cancel_, &QPushButton::clicked, this, &TZERIPrefDlg::reject);
}

void TZERIPrefDlg::FormCreate() {
    // Read and write both use the base part of the address combined with kZeriBookId. The device
    // name is written to the plain address instead.
    book_->ReadFromDevice((address_ & kRsdBaseMask) | kZeriBookId);
    // setText does not emit textEdited, so the book's name stays as read.
    name_->setText(ruvo::cp1252ToString(book_->DeviceName));
    showValues();
}

void TZERIPrefDlg::showValues() {
    // What the dialog shows is what "Apply" writes: values outside the offered ranges are
    // brought into them first.
    book_->ClampToRanges();
    // While filling_ is set, setValue updates the labels but writes nothing into the book.
    filling_ = true;
    fillBaudBoxes();
    retries_->setValue(book_->ClampedValue(kZeriRetries, kZeriMaxRetries));
    threshold_->setValue(book_->ClampedValue(kZeriErrorThreshold, kZeriMaxErrorThreshold));
    timeout_->setValue(book_->ClampedValue(kZeriInactivityTimeout, kZeriMaxInactivityTimeout));
    filling_ = false;
    // Called again because setValue emits nothing when the value is unchanged. With filling_
    // cleared, these calls also store each clamped position in the book.
    showRetries(retries_->value());
    showThreshold(threshold_->value());
    showTimeout(timeout_->value());
}

void TZERIPrefDlg::fillBaudBoxes() {
    // The flag is restored rather than cleared, so a call from showValues leaves it set for the
    // bars that follow.
    const bool wasFilling = filling_;
    filling_ = true;
    const int maximum = book_->ClampedValue(kZeriMaxBaud, kZeriBaudCount - 1);
    const int minimum = book_->ClampedValue(kZeriMinBaud, kZeriBaudCount - 1);
    QStringList items;
    // The maximum box's list is built against the current minimum and the minimum box's list
    // against the current maximum. A change to either box therefore reshapes the other.
    ZeriFillBaudList(1, minimum, items);
    maxBaud_->clear();
    maxBaud_->addItems(items);
    maxBaud_->setCurrentText(ZeriBaudText(maximum));
    ZeriFillBaudList(0, maximum, items);
    minBaud_->clear();
    minBaud_->addItems(items);
    minBaud_->setCurrentText(ZeriBaudText(minimum));
    filling_ = wasFilling;
}

void TZERIPrefDlg::baudChosen(QComboBox* box, int setting) {
    if (filling_) return;
    const int index = ZeriBaudIndexOf(box->currentText());
    // ZeriBaudIndexOf gives an index of kZeriBaudCount or more for text that is not a rate.
    if (index >= kZeriBaudCount) {
        // Not one of its rates: the stored rate again.
        filling_ = true;
        box->setCurrentText(ZeriBaudText(book_->ClampedValue(setting, kZeriBaudCount - 1)));
        filling_ = false;
        return;
    }
    // The index is stored as decimal text; for example, index 3 is stored as "3". Both lists are
    // then rebuilt so the other box's choices follow the new bound.
    book_->SetValue(setting, QByteArray::number(index));
    fillBaudBoxes();
}

void TZERIPrefDlg::showRetries(int position) {
    retriesLabel_->setText(QString::number(position) + QLatin1Char(' ') +
                           (position < 2 ? rsd_text::kZeriTime : rsd_text::kZeriTimes));
    if (!filling_) book_->SetValue(kZeriRetries, QByteArray::number(position));
}

void TZERIPrefDlg::showThreshold(int position) {
    // Position 25 shows as "25%".
    thresholdLabel_->setText(QString::number(position) + QLatin1Char('%'));
    if (!filling_) book_->SetValue(kZeriErrorThreshold, QByteArray::number(position));
}

void TZERIPrefDlg::showTimeout(int position) {
    timeoutLabel_->setText(QString::number(position) + QLatin1Char(' ') +
                           (position < 2 ? rsd_text::kZeriMinute : rsd_text::kZeriMinutes));
    if (!filling_) book_->SetValue(kZeriInactivityTimeout, QByteArray::number(position));
}

void TZERIPrefDlg::RestoreDefaultsClick() {
    // Only the settings are reset. showValues then clamps and shows them, and the name edit is not
    // touched.
    book_->SetDefaults();
    showValues();
}

void TZERIPrefDlg::ApplyClick() {
    // The cursor is restored on each of the three ways out below.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // If writing the name fails, the settings are not written.
        book_->WriteDeviceName(address_);
        book_->WriteToDevice((address_ & kRsdBaseMask) | kZeriBookId);
    } catch (const EAbort&) {
        QApplication::restoreOverrideCursor();
        return;
    } catch (const RuvoException& e) {
        QApplication::restoreOverrideCursor();
        ShowError(e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}

void ZeriShowPreferences(QWidget* owner, TIDevDesc_Type& device) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TZERIPrefDlg> dialog;
    try {
        // The hourglass covers the read from the device. If the read fails, the cursor is restored
        // and the error passes on to the caller.
        dialog.reset(TZERIPrefDlg::CreateForDevice(owner, device));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // Accepted only comes from ApplyClick, so the descriptor takes the name just written. The
    // unique_ptr deletes the dialog afterwards.
    if (RsdShowModal(*dialog) == QDialog::Accepted) device.deviceName = dialog->Book().DeviceName;
}
