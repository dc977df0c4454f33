// End to end: the Phone Link, Address, NET and Keypad Lists edited in their windows are
// programmed into the simulated radio and compared with it through the main window's
// commands; a NET member changed afterwards makes the NET List differ.
#include <QComboBox>

#include "editors/ui/address_editor.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/keypad_editor.h"
#include "editors/ui/net_editor.h"
#include "editors/ui/phone_link_editor.h"
#include "radio_fixture.h"

namespace {

// Rows of the Program/Load/Compare dialog.
enum { rowNets = 4, rowPhoneLinks = 5, rowAddresses = 6, rowKeypad = 7 };

class ListsRadio : public RadioFixture {
  protected:
    // Types the texts into the cells of a new row of an empty grid, from its first column.
    void typeRow(TRuvoEditorForm* window, DataGrid* g, const QStringList& cells) {
        focusEditorGrid(window, g);
        if (g->dataset()->isEmpty()) {
            clickCell(g, 0, 0);
            key(Qt::Key_Insert);
        } else {
            g->setCurrentCell(g->model()->rowCount() - 1, 0);
            key(Qt::Key_Down);
        }
        for (const QString& text : cells) {
            if (!text.isEmpty()) type(text);
            key(Qt::Key_Tab);
        }
        ASSERT_TRUE(g->postPending());
    }
    // Picks an entry of a list cell (Alt+Down, the entry, Tab).
    void choose(DataGrid* g, int row, int column, const QString& entry) {
        ASSERT_TRUE(g->setCurrentCell(row, column));
        key(Qt::Key_Down, Qt::AltModifier);
        auto* combo = qobject_cast<QComboBox*>(g->cellEditor(column)->openEditor());
        ASSERT_NE(combo, nullptr);
        combo->hidePopup();
        combo->setCurrentIndex(combo->findText(entry, Qt::MatchStartsWith));
        key(Qt::Key_Tab);
        ASSERT_TRUE(g->postPending());
    }
};

TEST_F(ListsRadio, EveryListEditedInItsWindowIsProgrammedAndComparedWithTheRadio) {
    auto* links = static_cast<TTelTelecomBookEdit_Form*>(openEditor(ekPhoneLinks));
    typeRow(links, links->TelecomBook_wwDBGrid, {QStringLiteral("Office"), QStringLiteral("0123")});

    auto* addresses = static_cast<TAdbAddressBookEdit_Form*>(openEditor(ekAddresses));
    DataGrid* a = addresses->AddressBook_wwDBGrid;
    typeRow(addresses, a, {QStringLiteral("Base")});
    choose(a, 0, 1, QStringLiteral("SL"));
    a->setCurrentCell(0, 2);
    type(QStringLiteral("1234"));
    key(Qt::Key_Tab);
    ASSERT_TRUE(a->postPending());
    typeRow(addresses, a, {QStringLiteral("Home")});
    choose(a, 1, 1, QStringLiteral("PH"));
    a->setCurrentCell(1, 2);
    type(QStringLiteral("5551234"));
    key(Qt::Key_Tab);
    choose(a, 1, 7, QStringLiteral("Office"));

    auto* nets = static_cast<TfmNetBook*>(openEditor(ekNets));
    typeRow(nets, nets->dgNetBook, {QStringLiteral("Ops"), QStringLiteral("100")});
    typeRow(nets, nets->dgMemberList, {QStringLiteral("ALICE")});
    typeRow(nets, nets->dgMemberList, {QStringLiteral("BOB")});

    auto* keypad = static_cast<TKeyBookEdit_Form*>(openEditor(ekKeypad));
    DataGrid* k = keypad->KeyBk_wwDBGrid;
    focusEditorGrid(keypad, k);
    Dataset& keys = *keypad->KeyTable();
    int key2 = -1;
    for (int r = 0; r < keys.recordCount(); ++r)
        if (keys.rowValue(r, keys.fieldIndex(QStringLiteral("KEY_NAME"))).toBytes() == "Key 2")
            key2 = r;
    ASSERT_GE(key2, 0);
    choose(k, key2, keypad->FirstCustomKeyColumn(), QStringLiteral("Emergency"));
    ASSERT_TRUE(main().Modified());

    const RunSeen programmed = run("ProgramTransceiver_Action");
    ASSERT_EQ(programmed.caption, QStringLiteral("Done"))
        << s.dialogs.shown.join(',').toStdString();
    for (int row : {rowNets, rowPhoneLinks, rowAddresses, rowKeypad})
        EXPECT_EQ(programmed.states.at(row), QStringLiteral("Done")) << row;
    EXPECT_TRUE(s.prompts.boxes.isEmpty()) << s.prompts.boxes.first().text.toStdString();

    const RunSeen same = run("CompareWithTransceiver_Action");
    EXPECT_EQ(same.caption, QStringLiteral("Done"));
    for (int row : {rowNets, rowPhoneLinks, rowAddresses, rowKeypad})
        EXPECT_EQ(same.states.at(row), QStringLiteral("Same")) << row;

    // A member changed in the window: the NET List differs from the radio.
    focusEditorGrid(nets, nets->dgMemberList);
    nets->dgMemberList->setCurrentCell(1, 1);
    type(QStringLiteral("CAROL"));
    ASSERT_TRUE(nets->dgMemberList->postPending());
    const RunSeen differs = run("CompareWithTransceiver_Action");
    EXPECT_EQ(differs.caption, QStringLiteral("Comparing Failed"));
    EXPECT_EQ(differs.states.at(rowNets), QStringLiteral("Different"));
    EXPECT_EQ(differs.states.at(rowAddresses), QStringLiteral("Same"));
}

}  // namespace
