#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "profile/main_window_hooks.h"

namespace {

// One application object for the whole suite, made before the first test.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (!QApplication::instance()) app_ = new QApplication(argc_, argv_);
    }
    void TearDown() override {
        delete app_;
        app_ = nullptr;
    }

private:
    int argc_ = 1;
    char name_[16] = "test_profile_ui";
    char* argv_[2] = {name_, nullptr};
    QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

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
