// The Keypad List window as a user drives it: custom keys chosen in the cells of a key
// close up into its first cells, emptied cells close up, the counts follow every change,
// the "Special" key stays as it is but for Clear List, "Invisible" is never offered, the
// key's name and characters stay in place, and the Edit commands of this list.
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>

#include "editors/ui/book_utilities.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/frozen_columns.h"
#include "editors/ui/keypad_editor.h"
#include "lists_fixture.h"
#include "profile/system_model.h"

namespace {

class KeypadList : public ListsFixture {
  protected:
    void SetUp() override {
        ListsFixture::SetUp();
        window = static_cast<TKeyBookEdit_Form*>(openEditor(ekKeypad));
        ASSERT_NE(window, nullptr);
        keys = window->KeyBk_wwDBGrid;
        focusEditorGrid(window, keys);
    }
    Dataset& table() const { return *window->KeyTable(); }
    int rowOf(const QByteArray& name) const {
        for (int r = 0; r < table().recordCount(); ++r)
            if (table().rowValue(r, table().fieldIndex(QStringLiteral("KEY_NAME"))).toBytes() ==
                name)
                return r;
        return -1;
    }
    int cellColumn(int cell) const { return window->FirstCustomKeyColumn() + cell - 1; }
    // Opens the cell's list (Alt+Down), picks the custom key and leaves the cell with Tab.
    QStringList choose(const QByteArray& key, int cell, const QString& customKey) {
        keys->setCurrentCell(rowOf(key), cellColumn(cell));
        this->key(Qt::Key_Down, Qt::AltModifier);
        auto* combo = qobject_cast<QComboBox*>(keys->cellEditor(cellColumn(cell))->openEditor());
        if (!combo) return {};
        QStringList offered;
        for (int i = 0; i < combo->count(); ++i) offered << combo->itemText(i);
        combo->hidePopup();
        combo->setCurrentIndex(combo->findText(customKey));
        this->key(Qt::Key_Tab);
        return offered;
    }
    QList<QByteArray> cellsOf(const QByteArray& key) const {
        QList<QByteArray> names;
        const int row = rowOf(key);
        for (int c = 1; c <= window->CustomKeyCellCount(); ++c)
            names << table()
                         .rowValue(row,
                                   table().fieldIndex(QStringLiteral("CUSTOM_KEY_NAM%1").arg(c)))
                         .toBytes();
        while (!names.isEmpty() && names.last().isEmpty()) names.removeLast();
        return names;
    }
    qint64 count(const QByteArray& customKey) const {
        Dataset& custom = *window->CustomKeyTable();
        return custom
            .lookupAll(QStringLiteral("CUST_KEY_NAME"), {FieldValue::bytes(customKey)},
                       QStringLiteral("KEY_BK_REF_COUNT"))
            .toInt();
    }

    TKeyBookEdit_Form* window = nullptr;
    DataGrid* keys = nullptr;
};

TEST_F(KeypadList, ShowsTheKeysWithTenMacroKeyCellsAndTheirNamesHeldInPlace) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Keypad List"));
    EXPECT_EQ(table().recordCount(), 18);
    ASSERT_EQ(window->CustomKeyCellCount(), 10);
    EXPECT_EQ(keys->column(0).title, QStringLiteral("Key Name"));
    EXPECT_EQ(keys->column(1).title, QStringLiteral("Upper case~characters"));
    EXPECT_EQ(keys->column(cellColumn(1)).title, QStringLiteral("Macro Key 1"));
    EXPECT_EQ(keys->column(cellColumn(10)).title, QStringLiteral("Macro Key 10"));
    EXPECT_EQ(keys->column(keys->columnCount() - 1).title, QStringLiteral("Access Rights"));
    ASSERT_NE(window->FrozenColumns(), nullptr);
    EXPECT_EQ(window->FrozenColumns()->frozenCount(), 4);
    EXPECT_TRUE(window->FrozenColumns()->isVisible());
    // The frozen columns stay where they are while the custom-key cells scroll under them.
    keys->setCurrentCell(0, cellColumn(10));
    EXPECT_GE(keys->cellRect(0, cellColumn(10)).left(), window->FrozenColumns()->frozenWidth());
    EXPECT_EQ(window->FrozenColumns()->geometry().left(),
              keys->verticalHeader()->width() + keys->frameWidth());
}

