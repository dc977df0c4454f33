#pragma once
// The frame of one print or preview of the "User Profile Report": the engine's run object
// made when none exists, the device selection that the Print dialog set kept, the work
// tables prepared for a printout; afterwards (also after a failure) the selection put
// back and the run object freed.

#include <functional>

void QprWithPreparedTables(const std::function<void()>& body);
