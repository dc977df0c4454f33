/*
 * Loads a network's external contacts into the contacts grid and writes them back as contact
 * lines. The constructor puts each name into its row's name cell and keeps both the e-mail and the
 * mobile value as hidden values. It shows in the cells only the values the gateway type uses.
 * Store reads the cells back and takes a hidden column's value from what was loaded. Finish stores
 * with finishing set, then validates the contacts and runs the wizard's final checks.
 */
#include "net3g/ui/contacts_page.h"

#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/network_checks.h"
#include "net3g/network_lines.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/text.h"

using namespace net3g_text;

TfrmWiz3GStep5::TfrmWiz3GStep5(QWidget* owner, T3GNetwork& workingCopy)
    : TWiz3GPage(owner, workingCopy, kContactsTitle, kContactsText) {
    setObjectName(QStringLiteral("TfrmWiz3GStep5"));
    QWidget* panel = GridPanel();
    reportChanges_ = true;
    AddButtons(false, true, kFinish);
    connect(NextButton(), &QPushButton::clicked, this, &TfrmWiz3GStep5::FinishClick);

    editor_ = new TUIExternalContacts(panel, network_);
    editor_->nameLengthLimit = kNet3GVeloraNameLength;
    editor_->rowLimit = kNet3GMaxContacts;
    editor_->onChanged = [this] { MarkDirty(); };

    TRuvoStringGrid* grid = editor_->Grid();
    const int count = static_cast<int>(network_.ExternalContacts.size());
    grid->setUpdatesEnabled(false);
    // At least one row, so an empty contact list still shows a row to type into.
    grid->setRowCount(std::max(1, count));
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < 4; ++c) grid->SetCell(c, r, QString());
        if (r >= count) continue;
        const T3GContactLine c = Net3GContactOf(network_.ExternalContacts[r]);
        const QString email = ruvo::cp1252ToString(c.email);
        const QString mobile = ruvo::cp1252ToString(c.mobile);
        grid->SetCell(1, r, ruvo::cp1252ToString(c.name));
        editor_->SetHiddenValue(2, r, email);
        editor_->SetHiddenValue(3, r, mobile);
        // Type 3 is SMS only and type 2 e-mail only, so the unused column's cell stays empty while
        // its loaded value survives as the hidden value.
        if (network_.GatewayType != 3) grid->SetCell(2, r, email);
        if (network_.GatewayType != 2) grid->SetCell(3, r, mobile);
    }
    grid->setUpdatesEnabled(true);
    // The page counts as unchanged after loading, whatever filling the cells reported.
    dirty_ = false;
}

void TfrmWiz3GStep5::showEvent(QShowEvent* event) {
    TWiz3GPage::showEvent(event);
    if (!shown_) editor_->SizeColumns();
    shown_ = true;
    editor_->ClickFirstRow(!network_.ExternalContacts.isEmpty(), 1);
}

bool TfrmWiz3GStep5::Store(bool finishing) {
    QList<QByteArray> lines;
    bool asked = false;
    for (int r = 0; r < editor_->RowCount(); ++r) {
        const QString name = editor_->Cell(1, r);
        if (name.trimmed().isEmpty()) continue;
        QString email = editor_->Cell(2, r);
        QString mobile = editor_->Cell(3, r);
        if (network_.GatewayType == 3) email = finishing ? QString() : editor_->HiddenValue(2, r);
        if (network_.GatewayType == 2) mobile = finishing ? QString() : editor_->HiddenValue(3, r);
        // The question is asked at most once. After OK, later rows with neither value are dropped
        // without asking, and Cancel returns before network_ is touched. For example, with SMS
        // only, a contact loaded with only an e-mail address is dropped on finishing.
        if (finishing && email.isEmpty() && mobile.isEmpty()) {
            if (!asked && RuvoPrompts().messageBox(kContactsRemoved, kWarning, MsgIcon::Warning,
                                                   mbOK | mbCancel) != mrOk)
                return false;
            asked = true;
            continue;
        }
        lines << Net3GContactLine(ruvo::stringToCp1252(name), ruvo::stringToCp1252(email),
                                  ruvo::stringToCp1252(mobile));
    }
    if (lines != network_.ExternalContacts) MarkDirty();
    network_.ExternalContacts = lines;
    return true;
}

void TfrmWiz3GStep5::FinishClick() {
    // The order matters: the contacts are stored before they are validated, and each step stops
    // the chain when it fails.
    if (Store(true) && ValidateContacts(network_) && FinishChecks()) Finish(kWizFinish);
}
