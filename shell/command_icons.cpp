/*
 * Maps the main window's actions, by object name, to icons through one fixed table whose entries
 * give a desktop theme icon name, one of the program's own SVG resources, or both.
 * QuorvCommandIcon searches the table in order, sets up the icon theme search once the first time
 * a known name is asked for, and prefers the theme's icon, falling back to the program's own one.
 * QuorvAssignCommandIcons walks the same table, finds each action among the window's children and
 * sets its icon only when the result is not null.
 */
#include "shell/command_icons.h"

#include <QAction>
#include <QStandardPaths>
#include <QWidget>

namespace {

// Each entry in the table sets at least one of theme and own; when both are set, the theme icon is
// used if the theme has it and own stands in otherwise.
struct CommandIcon {
    const char* action;
    const char* theme;  // freedesktop icon name, or null
    const char* own;    // the program's icon under ":/icons/", or null
};

// Action names are compared exactly and case-sensitively with the QAction object names, and the
// first matching entry wins.
const CommandIcon kIcons[] = {
    // File
    {"New_Action", "document-new", nullptr},
    {"Open_Action", "document-open", nullptr},
    {"Close_Action", "window-close", nullptr},
    {"Save_Action", "document-save", nullptr},
    {"SaveAs_Action", "document-save-as", nullptr},
    {"LoadFromTransceiver_Action", nullptr, "load-from-radio"},
    {"ProgramTransceiver_Action", nullptr, "program-radio"},
    {"CompareWithTransceiver_Action", nullptr, "compare-radio"},
    {"ImportOlderChannels_Action", nullptr, "import-channels"},
    {"PrintPreview_Action", "document-print-preview", nullptr},
    {"Print_Action", "document-print", nullptr},
    {"Exit_Action", "application-exit", nullptr},
    // View
    {"ViewChannelClipboard_Action", nullptr, "channel-clipboard"},
    {"ViewChannels_Action", nullptr, "channel-list"},
    {"ViewNetworks_Action", "network-workgroup", "list-window"},
    {"ViewPhoneLinks_Action", "phone", "list-window"},
    {"ViewAddresses_Action", "x-office-address-book", "list-window"},
    {"ViewControls_Action", "emblem-system", "list-window"},
    {"ViewKeypad_Action", "input-keyboard", "list-window"},
    {"ViewNets_Action", "network-transmit-receive", "list-window"},
    {"ViewModes_Action", nullptr, "list-window"},
    {"Preferences_Action", "preferences-system", nullptr},
    {"SystemView_Action", "computer", nullptr},
    // Edit
    {"Cut_Action", "edit-cut", nullptr},
    {"Copy_Action", "edit-copy", nullptr},
    {"Paste_Action", "edit-paste", nullptr},
    {"Delete_Action", "edit-delete", nullptr},
    {"SelectAll_Action", "edit-select-all", nullptr},
    {"Find_Action", "edit-find", nullptr},
    {"AccessRights_Action", "dialog-password", nullptr},
    {"AccessRightsList_Action", "changes-prevent", nullptr},
    {"AccessRightsEntry_Action", "changes-prevent", nullptr},
    {"AccessRightsField_Action", "changes-prevent", nullptr},
    {"SortList_Action", "view-sort-ascending", nullptr},
    {"ClearList_Action", "edit-clear", nullptr},
    {"RecordFirst_Action", "go-first", nullptr},
    {"RecordPrior_Action", "go-previous", nullptr},
    {"RecordNext_Action", "go-next", nullptr},
    {"RecordLast_Action", "go-last", nullptr},
    {"Refresh_Action", "view-refresh", nullptr},
    // Tools
    {"LaunchConverter_Action", "system-run", nullptr},
    {"ConvertProfile_Action", "document-send", nullptr},
    {"FirmwareUpgrade_Action", "system-software-update", nullptr},
    // Window
    {"WindowClose_Action", "window-close", nullptr},
    {"WindowCloseAll_Action", "window-close", nullptr},
    {"WindowCascade_Action", nullptr, "window-cascade"},
    {"WindowTileHorizontally_Action", nullptr, "window-tile-horizontal"},
    {"WindowTileVertically_Action", nullptr, "window-tile-vertical"},
    {"WindowMinimizeAll_Action", nullptr, "window-minimize-all"},
    {"WindowArrangeAll_Action", nullptr, "window-arrange"},
    // Help
    {"Contents_Action", "help-contents", nullptr},
    {"About_Action", "help-about", nullptr},
    // Tool bars (the "Toolbar" switch keeps its tick mark instead of an icon, so that its
    // state shows)
    {"Dump_Action", nullptr, "dump"},
};

// Where the platform names no icon theme (a bare X display), the theme that the program
// installs stands behind the standard one; where it gives no folders of icon themes (the
// offscreen platform), the desktop's standard folders are searched.
void prepareTheme() {
    // The search paths and theme name are adjusted once per process; later calls return at once.
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // The platform's paths stay first and keep their order; each folder named "icons" under the
    // generic data locations is appended only if it is not already listed.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(folder)) paths << folder;
    QIcon::setThemeSearchPaths(paths);
    const QString theme = QIcon::themeName();
    // Adwaita is chosen only when no theme is named or only the bare hicolor fallback is; any
    // other theme the platform names is kept.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

}  // namespace

// prepareTheme runs only for a name the table knows, so an unknown name leaves the theme settings
// unchanged.
QIcon QuorvCommandIcon(const QString& actionName) {
    for (const CommandIcon& c : kIcons) {
        if (actionName != QLatin1String(c.action)) continue;
        prepareTheme();
        // For example, own "load-from-radio" gives the resource ":/icons/load-from-radio.svg"; a
        // null own gives a null icon.
        const QIcon own =
            c.own ? QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(c.own))) : QIcon();
        // An entry with only its own icon never consults the theme.
        if (!c.theme) return own;
        const QString theme = QString::fromLatin1(c.theme);
        // For ViewNetworks_Action this gives the theme's network-workgroup icon when it exists,
        // else list-window.svg; a theme-only entry whose icon the theme lacks yields a null icon.
        return QIcon::hasThemeIcon(theme) ? QIcon::fromTheme(theme) : own;
    }
    // A name not in the table gives a null icon.
    return {};
}

void QuorvAssignCommandIcons(QWidget& mainWindow) {
    for (const CommandIcon& c : kIcons) {
        const QString name = QString::fromLatin1(c.action);
        // findChild searches the window's children recursively by object name and returns the
        // first match; an action that is absent is skipped.
        if (auto* action = mainWindow.findChild<QAction*>(name)) {
            const QIcon icon = QuorvCommandIcon(name);
            // A null result leaves any icon the action already has in place.
            if (!icon.isNull()) action->setIcon(icon);
        }
    }
}
