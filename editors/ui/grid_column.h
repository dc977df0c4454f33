#pragma once
// One column of a list grid as the editor declares it: the field it shows, its title and
// width, whether it can be edited, how its numbers are written and which cell editor
// edits it. The editors build their columns with the chained setters and hand them to
// DataGrid::addColumn, which takes the cell editor over.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class Dataset;
class GridCellEditor;

// How one cell is drawn beyond its column's settings; filled by the editor's style rule
// (a label that starts with "?" in bold, a call system offered in italics, a key that
// cannot be changed on a silver ground).
struct GridCellStyle {
    bool bold = false;
    bool italic = false;
    QColor textColour;  // invalid: the grid's own
    QColor background;  // invalid: the grid's own
};

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field, QString caption, int widthInCharacters = 0)
        : fieldName(std::move(field)), title(std::move(caption)), width(widthInCharacters) {}

    QString fieldName;
    QString title;          // a "~" breaks it into two lines
    int width = 0;          // in characters; 0: from the field's size
    bool readOnly = false;  // calculated fields are always read-only
    bool visible = true;
    Qt::Alignment alignment;           // none given: numbers right, texts left
    QString displayFormat;             // numbers, for example "##,###.000"
    QString editFormat;                // the text a cell editor starts from, "#####.000"
    GridCellEditor* editor = nullptr;  // null: a text edit as long as the field
    // Writes what the user typed into the record in place of the field (for example a
    // password kept as typed in one field and shown masked in another).
    std::function<void(Dataset&, const QString&)> store;
    // The texts the column usually shows (the longest number, the names a list offers),
    // measured so that the column is never narrower than they are.
    QStringList usualTexts;

    GridColumn& setWidth(int characters) {
        width = characters;
        return *this;
    }
    GridColumn& setUsualTexts(QStringList texts) {
        usualTexts = std::move(texts);
        return *this;
    }
    GridColumn& setReadOnly(bool on = true) {
        readOnly = on;
        return *this;
    }
    GridColumn& setVisible(bool on) {
        visible = on;
        return *this;
    }
    GridColumn& setAlignment(Qt::Alignment a) {
        alignment = a;
        return *this;
    }
    GridColumn& setFormats(const QString& display, const QString& edit = QString()) {
        displayFormat = display;
        editFormat = edit;
        return *this;
    }
    GridColumn& setEditor(GridCellEditor* cellEditor) {
        editor = cellEditor;
        return *this;
    }
    GridColumn& setStore(std::function<void(Dataset&, const QString&)> write) {
        store = std::move(write);
        return *this;
    }
};
