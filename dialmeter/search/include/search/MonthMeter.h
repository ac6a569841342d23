#pragma once

#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "search/SearchInput.h"
#include "settings/Money.h"
#include "settings/Settings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace search {

// The [Budget] settings: a month's budget in the tariff's currency, the warning level, whether
// the tray hangs up once the budget is used up, and whether its tooltip shows the running cost
// of a call without a budget.
struct Budget {
    std::optional<settings::Money> monthly; // nothing when unset, empty, 0 or negative
    int warnPercent = 80;                   // 1 to 100; any other stored value reads as 80
    bool hangUp = false;
    bool showCallCost = false;
    // Why the budget cannot be read (Monthly no amount, or beyond the range of amounts), as the
    // failure's description names it; empty when it was read. There is no budget then.
    std::string unreadable;
};
// Never fails: a Monthly that cannot be read leaves no budget and says why in `unreadable`.
Budget readBudget(settings::Settings& settings);

enum class BudgetLevel { None, Under, Warning, UsedUp };
// Where the month's spending stands against the budget: Warning from warnPercent of it, UsedUp
// from the whole of it; None without a budget.
BudgetLevel budgetLevel(const Budget& budget, settings::Money spent);
// The spending at which the warning level is reached: warnPercent of the budget, four decimals,
// halves to even.
settings::Money warningAmount(const Budget& budget);

// The cost of the current calendar month so far, as the search of the Cost page's "current month"
// prices it, and the call in progress priced as though it ended at a given moment. The store is
// read once, when the meter is made; a reading at a moment costs no more than pricing one call.
class MonthMeter {
public:
    // RuntimeError 53 or 75 from the store as the search gives them.
    MonthMeter(SearchSnapshot snapshot, const std::filesystem::path& store, logformat::Date today,
               engine::LocaleConventions locale);
    ~MonthMeter();
    MonthMeter(const MonthMeter&) = delete;
    MonthMeter& operator=(const MonthMeter&) = delete;

    Period period() const { return m_period; }
    // The month's total as the Cost page's total shows it, without the call in progress.
    settings::Money total() const;
    // The call the store leaves open: one of this month, or, while this month holds no call yet,
    // one that began in the month before (which the search of that month prices).
    const std::optional<OpenCall>& openCall() const;

    struct Reading {
        // With a disconnect line at the moment, as the Cost page's total of this month would show it.
        settings::Money monthTotal;
        // The open call closed at the moment; nothing without an open call. A call that began
        // last month is priced there and leaves this month's total without its cost.
        std::optional<HangUpAt> call;
    };
    // Without an open call, the month's total as it stands.
    Reading at(logformat::LocalDateTime now) const;

private:
    Period m_period;
    std::unique_ptr<PeriodSearch> m_month;
    std::unique_ptr<PeriodSearch> m_before; // only while this month holds no call
};

} // namespace search
