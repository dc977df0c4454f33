#pragma once
// The signals that end the program from outside: SIGTERM (what a desktop session sends at
// logout), SIGHUP (the terminal went away) and SIGINT (Ctrl+C in the terminal). The
// handler only writes the signal's number into a pipe of its own (nothing else is safe
// inside a signal handler); a socket notifier on the other end hands it to the GUI thread
// as the signal received(), at the next turn of whatever event loop runs there, a modal
// dialog's included. The entry routine connects it to its ending without questions and
// then ends the process with EndProcess.
//
// One object at a time; it restores the handlers that were there before when it goes.

#include <QByteArray>
#include <QObject>
#include <array>
#include <csignal>
#include <memory>

class QSocketNotifier;

class TRuvoEndingSignals : public QObject {
    Q_OBJECT
  public:
    // The signals caught, in the order they are installed.
    static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGHUP, SIGINT};

    explicit TRuvoEndingSignals(QObject* parent = nullptr);
    ~TRuvoEndingSignals() override;
    TRuvoEndingSignals(const TRuvoEndingSignals&) = delete;
    TRuvoEndingSignals& operator=(const TRuvoEndingSignals&) = delete;

    // "SIGTERM", "SIGHUP", "SIGINT" (else "signal " and the number), for the trace log.
    static QByteArray Name(int signalNumber);
    // Ends the process as the signal ends it by default, so that whoever started the
    // program (a session manager, a shell) sees it ended by that signal.
    [[noreturn]] static void EndProcess(int signalNumber);

  signals:
    // A caught signal, once: the program is ending, later signals add nothing.
    void received(int signalNumber);

  private:
    void readPipe();

    std::unique_ptr<QSocketNotifier> notifier_;
    std::array<struct sigaction, kSignals.size()> previous_{};
    bool reported_ = false;
};
