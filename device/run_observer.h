#pragma once
// What the programming engine tells the Program/Load/Compare dialog while it runs, and
// what it asks of it: the per-list states the dialog paints, the progress gauge, the
// failure of one list or of the whole run, the warnings of the Controls and Keypad rows,
// the units that were not found, the dialog's list check boxes and its advanced device
// selection. The engine reaches the dialog only through TPrgRunObserver.
//
// TPrgListDialogModel is the dialog without its window: the row states, captions, status
// line, warnings and progress of the dialog, kept as data. The dialog window derives from
// it and paints what it holds (StatesChanged and the other hooks); headless runs and tests
// use it as it is.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "device/device_access.h"

// Rows of the list-state array, one per row of the list dialog.
enum TPrgListRow : int {
    kRowControls = 0,
    kRowChannels = 1,
    kRowNetworks = 2,
    kRowNetworkChannels = 3,  // no row of its own in the dialog
    kRowNets = 4,
    kRowPhoneLinks = 5,
    kRowAddresses = 6,
    kRowKeypad = 7,
    kRowModes = 8,
};
constexpr int kPrgListRowCount = 9;

// The state of one row.
enum TPrgListState : quint8 {
    plsNotSelected = 0,
    plsPending = 1,
    plsProgramming = 2,
    plsLoading = 3,
    plsComparing = 4,
    plsSame = 5,
    plsDifferent = 6,
    plsDone = 7,
    plsFailed = 8,
    plsAborted = 9,
};

// The list-state array the engine writes and the dialog shows; lives for the program run.
extern std::array<quint8, kPrgListRowCount> PrgListStates;

// The row of a list (lists 0 to 7; Network Channels 8 has row 3); -1 for other lists.
int PrgListRowOf(int listId);

// The calls of the engine into the list dialog. The defaults do nothing and tick every box.
class TPrgRunObserver {
  public:
    virtual ~TPrgRunObserver() = default;
    // One list failed: its row shows failed; rows still pending are aborted (except a
    // Controls or Keypad failure of a program run, which marks its row only).
    virtual void ListFailed(int listId) { (void)listId; }
    // The whole run failed with the message.
    virtual void OperationFailed(const QString& message) { (void)message; }
    // Closes the dialog with OK (the user refused to go on).
    virtual void CloseOk() {}
    // A single record of the Controls (0) or Keypad (5) list could not be written.
    virtual void SetListWarning(int listId) { (void)listId; }
    virtual bool HasListWarning(int listId) const {
        (void)listId;
        return false;
    }
    // The run left a device in a state the user must know of (a list still marked in
    // use, its non-volatile updates still switched off); the list's row (none: -1) shows
    // the warning, and the run ends "Done with warnings" rather than "Done".
    virtual void RunWarning(int listId, const QString& text) {
        (void)listId;
        (void)text;
    }
    // No RF unit, or no junction box, is among the selected devices.
    virtual void RfUnitMissing() {}
    virtual void JbUnitMissing() {}
    // Loads and compares: the dialog's total grows by the device's record counts, and
    // each record read moves the gauge by one record.
    virtual void AddProgressTotal(int records) { (void)records; }
    virtual void StepProgress(int step) { (void)step; }
    // Programming: the gauge at a percentage (0 to 100) the engine computed.
    virtual void SetGauge(int percent) { (void)percent; }
    // The list-state array changed: repaint the state column now.
    virtual void StatesChanged() {}
    // Whether the row of the list is ticked (the engine's pre-checks look at the
    // Controls and Networks boxes).
    virtual bool ListChecked(int listId) const {
        (void)listId;
        return true;
    }
    // The devices chosen with the dialog's "Advanced..." button, or null when none were
    // chosen (or the choice was cancelled).
    virtual const QList<TIDevDesc_Type>* AdvancedSelection() const { return nullptr; }
};

// The list dialog of the running operation; null while none is open (Save, Save As and
// Open run without it).
TPrgRunObserver* PrgListDialog();
// Installs the dialog (null removes it); returns the previous one.
TPrgRunObserver* PrgSetListDialog(TPrgRunObserver* dialog);

