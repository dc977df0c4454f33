#pragma once
// TRuvoGridEditorForm: what the list editor windows made on demand share beyond the
// editor base:
// - they follow the main window's active window (the base's activation steps);
// - their first show (the editor base's) applies their window state, keeps their title
//   bar when maximised and records their View command in the window history;
// - one find dialog per window, made on first use and closed with the window;
// - the main window's Refresh after an activation.
// A window of this kind is an MDI child of the main window's workspace.

#include <QPointer>
#include <functional>

#include "editors/ui/editor_form.h"
#include "editors/ui/find_dialog.h"

class TRuvoGridEditorForm : public TRuvoEditorForm {
    Q_OBJECT
  public:
    explicit TRuvoGridEditorForm(QWidget* parent = nullptr);
    ~TRuvoGridEditorForm() override;

    using TRuvoEditorForm::IsActiveEditor;
    TRuvoFindDialog* FindDialog() const { return findDialog_; }

  protected:
    // Shows the window's find dialog with the caption; Find Next calls onFind.
    void ShowFindDialog(const QString& caption, std::function<void(TRuvoFindDialog&)> onFind);
    // Runs the main window's Refresh command (the focused list read again), when enabled.
    void RunMainRefresh();
    // Records a visit of the window in the main window's history.
    void VisitHistory();

    void closeEvent(QCloseEvent* event) override;

  private:
    QPointer<TRuvoFindDialog> findDialog_;
};
