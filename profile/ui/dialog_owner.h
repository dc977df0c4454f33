#pragma once
// The window a dialog or message box belongs to, so that every dialog opens over the
// program's windows (centred on the one it belongs to) and never, for want of an owner,
// in the middle of the screen: the dialog being shown modally, else the active window,
// else the program's main window. Null only before the program has any window.

class QWidget;

QWidget* RuvoDialogOwner();
