/*
 * Builds a modeless find window with a text box, whole-word and match-case boxes, an Up/Down
 * direction pair and Find Next and Cancel buttons, and passes each Find Next press to the handler
 * stored in onFind. ShowRuvoFindDialog makes the window through a QPointer that the caller keeps,
 * so later calls reuse it for as long as it exists. Each call replaces the handler and shows the
 * window again under a new caption. The handler reads the search settings back through FindText,
 * WholeWord and Down.
 */
#include "editors/ui/find_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editors/editor_strings.h"
#include "profile/help_contexts.h"

TRuvoFindDialog::TRuvoFindDialog(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("RuvoFindDialog"));
    setWindowTitle(gbk_text::kFindCaption);
    // Being modeless, the dialog leaves the editor usable, so the user can switch between the grid
    // and the dialog; the show() in PrivateExecute returns at once.
    setModal(false);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    THlpHelp_cls::SetHelpContext(this, hcFind);

    auto* label = new QLabel(gbk_text::kFindWhat, this);
    FindWhat_Edit = new QLineEdit(this);
    FindWhat_Edit->setObjectName(QStringLiteral("FindWhat_Edit"));
    label->setBuddy(FindWhat_Edit);
    WholeWord_CheckBox = new QCheckBox(gbk_text::kFindWholeWord, this);
    WholeWord_CheckBox->setObjectName(QStringLiteral("WholeWord_CheckBox"));
    MatchCase_CheckBox = new QCheckBox(gbk_text::kFindMatchCase, this);
    MatchCase_CheckBox->setObjectName(QStringLiteral("MatchCase_CheckBox"));
    auto* direction = new QGroupBox(gbk_text::kFindDirection, this);
    Up_RadioButton = new QRadioButton(gbk_text::kFindUp, direction);
    Up_RadioButton->setObjectName(QStringLiteral("Up_RadioButton"));
    Down_RadioButton = new QRadioButton(gbk_text::kFindDown, direction);
    Down_RadioButton->setObjectName(QStringLiteral("Down_RadioButton"));
    // Both radio buttons live in the one group box and exclude each other, so Down() returns true
    // until the user picks Up.
    Down_RadioButton->setChecked(true);
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(Up_RadioButton);
    directions->addWidget(Down_RadioButton);
    FindNext_Button = new QPushButton(gbk_text::kFindNext, this);
    FindNext_Button->setObjectName(QStringLiteral("FindNext_Button"));
    // As the default button, Find Next is pressed by Enter in the text box.
    FindNext_Button->setDefault(true);
    // The text box starts empty, so Find Next starts disabled; the textChanged connection below
    // keeps it enabled only while there is text, including text set through SetFindText.
    FindNext_Button->setEnabled(false);
    Cancel_Button = new QPushButton(gbk_text::kFindCancel, this);
    Cancel_Button->setObjectName(QStringLiteral("Cancel_Button"));

    auto* what = new QHBoxLayout;
    what->addWidget(label);
    what->addWidget(FindWhat_Edit, 1);
    auto* options = new QVBoxLayout;
    options->addWidget(WholeWord_CheckBox);
    options->addWidget(MatchCase_CheckBox);
    auto* lower = new QHBoxLayout;
    lower->addLayout(options, 1);
    lower->addWidget(direction);
    auto* left = new QVBoxLayout;
    left->addLayout(what);
    left->addLayout(lower);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(FindNext_Button);
    buttons->addWidget(Cancel_Button);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(FindWhat_Edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { FindNext_Button->setEnabled(!text.isEmpty()); });
    connect(FindNext_Button, &QPushButton::clicked, this, &TRuvoFindDialog::findNext);
    // close() only hides the dialog here, so the caller's QPointer still holds it and the next
    // show reuses its settings.
    connect(Cancel_Button, &QPushButton::clicked, this, &QDialog::close);
}

void TRuvoFindDialog::PrivateExecute(const QString& caption) {
    show();
    raise();
    activateWindow();
    FindWhat_Edit->setFocus(Qt::OtherFocusReason);
    // Selecting the old text lets new typing replace it at once.
    FindWhat_Edit->selectAll();
    // The caption is set after showing and replaces the title set in the constructor.
    setWindowTitle(caption);
}

QString TRuvoFindDialog::FindText() const {
    return FindWhat_Edit->text();
}

void TRuvoFindDialog::SetFindText(const QString& text) {
    FindWhat_Edit->setText(text);
}

bool TRuvoFindDialog::WholeWord() const {
    return WholeWord_CheckBox->isChecked();
}

bool TRuvoFindDialog::Down() const {
    return Down_RadioButton->isChecked();
}

void TRuvoFindDialog::SetHideMatchCase(bool hide) {
    MatchCase_CheckBox->setVisible(!hide);
}

void TRuvoFindDialog::findNext() {
    // The empty-text check repeats the button's enabled rule; without a handler, nothing happens.
    if (onFind && !FindText().isEmpty()) onFind(*this);
}

void ShowRuvoFindDialog(QPointer<TRuvoFindDialog>& dialog, QWidget* owner,
                        TRuvoFindDialog::FindHandler onFind, QWidget* editor,
                        const QString& caption) {
    (void)editor;
    // The QPointer is null on the first call and after the dialog has been destroyed; only then is
    // a new one made.
    if (!dialog) dialog = new TRuvoFindDialog(owner);
    // The match-case box is hidden again on every call, not only when the dialog is made.
    dialog->SetHideMatchCase(true);
    dialog->onFind = std::move(onFind);
    dialog->PrivateExecute(caption);
}
