/*
 * Builds the record navigation actions, Refresh and the grid pop-up menu, and keeps the enabled
 * state of navigation, Refresh, Delete and Paste in step with the focus. QuorvBuildGridActions
 * runs once while the main window is created, after the Edit actions, the button tool bar and the
 * View menu exist, because it looks them up by object name. The four navigation actions share one
 * move routine, indexed by their position in kNavigation, which acts on the grid that focusedGrid
 * finds. Each focus change, and each pass of the event loop before it waits, re-runs the Paste and
 * data-set update rules.
 */
#include "shell/grid_actions.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QToolBar>

#include "editors/ui/data_grid.h"
#include "editors/ui/editor_form.h"
#include "profile/errors.h"
#include "profile/hints.h"
#include "profile/trace_log.h"
#include "shell/main_window.h"

namespace {

// Object names of First, Prior, Next and Last; the index of each is the step that move gets, and
// QuorvUpdateDatasetActions walks the same list.
const char* const kNavigation[] = {"RecordFirst_Action", "RecordPrior_Action", "RecordNext_Action",
                                   "RecordLast_Action"};

// The grid of the focused control, or of the active editor when the focus is elsewhere
// in it.
DataGrid* focusedGrid(TQuorvMain_Form& main) {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* grid = qobject_cast<DataGrid*>(w)) return grid;
    // Failing that, the active editor's grid is used only when it has exactly one; none or several
    // give null.
    if (TRuvoEditorForm* editor = main.ActiveEditor()) {
        const QList<DataGrid*> grids = editor->findChildren<DataGrid*>();
        if (grids.size() == 1) return grids.first();
    }
    return nullptr;
}

// True only for a non-null grid whose dataset exists, is active and whose model has at least one
// row.
bool hasRecords(const DataGrid* grid) {
    const Dataset* t = grid ? grid->dataset() : nullptr;
    return t && t->active() && grid->model()->rowCount() > 0;
}

void move(TQuorvMain_Form& main, int step) {
    DataGrid* grid = focusedGrid(main);
    if (!hasRecords(grid)) return;
    const int rows = grid->model()->rowCount();
    // No current row (-1) counts as row 0.
    const int current = std::max(grid->currentRow(), 0);
    int row = current;
    // Step 0 goes to the first row, 1 back one, 2 on one, and any other value to the last.
    switch (step) {
        case 0:
            row = 0;
            break;
        case 1:
            row = current - 1;
            break;
        case 2:
            row = current + 1;
            break;
        default:
            row = rows - 1;
            break;
    }
    // Example: 5 rows, current 4, Next gives 5, clamped to 4; that equals the current row, so
    // nothing moves.
    row = std::clamp(row, 0, rows - 1);
    // The current column is kept, or column 0 when none is set.
    if (row != current) grid->setCurrentCell(row, std::max(grid->currentColumn(), 0));
}

QAction* makeAction(TQuorvMain_Form& main, const char* name, const QString& caption,
                    const QString& hint) {
    auto* action = new QAction(caption, &main);
    action->setObjectName(QString::fromLatin1(name));
    RuvoSetHint(action, hint);
    action->setProperty("category", QStringLiteral("Dataset"));
    return action;
}

}  // namespace

