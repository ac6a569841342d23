#include "chart/CostPicture.h"

#include "engine/DateText.h"
#include "engine/NumberFormat.h"
#include "winglue/PluginModule.h"

#include <array>
#include <memory>
#include <mutex>

namespace chart {

using settings::Money;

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

ChartFileWriter lazyChartFileWriter(std::vector<std::filesystem::path> candidates) {
    struct Loader {
        std::vector<std::filesystem::path> candidates;
        std::once_flag once;
        decltype(&dialmeter_chart_file_v1) entry = nullptr;
        std::string failure;
    };
    auto loader = std::make_shared<Loader>();
    loader->candidates = std::move(candidates);
    return [loader](const ChartFileRequest& request) {
        std::call_once(loader->once, [&] {
            loader->entry = reinterpret_cast<decltype(&dialmeter_chart_file_v1)>(
                winglue::loadPluginEntry(loader->candidates, "dialmeter_chart_file_v1", &loader->failure));
        });
        ChartFileAnswer answer;
        if (loader->entry == nullptr) {
            answer.error = "cannot load the chart module " + std::string(chartPluginName);
            if (loader->candidates.empty())
                answer.error += ": no place to look for it";
            else if (!loader->failure.empty())
                answer.error += " (" + loader->failure + ")";
            return answer;
        }
        loader->entry(&request, &answer);
        return answer;
    };
}

} // namespace chart
