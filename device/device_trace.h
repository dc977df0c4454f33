#pragma once
// Helpers of the device-access layer's own sources: trace lines and the retry loop.

#include <QByteArray>
#include <functional>

namespace rsd_trace {

// True when the trace log takes lines of the level (opens the log on first use).
bool logs(int level);
// An address as the trace shows it: hexadecimal, no prefix, no leading zeros.
QByteArray addr(quint32 address);
void line(int level, const QByteArray& text);
// The head, then a hex dump of count bytes (none when count is 0 or less).
void dumpLine(int level, const QByteArray& head, const char* data, int count);
// The head and a dump of the text, or the masked value when it may not be shown.
void textLine(int level, const QByteArray& head, const QByteArray& text, bool mayShow);
// Calls up to count times until done(status); before each further try writes
// tag " try " n " returned status:" s at level 3 (no line when tag is null).
int tries(const char* tag, int count, const std::function<int()>& call,
          const std::function<bool(int)>& done);
int tries(const char* tag, int count, const std::function<int()>& call);

}  // namespace rsd_trace
