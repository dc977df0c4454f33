#pragma once
// TRuvoBrowser: the window history of the main window - the View-menu commands of the
// editor windows in the order in which the windows were first activated, with a current
// position. An item already present keeps its place when its window is activated again
// (the history is the order of first activation, not a stack). The main window reads its
// length when it arranges the windows.

#include <QList>
#include <QPointer>

class QAction;
class TRuvoEditorForm;

class TRuvoBrowser {
  public:
    TRuvoBrowser() = default;
    // Called on every activation of an editor window: records its View-menu command when
    // new and makes it the current position. An editor without one is not recorded.
    void Visit(const TRuvoEditorForm* editor);
    // Appends the item when it is not yet in the history (null is ignored).
    void Add(QAction* menuItem);
    // Takes the item out of the history; the current position is not adjusted.
    void Remove(QAction* menuItem);
    bool Contains(QAction* menuItem) const;
    int Count() const { return static_cast<int>(history_.size()); }
    int Position() const { return position_; }
    QAction* Item(int index) const;

  private:
    QList<QAction*> history_;  // not owned
    int position_ = 0;
};
