#pragma once
// The program's command-line options: a table of nine options parsed on first use.

#include <QString>
#include <QStringList>

struct GmnParmType {
    QString optionText;  // the prefix an argument must start with
    bool given = false;
    QString valueText;  // the argument less the prefix
    qint32 valueNumber = 0;
};

enum GmnParmIndex {
    kParmLogLevel = 0,
    kParmLogFile = 1,
    kParmAppendLog = 2,
    kParmKeepTemp = 3,
    kParmHelp = 4,
    kParmQuestion = 5,
    kParmOverride = 6,
    kParmDump = 7,
    kParmProfile = 8,
    kParmCount = 9,
};

// The arguments to parse (without the program name). The entry routine passes the
// process's arguments; when none were set, the running application's arguments are used.
void GmnSetArguments(const QStringList& arguments);
void GmnInitParmArray();
// Parses the arguments; invalid or repeated options, "/help" and "/?" show the usage
// box and ask the application to terminate. Returns false in that case.
bool GmnParseCommandLine();
bool GmnParamIsSet(int index);
QString GmnParamText(int index);
qint32 GmnParamNumber(int index);
void GmnParamSetDefault(int index, const QString& text);
// The dump switch: an argument that, without blanks around it, begins with "/dump" in any
// letter case. The parser and the main window both go by this rule.
bool GmnIsDumpSwitch(const QString& argument);
// Forgets the parsed table (tests, and a fresh start of the entry routine).
void GmnResetCommandLine();
