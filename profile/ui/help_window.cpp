/*
 * Shows help topics in a single THelpWindow held by a QPointer and routes F1 through an
 * application-wide event filter. RuvoInstallHelp registers a viewer with THlpHelp_cls that creates
 * the window when none exists and calls ShowTopic. ShowTopic turns a context into a URL with
 * TopicUrl and brings the window forward.
 */
#include "profile/ui/help_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>

#include "profile/help_contexts.h"
#include "profile/profile_strings.h"

namespace {

// The window deletes itself on close, so the QPointer becomes null and the next topic creates a
// new window.
QPointer<THelpWindow> gWindow;

// F1 anywhere in the program asks for the help of the focused control (or of the window
// when nothing has the focus).
class THelpKeyFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    // The key reaches the filter once for the window and once for the widget that has the
    // focus; the widget's turn asks for its help.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare F1 is taken, and a key with any modifier goes on as usual. Returning true
        // keeps the event from the widget.
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        THlpHelp_cls::HandleHelpKey(watched, 1);
        return true;
    }
};

QPointer<THelpKeyFilter> gFilter;

}  // namespace

THelpWindow::THelpWindow(QWidget* parent) : QTextBrowser(parent) {
    setWindowFlag(Qt::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Help_Window"));
    setWindowTitle(ruvo::str::kHelpWindowTitle);
    setOpenLinks(true);
    setOpenExternalLinks(false);
    resize(640, 560);
}

QUrl THelpWindow::TopicUrl(const QString& installRoot, int context) {
    const QString topic = THlpHelp_cls::TopicPage(context);
    // Example: "setup.html#ports" gives page "setup.html" and anchor "ports"; a topic without '#'
    // gets no fragment.
    const QString page = topic.section(QLatin1Char('#'), 0, 0);
    const QString anchor = topic.section(QLatin1Char('#'), 1);
    QUrl url;
    const QString local = QDir(installRoot).filePath(QStringLiteral("help/") + page);
    // The empty-root test comes first because QDir of an empty path is the current directory,
    // whose help folder is not to be used.
    if (!installRoot.isEmpty() && QFileInfo(local).isFile())
        url = QUrl::fromLocalFile(local);
    else
        url = QUrl(QStringLiteral("qrc:/help/") + page);
    if (!anchor.isEmpty()) url.setFragment(anchor);
    return url;
}

void THelpWindow::ShowTopic(const QString& installRoot, int context) {
    setSource(TopicUrl(installRoot, context));
    SyxForceForeground(this);
}

void RuvoInstallHelp() {
    THlpHelp_cls::SetViewer([](const QString& installRoot, int context) {
        if (!gWindow) gWindow = new THelpWindow;
        gWindow->ShowTopic(installRoot, context);
        return true;
    });
    // The filter is installed once. qApp is null before the application object exists, and a later
    // call installs it then.
    if (!gFilter && qApp) {
        gFilter = new THelpKeyFilter(qApp);
        qApp->installEventFilter(gFilter);
    }
}

THelpWindow* RuvoHelpWindow() {
    return gWindow.data();
}

void SyxCloseHelp() {
    if (gWindow) gWindow->close();
}

void SyxForceForeground(QWidget* window) {
    if (!window) return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}
