#pragma once
// GridFrozenColumns: the first columns of a list grid held in place while its other
// columns scroll sideways (the Keypad List's key name and characters stay beside its
// custom-key cells). A view of the grid's own model and selection, laid over the grid's
// first columns; its rows scroll with the grid's, and a cell of the grid never hides
// under it. The frozen cells are shown, not edited.

#include <QTableView>

class DataGrid;

class GridFrozenColumns : public QTableView {
    Q_OBJECT
  public:
    GridFrozenColumns(DataGrid* grid, int count);
    int frozenCount() const { return count_; }
    // The width the frozen columns take over the grid's viewport.
    int frozenWidth() const;
    // Follows the grid's column widths, row height and size.
    void updateLayout();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void keepCurrentVisible();

    DataGrid* grid_;
    int count_;
};
