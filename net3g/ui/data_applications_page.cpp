/*
 * Builds the page that turns the data applications on or off, picks the maximum message size and
 * the gateway type, and stores them into the working copy. The controls are loaded from the
 * network before their change signals are connected, so only the user's changes mark the page
 * dirty. Turning messaging off greys the size box and the gateway group. Next stores without a
 * check and opens the members page.
 */
#include "net3g/ui/data_applications_page.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/ui/members_page.h"
#include "profile/networks_3g.h"

using namespace net3g_text;

TfrmWiz3GHVConfig::TfrmWiz3GHVConfig(QWidget* owner, T3GNetwork& workingCopy)
    : TWiz3GPage(owner, workingCopy, kHVTitle, kHVText) {
    setObjectName(QStringLiteral("TfrmWiz3GHVConfig"));
    QWidget* body = Body();
    chkVelora = new QCheckBox(kVeloraSoftware, body);
    chkVelora->setObjectName(QStringLiteral("chkVelora"));
    cbxMaxMsgSize = new QComboBox(body);
    cbxMaxMsgSize->setObjectName(QStringLiteral("cbxMaxMsgSize"));
    cbxMaxMsgSize->addItems(Net3GMaxMessageSizeNames());
    cbxMaxMsgSize->setMinimumWidth(160);
    cbxMsgDuration = new QComboBox(body);
    cbxMsgDuration->setObjectName(QStringLiteral("cbxMsgDuration"));
    cbxMsgDuration->addItems(Net3GMessageDurationNames());
    lblSize_ = new QLabel(kMaximumMessageSize, body);
    lblDuration_ = new QLabel(kMessageValidityDuration, body);
    // The validity duration is never shown, yet StorePage still writes its index back.
    lblDuration_->hide();
    cbxMsgDuration->hide();

    group_ = new QGroupBox(kVeloraNetConfiguration, body);
    group_->setObjectName(QStringLiteral("grpVeloraNet"));
    // The caption order is the GatewayType order: 0 chat only, 1 e-mail and SMS, 2 e-mail, 3 SMS.
    const QString captions[4] = {kGatewayChatOnly, kGatewayEmailAndSms, kGatewayEmail, kGatewaySms};
    auto* groupLayout = Net3GGroupLayout(group_);
    groupLayout->setSpacing(10);
    for (int i = 0; i < 4; ++i) {
        rbGateway[i] = new QRadioButton(captions[i], group_);
        rbGateway[i]->setObjectName(QStringLiteral("rbGateway%1").arg(i));
        groupLayout->addWidget(rbGateway[i]);
    }

    auto* sizes = Net3GFormLayout();
    sizes->addRow(lblSize_, cbxMaxMsgSize);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(chkVelora);
    layout->addLayout(sizes);
    layout->addWidget(lblDuration_);
    layout->addWidget(cbxMsgDuration);
    layout->addSpacing(8);
    layout->addWidget(group_);
    layout->addStretch(1);

    AddButtons(false, true, kNext);
    connect(NextButton(), &QPushButton::clicked, this, &TfrmWiz3GHVConfig::NextClick);

    cbxMaxMsgSize->setCurrentIndex(network_.MaxMsgSizeIndex);
    cbxMsgDuration->setCurrentIndex(network_.MsgDurationIndex);
    // A gateway type above 3 falls back to the first button, so the index stays inside the array.
    const int type = network_.GatewayType <= 3 ? network_.GatewayType : 0;
    rbGateway[type]->setChecked(true);
    chkVelora->setChecked(network_.HasMessaging);
    applyEnableState();

    // clicked fires only for the user's clicks, not for the setChecked above.
    connect(chkVelora, &QCheckBox::clicked, this, [this] {
        applyEnableState();
        MarkDirty();
    });
    for (QRadioButton* r : rbGateway)
        connect(r, &QRadioButton::clicked, this, [this] { MarkDirty(); });
    for (QComboBox* c : {cbxMaxMsgSize, cbxMsgDuration})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { MarkDirty(); });
    dirty_ = false;
}

void TfrmWiz3GHVConfig::applyEnableState() {
    const bool on = chkVelora->isChecked();
    lblSize_->setEnabled(on);
    Net3GPaintEnabled(cbxMaxMsgSize, on);
    group_->setEnabled(on);
}

void TfrmWiz3GHVConfig::StorePage() {
    network_.SetHasMessaging(chkVelora->isChecked());
    network_.SetMaxMsgSizeIndex(cbxMaxMsgSize->currentIndex());
    network_.SetMsgDurationIndex(cbxMsgDuration->currentIndex());
    // The checked button's index becomes the gateway type; one button is checked from construction
    // on.
    for (int i = 0; i < 4; ++i)
        if (rbGateway[i]->isChecked()) network_.SetGatewayType(i);
    // With messaging off, SelfId is cleared.
    if (!network_.HasMessaging) network_.SetSelfId(QByteArray());
}

void TfrmWiz3GHVConfig::NextClick() {
    StorePage();
    // Stores without a page check, then opens the members page on the same working copy.
    RunNextPage(std::make_unique<TfrmWiz3GStep2>(this, network_));
}
