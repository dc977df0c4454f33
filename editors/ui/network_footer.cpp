// The Network List window's 3G footer - the wizard and export buttons and the
// self-address list of a "3G ALE" network - and the window's side of the 3G hooks and
// mode checks.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "editors/ui/book_utilities.h"
#include "editors/ui/control_editor.h"
#include "editors/ui/control_widgets.h"
#include "editors/ui/data_grid.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/network_editor.h"
#include "net3g/net3g_strings.h"
#include "net3g/network_hooks.h"
#include "net3g/rte_export.h"
#include "net3g/ui/wizard_3g.h"
#include "profile/dataset.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/text.h"

namespace {

// The network-name field that footerNetworkName reads from the current network row.
const QString kName = QStringLiteral("NETW_NAME");
// The footer's least height; layoutFooter grows it when a larger font needs more.
constexpr int kFooterHeight = 50;

// Runs a command of the footer; what fails is shown to the user.
void guarded(TGbkBookUtilities_cls* utilities, const std::function<void()>& command) {
    try {
        command();
    } catch (const std::exception& e) {
        utilities->ShowError(e);
    }
}

// Null without a 3G network collection or with an empty name, so an empty footer name never
// reaches Find.
T3GNetwork* find3G(const QByteArray& name) {
    return Current3GNetworks && !name.isEmpty() ? Current3GNetworks->Find(name) : nullptr;
}

}  // namespace

// Every footer widget starts hidden; WneUpdate3GFooter and WneUpdateMessagingControls decide what
// shows. The object names let tests find the widgets.
void TWneNetworkBookEdit_Form::buildFooter() {
    pnl3GFooter = new QFrame(this);
    pnl3GFooter->setObjectName(QStringLiteral("pnl3GFooter"));
    pnl3GFooter->setFrameShape(QFrame::NoFrame);
    lbl3GNetworkNameHdr = new QLabel(net3g_text::kFooterHeader, pnl3GFooter);
    lbl3GNetworkNameHdr->setObjectName(QStringLiteral("lbl3GNetworkNameHdr"));
    // The current network's name, never shown: the footer's routines read it.
    edt3GNetworkName = new QLineEdit(pnl3GFooter);
    edt3GNetworkName->setObjectName(QStringLiteral("edt3GNetworkName"));
    edt3GNetworkName->hide();
    btn3GNetworkConfig = new QPushButton(net3g_text::kOpenWizard, pnl3GFooter);
    btn3GNetworkConfig->setObjectName(QStringLiteral("btn3GNetworkConfig"));
    lblSelfId = new QLabel(net3g_text::kSelfAddressLabel, pnl3GFooter);
    lblSelfId->setObjectName(QStringLiteral("lblSelfId"));
    cbxSelfIds = new QComboBox(pnl3GFooter);
    cbxSelfIds->setObjectName(QStringLiteral("cbxSelfIds"));
    // The list widens to its longest entry but never narrows below 16 characters.
    cbxSelfIds->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cbxSelfIds->setMinimumContentsLength(16);
    lblMessagePtHdr = new QLabel(net3g_text::kConfigurationFileLabel, pnl3GFooter);
    lblMessagePtHdr->setObjectName(QStringLiteral("lblMessagePtHdr"));
    btnRteExport = new QPushButton(net3g_text::kExport, pnl3GFooter);
    btnRteExport->setObjectName(QStringLiteral("btnRteExport"));
    for (QWidget* w : {static_cast<QWidget*>(lblMessagePtHdr), static_cast<QWidget*>(btnRteExport),
                       static_cast<QWidget*>(lblSelfId), static_cast<QWidget*>(cbxSelfIds)})
        w->hide();
    pnl3GFooter->hide();

    connect(btn3GNetworkConfig, &QPushButton::clicked, this,
            [this] { guarded(networkUtilities_, [this] { btn3GNetworkConfigClick(); }); });
    connect(btnRteExport, &QPushButton::clicked, this,
            [this] { guarded(networkUtilities_, [this] { btnRteExportClick(); }); });
    connect(cbxSelfIds, &QComboBox::activated, this, [this] {
        // The flag mutes the handler while the list is being refilled or cleared.
        if (!fillingSelfIds_) guarded(networkUtilities_, [this] { cbxSelfIdsChange(); });
    });
}

