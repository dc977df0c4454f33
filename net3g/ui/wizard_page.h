#pragma once
// A page of the 3G wizard "3G Network Configuration": a fixed-size modal dialog with a
// white header (title and text), the page's controls and its buttons at the bottom right.
// Every page edits the same working copy of a network's 3G configuration, which it does
// not own. A page shows the next one modally while it waits hidden; the next page's
// result comes back as this page's result code: 1 finish (runs back up the chain and
// closes every page), 2 cancel, 5 back (this page shows again). The dirty flag travels
// down the chain and back, so that Cancel asks "This will discard any changes." once,
// on the page where it was pressed.

#include <QDialog>
#include <QPushButton>
#include <memory>

class QBoxLayout;
class QFormLayout;
class QVBoxLayout;
class QLabel;
class T3GNetwork;

enum TWiz3GResult : int { kWizFinish = 1, kWizCancel = 2, kWizBack = 5 };

class TWiz3GPage : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kWidth = 781;
    static constexpr int kHeight = 642;

    TWiz3GPage(QWidget* owner, T3GNetwork& workingCopy, const QString& title, const QString& text);

    int ResultCode() const { return resultCode_; }
    bool Dirty() const { return dirty_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }
    T3GNetwork& WorkingCopy() const { return network_; }

    // Copies the page's controls into the working copy.
    virtual void StorePage() = 0;
    // The page's controls hold what may be stored (the grid pages check their rows).
    virtual bool PageCheck() { return true; }
    // The Cancel button, and a cancel that comes back from the next page.
    void CancelRoutine();
    // A change by the user: sets the dirty flag; the grid pages also raise the working
    // copy's change event, which marks the profile modified.
    void MarkDirty();

    QPushButton* NextButton() const { return next_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* UpdateButton() const { return update_; }

    // Esc and the window's close button cancel as the Cancel button does.
    void reject() override;

  protected:
    // The area for the page's controls.
    QWidget* Body() const { return body_; }
    // A panel that fills the area, for a page's grid.
    QWidget* GridPanel();
    // Buttons: "Update Address List" (grid pages), "Back" (pages 2 to 6), the main button
    // ("Next" or "Finish") and "Cancel"; each page connects its own.
    void AddButtons(bool update, bool back, const QString& main);
    // Shows the next page modally and acts on its result (Next on every page).
    void RunNextPage(std::unique_ptr<TWiz3GPage> next);
    // Store the page, result code 5, close.
    void GoBack();
    // Ends the page with the result code.
    void Finish(int code);
    // Before Finish: the radio takes the configuration's texts as they will be kept (the
    // external contacts only with a gateway of the data applications); else says why not.
    bool FinishChecks() const;
    // The header text label (pages that show rich text use it).
    QLabel* HeaderText() const { return text_; }

    T3GNetwork& network_;
    int resultCode_ = kWizCancel;
    bool dirty_ = false;
    // A confirmed cancel clears the flag that travels back, so the pages before do not ask
    // again; page 1, the last to close, keeps it.
    bool clearDirtyOnCancel_ = true;
    bool reportChanges_ = false;  // the grid pages

  private:
    QWidget* body_;
    QLabel* text_;
    QBoxLayout* buttons_;
    QPushButton* update_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// The colours of a control that applies (the window colour) or does not (light).
void Net3GPaintEnabled(QWidget* control, bool enabled);
// The pages' layouts: labelled fields at their own width, and the inside of a group box.
QFormLayout* Net3GFormLayout();
QVBoxLayout* Net3GGroupLayout(QWidget* group);
