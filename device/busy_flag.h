#pragma once
// The busy flag: marks a call into the device library in progress, so that code of the
// same thread entered meanwhile (a timer, a window opened while a wait loop pumps
// messages) can see it; the firmware dialog refuses to start while it is set. It is no
// lock: nothing waits on it. A depth counter, so that nested calls leave it set until the
// outermost call ends.

class RsdFuncExecSynchroniser_cls {
  public:
    void Enter() { ++depth_; }
    void Leave() {
        if (depth_ > 0) --depth_;
    }
    bool IsBusy() const { return depth_ > 0; }
    int Depth() const { return depth_; }

  private:
    int depth_ = 0;
};

// The one busy flag of the program.
RsdFuncExecSynchroniser_cls& RsdSynchroniser();

// Sets the busy flag for a scope; cleared also when the scope is left by an exception.
class RsdBusyScope {
  public:
    RsdBusyScope() { RsdSynchroniser().Enter(); }
    ~RsdBusyScope() { RsdSynchroniser().Leave(); }
    RsdBusyScope(const RsdBusyScope&) = delete;
    RsdBusyScope& operator=(const RsdBusyScope&) = delete;
};
