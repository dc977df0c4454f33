#pragma once
// The grid editors of the 3G wizard's member, group and external-contact pages: a plain
// grid of texts edited from the keyboard and the mouse, row by row. The user works in
// one row (the edit row) and can leave it only when it is valid; Tab, Enter, Up, Down,
// Insert and Delete add, move and delete rows; every key typed into a cell goes through
// the column's key filter. TUIBase holds the behaviour the three editors share; each
// editor (address_grids.h) builds its columns and adds its own rules. The editors never
// write the network: the page reads the grid when it stores, and is told of changes
// through callbacks.
//
// Rows here are data rows counted from 0 (the column titles are the grid's header);
// column 0 is a marker column, so the editable columns are 1 to 3.

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <functional>

#include "net3g/network_checks.h"

class TUIBase;

// The grid: a table of texts whose keys, clicks and scrolling go to its editor.
class TRuvoStringGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit TRuvoStringGrid(QWidget* parent);
    void SetEditor(TUIBase* editor) { editor_ = editor; }

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString& text);
    // The open cell editor, null while none is open.
    QLineEdit* CellEditor() const;
    void OpenCellEditor();
    void CloseCellEditor();
    // The rows visible in the viewport, first and last (-1 when none).
    int TopRow() const;
    int BottomRow() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    TUIBase* editor_ = nullptr;
};

// The cell editor of the grid and the painting of its cells.
class TUICellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit TUICellDelegate(TUIBase* editor);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    // Types the text into the cell through the column's key filter; a refused character
    // beeps and ends it.
    void typeInto(QLineEdit* cell, int column, const QString& text) const;
    TUIBase* editor_;
};

class TUIBase : public QObject {
    Q_OBJECT
  public:
    // Makes the grid on the page's panel, filling it. Call Setup() once the subclass is
    // made (it builds the columns).
    explicit TUIBase(QWidget* panel);
    ~TUIBase() override;
    void Setup();

    TRuvoStringGrid* Grid() const { return grid_; }
    int FirstDataRow() const { return 0; }
    int RowCount() const { return grid_->rowCount(); }
    int CurrentRow() const { return grid_->currentRow(); }
    int CurrentColumn() const { return grid_->currentColumn(); }
    QString Cell(int column, int row) const { return grid_->Cell(column, row); }
    void SetCell(int column, int row, const QString& text) { grid_->SetCell(column, row, text); }
    // The cells as texts, for the row rules.
    TNet3GRows Rows() const;

    int errorColumn = 0;
    int editRow = 0;
    int nameLengthLimit = 0;
    int rowLimit = kNet3GMaxMembers;
    bool rowSelectMode = false;

    // A name of 3 to maximum characters, shown as an error when it is not (after a beep).
    static bool CheckNameLength(const QString& name, int maximum);

    // ---- the editor's operations (the subclasses override some)
    virtual bool GridSelectCell(int column, int row) const;
    // True when the cell is edited in the grid's own cell editor.
    virtual bool CellEditable(int column, int row) const;
    // A key that edits the cell without a character (Backspace, Delete) or a paste.
    virtual void CellEdited(int column);
    // Key filters: true keeps the key (which they may change, to upper case).
    virtual bool AddressKeyPress(QChar& key, const QLineEdit* cell);
    virtual bool NameKeyPress(QChar& key, const QLineEdit* cell);
    virtual bool OtherKeyPress(QChar& key, const QLineEdit* cell);
    // The key filter of a column.
    virtual bool KeyPressIn(int column, QChar& key, const QLineEdit* cell) = 0;
    // Keys of the grid and its cell editor; true when the key was used or dropped.
    virtual bool GridKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void GridMouseDown(int column, int row);
    virtual void GridMouseUp(int column, int row);
    // False swallows a wheel turn over the cell.
    virtual bool GridMouseWheel(int column, int row);
    virtual void GridTopLeftChanged();
    virtual void BuildGrid() = 0;
    virtual void SizeColumns() = 0;
    virtual bool DownKey();
    virtual bool UpKey();
    virtual bool DeleteRowKey();
    virtual bool InsertRowKey();
    virtual bool TabKey(bool back);
    virtual bool EnterKey();
    void AutoNumberAddress(int column, int row);
    virtual void RowAdded(int row);
    void SetRowSelectMode();
    void SetEditMode();
    void ClearGrid();
    // Handles a click of the cell as the grid handles a mouse click.
    virtual void ClickCell(int column, int row);
    // The first show of a page: the first row selected when the list has entries, else
    // its editable column opened; the grid has the keyboard, as after a click.
    void ClickFirstRow(bool hasEntries, int editColumn);
    // True for a valid row; otherwise the rule's message is shown and the cursor is put
    // on the failing cell of the row.
    virtual bool ValidateRow(int row);
    bool IsLastRow(int row) const { return row == RowCount() - 1; }
    virtual bool IsLastCol(int column) const { return column == grid_->columnCount() - 1; }
    bool IsEmpty() const;
    bool IsFull() const { return RowCount() >= rowLimit; }
    // Cells painted in the light colour of controls that do not apply (a hidden column,
    // the master column when the network is asynchronous).
    virtual bool CellIsGreyed(int column, int row) const;

    // Adds a data row at the end (RowAdded runs for it); returns its index.
    int AddRow();
    // Makes the cell current; in edit mode its editor opens.
    void SelectCell(int column, int row);
    // Makes the cell current with its editor open and the grid focused.
    void EditCell(int column, int row);
    // Gives the focus to the open cell editor, else to the grid.
    void FocusGrid();
    // Goes on from a valid row to the column's cell of the row below, or of a new row when
    // the row is the last (a beep, and the cursor stays, when the grid is full). Returns
    // true: the key that asked for it is used.
    bool EditRowBelow(int column);

    // Where the user changed something (every key typed, every row deleted or inserted).
    std::function<void()> onChanged;

  protected:
    // The rule of a row as this editor makes it.
    virtual TNet3GCheck CheckRow(int row) const = 0;
    // Puts the cursor back on the failing cell.
    virtual void ReturnToCell(int column, int row);
    void Changed();
    void Beep();
    // The text of the cell editor less its selected part.
    static QString UnselectedText(const QLineEdit* cell);

    TRuvoStringGrid* grid_;
};

// The light colour of cells and controls that do not apply.
QColor Net3GLightColour();
