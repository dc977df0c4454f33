/*
 * Builds the members page. The constructor fills a TUIIndAddresses grid with each member's address
 * in column 2 and name in column 3. StorePage writes the normalised rows back into
 * network_.Members, along with the master address read from the editor's master row. Editor
 * callbacks keep the working copy in step: an address edit rewrites that address in every group
 * line and in the gateway address, and a deleted row stores the page at once and finds the master
 * row again. Next goes to the groups page, or straight to TfrmWiz3GStep4 when there are neither
 * members nor groups.
 */
#include "net3g/ui/members_page.h"

#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/network_checks.h"
#include "net3g/network_lines.h"
#include "net3g/ui/address_updates_form.h"
#include "net3g/ui/gateway_page.h"
#include "net3g/ui/groups_page.h"
#include "profile/networks_3g.h"
#include "profile/text.h"

using namespace net3g_text;

namespace {
// The timer polls the first row every 100 ms to pick the Next caption.
constexpr int kTimerMs = 100;
}

TfrmWiz3GStep2::TfrmWiz3GStep2(QWidget* owner, T3GNetwork& workingCopy)
    : TWiz3GPage(owner, workingCopy, kMembersTitle, kMembersText), tmrNoMembers(new QTimer(this)) {
    setObjectName(QStringLiteral("TfrmWiz3GStep2"));
    QWidget* panel = GridPanel();
    reportChanges_ = true;
    AddButtons(true, true, kNext);
    connect(NextButton(), &QPushButton::clicked, this, &TfrmWiz3GStep2::NextClick);
    // Every connection from the Back button to this page is dropped first, so a click reaches the
    // page only through BackClick.
    disconnect(BackButton(), nullptr, this, nullptr);
    connect(BackButton(), &QPushButton::clicked, this, &TfrmWiz3GStep2::BackClick);
    connect(UpdateButton(), &QPushButton::clicked, this,
            &TfrmWiz3GStep2::btnUpdateAddressListClick);

    editor_ = new TUIIndAddresses(panel, network_);
    editor_->nameLengthLimit = network_.HasMessaging ? kNet3GVeloraNameLength : kNet3GNameLength;
    editor_->onAddressChanged = [this](const QString& o, const QString& n) {
        addressChanged(o, n);
    };
    editor_->onRowDeleted = [this] { rowDeleted(); };
    editor_->onChanged = [this] { MarkDirty(); };

    TRuvoStringGrid* grid = editor_->Grid();
    const int count = static_cast<int>(network_.Members.size());
    grid->setUpdatesEnabled(false);
    // There is at least one row, so an empty member list still shows one blank row.
    grid->setRowCount(std::max(1, count));
    for (int r = 0; r < grid->rowCount(); ++r) {
        const T3GMemberLine m = r < count ? Net3GMemberOf(network_.Members[r]) : T3GMemberLine{};
        // Columns 0 and 1 start blank, the address goes in column 2 and the name in column 3.
        grid->SetCell(0, r, QString());
        grid->SetCell(1, r, QString());
        grid->SetCell(2, r, ruvo::cp1252ToString(m.address));
        grid->SetCell(3, r, ruvo::cp1252ToString(m.name));
    }
    grid->setUpdatesEnabled(true);

    connect(tmrNoMembers, &QTimer::timeout, this, &TfrmWiz3GStep2::updateNextCaption);
    // The caption is polled only when this page can be the last one: no messaging, or GatewayType
    // 0.
    if (!network_.HasMessaging || network_.GatewayType == 0) tmrNoMembers->start(kTimerMs);
    // Clears dirty_ so loading the members is not counted as an edit.
    dirty_ = false;
}

void TfrmWiz3GStep2::showEvent(QShowEvent* event) {
    TWiz3GPage::showEvent(event);
    if (shown_) return;
    shown_ = true;
    editor_->SizeColumns();
    // The master row is found before the first click, so the editor knows it from the start.
    findMasterRow();
    // With no members, the first click opens column 2, the address, for editing.
    editor_->ClickFirstRow(!network_.Members.isEmpty(), 2);
}

void TfrmWiz3GStep2::done(int result) {
    // The timer stops before the page closes, so it no longer polls the grid afterwards.
    tmrNoMembers->stop();
    TWiz3GPage::done(result);
}

void TfrmWiz3GStep2::updateNextCaption() {
    // Only row 0 is read: when it has neither address nor name, the caption is kFinish.
    const bool none = editor_->Cell(2, 0).isEmpty() && editor_->Cell(3, 0).isEmpty();
    const QString caption = none ? kFinish : kNext;
    // The text is set only when it differs, so the 100 ms polling does not reset an unchanged
    // caption.
    if (NextButton()->text() != caption) NextButton()->setText(caption);
}

