/*
 * Records editor windows' View-menu actions in order of first visit and tracks the current index.
 * Visit both adds and repositions. Remove leaves position_ unchanged, so it may then point past
 * the end.
 */
#include "editors/ui/window_history.h"

#include "editors/ui/editor_form.h"

void TRuvoBrowser::Visit(const TRuvoEditorForm* editor) {
    if (!editor || !editor->viewMenuItem) return;
    QAction* item = editor->viewMenuItem.data();
    Add(item);
    // The position is the item's index, whether it was just appended or already present.
    position_ = static_cast<int>(history_.indexOf(item));
}

void TRuvoBrowser::Add(QAction* menuItem) {
    if (!menuItem || history_.contains(menuItem)) return;
    history_.append(menuItem);
}

void TRuvoBrowser::Remove(QAction* menuItem) {
    history_.removeOne(menuItem);
}

bool TRuvoBrowser::Contains(QAction* menuItem) const {
    return history_.contains(menuItem);
}

QAction* TRuvoBrowser::Item(int index) const {
    return index >= 0 && index < history_.size() ? history_.at(index) : nullptr;
}
