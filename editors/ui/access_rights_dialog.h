#pragma once
// The access-rights dialog of the list editors: the access word of a whole list, of one
// entry (or of every selected entry) or of one field, as four check boxes for hiding and
// locking at the administrator and user levels. A higher level disables the lower one,
// so that at most one hiding and one locking level is set. The factory levels have boxes
// of their own that the user never sees: a word that holds them keeps them, and they
// disable the levels below them.
//
// Shown modally through RsdShowModal, so that tests drive it as a user would.

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

class TNacAccessRight_Form : public QDialog {
    Q_OBJECT
  public:
    // What the dialog edits (kept in its tag; it looks the same for all kinds).
    enum TNacAccessKind : int { akList = 0, akEntry = 1, akField = 2 };

    TNacAccessRight_Form(quint16 word, const QString& title, int kind, QWidget* parent = nullptr);

    // Shows the dialog for the word; on OK the word becomes the edited one and the result
    // is true; otherwise the word stays as it was.
    static bool EditAccessRights(quint16& word, const QString& title, int kind);
    // The short text of an access word that the access label, the grids' "Access Rights"
    // columns and the printout show.
    static QString AccessRightsText(int word);

    int Kind() const { return kind_; }
    // The word the boxes make now: the ticked levels and the factory levels of the word
    // the dialog started from.
    quint16 EditedWord() const;
    // The word given back by OK.
    quint16 ResultWord() const { return result_; }

    QGroupBox* NacAccess_GroupBox = nullptr;
    QCheckBox* NacFactoryHiddenCheckBox = nullptr;
    QCheckBox* NacFactoryProtectedCheckBox = nullptr;
    QCheckBox* NacAdminHidden_CheckBox = nullptr;
    QCheckBox* NacAdminMdfyPrtct_CheckBox = nullptr;
    QCheckBox* NacUserHidden_CheckBox = nullptr;
    QCheckBox* NacUserMdfyPrtct_CheckBox = nullptr;
    QPushButton* NacOk_BitBtn = nullptr;
    QPushButton* NacCancel_BitBtn = nullptr;
    QPushButton* NacHelp_BitBtn = nullptr;

  private:
    void NacFormCreate();
    void NacCheckBoxClick();
    void NacOk_BitBtnClick();
    void nacHelp_BitBtnClick();

    quint16 start_;
    quint16 result_;
    int kind_;
};
