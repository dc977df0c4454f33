/*
 * Keeps a process-wide table of nine options, filled on first use. The first query parses the
 * arguments, matching each one against the option prefixes in table order and recording the text
 * after the prefix. GmnSetArguments and GmnResetCommandLine take effect only before that first
 * parse, since later queries never parse again.
 */
#include "profile/command_line.h"

#include <QCoreApplication>
#include <array>
#include <optional>

#include "profile/prompts.h"

namespace {

std::optional<std::array<GmnParmType, kParmCount>> gParms;
std::optional<QStringList> gArguments;
bool gParsed = false;

qint32 decimalOrZero(const QString& text) {
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : 0;
}

void ensureParsed() {
    if (!gParsed) GmnParseCommandLine();
}

}  // namespace

bool GmnIsDumpSwitch(const QString& argument) {
    return argument.trimmed().startsWith(QLatin1String("/dump"), Qt::CaseInsensitive);
}

void GmnSetArguments(const QStringList& arguments) {
    gArguments = arguments;
}

void GmnInitParmArray() {
    if (gParms) return;
    // The last prefix is empty, so any argument that no earlier prefix matches is taken as the
    // profile name.
    static const char* const kOptions[kParmCount] = {"/loglevel=", "/logfile=", "/appendlog",
                                                     "/keeptemp",  "/help",     "/?",
                                                     "/override",  "/dump",     ""};
    gParms.emplace();
    for (int i = 0; i < kParmCount; ++i) (*gParms)[i].optionText = QString::fromLatin1(kOptions[i]);
}

bool GmnParseCommandLine() {
    GmnInitParmArray();
    gParsed = true;
    QStringList args;
    if (gArguments) {
        args = *gArguments;
    } else if (QCoreApplication::instance()) {
        args = QCoreApplication::arguments();
        if (!args.isEmpty()) args.removeFirst();
    }
    bool error = false;
    for (const QString& arg : args) {
        for (int i = 0; i < kParmCount; ++i) {
            GmnParmType& p = (*gParms)[i];
            const bool dump = i == kParmDump;
            // The dump option is matched through GmnIsDumpSwitch, ignoring case and surrounding
            // blanks; every other option needs an exact, case-sensitive prefix.
            if (dump ? !GmnIsDumpSwitch(arg) : !arg.startsWith(p.optionText, Qt::CaseSensitive))
                continue;
            const bool before = p.given;
            p.given = true;
            // Example: "/loglevel=3" gives valueText "3" and valueNumber 3; "/appendlog" gives an
            // empty text and 0.
            p.valueText = (dump ? arg.trimmed() : arg).mid(p.optionText.size());
            p.valueNumber = decimalOrZero(p.valueText);
            // A second match of the same option, including a second profile name, or any /help or
            // /?, brings up the usage box once all arguments have been read.
            if (before || i == kParmHelp || i == kParmQuestion) error = true;
            break;
        }
    }
    if (error) {
        const QString text = QStringLiteral(
            "Valid options are:\r\r/loglevel=<level>\r/logfile=<filename>\r/appendlog\r/keeptemp\r"
            "<profile_name>");
        RuvoPrompts().messageBox(text, QStringLiteral("Invalid option on command line"),
                                 MsgIcon::Error, mbOK);
        RequestApplicationTerminate();
        return false;
    }
    return true;
}

bool GmnParamIsSet(int index) {
    ensureParsed();
    return (*gParms)[index].given;
}

QString GmnParamText(int index) {
    ensureParsed();
    return (*gParms)[index].valueText;
}

qint32 GmnParamNumber(int index) {
    ensureParsed();
    return (*gParms)[index].valueNumber;
}

void GmnParamSetDefault(int index, const QString& text) {
    ensureParsed();
    GmnParmType& p = (*gParms)[index];
    // A default applies only when the option was not given, and afterwards the option reads as
    // set.
    if (p.given) return;
    p.given = true;
    p.valueText = text;
    p.valueNumber = decimalOrZero(text);
}

void GmnResetCommandLine() {
    gParms.reset();
    gArguments.reset();
    gParsed = false;
}
