/*
 * Turns the figures of a cost chart into a picture ready for drawing and into a text for one bar,
 * and has pictures written as file bytes by a plug-in module. The two conversions only read the
 * chart and keep no state. The writing side queues its work for one background thread and passes
 * results back through futures: the first start queues the loading, a write waits for that result
 * and then queues its drawing, and the end of the writer queues the module's finish. Callers
 * therefore block in write and at the writer's end, but not in prepare.
 */
#include "chart/CostPicture.h"

#include "engine/DateText.h"
#include "engine/DayCategory.h"
#include "engine/NumberFormat.h"
#include "winglue/PluginModule.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace chart {

using settings::Money;

namespace {

// `month` counts from 1 and must lie in 1 to 12, since it indexes the table without a check.
// Languages other than Indonesian get the English names.
std::string monthName(unsigned month, engine::UiLanguage language) {
    static const std::array<const char*, 12> english = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const std::array<const char*, 12> indonesian = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                                           "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
    return (language == engine::UiLanguage::Indonesian ? indonesian : english)[month - 1];
}

} // namespace

ChartPicture costPicture(const search::CostChart& chart, const engine::LocaleConventions& locale) {
    const engine::AmountWriter& amounts = chart.amounts;
    const bool days = chart.span == search::ChartSpan::Days;
    ChartPicture picture;
    for (const search::ChartBar& bar : chart.bars) {
        auto ymd = logformat::ymd(bar.first);
        ChartPicture::Bar drawn;
        if (days) {
            drawn.label = std::to_string(unsigned(ymd.day()));
        } else {
            drawn.label = monthName(unsigned(ymd.month()), locale.language);
            // The bar is appended further down, so an empty list here means this is the first one.
            // Bars from November 1999 to February 2000 get "1999" under November and "2000" under
            // January.
            if (picture.bars.empty() || unsigned(ymd.month()) == 1)
                drawn.group = std::to_string(int(ymd.year()));
        }
        drawn.phone = bar.phone.units();
        drawn.isp = bar.isp.units();
        picture.bars.push_back(std::move(drawn));
    }
    picture.title = std::string(days ? "Cost per day, " : "Cost per month, ") +
                    engine::formatShortDate(chart.period.from, locale) + " to " +
                    engine::formatShortDate(chart.period.to, locale) + ": " +
                    engine::formatCurrency(chart.totals.period, amounts.decimals(), locale);
    if (chart.budgetLine)
        picture.budgetLine = chart.budgetLine->units();
    picture.budgetCaption =
        chart.budgetLine ? "Budget " + amounts.write(*chart.budgetLine) + (days ? " a day" : " a month")
                         : std::string();
    // The fees are left out of a chart per month, and out of a chart per day when both are zero;
    // one non-zero fee is enough to name both.
    if (days && (!chart.feesPhone.isZero() || !chart.feesIsp.isZero()))
        picture.note = "Monthly fees, not in the days: phone " + amounts.write(chart.feesPhone) + ", ISP " +
                       amounts.write(chart.feesIsp);
    // The amount writer is captured by copy, so the picture can still write its amounts after
    // `chart` is gone.
    picture.amount = [amounts](int64_t units) { return amounts.write(Money::fromUnits(units)); };
    picture.decimals = amounts.decimals();
    return picture;
}

// An index beyond the last bar throws std::out_of_range, through `at`. The second date appears
// only when the bar spans more than one day.
std::string barText(const search::CostChart& chart, std::size_t index,
                    const engine::LocaleConventions& locale) {
    const search::ChartBar& bar = chart.bars.at(index);
    const engine::AmountWriter& amounts = chart.amounts;
    std::string text = engine::formatShortDate(bar.first, locale);
    if (bar.last != bar.first)
        text += " to " + engine::formatShortDate(bar.last, locale);
    text += ": phone " + amounts.write(bar.phone) + ", ISP " + amounts.write(bar.isp) + ", total " +
            amounts.write(bar.total()) + "; " + std::to_string(bar.calls) +
            (bar.calls == 1 ? " call, " : " calls, ") + engine::FormatHMS(bar.seconds);
    return text;
}

namespace {

// The one thread of the program that uses the drawing module: Qt's objects belong to the thread
// that made its application, and a later application must be made on that thread too, so every
// start, picture and end, of any writer, runs here in turn. It stays until the program ends.
class DrawingThread {
public:
    static DrawingThread& instance() {
        // Allocated and not deleted on purpose: the detached thread goes on using the mutex and
        // the queue while the program's static objects are destroyed.
        static DrawingThread* const thread = new DrawingThread;
        return *thread;
    }

