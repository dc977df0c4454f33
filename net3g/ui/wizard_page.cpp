/*
 * Builds the frame shared by every 3G wizard page and runs the pages as a chain. The constructor
 * lays out a white header, a rule, the body area, a second rule and a button row, and AddButtons
 * fills that row and wires Cancel and Back. Next calls RunNextPage, which hides the page while the
 * next one runs modally, then takes back the dirty flag and the position and acts on the result. A
 * cancel goes through CancelRoutine here, a finish closes this page as well, and a back leaves it
 * shown again. The free helpers give the pages' controls their colours and layouts.
 */
#include "net3g/ui/wizard_page.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "net3g/net3g_strings.h"
#include "net3g/network_checks.h"
#include "net3g/ui/string_grid.h"
#include "profile/networks_3g.h"
#include "profile/prompts.h"
#include "profile/ui/modal_runner.h"

using namespace net3g_text;

// Base is set both for the current state and for the Disabled group, so a disabled control shows
// the light colour rather than the style's own disabled shade. An enabled control gets the
// application's Base colour back.
void Net3GPaintEnabled(QWidget* control, bool enabled) {
    control->setEnabled(enabled);
    QPalette p = control->palette();
    const QColor colour =
        enabled ? QApplication::palette().color(QPalette::Base) : Net3GLightColour();
    p.setColor(QPalette::Base, colour);
    p.setColor(QPalette::Disabled, QPalette::Base, colour);
    control->setPalette(p);
}

QFormLayout* Net3GFormLayout() {
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(10);
    return form;
}

QVBoxLayout* Net3GGroupLayout(QWidget* group) {
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(10);
    return layout;
}

TWiz3GPage::TWiz3GPage(QWidget* owner, T3GNetwork& workingCopy, const QString& title,
                       const QString& text)
    : QDialog(owner), network_(workingCopy), body_(new QWidget(this)), text_(new QLabel(this)) {
    setWindowTitle(kWizardCaption);
    // A fixed-size page: a title bar with the close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);
    setModal(true);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("header"));
    header->setAutoFillBackground(true);
    // The header is white with black text whatever the application palette is.
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(white);
    header->setFrameShape(QFrame::NoFrame);
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("title"));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    titleLabel->setFont(bold);
    // The label is created on the dialog and moved into the header here, so the header's layout
    // holds it under the title.
    text_->setParent(header);
    text_->setObjectName(QStringLiteral("text"));
    text_->setText(text);
    text_->setWordWrap(true);
    text_->setTextFormat(Qt::PlainText);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(16, 12, 16, 12);
    headerLayout->setSpacing(6);
    headerLayout->addWidget(titleLabel);
    headerLayout->addWidget(text_);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* ruleBelow = new QFrame(this);
    ruleBelow->setFrameShape(QFrame::HLine);
    ruleBelow->setFrameShadow(QFrame::Sunken);

    body_->setObjectName(QStringLiteral("body"));
    buttons_ = new QHBoxLayout;
    buttons_->setContentsMargins(12, 6, 12, 10);
    buttons_->setSpacing(6);
    // The stretch comes first, so every button added later sits at the right.
    buttons_->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(rule);
    auto* bodyBox = new QVBoxLayout;
    bodyBox->setContentsMargins(16, 12, 16, 8);
    bodyBox->addWidget(body_, 1);
    layout->addLayout(bodyBox, 1);
    layout->addWidget(ruleBelow);
    layout->addLayout(buttons_);
}

QWidget* TWiz3GPage::GridPanel() {
    auto* panel = new QWidget(body_);
    panel->setObjectName(QStringLiteral("gridPanel"));
    auto* layout = new QVBoxLayout(body_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    return panel;
}

// The order of the calls below gives the order on screen, left to right: Update, a gap, Back, the
// main button, a gap, then Cancel.
void TWiz3GPage::AddButtons(bool update, bool back, const QString& main) {
    auto add = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // No button becomes the dialog's default, so Enter does not press one.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons_->addWidget(b);
        return b;
    };
    if (update) {
        update_ = add(kUpdateAddressList, "updateAddressList");
        buttons_->addSpacing(24);
    }
    if (back) back_ = add(kBack, "back");
    next_ = add(main, "next");
    buttons_->addSpacing(12);
    cancel_ = add(kCancel, "cancel");
    connect(cancel_, &QPushButton::clicked, this, &TWiz3GPage::CancelRoutine);
    if (back_) connect(back_, &QPushButton::clicked, this, &TWiz3GPage::GoBack);
}

void TWiz3GPage::MarkDirty() {
    dirty_ = true;
    if (reportChanges_ && network_.OnChange) network_.OnChange(&network_);
}

// Without changes the page cancels at once. When the user declines the prompt, the page stays
// open. Clearing the flag lets the pages before cancel silently. For example, a confirmed cancel
// on page 3 hands dirty false back to page 2, whose CancelRoutine then finishes at once, and page
// 2 does the same for page 1.
void TWiz3GPage::CancelRoutine() {
    if (dirty_) {
        if (RuvoPrompts().messageBox(kDiscardChanges, kConfirmation, MsgIcon::Confirmation,
                                     mbOK | mbCancel) != mrOk)
            return;
        if (clearDirtyOnCancel_) dirty_ = false;
    }
    Finish(kWizCancel);
}

// Esc does not close the dialog directly: a declined prompt keeps it open, because only Finish
// calls done.
void TWiz3GPage::reject() {
    CancelRoutine();
}

void TWiz3GPage::GoBack() {
    // The page is stored without PageCheck, so Back keeps even entries that Next would refuse.
    StorePage();
    Finish(kWizBack);
}

void TWiz3GPage::Finish(int code) {
    resultCode_ = code;
    done(code);
}

bool TWiz3GPage::FinishChecks() const {
    // The commit empties the external contacts of a network without a gateway.
    return ValidateRadioTexts(network_, network_.HasMessaging && network_.GatewayType != 0);
}

void TWiz3GPage::RunNextPage(std::unique_ptr<TWiz3GPage> next) {
    resultCode_ = kWizCancel;
    // The next page starts with this page's flag, so its Cancel asks about changes made earlier in
    // the chain.
    next->SetDirty(dirty_);
    // The next page appears where this one stands, and afterwards this page moves to where the
    // next one was left.
    next->move(pos());
    hide();
    {
        // This page shows again and the next one goes also when an error is raised.
        auto restore = qScopeGuard([this] { show(); });
        resultCode_ = RsdShowModal(*next);
        dirty_ = next->Dirty();
        move(next->pos());
    }
    // The next page is destroyed before its result is acted on.
    next.reset();
    if (resultCode_ == kWizCancel)
        CancelRoutine();
    else if (resultCode_ == kWizFinish)
        Finish(kWizFinish);
}
