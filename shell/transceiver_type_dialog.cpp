/*
 * Builds the modal transceiver-type chooser. It shows one radio button per type code in a group
 * box, laid out in columns of seven, with OK, Cancel and Help below. Each button's click writes
 * its code into chosenCode, and the constructor checks the button for the stored default type,
 * picked through InitialCode. OK closes the dialog only while some button is checked; otherwise it
 * warns and stays open. Home unchecks every button through UncheckAll.
 */
#include "shell/transceiver_type_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "profile/help_contexts.h"
#include "profile/prompts.h"
#include "profile/settings.h"
#include "shell/shell_strings.h"

namespace {

// The codes of the other edition's types, never offered.
bool hiddenCode(int code) {
    return code == 10 || code == 11;
}

}  // namespace

int TUpfChooseUPType_Form::InitialCode(int defaultTransceiverType) {
    const int t = defaultTransceiverType;
    // Keeps only codes that have a visible button: 5 stays 5 and 12 stays 12, while 10, 11, 13 or
    // a negative value become 0. The button checked in the constructor is therefore never one of
    // the hidden ones.
    return ((t >= 1 && t <= 9) || t == 12) ? t : 0;
}

TUpfChooseUPType_Form::TUpfChooseUPType_Form(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("UpfChooseUPType_Form"));
    setWindowTitle(shell_text::kSelectTransceiverType);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    group_ = new QGroupBox(shell_text::kTransceiverGroup, this);
    group_->setObjectName(QStringLiteral("UpfTransceiver_GroupBox"));
    group_->setFocusPolicy(Qt::StrongFocus);
    auto* grid = new QGridLayout(group_);
    const QStringList names = TSyxRadioType_cls().names;
    int shown = 0;
    // Hidden codes still get a button and a click connection. This way buttons_ holds a button at
    // every index, and UncheckAll and OkClicked can walk all of it without null checks. The hidden
    // buttons are only made invisible and left out of the grid.
    for (int code = 0; code < kRadioTypeCount; ++code) {
        // QStringList::value gives an empty label, rather than failing, if the names list is
        // shorter than kRadioTypeCount.
        auto* button = new QRadioButton(names.value(code), group_);
        button->setObjectName(QStringLiteral("UpfType%1_RadioButton").arg(code));
        buttons_[static_cast<size_t>(code)] = button;
        // Only user clicks update chosenCode. setChecked called from code does not emit clicked,
        // which is why the constructor assigns chosenCode itself after checking the initial
        // button.
        connect(button, &QRadioButton::clicked, this, [this, code] { chosenCode = code; });
        if (hiddenCode(code)) {
            button->setVisible(false);
            continue;
        }
        // Fills columns top to bottom, seven rows each, counting only visible buttons. For
        // example, the ninth visible button (shown 8) goes to row 1, column 1.
        grid->addWidget(button, shown % 7, shown / 7);
        ++shown;
    }

    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setObjectName(QStringLiteral("UpfOk_BitBtn"));
    // As the default button, OK takes Enter, so Enter also goes through the check in OkClicked.
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("UpfCancel_BitBtn"));
    help_ = new QPushButton(QStringLiteral("&Help"), this);
    help_->setObjectName(QStringLiteral("UpfHelp_BitBtn"));
    // Help does not become the default when it gets focus, so Enter keeps going to OK.
    help_->setAutoDefault(false);
    auto* box = new QDialogButtonBox(this);
    box->addButton(ok_, QDialogButtonBox::AcceptRole);
    box->addButton(cancel_, QDialogButtonBox::RejectRole);
    box->addButton(help_, QDialogButtonBox::HelpRole);
    // Removes any connection from the box to the dialog, so the buttons act only through the
    // connections below. OK in particular must not accept the dialog without OkClicked's check.
    disconnect(box, nullptr, this, nullptr);
    connect(ok_, &QPushButton::clicked, this, &TUpfChooseUPType_Form::OkClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(help_, &QPushButton::clicked, this, [] { SyxShowHelp(OptGetInstallRoot()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group_);
    layout->addWidget(box);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto* home = new QShortcut(QKeySequence(Qt::Key_Home), this);
    connect(home, &QShortcut::activated, this, &TUpfChooseUPType_Form::UncheckAll);

    const int initial = InitialCode(RuvoOptions().DefaultTransceiverType);
    // The index is valid because InitialCode returns only 0, 1 to 9 or 12.
    buttons_[static_cast<size_t>(initial)]->setChecked(true);
    chosenCode = initial;
    THlpHelp_cls::SetHelpContext(this, hcNewProfile);
    THlpHelp_cls::AssignHelpContexts(this);
    ok_->setFocus();
}

void TUpfChooseUPType_Form::UncheckAll() {
    for (QRadioButton* b : buttons_) {
        // Qt will not uncheck the checked button of an auto-exclusive group, so exclusivity is
        // switched off around each setChecked(false) and then back on.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    group_->setFocus();
}

void TUpfChooseUPType_Form::OkClicked() {
    // Tests the buttons, not chosenCode. After Home the dialog therefore warns even though
    // chosenCode still holds a code.
    for (QRadioButton* b : buttons_) {
        if (b->isChecked()) {
            accept();
            return;
        }
    }
    RuvoPrompts().messageBox(shell_text::kTypeNotSpecified, QStringLiteral("Warning"),
                             MsgIcon::Warning, mbOK);
}
