#include "ui/SearchRun.h"

#include "ui/DailyCostModel.h"

namespace ui {

namespace {
// Lines read between two looks at the cancel flag and two row notices: about a millisecond of work,
// which is also the longest the window waits for the rows' lock.
constexpr std::size_t kLinesPerStep = 4096;
} // namespace

void SearchRun::work(int sortColumn, Qt::SortOrder sortOrder, const std::function<void()>& rowsReady,
                     const std::function<void()>& ended) {
    try {
        bool more = true;
        while (more && !cancelled) {
            std::size_t rows = 0;
            {
                std::lock_guard<std::mutex> guard(mutex);
                more = search->step(kLinesPerStep);
                rows = search->rows().size();
            }
            if (more) {
                finalRows = rows > 0 ? rows - 1 : 0;
                if (!noticePending.exchange(true))
                    rowsReady();
            }
        }
        if (cancelled)
            return;
        // The search has ended: nothing writes the rows any more.
        finalRows = search->rows().size();
        orderColumn = sortColumn;
        orderSort = sortOrder;
        if (sortColumn >= 0)
            order = DailyCostModel::sortedOrder(search->rows(), sortColumn, sortOrder);
    } catch (...) {
        failure = qtdesktop::currentFailure();
    }
    ended();
}

} // namespace ui