    // Runs `task` on the thread, after the tasks handed over before it.
    void post(std::function<void()> task) {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_changed.notify_one();
    }

private:
    DrawingThread() {
        std::thread([this] { run(); }).detach();
    }

    [[noreturn]] void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                // The condition is checked before sleeping, so a task posted before the thread
                // gets here is not missed.
                m_changed.wait(lock, [&] { return !m_tasks.empty(); });
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // Runs after the lock is released, so other threads can post while a picture is being
            // drawn.
            task();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
};

using FileEntry = decltype(&dialmeter_chart_file_v1);

// The module of one writer as the drawing thread found it, and started it.
struct LoadedModule {
    FileEntry entry = nullptr;
    std::string failure; // why no candidate loaded
};

// Runs on the drawing thread. The prepare entry is optional: a module without it is still used,
// and a failed load returns a null entry with the reason in `failure`.
LoadedModule loadAndPrepare(const std::vector<std::filesystem::path>& candidates) {
    LoadedModule module;
    module.entry = reinterpret_cast<FileEntry>(
        winglue::loadPluginEntry(candidates, "dialmeter_chart_file_v1", &module.failure));
    if (module.entry != nullptr)
        if (auto prepare =
                reinterpret_cast<decltype(&dialmeter_chart_prepare_v1)>(winglue::siblingPluginEntry(
                    reinterpret_cast<const void*>(module.entry), "dialmeter_chart_prepare_v1")))
            prepare();
    return module;
}

// Shared by the two functions of a writer. Its methods wait for tasks of the drawing thread, so
// calling them from a task there would wait for work queued behind itself.
struct Loader {
    std::vector<std::filesystem::path> candidates;
    std::once_flag once;
    std::shared_future<LoadedModule> loaded;

    // The module's application ends with the writer, on its thread, before the program goes on.
    ~Loader() {
        // The future is invalid when the writer was neither prepared nor used; nothing was loaded,
        // so there is nothing to end.
        if (!loaded.valid())
            return;
        // Waits for a loading that is still queued or running, as after a prepare without a write.
        const LoadedModule& module = loaded.get();
        auto finish = reinterpret_cast<decltype(&dialmeter_chart_finish_v1)>(
            module.entry ? winglue::siblingPluginEntry(reinterpret_cast<const void*>(module.entry),
                                                       "dialmeter_chart_finish_v1")
                         : nullptr);
        if (finish == nullptr)
            return;
        std::packaged_task<void()> end(finish);
        std::future<void> ended = end.get_future();
        DrawingThread::instance().post([&end] { end(); });
        ended.wait();
    }

    void start() {
        // Later calls do nothing, so a module that failed to load is not tried again by this
        // writer.
        std::call_once(once, [this] {
            // A packaged task cannot be copied, while std::function needs a copyable callable,
            // hence the shared pointer. It also keeps the task alive after this method has
            // returned.
            auto task = std::make_shared<std::packaged_task<LoadedModule()>>(
                [candidates = candidates] { return loadAndPrepare(candidates); });
            loaded = task->get_future().share();
            DrawingThread::instance().post([task] { (*task)(); });
        });
    }

    ChartFileAnswer write(const ChartFileRequest& request) {
        // Makes a prior prepare optional: without one, the first picture also waits for the
        // loading.
        start();
        const LoadedModule& module = loaded.get();
        if (module.entry == nullptr) {
            ChartFileAnswer answer;
            answer.error = "cannot load the chart module " + std::string(chartPluginName);
            if (candidates.empty())
                answer.error += ": no place to look for it";
            else if (!module.failure.empty())
                answer.error += " (" + module.failure + ")";
            return answer;
        }
        std::packaged_task<ChartFileAnswer()> draw([&] {
            ChartFileAnswer answer;
            module.entry(&request, &answer);
            return answer;
        });
        std::future<ChartFileAnswer> drawn = draw.get_future();
        // Request, answer and task are used by reference, which works because the caller blocks on
        // the result in the next line.
        DrawingThread::instance().post([&draw] { draw(); });
        return drawn.get();
    }
};

} // namespace

ChartFileWriter lazyChartFileWriter(std::vector<std::filesystem::path> candidates) {
    // Both functions hold the same loader, so preparing through one serves the other. Nothing is
    // loaded yet.
    auto loader = std::make_shared<Loader>();
    loader->candidates = std::move(candidates);
    return {[loader] { loader->start(); },
            [loader](const ChartFileRequest& request) { return loader->write(request); }};
}

} // namespace chart