// Dialog modes.
enum TPrgDialogMode : int {
    pdmProgram = 0,
    pdmLoad = 1,
    pdmCompare = 2,
    pdmPrint = 3,
    pdmPreview = 4
};

// The list dialog as data: what the window shows and how the engine's callbacks change
// it. Installs itself as the list dialog for its lifetime.
class TPrgListDialogModel : public TPrgRunObserver {
  public:
    // Sets the mode up as the dialog's creation does: the boxes from the [List] settings
    // (Modes as the mode wants it), the program-this-list flags from the settings, the
    // mode's captions and the row states from the boxes (in Preview every row without a
    // state).
    explicit TPrgListDialogModel(int mode);
    ~TPrgListDialogModel() override;
    TPrgListDialogModel(const TPrgListDialogModel&) = delete;
    TPrgListDialogModel& operator=(const TPrgListDialogModel&) = delete;

    int mode() const { return mode_; }

    // ---- the user's side
    // Ticks or unticks the box of a list (0 to 7): the list's program-this-list flag of
    // every present device follows it; in Program mode the Channels box unticks Modes, in
    // Load mode it ticks and disables Modes.
    void SetChecked(int listId, bool checked);
    bool Checked(int listId) const;
    bool Enabled(int listId) const;
    // The "Advanced..." choice (an empty list with ok false: cancelled).
    void SetAdvancedSelection(const QList<TIDevDesc_Type>& devices, bool ok);
    // The Action button before the engine runs: program-this-list flags from the boxes
    // (lists 8 to 10 always), progress reset, failure flag and warnings cleared, the row
    // states from the boxes and the caption of the running operation.
    void BeginAction();
    // After the engine's run: the final caption ("Done", or "Comparing Failed" after a
    // compare with a Different row) unless a failure has set it.
    void EndAction();

    // ---- what the window shows
    const QString& Caption() const { return caption_; }
    const QString& ActionCaption() const { return actionCaption_; }
    const QString& StatusLine() const { return status_; }
    bool Failed() const { return failed_; }
    int Gauge() const { return gauge_; }
    double ProgressPercent() const { return percent_; }
    int ProgressTotal() const { return total_; }
    // The state text of a row ("Programming...", "Same", "Aborted" ...).
    QString StateText(int row) const;
    bool WarningShown(int row) const { return warning_[static_cast<size_t>(row)]; }
    bool Bold(int row) const { return bold_[static_cast<size_t>(row)]; }
    int Beeps() const { return failed_ ? 3 : 1; }
    bool ClosedOk() const { return closedOk_; }

    // ---- the engine's callbacks
    void ListFailed(int listId) override;
    void OperationFailed(const QString& message) override;
    void CloseOk() override;
    void SetListWarning(int listId) override;
    bool HasListWarning(int listId) const override;
    void RunWarning(int listId, const QString& text) override;
    const QStringList& RunWarnings() const { return runWarnings_; }
    void RfUnitMissing() override;
    void JbUnitMissing() override;
    void AddProgressTotal(int records) override;
    void StepProgress(int step) override;
    void SetGauge(int percent) override;
    bool ListChecked(int listId) const override { return Checked(listId); }
    const QList<TIDevDesc_Type>* AdvancedSelection() const override;

  protected:
    void statesFromBoxes();
    void markFailed(int row);
    void abortPending();
    void unitMissing(const QList<int>& lists, bool controlsAborted, const QString& status);

    int mode_;
    std::array<bool, 8> checked_{};  // by list id
    std::array<bool, 8> enabled_{};
    std::array<bool, kPrgListRowCount> warning_{};
    std::array<bool, kPrgListRowCount> bold_{};
    std::array<bool, kPrgListRowCount> abortedText_{};
    QString caption_;
    QString actionCaption_;
    QString status_;
    bool failed_ = false;
    bool controlsWarning_ = false;
    bool keypadWarning_ = false;
    bool runDone_ = false;
    bool closedOk_ = false;
    int total_ = 0;
    double percent_ = 0;
    int gauge_ = 0;
    QList<TIDevDesc_Type> chosen_;
    bool devicesChosen_ = false;
    QStringList runWarnings_;
    TPrgRunObserver* previous_ = nullptr;
};
