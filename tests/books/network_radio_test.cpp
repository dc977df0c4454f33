// End to end: a Network List with channel lists and a 3G ALE network edited in its window,
// programmed into the simulated radio and compared with it through the main window's
// commands; a channel entry's mode changed afterwards makes the Network List differ.
#include "network_fixture.h"
#include "radio_fixture.h"

namespace {

using NetworkRadio = NetworkWindowFixture<RadioFixture>;

TEST_F(NetworkRadio, ANetworkListEditedInItsWindowIsProgrammedAndComparedWithTheRadio) {
    addChannel("C1", "USB/LSB/USBW", 4000);
    addChannel("C2", "USB/USBW", 5000);
    ASSERT_NE(openNetworks(), nullptr);
    typeNetwork(QStringLiteral("North"));
    chooseCallSystem(0, QStringLiteral("ALE/ZARN"));
    typeEntry(QStringLiteral("C1"));
    typeEntry(QStringLiteral("1...20"));
    typeNetwork(QStringLiteral("Wide"));
    chooseCallSystem(1, QStringLiteral("3G ALE"));
    typeEntry(QStringLiteral("C2"));
    typeEntry(QStringLiteral("C1"));
    add3G("Wide", {"12=ALPHA,", "13=BRAVO,"}, false);
    ASSERT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"USBW", "USBW"}));
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    const RunSeen programmed = run("ProgramTransceiver_Action");
    ASSERT_EQ(programmed.caption, QStringLiteral("Done"))
        << s.dialogs.shown.join(',').toStdString();
    EXPECT_EQ(programmed.states.at(3), QStringLiteral("Done"));
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    const RunSeen same = run("CompareWithTransceiver_Action");
    EXPECT_EQ(same.caption, QStringLiteral("Done"));
    EXPECT_EQ(same.states.at(3), QStringLiteral("Same"));

    // Another mode for the first network's channel: the Network List differs.
    focusEditorGrid(window, nets);
    nets->setCurrentCell(0, ncName);
    pick(openList(entries, 0, ccMode), QStringLiteral("LSB"));
    entries->postPending();
    ASSERT_EQ(entryColumn("SCAN_MODE_NAME"), (QList<QByteArray>{"LSB", "USB"}));
    const RunSeen differs = run("CompareWithTransceiver_Action");
    EXPECT_EQ(differs.caption, QStringLiteral("Comparing Failed"));
    EXPECT_EQ(differs.states.at(3), QStringLiteral("Different"));
}

}  // namespace
