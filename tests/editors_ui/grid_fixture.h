#pragma once
// The grid under test set up as a list editor sets it up: a window with the grid over a
// work table of the profile and a line edit beside it, the editor's numbering of new
// records and its unique-name message, and keys and clicks sent where a user's would go
// (to the widget that has the focus).

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

#include "../support/profile_session.h"
#include "../support/scripted_prompts.h"
#include "editors/ui/cell_editors.h"
#include "editors/ui/data_grid.h"

// The unique-name message of the editor under test.
inline const QString kDuplicateNameMessage =
    QStringLiteral("A channel of this name exists already");

class GridFixture : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the grid over the table in an active window, the first cell current.
    void showGrid(Dataset& table);
    // The columns of a channel list: name, Tx and Rx in kHz, the allowed modes (a dialog
    // cell whose handler counts its calls) and the access rights.
    void useChannelColumns();
    // The editor's numbering: a new record gets the number before which it stands (or
    // the next one at the end), and Insert makes room for it first.
    void numberRecords(Dataset& table);
    void addChannel(const QByteArray& label, double tx, double rx = 0);

    QWidget* focus() const;
    void type(const QString& text);
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void clickCell(int row, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QString shown(int row, int column) const;
    // The field of a row of the table's view, without moving its cursor.
    QByteArray stored(Dataset& table, int row, const char* field) const;
    // The table's rows as the file holds them now (a second dataset over the table).
    QList<QByteArray> fileColumn(Dataset& table, const char* field) const;
    DataSetState state() const { return grid->dataset()->state(); }

    ScriptedPrompts prompts;
    std::unique_ptr<ProfileSession> session;
    Dataset* channels = nullptr;
    std::unique_ptr<QWidget> window;
    DataGrid* grid = nullptr;
    QLineEdit* other = nullptr;
    QStringList errors;
    QList<QPair<int, int>> dialogCalls;
    qint64 newNumber = 0;
};
