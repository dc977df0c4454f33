// Every fuzz harness replays its seeds and every input kept under tests/data/fuzz/<name>/
// (inputs that once crashed, hung or broke a check): each must now be handled, with the
// reader's own error at most. No clang or libFuzzer is needed for this.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <exception>

#include "../../fuzz/fuzz_target.h"
#include "profile/errors.h"

namespace {

struct ReplayInput {
    size_t target;
    QString file;
};

std::vector<ReplayInput> replayInputs() {
    std::vector<ReplayInput> inputs;
    for (size_t t = 0; t < RuvoFuzzTargets().size(); ++t) {
        const RuvoFuzzTarget& target = RuvoFuzzTargets()[t];
        for (const QString& f : RuvoFuzzSeedFiles(target) + RuvoFuzzKeptInputs(target))
            inputs.push_back({t, f});
    }
    return inputs;
}

void PrintTo(const ReplayInput& input, std::ostream* os) {
    *os << RuvoFuzzTargets()[input.target].name << " " << input.file.toStdString();
}

class FuzzReplay : public ::testing::TestWithParam<ReplayInput> {};

// The harnesses' shared profile ends with the run, and its temporary folder with it.
class EndProfile : public ::testing::Environment {
  public:
    void TearDown() override { RuvoFuzzEndProfile(); }
};
[[maybe_unused]] ::testing::Environment* const kEndProfile =
    ::testing::AddGlobalTestEnvironment(new EndProfile);

TEST_P(FuzzReplay, IsHandled) {
    const RuvoFuzzTarget& target = RuvoFuzzTargets()[GetParam().target];
    QFile f(GetParam().file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << GetParam().file.toStdString();
    const QByteArray bytes = f.readAll();
    try {
        target.run(reinterpret_cast<const uint8_t*>(bytes.constData()),
                   static_cast<size_t>(bytes.size()));
    } catch (const RuvoFuzzCheckFailed& e) {
        FAIL() << "check failed: " << e.what();
    } catch (const RuvoException& e) {
        FAIL() << "the reader's error escaped the harness: " << e.message().toStdString();
    } catch (const std::exception& e) {
        FAIL() << "exception: " << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzReplay, ::testing::ValuesIn(replayInputs()),
                         [](const ::testing::TestParamInfo<ReplayInput>& info) {
                             const RuvoFuzzTarget& target = RuvoFuzzTargets()[info.param.target];
                             const QFileInfo file(info.param.file);
                             std::string name =
                                 std::string(target.name) + "_" +
                                 (file.absolutePath().contains(QStringLiteral("/fuzz/"))
                                      ? "kept_"
                                      : "seed_") +
                                 file.fileName().toStdString();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
