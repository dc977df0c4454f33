/*
 * Builds one tab that shows a device descriptor: an editable name and read-only serial number,
 * product name and version. Text passes through ruvo::cp1252ToString and ruvo::stringToCp1252, and
 * the serial number is read as Latin-1. accept writes the name to the device only when its bytes
 * differ from the stored ones, and it keeps the dialog open when the write fails or is aborted.
 */
#include "device/ui/device_properties_dialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "device/device_discovery.h"
#include "device/device_strings.h"
#include "profile/errors.h"
#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/text.h"

namespace {
// Caps the name edit at 32 characters; accept itself checks no length.
constexpr int kNameEditMaxLength = 32;
}

// The descriptor is held by reference, so a successful OK changes the caller's descriptor
// directly.
TSlDevPropertiesDlg::TSlDevPropertiesDlg(QWidget* owner, TIDevDesc_Type& device)
    : QDialog(owner),
      device_(device),
      name_(new QLineEdit),
      serial_(new QLabel(QString::fromLatin1(device.serialNumber))),
      product_(new QLabel(ruvo::cp1252ToString(device.productName))),
      version_(new QLabel(ruvo::cp1252ToString(device.version))),
      ok_(new QPushButton(rsd_text::kOk)),
      cancel_(new QPushButton(rsd_text::kCancel)) {
    setObjectName(QStringLiteral("SlDevPropertiesDlg"));
    setModal(true);
    setWindowTitle(rsd_text::kPropertiesCaption);
    name_->setObjectName(QStringLiteral("DeviceName"));
    name_->setMaxLength(kNameEditMaxLength);
    name_->setText(ruvo::cp1252ToString(device.deviceName));
    serial_->setObjectName(QStringLiteral("SerialNumber"));
    product_->setObjectName(QStringLiteral("ProductName"));
    version_->setObjectName(QStringLiteral("SoftwareVersion"));

    auto* pages = new QTabWidget;
    auto* general = new QWidget;
    auto* nameGroup = new QGroupBox(rsd_text::kDeviceNameGroup);
    auto* nameLayout = new QVBoxLayout(nameGroup);
    nameLayout->addWidget(name_);
    auto* facts = new QFormLayout;
    facts->addRow(rsd_text::kSerialNumberLabel, serial_);
    facts->addRow(rsd_text::kProductNameLabel, product_);
    facts->addRow(rsd_text::kSoftwareVersionLabel, version_);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(nameGroup);
    generalLayout->addLayout(facts);
    generalLayout->addStretch();
    pages->addTab(general, rsd_text::kGeneralPage);

    auto* help = new QPushButton(rsd_text::kHelp);
    // OK is the default button, so Enter in the name edit runs accept.
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &TSlDevPropertiesDlg::accept);
    connect(cancel_, &QPushButton::clicked, this, &TSlDevPropertiesDlg::reject);
    connect(help, &QPushButton::clicked, this, [this] { THlpHelp_cls::HandleHelpKey(this, 1); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);
    // The dialog is there to rename the device: the name takes the keyboard at once, all
    // of it selected, so that typing replaces it.
    name_->setFocus();
    name_->selectAll();
}

void TSlDevPropertiesDlg::accept() {
    // The typed text is compared as converted bytes, so an edit that converts back to the stored
    // bytes writes nothing and closes at once.
    const QByteArray name = ruvo::stringToCp1252(name_->text());
    if (name != device_.deviceName) {
        try {
            // The descriptor takes the name that SldSetDeviceName returns, not the typed text, so
            // a later refresh of the selection view shows what was written.
            device_.deviceName = SldSetDeviceName(device_.address, name);
        } catch (const EAbort&) {
            // An abort returns without a message and without closing. The descriptor keeps its old
            // name, and the user may edit again or cancel.
            return;
        } catch (const RuvoException& e) {
            ShowError(e.message());
            return;
        }
    }
    // Reached only when nothing changed or the write succeeded.
    QDialog::accept();
}
