#pragma once

#include "qtdesktop/NumberedFailure.h"

#include "search/PeriodSearch.h"

#include <QtCore/qnamespace.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace ui {

// One search of the session store, run on a thread of its own while the window keeps turning its
// event loop. The search prices from the snapshot it was made with and reads no settings, so the
// only thing the two threads share is its rows: the worker appends them under `mutex`, and the
// window reads them under it too.
struct SearchRun {
    explicit SearchRun(std::unique_ptr<search::PeriodSearch> made) : search(std::move(made)) {}

    // Steps the search to its end (or until cancelled). `rowsReady` is called, from the worker, when
    // more rows are final and the call before was taken (see takeRowsNotice); `ended` once at the
    // end, after the order of `sortColumn` (below 0: none) was made, or after a failure.
    void work(int sortColumn, Qt::SortOrder sortOrder, const std::function<void()>& rowsReady,
              const std::function<void()>& ended);
    // The window took the rows notice: the next final rows call rowsReady again.
    void takeRowsNotice() { noticePending = false; }

    std::unique_ptr<search::PeriodSearch> search;
    mutable std::mutex mutex;
    // Rows that no longer change: all but the most recent one while the search runs.
    std::atomic<std::size_t> finalRows{0};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> noticePending{false};

    // Written by the worker before `ended`; read by the window after it.
    int orderColumn = -1;
    Qt::SortOrder orderSort = Qt::AscendingOrder;
    std::vector<uint32_t> order; // the rows sorted by orderColumn; empty when unsorted
    std::optional<qtdesktop::NumberedFailure> failure;
};

} // namespace ui
