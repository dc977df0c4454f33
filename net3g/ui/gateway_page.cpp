/*
 * Builds the page that chooses which network member is the VeloraNet gateway and sets the e-mail
 * gateway domain, loading both from the working copy and writing them back. The member combo holds
 * the member names in member order, and StorePage turns the chosen name back into that member's
 * address. PageCheck asks for a gateway member unless the type is 0, and for a valid domain only
 * for types 1 and 2. It passes everything when messaging is off. Next runs the check, stores and
 * opens the contacts page.
 */
#include "net3g/ui/gateway_page.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/network_checks.h"
#include "net3g/network_lines.h"
#include "net3g/ui/contacts_page.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/text.h"

using namespace net3g_text;

TfrmWiz3GStep4::TfrmWiz3GStep4(QWidget* owner, T3GNetwork& workingCopy)
    : TWiz3GPage(owner, workingCopy, kGatewayTitle, kGatewayText) {
    setObjectName(QStringLiteral("TfrmWiz3GStep4"));
    QWidget* body = Body();

    auto* gateway = new QGroupBox(kGatewayGroup, body);
    auto* gatewayHint = new QLabel(kGatewayHint, gateway);
    cbxGatewayNames = new QComboBox(gateway);
    cbxGatewayNames->setObjectName(QStringLiteral("cbxGatewayNames"));
    cbxGatewayNames->setMinimumWidth(240);
    auto* gatewayForm = Net3GFormLayout();
    gatewayForm->addRow(kNetworkMember, cbxGatewayNames);
    auto* gatewayLayout = Net3GGroupLayout(gateway);
    gatewayLayout->setSpacing(10);
    gatewayLayout->addWidget(gatewayHint);
    gatewayLayout->addLayout(gatewayForm);

    auto* email = new QGroupBox(kEmailGroup, body);
    auto* domainLabel = new QLabel(kDomainName, email);
    edtEmailGateway = new QLineEdit(email);
    edtEmailGateway->setObjectName(QStringLiteral("edtEmailGateway"));
    edtEmailGateway->setMinimumWidth(440);
    auto* domainHint = new QLabel(kDomainHint, email);
    lblExample = new QLabel(email);
    lblExample->setObjectName(QStringLiteral("lblExample"));
    QFont bold = lblExample->font();
    bold.setBold(true);
    lblExample->setFont(bold);
    auto* emailForm = Net3GFormLayout();
    emailForm->addRow(domainLabel, edtEmailGateway);
    auto* emailLayout = Net3GGroupLayout(email);
    emailLayout->setSpacing(10);
    emailLayout->addLayout(emailForm);
    emailLayout->addWidget(domainHint);
    emailLayout->addWidget(lblExample);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(gateway);
    layout->addWidget(email);
    layout->addStretch(1);

    AddButtons(false, true, kNext);
    connect(NextButton(), &QPushButton::clicked, this, &TfrmWiz3GStep4::NextClick);

    int chosen = -1;
    for (int i = 0; i < network_.Members.size(); ++i) {
        const T3GMemberLine m = Net3GMemberOf(network_.Members[i]);
        cbxGatewayNames->addItem(ruvo::cp1252ToString(m.name));
        // The first member whose address matches the stored gateway address is chosen.
        if (chosen < 0 && m.address == network_.GatewayAddress) chosen = i;
    }
    // With no match and a single member, that member is preselected. Otherwise the index stays -1
    // and the combo shows no selection, which PageCheck rejects for types other than 0.
    if (chosen < 0 && network_.Members.size() == 1) chosen = 0;
    cbxGatewayNames->setCurrentIndex(chosen);
    edtEmailGateway->setText(ruvo::cp1252ToString(network_.EmailGatewayDomain));
    if (network_.GatewayType == 3) {
        // SMS only: the e-mail domain does not apply.
        edtEmailGateway->clear();
        for (QWidget* w : {static_cast<QWidget*>(domainLabel), static_cast<QWidget*>(domainHint),
                           static_cast<QWidget*>(lblExample)})
            w->setEnabled(false);
        Net3GPaintEnabled(edtEmailGateway, false);
    }
    updateExample();
    connect(edtEmailGateway, &QLineEdit::textChanged, this, [this] {
        updateExample();
        MarkDirty();
    });
    connect(cbxGatewayNames, &QComboBox::currentIndexChanged, this, [this] { MarkDirty(); });
    dirty_ = false;
}

void TfrmWiz3GStep4::updateExample() {
    const QString domain = edtEmailGateway->text();
    // While the field is empty, the example uses kExampleDomain instead.
    lblExample->setText(kExampleName + QLatin1Char('@') +
                        (domain.isEmpty() ? kExampleDomain : domain));
}

bool TfrmWiz3GStep4::PageCheck() {
    if (!network_.HasMessaging) return true;
    if (network_.GatewayType != 0 && cbxGatewayNames->currentText().trimmed().isEmpty()) {
        RuvoPrompts().messageBox(kSelectGateway, kError, MsgIcon::Error, mbOK);
        cbxGatewayNames->setFocus();
        return false;
    }
    if (network_.GatewayType == 1 || network_.GatewayType == 2) {
        // Net3GDomainError returns an empty string when the domain is acceptable, otherwise the
        // message to show.
        const QString error = Net3GDomainError(edtEmailGateway->text());
        if (!error.isEmpty()) {
            RuvoPrompts().messageBox(error, kError, MsgIcon::Error, mbOK);
            edtEmailGateway->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmWiz3GStep4::StorePage() {
    const QByteArray chosen = ruvo::stringToCp1252(cbxGatewayNames->currentText());
    // "0" is stored when nothing is chosen or no member carries the chosen name.
    QByteArray address = "0";
    for (const QByteArray& line : network_.Members) {
        const T3GMemberLine m = Net3GMemberOf(line);
        // Matching is by name, on the cp1252 bytes of the member lines; if two members share a
        // name, the first one's address is taken.
        if (!chosen.isEmpty() && m.name == chosen) {
            address = m.address;
            break;
        }
    }
    network_.SetGatewayAddress(address);
    network_.SetEmailGatewayDomain(ruvo::stringToCp1252(edtEmailGateway->text()));
}

void TfrmWiz3GStep4::NextClick() {
    if (!PageCheck()) return;
    StorePage();
    RunNextPage(std::make_unique<TfrmWiz3GStep5>(this, network_));
}
