#pragma once
// The clock and the message pump that the radio system access waits with. The program
// uses the real ones; tests install a clock whose sleeps only advance its ticks, so that
// a wait of minutes costs nothing.

#include <QtGlobal>
#include <functional>

// Milliseconds since some start, and sleeping.
class RsdClock {
  public:
    virtual ~RsdClock() = default;
    virtual quint64 ticks() = 0;
    virtual void sleep(int ms) = 0;
};

// Keeps the windows alive while the engine waits on the GUI thread.
class RsdPump {
  public:
    virtual ~RsdPump() = default;
    virtual void processEvents() = 0;
};

// The clock and pump in use; never null.
RsdClock& RsdWaitClock();
RsdPump& RsdWaitPump();
// Install another clock or pump (null restores the real one); return the previous one.
RsdClock* RsdSetWaitClock(RsdClock* clock);
RsdPump* RsdSetWaitPump(RsdPump* pump);

// A tick-count wait of ms milliseconds; with pumping, window messages are processed
// meanwhile.
void RsdWait(int ms, bool pumping = false);

// Calls the operation until it returns something else than the pending status, or until
// timeoutMs have passed since the first call (then the pending status is returned). Used
// for the acknowledgement polls of the firmware upgrade (120 s).
int RsdPollWhilePending(int pendingStatus, int timeoutMs, const std::function<int()>& call,
                        int pauseMs = 10);

// Calls the operation up to tries times, intervalMs apart, until it returns 0; returns
// the last status. Used to reopen the link after a power cycle (24 tries, 5 s apart).
int RsdRetryEvery(int tries, int intervalMs, const std::function<int()>& call);
