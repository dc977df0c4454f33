/*
 * Routes the shared main-window hooks into lambdas that record each call in this object, and on
 * destruction resets every hook to a default-built set.
 */
#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "profile/main_window_hooks.h"

RecordingMainWindow::RecordingMainWindow() {
    TMainWindowHooks& h = RuvoMainWindowHooks();
    h.ShowStatusText = [this](int panel, const QString& text) {
        statusTexts.append({panel, text});
    };
    h.ShowToolbar = [this](bool on) { toolbarStates.append(on); };
    h.RebuildControlFormIfActive = [this] { ++rebuilds; };
}

RecordingMainWindow::~RecordingMainWindow() {
    RuvoMainWindowHooks() = TMainWindowHooks{};
}
