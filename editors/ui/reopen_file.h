#pragma once
// TRuvoReopenFile: a recent-file list of the main window - up to five file names shown as
// entries at the end of a menu, most recent first, kept in a text file in the data root
// between runs. The main window owns two: opened profiles under the File menu
// ("Open.recent") and firmware images under the Tools menu ("Upgrade.recent").
//
// The file holds one path a line, CR LF line ends, most recent first. It is written
// whole through a temporary file renamed over it, after every change and when the list
// ends, so that neither a crash nor a failed write leaves a damaged list. A missing file
// is an empty list; a file of more than five lines gives its first five.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

class TRuvoReopenFile : public QObject {
    Q_OBJECT
  public:
    static constexpr int kMaxEntries = 5;
    using OpenCallback = std::function<void(const QString& fileName)>;

    // Reads the file and appends its entries to the menu, after the items it holds now.
    TRuvoReopenFile(QString filePath, OpenCallback openCallback, QMenu* parentMenu);
    // Rewrites the file.
    ~TRuvoReopenFile() override;

    // Puts the name on top: an entry of the same name moves up; a new name drops the
    // oldest entry when the list is full. Names that differ in letter case are different
    // files.
    void Add(const QString& fileName);
    // Writes the file now; a failure is logged and the old file stays.
    void Save() const;

    const QStringList& Names() const { return names_; }
    // The menu entries, in the order of the names.
    const QList<QAction*>& Entries() const { return entries_; }
    const QString& FilePath() const { return filePath_; }

    // The caption of an entry: the name with its ampersands doubled, so that none becomes
    // a hot key.
    static QString EntryCaption(const QString& fileName);

  private:
    QAction* makeEntry(const QString& fileName);
    void insertEntry(QAction* entry, int position);
    void MenuItemOnClick(QAction* entry);

    QString filePath_;
    OpenCallback openCallback_;
    QMenu* parent_;
    QStringList names_;        // line 0 is the most recent
    QList<QAction*> entries_;  // one per name, owned by the menu
};
