#pragma once
// The remote interface (device type 3) of the simulated radio system: the device that
// connects a remote control point over a line. Its settings book (book 22) holds eight
// records, instances 0 to 7, each "name", 04, "value", 04, access word; instances 1 and
// 2 are the highest and lowest baud rate (an index 0 to 6 into 1200 ... 19200), 4 the
// connection retries (0 to 5), 5 the error threshold in percent (0 to 50) and 6 the
// inactivity timeout in minutes (0 to 5); 0, 3 and 7 are unused. The device refuses a
// record outside these instances or values.

#include <cstdint>
#include <vector>

#include "kelvane/simulator.h"

namespace kelvane {

constexpr int kRemoteInterfaceType = 3;
constexpr int kRemoteInterfaceBook = 22;

// Gives a remote interface that lists no books its settings book with the defaults.
void seedRemoteInterface(Device& device);
// 0 when the device takes the record into its settings book (or the record is not for
// that book), else the status the device answers.
int32_t checkRemoteInterfaceRecord(const Device& device, const Book& book, uint16_t instance,
                                   const std::vector<Bytes>& fields);

}  // namespace kelvane
