/*
 * Implements the incremental-search box: each edit the user types moves the grid to the first row
 * of the named field's column that starts with the text, and row-moving keys are passed on to the
 * grid.
 */
#include "editors/ui/incremental_search.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "editors/ui/data_grid.h"

GridIncrementalSearch::GridIncrementalSearch(DataGrid* grid, const QString& fieldName,
                                             QWidget* parent)
    : QLineEdit(parent), grid_(grid), fieldName_(fieldName) {
    // textEdited fires only for user typing, so setText calls do not move the grid.
    connect(this, &QLineEdit::textEdited, this, &GridIncrementalSearch::search);
}

void GridIncrementalSearch::search(const QString& text) {
    // Erasing the text to empty leaves the grid where it is.
    if (!grid_ || text.isEmpty()) return;
    if (!grid_->locatePrefix(grid_->columnOf(fieldName_), text)) emit notFound(text);
}

void GridIncrementalSearch::keyPressEvent(QKeyEvent* event) {
    if (grid_) {
        switch (event->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown: {
                // The search moves through the list; it never appends to it.
                if (event->key() == Qt::Key_Down &&
                    grid_->currentRow() + 1 >= grid_->model()->rowCount())
                    return;
                QKeyEvent again(QEvent::KeyPress, event->key(), event->modifiers());
                // A copy of the key is sent so that the grid's own navigation moves the row while
                // the box keeps the focus.
                QCoreApplication::sendEvent(grid_, &again);
                return;
            }
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter ends the search by moving the focus to the grid; the key is not passed on.
                grid_->setFocus(Qt::OtherFocusReason);
                return;
            default:
                break;
        }
    }
    QLineEdit::keyPressEvent(event);
}
