#pragma once
// The "User Profile Report" as data: the open profile list by list and device by device,
// each selected, non-empty list of each selected device one section with its column
// header and its rows, every coded value already turned into the text that prints. The
// printout's paginator (report/ui/) lays it out into pages; the tests read it directly.
//
// GUI-free. The builder only reads the work tables: it sets their master links and
// filters aside for the read and puts them back, and changes no record.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The column headers, by the code of their section.
enum TQprHeaderCode : int {
    qhControl = 21,
    qhChannel = 22,
    qhNetwork = 23,
    qhPhoneLink = 24,
    qhAddress = 25,
    qhKeypad = 26,
    qhNet = 27,
    qhMode = 28,
    qhNetworkChannels = 29,
    qhNetMembers = 30,
    qhMacro = 31,
};

struct TQprColumnHeader {
    QString title;
    QStringList columns;
};
// The header of a code; an empty header for a code that has none.
const TQprColumnHeader& QprColumnHeader(int code);

// One printed row: one cell per column of its header, each cell its lines.
struct TQprRow {
    QList<QStringList> cells;
    bool ruleAbove = false;  // the first row of a network or NET in the sub-list sections
    int progressStep = 1;    // how far the print dialog's gauge moves once it is printed
};

// One section: a list of one device, starting on a new page.
struct TQprSection {
    int number = 0;  // 1 to 22, the printing order
    int code = 0;    // the column header
    int slot = 0;    // the device slot
    QString deviceText;
    QList<TQprRow> rows;
};

struct TQprReport {
    QString profileName;
    QString systemTypeName;
    // "Mobile" systems print neither the system type nor the device in the page header.
    bool showSystemAndDevice = true;
    // In printing order; the sections repeat once per record of the report's master
    // table.
    QList<TQprSection> sections;
    // The sum of the row steps: the gauge's 100 %.
    int progressTotal() const;
};

class TQprReportBuilder {
  public:
    // Builds the report of the open profile from its prepared work tables, the devices'
    // selected flags and their lists' program-this-list flags. The profile name is the
    // main window's (empty while the profile has none).
    static TQprReport Build(const QString& profileName);
};

// The name of the open profile as the main window knows it (empty while it has none):
// the main window installs the source while it lives.
void QprSetProfileNameSource(std::function<QString()> source);
QString QprProfileName();

// The printed text of a Control List value, as lines: the password items masked, the
// value of a number with decimals given its point, an enumeration's option, "no limit",
// the value-added feature and sales option texts, the unit after "|". With multiLine the
// self addresses (item 108) print one per line and the multi-line texts one line per
// line.
QStringList QprControlValueLines(qint64 itemId, const QByteArray& value,
                                 const QByteArray& typeDescr, bool multiLine);
// The access text of a word: form 0 none, 1 in one line, 2 in two lines (split after
// the "/").
QStringList QprAccessLines(int word, int form);
// Whether a "Mobile" report leaves the Control List item out for the radio type.
bool QprMobileExcluded(int dfnId, const QString& radioType);
