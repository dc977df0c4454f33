#pragma once
// How the program's windows show their modal dialogs. The program runs each dialog's own
// loop; a test installs a runner that drives the dialog as a user would and closes it, so
// that no test ever blocks on a dialog. It lives in the lowest windows library so that
// every window library above it (list editors, radio system access, program) shows its
// dialogs the same way.

#include <functional>

class QDialog;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
using TRsdModalRunner = std::function<int(QDialog& dialog)>;

int RsdShowModal(QDialog& dialog);
// Installs a runner (an empty one restores the dialog's own loop); returns the previous one.
TRsdModalRunner RsdSetModalRunner(TRsdModalRunner runner);
