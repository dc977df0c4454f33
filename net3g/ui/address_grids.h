#pragma once
// The three grid editors of the 3G wizard: the network members with their time-of-day
// master (TUIIndAddresses), the groups with their member picker (TUIGrpAddresses) and the
// external contacts with the column their gateway does not use hidden in place
// (TUIExternalContacts). The member, group and contact pages make one each.

#include <QFrame>
#include <QList>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

#include "net3g/ui/string_grid.h"

class T3GNetwork;

// The members grid: "TOD Master" (radio buttons), "Address", "Name".
class TUIIndAddresses : public TUIBase {
    Q_OBJECT
  public:
    // Radio buttons made with the grid; more are made when the grid shows more rows, so
    // that every visible row has one.
    static constexpr int kButtons = 17;
    TUIIndAddresses(QWidget* panel, T3GNetwork& network);

    // The master row (a data row); its radio button is checked when it is visible.
    int MasterRow() const { return masterRow_; }
    void SetMasterRow(int row);
    // Shows a radio button over every visible row in the network's colours.
    void PlaceButtons();
    QRadioButton* Button(int i) const { return buttons_.value(i); }
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }

    // Address changed (old address, new address or empty), row deleted.
    std::function<void(const QString& oldAddress, const QString& newAddress)> onAddressChanged;
    std::function<void()> onRowDeleted;

    bool KeyPressIn(int column, QChar& key, const QLineEdit* cell) override;
    bool AddressKeyPress(QChar& key, const QLineEdit* cell) override;
    bool NameKeyPress(QChar& key, const QLineEdit* cell) override;
    void CellEdited(int column) override;
    void GridMouseDown(int column, int row) override;
    void GridTopLeftChanged() override;
    void BuildGrid() override;
    void SizeColumns() override;
    bool DeleteRowKey() override;
    bool InsertRowKey() override;
    bool TabKey(bool back) override;
    void RowAdded(int row) override;
    bool ValidateRow(int row) override;
    bool CellIsGreyed(int column, int row) const override;

  protected:
    TNet3GCheck CheckRow(int row) const override;

  private:
    bool asynchronous() const;
    // Remembers the address the current row held before the user began to change it.
    void rememberOldAddress();
    void buttonClicked(int index);
    // Makes buttons until there are count.
    void makeButtons(int count);

    T3GNetwork& network_;
    QList<QRadioButton*> buttons_;
    int masterRow_ = 0;
    // The address the cell held when typing began in it; null while none is remembered.
    QString oldAddress_;
    int oldAddressRow_ = -1;
};

// The read-only field with a drop-down button that edits the members cell of a group.
class TUIComboDialog : public QFrame {
    Q_OBJECT
  public:
    explicit TUIComboDialog(QWidget* parent);
    QString text() const { return edit_->text(); }
    void setText(const QString& text) { edit_->setText(text); }
    QLineEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }

  signals:
    void buttonClicked();
    void editClicked();

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    QLineEdit* edit_;
    QToolButton* button_;
};

// The groups grid: "Address", "Name", "Members" (picker).
class TUIGrpAddresses : public TUIBase {
    Q_OBJECT
  public:
    TUIGrpAddresses(QWidget* panel, T3GNetwork& network);

    // The member names the picker offers (comma text), in member order.
    void LoadMemberNames(const QString& commaText);
    // The addresses of the network's members, for the uniqueness of group addresses.
    void SetMemberAddresses(const QStringList& addresses) { memberAddresses_ = addresses; }

    // The picker over a row's members cell; closing it writes its text into the cell.
    void OpenPicker(int row);
    void ClosePicker();
    bool PickerOpen() const { return pickerRow_ >= 0; }
    TUIComboDialog* Picker() const { return combo_; }
    QListWidget* PickerList() const { return list_; }
    void TogglePickerList();

    bool KeyPressIn(int column, QChar& key, const QLineEdit* cell) override;
    bool AddressKeyPress(QChar& key, const QLineEdit* cell) override;
    bool NameKeyPress(QChar& key, const QLineEdit* cell) override;
    bool GridKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    bool GridSelectCell(int column, int row) const override;
    void GridMouseDown(int column, int row) override;
    void GridMouseUp(int column, int row) override;
    bool GridMouseWheel(int column, int row) override;
    void GridTopLeftChanged() override;
    void BuildGrid() override;
    void SizeColumns() override;
    bool DownKey() override;
    bool UpKey() override;
    bool DeleteRowKey() override;
    bool TabKey(bool back) override;
    void RowAdded(int row) override;
    bool ValidateRow(int row) override;

  protected:
    TNet3GCheck CheckRow(int row) const override;
    void ReturnToCell(int column, int row) override;
    // Keys typed while the picker has the focus go to the grid.
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    void placePicker();
    void showList(bool shown);
    void ticked();

    T3GNetwork& network_;
    QStringList memberNames_;
    QStringList memberAddresses_;
    TUIComboDialog* combo_;
    QListWidget* list_;
    int pickerRow_ = -1;
    bool filling_ = false;
};

// The external contacts grid: "Name", "Email Address", "Mobile Phone Number". With the
// SMS-only gateway the e-mail column, with the e-mail-only gateway the mobile column is
// hidden in place. The values a contact was loaded with stay in its cells' item data
// (role kHiddenValueRole), empty for rows the user adds.
class TUIExternalContacts : public TUIBase {
    Q_OBJECT
  public:
    static constexpr int kHiddenValueRole = Qt::UserRole + 1;
    TUIExternalContacts(QWidget* panel, T3GNetwork& network);

    // The column the gateway type does not use (0 when both are used).
    int HiddenColumn() const;
    // The value kept for a cell (what it was loaded with), and setting it.
    QString HiddenValue(int column, int row) const;
    void SetHiddenValue(int column, int row, const QString& value);

    bool KeyPressIn(int column, QChar& key, const QLineEdit* cell) override;
    bool NameKeyPress(QChar& key, const QLineEdit* cell) override;
    bool OtherKeyPress(QChar& key, const QLineEdit* cell) override;
    bool GridSelectCell(int column, int row) const override;
    void GridMouseDown(int column, int row) override;
    void BuildGrid() override;
    void SizeColumns() override;
    bool DownKey() override;
    bool DeleteRowKey() override;
    bool TabKey(bool back) override;
    bool IsLastCol(int column) const override;
    bool CellIsGreyed(int column, int row) const override;

  protected:
    TNet3GCheck CheckRow(int row) const override;

  private:
    T3GNetwork& network_;
};
