// The GUI-free engine showing a dialog: refused.
#include <QDialog>
