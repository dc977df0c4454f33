/*
 * Builds the wizard page that edits the network's groups. The constructor fills a TUIGrpAddresses
 * grid from network_.Groups, turning each group's member addresses into the names the picker
 * shows. StorePage turns those names back into addresses and writes the rows into network_.Groups.
 * Next stores the page only after PageCheck passes, while Back stores without checking. Next then
 * finishes the wizard or opens TfrmWiz3GStep4, depending on the button caption the constructor
 * chose.
 */
#include "net3g/ui/groups_page.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/network_lines.h"
#include "net3g/ui/address_updates_form.h"
#include "net3g/ui/gateway_page.h"
#include "profile/networks_3g.h"
#include "profile/text.h"

using namespace net3g_text;

namespace {

// A member's name as the picker lists it: its value up to the first ",".
QByteArray pickerName(const QByteArray& line) {
    // split returns at least one element, so first() has a value to return even when the line's
    // value holds no comma or is empty; "ABC,X" gives "ABC".
    return Net3GLineValue(line).split(',').first();
}

}  // namespace

TfrmWiz3GStep3::TfrmWiz3GStep3(QWidget* owner, T3GNetwork& workingCopy)
    : TWiz3GPage(owner, workingCopy, kGroupsTitle, kGroupsText) {
    setObjectName(QStringLiteral("TfrmWiz3GStep3"));
    // The header label shows the text with Windows line ends turned into plain "\n".
    HeaderText()->setText(
        QString(kGroupsText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QWidget* panel = GridPanel();
    reportChanges_ = true;
    // This page is the last one when there is no messaging or GatewayType is 0. The Next caption
    // is then kFinish, and NextClick compares the caption to choose between finishing and opening
    // the next page.
    const bool finishes = !network_.HasMessaging || network_.GatewayType == 0;
    AddButtons(true, true, finishes ? kFinish : kNext);
    connect(NextButton(), &QPushButton::clicked, this, &TfrmWiz3GStep3::NextClick);
    // Every connection from the Back button to this page is dropped first, so a click reaches the
    // page only through BackClick.
    disconnect(BackButton(), nullptr, this, nullptr);
    connect(BackButton(), &QPushButton::clicked, this, &TfrmWiz3GStep3::BackClick);
    connect(UpdateButton(), &QPushButton::clicked, this,
            [this] { Net3GRunAddressListUpdate(*this, T3GAddressCopy::Groups); });

    editor_ = new TUIGrpAddresses(panel, network_);
    editor_->LoadMemberNames(ruvo::cp1252ToString(Get3GMemberCallsigns(network_)));
    QStringList addresses;
    QHash<QByteArray, QByteArray> nameOf;
    // nameOf maps each member address to its picker name. When two member lines share an address,
    // the first line's name is kept.
    for (const QByteArray& line : network_.Members) {
        const QByteArray address = Net3GLineKey(line);
        addresses << ruvo::cp1252ToString(address);
        if (!nameOf.contains(address)) nameOf.insert(address, pickerName(line));
    }
    // The addresses are passed in member order, duplicates included.
    editor_->SetMemberAddresses(addresses);
    // Messaging networks use a different name length limit.
    editor_->nameLengthLimit = network_.HasMessaging ? kNet3GVeloraNameLength : kNet3GNameLength;
    editor_->onChanged = [this] { MarkDirty(); };

    TRuvoStringGrid* grid = editor_->Grid();
    const int count = static_cast<int>(network_.Groups.size());
    grid->setUpdatesEnabled(false);
    // There is at least one row, so an empty group list still shows one blank row, filled from a
    // default T3GGroupLine.
    grid->setRowCount(std::max(1, count));
    for (int r = 0; r < grid->rowCount(); ++r) {
        const T3GGroupLine g = r < count ? Net3GGroupOf(network_.Groups[r]) : T3GGroupLine{};
        QStringList names;
        // A group member whose address matches no member is left out. Column 3 holds the names
        // joined by commas: members 101 and 102 named A and B give "A,B".
        for (const QByteArray& a : g.members)
            if (nameOf.contains(a)) names << ruvo::cp1252ToString(nameOf.value(a));
        // Column 0 is the marker column and holds no text.
        grid->SetCell(0, r, QString());
        grid->SetCell(1, r, ruvo::cp1252ToString(g.address));
        grid->SetCell(2, r, ruvo::cp1252ToString(g.name));
        grid->SetCell(3, r, names.join(QLatin1Char(',')));
    }
    grid->setUpdatesEnabled(true);
    // The page starts clean, because loading the working copy is not an edit.
    dirty_ = false;
}

void TfrmWiz3GStep3::showEvent(QShowEvent* event) {
    TWiz3GPage::showEvent(event);
    // Column sizing and the first click happen on the first show only, so later shows leave the
    // cursor where it was.
    if (shown_) return;
    shown_ = true;
    editor_->SizeColumns();
    // With groups present, a click on column 0 puts row 0 in row-select mode. With none, column 1
    // opens for editing.
    editor_->ClickFirstRow(!network_.Groups.isEmpty(), 1);
}

bool TfrmWiz3GStep3::PageCheck() {
    editor_->ClosePicker();
    // An empty grid passes without any row being checked.
    if (editor_->IsEmpty()) return true;
    for (int r = 0; r < editor_->RowCount(); ++r) {
        // Rows are checked in order and the first failure stops the check. ValidateRow has already
        // reported the failure and reopened the failing cell, and FocusGrid keeps the focus there.
        if (!editor_->ValidateRow(r)) {
            editor_->FocusGrid();
            return false;
        }
    }
    return true;
}

void TfrmWiz3GStep3::StorePage() {
    editor_->ClosePicker();
    // addressesOf is the reverse of the constructor's nameOf: it lists every member address under
    // its picker name. A name shared by several members therefore adds all their addresses to the
    // group.
    QHash<QString, QList<QByteArray>> addressesOf;
    for (const QByteArray& line : network_.Members)
        addressesOf[ruvo::cp1252ToString(pickerName(line))] << Net3GLineKey(line);
    QList<QByteArray> lines;
    for (int r = 0; r < editor_->RowCount(); ++r) {
        // A row whose address is blank is not stored, so it drops out of network_.Groups.
        if (editor_->Cell(1, r).trimmed().isEmpty()) continue;
        const QByteArray address = Net3GNormalAddress(ruvo::stringToCp1252(editor_->Cell(1, r)));
        // The normalised address is written back, so the grid shows the form that is stored.
        editor_->SetCell(1, r, ruvo::cp1252ToString(address));
        QList<QByteArray> members;
        for (const QString& name : editor_->Cell(3, r).split(QLatin1Char(',')))
            if (!name.isEmpty()) members += addressesOf.value(name);
        lines << Net3GGroupLine(address, ruvo::stringToCp1252(editor_->Cell(2, r)), members);
    }
    // MarkDirty is called only when the rebuilt lines differ from the working copy's lines.
    if (lines != network_.Groups) MarkDirty();
    network_.Groups = lines;
}

void TfrmWiz3GStep3::NextClick() {
    if (!PageCheck()) return;
    StorePage();
    if (NextButton()->text() == kFinish) {
        // The wizard ends only if FinishChecks passes; otherwise the page stays open.
        if (FinishChecks()) Finish(kWizFinish);
    } else {
        RunNextPage(std::make_unique<TfrmWiz3GStep4>(this, network_));
    }
}

void TfrmWiz3GStep3::BackClick() {
    // Back stores the rows without PageCheck, so rows are stored as they stand.
    StorePage();
    Finish(kWizBack);
}
