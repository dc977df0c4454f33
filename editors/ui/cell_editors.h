#pragma once
// The cell editors of the list grid: one per column, chosen by the editor that declares
// the column. Each one knows how its cells are shown (a mapped list shows the text of
// the stored value, a password shows stars) and which widget edits them. They end an
// edit the grid's way: Enter and Tab write the value and go to the next cell, the arrow
// keys leave a text cell for the next row, Esc throws the typing away.

#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <functional>

#include "editors/ui/grid_column.h"
#include "profile/dataset.h"

class DataGrid;
class QComboBox;
class QLineEdit;

// What every cell editor shares; alone it edits nothing (a read-only cell).
class GridCellEditor : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit GridCellEditor(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}

    // The text a cell shows for its value, and the text its editor starts from.
    virtual QString cellText(const FieldValue& value, const FieldDef& def,
                             const GridColumn& column) const;
    virtual QString editText(const FieldValue& value, const FieldDef& def,
                             const GridColumn& column) const;
    virtual bool isCheckBox() const { return false; }
    // The texts its cells can show when they come from a fixed list (a list cell's
    // items), so that the column is made wide enough for each of them.
    virtual QStringList shownTexts() const { return {}; }
    // Alt+Down on the cell: opens the editor (and its list).
    virtual bool dropDown(const QModelIndex& index);

    DataGrid* grid() const { return grid_; }
    // The editor widget while one is open (tests and the editors' cell handlers).
    QWidget* openEditor() const { return open_; }

    // ---- QStyledItemDelegate
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const final;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const final;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    // Whether the last write of the editor's text into the row was taken.
    bool lastWriteOk() const { return lastWriteOk_; }
    // The widget that edits the cell (null: the cell is not edited in place).
    virtual QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const;
    // The text the editor holds, to be written (for a mapped list: the stored value).
    virtual QString editorText(QWidget* editor) const;
    // False while the typed text is not yet what the cell accepts.
    virtual bool acceptable(QWidget* editor) const;
    // Whether Up and Down leave the editor for the next row (they step a list or a
    // number otherwise).
    virtual bool leavesOnVerticalKeys() const { return false; }
    virtual void showPopup(QWidget* editor) const;

  private:
    friend class DataGrid;
    DataGrid* grid_ = nullptr;
    mutable QPointer<QWidget> open_;
    mutable bool lastWriteOk_ = true;
};

// A text cell: at most maxLength characters (0: the field's size).
class TextCellEditor : public GridCellEditor {
    Q_OBJECT
  public:
    explicit TextCellEditor(int maxLength = 0, QObject* parent = nullptr)
        : GridCellEditor(parent), maxLength_(maxLength) {}
    void setMaxLength(int length) { maxLength_ = length; }
    int maxLength() const { return maxLength_; }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override;
    QString editorText(QWidget* editor) const override;
    bool leavesOnVerticalKeys() const override { return true; }
    QLineEdit* lineEdit(QWidget* parent, const QModelIndex& index) const;

  private:
    int maxLength_;
};

// A text cell that accepts only what its input picture allows ("####[#][.][#][#][#]");
// an empty cell is always accepted.
class MaskedCellEditor : public TextCellEditor {
    Q_OBJECT
  public:
    explicit MaskedCellEditor(QString picture, int maxLength = 0, QObject* parent = nullptr)
        : TextCellEditor(maxLength, parent), picture_(std::move(picture)) {}
    void setPicture(const QString& picture) { picture_ = picture; }
    const QString& picture() const { return picture_; }

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override;
    bool acceptable(QWidget* editor) const override;

  private:
    QString picture_;
};

// A password cell: shows one star per character and never the password; its editor
// starts empty and hides what is typed. Only a typed password is written.
class PasswordCellEditor : public TextCellEditor {
    Q_OBJECT
  public:
    explicit PasswordCellEditor(int maxLength = 0, QObject* parent = nullptr)
        : TextCellEditor(maxLength, parent) {}
    QString cellText(const FieldValue& value, const FieldDef& def,
                     const GridColumn& column) const override;
    QString editText(const FieldValue& value, const FieldDef& def,
                     const GridColumn& column) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override;
};