void QuorvBuildGridActions(TQuorvMain_Form& main) {
    const QString captions[] = {QStringLiteral("&First"), QStringLiteral("&Prior"),
                                QStringLiteral("&Next"), QStringLiteral("&Last")};
    const QString hints[] = {QStringLiteral("First"), QStringLiteral("Prior"),
                             QStringLiteral("Next"), QStringLiteral("Last")};
    QAction* del = main.ActionNamed(QStringLiteral("Delete_Action"));
    if (del) del->setProperty("category", QStringLiteral("Dataset"));
    QToolBar* bar = main.ButtonToolBar();
    // Each button goes before Delete, giving Find | First Prior Next Last | Delete; with no Delete
    // action, insertAction appends them.
    for (int i = 0; i < 4; ++i) {
        QAction* a = makeAction(main, kNavigation[i], captions[i], hints[i]);
        // Disabled until the update rule sees a grid with records.
        a->setEnabled(false);
        // The index i is passed as the step, so the array order decides which move each action
        // makes.
        QObject::connect(a, &QAction::triggered, &main,
                         [&main, i] { main.Guard([&main, i] { move(main, i); }); });
        if (bar) bar->insertAction(del, a);
    }
    if (bar && del) bar->insertSeparator(del);
    // Refresh has no button on the tool bar; the View menu offers it.
    QAction* refresh =
        makeAction(main, "Refresh_Action", QStringLiteral("&Refresh"), QStringLiteral("Refresh"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    QObject::connect(refresh, &QAction::triggered, &main, [&main] {
        main.Guard([&main] {
            DataGrid* grid = focusedGrid(main);
            Dataset* t = grid ? grid->dataset() : nullptr;
            // Refresh runs only for an active dataset and only when the grid's postPending call
            // returns true.
            if (!t || !t->active() || !grid->postPending()) return;
            t->refresh();
        });
    });
    if (QMenu* view = main.findChild<QMenu*>(QStringLiteral("View_Menu"))) {
        view->addSeparator();
        view->addAction(refresh);
    }

    // Owned by the main window and found again through QuorvGridPopupMenu by its object name.
    auto* popup = new QMenu(&main);
    popup->setObjectName(QStringLiteral("QuorvGrid_PopupMenu"));
    // The Edit actions themselves are added, so the pop-up shows their current enabled state and
    // routes through the same commands.
    for (const char* n : {"Cut_Action", "Copy_Action", "Paste_Action", "Delete_Action"})
        if (QAction* a = main.ActionNamed(QString::fromLatin1(n))) popup->addAction(a);
    popup->addSeparator();
    if (QAction* a = main.ActionNamed(QStringLiteral("SelectAll_Action"))) popup->addAction(a);

    // (Not while the main window takes its workspace down.)
    auto update = [&main, area = QPointer<QMdiArea>(main.Workspace())] {
        // The QPointer empties once the workspace is destroyed, which stops the updates from then
        // on.
        if (!area) return;
        QuorvUpdatePasteAction(main);
        QuorvUpdateDatasetActions(main);
    };
    // The main window is the context of both connections, so they end with it.
    QObject::connect(qApp, &QApplication::focusChanged, &main, update);
    if (QAbstractEventDispatcher* idle = QAbstractEventDispatcher::instance())
        QObject::connect(idle, &QAbstractEventDispatcher::aboutToBlock, &main, update);
}

void QuorvUpdateDatasetActions(TQuorvMain_Form& main) {
    TRuvoEditorForm* active = main.ActiveEditor();
    // The Modes editor, while active, sets Delete, the navigation actions and Refresh from its
    // editEnabled flag.
    if (active && active == main.Editor(ekModes)) {
        for (const char* n : {"Delete_Action", "RecordFirst_Action", "RecordPrior_Action",
                              "RecordNext_Action", "RecordLast_Action", "Refresh_Action"})
            if (QAction* a = main.ActionNamed(QString::fromLatin1(n)))
                a->setEnabled(active->editEnabled);
        return;
    }
    // Otherwise Delete is left alone and the others follow whether the focused grid has records.
    const bool records = hasRecords(focusedGrid(main));
    for (const char* n : kNavigation)
        if (QAction* a = main.ActionNamed(QString::fromLatin1(n))) a->setEnabled(records);
    if (QAction* a = main.ActionNamed(QStringLiteral("Refresh_Action"))) a->setEnabled(records);
}

void QuorvUpdatePasteAction(TQuorvMain_Form& main) {
    TRuvoEditorForm* editor = main.ActiveEditor();
    // With no active editor or no clipboard tables Paste keeps whatever state it had.
    if (!editor || editor->clipboardTables.isEmpty()) return;
    const Dataset* source = editor->PasteSourceTable();
    bool filled = false;
    // A RuvoException while reading the source is logged and leaves Paste disabled.
    try {
        filled = source && source->active() && source->recordCount() > 0;
    } catch (const RuvoException& e) {
        GmnLog(kLogError, QStringLiteral("Paste state: ") + e.message());
    }
    if (QAction* paste = main.ActionNamed(QStringLiteral("Paste_Action")))
        paste->setEnabled(filled);
}

QMenu* QuorvGridPopupMenu(TQuorvMain_Form& main) {
    // Only direct children of the main window are searched; null if the grid actions were never
    // built.
    return main.findChild<QMenu*>(QStringLiteral("QuorvGrid_PopupMenu"),
                                  Qt::FindDirectChildrenOnly);
}