void TWneNetworkBookEdit_Form::layoutFooter() {
    // The header at left 3, top 5; the wizard button 5 pixels under it and 35 pixels in;
    // the self-address label 30 pixels right of the header with its list under it, the
    // export label 30 pixels right of that with its button 40 pixels in.
    const QSize header = lbl3GNetworkNameHdr->sizeHint();
    lbl3GNetworkNameHdr->setGeometry(3, 5, header.width(), header.height());
    edt3GNetworkName->setGeometry(3 + header.width() + 3, 3, 120, header.height() + 4);
    // Worked case: a 15-pixel header puts the buttons at 5 + 15 + 5 = 25, so a 23-pixel button
    // needs 25 + 23 + 4 = 52, and the footer grows past 50.
    const int buttonTop = 5 + header.height() + 5;
    const QSize wizard = btn3GNetworkConfig->sizeHint();
    btn3GNetworkConfig->setGeometry(3 + 35, buttonTop, wizard.width(), wizard.height());
    const int selfLeft = 3 + header.width() + 30;
    const QSize self = lblSelfId->sizeHint();
    lblSelfId->setGeometry(selfLeft, 5, self.width(), self.height());
    const QSize list = cbxSelfIds->sizeHint();
    // The list is at least as wide as its label, so the two line up.
    cbxSelfIds->setGeometry(selfLeft, buttonTop, std::max(list.width(), self.width()),
                            list.height());
    // The export column starts 30 pixels past the wider of the self-address label and list.
    const int fileLeft = selfLeft + std::max(self.width(), cbxSelfIds->width()) + 30;
    const QSize file = lblMessagePtHdr->sizeHint();
    lblMessagePtHdr->setGeometry(fileLeft, 5, file.width(), file.height());
    const QSize exportSize = btnRteExport->sizeHint();
    btnRteExport->setGeometry(fileLeft + 40, buttonTop, exportSize.width(), exportSize.height());
    // 50 pixels, or what the buttons need under the header in a larger font.
    const int needed =
        buttonTop + std::max({wizard.height(), list.height(), exportSize.height()}) + 4;
    const int height = std::max(kFooterHeight, needed);
    // Only the height is set here; the panel keeps its current width.
    if (pnl3GFooter->height() != height) pnl3GFooter->resize(pnl3GFooter->width(), height);
}

bool TWneNetworkBookEdit_Form::footerShown() const {
    // isHidden reflects the footer's own state, even while the window is hidden.
    return !pnl3GFooter->isHidden();
}

bool TWneNetworkBookEdit_Form::selfIdsShown() const {
    return footerShown() && !cbxSelfIds->isHidden();
}

QByteArray TWneNetworkBookEdit_Form::footerNetworkName() const {
    const Dataset* t = networks_;
    // Empty with no table, an inactive or empty table, or no current row.
    if (!t || !t->active() || t->isEmpty() || t->currentRow() < 0) return {};
    // While a row is edited its configuration is still filed under the name it had.
    if (t->state() == DataSetState::dsEdit && !oldName_.isEmpty()) return oldName_;
    return t->rowValue(t->currentRow(), t->fieldIndex(kName)).toBytes();
}

void TWneNetworkBookEdit_Form::WneUpdate3GFooter() {
    // Does nothing until the window is active.
    if (!windowActive_) return;
    // The network of the current row: read now, after a row change, never the one left.
    edt3GNetworkName->setText(ruvo::cp1252ToString(footerNetworkName()));
    edt3GNetworkName->hide();
    const bool show = WneIs3GAleSelected();
    lbl3GNetworkNameHdr->setVisible(show);
    // The panels are laid out again only when the footer's shown state flips, since the footer
    // takes height from the grids.
    if (footerShown() != show) {
        pnl3GFooter->setVisible(show);
        WneResizePanels();
    }
    // A configuration is not dropped here when the call system changes: it goes when the
    // row is posted with another call system (an Esc keeps it).
    WneUpdateMessagingControls();
}