// A list cell. Items of the form "text TAB value" make a mapped list: the cell shows the
// text and the field stores the value (at most 25 characters after the TAB); items
// without a TAB are stored as they are shown.
class ComboCellEditor : public GridCellEditor {
    Q_OBJECT
  public:
    explicit ComboCellEditor(const QStringList& items = QStringList(), QObject* parent = nullptr);
    void setItems(const QStringList& items);
    const QStringList& items() const { return items_; }
    bool isMapped() const { return mapped_; }
    QStringList shownTexts() const override;
    // The items for one row, asked each time the editor opens (a list that depends on
    // the row); when unset the fixed items are used.
    std::function<QStringList(int row)> itemSource;
    // The shown text of a stored value (the value itself when no item has it).
    QString textOfValue(const QString& value) const;
    // Runs when the user chooses an item in the open list (the same one too), after the
    // choice was written into the row.
    std::function<void(int row)> onChosen;

    QString cellText(const FieldValue& value, const FieldDef& def,
                     const GridColumn& column) const override;
    QString editText(const FieldValue& value, const FieldDef& def,
                     const GridColumn& column) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override;
    QString editorText(QWidget* editor) const override;
    void showPopup(QWidget* editor) const override;

  private:
    QStringList items_;
    bool mapped_ = false;
    QHash<QString, QString> textOf_;
};

// One column of a lookup list: a field of the lookup dataset and its width in
// characters (0: the field's size plus 5).
struct LookupField {
    QString fieldName;
    int width = 0;
};

// A lookup cell: a list of the records of another dataset in one or more columns; the
// chosen record becomes that dataset's current record (the editors read its entry id
// from there) and its result field's text is written into the cell.
class LookupComboEditor : public GridCellEditor {
    Q_OBJECT
  public:
    LookupComboEditor(Dataset* lookup, QList<LookupField> fields, QString resultField,
                      QObject* parent = nullptr);
    Dataset* lookupDataset() const { return lookup_; }
    void setDropDownAlignment(Qt::Alignment alignment) { dropDownAlignment_ = alignment; }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override;
    QString editorText(QWidget* editor) const override;
    void showPopup(QWidget* editor) const override;

  private:
    Dataset* lookup_;
    QList<LookupField> fields_;
    QString resultField_;
    Qt::Alignment dropDownAlignment_ = Qt::AlignLeft;
};

// A number cell with a spin box: a range, a step and a number of decimals.
class SpinCellEditor : public GridCellEditor {
    Q_OBJECT
  public:
    SpinCellEditor(double minimum, double maximum, double step = 1, int decimals = 0,
                   QObject* parent = nullptr)
        : GridCellEditor(parent), min_(minimum), max_(maximum), step_(step), decimals_(decimals) {}
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

  protected:
    QWidget* makeEditor(QWidget* parent, const QModelIndex& index) const override;
    QString editorText(QWidget* editor) const override;

  private:
    double min_, max_, step_;
    int decimals_;
};

// A check box cell over a Boolean or number field (checked: not 0); Space or a click
// toggles it.
class CheckCellEditor : public GridCellEditor {
    Q_OBJECT
  public:
    using GridCellEditor::GridCellEditor;
    bool isCheckBox() const override { return true; }
};

// A cell whose value is chosen in a dialog or pop-up of the editor's own: a click on the
// cell or Alt+Down calls the handler with the cell; the current cell shows a button.
class DialogCellEditor : public GridCellEditor {
    Q_OBJECT
  public:
    using Handler = std::function<void(DataGrid& grid, int row, int column)>;
    explicit DialogCellEditor(Handler handler, QObject* parent = nullptr)
        : GridCellEditor(parent), handler_(std::move(handler)) {}
    bool dropDown(const QModelIndex& index) override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

  private:
    Handler handler_;
};
