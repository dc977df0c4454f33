/*
 * Implements the base editor window's defaults and its link to the main window's workspace.
 * FollowWorkspaceActivation connects the workspace's activation signal to subWindowActivated,
 * which tracks active_ and calls the activated, deactivated or reactivated hook. showEvent does
 * the first-show setup once, and the destructor tells the main window the editor is gone. Most
 * virtual operations here are empty defaults for subclasses to replace.
 */
#include "editors/ui/editor_form.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProxyStyle>

#include "editors/ui/book_utilities.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/window_history.h"
#include "profile/system_model.h"

namespace {

class KeepTitleBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // A nonzero answer to this one hint makes a maximised subwindow draw its own title bar;
        // every other hint is answered by the base style.
        if (hint == QStyle::SH_Workspace_FillSpaceOnMaximize) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TRuvoEditorForm::TRuvoEditorForm(QWidget* parent) : QWidget(parent) {}

void TRuvoEditorForm::FollowWorkspaceActivation() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (QMdiArea* area = main->Workspace())
            connect(area, &QMdiArea::subWindowActivated, this, &TRuvoEditorForm::subWindowActivated,
                    Qt::UniqueConnection);
}

void TRuvoEditorForm::subWindowActivated(QMdiSubWindow* window) {
    // No window: the main window lost the focus to a dialog or a box; nothing changes.
    if (!window) return;
    const bool now = window->widget() == this;
    // Three cases of (this window now, active before): both gives a reactivation, only now gives
    // an activation, only before gives a deactivation. A switch between two other windows calls
    // nothing.
    if (now && active_) {
        EditorReactivated();
    } else if (now) {
        active_ = true;
        EditorActivated();
    } else if (active_) {
        active_ = false;
        EditorDeactivated();
    }
}

void TRuvoEditorForm::KeepTitleBar(QMdiSubWindow* window) {
    // One style object is shared by every list window and made on first use; it has no parent, so
    // no window's deletion takes it along.
    static QPointer<KeepTitleBarStyle> style;
    if (!style) style = new KeepTitleBarStyle;
    // The comparison keeps a window that already has the style from having it set again.
    if (window && window->style() != style) window->setStyle(style);
}

void TRuvoEditorForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // Once only: setting the style again would bring a minimised window back up.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) KeepTitleBar(sub);
    TGbkBookUtilities_cls::RestoreEditorWindowState(this);
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Add(viewMenuItem);
    FirstShown();
}

TRuvoEditorForm::~TRuvoEditorForm() {
    // The tables are not owned, so only the list is emptied before the main window is told the
    // editor is gone.
    clipboardTables.clear();
    if (TRuvoMainWindowAccess* main = RuvoMainWindow()) main->EditorDestroyed(this);
}

bool TRuvoEditorForm::CellMustBeGreyOut(const QString& fieldName) const {
    (void)fieldName;
    return false;
}

void TRuvoEditorForm::StartRecAccessDlg() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow()) main->AccessRightsEntry();
}

void TRuvoEditorForm::InitRecViewDlg(QWidget* dialogForm) {
    if (!dialogForm) return;
    if (TRuvoMainWindowAccess* main = RuvoMainWindow()) {
        const QPoint origin = main->Window()->geometry().topLeft();
        dialogForm->move(origin + QPoint(20, 20));
    }
    dialogForm->setWindowTitle(windowTitle() + QStringLiteral(" detailed view"));
}

bool TRuvoEditorForm::EditCommandAvailable(TRuvoEditCommand command) const {
    (void)command;
    return false;
}

void TRuvoEditorForm::RunEditCommand(TRuvoEditCommand command) {
    (void)command;
}

Dataset* TRuvoEditorForm::PasteSourceTable() const {
    return clipboardTables.isEmpty() ? nullptr : clipboardTables.first();
}

void TRuvoEditorForm::EnableGridEditing() {}

bool TRuvoEditorForm::CheckBeforeViewCommand() {
    return true;
}

void TRuvoEditorForm::LoadListAccess(int listId) {
    // An id outside the books, or a book with no device configuration, leaves listAccess as it
    // was.
    if (listId < 0 || listId >= kBookCount) return;
    const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[static_cast<size_t>(listId)];
    if (cfg) listAccess = static_cast<quint16>(cfg->listAccess[static_cast<size_t>(listId)]);
}