void TfrmWiz3GStep2::findMasterRow() {
    // Row 0 is the master when no address matches.
    int master = 0;
    for (int r = 0; r < editor_->RowCount(); ++r) {
        const QString a = editor_->Cell(2, r);
        // An address counts only when IsAllDigits accepts it and it has at most nine characters
        // before toLongLong compares it. "0105" matches a MasterAddress of 105.
        if (IsAllDigits(a.toLatin1()) && a.size() <= 9 &&
            a.toLongLong() == network_.MasterAddress) {
            master = r;
            break;
        }
    }
    editor_->SetMasterRow(master);
}

bool TfrmWiz3GStep2::PageCheck() {
    // Only the current row is checked, not every row.
    if (editor_->IsEmpty() || editor_->ValidateRow(editor_->CurrentRow())) return true;
    editor_->FocusGrid();
    return false;
}

void TfrmWiz3GStep2::StorePage() {
    QList<QByteArray> lines;
    // any is false when the grid is a single blank row. Members then becomes empty, and the master
    // address is left as it was.
    const bool any =
        editor_->RowCount() > 1 || !editor_->Cell(2, 0).isEmpty() || !editor_->Cell(3, 0).isEmpty();
    if (any) {
        for (int r = 0; r < editor_->RowCount(); ++r) {
            const QByteArray address =
                Net3GNormalAddress(ruvo::stringToCp1252(editor_->Cell(2, r)));
            // The normalised address is written back, so the grid shows what is stored.
            editor_->SetCell(2, r, ruvo::cp1252ToString(address));
            lines << Net3GMemberLine(address, ruvo::stringToCp1252(editor_->Cell(3, r)));
        }
        const QByteArray master = ruvo::stringToCp1252(editor_->Cell(2, editor_->MasterRow()));
        // A master cell that is not all digits, or is longer than nine characters, stores 0. Nine
        // digits are at most 999,999,999, which fits in int.
        network_.SetMasterAddress(IsAllDigits(master) && master.size() <= 9 ? master.toInt() : 0);
    }
    // MarkDirty is called only when the rebuilt lines differ from the stored ones.
    if (lines != network_.Members) MarkDirty();
    network_.Members = lines;
}

void TfrmWiz3GStep2::NextClick() {
    if (!PageCheck()) return;
    StorePage();
    // With messaging, ValidateMembers must pass. If it fails the page stays, with the members
    // already stored.
    if (network_.HasMessaging && !ValidateMembers(network_)) return;
    if (NextButton()->text() == kFinish) {
        if (FinishChecks()) Finish(kWizFinish);
    } else if (network_.Members.isEmpty() && network_.Groups.isEmpty()) {
        RunNextPage(std::make_unique<TfrmWiz3GStep4>(this, network_));
    } else {
        RunNextPage(std::make_unique<TfrmWiz3GStep3>(this, network_));
    }
}

void TfrmWiz3GStep2::BackClick() {
    // Unlike the groups page, Back here checks the current row first.
    if (!PageCheck()) return;
    StorePage();
    Finish(kWizBack);
}

void TfrmWiz3GStep2::btnUpdateAddressListClick() {
    Net3GRunAddressListUpdate(*this, T3GAddressCopy::Members);
}

void TfrmWiz3GStep2::addressChanged(const QString& oldAddress, const QString& newAddress) {
    const QByteArray o = ruvo::stringToCp1252(oldAddress);
    const QByteArray n = ruvo::stringToCp1252(newAddress);
    // Every group holding the old address gets the new one in its place, and an empty new address
    // removes it. Members [101,102] with 101 changed to 111 give [111,102]; with 101 cleared they
    // give [102].
    for (QByteArray& line : network_.Groups) {
        T3GGroupLine g = Net3GGroupOf(line);
        if (!g.members.contains(o)) continue;
        QList<QByteArray> members;
        for (const QByteArray& m : g.members) {
            if (m != o)
                members << m;
            else if (!n.isEmpty())
                members << n;
        }
        line = Net3GGroupLine(g.address, g.name, members);
    }
    // The gateway address follows the change too.
    if (network_.GatewayAddress == o) network_.SetGatewayAddress(n);
}

void TfrmWiz3GStep2::rowDeleted() {
    // The page is stored first, so Members no longer holds the deleted row when the master is
    // searched.
    StorePage();
    bool found = false;
    for (const QByteArray& line : network_.Members)
        found = found || ruvo::parseIntDef(Net3GLineKey(line), -1) == network_.MasterAddress;
    // When the master member is gone, the master address falls back to 0.
    if (!found) network_.SetMasterAddress(0);
    findMasterRow();
    editor_->PlaceButtons();
    MarkDirty();
}
