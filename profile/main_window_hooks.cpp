/*
 * Keeps the one process-wide hook set and forwards each Main call to its hook. An empty
 * std::function makes the call do nothing, so callers never check for the main window.
 */
#include "profile/main_window_hooks.h"

namespace {
TMainWindowHooks gHooks;
}

TMainWindowHooks& RuvoMainWindowHooks() {
    return gHooks;
}

void MainShowStatusText(int panel, const QString& text) {
    if (gHooks.ShowStatusText) gHooks.ShowStatusText(panel, text);
}

void MainShowToolbar(bool visible) {
    if (gHooks.ShowToolbar) gHooks.ShowToolbar(visible);
}

void MainRebuildControlFormIfActive() {
    if (gHooks.RebuildControlFormIfActive) gHooks.RebuildControlFormIfActive();
}

void MainSetModified(bool modified) {
    if (gHooks.SetModified) gHooks.SetModified(modified);
}
