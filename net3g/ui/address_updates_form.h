#pragma once
// The window "Address List Updates" that reports a copy of a 3G network's members or
// groups into the Address List, and the copy itself as the "Update Address List" buttons
// of the wizard's members and groups pages run it.

#include <QDialog>
#include <QPlainTextEdit>

#include "net3g/address_list_update.h"

class TWiz3GPage;

class TfrmMessage : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmMessage(QWidget* owner);
    virtual void SetMessage(const QString& text);
    QPlainTextEdit* Memo() const { return memo_; }
    // The height of one line of the memo, and of the memo that shows so many lines.
    int LineHeight() const { return lineHeight_; }
    int MemoHeight(int lines) const;

  private:
    // Sizes the memo and the form for the message: a fixed size that shows all of it.
    void fitToMessage();

    QPlainTextEdit* memo_;
    int lineHeight_;
};

// Runs the page's check and store, copies its members or groups into the Address List
// with the hourglass shown, and shows the report; an error is shown instead.
void Net3GRunAddressListUpdate(TWiz3GPage& page, T3GAddressCopy what);
