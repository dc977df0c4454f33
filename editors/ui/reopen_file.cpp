/*
 * Keeps a recent-file list and its menu entries in step. The constructor reads the saved names and
 * makes one QAction per name, so names_ and entries_ always share indexes. Add reorders or trims
 * both lists together and then saves. A click looks up its entry's index and hands the matching
 * name to the callback.
 */
#include "editors/ui/reopen_file.h"

#include <QAction>
#include <QFile>
#include <QMenu>

#include "profile/atomic_file.h"
#include "profile/errors.h"
#include "profile/trace_log.h"

TRuvoReopenFile::TRuvoReopenFile(QString filePath, OpenCallback openCallback, QMenu* parentMenu)
    : QObject(parentMenu),
      filePath_(std::move(filePath)),
      openCallback_(std::move(openCallback)),
      parent_(parentMenu) {
    // A missing or unreadable file leaves the list empty. Blank lines are skipped, and a trailing
    // CR is chopped, so files with CR LF or LF line ends read alike.
    QFile file(filePath_);
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (QByteArray line : lines) {
            if (line.endsWith('\r')) line.chop(1);
            if (line.isEmpty()) continue;
            names_ << QString::fromUtf8(line);
            // Reading stops at the fifth name, so a seven-line file yields its first five.
            if (names_.size() == kMaxEntries) break;
        }
    }
    for (const QString& name : std::as_const(names_)) {
        QAction* entry = makeEntry(name);
        entries_ << entry;
        if (parent_) parent_->addAction(entry);
    }
}

TRuvoReopenFile::~TRuvoReopenFile() {
    Save();
}

QString TRuvoReopenFile::EntryCaption(const QString& fileName) {
    return QString(fileName).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QAction* TRuvoReopenFile::makeEntry(const QString& fileName) {
    // The entry is owned by the menu when there is one, and otherwise by this object.
    auto* entry =
        new QAction(EntryCaption(fileName), parent_ ? static_cast<QObject*>(parent_) : this);
    connect(entry, &QAction::triggered, this, [this, entry] { MenuItemOnClick(entry); });
    return entry;
}

void TRuvoReopenFile::insertEntry(QAction* entry, int position) {
    entries_.insert(position, entry);
    if (!parent_) return;
    // The entry is taken out first so that it lands where the position rule puts it. A moved entry
    // is already in the menu.
    parent_->removeAction(entry);
    // The entries stand together at the end of the menu, in the order of the names.
    QAction* before = position + 1 < entries_.size() ? entries_.at(position + 1) : nullptr;
    parent_->insertAction(before, entry);
}

void TRuvoReopenFile::Add(const QString& fileName) {
    if (fileName.isEmpty()) return;
    // Letter case counts: on this system two names that differ only in case are two files,
    // and the entry keeps the spelling of the file opened.
    const int found = static_cast<int>(names_.indexOf(fileName));
    if (found >= 0) {
        names_.move(found, 0);
        QAction* entry = entries_.takeAt(found);
        insertEntry(entry, 0);
    } else {
        // When the list is full, the oldest name and its action go, and the action is deleted
        // here.
        if (names_.size() >= kMaxEntries) {
            names_.removeLast();
            QAction* oldest = entries_.takeLast();
            if (parent_) parent_->removeAction(oldest);
            delete oldest;
        }
        names_.prepend(fileName);
        insertEntry(makeEntry(fileName), 0);
    }
    Save();
}

void TRuvoReopenFile::Save() const {
    QByteArray bytes;
    for (const QString& name : names_) bytes += name.toUtf8() + "\r\n";
    try {
        // A failure is only logged, since the destructor also saves.
        RuvoWriteFileAtomically(filePath_, bytes, RuvoFileAccess::OwnerOnly);
    } catch (const RuvoException& e) {
        GmnLog(kLogError, QStringLiteral("Recent-file list not written: ") + e.message());
    }
}

void TRuvoReopenFile::MenuItemOnClick(QAction* entry) {
    const int index = static_cast<int>(entries_.indexOf(entry));
    if (index < 0 || !openCallback_) return;
    // The callback may change the list (it adds the opened file): pass a copy.
    const QString name = names_.at(index);
    openCallback_(name);
}
