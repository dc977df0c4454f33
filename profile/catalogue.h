#pragma once
// The installation data catalogue: the template tables of the program written as CSV
// files (resources/data/<table>.csv), turned into the template database at build time.
//
// A file holds optional lines "#index NAME FIELD[;FIELD] [primary] [unique]" and
// comments, a header of "FIELD:TYPE" columns (A<n> text, S small integer, I integer,
// N float, D date-time float, L logical, Y<n> bytes, B blob, M memo, + auto-increment),
// then one CSV row per record: an empty field is null, "\xHH" is a byte and "\\" a
// backslash.

#include <QList>
#include <QString>
#include <vector>

#include "profile/database.h"

struct CatalogueTable {
    QString name;  // table name, "CtrDfn00.db"
    QList<FieldDef> fields;
    QList<IndexDef> indexes;
    std::vector<std::vector<FieldValue>> rows;
};

// Parses one catalogue file; raises EDatabaseError naming the file and line on an error.
CatalogueTable ParseCatalogueFile(const QString& path);
// Parses every "*.csv" of the folder, in name order.
QList<CatalogueTable> ParseCatalogueFolder(const QString& folder);
// Writes the tables into a new database file (the file is built beside the target and
// renamed over it, so that a failed build leaves the previous file).
void BuildTemplateDatabase(const QList<CatalogueTable>& tables, const QString& path);
