/*
 * Runs the body on work tables prepared for printing, making the engine's run object first if none
 * exists.
 */
#include "report/report_run.h"

#include <QScopeGuard>

#include "device/programming_engine.h"

void QprWithPreparedTables(const std::function<void()>& body) {
    if (!PrgProgrammingProgress) PrgProgrammingProgress = new TPrgProgrammingProgress_Form;
    TPrgProgrammingProgress_Form* run = PrgProgrammingProgress;
    TPrgDeviceSelection selection;
    run->SaveDeviceSelection(selection);
    // Fires on every exit, exceptions included: selection restored first, then run object freed.
    const auto restore = qScopeGuard([run, &selection] {
        run->RestoreDeviceSelection(selection);
        PrgFreeRunObject();
    });
    run->PrepareTables(kPrgPrint);
    body();
}
