#include "editors/ui/grid_editor_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProxyStyle>

#include "editors/ui/book_utilities.h"
#include "editors/ui/main_window_access.h"
#include "editors/ui/window_history.h"

namespace {

// A maximised list window keeps its own title bar inside the workspace: its buttons do
// not move into the main window's menu bar and its caption is not merged into the main
// window's.
class KeepTitleBarStyle : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Workspace_FillSpaceOnMaximize) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

void RuvoKeepTitleBar(QMdiSubWindow* window) {
    static QPointer<KeepTitleBarStyle> style;
    if (!style) style = new KeepTitleBarStyle;
    if (window && window->style() != style) window->setStyle(style);
}

TRuvoGridEditorForm::TRuvoGridEditorForm(QWidget* parent) : TRuvoEditorForm(parent) {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (QMdiArea* area = main->Workspace())
            connect(area, &QMdiArea::subWindowActivated, this,
                    &TRuvoGridEditorForm::subWindowActivated);
}

TRuvoGridEditorForm::~TRuvoGridEditorForm() {
    if (findDialog_) delete findDialog_.data();
}

void TRuvoGridEditorForm::subWindowActivated(QMdiSubWindow* window) {
    // No window: the main window lost the focus to a dialog or a box; nothing changes.
    if (!window) return;
    const bool now = window->widget() == this;
    if (now && !active_) {
        active_ = true;
        EditorActivated();
    } else if (!now && active_) {
        active_ = false;
        EditorDeactivated();
    }
}

void TRuvoGridEditorForm::ShowFindDialog(const QString& caption,
                                         std::function<void(TRuvoFindDialog&)> onFind) {
    ShowRuvoFindDialog(findDialog_, this, std::move(onFind), this, caption);
}

void TRuvoGridEditorForm::RunMainRefresh() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (QWidget* window = main->Window())
            if (auto* refresh = window->findChild<QAction*>(QStringLiteral("Refresh_Action")))
                if (refresh->isEnabled()) refresh->trigger();
}

void TRuvoGridEditorForm::VisitHistory() {
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Visit(this);
}

void TRuvoGridEditorForm::showEvent(QShowEvent* event) {
    TRuvoEditorForm::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // The window history learns of the window once its View command is known.
    if (TRuvoMainWindowAccess* main = RuvoMainWindow())
        if (TRuvoBrowser* history = main->Browser()) history->Add(viewMenuItem);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        RuvoKeepTitleBar(sub);
        TGbkBookUtilities_cls::RestoreEditorWindowState(this);
    }
}

void TRuvoGridEditorForm::closeEvent(QCloseEvent* event) {
    if (findDialog_) findDialog_->close();
    TRuvoEditorForm::closeEvent(event);
}
