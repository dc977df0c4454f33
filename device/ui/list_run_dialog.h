#pragma once
// TUniform_Form: the dialog through which the user runs Program, Load and Compare against
// the connected radio system. One row per list with a check box (process the list or
// not), its state text and a warning image; a status line and a progress gauge; the
// buttons Action (captioned by the mode), Cancel, Help and "Advanced...".
//
// The dialog is the window of TPrgListDialogModel (device/run_observer.h): the model
// holds the boxes, row states, captions, status line and progress and applies the
// engine's callbacks; the dialog paints it (on every callback and once a second while a
// run goes on) and carries the user's clicks to it. The Action button runs the engine
// inside its click. While a run goes on every control that could start another one is
// disabled and the window cannot be closed.

#include <QDialog>
#include <array>

#include "device/run_observer.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QWidget;

class TUniform_Form : public QDialog, public TPrgListDialogModel {
    Q_OBJECT
  public:
    // Rows of the dialog from top to bottom.
    static constexpr int kRowCount = 8;

    explicit TUniform_Form(int mode, QWidget* parent = nullptr);
    ~TUniform_Form() override;

    // ---- the engine's callbacks: the model's, then painted
    void ListFailed(int listId) override;
    void OperationFailed(const QString& message) override;
    void CloseOk() override;
    void SetListWarning(int listId) override;
    void RfUnitMissing() override;
    void JbUnitMissing() override;
    void StepProgress(int step) override;
    void SetGauge(int percent) override;
    void StatesChanged() override;
    // Paints the state texts, boxes, captions and gauge from the model.
    void TimerTimer();

    bool Running() const { return running_; }
    // Controls of a row (0 Controls ... 7 Keypad), for the tests and the help contexts.
    QCheckBox* RowCheckBox(int row) const { return rows_[static_cast<size_t>(row)].box; }
    QLabel* RowLabel(int row) const { return rows_[static_cast<size_t>(row)].label; }
    QLabel* RowStatus(int row) const { return rows_[static_cast<size_t>(row)].status; }
    QLabel* RowWarning(int row) const { return rows_[static_cast<size_t>(row)].warning; }
    QPushButton* ActionButton() const { return action_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* HelpButton() const { return help_; }
    QPushButton* AdvancedButton() const { return advanced_; }
    QLabel* StatusLabel() const { return statusLabel_; }
    QProgressBar* GaugeBar() const { return gauge_; }
    QWidget* GaugePanel() const { return gaugePanel_; }
    QLabel* CompareNote() const { return compareNote_; }
    QTimer* RepaintTimer() const { return timer_; }

    // Closing is refused while a run goes on.
    void reject() override;
    void done(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Row {
        QCheckBox* box = nullptr;
        QLabel* label = nullptr;
        QLabel* status = nullptr;
        QLabel* warning = nullptr;
    };
    void ActionClick();
    void RunAction();
    // The Print and Preview modes' Action: the report printed or previewed with the
    // lists ticked; the dialog then closes with OK.
    void PrintAction();
    // Print mode's Cancel: stops the print in progress, then closes the dialog.
    void PrintCancel_BitBtnClick();
    void Reselect();
    void AdvancedClick();
    void boxClicked(int row, bool checked);
    void setControlsEnabled(bool enabled);

    std::array<Row, kRowCount> rows_{};
    QPushButton* action_;
    QPushButton* cancel_;
    QPushButton* help_;
    QPushButton* advanced_;
    QLabel* statusLabel_;
    QLabel* compareNote_;
    QWidget* gaugePanel_;
    QProgressBar* gauge_;
    QTimer* timer_;
    bool running_ = false;
    bool reselecting_ = false;     // the Action button reads "OK" after a run
    bool printing_ = false;        // the report prints (Cancel stays enabled)
    bool printCancelled_ = false;  // Cancel was pressed while it printed
};

// The open dialog, or null.
extern TUniform_Form* Uniform_Form;

// Opens the dialog modally in a mode (0 Program, 1 Load, 2 Compare after the main window
// has connected the engine; 3 Print, 4 Preview), then frees the engine's run object and
// the dialog.
void UniformRun(int mode);
