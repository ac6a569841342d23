/*
 * Works out what the current month has cost and writes it, with the budget and the call in
 * progress, as JSON or as labelled text lines. Control runs straight through printStatus: a meter
 * built from the settings and the store gives one reading, the budget is judged against that
 * reading's total, and both output forms are then built from the same values. The text goes into
 * the sink's shared buffer, and the exit status follows from the budget alone, whichever form was
 * written. The helpers before it turn single values into text.
 */
#include "Status.h"

#include "engine/DateText.h"
#include "engine/DayCategory.h"
#include "engine/NumberFormat.h"
#include "search/MonthMeter.h"

namespace cli {

using settings::Money;

namespace {

std::string clockText(logformat::TimeOfDay time) {
    return engine::FormatHMS(time.count());
}

std::string jsonText(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        if (static_cast<unsigned char>(c) < 0x20) {
            // Six characters and the terminating zero fit in these eight bytes.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
            quoted += escaped;
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string levelName(search::BudgetLevel level) {
    switch (level) {
    case search::BudgetLevel::Under:
        return "under";
    case search::BudgetLevel::Warning:
        return "warning";
    case search::BudgetLevel::UsedUp:
        return "used-up";
    default:
        return "none";
    }
}

} // namespace

int printStatus(const StatusInput& input, OutputSink& out) {
    search::MonthMeter meter(search::takeSnapshot(input.settings, input.search, input.locale), input.store,
                             input.now.date, input.locale);
    // The store's open call is the call in progress only while the dial-up service says one is up;
    // otherwise it is a call that never logged its end, which the search leaves unpriced.
    search::MonthMeter::Reading reading =
        input.connected ? meter.at(input.now) : search::MonthMeter::Reading{meter.total(), std::nullopt};
    const int decimals = input.search.decNumber;
    const Money spent = reading.monthTotal;
    const search::Budget budget = search::readBudget(input.settings);
    // The level is judged on the total before it is rounded here to the shown decimals.
    const search::BudgetLevel level = search::budgetLevel(budget, spent);
    auto money = [&](Money value) { return engine::formatCurrency(value, decimals, input.locale); };
    const search::Period month = meter.period();

    std::string& b = out.buffer();
    if (input.json) {
        // The month's total is rounded to the set decimals, while the call's amounts further down
        // are written as the reading holds them.
        b += "{\n  \"month\": {\"from\": \"" + isoDate(month.from) + "\", \"to\": \"" + isoDate(month.to) +
             "\"},\n  \"decimals\": " + std::to_string(decimals) +
             ",\n  \"month_so_far\": " + spent.roundHalfEven(decimals).toString() + ",\n  \"budget\": ";
        // What is left is taken from the rounded total, so that the shown figures add up: with 2
        // decimals, a budget of 30 and 12.345 spent, the total is 12.34 and 17.66 is left. It goes
        // below zero once more than the budget is spent.
        if (budget.monthly)
            b += budget.monthly->toString() +
                 ",\n  \"warn_at_percent\": " + std::to_string(budget.warnPercent) +
                 ",\n  \"left\": " + (*budget.monthly - spent.roundHalfEven(decimals)).toString();
        else
            b +=
                "null,\n  \"warn_at_percent\": " + std::to_string(budget.warnPercent) + ",\n  \"left\": null";
        if (!budget.unreadable.empty())
            b += ",\n  \"budget_error\": " + jsonText(budget.unreadable);
        b += ",\n  \"level\": \"" + levelName(level) +
             "\",\n  \"connected\": " + (input.connected ? "true" : "false") + ",\n  \"call\": ";
        if (reading.call) {
            // A reading that carries a call must come with an open call in the meter, since
            // openCall() is dereferenced without a test.
            const search::OpenCall& call = *meter.openCall();
            Money cost = reading.call->phone + reading.call->isp;
            b += "{\"since\": \"" + isoDate(call.date) + "T" + clockText(call.connect) +
                 "\", \"account\": " + jsonText(call.account) +
                 ", \"seconds\": " + std::to_string(reading.call->seconds) +
                 ", \"phone\": " + reading.call->phone.toString() +
                 ", \"isp\": " + reading.call->isp.toString() + ", \"cost\": " + cost.toString() + "}";
        } else {
            b += "null";
        }
        b += "\n}\n";
    } else {
        b += "Month:        " + engine::formatShortDate(month.from, input.locale) + " to " +
             engine::formatShortDate(month.to, input.locale) + "\n";
        b += "So far:       " + money(spent) + "\n";
        if (budget.monthly) {
            b += "Budget:       " + money(*budget.monthly) + " (warning at " +
                 std::to_string(budget.warnPercent) + "%)\n";
            b += "Left:         " + money(*budget.monthly - spent.roundHalfEven(decimals)) +
                 (level == search::BudgetLevel::UsedUp    ? "  used up\n"
                  : level == search::BudgetLevel::Warning ? "  warning\n"
                                                          : "\n");
        } else if (!budget.unreadable.empty()) {
            b += "Budget:       cannot be read: " + budget.unreadable + "\n";
        } else {
            b += "Budget:       none\n";
        }
        if (reading.call) {
            const search::OpenCall& call = *meter.openCall();
            b += "Call:         since " + engine::formatShortDate(call.date, input.locale) + " " +
                 clockText(call.connect) + " (" + call.account + "), " +
                 engine::FormatHMS(reading.call->seconds) + ", " +
                 money(reading.call->phone + reading.call->isp) + " so far\n";
        } else if (input.connected) {
            // The JSON form shows this state as connected true with a null call.
            b += "Call:         up, not yet in the session store\n";
        } else {
            b += "Call:         none\n";
        }
    }
    // This writes nothing until the buffer holds 65536 bytes, so a short status appears once the
    // caller flushes the sink.
    out.spill();
    // An unreadable budget is tested first, so 1 wins over 3; the warning level still ends with 0.
    if (!budget.unreadable.empty())
        return 1;
    return level == search::BudgetLevel::UsedUp ? 3 : 0;
}

} // namespace cli
