#include "editors/ui/editor_form.h"

#include <QAction>

#include "editors/ui/main_window_access.h"
#include "profile/system_model.h"

TRuvoEditorForm::TRuvoEditorForm(QWidget* parent) : QWidget(parent) {}

TRuvoEditorForm::~TRuvoEditorForm() {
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
    if (listId < 0 || listId >= kBookCount) return;
    const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[static_cast<size_t>(listId)];
    if (cfg) listAccess = static_cast<quint16>(cfg->listAccess[static_cast<size_t>(listId)]);
}
