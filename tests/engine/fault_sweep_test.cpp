// A failure at every library-call position of Program, Load and Compare against the
// simulated radio, of each kind the radio offers: a call that keeps answering with a
// failure status (its retries too), an answer lost on the way back after the call was
// carried out, and a device that drops off the bus. For every position:
// - a run that ends "Done" has done what it said: the radio holds what was programmed,
//   the profile holds what the radio holds, a compare reports each list as it stands;
// - a failed run leaves the open profile as it was (a Load or Compare never changes the
//   radio either);
// - a clean run afterwards, against the radio as the failed run left it, succeeds.
//
// CI runs a sample of the positions; RUVO_FAULT_SWEEP=all runs every one of them
// (scripts/fault-sweep).
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>
#include <sstream>

#include "device/engine_callbacks.h"
#include "device/programming_engine.h"
#include "engine_fixture.h"
#include "profile/dataset.h"
#include "profile/errors.h"
#include "profile/system_model.h"

namespace {

enum class Kind { Status, LostAnswer, Drop };

struct SweepCase {
    int mode;
    Kind kind;
};

// Every this many positions in CI; the whole sweep runs from the script.
constexpr int kSampleStride = 23;

bool wholeSweep() {
    return qgetenv("RUVO_FAULT_SWEEP") == "all";
}

// How one run ended, as the user saw it.
struct Outcome {
    bool connectFailed = false;  // the connection step raised (shown by the main window)
    bool failed = false;         // the list dialog shows a failed run
    QString caption;
    QString status;
    QList<int> rows;  // states of the rows of lists 0 to 7
    QStringList boxes;

    std::string describe() const {
        std::ostringstream out;
        out << "caption \"" << caption.toStdString() << "\" status \"" << status.toStdString()
            << "\" rows";
        for (int r : rows) out << ' ' << r;
        if (connectFailed) out << " (connection failed)";
        for (const QString& b : boxes) out << " box \"" << b.toStdString() << '"';
        return out.str();
    }
};

// The lists whose content a row of the dialog stands for (lists 8 to 11 ride on theirs).
int rowListOf(int list) {
    switch (list) {
        case kBookNetworkChannels:
        case 11:  // the 3G texts of the networks
            return kBookNetwork;
        case kBookNetMembers:
            return kBookNet;
        case kBookCustomKeys:
            return kBookKeypad;
        default:
            return list;
    }
}

class FaultSweep : public EngineTest, public ::testing::WithParamInterface<SweepCase> {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        PrgMainWindowCallbacks().AdoptTransceiverType = [] { return true; };
        buildProfile();
        for (int list : kRoundTripLists) original_[list] = content(list);
        // The radio as it comes, and as a clean Program leaves it.
        IFlCloseConnection();
        KlvSaveScenario();
        root_ = readScenario();
        blank_ = stateOf(root_);
        const Outcome programmed = run(kPrgProgram);
        ASSERT_TRUE(claimsDone(kPrgProgram, programmed)) << programmed.describe();
        programmed_ = radioState();
    }

