// Memory over repeated open and close: the program (offscreen unless a platform is chosen)
// opens a maximal profile with File > Open and closes it with File > Close, again and
// again, through the main window's own commands. Prints the heap in use (the allocator's
// bytes in use, its mapped blocks included) after a warm-up and after 40 more cycles, and
// their ratio (another count of cycles may be given as the first argument). Target: the
// heap stays flat, within 1 %.
#include <malloc.h>

#include <QApplication>
#include <QEvent>
#include <cstdio>
#include <cstdlib>
#include <list>

#include "maximal_profile.h"
#include "profile/table_state_guard.h"
#include "program_bench.h"
#include "shell/engine_bridge.h"

namespace {

// The bytes the allocator has handed out and not had back.
double heapInUseKb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
}

int channelCount() {
    const TSyxDeviceConfiguration_cls* cfg = SyxBookDevice[kBookChannel];
    const Dataset* table = cfg ? cfg->workTables[kBookChannel] : nullptr;
    return table ? table->recordCount() : 0;
}

// What the event loop does between two commands of the user (windows deleted later).
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One open and close as the user gives them; false when the open did not read the file or
// the close left its records.
bool cycle(TQuorvMain_Form& main, const QString& file, int channels) {
    main.OpenProfileFile(file);
    settle();
    if (channelCount() != channels) return false;
    main.QuorvCloseUP_SubMenuItemClick();
    settle();
    return channelCount() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    BenchHome home("[Transceiver]\r\nPromptForTransceiverType=0\r\nDefaultTransceiverType=1\r\n");
    QApplication app(argc, argv);
    const int warmUp = 5;
    const int cycles = argc > 1 ? std::max(1, atoi(argv[1])) : 40;
    BenchProgram program;
    if (!program.main()) return 1;
    TQuorvMain_Form& main = *program.main();
    settle();

    // The maximal profile, written by the program's own save and closed again. It is
    // filled without the list windows' record events, which hold the empty profile to its
    // limits.
    const QString file = QDir(qEnvironmentVariable("TMPDIR")).filePath(QStringLiteral("max.ruvo"));
    SyxRadioType->SetRadioType(QStringLiteral("Kelox"));
    SyxCurrentSysCfg->LoadDefaultAccessRights();
    TPrgTablePreparation::PrepareTables(prgSave);
    {
        std::list<TableStateGuard> detached;
        for (TSyxDeviceConfiguration_cls* cfg : SyxDeviceTable)
            for (Dataset* table : cfg ? cfg->workTables : decltype(cfg->workTables){})
                if (table) detached.emplace_back(table).detachEvents();
        FillMaximalProfile(1, prgSave);
    }
    const int channels = channelCount();
    if (!ShellWriteProfileCopy(file)) return 1;
    main.SetModified(false);
    main.QuorvCloseUP_SubMenuItemClick();
    settle();

    // The heap in use after the cycles, or a negative number when one failed.
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i)
            if (!cycle(main, file, channels)) return -1.0;
        return heapInUseKb();
    };
    const double before = run(warmUp);
    const double after = before < 0 ? before : run(cycles);
    if (after < 0) {
        std::fprintf(stderr, "the open/close cycle failed\n");
        return 1;
    }
    const double ratio = after / before;
    std::printf(
        "Open and close of a maximal profile (%d channels) with File > Open and File > Close\n",
        channels);
    std::printf("  heap in use after %d warm-up cycles  %10.0f kB\n", warmUp, before);
    std::printf("  heap in use after %d more cycles     %10.0f kB\n", cycles, after);
    std::printf("  after/before %.4f   growth %.1f kB a cycle   target <= 1.01   %s\n", ratio,
                (after - before) / cycles, ratio <= 1.01 ? "met" : "MISSED");
    return 0;
}
