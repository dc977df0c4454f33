/*
 * Shows and edits an access word as check boxes for hiding and locking at the administrator and
 * user levels, with factory levels that are never shown. The constructor builds the boxes and
 * buttons, then NacFormCreate sets the boxes from the starting word before the toggled signals are
 * connected, so that setting them up does not run the rules. After that, NacCheckBoxClick keeps
 * the boxes consistent on every toggle. EditedWord turns the boxes back into a word, and OK stores
 * that word as the result. EditAccessRights runs the whole exchange modally.
 */
#include "editors/ui/access_rights_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/editor_strings.h"
#include "profile/access_text.h"
#include "profile/help_contexts.h"
#include "profile/hints.h"
#include "profile/settings.h"
#include "profile/system_model.h"
#include "profile/ui/dialog_owner.h"
#include "profile/ui/modal_runner.h"

namespace {

// Builds one access box in the group box, with its object name and hint. Only the visible boxes
// are later put into the layout.
QCheckBox* makeBox(QWidget* parent, const char* name, const QString& caption, bool visible) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    RuvoSetHint(box, gbk_text::kAccessBoxHint);
    box->setVisible(visible);
    return box;
}

}  // namespace

// start_ and result_ both begin as the given word, so a cancelled dialog gives back the word
// unchanged.
TNacAccessRight_Form::TNacAccessRight_Form(quint16 word, const QString& title, int kind,
                                           QWidget* parent)
    : QDialog(parent), start_(word), result_(word), kind_(kind) {
    setObjectName(QStringLiteral("AccessRightsDlg"));
    setWindowTitle(gbk_text::kAccessRightsFor + title);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setProperty("tag", kind);

    NacAccess_GroupBox = new QGroupBox(gbk_text::kAccessGroup, this);
    NacAccess_GroupBox->setObjectName(QStringLiteral("NacAccess_GroupBox"));
    // The factory boxes are never shown; the four visible boxes stand in their order.
    NacFactoryHiddenCheckBox =
        makeBox(NacAccess_GroupBox, "NacFactoryHiddenCheckBox", gbk_text::kFactoryHidden, false);
    NacFactoryProtectedCheckBox =
        makeBox(NacAccess_GroupBox, "NacFactoryProtectedCheckBox", gbk_text::kFactoryLocked, false);
    NacAdminHidden_CheckBox =
        makeBox(NacAccess_GroupBox, "NacAdminHidden_CheckBox", gbk_text::kAdminHidden, true);
    NacAdminMdfyPrtct_CheckBox =
        makeBox(NacAccess_GroupBox, "NacAdminMdfyPrtct_CheckBox", gbk_text::kAdminLocked, true);
    NacUserHidden_CheckBox =
        makeBox(NacAccess_GroupBox, "NacUserHidden_CheckBox", gbk_text::kUserHidden, true);
    NacUserMdfyPrtct_CheckBox =
        makeBox(NacAccess_GroupBox, "NacUserMdfyPrtct_CheckBox", gbk_text::kUserLocked, true);
    auto* boxes = new QVBoxLayout(NacAccess_GroupBox);
    for (QCheckBox* b : {NacAdminHidden_CheckBox, NacAdminMdfyPrtct_CheckBox,
                         NacUserHidden_CheckBox, NacUserMdfyPrtct_CheckBox})
        boxes->addWidget(b);

    NacOk_BitBtn = new QPushButton(gbk_text::kOkButton, this);
    NacOk_BitBtn->setObjectName(QStringLiteral("NacOk_BitBtn"));
    NacOk_BitBtn->setDefault(true);
    NacCancel_BitBtn = new QPushButton(gbk_text::kCancelButton, this);
    NacCancel_BitBtn->setObjectName(QStringLiteral("NacCancel_BitBtn"));
    NacHelp_BitBtn = new QPushButton(gbk_text::kHelpButton, this);
    NacHelp_BitBtn->setObjectName(QStringLiteral("NacHelp_BitBtn"));
    // The buttons stand from the bottom of the group box upwards: Help lowest, then
    // Cancel, then OK, 5 pixels apart.
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch(1);
    buttons->addWidget(NacOk_BitBtn);
    buttons->addWidget(NacCancel_BitBtn);
    buttons->addWidget(NacHelp_BitBtn);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(NacAccess_GroupBox, 1);
    layout->addLayout(buttons);

    connect(NacOk_BitBtn, &QPushButton::clicked, this, &TNacAccessRight_Form::NacOk_BitBtnClick);
    connect(NacCancel_BitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(NacHelp_BitBtn, &QPushButton::clicked, this,
            &TNacAccessRight_Form::nacHelp_BitBtnClick);

    // Must run before the toggled connections below. If it ran after them, each setChecked would
    // run NacCheckBoxClick against boxes that are only half set up.
    NacFormCreate();
    for (QCheckBox* b :
         {NacFactoryHiddenCheckBox, NacFactoryProtectedCheckBox, NacAdminHidden_CheckBox,
          NacAdminMdfyPrtct_CheckBox, NacUserHidden_CheckBox, NacUserMdfyPrtct_CheckBox})
        connect(b, &QCheckBox::toggled, this, &TNacAccessRight_Form::NacCheckBoxClick);
    THlpHelp_cls::AssignHelpContexts(this);
    adjustSize();
    // Fixes the dialog at its natural size once the layout is complete.
    setFixedSize(sizeHint());
}

void TNacAccessRight_Form::NacFormCreate() {
    // Each chain from its highest level down: a level that is set disables the ones below
    // it, which stay cleared.
    auto chain = [this](std::initializer_list<std::pair<QCheckBox*, int>> levels) {
        // Example: a start word with both the admin-hidden and user-hidden bits set ticks admin
        // hidden, then clears and disables user hidden. The user bit is therefore missing from
        // EditedWord unless the user changes it.
        bool higherSet = false;
        for (const auto& [box, bit] : levels) {
            if (higherSet) {
                box->setChecked(false);
                box->setEnabled(false);
                continue;
            }
            box->setEnabled(true);
            box->setChecked(start_ & bit);
            if (start_ & bit) higherSet = true;
        }
    };
    chain({{NacFactoryHiddenCheckBox, kAccFactoryHidden},
           {NacAdminHidden_CheckBox, kAccAdminHidden},
           {NacUserHidden_CheckBox, kAccUserHidden}});
    chain({{NacFactoryProtectedCheckBox, kAccFactoryLocked},
           {NacAdminMdfyPrtct_CheckBox, kAccAdminLocked},
           {NacUserMdfyPrtct_CheckBox, kAccUserLocked}});
}

// Each clear() emits toggled, which re-enters this method, so the rules run again on the changed
// boxes before the outer call continues. The higher-level rules run first, so when two levels of
// one chain are both ticked, the higher one stays and the lower one is cleared.
void TNacAccessRight_Form::NacCheckBoxClick() {
    // Exclusions first; clearing a box comes back here, and the rules settle.
    auto clear = [](QCheckBox* box) {
        if (box->isChecked()) box->setChecked(false);
    };
    if (NacFactoryProtectedCheckBox->isChecked()) {
        clear(NacAdminMdfyPrtct_CheckBox);
        clear(NacUserMdfyPrtct_CheckBox);
    }
    if (NacFactoryHiddenCheckBox->isChecked()) {
        clear(NacAdminHidden_CheckBox);
        clear(NacUserHidden_CheckBox);
    }
    if (NacAdminHidden_CheckBox->isChecked()) clear(NacUserHidden_CheckBox);
    if (NacAdminMdfyPrtct_CheckBox->isChecked()) {
        clear(NacFactoryProtectedCheckBox);
        clear(NacUserMdfyPrtct_CheckBox);
    }
    if (NacUserHidden_CheckBox->isChecked()) clear(NacAdminHidden_CheckBox);
    if (NacUserMdfyPrtct_CheckBox->isChecked()) {
        clear(NacFactoryProtectedCheckBox);
        clear(NacAdminMdfyPrtct_CheckBox);
    }
    // Disables every box below a ticked level in its chain. This keeps the user from re-ticking a
    // level that the rules above would clear at once.
    NacAdminMdfyPrtct_CheckBox->setEnabled(!NacFactoryProtectedCheckBox->isChecked());
    NacUserMdfyPrtct_CheckBox->setEnabled(!NacFactoryProtectedCheckBox->isChecked() &&
                                          !NacAdminMdfyPrtct_CheckBox->isChecked());
    NacAdminHidden_CheckBox->setEnabled(!NacFactoryHiddenCheckBox->isChecked());
    NacUserHidden_CheckBox->setEnabled(!NacFactoryHiddenCheckBox->isChecked() &&
                                       !NacAdminHidden_CheckBox->isChecked());
}

// Built only from the four visible boxes. A factory box's checked state is never read, because
// those bits come straight from start_.
quint16 TNacAccessRight_Form::EditedWord() const {
    quint16 word = 0;
    if (NacUserHidden_CheckBox->isChecked()) word |= kAccUserHidden;
    if (NacUserMdfyPrtct_CheckBox->isChecked()) word |= kAccUserLocked;
    if (NacAdminMdfyPrtct_CheckBox->isChecked()) word |= kAccAdminLocked;
    if (NacAdminHidden_CheckBox->isChecked()) word |= kAccAdminHidden;
    // The factory levels are not the user's to change: both stay as they were.
    word |= start_ & (kAccFactoryLocked | kAccFactoryHidden);
    return word;
}

void TNacAccessRight_Form::NacOk_BitBtnClick() {
    // The result is taken before accept(), so ResultWord holds the edited word once the modal call
    // returns.
    result_ = EditedWord();
    accept();
}

void TNacAccessRight_Form::nacHelp_BitBtnClick() {
    THlpHelp_cls::ShowTopic(OptGetInstallRoot(), THlpHelp_cls::HelpContext(this));
}

// The dialog lives on the stack and is owned by RuvoDialogOwner. The caller's word changes only
// when the dialog is accepted.
bool TNacAccessRight_Form::EditAccessRights(quint16& word, const QString& title, int kind) {
    TNacAccessRight_Form dialog(word, title, kind, RuvoDialogOwner());
    if (RsdShowModal(dialog) != QDialog::Accepted) return false;
    word = dialog.ResultWord();
    return true;
}

QString TNacAccessRight_Form::AccessRightsText(int word) {
    return CtrAccessRightsText(word, true);
}
