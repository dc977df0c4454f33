#pragma once
// The program's help window: the HTML help pages shown by help context in a browser window
// of its own, one window for the whole program. RuvoInstallHelp makes it the viewer of
// THlpHelp_cls and installs the F1 key on the application: F1 shows the topic of the
// control that has the focus. The pages come from the "help" folder of the installation
// root when it has them, else from the copy built into the program.

#include <QTextBrowser>
#include <QUrl>

class QWidget;

class THelpWindow : public QTextBrowser {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the topic of the context and brings the window forward.
    void ShowTopic(const QString& installRoot, int context);
    // The address of a context's topic.
    static QUrl TopicUrl(const QString& installRoot, int context);
};

// Installs the help window as the viewer and the F1 key on the running application.
void RuvoInstallHelp();
// The open help window, or null.
THelpWindow* RuvoHelpWindow();
// Closes the help window if one is open (at shut-down).
void SyxCloseHelp();
// Brings the window to the front: restores it when minimised, raises and activates it.
void SyxForceForeground(QWidget* window);
