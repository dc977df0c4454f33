/*
 * Builds the first wizard page, which edits the working copy's link protection mode and key and,
 * inside a group box, the advanced parameters, then writes them back through the network's
 * setters. The constructor creates the controls and loads them from network_ before it connects
 * their change signals, so loading marks nothing dirty. The advanced labels and controls follow
 * the check box, which always starts unticked. An event filter on the key field and on both spin
 * boxes limits what can be typed or pasted into them. Next stores the page and opens
 * TfrmWiz3GHVConfig on the same working copy.
 */
#include "net3g/ui/link_protection_page.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/network_lines.h"
#include "net3g/ui/data_applications_page.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/text.h"

using namespace net3g_text;

namespace {

// This is the key field's maximum length in characters.
constexpr int kMaxKeyLength = 14;

// Creates a combo box named for lookup, filled with the given items.
QComboBox* list(QWidget* parent, const QStringList& items, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setMinimumWidth(300);
    return c;
}

// Creates a spin box with the range 0 to maximum. digits caps the length of the spin box's own
// line edit: 4 for a maximum of 8191, 5 for 10200.
QSpinBox* spin(QWidget* parent, int maximum, int step, int digits, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(0, maximum);
    s->setSingleStep(step);
    s->setMinimumWidth(120);
    if (QLineEdit* e = s->findChild<QLineEdit*>()) e->setMaxLength(digits);
    return s;
}

// A key counts as printable when its text starts at or above 0x20 and neither Ctrl nor Alt is
// held. Control characters and shortcuts keep their default handling.
bool printableKey(const QKeyEvent* k) {
    return !k->text().isEmpty() && k->text().at(0).unicode() >= 0x20 &&
           !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

TfrmWiz3GStep1::TfrmWiz3GStep1(QWidget* owner, T3GNetwork& workingCopy)
    : TWiz3GPage(owner, workingCopy, kStep1Title, kStep1Text) {
    setObjectName(QStringLiteral("TfrmWiz3GStep1"));
    clearDirtyOnCancel_ = false;
    HeaderText()->setTextFormat(Qt::RichText);
    // The header is rich text, so the plain text is HTML-escaped and wrapped in a paragraph.
    HeaderText()->setText(QStringLiteral("<p>") + kStep1Text.toHtmlEscaped() +
                          QStringLiteral("</p>"));

    QWidget* body = Body();
    cbxLinkProtectionMode = list(body, Net3GLinkProtectionModeNames(), "cbxLinkProtectionMode");
    edtLinkProtectionKey = new QLineEdit(body);
    edtLinkProtectionKey->setObjectName(QStringLiteral("edtLinkProtectionKey"));
    edtLinkProtectionKey->setMaxLength(kMaxKeyLength);
    edtLinkProtectionKey->setEchoMode(QLineEdit::Password);
    edtLinkProtectionKey->setFixedWidth(300);
    // The filter limits the key to hexadecimal digits.
    edtLinkProtectionKey->installEventFilter(this);
    lblKey_ = new QLabel(kLinkProtectionKey, body);

    auto* group = new QGroupBox(body);
    chkAdvanced = new QCheckBox(kAdvancedParameters, group);
    chkAdvanced->setObjectName(QStringLiteral("chkAdvanced"));
    // The network address runs from 0 to 8191 in steps of 1.
    speNetworkAddress = spin(group, 8191, 1, 4, "speNetworkAddress");
    cbxSyncMode = list(group, Net3GSyncModeNames(), "cbxSyncMode");
    // The tune time runs from 0 to 10200 in steps of 40.
    speTuneTime = spin(group, 10200, 40, 5, "speTuneTime");
    cbxCallsFromUnknown = list(group, Net3GUnknownCallRuleNames(), "cbxCallsFromUnknown");
    cbxCallsToUnknown = list(group, Net3GUnknownCallRuleNames(), "cbxCallsToUnknown");
    // The spin boxes take the keys for their line edits.
    for (QSpinBox* s : {speNetworkAddress, speTuneTime}) s->installEventFilter(this);

    auto* top = Net3GFormLayout();
    top->addRow(kLinkProtectionMode, cbxLinkProtectionMode);
    top->addRow(lblKey_, edtLinkProtectionKey);

    auto* advanced = Net3GFormLayout();
    const std::pair<QString, QWidget*> rows[] = {
        {kNetworkAddress, speNetworkAddress},
        {kSynchronisationMode, cbxSyncMode},
        {kTuneTime, speTuneTime},
        {kCallsFromUnknown, cbxCallsFromUnknown},
        {kCallsToUnknown, cbxCallsToUnknown},
    };
    for (const auto& [caption, control] : rows) {
        auto* label = new QLabel(caption, group);
        advanced->addRow(label, control);
        // Each caption and control is collected in advanced_, so applyAdvancedState can switch
        // them together.
        advanced_ << label << control;
    }
    auto* groupLayout = Net3GGroupLayout(group);
    groupLayout->addWidget(chkAdvanced);
    groupLayout->addSpacing(8);
    groupLayout->addLayout(advanced);

    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addLayout(top);
    layout->addSpacing(18);
    layout->addWidget(group);
    layout->addStretch(1);

    AddButtons(false, false, kNext);
    connect(NextButton(), &QPushButton::clicked, this, &TfrmWiz3GStep1::NextClick);

    // The working copy's values.
    edtLinkProtectionKey->setText(ruvo::cp1252ToString(network_.LinkProtectionKey));
    // The stored values are used directly as combo indices, so they index the lists returned by
    // the Net3G...Names functions.
    cbxLinkProtectionMode->setCurrentIndex(network_.LinkProtectionMode);
    speNetworkAddress->setValue(network_.NetworkAddress);
    cbxSyncMode->setCurrentIndex(network_.SyncMode);
    speTuneTime->setValue(network_.TuneTime);
    cbxCallsFromUnknown->setCurrentIndex(network_.CallsFromUnknown);
    cbxCallsToUnknown->setCurrentIndex(network_.CallsToUnknown);
    // The box starts unticked whatever values were loaded, and applyAdvancedState disables the
    // advanced rows to match.
    chkAdvanced->setChecked(false);
    applyAdvancedState();

    // Signals are connected only after loading, so setting the loaded values runs none of these
    // handlers.
    connect(cbxLinkProtectionMode, &QComboBox::currentIndexChanged, this,
            &TfrmWiz3GStep1::modeChanged);
    connect(cbxSyncMode, &QComboBox::currentIndexChanged, this, &TfrmWiz3GStep1::syncModeChanged);
    connect(chkAdvanced, &QCheckBox::toggled, this, [this] {
        applyAdvancedState();
        MarkDirty();
    });
    connect(edtLinkProtectionKey, &QLineEdit::textEdited, this, [this] { MarkDirty(); });
    for (QSpinBox* s : {speNetworkAddress, speTuneTime})
        connect(s, &QSpinBox::valueChanged, this, [this] { MarkDirty(); });
    for (QComboBox* c : {cbxCallsFromUnknown, cbxCallsToUnknown})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { MarkDirty(); });
    // Clears dirty_ so the page starts unchanged.
    dirty_ = false;
}

void TfrmWiz3GStep1::applyAdvancedState() {
    const bool on = chkAdvanced->isChecked();
    for (QWidget* w : advanced_) {
        // Labels are simply enabled or disabled, while the other controls go through
        // Net3GPaintEnabled.
        if (qobject_cast<QLabel*>(w))
            w->setEnabled(on);
        else
            Net3GPaintEnabled(w, on);
    }
}

void TfrmWiz3GStep1::modeChanged() {
    // The key is used only when the mode's text equals kUseAddressAndKey. Any other mode clears
    // the field, so StorePage then stores an empty key.
    const bool keyUsed = cbxLinkProtectionMode->currentText() == kUseAddressAndKey;
    lblKey_->setEnabled(keyUsed);
    if (!keyUsed) edtLinkProtectionKey->clear();
    Net3GPaintEnabled(edtLinkProtectionKey, keyUsed);
    MarkDirty();
}

void TfrmWiz3GStep1::syncModeChanged() {
    // Switching to always asynchronous makes the first member's address the master. An address
    // that does not parse gives 0, the default passed to parseIntDef.
    if (cbxSyncMode->currentText() == kAlwaysAsynchronous && !network_.Members.isEmpty())
        network_.SetMasterAddress(
            static_cast<qint32>(ruvo::parseIntDef(Net3GLineKey(network_.Members.first()), 0)));
    MarkDirty();
}

bool TfrmWiz3GStep1::eventFilter(QObject* object, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return TWiz3GPage::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool paste = key->matches(QKeySequence::Paste);
    // Keys that produce no printable text, such as arrows and Backspace, go on to the base filter
    // and keep working.
    if (!paste && !printableKey(key)) return TWiz3GPage::eventFilter(object, event);
    // A paste is checked as the whole clipboard text.
    const QString text = paste ? QApplication::clipboard()->text() : key->text();
    // The spin boxes take all or nothing: one non-digit refuses the entire keystroke or paste with
    // a beep. Pasting "12a" inserts nothing.
    if (object != edtLinkProtectionKey) {
        // The spin boxes take digits only.
        for (QChar c : text) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
                RuvoPrompts().beep();
                return true;
            }
        }
        // false lets the spin box process the accepted key or paste itself.
        return false;
    }
    // The key: hexadecimal digits, "a" to "f" becoming upper case.
    QString accepted;
    bool refused = false;
    // The key field takes characters up to the first one that is not hexadecimal, upper-casing a
    // to f. Pasting "ab1z9" inserts "AB1" and then beeps.
    for (QChar c : text) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) c = c.toUpper();
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
            (c >= QLatin1Char('A') && c <= QLatin1Char('F'))) {
            accepted += c;
        } else {
            refused = true;
            break;
        }
    }
    if (refused) RuvoPrompts().beep();
    if (!accepted.isEmpty()) {
        edtLinkProtectionKey->insert(accepted);
        // insert() changes the text from code, and Qt emits textEdited only for user edits, so the
        // signal is emitted here to reach the MarkDirty connection.
        emit edtLinkProtectionKey->textEdited(edtLinkProtectionKey->text());
    }
    // The original key event is always consumed; the field never handles it itself.
    return true;
}

void TfrmWiz3GStep1::StorePage() {
    network_.SetLinkProtectionKey(ruvo::stringToCp1252(edtLinkProtectionKey->text()));
    network_.SetLinkProtectionMode(cbxLinkProtectionMode->currentIndex());
    network_.SetNetworkAddress(speNetworkAddress->value());
    // The spin box is reloaded from the network, so it shows whatever the setter stored.
    speNetworkAddress->setValue(network_.NetworkAddress);
    network_.SetSyncMode(cbxSyncMode->currentIndex());
    network_.SetTuneTime(speTuneTime->value());
    speTuneTime->setValue(network_.TuneTime);
    network_.SetCallsFromUnknown(cbxCallsFromUnknown->currentIndex());
    network_.SetCallsToUnknown(cbxCallsToUnknown->currentIndex());
}

void TfrmWiz3GStep1::NextClick() {
    StorePage();
    // Next stores the page without any check.
    RunNextPage(std::make_unique<TfrmWiz3GHVConfig>(this, network_));
}
