#pragma once
// What the windows of the profile subsystem and the 3G part ask of the main window. The main window
// installs these hooks when it is created; until then (and in tests that leave them
// empty) every call does nothing.

#include <QString>
#include <functional>

struct TMainWindowHooks {
    // Shows a text in a panel of the status bar (0: long hints, 1: the serial port).
    std::function<void(int panel, const QString& text)> ShowStatusText;
    // Shows or hides the button tool bar.
    std::function<void(bool visible)> ShowToolbar;
    // Rebuilds the Control List editor for its device when it is the active window, after
    // the options that hide or show its items have changed.
    std::function<void()> RebuildControlFormIfActive;
    // Marks the open profile modified (or saved): the 3G export and the Address List
    // update from a 3G network change the profile outside the list editors.
    std::function<void(bool modified)> SetModified;
};

TMainWindowHooks& RuvoMainWindowHooks();

void MainShowStatusText(int panel, const QString& text);
void MainShowToolbar(bool visible);
void MainRebuildControlFormIfActive();
void MainSetModified(bool modified);
