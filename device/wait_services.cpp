/*
 * Routes every wait through a replaceable clock and message pump held in two file-level pointers.
 * Both start on real implementations built on QElapsedTimer, QThread::msleep and
 * QCoreApplication::processEvents. The setters swap in another clock or pump, and each helper
 * reads whichever is installed when it starts, so a test clock must outlive its installation.
 */
#include "device/wait_services.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

class RealClock : public RsdClock {
  public:
    RealClock() { timer_.start(); }
    quint64 ticks() override { return static_cast<quint64>(timer_.elapsed()); }
    void sleep(int ms) override {
        if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
    }

  private:
    QElapsedTimer timer_;
};

class RealPump : public RsdPump {
  public:
    void processEvents() override {
        // Without a QCoreApplication there is no event loop to pump, so the call does nothing.
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
    }
};

RealClock gRealClock;
RealPump gRealPump;
RsdClock* gClock = &gRealClock;
RsdPump* gPump = &gRealPump;

}  // namespace

RsdClock& RsdWaitClock() {
    return *gClock;
}
RsdPump& RsdWaitPump() {
    return *gPump;
}

RsdClock* RsdSetWaitClock(RsdClock* clock) {
    RsdClock* previous = gClock;
    gClock = clock ? clock : &gRealClock;
    // Null stands for the real clock, so passing the returned value back to RsdSetWaitClock
    // restores whatever was installed before.
    return previous == &gRealClock ? nullptr : previous;
}

RsdPump* RsdSetWaitPump(RsdPump* pump) {
    RsdPump* previous = gPump;
    gPump = pump ? pump : &gRealPump;
    return previous == &gRealPump ? nullptr : previous;
}

void RsdWait(int ms, bool pumping) {
    RsdClock& clock = RsdWaitClock();
    const quint64 start = clock.ticks();
    for (;;) {
        const quint64 elapsed = clock.ticks() - start;
        if (elapsed >= static_cast<quint64>(ms < 0 ? 0 : ms)) break;
        if (pumping) RsdWaitPump().processEvents();
        // Sleeps in slices of at most 10 ms, shorter near the end: 25 ms go as 10, 10 and 5 on a
        // clock that advances by the time slept.
        clock.sleep(static_cast<int>(qMin<quint64>(static_cast<quint64>(ms) - elapsed, 10)));
    }
}

int RsdPollWhilePending(int pendingStatus, int timeoutMs, const std::function<int()>& call,
                        int pauseMs) {
    RsdClock& clock = RsdWaitClock();
    const quint64 start = clock.ticks();
    int status = call();
    while (status == pendingStatus && clock.ticks() - start < static_cast<quint64>(timeoutMs)) {
        clock.sleep(pauseMs);
        status = call();
    }
    return status;
}

int RsdRetryEvery(int tries, int intervalMs, const std::function<int()>& call) {
    // With tries zero or less the operation is never called and -1 is returned.
    int status = -1;
    for (int i = 0; i < tries; ++i) {
        if (i > 0) RsdWait(intervalMs);
        status = call();
        if (status == 0) break;
    }
    return status;
}
