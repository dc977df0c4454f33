// The Mode List window as a user drives it: a read-only grid of the radio type's modes,
// the Edit commands off but for Paste (following the mode clipboard) and Delete, its own
// copy and paste with numbered names and the maximum of 32 modes.
#include "editors/ui/mode_viewer.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "books_fixture.h"
#include "editors/ui/window_history.h"
#include "profile/db_services.h"
#include "profile/system_model.h"

namespace {

class ModeViewer : public BooksFixture {
  protected:
    TMdbModeBkEdit_Form* openModes() {
        trigger("ViewModes_Action");
        QCoreApplication::processEvents();
        TMdbModeBkEdit_Form* f = MdbModeBkEdit_Form;
        if (f) {
            QApplication::setActiveWindow(&main());
            main().Workspace()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
            f->MdbModeBk_wwDBGrid->setFocus();
            QCoreApplication::processEvents();
        }
        return f;
    }
    QList<QByteArray> names() const {
        return column(MdbModeBkEdit_Form->MdbModeBk_wwDBGrid, "MODE_NAME");
    }
};

TEST_F(ModeViewer, ShowsTheRadioTypesModesReadOnlyWithTheEditCommandsOff) {
    ASSERT_TRUE(action("ViewModes_Action")->isEnabled());
    TMdbModeBkEdit_Form* f = openModes();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Mode List"));
    EXPECT_TRUE(main().Browser()->Contains(action("ViewModes_Action")));
    DataGrid* g = f->MdbModeBk_wwDBGrid;
    const int count = g->dataset()->recordCount();
    EXPECT_EQ(count, 13);  // Kelo's mode set
    EXPECT_EQ(shown(g, 0, 0), QStringLiteral("USB"));
    EXPECT_EQ(shown(g, 1, 1), QStringLiteral("LSB"));
    EXPECT_EQ(shown(g, 2, 1), QStringLiteral("AM"));
    EXPECT_EQ(shown(g, 0, 2), QStringLiteral("2700"));  // the width, not a list index
    EXPECT_EQ(shown(g, 0, 3), QStringLiteral("1650"));
    for (const char* off :
         {"Cut_Action", "Copy_Action", "Paste_Action", "SelectAll_Action", "Find_Action",
          "SortList_Action", "ClearList_Action", "AccessRightsList_Action",
          "AccessRightsEntry_Action", "AccessRightsField_Action"})
        EXPECT_FALSE(action(off)->isEnabled()) << off;
    EXPECT_TRUE(action("Delete_Action")->isEnabled());
    EXPECT_TRUE(action("RecordNext_Action")->isEnabled());
    // Nothing is typed, inserted or appended.
    g->setCurrentCell(count - 1, 0);
    type(QStringLiteral("x"));
    key(Qt::Key_Insert);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(g->dataset()->recordCount(), count);
    EXPECT_EQ(g->dataset()->state(), DataSetState::dsBrowse);
    EXPECT_EQ(names().last(), QByteArray("CW"));
    EXPECT_FALSE(main().Modified());
}

TEST_F(ModeViewer, ACopiedModeIsPastedWithANumberedName) {
    TMdbModeBkEdit_Form* f = openModes();
    DataGrid* g = f->MdbModeBk_wwDBGrid;
    g->setCurrentCell(0, 0);
    key(Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(GdbClipboard().Modes->recordCount(), 1);
    EXPECT_TRUE(action("Paste_Action")->isEnabled());
    s.shortcut(Qt::Key_V);
    EXPECT_EQ(names().last(), QByteArray("USB 1"));
    s.shortcut(Qt::Key_V);
    EXPECT_EQ(names().last(), QByteArray("USB 3"));
    EXPECT_TRUE(main().Modified());
    EXPECT_EQ(SyxBookDevice[kBookChannel]->modified[kBookMode], 1);
    // The modes channels refer to stay where they were.
    EXPECT_EQ(names().first(), QByteArray("USB"));
    // Delete takes the current mode.
    const int count = g->dataset()->recordCount();
    g->setCurrentCell(count - 1, 0);
    trigger("Delete_Action");
    EXPECT_EQ(g->dataset()->recordCount(), count - 1);
    EXPECT_EQ(names().last(), QByteArray("USB 1"));
}

TEST_F(ModeViewer, PastingBeyondThirtyTwoModesChangesNothing) {
    TMdbModeBkEdit_Form* f = openModes();
    DataGrid* g = f->MdbModeBk_wwDBGrid;
    // Three modes copied (selected with Shift), pasted while they fit, then once more.
    g->setCurrentCell(0, 0);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(GdbClipboard().Modes->recordCount(), 3);
    while (g->dataset()->recordCount() < 30) {
        const int before = g->dataset()->recordCount();
        s.shortcut(Qt::Key_V);
        ASSERT_EQ(g->dataset()->recordCount(), before + 3);
    }
    // 31 + 3 do not fit.
    ASSERT_EQ(g->dataset()->recordCount(), 31);
    ASSERT_TRUE(s.prompts.boxes.isEmpty());
    s.shortcut(Qt::Key_V);
    EXPECT_EQ(g->dataset()->recordCount(), 31);
    ASSERT_EQ(s.prompts.boxes.size(), 1);
    EXPECT_EQ(s.prompts.boxes[0].text,
              QStringLiteral("The maximum number of records you can paste into the list is 32"));
}

class PaskModeViewer : public ModeViewer {
  protected:
    QStringList settings() const override {
        return {QStringLiteral("[Transceiver]"), QStringLiteral("PromptForTransceiverType=0"),
                QStringLiteral("DefaultTransceiverType=0")};
    }
};

TEST_F(PaskModeViewer, APaskProfileShowsNoAmMode) {
    ASSERT_EQ(SyxRadioType->currentName, QStringLiteral("Pask"));
    // An empty Mode List (the profile's lists as a new profile holds them).
    TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel];
    if (Dataset* modes = cfg->workTables[kBookMode]) modes->emptyTable();
    TMdbModeBkEdit_Form* f = openModes();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(names().isEmpty());
    for (int r = 0; r < names().size(); ++r)
        EXPECT_NE(shown(f->MdbModeBk_wwDBGrid, r, 1), QStringLiteral("AM")) << r;
}

}  // namespace