// A network with messaging shows the four messaging controls, refills the list and lays out the
// footer. Otherwise the controls stay as they are while the network under the remembered name has
// messaging, as during a rename. Only when neither has messaging are they hidden and the list
// emptied.
void TWneNetworkBookEdit_Form::WneUpdateMessagingControls() {
    const T3GNetwork* network = find3G(ruvo::stringToCp1252(edt3GNetworkName->text()));
    QWidget* const controls[] = {lblMessagePtHdr, btnRteExport, lblSelfId, cbxSelfIds};
    if (network && network->HasMessaging) {
        for (QWidget* w : controls) w->show();
        WneFillSelfAddressList();
        layoutFooter();
        return;
    }
    const T3GNetwork* previous = find3G(oldName_);
    if (previous && previous->HasMessaging) return;
    for (QWidget* w : controls) w->hide();
    fillingSelfIds_ = true;
    cbxSelfIds->clear();
    fillingSelfIds_ = false;
}

void TWneNetworkBookEdit_Form::WneFillSelfAddressList() {
    const T3GNetwork* network = find3G(ruvo::stringToCp1252(edt3GNetworkName->text()));
    if (!network || !network->HasMessaging) return;
    fillingSelfIds_ = true;
    cbxSelfIds->clear();
    // With no members, the label and list are disabled and the list stays empty.
    const bool members = !network->Members.isEmpty();
    lblSelfId->setEnabled(members);
    cbxSelfIds->setEnabled(members);
    if (members) {
        cbxSelfIds->addItems(TWne3GNetworkHooks::SelfAddressEntries(*network));
        // The stored SelfId is matched exactly; with no match findText gives -1 and no entry is
        // current.
        cbxSelfIds->setCurrentIndex(
            cbxSelfIds->findText(ruvo::cp1252ToString(network->SelfId), Qt::MatchExactly));
    }
    fillingSelfIds_ = false;
}

void TWneNetworkBookEdit_Form::cbxSelfIdsChange() {
    T3GNetwork* network = find3G(ruvo::stringToCp1252(edt3GNetworkName->text()));
    if (!network || !network->HasMessaging) return;
    const QByteArray chosen = ruvo::stringToCp1252(cbxSelfIds->currentText());
    // The profile is marked modified only when the choice differs, but the address is stored and
    // applied either way.
    if (chosen != network->SelfId) RuvoSetModified(true);
    network->SetSelfId(chosen);
    WneApply3GSelfAddress();
}

void TWneNetworkBookEdit_Form::WneApply3GSelfAddress() {
    QByteArray address;
    // Text that yields no address ends here, with nothing stored.
    if (!TWne3GNetworkHooks::SelfAddressOf(cbxSelfIds->currentText(), address)) return;
    const QByteArray network = ruvo::stringToCp1252(edt3GNetworkName->text());
    TWne3GNetworkHooks::WneStore3GSelfAddress(address, network);
    // The Control List window's address grid, when it is open, shows the same.
    TCtrAddressGrid* grid = TCtrControlBookEdit_Form::CtrActiveAddressGrid();
    if (!grid) return;
    // Entries read "address/network". Each row naming this network is rewritten; with none, the
    // first empty row gets the entry. For example, rows "A/N1", "" and "B/N2", with network N3,
    // put the entry in row 1.
    const QByteArray entry = address + '/' + network;
    int firstEmpty = -1;
    bool matched = false;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QByteArray cell = grid->Cell(row);
        if (cell.isEmpty()) {
            if (firstEmpty < 0) firstEmpty = row;
            continue;
        }
        // A non-empty cell without '/' ends the walk; rows already rewritten stay, and no empty
        // row is filled.
        if (!cell.contains('/')) return;
        if (TWne3GNetworkHooks::EntryNetwork(cell) == network) {
            grid->SetCell(row, entry);
            matched = true;
        }
    }
    if (!matched && firstEmpty >= 0) grid->SetCell(firstEmpty, entry);
}

