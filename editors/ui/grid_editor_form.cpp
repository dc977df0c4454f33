/*
 * Implements the shared list-editor window: one find dialog per window, held in a QPointer, closed
 * with the window and deleted with it, plus access to the main window's Refresh command and
 * history.
 */
#include "editors/ui/grid_editor_form.h"

#include <QAction>
#include <QCloseEvent>

#include "editors/ui/main_window_access.h"
#include "editors/ui/window_history.h"

TRuvoGridEditorForm::TRuvoGridEditorForm(QWidget* parent) : TRuvoEditorForm(parent) {
    FollowWorkspaceActivation();
}

TRuvoGridEditorForm::~TRuvoGridEditorForm() {
    // The QPointer is null once the dialog is gone, so only a dialog that is still alive is
    // deleted.
    if (findDialog_) delete findDialog_.data();
}

void TRuvoGridEditorForm::ShowFindDialog(const QString& caption,
                                         std::function<void(TRuvoFindDialog&)> onFind) {
    ShowRuvoFindDialog(findDialog_, this, std::move(onFind), this, caption);
}

void TRuvoGridEditorForm::RunMainRefresh() {
    // Each step may yield null; the refresh runs only when the main window, its window, the action
    // and its enabled state all allow it.
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (QWidget* window = main->Window())
            if (auto* refresh = window->findChild<QAction*>(QStringLiteral("Refresh_Action")))
                if (refresh->isEnabled()) refresh->trigger();
}

void TRuvoGridEditorForm::VisitHistory() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Visit(this);
}

void TRuvoGridEditorForm::closeEvent(QCloseEvent* event) {
    // The modeless dialog is closed with its window, so it does not linger.
    if (findDialog_) findDialog_->close();
    TRuvoEditorForm::closeEvent(event);
}
