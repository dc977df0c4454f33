#pragma once
// A fuzz harness drives one reader of outside input (a profile file, a record text, an
// INI file, a stored password, a 3G text, a radio scenario ...) with arbitrary bytes. The
// same harness runs in two programs:
// - fuzz_<name>, built with clang and libFuzzer by scripts/fuzz, which searches for
//   inputs that crash, hang, trip a sanitizer or break one of the harness's checks;
// - test_fuzz_replay, an ordinary test of every build, which replays the harness's seeds
//   and every input kept under tests/data/fuzz/<name>/ (inputs that once failed).
//
// A harness file holds one RUVO_FUZZ_TARGET(name, "seeds") { ... } whose body feeds the
// bytes to the reader. The reader's own errors for bad input (RuvoException and its kin)
// are the expected answer and are caught by the body; anything else escaping the body is
// a finding. RUVO_FUZZ_CHECK states a property that must hold whatever the input.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using RuvoFuzzFunction = void (*)(const uint8_t* data, size_t size);

struct RuvoFuzzTarget {
    const char* name;
    // Files under tests/data that seed the search, as globs separated by blanks.
    const char* seeds;
    RuvoFuzzFunction run;
};

// Every harness linked into the program, in the order they registered.
std::vector<RuvoFuzzTarget>& RuvoFuzzTargets();
bool RuvoRegisterFuzzTarget(const char* name, const char* seeds, RuvoFuzzFunction run);

// The seed files and the kept inputs of a harness, as absolute paths.
QStringList RuvoFuzzSeedFiles(const RuvoFuzzTarget& target);
QStringList RuvoFuzzKeptInputs(const RuvoFuzzTarget& target);

// A broken property of the harness: thrown out of the body, so that libFuzzer reports it
// as a crash and the replay test as a failure.
class RuvoFuzzCheckFailed : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

#define RUVO_FUZZ_CHECK(condition)                                                           \
    do {                                                                                     \
        if (!(condition))                                                                    \
            throw RuvoFuzzCheckFailed(std::string(__FILE__ ":") + std::to_string(__LINE__) + \
                                      ": " #condition);                                      \
    } while (false)

#define RUVO_FUZZ_TARGET(name, seeds)                              \
    static void ruvoFuzz_##name(const uint8_t* data, size_t size); \
    [[maybe_unused]] static const bool ruvoFuzzRegistered_##name = \
        RuvoRegisterFuzzTarget(#name, seeds, &ruvoFuzz_##name);    \
    static void ruvoFuzz_##name(const uint8_t* data, size_t size)

// The input as bytes.
inline QByteArray RuvoFuzzBytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Shared set-up of the harnesses that need a profile: the profile model started once per
// process over the built template database (a Mobile "Kelo" profile), message boxes
// answered silently with their default button, and a private folder for files.
void RuvoFuzzStartProfile();
// Ends that profile and removes its private folder (a replay of the inputs in a test run
// calls it once all inputs ran; a search never ends it).
void RuvoFuzzEndProfile();
// One run of a harness over a profile: at its end (however the run ends) the run's work
// tables and device configurations are released, so that a run leaves nothing behind
// for the next. Without it every run would hold memory until the next one, and libFuzzer,
// which sees more allocations than releases in such a run, would run each input a second
// time looking for a leak.
class RuvoFuzzProfileRun {
  public:
    RuvoFuzzProfileRun() { RuvoFuzzStartProfile(); }
    ~RuvoFuzzProfileRun();
    RuvoFuzzProfileRun(const RuvoFuzzProfileRun&) = delete;
    RuvoFuzzProfileRun& operator=(const RuvoFuzzProfileRun&) = delete;
};
// Writes the bytes to a file of that name in the private folder and returns its path.
QString RuvoFuzzWriteFile(const QString& name, const QByteArray& bytes);
