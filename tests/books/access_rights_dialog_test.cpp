// The access-rights dialog as a user clicks it: the boxes a word shows, the rules that
// keep one hiding and one locking level, the word OK gives back (the factory levels kept),
// Cancel, and the access texts.
#include "editors/ui/access_rights_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include "profile/system_model.h"
#include "profile/ui/modal_runner.h"
#include "shell/shell_test_support.h"

namespace {

class AccessRightsDialog : public ::testing::Test {
  protected:
    void SetUp() override { ShellApp(); }
    void click(QCheckBox* box) {
        // Clicks 8 pixels in from the box's left end at half its height, where the check indicator
        // sits, so the click toggles the box.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    // The state of a box: "on", "off" or "off, disabled".
    static QString state(const QCheckBox* box) {
        // A box that is ticked and disabled reads "on, disabled"; the tests only expect the other
        // three states.
        return QString::fromLatin1(box->isChecked() ? "on" : "off") +
               QString::fromLatin1(box->isEnabled() ? "" : ", disabled");
    }
    // Shows the dialog for the word as the program does and lets the step act on it.
    bool run(quint16& word, const std::function<void(TNacAccessRight_Form&)>& step) {
        // Swaps in a runner that shows the dialog and lets the step click in it. If the step left
        // the dialog open, the runner rejects it, so the call never waits, and it returns the
        // dialog's result. The previous runner is put back afterwards.
        TRsdModalRunner previous = RsdSetModalRunner([&](QDialog& dialog) {
            dialog.show();
            step(static_cast<TNacAccessRight_Form&>(dialog));
            if (dialog.isVisible()) dialog.reject();
            return dialog.result();
        });
        // EditAccessRights writes the edited word back after OK, as the tests below show. After
        // Cancel it leaves the word as it was.
        const bool ok =
            TNacAccessRight_Form::EditAccessRights(word, QStringLiteral("Channel List"), 0);
        RsdSetModalRunner(previous);
        return ok;
    }
};

TEST_F(AccessRightsDialog, AnEmptyWordShowsFourClearedBoxesInTheirOrder) {
    TNacAccessRight_Form f(0, QStringLiteral("Channel List"), 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Access Rights for the Channel List"));
    EXPECT_EQ(f.NacAccess_GroupBox->title(), QStringLiteral("     Access Rights    "));
    for (QCheckBox* b : {f.NacAdminHidden_CheckBox, f.NacAdminMdfyPrtct_CheckBox,
                         f.NacUserHidden_CheckBox, f.NacUserMdfyPrtct_CheckBox})
        EXPECT_EQ(state(b), QStringLiteral("off")) << b->text().toStdString();
    // Visibility is read only after show(), since a widget that was never shown reports not
    // visible whatever its own setting.
    f.show();
    EXPECT_FALSE(f.NacFactoryHiddenCheckBox->isVisible());
    EXPECT_FALSE(f.NacFactoryProtectedCheckBox->isVisible());
    EXPECT_LT(f.NacAdminHidden_CheckBox->y(), f.NacAdminMdfyPrtct_CheckBox->y());
    EXPECT_LT(f.NacAdminMdfyPrtct_CheckBox->y(), f.NacUserHidden_CheckBox->y());
    EXPECT_LT(f.NacUserHidden_CheckBox->y(), f.NacUserMdfyPrtct_CheckBox->y());
    // The three buttons stand in a column, OK at the top.
    EXPECT_LT(f.NacOk_BitBtn->y(), f.NacCancel_BitBtn->y());
    EXPECT_LT(f.NacCancel_BitBtn->y(), f.NacHelp_BitBtn->y());
    quint16 word = 0;
    EXPECT_TRUE(run(
        word, [](TNacAccessRight_Form& d) { QTest::mouseClick(d.NacOk_BitBtn, Qt::LeftButton); }));
    EXPECT_EQ(word, 0);
}

TEST_F(AccessRightsDialog, AHigherLevelDisablesTheLowerOneAndOkGivesOnlyWhatIsTicked) {
    // The word 0x41 with last argument 1 opens with administrator hidden ticked and user hidden
    // cleared and disabled. OK returns 0x40: only the ticked level comes back.
    TNacAccessRight_Form f(0x41, QStringLiteral("x"), 1);
    EXPECT_EQ(state(f.NacAdminHidden_CheckBox), QStringLiteral("on"));
    EXPECT_EQ(state(f.NacUserHidden_CheckBox), QStringLiteral("off, disabled"));
    quint16 word = 0x41;
    EXPECT_TRUE(run(
        word, [](TNacAccessRight_Form& d) { QTest::mouseClick(d.NacOk_BitBtn, Qt::LeftButton); }));
    EXPECT_EQ(word, 0x40);
}

TEST_F(AccessRightsDialog, FactoryLockedDisablesBothLocksAndStaysInTheWord) {
    // In 0x12 both lock boxes are cleared and disabled. Ticking user hidden and pressing OK gives
    // 0x11, so the factory part stays while the user lock, which 0x02 names in the text test, is
    // gone.
    TNacAccessRight_Form f(0x12, QStringLiteral("x"), 2);
    EXPECT_EQ(state(f.NacAdminMdfyPrtct_CheckBox), QStringLiteral("off, disabled"));
    EXPECT_EQ(state(f.NacUserMdfyPrtct_CheckBox), QStringLiteral("off, disabled"));
    quint16 word = 0x12;
    EXPECT_TRUE(run(word, [this](TNacAccessRight_Form& d) {
        click(d.NacUserHidden_CheckBox);
        QTest::mouseClick(d.NacOk_BitBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(word, 0x11);
}

TEST_F(AccessRightsDialog, FactoryHiddenIsKeptAsFactoryLockedIs) {
    // 0x0A opens with user locked ticked and both hidden boxes disabled. Ticking administrator
    // locked clears user locked, so the result is the factory hidden level plus administrator
    // locked.
    TNacAccessRight_Form f(0x0A, QStringLiteral("x"), 1);
    EXPECT_EQ(state(f.NacAdminHidden_CheckBox), QStringLiteral("off, disabled"));
    EXPECT_EQ(state(f.NacUserHidden_CheckBox), QStringLiteral("off, disabled"));
    EXPECT_EQ(state(f.NacUserMdfyPrtct_CheckBox), QStringLiteral("on"));
    quint16 word = 0x0A;
    EXPECT_TRUE(run(word, [this](TNacAccessRight_Form& d) {
        click(d.NacAdminMdfyPrtct_CheckBox);
        QTest::mouseClick(d.NacOk_BitBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(word, kAccFactoryHidden | kAccAdminLocked);
}

TEST_F(AccessRightsDialog, TickingAdminLockedOverUserLockedLeavesOnlyAdminLocked) {
    TNacAccessRight_Form f(kAccUserLocked, QStringLiteral("x"), 1);
    EXPECT_EQ(state(f.NacUserMdfyPrtct_CheckBox), QStringLiteral("on"));
    f.show();
    click(f.NacAdminMdfyPrtct_CheckBox);
    EXPECT_EQ(state(f.NacAdminMdfyPrtct_CheckBox), QStringLiteral("on"));
    EXPECT_EQ(state(f.NacUserMdfyPrtct_CheckBox), QStringLiteral("off, disabled"));
    // Unticking the administrator lock enables the user lock again but does not restore its tick.
    click(f.NacAdminMdfyPrtct_CheckBox);
    EXPECT_EQ(state(f.NacUserMdfyPrtct_CheckBox), QStringLiteral("off"));
    // Hiding: the user level clears the administrator level.
    click(f.NacAdminHidden_CheckBox);
    EXPECT_EQ(state(f.NacUserHidden_CheckBox), QStringLiteral("off, disabled"));
    // EditedWord reads the boxes without OK. User locked was cleared by the first click and stayed
    // off, so only administrator hidden is left.
    EXPECT_EQ(f.EditedWord(), kAccAdminHidden);
}

TEST_F(AccessRightsDialog, CancelLeavesTheWordAsItWas) {
    quint16 word = kAccUserHidden;
    // Even after a box has been clicked, Cancel makes run return false and leaves the word
    // untouched.
    EXPECT_FALSE(run(word, [this](TNacAccessRight_Form& d) {
        click(d.NacAdminHidden_CheckBox);
        QTest::mouseClick(d.NacCancel_BitBtn, Qt::LeftButton);
    }));
    EXPECT_EQ(word, kAccUserHidden);
}

TEST_F(AccessRightsDialog, AccessTexts) {
    // Several named levels are joined with " / ". Both 0x08 and 0 give an empty string rather than
    // a placeholder text.
    EXPECT_EQ(TNacAccessRight_Form::AccessRightsText(0x45),
              QStringLiteral("Administrator Hidden / Administrator Locked"));
    EXPECT_EQ(TNacAccessRight_Form::AccessRightsText(0x02), QStringLiteral("User Locked"));
    EXPECT_EQ(TNacAccessRight_Form::AccessRightsText(0x08), QString());
    EXPECT_EQ(TNacAccessRight_Form::AccessRightsText(0x11),
              QStringLiteral("User Hidden / Factory Locked"));
    EXPECT_EQ(TNacAccessRight_Form::AccessRightsText(0), QString());
}

}  // namespace
