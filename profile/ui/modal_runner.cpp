/*
 * Shows a dialog through the installed runner when one is set, and otherwise through the dialog's
 * own exec loop.
 */
#include "profile/ui/modal_runner.h"

#include <QDialog>

namespace {
TRsdModalRunner gRunner;
}

int RsdShowModal(QDialog& dialog) {
    if (gRunner) return gRunner(dialog);
    return dialog.exec();
}

TRsdModalRunner RsdSetModalRunner(TRsdModalRunner runner) {
    TRsdModalRunner previous = std::move(gRunner);
    gRunner = std::move(runner);
    return previous;
}
