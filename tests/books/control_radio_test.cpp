// End to end: a Control List changed in its window - a text, a number, a list entry, a
// memo, a self address and an item's access word - is programmed into the simulated radio
// and compared with it "Same"; a change made afterwards makes the Control List differ.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "editors/ui/edit_address_dialog.h"
#include "radio_fixture.h"

namespace {

using ControlRadio = RadioFixture;

TEST_F(ControlRadio, AControlListEditedInItsWindowIsProgrammedAndComparedWithTheRadio) {
    openControls();
    typeOver(1, QStringLiteral("HARBOUR"));
    typeOver(19, QStringLiteral("20"));
    focusItem(33);
    key(Qt::Key_Down);  // Selcall Lockout On
    typeOver(135, QStringLiteral("HELLO\nWORLD"));
    typeOver(200, QStringLiteral("CALL THE HARBOUR"));
    focusItem(108);
    s.dialogs.steps << [](QDialog& d) {
        auto& dialog = dynamic_cast<TCtrEditAddressDialog&>(d);
        QTest::keyClicks(dialog.SelfidEdit, QStringLiteral("1234"));
        QTest::keyClicks(dialog.NetBox->lineEdit(), QStringLiteral("all"));
        QTest::mouseClick(dialog.CtrEditAddressOkBtn, Qt::LeftButton);
    };
    key(Qt::Key_Return);
    focusItem(70);
    s.dialogs.steps << [](QDialog& dialog) {
        ClickRadio(dialog.findChild<QCheckBox*>(QStringLiteral("NacUserMdfyPrtct_CheckBox")));
        ClickButton(dialog, QStringLiteral("NacOk_BitBtn"));
    };
    trigger("AccessRightsEntry_Action");
    ASSERT_EQ(stored(1), QByteArray("HARBOUR"));
    ASSERT_EQ(stored(19), QByteArray("20"));
    ASSERT_EQ(stored(33), QByteArray("1"));
    ASSERT_EQ(stored(135), QByteArray("HELLO\x03WORLD\x03"));
    ASSERT_EQ(stored(200), QByteArray("CALL THE HARBOUR"));
    ASSERT_EQ(stored(108), QByteArray("1234/all"));
    ASSERT_EQ(storedWord(70), kAccUserLocked);

    const RunSeen programmed = run("ProgramTransceiver_Action");
    ASSERT_EQ(programmed.caption, QStringLiteral("Done"))
        << s.dialogs.shown.join(',').toStdString();
    EXPECT_EQ(programmed.states.at(0), QStringLiteral("Done"));
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    const RunSeen same = run("CompareWithTransceiver_Action");
    EXPECT_EQ(same.caption, QStringLiteral("Done"));
    EXPECT_EQ(same.states.at(0), QStringLiteral("Same"));

    // The radio keeps what was programmed.
    KlvSaveScenario();
    EXPECT_TRUE(ReadWholeFile(scenario).contains("HARBOUR"));

    // The radio name changed in the window: the Control List differs from the radio.
    openControls();
    typeOver(1, QStringLiteral("PORT"));
    leave();
    ASSERT_EQ(stored(1), QByteArray("PORT"));
    const RunSeen differs = run("CompareWithTransceiver_Action");
    EXPECT_EQ(differs.caption, QStringLiteral("Comparing Failed"));
    EXPECT_EQ(differs.states.at(0), QStringLiteral("Different"));
}

}  // namespace
