#pragma once
// The grid in which every list editor shows and edits its list: a table view over a
// dataset (through DataGridModel) whose current row is the dataset's cursor. The editor
// declares the columns (titles, widths, formats, cell editors) and supplies its rules
// (greyed cells, cell styles, key handling, multi-selection, error display); the grid
// gives the behaviour that all lists share:
// - moving to another row posts the record being edited (or drops a new record the user
//   did not touch); a refused post is shown through the error handler and the grid stays
//   on the record, still in edit;
// - Enter acts as Tab: the next cell, wrapping to the next row; Insert inserts a record
//   before the current one; Down on the last row appends one; Esc cancels the edit;
//   Alt+Down opens the current cell's list or dialog;
// - greyed cells are drawn in the inactive-caption colour and never take the focus;
// - rows are selected with Shift and Ctrl while the editor's rule allows it;
// - a click on a column title moves to that column and is passed on (the editors open
//   their find dialog);
// - a pending edit is posted when the focus leaves the grid or its window is deactivated.

#include <QPointer>
#include <QTableView>
#include <functional>

#include "editors/ui/data_grid_model.h"

class GridCellEditor;
class RuvoException;

class DataGrid : public QTableView {
    Q_OBJECT
  public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // ---- set-up
    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return model_->dataset(); }
    DataGridModel* gridModel() const { return model_; }
    // Adds a column and returns its number; the grid takes the column's cell editor over
    // (a column without one gets a text edit as long as its field).
    int addColumn(GridColumn column);
    void setColumns(const QList<GridColumn>& columns);
    int columnCount() const { return model_->columnCount(); }
    const GridColumn& column(int c) const { return model_->column(c); }
    int columnOf(const QString& fieldName) const { return model_->columnOf(fieldName); }
    QString fieldNameOf(int c) const;
    GridCellEditor* cellEditor(int c) const;
    void setColumnVisible(int c, bool visible);
    void setColumnReadOnly(int c, bool readOnly);
    void setColumnTitle(int c, const QString& title);
    // Widths in characters of the grid's font, as the columns declare them.
    int charactersToPixels(int characters) const;
    // Sizes the columns from the grid's client width (its viewport's): called whenever
    // that width changes (the window resized or maximised, the vertical scroll bar shown
    // or hidden) and after the columns or the dataset are set. Without it the columns
    // keep their declared widths.
    std::function<void(int clientWidth)> columnSizer;
    void sizeColumns();
    // The width that shows the column's title (every line of it, in the header's font),
    // its usual texts and the items of its list cell (in the grid's font) and the
    // characters it declares.
    int neededWidth(int c) const;
    // Sizes the columns as every list editor does from its columnSizer: each column of
    // `shares` gets its width, never less than it needs; the column `rest` takes what the
    // others leave, never less than it needs, so that the list ends at the grid's edge
    // while there is room (else the grid scrolls rather than cut a text).
    struct ColumnShare {
        int column;
        int width;  // in pixels, commonly a percentage of the client width
    };
    void fitColumns(int clientWidth, const QList<ColumnShare>& shares, int rest);
    void setEditable(bool on);
    bool isEditable() const { return model_->editable(); }
    void setInsertAllowed(bool on) { insertAllowed_ = on; }
    bool insertAllowed() const { return insertAllowed_; }
    void setMultiSelect(bool on);
    bool multiSelect() const { return multiSelect_; }

    // ---- the editor's rules
    // True when the cell does not apply to its row: drawn greyed, never focused, not
    // editable. The base asks greyOutRule.
    virtual bool CellMustBeGreyOut(int row, int column) const;
    std::function<bool(int row, int column)> greyOutRule;
    // Cells that take the focus but cannot be changed in their row (a field that does not
    // apply while another is empty, a key that cannot be changed). Drawn as usual.
    std::function<bool(int row, int column)> readOnlyRule;
    // Bold, italic or coloured cells.
    std::function<void(int row, int column, GridCellStyle& style)> cellStyleRule;
    // Sees every key of the grid first; true when it handled the key.
    std::function<bool(QKeyEvent& key)> keyDownHook;
    // Whether rows may be selected now (with multi-selection on); by default while the
    // dataset is browsing.
    std::function<bool()> canMultiSelect;
    // Runs when the current cell of a record being edited or inserted is about to be left
    // (for another cell or row, or before the record is posted because the focus or the
    // window goes), after the cell editor's text is written: the editor's rules of that
    // cell. False keeps the grid on the cell.
    std::function<bool(int row, int column)> cellLeaving;
    // Shows an error of the dataset: a refused post ("Key violation."), an insert beyond
    // the list's maximum, a value that is not a number. By default a message box with
    // the error's text; silent errors (EAbort) are never shown.
    std::function<void(const RuvoException& error)> errorHandler;
    // Shows an error through the error handler (the grid's own errors go there too).
    void reportError(const std::exception& error);
    // The colour of greyed cells.
    static QColor inactiveCaptionColour();
    // Draws every cell again (after something the rules depend on changed).
    void refreshCells() { model_->refreshCells(); }

    // ---- current cell and selection
    int currentRow() const;
    int currentColumn() const;
    // Moves the current cell as the user would (posting the record left); false when
    // the grid stays where it was.
    bool setCurrentCell(int row, int column);
    bool setCurrentColumn(int column) { return setCurrentCell(currentRow(), column); }
    bool cellCanTakeFocus(int row, int column) const;
    // The selected rows in the view's order, and their records.
    QList<int> selectedRows() const;
    QList<Bookmark> selectedBookmarks() const;
    void selectCurrentRow();
    // The cell's rectangle in the grid's viewport (to place a pop-up over it).
    QRect cellRect(int row, int column) const;
    // True while the grid's dataset holds a record the grid inserted and nobody has
    // changed yet: it is dropped when left, and is no entry of the list yet.
    bool newRecordUntouched() const;

    // ---- actions of the keys, also for the editors
    bool moveToNextCell(bool forward);
    bool moveDown();
    bool insertRecord();
    bool appendRecord();
    // Writes the open cell editor's text into the record; false when it is refused (the
    // cell editor stays open).
    bool commitCellEditor();
    // Commits the cell editor and posts the record; false with the error shown.
    bool postPending();
    void cancelPending();
    bool dropDownCurrentCell();
    // Goes to the first row whose text in the column starts with the text, ignoring
    // letter case (the incremental search).
    bool locatePrefix(int column, const QString& text);

  signals:
    void titleClicked(int column);
    void currentCellChanged(int row, int column, int previousRow, int previousColumn);
    // The user changed a cell.
    void cellEdited(int row, int column);
    void stateChanged(int state);
    // The grid is being destroyed: sent first thing in its destructor, while it is still a
    // grid, so that helpers it owns (the book utilities) let go of it before they are
    // destroyed with its children.
    void gridDestroying();

  protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool focusNextPrevChild(bool next) override;

  private:
    friend class GridCellEditor;
    friend class GridSelectionModel;
    // The cell that a request to move the current cell ends on: another row is entered
    // only after the record left is posted; a greyed cell gives way to the next one that
    // can take the focus. Invalid when the move is refused.
    QModelIndex admitCurrent(const QModelIndex& requested);
    bool leaveRecord();
    bool leaveCell();
    void syncCurrent();
    int focusableColumn(int row, int column) const;
    int firstFocusableColumn(int row) const;
    int lastFocusableColumn(int row) const;
    void onFocusChanged(QWidget* old, QWidget* now);
    bool owns(const QWidget* widget) const;
    void adoptColumn(int c);
    void applyColumnWidth(int c);
    void editorOpened(GridCellEditor* delegate, QWidget* editor);
    void editorClosed(QWidget* editor);
    // A cell editor ends with Enter, Tab or an arrow: its text is written and the grid
    // moves on (direction 1 next cell, -1 previous, 0 stays).
    void finishEditing(QWidget* editor, int direction);
    void dropEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint);
    bool multiSelectAllowed() const;
    bool canAddRecords() const;
    // The values a record the grid inserted had when its insert events were done; the
    // record counts as untouched while it still has them.
    void rememberNewRecord();

    DataGridModel* model_;
    QPointer<QWidget> openEditor_;
    GridCellEditor* openDelegate_ = nullptr;
    bool insertAllowed_ = true;
    bool multiSelect_ = true;
    bool moving_ = false;
    bool syncing_ = false;
    bool reporting_ = false;
    bool closingEditor_ = false;
    bool leavingCell_ = false;
    std::vector<FieldValue> newRecord_;
    bool newRecordMark_ = false;
};
