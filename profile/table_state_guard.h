#pragma once
// TableStateGuard: sets a list table aside for a walk and puts it back as it found it
// when the guard goes out of scope, on every path (the end of the block, a return, an
// exception). Every routine that walks, filters or re-indexes a table it does not own
// - the engine's Program, Load and Compare, the list services, the profile files - does
// it inside one:
//
//     TableStateGuard guard(table);
//     guard.holdViews().detachEvents().suspendMaster().keepFilters().keepIndex();
//     table.setIndexName(QString());  // the walk may change what the guard keeps
//     for (table.first(); !table.eof(); table.next()) ...
//     // past the block: index, filters, master link, events and views are back
//
// Each step is taken once, and only the steps taken are undone, in the reverse order of
// the list above; cancelOnExit() also cancels an edit or insert the walk left pending,
// before anything else is put back. A guard over a null table does nothing. Putting
// back never raises (the guard ends while an error may be on its way): a failure is
// written to the trace log.

#include <QList>
#include <QString>

#include "profile/dataset.h"

class TableStateGuard {
  public:
    explicit TableStateGuard(Dataset& table) : table_(&table) {}
    explicit TableStateGuard(Dataset* table) : table_(table) {}
    ~TableStateGuard();
    TableStateGuard(const TableStateGuard&) = delete;
    TableStateGuard& operator=(const TableStateGuard&) = delete;

    // Each step is taken only when `when` holds, so that a walk states its conditions
    // in one line.
    // The views are held (DisableControls) and told once at the end.
    TableStateGuard& holdViews(bool when = true);
    // The six record events are detached as one set.
    TableStateGuard& detachEvents(bool when = true);
    // The BeforePost event alone is taken off (a paste that posts records past the
    // list's own checks); nothing more to do when the events are detached already.
    TableStateGuard& detachBeforePost(bool when = true);
    // The master link is removed: the walk sees every record of the table.
    TableStateGuard& suspendMaster(bool when = true);
    // The filters and the current index are saved (the walk may change them).
    TableStateGuard& keepFilters(bool when = true);
    TableStateGuard& keepIndex(bool when = true);
    // An edit or insert left pending is cancelled when the guard ends.
    TableStateGuard& cancelOnExit(bool when = true);

    // Whether suspendMaster() found a master link.
    bool hadMaster() const { return master_ != nullptr; }

  private:
    enum Step : unsigned {
        kViews = 1,
        kEvents = 2,
        kMaster = 4,
        kFilters = 8,
        kIndex = 16,
        kCancel = 32,
        kBeforePost = 64,
    };
    bool take(Step step, bool when);

    Dataset* table_;
    unsigned taken_ = 0;
    DatasetEventSet events_;  // the set, or only its BeforePost handler
    Dataset* master_ = nullptr;
    QString masterFields_;
    QList<Filter> filters_;
    QString index_;
};
