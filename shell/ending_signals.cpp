#include "shell/ending_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// The pipe from the handler to the GUI thread: [0] read by the notifier, [1] written by
// the handler. Set before the handlers are installed and cleared after they are restored.
int gPipe[2] = {-1, -1};

// Async-signal-safe: one write(2) of one byte, errno kept for the interrupted code. A
// full pipe (a burst of signals) loses nothing that matters: one byte is enough.
extern "C" void ruvoEndingSignalHandler(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TRuvoEndingSignals::TRuvoEndingSignals(QObject* parent) : QObject(parent) {
    if (gPipe[0] >= 0 || pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        // A second object, or no pipe to be had: the signals keep their default action.
        if (gPipe[0] < 0) std::perror("ruvo: no pipe for the ending signals");
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TRuvoEndingSignals::readPipe);

    struct sigaction action {};
    action.sa_handler = ruvoEndingSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], nullptr, &previous_[i]);
        // A signal the program was started to ignore (SIGHUP under nohup, SIGINT in a
        // shell's background job) stays ignored.
        if (previous_[i].sa_handler == SIG_IGN) continue;
        sigaction(kSignals[i], &action, nullptr);
    }
}

TRuvoEndingSignals::~TRuvoEndingSignals() {
    if (!notifier_) return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (previous_[i].sa_handler != SIG_IGN) sigaction(kSignals[i], &previous_[i], nullptr);
    notifier_.reset();
    close(gPipe[0]);
    close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

QByteArray TRuvoEndingSignals::Name(int signalNumber) {
    switch (signalNumber) {
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGINT:
            return "SIGINT";
        default:
            return "signal " + QByteArray::number(signalNumber);
    }
}

void TRuvoEndingSignals::EndProcess(int signalNumber) {
    std::fflush(nullptr);
    std::signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signalNumber);
    // Not reached unless the default action was to ignore it.
    std::_Exit(128 + signalNumber);
}

void TRuvoEndingSignals::readPipe() {
    unsigned char bytes[16];
    ssize_t count = 0;
    unsigned char first = 0;
    while ((count = read(gPipe[0], bytes, sizeof bytes)) > 0)
        if (!first) first = bytes[0];
    if (!first || reported_) return;
    reported_ = true;
    emit received(first);
}
