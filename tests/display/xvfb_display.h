#pragma once
// The layout tests of the windows run on a real X display: a private Xvfb server that the
// test program starts on a free display before its application object is made, and that
// ends with the program. The windows are then laid out with real fonts and metrics by
// Qt's xcb platform, so that clipped titles, cut labels and misplaced dialogs show, which
// the offscreen platform cannot tell. Without Xvfb on the machine the tests are skipped.

// True once the server runs and $DISPLAY and the platform point at it.
bool XvfbDisplayRunning();

// Skips the test when there is no X display.
#define RUVO_NEEDS_X_DISPLAY()                                              \
    do {                                                                    \
        if (!XvfbDisplayRunning()) GTEST_SKIP() << "Xvfb is not installed"; \
    } while (false)
