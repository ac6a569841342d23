#pragma once

#include "engine/Costing.h"
#include "engine/LocaleConventions.h"
#include "search/PeriodCommands.h"
#include "search/RowTable.h"
#include "search/SearchInput.h"
#include "settings/Settings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace search {

// The label texts a finished search leaves on the Cost page.
struct SearchTotals {
    std::string telponMonthly; // lblTelponMonthly
    std::string telponUsage;   // lblTelponUsage
    std::string ispMonthly;    // lblISPMonthly
    std::string ispUsage;      // lblISPUsage
    std::string total;         // lblTotal, currency format
    std::string totalHour;     // lblTotalHour, "hh:mm:ss"
};

// Lines of the store the search could not read (no blank, no point, an unreadable date or
// time). They are passed over; nothing in the store changes.
struct PassedOverLines {
    std::size_t count = 0;
    std::size_t firstLineNumber = 0; // 1-based; 0 when none
    // Its first QuotedCharacters characters, decoded (decodeStoreText): a line of any length
    // is never held twice for a message.
    static constexpr std::size_t QuotedCharacters = 200;
    std::string firstLine;
};

// A call whose connect line the store holds and whose disconnect line has not come yet: the call
// in progress, or one that never logged its end.
struct OpenCall {
    logformat::Date date; // of its connect line
    logformat::TimeOfDay connect;
    std::string account;
    settings::Money hourlyCharge; // of its account; 0 when the account is not found
};

// The store as it would be with one more line, a disconnect line at a given moment: the open call
// it closes priced as its row would hold it, and the period's amounts with it.
struct HangUpAt {
    bool closesCall = false; // there was an open call for the line to close
    int64_t seconds = 0;
    settings::Money phone, isp; // exact, as the call's row would hold them
    settings::Money period;     // the period's total as its label would show it
};
// What one change of month charged: how much the monthly totals of the phone and of the providers
// grew at the line that changed the month (the month's fees, and the rounding of the totals before
// them as the search writes them). Exact, four decimals.
struct MonthlyCharge {
    logformat::Date date; // of that line; after the period when a line after it closed a call
    settings::Money phone, isp;
};

// Calls whose account was looked up and is not in the provider list. They are priced with provider
// cost 0, as the rules say, but a front end says so once per search. A call before any dial line
// has no account to look up and is not one of them.
struct UnknownAccounts {
    static constexpr std::size_t kDaysKept = 3;
    struct Account {
        std::string name;                  // "" for a dial line without one
        std::vector<logformat::Date> days; // the first days with such a call, each once
        std::size_t moreDays = 0;          // further days with one
    };
    std::size_t calls = 0;
    std::vector<Account> accounts; // each once, in the order the calls came
};

// The one message about them: the number of calls and the accounts (at most ten, then how many
// more), each in double quotes with control characters shown as "?", or "(no name)", with the days
// of their calls in the locale's short form. Empty when there are none.
std::string unknownAccountsText(const UnknownAccounts& unknown, const engine::LocaleConventions& locale);

// One search of the session store over a period: pairs dial, connect and disconnect lines into
// calls, prices them and fills the rows and the totals. It runs in steps so that a window can
// show its progress and stay responsive; the store is read once, front to back.
class PeriodSearch {
public:
    // Opens the store; RuntimeError 53 when it does not exist, 75 when it cannot be read. The
    // search prices from the snapshot alone: once constructed it reads no settings, so it may be
    // constructed and stepped on any one thread.
    PeriodSearch(SearchSnapshot snapshot, const std::filesystem::path& store, Period period,
                 engine::LocaleConventions locale);
    // Takes the snapshot from the settings (takeSnapshot), then as above.
    PeriodSearch(settings::Settings& settings, SearchInput input, const std::filesystem::path& store,
                 Period period, engine::LocaleConventions locale);
    ~PeriodSearch();
    PeriodSearch(const PeriodSearch&) = delete;
    PeriodSearch& operator=(const PeriodSearch&) = delete;

    // Reads up to maxLines lines; false once the search has finished.
    bool step(std::size_t maxLines = 4096);
    void run();
    bool finished() const;
    // How far the reading has come, 0 to 1, by bytes of the store.
    double progress() const;

    const RowTable& rows() const;
    int64_t calls() const;
    // Filled when the search has finished.
    const SearchTotals& totals() const;
    // The amounts behind the total labels, for a report or a machine-readable output built from
    // values. Filled when the search has finished.
    const engine::Totals& totalValues() const;
    // The same amounts as charged, before any rounding to the decimals: the four fees exact and
    // their exact sum. Filled when the search has finished.
    engine::Totals exactTotals() const;
    const PassedOverLines& passedOver() const;
    // The call the store left open at its end. Filled when the search has finished.
    const std::optional<OpenCall>& openCall() const;
    // The amounts as they would be had the store one more line, a disconnect line at `date`
    // `time`: it closes the open call, and like any line of the period it may change the month.
    // This search stays as it is. Filled when the search has finished. Not for two threads at once:
    // it prices on a calculator the search keeps for it.
    HangUpAt hangUpAt(logformat::Date date, logformat::TimeOfDay time) const;
    // Only while the provider list holds accounts: without any, no call has a provider cost.
    const UnknownAccounts& unknownAccounts() const;
    // Every change of month in the order of the store: together they make the exact monthly totals.
    const std::vector<MonthlyCharge>& monthlyCharges() const;
    Period period() const;
    // How the search writes its amounts (FormatNumber, ShortNumber, the decimals).
    const engine::AmountWriter& amounts() const;
    // For a reader that writes each row once it is final (every row but the last one): gives back
    // the memory of the rows before `row`, which can no longer be read (RowTable::forgetBefore).
    // Without it the rows are all kept, as a window that shows them needs.
    void releaseRowsBefore(std::size_t row);
    // For a reader of the totals alone, before the first step: no rows are made at all.
    void makeNoRows();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace search
