#pragma once
// The program's entry routine: start-up, the message loop and shut-down.
//
// Start-up, in order: the single-instance check (a second start hands over to the first
// instance and ends with status 0); the command line (an invalid one shows the usage box
// and ends with status 2 before anything is opened); the data root, the settings and the
// template and work databases (a failure shows its message in a box captioned "Error" and
// ends with status 1, writing no settings); the constant tables; the main window, whose
// creation opens the trace log and makes the profile's process-wide objects; the Channel
// List editor; the start profile behind the splash; the main window shown.
//
// Shut-down, once the main window exists (also after a failure in between): the window
// state kept, the windows destroyed (the main window's close sequence has asked the save
// question), the settings written, the temporary tables deleted unless "/keeptemp" was
// given, the log closed and the process-wide objects freed. SIGTERM, SIGHUP and SIGINT run
// the same shut-down without the save question (EndOnSignal) and then end the process.
//
// Everything runs on the GUI thread, inside the one QApplication of the process. Tests
// and the benchmark run the steps in-process.

#include <QString>
#include <QStringList>

class TQuorvMain_Form;

struct TRuvoEntryOptions {
    // The command line without the program's name.
    QStringList arguments;
    // The folder of the template database; empty: "Data" beside the program.
    QString dataFolder;
    // Opening the start profile (and the splash); the benchmark leaves it aside.
    bool openStartProfile = true;
    // Showing the main window at the end of start-up.
    bool showMainWindow = true;
};

class TRuvoEntry {
  public:
    explicit TRuvoEntry(TRuvoEntryOptions options);
    // Runs the shut-down when start-up made the main window and it has not run yet.
    ~TRuvoEntry();
    TRuvoEntry(const TRuvoEntry&) = delete;
    TRuvoEntry& operator=(const TRuvoEntry&) = delete;

    // The steps up to the message loop. False when the program must end now (another
    // instance runs, a command-line error, a failed start); ExitStatus() then tells with
    // what status.
    bool StartUp();
    // The message loop, until the main window has closed or the application was asked to
    // terminate.
    void Exec();
    // The shut-down steps; runs once, and only when the main window was made.
    void ShutDown();
    // The end on SIGTERM, SIGHUP or SIGINT (shell/ending_signals.h), run on the GUI thread
    // from whichever event loop runs, a modal dialog's included: the trace line "Ending on"
    // and the signal's name, the close sequence without the save question (unsaved
    // changes are dropped with a line in the trace log; any box the shut-down would show
    // goes into the trace log instead), the boxes and dialogs still open let go of, then
    // the shut-down steps. False when the shut-down is already under way (it finishes by
    // itself); true when the process may end now: the loops further down the stack must
    // never run again.
    bool EndOnSignal(int signalNumber);

    int ExitStatus() const { return exitStatus_; }
    TQuorvMain_Form* MainWindow() const { return main_; }

    // Frees the work datasets and deletes the temporary tables (or keeps them, with the
    // trace line "Keeping Temp Files"), closing both databases.
    static void DeleteTempTables(bool keepTemp);

  private:
    void freeGlobals();

    TRuvoEntryOptions options_;
    TQuorvMain_Form* main_ = nullptr;
    bool databaseOpen_ = false;
    bool shutDownDone_ = false;
    bool inShutDown_ = false;
    int exitStatus_ = 0;
};

// The whole run: start-up, the loop and shut-down; returns the exit status.
int RuvoMain(const QStringList& arguments);
