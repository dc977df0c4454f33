// The Mode List window as a user drives it: a read-only grid of the radio type's modes
// that no command or key changes or shortens (channels refer to the modes by position),
// the Edit commands off but for Paste, which follows the mode clipboard and appends with
// numbered names up to the maximum of 32 modes.
#include "editors/ui/mode_viewer.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "books_fixture.h"
#include "editors/book_editing.h"
#include "editors/ui/window_history.h"
#include "profile/db_services.h"
#include "profile/system_model.h"
#include "shell/grid_actions.h"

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
    // Puts modes into the mode clipboard (the rows given; none: the current one).
    void fillModeClipboard(const QList<Bookmark>& rows = {}) {
        TGbkBookEditing::CopyRecordsToClipboard(*MdbModeBkEdit_Form->ModeTable(), rows,
                                                *GdbClipboard().Modes);
        // Paste's rule, as the program runs it when idle.
        QuorvUpdatePasteAction(main());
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
    // Every Edit command is off, Delete and the record buttons with them; Paste follows
    // the empty mode clipboard.
    for (const char* off :
         {"Cut_Action", "Copy_Action", "Paste_Action", "Delete_Action", "SelectAll_Action",
          "Find_Action", "SortList_Action", "ClearList_Action", "AccessRightsList_Action",
          "AccessRightsEntry_Action", "AccessRightsField_Action", "RecordFirst_Action",
          "RecordNext_Action", "Refresh_Action"})
        EXPECT_FALSE(action(off)->isEnabled()) << off;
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

TEST_F(ModeViewer, NoCommandOrKeyRemovesOrCopiesAMode) {
    // A channel that allows USB, the first mode.
    addChannels(*channelList()->ChannelTable(), {"CH1"});
    TMdbModeBkEdit_Form* f = openModes();
    DataGrid* g = f->MdbModeBk_wwDBGrid;
    const QList<QByteArray> before = names();
    g->setCurrentCell(0, 0);
    // The commands' keys (Delete, Cut, Copy, Select All) and the grid's own.
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {Qt::Key_D, Qt::ControlModifier},    {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},    {Qt::Key_Insert, Qt::ControlModifier},
        {Qt::Key_A, Qt::ControlModifier},    {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_Delete, Qt::ShiftModifier}, {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ShiftModifier}, {Qt::Key_V, Qt::ControlModifier}};
    for (const auto& [k, mods] : keys) {
        key(k, mods);
        s.shortcut(k);
        QCoreApplication::processEvents();
    }
    // The menu and tool bar commands, and the grid's pop-up menu (the same actions).
    for (const char* name : {"Delete_Action", "Cut_Action", "Copy_Action", "SelectAll_Action"})
        trigger(name);
    const QMenu* popup = QuorvGridPopupMenu(main());
    ASSERT_NE(popup, nullptr);
    for (const QAction* a : popup->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    }
    EXPECT_EQ(names(), before);
    EXPECT_TRUE(GdbClipboard().Modes->isEmpty());
    EXPECT_FALSE(main().Modified());
    EXPECT_EQ(SyxBookDevice[kBookChannel]->modified[kBookMode], 0);
    // The channel keeps its mode.
    const Dataset& channels = *channelList()->ChannelTable();
    EXPECT_EQ(channels.rowValue(0, channels.fieldIndex(QStringLiteral("ALLOWED_MODES"))).toBytes(),
              QByteArray("1"));
}

TEST_F(ModeViewer, ModesInTheModeClipboardArePastedWithNumberedNames) {
    TMdbModeBkEdit_Form* f = openModes();
    DataGrid* g = f->MdbModeBk_wwDBGrid;
    g->setCurrentCell(0, 0);
    fillModeClipboard();
    ASSERT_EQ(GdbClipboard().Modes->recordCount(), 1);
    EXPECT_TRUE(action("Paste_Action")->isEnabled());
    s.shortcut(Qt::Key_V);
    EXPECT_EQ(names().last(), QByteArray("USB 1"));
    s.shortcut(Qt::Key_V);
    EXPECT_EQ(names().last(), QByteArray("USB 3"));
    EXPECT_TRUE(main().Modified());
    EXPECT_EQ(SyxBookDevice[kBookChannel]->modified[kBookMode], 1);
    // The modes channels refer to stay where they were, and none can be deleted.
    EXPECT_EQ(names().first(), QByteArray("USB"));
    EXPECT_FALSE(action("Delete_Action")->isEnabled());
}

TEST_F(ModeViewer, PastingBeyondThirtyTwoModesChangesNothing) {
    TMdbModeBkEdit_Form* f = openModes();
    DataGrid* g = f->MdbModeBk_wwDBGrid;
    // Three modes in the clipboard, pasted while they fit, then once more.
    Dataset& modes = *g->dataset();
    QList<Bookmark> three;
    modes.first();
    for (int i = 0; i < 3; ++i, modes.next()) three << modes.bookmark();
    fillModeClipboard(three);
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
