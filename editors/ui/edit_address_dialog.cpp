/*
 * Implements the dialog that edits one grid row as "address/network". FormCreate fills the network
 * box from the network work table and splits the current cell into the two fields. Typing in
 * either field sets changed_, and leaving an empty field clears it. SelfidEditChange cleans the
 * address as it is typed. The OK click checks the pair only when changed_ is set, writes it back,
 * sorts the grid and refreshes the stored address text; it then updates the 3G self id and
 * accepts.
 */
#include "editors/ui/edit_address_dialog.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/book_helpers.h"
#include "editors/control_list_services.h"
#include "editors/editor_strings.h"
#include "editors/ui/control_widgets.h"
#include "profile/db_services.h"
#include "profile/help_contexts.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/text.h"

// Set by the constructor; as a QPointer it turns null by itself when the dialog is destroyed.
QPointer<TCtrEditAddressDialog> CtrEditAddressDialog;

namespace {

constexpr int kMaxAddressLength = 15;
constexpr int kSelcall = 1;

void warn(const QString& text) {
    RuvoPrompts().messageBox(text, gbk_text::kCaptionWarning, MsgIcon::Warning, mbOK);
}

// An empty text counts as all digits.
bool allDigits(const QByteArray& text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

TCtrEditAddressDialog::TCtrEditAddressDialog(TCtrAddressGrid* grid, QWidget* parent)
    : QDialog(parent), grid_(grid) {
    setObjectName(QStringLiteral("CtrEditAddressDialog"));
    setWindowTitle(gbk_text::kEditAddressCaption);
    // A dialog border: a title and a close button, no resizing.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    CtrEditAddressDialog = this;

    auto* addressLabel = new QLabel(gbk_text::kAddressLabel, this);
    SelfidEdit = new QLineEdit(this);
    SelfidEdit->setObjectName(QStringLiteral("SelfidEdit"));
    addressLabel->setBuddy(SelfidEdit);
    auto* networkLabel = new QLabel(gbk_text::kNetworkLabel, this);
    NetBox = new QComboBox(this);
    NetBox->setObjectName(QStringLiteral("NetBox"));
    NetBox->setEditable(true);
    NetBox->setInsertPolicy(QComboBox::NoInsert);
    NetBox->setMinimumContentsLength(20);
    networkLabel->setBuddy(NetBox);

    CtrEditAddressOkBtn = new QPushButton(gbk_text::kOk, this);
    CtrEditAddressOkBtn->setObjectName(QStringLiteral("CtrEditAddressOkBtn"));
    CtrEditAddressOkBtn->setDefault(true);
    CtrEditAddressCancelBtn = new QPushButton(gbk_text::kCancel, this);
    CtrEditAddressCancelBtn->setObjectName(QStringLiteral("CtrEditAddressCancelBtn"));
    CtrEditAddressHelpBtn = new QPushButton(gbk_text::kHelpButton, this);
    CtrEditAddressHelpBtn->setObjectName(QStringLiteral("CtrEditAddressHelpBtn"));
    CtrEditAddressHelpBtn->setAutoDefault(false);
    CtrEditAddressCancelBtn->setAutoDefault(false);

    auto* fields = new QVBoxLayout;
    fields->addWidget(addressLabel);
    fields->addWidget(SelfidEdit);
    fields->addSpacing(6);
    fields->addWidget(networkLabel);
    fields->addWidget(NetBox);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CtrEditAddressOkBtn);
    buttons->addWidget(CtrEditAddressCancelBtn);
    buttons->addWidget(CtrEditAddressHelpBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited fires only for user edits, so texts set by code, as FormCreate does, do not mark
    // the dialog changed.
    connect(SelfidEdit, &QLineEdit::textEdited, this, [this] { SelfidEditChange(); });
    connect(NetBox, &QComboBox::activated, this, [this](int index) {
        // A click copies the chosen entry into the text.
        NetBox->setEditText(NetBox->itemText(index));
        NetBoxChange();
    });
    connect(NetBox->lineEdit(), &QLineEdit::textEdited, this, [this] { NetBoxChange(); });
    connect(CtrEditAddressOkBtn, &QPushButton::clicked, this,
            [this] { CtrEditAddressOkBtnClick(); });
    connect(CtrEditAddressCancelBtn, &QPushButton::clicked, this,
            [this] { CtrEditAddressCancelBtnClick(); });
    connect(CtrEditAddressHelpBtn, &QPushButton::clicked, this,
            [this] { CtrEditAddressHelpBtnClick(); });
    // The filters report focus leaving either field to SelfidEditExit or NetBoxExit.
    SelfidEdit->installEventFilter(this);
    NetBox->installEventFilter(this);
    THlpHelp_cls::SetHelpContext(this, hcControls);
    FormCreate();
}

TCtrEditAddressDialog::~TCtrEditAddressDialog() = default;

void TCtrEditAddressDialog::FormCreate() {
    // The networks of the device that serves the RF lists.
    const int slot = GbkNetworkDeviceSlot();
    // With no configuration in the slot, the box offers only the all-networks entry.
    if (TSyxDeviceConfiguration_cls* cfg = SyxDeviceTable[slot]) {
        Dataset*& networks = cfg->workTables[kBookNetwork];
        TGdbDBCommonServices::CreateWorkCopy(slot, *GdbTemplates().NetwBk00, networks);
        TGdbDBCommonServices::EnsureNetworkIndexes(*networks, nullptr);
        const int nameF = networks->fieldIndex(QStringLiteral("NETW_NAME"));
        const int callF = networks->fieldIndex(QStringLiteral("CALL_SYSTEM"));
        for (int r = 0; r < networks->recordCount(); ++r) {
            const FieldValue call = networks->rowValue(r, callF);
            // A null call system is stored as -1, the same value callSystemOf gives for an unknown
            // name.
            networks_ << qMakePair(networks->rowValue(r, nameF).toBytes(),
                                   call.isNull() ? -1 : static_cast<int>(call.toInt()));
        }
    }
    NetBox->addItem(gbk_text::kAllNetworks);
    for (const auto& n : networks_) NetBox->addItem(ruvo::cp1252ToString(n.first));
    // No item is selected and the text is empty, so a network shows only if the cell names one.
    NetBox->setCurrentIndex(-1);
    NetBox->setEditText(QString());
    SelfidEdit->clear();

    // The current row's address: the text before the first "/" and the network after it.
    if (grid_) {
        const QByteArray cell = grid_->Cell(grid_->CurrentAddressRow());
        const qsizetype slash = cell.indexOf('/');
        // A cell without '/' leaves both fields empty. "1234/NET A" gives the address "1234" and
        // the network "NET A", everything after the first slash.
        if (!cell.isEmpty() && slash >= 0) {
            SelfidEdit->setText(ruvo::cp1252ToString(cell.left(slash)));
            NetBox->setEditText(ruvo::cp1252ToString(cell.mid(slash + 1)));
        }
    }
    NetBox->setEnabled(!SelfidEdit->text().isEmpty());
    // Filling the fields above must not count as a user change.
    changed_ = false;
}

void TCtrEditAddressDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SelfidEdit->setFocus(Qt::ActiveWindowFocusReason);
}

bool TCtrEditAddressDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == SelfidEdit) SelfidEditExit();
        // Focus moving to the drop-down popup is not leaving the box, so it does not cancel the
        // change.
        if (watched == NetBox && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            NetBoxExit();
    }
    return QDialog::eventFilter(watched, event);
}

