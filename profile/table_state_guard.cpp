/*
 * Each setter saves what it will change and marks its step in the taken_ bit set through take. The
 * destructor wraps each put-back in a lambda that catches every exception and logs it with the
 * table name.
 */
#include "profile/table_state_guard.h"

#include <exception>

#include "profile/db_services.h"
#include "profile/trace_log.h"

bool TableStateGuard::take(Step step, bool when) {
    // A false condition, a null table or a step already taken does nothing, so a repeated call
    // keeps the first saved state.
    if (!when || !table_ || (taken_ & step)) return false;
    taken_ |= step;
    return true;
}

TableStateGuard& TableStateGuard::holdViews(bool when) {
    if (take(kViews, when)) table_->disableControls();
    return *this;
}

TableStateGuard& TableStateGuard::detachEvents(bool when) {
    if (!take(kEvents, when)) return *this;
    // When BeforePost was taken alone, its saved handler goes back on the table first. The full
    // detach then saves it with the set, and the separate step is dropped.
    if (taken_ & kBeforePost) {
        // The whole set goes now: its BeforePost handler is put back first, to be kept.
        table_->events.beforePost = events_.beforePost;
        taken_ &= ~static_cast<unsigned>(kBeforePost);
    }
    TGdbDBCommonServices::DetachEvents(*table_, events_);
    return *this;
}

TableStateGuard& TableStateGuard::detachBeforePost(bool when) {
    // The two steps are never both marked, so the destructor restores BeforePost only when it was
    // taken alone.
    if ((taken_ & kEvents) || !take(kBeforePost, when)) return *this;
    events_.beforePost = std::move(table_->events.beforePost);
    table_->events.beforePost = nullptr;
    return *this;
}

TableStateGuard& TableStateGuard::suspendMaster(bool when) {
    // The step is marked even without a master link; the destructor then finds master_ null and
    // sets none.
    if (take(kMaster, when) && table_->masterSource()) {
        master_ = table_->masterSource();
        masterFields_ = table_->masterFields();
        table_->clearMasterSource();
    }
    return *this;
}

TableStateGuard& TableStateGuard::keepFilters(bool when) {
    if (take(kFilters, when)) filters_ = table_->filters();
    return *this;
}

TableStateGuard& TableStateGuard::keepIndex(bool when) {
    if (take(kIndex, when)) index_ = table_->indexName();
    return *this;
}

TableStateGuard& TableStateGuard::cancelOnExit(bool when) {
    take(kCancel, when);
    return *this;
}

TableStateGuard::~TableStateGuard() {
    if (!table_ || !taken_) return;
    // Each step is put back on its own, so that one that fails leaves the others done.
    auto step = [this](Step s, auto&& putBack) {
        if (!(taken_ & s)) return;
        try {
            putBack();
        } catch (const std::exception& e) {
            GmnLog(kLogError, QStringLiteral("Table %1 not put back as it was: %2")
                                  .arg(table_->tableName(), QString::fromLocal8Bit(e.what())));
        } catch (...) {
            GmnLog(kLogError,
                   QStringLiteral("Table %1 not put back as it was").arg(table_->tableName()));
        }
    };
    step(kCancel, [this] { table_->cancel(); });
    step(kIndex, [this] { table_->setIndexName(index_); });
    step(kFilters, [this] { table_->setFilters(filters_); });
    step(kMaster, [this] {
        if (master_) table_->setMasterSource(master_, masterFields_);
    });
    step(kEvents, [this] { TGdbDBCommonServices::AttachEvents(*table_, events_); });
    step(kBeforePost, [this] { table_->events.beforePost = events_.beforePost; });
    step(kViews, [this] { table_->enableControls(); });
}
