// End to end: a Channel List typed, pasted, sorted and given access rights in its window,
// programmed into the simulated radio and compared with it through the main window's
// commands; a channel edited afterwards makes the Channel List differ.
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "device/programming_engine.h"
#include "device/ui/list_run_dialog.h"
#include "device/wait_services.h"
#include "kelvane/kelvane.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "radio_fixture.h"
#include "support/test_env.h"

namespace {

using ChannelRadio = RadioFixture;

TEST_F(ChannelRadio, AChannelListEditedInItsWindowIsProgrammedAndComparedWithTheRadio) {
    typeChannel(QStringLiteral("Harbour"), QStringLiteral("4125"));
    typeChannel(QStringLiteral("Alpha"), QStringLiteral("2182"), QStringLiteral("2190"));
    // A copy pasted above the first row gets a number.
    clickCell(grid, 0, 0);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    trigger("SortList_Action");
    ASSERT_EQ(column(grid, "LABEL"), (QList<QByteArray>{"Alpha", "Harbour", "Harbour 1"}));
    // The second channel locked for the user.
    clickCell(grid, 1, 0);
    s.dialogs.steps << [](QDialog& dialog) {
        auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("NacUserMdfyPrtct_CheckBox"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        ClickButton(dialog, QStringLiteral("NacOk_BitBtn"));
    };
    trigger("AccessRightsEntry_Action");
    ASSERT_EQ(shown(grid, 1, 4), QStringLiteral("User Locked"));
    EXPECT_TRUE(main().Modified());

    const RunSeen programmed = run("ProgramTransceiver_Action");
    ASSERT_EQ(programmed.caption, QStringLiteral("Done"))
        << s.dialogs.shown.join(',').toStdString();
    EXPECT_EQ(programmed.states.at(2), QStringLiteral("Done"));
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    const RunSeen same = run("CompareWithTransceiver_Action");
    EXPECT_EQ(same.caption, QStringLiteral("Done"));
    EXPECT_EQ(same.states.at(2), QStringLiteral("Same"));

    // The radio keeps what was programmed.
    KlvSaveScenario();
    EXPECT_TRUE(ReadWholeFile(scenario).contains("Harbour 1"));

    // A frequency changed in the window: the Channel List differs from the radio.
    grid->setCurrentCell(2, 1);
    type(QStringLiteral("5000"));
    key(Qt::Key_Up);
    ASSERT_EQ(column(grid, "TX_FREQ"), (QList<QByteArray>{"2182", "4125", "5000"}));
    const RunSeen differs = run("CompareWithTransceiver_Action");
    EXPECT_EQ(differs.caption, QStringLiteral("Comparing Failed"));
    EXPECT_EQ(differs.states.at(2), QStringLiteral("Different"));
    EXPECT_EQ(differs.states.at(0), QStringLiteral("Same"));
}

TEST_F(ChannelRadio, ProgramAndCompareLeaveTheCurrentChannelWhereTheUserLeftIt) {
    typeChannel(QStringLiteral("Alpha"), QStringLiteral("2182"));
    typeChannel(QStringLiteral("Bravo"), QStringLiteral("4125"));
    typeChannel(QStringLiteral("Charlie"), QStringLiteral("6215"));
    clickCell(grid, 1, 0);
    ASSERT_EQ(grid->currentIndex().row(), 1);
    ASSERT_EQ(run("ProgramTransceiver_Action").caption, QStringLiteral("Done"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().data().toString(), QStringLiteral("Bravo"));
    ASSERT_EQ(run("CompareWithTransceiver_Action").caption, QStringLiteral("Done"));
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().data().toString(), QStringLiteral("Bravo"));
}

}  // namespace
