#pragma once
// The incremental-search box of a list editor: as the user types a name, its grid moves
// to the first row whose name starts with the typed text, ignoring letter case. Up and
// Down move the grid's row and Enter gives the focus to the grid.

#include <QLineEdit>
#include <QPointer>

class DataGrid;

class GridIncrementalSearch : public QLineEdit {
    Q_OBJECT
  public:
    // Searches the grid's column that shows the field.
    GridIncrementalSearch(DataGrid* grid, const QString& fieldName, QWidget* parent = nullptr);
    void setFieldName(const QString& fieldName) { fieldName_ = fieldName; }
    const QString& fieldName() const { return fieldName_; }

  signals:
    // The typed text matched no row.
    void notFound(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void search(const QString& text);

    QPointer<DataGrid> grid_;
    QString fieldName_;
};