    // ---- the radio
    QJsonObject readScenario() const {
        QFile f(scenarioPath);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    // What the radio holds: its devices with their lists, in-use marks and custom-key
    // actions, the 3G store and the non-volatile update switch.
    static QJsonObject stateOf(const QJsonObject& root) {
        QJsonObject state;
        state.insert(QStringLiteral("devices"), root.value(QStringLiteral("devices")));
        state.insert(QStringLiteral("store3g"), root.value(QStringLiteral("store3g")));
        state.insert(
            QStringLiteral("nvUpdates"),
            root.value(QStringLiteral("system")).toObject().value(QStringLiteral("nvUpdates")));
        return state;
    }
    QJsonObject radioState() {
        IFlCloseConnection();
        KlvSaveScenario();
        return stateOf(readScenario());
    }
    // Loads the radio in the given state, with the fault rules.
    void setRadio(const QJsonObject& state, const QJsonArray& faults) {
        IFlCloseConnection();
        QJsonObject root = root_;
        root.insert(QStringLiteral("devices"), state.value(QStringLiteral("devices")));
        if (state.value(QStringLiteral("store3g")).isObject())
            root.insert(QStringLiteral("store3g"), state.value(QStringLiteral("store3g")));
        else
            root.remove(QStringLiteral("store3g"));
        QJsonObject system = root.value(QStringLiteral("system")).toObject();
        if (state.value(QStringLiteral("nvUpdates")).isDouble())
            system.insert(QStringLiteral("nvUpdates"), state.value(QStringLiteral("nvUpdates")));
        else
            system.remove(QStringLiteral("nvUpdates"));
        root.insert(QStringLiteral("system"), system);
        root.insert(QStringLiteral("faults"), faults);
        QFile f(scenarioPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(root).toJson(QJsonDocument::Compact));
        f.close();
        ASSERT_EQ(KlvReloadScenario(QFile::encodeName(scenarioPath).constData()), 0);
    }

    // ---- runs
    Outcome run(int mode) {
        prompts->boxes.clear();
        Outcome o;
        {
            TPrgListDialogModel dialog(mode);
            try {
                runOperation(mode, dialog);
            } catch (const RuvoException& e) {
                o.connectFailed = true;
                o.boxes << e.message();
            } catch (const std::exception& e) {
                o.connectFailed = true;
                o.boxes << QString::fromLocal8Bit(e.what());
            }
            PrgFreeRunObject();
            o.failed = dialog.Failed();
            o.caption = dialog.Caption();
            o.status = dialog.StatusLine();
        }
        o.rows = rowStates();
        for (const auto& b : prompts->boxes) o.boxes << b.caption + QStringLiteral(": ") + b.text;
        return o;
    }
    // The run says it did everything it was asked: "Done", every ticked row done (or
    // the same, for a compare), nothing else to tell.
    static bool claimsDone(int mode, const Outcome& o) {
        if (o.connectFailed || o.failed || !o.boxes.isEmpty() || !o.status.isEmpty() ||
            o.caption != QStringLiteral("Done"))
            return false;
        for (int list = 0; list <= kBookMode; ++list) {
            const int state = o.rows[list];
            if (state == plsNotSelected) continue;
            if (state != (mode == kPrgCompare ? plsSame : plsDone)) return false;
        }
        return true;
    }

    std::map<int, ListContent> profileContent() {
        std::map<int, ListContent> out;
        for (int list : kRoundTripLists) out[list] = content(list);
        return out;
    }
    // A change of the open profile that the radio does not hold.
    void changeProfileLocally() {
        ASSERT_TRUE(
            SetField(Table(sdsRF1, kBookChannel), "LABEL", B("CH4"), "LABEL", B("CH4 LOCAL")));
    }
    int deviceCopies() {
        int n = 0;
        for (const TSyxDeviceConfiguration_cls* cfg : SyxDeviceTable) {
            if (!cfg) continue;
            for (Dataset* t : cfg->workTables) {
                if (!t || !t->active() || !t->hasField(QStringLiteral("DEV_PROFILE_ID"))) continue;
                for (const QByteArray& id : Column(*t, "DEV_PROFILE_ID"))
                    n += id == QByteArray::number(kPrgDeviceCopyId);
            }
        }
        return n;
    }

    // ---- positions
    // The library calls of a clean run of the mode from the state (journal lines).
    QList<QByteArray> cleanCalls(int mode, const QJsonObject& state) {
        setRadio(state, {});
        if (mode != kPrgProgram) changeProfileLocally();
        clearJournal();
        run(mode);
        QList<QByteArray> calls = journal();
        if (mode == kPrgLoad) {
            // The next position starts from the profile as it was.
            for (int list : kRoundTripLists)
                EXPECT_EQ(ContentDifferences(content(list), original_[list]), "");
        } else if (mode == kPrgCompare) {
            EXPECT_TRUE(
                SetField(Table(sdsRF1, kBookChannel), "LABEL", B("CH4 LOCAL"), "LABEL", B("CH4")));
        }
        return calls;
    }
    // The base address of a journal line's object, or -1 for a call without one.
    static qint64 baseOf(const QByteArray& line) {
        const int open = line.indexOf('(');
        if (line.mid(open + 1, 2) != "0x") return -1;
        bool ok = false;
        const quint32 address = line.mid(open + 3, 8).toUInt(&ok, 16);
        if (!ok) return -1;
        const quint32 base = address & 0x3FE00000u;
        return base == 0 ? 0x3FE00000 : base;  // base 0 names the device on the cable
    }

    std::map<int, ListContent> original_;
    QJsonObject root_;
    QJsonObject blank_;
    QJsonObject programmed_;
};

// The fault rule at one position: the position-th call (counted over all calls, or over
// the calls to one device for a drop) and those after it as the kind asks.
QJsonObject faultAt(Kind kind, int position, qint64 base) {
    QJsonObject rule{{QStringLiteral("call"), QStringLiteral("*")},
                     {QStringLiteral("after"), position}};
    switch (kind) {
        case Kind::Status:
            // The call fails on every try of the access layer.
            rule.insert(QStringLiteral("status"), -1004);
            rule.insert(QStringLiteral("times"), 3);
            break;
        case Kind::LostAnswer:
            rule.insert(QStringLiteral("status"), -1004);
            rule.insert(QStringLiteral("lostAnswer"), true);
            rule.insert(QStringLiteral("times"), 1);
            break;
        case Kind::Drop:
            rule.insert(
                QStringLiteral("base"),
                QStringLiteral("0x%1").arg(static_cast<quint32>(base), 8, 16, QLatin1Char('0')));
            rule.insert(QStringLiteral("drop"), true);
            rule.insert(QStringLiteral("times"), 1);
            break;
    }
    return rule;
}

TEST_P(FaultSweep, NoRunSaysDoneUnlessItIsAndAFailedRunChangesNothing) {
    const int mode = GetParam().mode;
    const Kind kind = GetParam().kind;
    const QJsonObject start = mode == kPrgProgram ? blank_ : programmed_;
    const QList<QByteArray> calls = cleanCalls(mode, start);
    ASSERT_GT(calls.size(), 50);

    // The positions: over all calls, or per device for a drop.
    struct Position {
        int after;
        qint64 base;
        QByteArray call;
    };
    QList<Position> positions;
    if (kind == Kind::Drop) {
        std::map<qint64, int> seen;
        for (const QByteArray& line : calls) {
            const qint64 base = baseOf(line);
            if (base < 0) continue;
            positions << Position{seen[base]++, base, line};
        }
    } else {
        for (int i = 0; i < calls.size(); ++i) positions << Position{i, -1, calls[i]};
    }
    const int offset = static_cast<int>(kind) * 7 + mode * 3;

    // The rows a compare reports for the profile with its local change.
    QList<int> expectedCompare;
    for (int list = 0; list <= kBookMode; ++list)
        expectedCompare << (list == kBookMode      ? plsNotSelected
                            : list == kBookChannel ? plsDifferent
                                                   : plsSame);

    QStringList problems;
    int tried = 0;
    for (int p = 0; p < positions.size(); ++p) {
        if (!wholeSweep() && p % kSampleStride != offset % kSampleStride) continue;
        ++tried;
        const Position& at = positions[p];
        const QString where =
            QStringLiteral("position %1 (%2): ").arg(p).arg(QString::fromLatin1(at.call.left(80)));
        if (mode != kPrgProgram) changeProfileLocally();
        const std::map<int, ListContent> before = profileContent();
        setRadio(start, {faultAt(kind, at.after, at.base)});
        const Outcome o = run(mode);
        const QJsonObject after = radioState();
        auto problem = [&](const QString& what) {
            problems << where + what + QStringLiteral(" -- ") +
                            QString::fromStdString(o.describe());
        };

        // What the run said against what happened.
        if (mode == kPrgProgram) {
            if (claimsDone(mode, o) && after != programmed_)
                problem(QStringLiteral("Done, but the radio does not hold the profile"));
            for (const auto& [list, c] : before)
                if (content(list) != c)
                    problem(QStringLiteral("profile changed, list %1").arg(list));
        } else {
            if (after != start) problem(QStringLiteral("the radio changed"));
            if (mode == kPrgLoad) {
                const bool whole = !o.connectFailed && !o.failed;
                for (const auto& [list, c] : before) {
                    const int state = o.rows[rowListOf(list)];
                    const bool loaded = whole && (state == plsDone);
                    if (content(list) != (loaded ? original_[list] : c))
                        problem(QStringLiteral("list %1 holds neither the radio's nor the "
                                               "profile's content (row %2)")
                                    .arg(list)
                                    .arg(state));
                }
            } else {
                for (const auto& [list, c] : before)
                    if (content(list) != c)
                        problem(QStringLiteral("profile changed, list %1").arg(list));
                if (deviceCopies() != 0) problem(QStringLiteral("device copies left behind"));
                if (!o.connectFailed && !o.failed)
                    for (int list = 0; list <= kBookMode; ++list)
                        if (o.rows[list] != expectedCompare[list] && o.rows[list] != plsAborted)
                            problem(QStringLiteral("compare reports list %1 as %2")
                                        .arg(list)
                                        .arg(o.rows[list]));
            }
        }

        // A clean run afterwards, against the radio as it was left.
        setRadio(mode == kPrgProgram ? after : start, {});
        const Outcome clean = run(mode);
        if (mode == kPrgCompare) {
            if (clean.failed || clean.rows != expectedCompare)
                problems << where + QStringLiteral("clean compare afterwards: ") +
                                QString::fromStdString(clean.describe());
            ASSERT_TRUE(
                SetField(Table(sdsRF1, kBookChannel), "LABEL", B("CH4 LOCAL"), "LABEL", B("CH4")));
        } else if (!claimsDone(mode, clean)) {
            problems << where + QStringLiteral("clean run afterwards: ") +
                            QString::fromStdString(clean.describe());
        } else if (mode == kPrgProgram && radioState() != programmed_) {
            problems << where + QStringLiteral("clean program afterwards left another radio");
        } else if (mode == kPrgLoad) {
            for (int list : kRoundTripLists)
                if (content(list) != original_[list])
                    problems << where + QStringLiteral("clean load afterwards, list %1").arg(list);
        }
        if (problems.size() > 40) break;
    }
    EXPECT_GT(tried, 0);
    EXPECT_TRUE(problems.isEmpty())
        << problems.size() << " problems of " << tried << " positions:\n"
        << problems.join(QLatin1Char('\n')).toStdString();
}

std::string caseName(const ::testing::TestParamInfo<SweepCase>& info) {
    static const char* modes[] = {"Program", "Load", "Compare"};
    static const char* kinds[] = {"Status", "LostAnswer", "Drop"};
    return std::string(modes[info.param.mode]) + kinds[static_cast<int>(info.param.kind)];
}

INSTANTIATE_TEST_SUITE_P(
    Engine, FaultSweep,
    ::testing::Values(SweepCase{kPrgProgram, Kind::Status},
                      SweepCase{kPrgProgram, Kind::LostAnswer}, SweepCase{kPrgProgram, Kind::Drop},
                      SweepCase{kPrgLoad, Kind::Status}, SweepCase{kPrgLoad, Kind::LostAnswer},
                      SweepCase{kPrgLoad, Kind::Drop}, SweepCase{kPrgCompare, Kind::Status},
                      SweepCase{kPrgCompare, Kind::LostAnswer}, SweepCase{kPrgCompare, Kind::Drop}),
    caseName);

}  // namespace
