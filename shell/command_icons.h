#pragma once
// The icons of the main window's commands, on its menus, its tool bar and their context
// menus. Standard commands (New, Open, Cut, Find ...) take the desktop's icon theme by
// their freedesktop names; the program's own commands (Program, Load, Compare, the list
// windows, the window arrangements) take the program's own icons, which also stand in
// where a theme lacks an icon. The "Toolbar" switch has none: its tick mark shows whether
// the tool bar is on. A command added to the main window gets its line in the
// table of command_icons.cpp.

#include <QIcon>
#include <QString>

class QWidget;

// The icon of the command (the action's object name); a null icon for a name the table
// does not know.
QIcon QuorvCommandIcon(const QString& actionName);
// Gives every command of the window that the table knows its icon.
void QuorvAssignCommandIcons(QWidget& mainWindow);
