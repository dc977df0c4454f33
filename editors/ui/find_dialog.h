#pragma once
// The find dialog of the list editors: a modeless window with the text to find, whether
// it must match a whole cell, and the direction. Each editor makes one on its first Find
// and shows it again afterwards with a caption that names the column searched ("Find :  "
// and the column title). "Find Next" calls the editor's find handler, which searches the
// current column of its grid through the book utilities.

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TRuvoFindDialog : public QDialog {
    Q_OBJECT
  public:
    using FindHandler = std::function<void(TRuvoFindDialog& dialog)>;

    explicit TRuvoFindDialog(QWidget* owner);

    // Shows the dialog (modeless, brought forward) and then sets its caption.
    void PrivateExecute(const QString& caption);

    QString FindText() const;
    void SetFindText(const QString& text);
    // Whole-cell match ("Match whole word only").
    bool WholeWord() const;
    // Searching down the list (forward).
    bool Down() const;
    // The match-case box is not offered by the list editors.
    void SetHideMatchCase(bool hide);

    FindHandler onFind;

    QLineEdit* FindWhat_Edit = nullptr;
    QCheckBox* WholeWord_CheckBox = nullptr;
    QCheckBox* MatchCase_CheckBox = nullptr;
    QRadioButton* Up_RadioButton = nullptr;
    QRadioButton* Down_RadioButton = nullptr;
    QPushButton* FindNext_Button = nullptr;
    QPushButton* Cancel_Button = nullptr;

  private:
    void findNext();
};

// Makes the editor's find dialog on the first call (kept in the editor's variable, owned
// by owner), hides its match-case box, points its find event at the editor's handler and
// shows it with the caption.
void ShowRuvoFindDialog(QPointer<TRuvoFindDialog>& dialog, QWidget* owner,
                        TRuvoFindDialog::FindHandler onFind, QWidget* editor,
                        const QString& caption);