void TWneNetworkBookEdit_Form::wne3GNetworkRename(const QByteArray& name) {
    // Skipped during a network paste and when the row's call system is not 3G ALE.
    if (networkPaste_ || !WneIs3GAleSelected()) return;
    // The old name is copied first, because oldName_ is cleared once the rename succeeds.
    const QByteArray previous = oldName_;
    if (!TWne3GNetworkHooks::Wne3GNetworkRename(name, previous)) return;
    renameInAddressGrid(previous, name);
    // With oldName_ cleared, footerNetworkName reads the stored name again.
    oldName_.clear();
}

void TWneNetworkBookEdit_Form::renameInAddressGrid(const QByteArray& previous,
                                                   const QByteArray& current) {
    TCtrAddressGrid* grid = TCtrControlBookEdit_Form::CtrActiveAddressGrid();
    if (!grid) return;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QByteArray cell = grid->Cell(row);
        // Unlike the apply walk, the first empty cell stops the rename, as does a cell without
        // '/'.
        if (cell.isEmpty() || !cell.contains('/')) return;
        if (TWne3GNetworkHooks::EntryNetwork(cell) == previous)
            grid->SetCell(row, TWne3GNetworkHooks::EntryAddress(cell) + '/' + current);
    }
}

void TWneNetworkBookEdit_Form::btn3GNetworkConfigClick() {
    // A pending row edit is posted before the wizard opens.
    networkUtilities_->PostIfEditing();
    // The messaging controls refresh only when the wizard returns true.
    if (WneRun3GWizard(this, ruvo::stringToCp1252(edt3GNetworkName->text())))
        WneUpdateMessagingControls();
}

void TWneNetworkBookEdit_Form::btnRteExportClick() {
    networkUtilities_->PostIfEditing();
    // The export runs only after the network passes validation.
    if (WneValidate3GNetwork())
        WneExportConfiguration(ruvo::stringToCp1252(edt3GNetworkName->text()));
}

bool TWneNetworkBookEdit_Form::WneValidate3GNetwork() {
    return TWne3GNetworkHooks::WneValidate3GNetwork(ruvo::stringToCp1252(edt3GNetworkName->text()));
}

void TWneNetworkBookEdit_Form::WneCheckChannel3GMode(const QByteArray& mode,
                                                     const QByteArray& channel) {
    // A 3G mode passes silently.
    if (WneIs3GMode(mode)) return;
    RuvoPrompts().messageBox(net3g_text::kChannelNeeds3GMode.arg(ruvo::cp1252ToString(channel)),
                             net3g_text::kWarning, MsgIcon::Warning, mbOK);
}

void TWneNetworkBookEdit_Form::WneCheckChannelList3GModes() {
    if (!channelLists_ || !channelLists_->active()) return;
    const QStringList lines = TWne3GNetworkHooks::Invalid3GChannelLines(*channelLists_);
    // While browsing, the cursor returns to the first entry once the lines are collected.
    if (channelLists_->state() == DataSetState::dsBrowse) channelLists_->first();
    // All the lines go into one box, joined with CRLF; there is no box when there are none.
    if (lines.isEmpty()) return;
    RuvoPrompts().messageBox(lines.join(QStringLiteral("\r\n")), net3g_text::kWarning,
                             MsgIcon::Warning, mbOK);
}

bool TWneNetworkBookEdit_Form::WneCheck3GModes() {
    // Goes on when the window is not active, a table is missing, or no channel has a bad mode;
    // otherwise only OK goes on.
    if (!windowActive_ || !networks_ || !channelLists_) return true;
    if (!TWne3GNetworkHooks::HasInvalid3GModes(*networks_, *channelLists_)) return true;
    return RuvoPrompts().messageBox(net3g_text::kInvalid3GModes, net3g_text::kWarning,
                                    MsgIcon::Warning, mbOK | mbCancel) == mrOk;
}
