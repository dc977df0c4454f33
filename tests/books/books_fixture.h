#pragma once
// The program started in-process with its Channel List window, driven as a user drives
// it: keys and clicks go to the widget that has the focus, Edit commands go through the
// main window's actions and their shortcuts, modal dialogs through a script.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "editors/ui/channel_editor.h"
#include "editors/ui/data_grid.h"
#include "shell/main_window.h"
#include "shell/shell_test_support.h"

class BooksFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Settings written before the start (the radio type "Kelo": 1).
    virtual QStringList settings() const;

    TQuorvMain_Form& main() const { return s.main(); }
    TEdcChannelBookEdit_Form* channelList() const { return EdcChannelBookEdit_Form; }
    // Makes the main window active and gives the window's grid the focus.
    void focusGrid(TEdcChannelBookEdit_Form* editor);
    QWidget* focus() const;
    void type(const QString& text);
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickCell(DataGrid* grid, int row, int column,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickTitle(DataGrid* grid, int column);
    QAction* action(const char* name) const;
    // Triggers an Edit command as its menu item does (when enabled).
    void trigger(const char* name);
    QString shown(DataGrid* grid, int row, int column) const;
    // The column of the grid's table as its view shows it.
    QList<QByteArray> column(DataGrid* grid, const char* field) const;
    // Adds a channel by typing it into a new row below the last one.
    void typeChannel(const QString& name, const QString& tx, const QString& rx = QString());
    // Leaves a typed new row as a user does: Down posts it, Esc drops the row Down made.
    void leaveNewRow();
    // Adds channels straight into the table (set-up of a longer list).
    void addChannels(Dataset& table, const QList<QByteArray>& names, double firstTx = 2000);
    // Opens the Channel Clipboard window through its View command.
    TEdcChannelBookEdit_Form* openClipboardWindow();
    // Makes a window the active one of the workspace.
    void activate(TEdcChannelBookEdit_Form* editor);
    void activateEditor(TRuvoEditorForm* editor);
    // Makes the editor the active window and gives one of its grids the focus.
    void focusEditorGrid(TRuvoEditorForm* editor, DataGrid* editorGrid);
    // Opens (or brings forward) a list window through its View command.
    TRuvoEditorForm* openEditor(TRuvoEditorKind kind);

    ShellSession s;
    DataGrid* grid = nullptr;
};
