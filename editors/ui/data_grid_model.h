#pragma once
// The table model of a list grid: the rows of a dataset's view as the grid shows them,
// in the columns the editor declared. It follows the dataset as one of its views (a
// DataLink) and passes each change on as finely as the dataset tells it: one cell, one
// row, a row inserted, removed or moved; only a change of everything resets the model.
// What the user types goes into the dataset's record buffer (the dataset goes into
// edit); posting is the dataset's business, triggered by the grid.

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <memory>
#include <vector>

#include "editors/ui/grid_column.h"
#include "profile/dataset.h"

class RuvoException;

// The text of a field value as a cell shows it: numbers in the format (C locale),
// texts decoded from their code page, booleans as "True" / "False", null as nothing.
QString GridValueText(const FieldValue& value, const FieldDef& def, const QString& format);

class DataGridModel : public QAbstractTableModel, public DataLink {
    Q_OBJECT
  public:
    explicit DataGridModel(QObject* parent = nullptr);
    ~DataGridModel() override;

    void setDataset(Dataset* dataset);
    // (Null again when the dataset is destroyed.)
    Dataset* dataset() const { return linkedDataset(); }
    bool hasRecords() const { return dataset() && dataset()->active() && rows_ > 0; }

    // ---- columns
    void setColumns(std::vector<GridColumn> columns);
    const GridColumn& column(int c) const { return columns_[static_cast<size_t>(c)]; }
    GridColumn& column(int c) { return columns_[static_cast<size_t>(c)]; }
    int columnOf(const QString& fieldName) const;
    // The dataset field a column shows (-1 while the dataset is closed or lacks it).
    int fieldOf(int c) const;
    const FieldDef* fieldDefOf(int c) const;

    // ---- rules given by the grid
    std::function<bool(int row, int column)> greyRule;
    // Cells that take the focus but cannot be changed in this row.
    std::function<bool(int row, int column)> readOnlyRule;
    std::function<void(int row, int column, GridCellStyle&)> styleRule;
    // Receives every error of a write into a cell.
    std::function<void(const RuvoException&)> errorSink;
    QColor greyColour;
    void setEditable(bool on);
    bool editable() const { return editable_; }

    // ---- cells
    FieldValue cellValue(int row, int column) const;
    QString cellText(int row, int column) const;
    QString editText(int row, int column) const;
    bool isGreyed(int row, int column) const;
    bool isCheckColumn(int column) const;
    // True when the user may change the cell: the grid and the column are editable, the
    // field is a data field (or the column writes through its own store) and the cell
    // is not greyed.
    bool canEdit(int row, int column) const;
    // Writes a typed text (for a mapped list: the stored value) into the row's record;
    // the cursor goes to the row first and the dataset into edit. An unchanged text
    // writes nothing. False, with the error passed to the error sink, when the dataset
    // refuses.
    bool writeCell(int row, int column, const QString& text);
    // Repaints every cell (after the editor changed what its rules answer).
    void refreshCells();
    // True while the model passes a dataset event on (the views must not move the
    // dataset's cursor then).
    bool handlingEvent() const { return eventDepth_ > 0; }

    // ---- QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // ---- DataLink
    void dataEvent(Dataset& ds, DataEvent ev, int info) override;

  signals:
    // The user changed a cell (the editors mark their list modified).
    void cellWritten(int row, int column);
    // The dataset's state changed (browse, edit, insert).
    void stateChanged(int state);
    // After every change that may have moved the dataset's cursor; the grid brings its
    // current cell in line.
    void cursorEvent();

  private:
    void resolveFields();
    void resetRows();
    void rowChanged(int row);
    void indicatorChanged(int row);
    void report(const std::exception& e);

    std::vector<GridColumn> columns_;
    std::vector<int> fields_;
    int rows_ = 0;
    int indicatorRow_ = -1;
    bool editable_ = true;
    int eventDepth_ = 0;
};
