/*
 * Wraps several posts to one table in a database savepoint: the constructor sets it, commit()
 * releases it, and a destructor that finds it still open rolls back to it and refreshes the
 * table's open datasets. A read-only table gets no savepoint, so commit() and the destructor do
 * nothing for it.
 */
#include "profile/table_transaction.h"

#include "profile/errors.h"
#include "profile/trace_log.h"

namespace {

const QString kSavepoint = QStringLiteral("SAVEPOINT table_change");
const QString kRelease = QStringLiteral("RELEASE table_change");
const QString kRollback = QStringLiteral("ROLLBACK TO table_change");

}  // namespace

TableTransaction::TableTransaction(Dataset& table) : table_(table) {
    if (table_.readOnly()) return;
    table_.database().exec(kSavepoint);
    open_ = true;
}

TableTransaction::~TableTransaction() {
    if (!open_) return;
    // Putting back never raises: an error may be on its way.
    try {
        Database& db = table_.database();
        // Rolling back to a savepoint leaves it in place, so the release that follows is what
        // drops it.
        db.exec(kRollback);
        db.exec(kRelease);
        for (Dataset* ds : db.datasetsOf(table_.tableName())) {
            if (!ds->active()) continue;
            if (ds->state() == DataSetState::dsEdit || ds->state() == DataSetState::dsInsert)
                ds->cancel();
            ds->refresh();
        }
        GmnLog(kLogWarning, QStringLiteral("Changes of %1 rolled back").arg(table_.tableName()));
    } catch (const std::exception& e) {
        GmnLog(kLogError, QStringLiteral("Rolling back %1 failed: %2")
                              .arg(table_.tableName(), QString::fromLocal8Bit(e.what())));
    }
}

void TableTransaction::commit() {
    if (!open_) return;
    open_ = false;
    table_.database().exec(kRelease);
}