TEST_F(KeypadList, AKeyChosenAfterAnEmptyCellLandsInTheFirstEmptyOne) {
    const QStringList offered = choose("Key 2", 1, QStringLiteral("Emergency"));
    // "Invisible" is never offered.
    EXPECT_FALSE(offered.contains(QStringLiteral("Invisible")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Call Base")));
    choose("Key 2", 3, QStringLiteral("Call Base"));
    EXPECT_EQ(cellsOf("Key 2"), (QList<QByteArray>{"Emergency", "Call Base"}));
    EXPECT_EQ(count("Emergency"), 1);
    EXPECT_EQ(count("Call Base"), 1);
    EXPECT_EQ(count("Invisible"), 1);
    EXPECT_TRUE(action("Save_Action")->isEnabled());
    EXPECT_EQ(SyxBookDevice[kBookKeypad]->modified[kBookKeypad], 1);
    EXPECT_EQ(SyxBookDevice[kBookKeypad]->modified[kBookCustomKeys], 1);
}

TEST_F(KeypadList, AnEmptiedCellClosesUpAndItsKeysCountDrops) {
    choose("Key 2", 1, QStringLiteral("Emergency"));
    choose("Key 2", 2, QStringLiteral("Call Base"));
    choose("Key 2", 3, QStringLiteral("Send Position"));
    keys->setCurrentCell(rowOf("Key 2"), cellColumn(2));
    key(Qt::Key_Delete);
    key(Qt::Key_Right);
    EXPECT_EQ(cellsOf("Key 2"), (QList<QByteArray>{"Emergency", "Send Position"}));
    EXPECT_EQ(count("Call Base"), 0);
    // The Delete command does the same.
    keys->setCurrentCell(rowOf("Key 2"), cellColumn(1));
    trigger("Delete_Action");
    EXPECT_EQ(cellsOf("Key 2"), (QList<QByteArray>{"Send Position"}));
    EXPECT_EQ(count("Emergency"), 0);
    EXPECT_EQ(count("Send Position"), 1);
}

TEST_F(KeypadList, ChoosingAnotherKeyMovesTheCountsAcross) {
    choose("Key 4", 1, QStringLiteral("Emergency"));
    choose("Key 4", 1, QStringLiteral("Call Base"));
    EXPECT_EQ(cellsOf("Key 4"), (QList<QByteArray>{"Call Base"}));
    EXPECT_EQ(count("Emergency"), 0);
    EXPECT_EQ(count("Call Base"), 1);
}

TEST_F(KeypadList, TheSpecialKeyIsChangedOnlyByClearList) {
    const int special = rowOf("Special");
    ASSERT_GE(special, 0);
    // Its cells (from the key's own data) cannot be changed through the grid.
    Dataset& t = table();
    t.setRecNo(special + 1);
    t.edit();
    t.fieldByName(QStringLiteral("CUSTOM_KEY_NAM1")).setString("Emergency");
    t.post();
    keys->setCurrentCell(special, cellColumn(1));
    EXPECT_FALSE(keys->model()->index(special, cellColumn(1)).flags() & Qt::ItemIsEditable);
    key(Qt::Key_Delete);
    trigger("Delete_Action");
    EXPECT_EQ(cellsOf("Special"), (QList<QByteArray>{"Emergency"}));
    EXPECT_EQ(count("Emergency"), 1);
    choose("Key 2", 1, QStringLiteral("Emergency"));
    EXPECT_EQ(count("Emergency"), 2);
    s.prompts.answers << mrCancel;
    trigger("ClearList_Action");
    EXPECT_EQ(count("Emergency"), 2);
    s.prompts.answers << mrOk;
    trigger("ClearList_Action");
    EXPECT_EQ(s.prompts.boxes.last().text, QStringLiteral("Clear list contents?"));
    EXPECT_TRUE(cellsOf("Special").isEmpty());
    EXPECT_TRUE(cellsOf("Key 2").isEmpty());
    EXPECT_EQ(count("Emergency"), 0);
    EXPECT_EQ(count("Invisible"), 1);
}

TEST_F(KeypadList, OnlyDeleteClearListAndTheAccessRightsAreOffered) {
    keys->setCurrentCell(0, 0);
    for (const char* n : {"Cut_Action", "Copy_Action", "Paste_Action", "SelectAll_Action",
                          "Find_Action", "SortList_Action"})
        EXPECT_FALSE(action(n)->isEnabled()) << n;
    for (const char* n : {"Delete_Action", "ClearList_Action", "AccessRightsList_Action",
                          "AccessRightsEntry_Action", "AccessRightsField_Action"})
        EXPECT_TRUE(action(n)->isEnabled()) << n;
    // Field access only in the columns before the custom keys.
    keys->setCurrentCell(0, cellColumn(2));
    EXPECT_FALSE(action("AccessRightsField_Action")->isEnabled());
    EXPECT_TRUE(action("AccessRightsEntry_Action")->isEnabled());
    // Cut does nothing here.
    choose("Key 2", 1, QStringLiteral("Emergency"));
    keys->setCurrentCell(rowOf("Key 2"), cellColumn(1));
    s.shortcut(Qt::Key_X);
    EXPECT_EQ(cellsOf("Key 2"), (QList<QByteArray>{"Emergency"}));
    // No rows are inserted.
    keys->setCurrentCell(0, 0);
    key(Qt::Key_Insert);
    EXPECT_EQ(table().recordCount(), 18);
}

// The list's utilities are destroyed with the grid, after the grid's own destructor: by
// then they have let go of it and touch nothing of it.
TEST_F(KeypadList, ClosingTheWindowLeavesTheUtilitiesWithoutTheGridWhileItGoes) {
    TGbkBookUtilities_cls* utilities = window->BookUtilities();
    ASSERT_EQ(utilities->Grid(), keys);
    QPointer<DataGrid> grid = keys;
    DataGrid* heldWhileGoing = keys;
    QObject::connect(keys, &DataGrid::gridDestroying,
                     [&heldWhileGoing, utilities] { heldWhileGoing = utilities->Grid(); });
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(grid.isNull());
    EXPECT_EQ(heldWhileGoing, nullptr);
}

}  // namespace
