#pragma once
// The main window's actions that work on the list grids besides the routed Edit
// commands: the pop-up menu that every editor's grid shows (Cut, Copy, Paste, Delete and
// Select All, bound to the Edit actions), the record navigation buttons First, Prior,
// Next and Last, and Refresh (in the View menu, without a button), which act on the grid
// that has the focus, and the update rule that gives these data-set actions the Mode List viewer's
// state while it is the active window. The rules of Paste and of these actions run
// whenever the program is idle, as the actions' update rules do.

class QMenu;
class TQuorvMain_Form;

// Makes the pop-up menu and the navigation actions and puts the buttons on the button
// tool bar; part of the main window's creation.
void QuorvBuildGridActions(TQuorvMain_Form& main);
// The enabled state of Delete, First, Prior, Next, Last and Refresh: the Mode List
// viewer's edit-enabled flag while it is active; else the navigation actions follow the
// focused grid (a grid with records) and Delete keeps its state.
void QuorvUpdateDatasetActions(TQuorvMain_Form& main);
// Paste is enabled exactly when the clipboard table the active editor pastes from holds a
// record; with no editor active, or one without clipboard tables, it keeps its state.
void QuorvUpdatePasteAction(TQuorvMain_Form& main);
// The grid pop-up menu of the main window.
QMenu* QuorvGridPopupMenu(TQuorvMain_Form& main);
