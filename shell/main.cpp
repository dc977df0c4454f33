// The program ruvo.
#include <QApplication>

#include "profile/prompts.h"
#include "shell/entry_routine.h"
#include "shell/message_box_prompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ruvo"));
    // The program, not the closing of its last window, decides when to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    MessageBoxPrompts prompts;
    SetRuvoPrompts(&prompts);
    QStringList arguments = QApplication::arguments();
    if (!arguments.isEmpty()) arguments.removeFirst();
    const int status = RuvoMain(arguments);
    // The prompts are unregistered before the local object they point to is destroyed.
    SetRuvoPrompts(nullptr);
    return status;
}
