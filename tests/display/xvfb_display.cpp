/*
 * Runs a private Xvfb server for the display tests and checks that labels and buttons show their
 * whole text. A googletest global environment does the work before any test: it first selects Qt's
 * offscreen platform, looks for Xvfb on $PATH, forks it with -displayfd and reads back the display
 * number it writes through a pipe. Only after a number arrives does it set DISPLAY, switch the
 * platform to xcb and set the flag that XvfbDisplayRunning returns. Any failure along the way
 * leaves the offscreen platform and the flag false, so tests using RUVO_NEEDS_X_DISPLAY skip.
 */
#include "xvfb_display.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Set only once the server has reported its display number.
bool gRunning = false;

// Where Xvfb is, from $PATH; empty when it is not installed.
std::string findXvfb() {
    const char* path = std::getenv("PATH");
    // Without $PATH the search falls back to /usr/bin and /bin.
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Using <= lets a trailing colon yield a final empty entry, and empty entries mean the current
    // directory; "/a::/b" tries /a/Xvfb, ./Xvfb and /b/Xvfb, first executable wins.
    while (start <= folders.size()) {
        const size_t end = folders.find(':', start);
        const std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}

// Starts Xvfb on a display it chooses itself (-displayfd); the server goes when the test
// program ends, however it ends.
class XvfbEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Without a display the tests skip, but their application object is still made.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string xvfb = findXvfb();
        if (xvfb.empty()) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0) return;
        if (child == 0) {
            // The kernel sends SIGTERM to the server when the test process dies; the getppid check
            // catches a parent that died before this call, when no signal would come.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            // Standard input, output and error go to /dev/null; only the pipe's write end, passed
            // by number, carries output back.
            const int quiet = open("/dev/null", O_RDWR);
            dup2(quiet, 0);
            dup2(quiet, 1);
            dup2(quiet, 2);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                  "-nolisten", "tcp", "-terminate", static_cast<char*>(nullptr));
            // Reached only when execl fails.
            _exit(127);
        }
        // Closing the parent's copy of the write end makes read see end of file if the server
        // exits without writing.
        close(fds[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&wait, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // No number means no usable server, so the child is stopped and reaped and the flag stays
        // false.
        if (number.empty()) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        gRunning = true;
    }
};

// Registering during static initialisation makes googletest run SetUp before the first test;
// googletest takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

}  // namespace

bool XvfbDisplayRunning() {
    return gRunning;
}

void ExpectNothingClipped(QWidget& root, const std::string& where) {
    SCOPED_TRACE(where);
    for (QWidget* w : root.findChildren<QWidget*>()) {
        // A widget must be visible itself and not hidden by an ancestor inside the root.
        if (!w->isVisible() || !w->isVisibleTo(&root)) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Word-wrapped labels may be narrower than their one-line size hint, so they are not
            // checked; nor are empty texts.
            if (label->wordWrap() || label->text().isEmpty()) continue;
            text = label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (qobject_cast<QToolButton*>(w) || button->text().isEmpty()) continue;
            text = button->text();
        } else {
            continue;
        }
        const QSize wanted = w->sizeHint();
        EXPECT_GE(w->width(), wanted.width()) << text.toStdString();
        EXPECT_GE(w->height(), wanted.height()) << text.toStdString();
        if (QWidget* parent = w->parentWidget()) {
            // The geometry is in the parent's coordinates, so containment in the parent's
            // rectangle means no edge of the widget is cut.
            EXPECT_TRUE(parent->rect().contains(w->geometry())) << text.toStdString();
        }
    }
}
