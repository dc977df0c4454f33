#pragma once
// The layout tests of the windows run on a real X display: a private Xvfb server that the
// test program starts on a free display before its application object is made, and that
// ends with the program. The windows are then laid out with real fonts and metrics by
// Qt's xcb platform, so that clipped titles, cut labels and misplaced dialogs show, which
// the offscreen platform cannot tell. Without Xvfb on the machine the tests are skipped.

#include <string>

class QWidget;

// True once the server runs and $DISPLAY and the platform point at it.
bool XvfbDisplayRunning();

// Every visible label and button inside the widget shows its whole text: it has at least
// the size it asks for, and lies inside its parent.
void ExpectNothingClipped(QWidget& root, const std::string& where);

// Skips the test when there is no X display.
#define RUVO_NEEDS_X_DISPLAY()                                              \
    do {                                                                    \
        if (!XvfbDisplayRunning()) GTEST_SKIP() << "Xvfb is not installed"; \
    } while (false)
