#include "profile/ui/dialog_owner.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

QWidget* RuvoDialogOwner() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible())
        return modal;
    // The active window, unless it is a pop-up (a menu) that goes as the dialog opens.
    if (QWidget* active = QApplication::activeWindow();
        active && active->isVisible() && active->windowType() != Qt::Popup)
        return active;
    // No window of the program is active (the desktop has the focus, or the active one
    // has just closed): the main window.
    QWidget* fallback = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || top->windowType() != Qt::Window) continue;
        if (qobject_cast<QMainWindow*>(top)) return top;
        if (!fallback) fallback = top;
    }
    return fallback;
}
