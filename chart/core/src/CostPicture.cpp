#include "chart/CostPicture.h"

#include "engine/DateText.h"
#include "engine/NumberFormat.h"
#include "winglue/PluginModule.h"

#include <array>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace chart {

using engine::Money;

namespace {

std::string monthName(unsigned month, engine::UiLanguage language) {
    static const std::array<const char*, 12> english = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const std::array<const char*, 12> indonesian = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                                           "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
    return (language == engine::UiLanguage::Indonesian ? indonesian : english)[month - 1];
}

std::string twoFigures(int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::string hours(int64_t seconds) {
    return twoFigures(seconds / 3600) + ":" + twoFigures(seconds / 60 % 60) + ":" + twoFigures(seconds % 60);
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
    if (days && (!chart.feesPhone.isZero() || !chart.feesIsp.isZero()))
        picture.note = "Monthly fees, not in the days: phone " + amounts.write(chart.feesPhone) + ", ISP " +
                       amounts.write(chart.feesIsp);
    picture.amount = [amounts](int64_t units) { return amounts.write(Money::fromUnits(units)); };
    picture.decimals = amounts.decimals();
    return picture;
}

std::string barText(const search::CostChart& chart, std::size_t index,
                    const engine::LocaleConventions& locale) {
    const search::ChartBar& bar = chart.bars.at(index);
    const engine::AmountWriter& amounts = chart.amounts;
    std::string text = engine::formatShortDate(bar.first, locale);
    if (bar.last != bar.first)
        text += " to " + engine::formatShortDate(bar.last, locale);
    text += ": phone " + amounts.write(bar.phone) + ", ISP " + amounts.write(bar.isp) + ", total " +
            amounts.write(bar.total()) + "; " + std::to_string(bar.calls) +
            (bar.calls == 1 ? " call, " : " calls, ") + hours(bar.seconds);
    return text;
}

namespace {

// The thread that loads the drawing module, lets it start while the program works, and draws each
// picture handed to it, one at a time.
class DrawingThread {
public:
    explicit DrawingThread(std::vector<std::filesystem::path> candidates)
        : m_candidates(std::move(candidates)) {}
    DrawingThread(const DrawingThread&) = delete;
    DrawingThread& operator=(const DrawingThread&) = delete;

    ~DrawingThread() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    void start() {
        std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }

    ChartFileAnswer write(const ChartFileRequest& request) {
        start();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_loaded; });
        if (m_entry == nullptr) {
            ChartFileAnswer answer;
            answer.error = "cannot load the chart module " + std::string(chartPluginName);
            if (m_candidates.empty())
                answer.error += ": no place to look for it";
            else if (!m_failure.empty())
                answer.error += " (" + m_failure + ")";
            return answer;
        }
        m_request = &request;
        m_answered = false;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_answered; });
        return std::move(m_answer);
    }

private:
    using FileEntry = decltype(&dialmeter_chart_file_v1);
    using StepEntry = decltype(&dialmeter_chart_prepare_v1);

    void run() {
        std::string failure;
        auto entry = reinterpret_cast<FileEntry>(
            winglue::loadPluginEntry(m_candidates, "dialmeter_chart_file_v1", &failure));
        {
            std::lock_guard lock(m_mutex);
            m_entry = entry;
            m_failure = std::move(failure);
            m_loaded = true;
        }
        m_changed.notify_all();
        if (entry == nullptr)
            return;
        if (auto prepare = reinterpret_cast<StepEntry>(winglue::siblingPluginEntry(
                reinterpret_cast<const void*>(entry), "dialmeter_chart_prepare_v1")))
            prepare();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return m_stop || m_request != nullptr; });
            if (m_request == nullptr)
                break;
            const ChartFileRequest* request = std::exchange(m_request, nullptr);
            lock.unlock();
            ChartFileAnswer answer;
            try {
                entry(request, &answer);
            } catch (const std::exception& e) {
                answer = {{}, e.what()};
            }
            lock.lock();
            m_answer = std::move(answer);
            m_answered = true;
            m_changed.notify_all();
        }
        lock.unlock();
        if (auto finish = reinterpret_cast<StepEntry>(winglue::siblingPluginEntry(
                reinterpret_cast<const void*>(entry), "dialmeter_chart_finish_v1")))
            finish();
    }

    const std::vector<std::filesystem::path> m_candidates;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_loaded = false; // the module was looked for: m_entry, or m_failure
    FileEntry m_entry = nullptr;
    std::string m_failure;
    const ChartFileRequest* m_request = nullptr; // handed to the thread, not yet taken
    ChartFileAnswer m_answer;
    bool m_answered = false;
    bool m_stop = false;
    std::thread m_thread; // last: it starts after the rest is made and ends before it goes
};

} // namespace

ChartFileWriter lazyChartFileWriter(std::vector<std::filesystem::path> candidates) {
    auto drawing = std::make_shared<DrawingThread>(std::move(candidates));
    return {[drawing] { drawing->start(); },
            [drawing](const ChartFileRequest& request) { return drawing->write(request); }};
}

} // namespace chart
