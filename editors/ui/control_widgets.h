#pragma once
// The controls of the Control List page that Qt does not have as they are needed:
// - TNoPasteMaskEdit, the edit of the password items: pasting does nothing (keys,
//   context menu, middle button, dropping), every character shows as "*", and with
//   digitsOnly a typed character that is not a digit is taken out at once and reported;
// - TCtrAddressGrid, the self addresses of item 108: one address per row in rows 1 to
//   20, the row numbers in the left column, no editing in place;
// - TCtrSpinEdit, the number items: a range and a step in shown units, a number of
//   decimals, optionally empty or "no limit"; the text is what the page reads and writes;
// - TCtrComboBox, a drop-down list that a read-only item shows without letting it change.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <functional>

class TNoPasteMaskEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TNoPasteMaskEdit(QWidget* parent = nullptr);
    // Only the digits 0 to 9 may be typed; onRefused runs for each character taken out.
    void setDigitsOnly(bool on) { digitsOnly_ = on; }
    bool digitsOnly() const { return digitsOnly_; }
    std::function<void()> onRefused;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

  private:
    // Takes the characters that are not digits out of the text, keeping the caret.
    void keepDigits();
    bool digitsOnly_ = false;
    bool filtering_ = false;
};

class TCtrAddressGrid : public QTableWidget {
    Q_OBJECT
  public:
    explicit TCtrAddressGrid(QWidget* parent = nullptr);
    // The 20 address cells, rows 1 to 20 (bytes as item 108 holds them).
    QList<QByteArray> Cells() const;
    void SetCells(const QList<QByteArray>& cells);
    QByteArray Cell(int row) const;
    void SetCell(int row, const QByteArray& text);
    // The address cells sorted as text, the empty ones at the end.
    void GridSort();
    // The addresses joined by "," as item 108 stores them (the user is warned over 1200
    // characters and the last addresses are dropped).
    QByteArray AddressText();
    // The row of the address cell that is current (0 to 19).
    int CurrentAddressRow() const;
    // Makes the grid as high as its filled rows and one empty row (at least three rows).
    void FitHeight();
    int AddressCount() const;

  signals:
    void editRequested(int row);
    void deleteRequested(int row);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TCtrSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
  public:
    explicit TCtrSpinEdit(QWidget* parent = nullptr);
    void setRange(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }
    void setIncrement(double step) { increment_ = step; }
    double increment() const { return increment_; }
    void setDecimals(int decimals) { decimals_ = decimals; }
    int decimals() const { return decimals_; }
    void setEmptyAllowed(bool on) { emptyAllowed_ = on; }
    void setNoLimitAllowed(bool on) { noLimitAllowed_ = on; }
    // The text shown (a number, empty, or "no limit").
    QString text() const;
    void setText(const QString& text);
    // The number shown, false when the text is none.
    bool number(double& value) const;
    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The edit inside the spin box.
    QLineEdit* textEdit() const { return lineEdit(); }
    // The width the edit gets for texts of that many characters.
    int widthFor(int characters) const;

  protected:
    StepEnabled stepEnabled() const override;

  private:
    QString format(double value) const;
    double minimum_ = 0;
    double maximum_ = 0;
    double increment_ = 1;
    int decimals_ = 0;
    bool emptyAllowed_ = false;
    bool noLimitAllowed_ = false;
};

class TCtrComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit TCtrComboBox(QWidget* parent = nullptr);
    // A read-only list keeps its entry: keys, clicks and the wheel do not change it.
    void setReadOnly(bool on) { readOnly_ = on; }
    bool isReadOnly() const { return readOnly_; }
    void showPopup() override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    bool readOnly_ = false;
};