void TCtrEditAddressDialog::SelfidEditChange() {
    if (adjusting_) return;
    QString text = SelfidEdit->text().toUpper();
    int caret = SelfidEdit->cursorPosition();
    QStringList warnings;
    // Truncation comes before the removals, so sixteen characters with one space end as fourteen.
    if (text.size() > kMaxAddressLength) {
        text.truncate(kMaxAddressLength);
        warnings << gbk_text::kAddressTooLong + QString::number(kMaxAddressLength);
    }
    // Removes every copy of c, working from the end, and moves the caret left once for each copy
    // removed before it. Typing "ab c" with the caret at 4 gives "ABC" with the caret at 3. Each
    // kind of character warns at most once per edit.
    auto take = [&](QChar c, const QString& warning) {
        if (!text.contains(c)) return;
        for (int i = static_cast<int>(text.size()) - 1; i >= 0; --i) {
            if (text[i] != c) continue;
            text.remove(i, 1);
            if (i < caret) --caret;
        }
        warnings << warning;
    };
    take(QLatin1Char(' '), gbk_text::kNoSpacesInSelfId);
    take(QLatin1Char('?'), gbk_text::kNoQuestionMarksInSelfId);
    take(QLatin1Char(','), gbk_text::kNoCommasInSelfId);
    // Upper-casing alone already differs from the field, so lower-case input is rewritten too; the
    // caret is clamped to the new length.
    if (text != SelfidEdit->text()) {
        adjusting_ = true;
        SelfidEdit->setText(text);
        SelfidEdit->setCursorPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
        adjusting_ = false;
    }
    for (const QString& w : warnings) warn(w);
    // Emptying the address disables the network box but leaves changed_ as it was; the exit and OK
    // handlers are the ones that clear it.
    if (text.isEmpty()) {
        NetBox->setEnabled(false);
    } else {
        NetBox->setEnabled(true);
        changed_ = true;
    }
}

void TCtrEditAddressDialog::SelfidEditExit() {
    // Leaving the address empty cancels any change, including a network change made earlier.
    if (SelfidEdit->text().isEmpty()) changed_ = false;
}

void TCtrEditAddressDialog::NetBoxChange() {
    changed_ = true;
}

void TCtrEditAddressDialog::NetBoxExit() {
    // Same rule for the network: leaving its text empty cancels any change, even one made in the
    // address.
    if (NetBox->currentText().isEmpty()) changed_ = false;
}

int TCtrEditAddressDialog::callSystemOf(const QByteArray& network) const {
    // The first network with exactly that name wins; the all-networks entry and typed names
    // missing from the table give -1.
    for (const auto& n : networks_)
        if (n.first == network) return n.second;
    return -1;
}

void TCtrEditAddressDialog::update3GSelfId(const QByteArray& network,
                                           const QByteArray& address) const {
    // Only a known 3G network with messaging is touched; otherwise its self id stays as it was.
    T3GNetwork* net = Current3GNetworks ? Current3GNetworks->Find(network) : nullptr;
    if (!net || !net->HasMessaging) return;
    // The member whose address (the part before "=") is the self address: its name.
    for (const QByteArray& line : net->Members) {
        const qsizetype eq = line.indexOf('=');
        // Member lines are "address=value", and the part before '=' must equal the address
        // exactly, case included.
        if (eq < 0 || line.left(eq) != address) continue;
        const QByteArray value = line.mid(eq + 1);
        // The last character of the value is dropped and the address is appended in parentheses:
        // address "42" with the line "42=NAMEX" gives "NAME(42)".
        net->SetSelfId(value.left(value.size() - 1) + '(' + address + ')');
        return;
    }
    // When no member has the address, the self id is cleared.
    net->SetSelfId(QByteArray());
}

void TCtrEditAddressDialog::CtrEditAddressOkBtnClick() {
    const QByteArray address = ruvo::stringToCp1252(SelfidEdit->text());
    const QByteArray network = ruvo::stringToCp1252(NetBox->currentText());
    // An emptied address changes nothing (as leaving it empty does).
    if (address.isEmpty()) changed_ = false;
    if (changed_) {
        // The checks run only for a change, and a failed check returns with the dialog still open.
        if (network.contains(',')) {
            RuvoPrompts().messageBox(gbk_text::kNoCommasInNetwork, gbk_text::kInvalidSelfIdCaption,
                                     MsgIcon::Error, mbOK);
            return;
        }
        if (callSystemOf(network) == kSelcall && !allDigits(address)) {
            RuvoPrompts().messageBox(gbk_text::kSelcallDigitsOnly, gbk_text::kInvalidSelfIdCaption,
                                     MsgIcon::Error, mbOK);
            return;
        }
        if (grid_) {
            const QByteArray cell = address + '/' + network;
            grid_->SetCell(grid_->CurrentAddressRow(), cell);
            // The grid is sorted after the write, so the edited row may move; the stored address
            // text is read from the sorted grid.
            grid_->GridSort();
            CtrAddressText() = grid_->AddressText();
        }
    }
    // Runs whether or not anything changed, with the current texts, so confirming an unchanged
    // address still refreshes the 3G self id.
    update3GSelfId(network, address);
    accept();
}

void TCtrEditAddressDialog::CtrEditAddressCancelBtnClick() {
    reject();
}

void TCtrEditAddressDialog::CtrEditAddressHelpBtnClick() {
    THlpHelp_cls::ShowTopic(OptGetInstallRoot(), hcControls);
}
