/*
 * Prices the calls that a store records for one period, reading it line by line. The search works
 * from a snapshot of the settings; step() or run() passes each line through the cutter to the
 * pairing, which works with the calculator and the row table. Empty lines and lines that cannot be
 * cut are counted aside. Once the reader has no more lines, the totals and a call still open are
 * fixed. Only then can hangUpAt() see that call, and it prices it on a second calculator, so the
 * search's own amounts stay unchanged.
 */
#include "search/PeriodSearch.h"

#include "CallPairing.h"
#include "LineCutter.h"
#include "engine/DateText.h"
#include "engine/DayCategory.h"
#include "search/StoreText.h"
#include "sessionstore/StoreReader.h"
#include "winglue/RuntimeError.h"

#include <algorithm>

namespace search {

using sessionstore::StoreReader;

using settings::Money;

struct PeriodSearch::State {
    State(SearchSnapshot taken, const std::filesystem::path& store, Period range,
          engine::LocaleConventions conventions)
        : snapshot(std::move(taken)), period(range), locale(std::move(conventions)),
          rates(snapshot.tariff, locale), calculator(costInputs(), rates), rows(calculator.writer(), locale),
          pairing(snapshot, period, calculator, rows, locale), cutter(snapshot.input.dateFormat),
          reader(store) {}

    engine::CostInputs costInputs() const {
        const SearchInput& input = snapshot.input;
        engine::CostInputs inputs;
        try {
            inputs.phoneMonthlyFee = Money::parseLenient(input.phoneMonthly);
        } catch (const winglue::RuntimeError& error) {
            // Only error 6 is reported as an overflow with the key and the text of the setting;
            // other errors go on unchanged.
            if (error.number() != 6)
                throw;
            settings::throwAmountOverflow(settings::keys::PhoneMonthly, input.phoneMonthly);
        }
        inputs.phoneFreeSeconds = input.phoneFreeSeconds;
        inputs.phoneDialFee = input.phoneDialFee;
        inputs.ispDialFee = input.ispDialFee;
        inputs.ispFreeMinutes = input.ispFreeMinutes;
        inputs.decimals = input.decNumber;
        // The difference of the two dates, not a count of both ends: the 1st to the 31st gives 30,
        // and a period of one day gives 0.
        inputs.periodDays = double((period.to - period.from).count());
        inputs.accountMonthlyFees = snapshot.accountMonthlyFees;
        inputs.formatNumber = input.formatNumber;
        inputs.shortNumber = input.shortNumber;
        inputs.locale = locale;
        return inputs;
    }

    void passOver(std::string_view line) {
        // Every such line is counted, but only the first is quoted. step() has already raised
        // lineNumber, so the number kept counts from 1.
        if (passed.count++ == 0) {
            passed.firstLineNumber = lineNumber;
            passed.firstLine = decodeStoreTextStart(line, PassedOverLines::QuotedCharacters);
        }
    }

    void finish() {
        // The order matters: the open call is copied before the pairing is finished, and the
        // totals are taken after it. done comes last, so an exception on the way leaves the search
        // unfinished.
        open = pairing.openCall();
        pairing.finish();
        totalValues = calculator.finalTotals();
        engine::TotalTexts texts = calculator.totalTexts();
        totals = {texts.phoneMonthly, texts.phoneUsage, texts.ispMonthly,
                  texts.ispUsage,     texts.total,      texts.hours};
        done = true;
    }

    // Members are initialised in this order, whatever the constructor's list says. costInputs()
    // runs while calculator is being built and reads snapshot, period and locale, so these three
    // must stay above it.
    SearchSnapshot snapshot;
    Period period;
    engine::LocaleConventions locale;
    engine::SnapshotRates rates;
    engine::CostCalculator calculator;
    RowTable rows;
    CallPairing pairing;
    LineCutter cutter;
    StoreReader reader;

    SearchTotals totals;
    engine::Totals totalValues;
    PassedOverLines passed;
    std::optional<OpenCall> open;
    std::optional<engine::CostCalculator> scratch; // for hangUpAt
    std::size_t lineNumber = 0;
    bool done = false;
};

PeriodSearch::PeriodSearch(SearchSnapshot snapshot, const std::filesystem::path& store, Period period,
                           engine::LocaleConventions locale)
    : m_state(std::make_unique<State>(std::move(snapshot), store, period, std::move(locale))) {}

// locale is copied rather than moved here, because takeSnapshot() reads it in the same argument
// list and the order of evaluation is not fixed.
PeriodSearch::PeriodSearch(settings::Settings& settings, SearchInput input,
                           const std::filesystem::path& store, Period period,
                           engine::LocaleConventions locale)
    : PeriodSearch(takeSnapshot(settings, std::move(input), locale), store, period, locale) {}

PeriodSearch::~PeriodSearch() = default;

// True means "call again", not that lines are left: with three lines in the store, step(3) returns
// true, and the next call finds the end, finishes the search and returns false.
bool PeriodSearch::step(std::size_t maxLines) {
    State& s = *m_state;
    if (s.done)
        return false;
    std::string_view line;
    for (std::size_t count = 0; count < maxLines; ++count) {
        if (!s.reader.next(line)) {
            s.finish();
            return false;
        }
        ++s.lineNumber;
        // An empty line is passed over like any line that cannot be read: the calls after it
        // still count.
        if (line.empty())
            s.passOver(line);
        else if (std::optional<CutLine> cut = s.cutter.cut(line))
            s.pairing.line(line, *cut);
        else
            s.passOver(line);
    }
    return true;
}

void PeriodSearch::run() {
    while (step()) {
    }
}

bool PeriodSearch::finished() const {
    return m_state->done;
}

double PeriodSearch::progress() const {
    const StoreReader& reader = m_state->reader;
    // An empty store counts as complete, which also avoids dividing by zero.
    if (m_state->done || reader.size() == 0)
        return 1.0;
    return std::min(1.0, double(reader.bytesRead()) / double(reader.size()));
}

const RowTable& PeriodSearch::rows() const {
    return m_state->rows;
}
int64_t PeriodSearch::calls() const {
    return m_state->calculator.calls();
}
// Filled when the search finishes, as is totalValues(); until then both hold their initial state.
// calls() and exactTotals() read the calculator directly and so move with each step.
const SearchTotals& PeriodSearch::totals() const {
    return m_state->totals;
}
const engine::Totals& PeriodSearch::totalValues() const {
    return m_state->totalValues;
}
namespace {
// The running amounts of a calculator as charged, before any rounding to the decimals.
engine::Totals exactOf(const engine::CostCalculator& c) {
    engine::Totals exact;
    exact.phoneMonthly = c.phoneMonthlyTotal();
    exact.phoneUsage = c.phoneUsageTotal();
    exact.ispMonthly = c.ispMonthlyTotal();
    exact.ispUsage = c.ispUsageTotal();
    exact.period = exact.phoneMonthly + exact.phoneUsage + exact.ispMonthly + exact.ispUsage;
    exact.totalSeconds = c.totalSeconds();
    exact.calls = c.calls();
    exact.hours = engine::FormatHMS(c.totalSeconds());
    return exact;
}
} // namespace

engine::Totals PeriodSearch::exactTotals() const {
    return exactOf(m_state->calculator);
}
const std::optional<OpenCall>& PeriodSearch::openCall() const {
    return m_state->open;
}
// Although const, this writes to the shared scratch calculator, so two threads must not call it on
// one search at the same time.
HangUpAt PeriodSearch::hangUpAt(logformat::Date date, logformat::TimeOfDay time) const {
    State& s = *m_state;
    // A calculator of the same inputs, set to the search's running amounts: the inputs are copied
    // once, not at every moment asked.
    if (!s.scratch)
        s.scratch.emplace(s.calculator);
    engine::CostCalculator& calculator = *s.scratch;
    // Starts again from the search's amounts at each call, so that moments asked about earlier do
    // not add up.
    calculator.setRunning(s.calculator.running());
    HangUpAt result;
    // As CallPairing::line takes a disconnect line: outside the period it only closes the open call.
    const bool inside = date >= s.period.from && date <= s.period.to;
    if (s.open) {
        ClosedCall call = priceClosedCall(calculator, s.open->connect, date, time, s.open->hourlyCharge,
                                          s.snapshot.accounts.Count() > 0);
        result.closesCall = true;
        result.seconds = call.seconds;
        result.phone = call.phone;
        result.isp = call.isp;
    }
    // With no open call, a moment outside the period leaves the running amounts as they are.
    if (s.open || inside)
        calculator.monthChange(unsigned(logformat::ymd(date).month()));
    result.period = calculator.periodTotal();
    return result;
}

void PeriodSearch::makeNoRows() {
    m_state->rows.keepNoRows();
}

// Memory is given back in whole chunks, so some earlier rows may stay mapped for a while. Even so,
// rows before this one must not be read again: their chunk or their wide amounts may be gone.
void PeriodSearch::releaseRowsBefore(std::size_t row) {
    m_state->rows.forgetBefore(row);
}
const PassedOverLines& PeriodSearch::passedOver() const {
    return m_state->passed;
}
const UnknownAccounts& PeriodSearch::unknownAccounts() const {
    return m_state->pairing.unknownAccounts();
}

const std::vector<MonthlyCharge>& PeriodSearch::monthlyCharges() const {
    return m_state->pairing.monthlyCharges();
}
Period PeriodSearch::period() const {
    return m_state->period;
}
const engine::AmountWriter& PeriodSearch::amounts() const {
    return m_state->calculator.writer();
}

std::string unknownAccountsText(const UnknownAccounts& unknown, const engine::LocaleConventions& locale) {
    if (unknown.calls == 0)
        return {};
    // Accounts beyond the tenth are only counted: 13 of them end in " and 3 more".
    constexpr std::size_t kShown = 10;
    std::string text = unknown.calls == 1
                           ? "1 call was priced with provider cost 0 because its account is"
                           : std::to_string(unknown.calls) +
                                 " calls were priced with provider cost 0 because their account is";
    text += " not in the provider list: ";
    for (std::size_t i = 0; i < unknown.accounts.size() && i < kShown; ++i) {
        const UnknownAccounts::Account& account = unknown.accounts[i];
        if (i > 0)
            text += ", ";
        if (account.name.empty()) {
            text += "(no name)";
        } else {
            text += '"';
            // Control characters become '?' to keep the message on one line. Without the cast,
            // bytes from 0x80 up would be negative where char is signed, and letters in UTF-8
            // would be replaced too.
            for (char c : account.name)
                text += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
            text += '"';
        }
        text += " (";
        for (std::size_t day = 0; day < account.days.size(); ++day)
            text += (day > 0 ? ", " : "") + engine::formatShortDate(account.days[day], locale);
        if (account.moreDays > 0)
            text += " and " + std::to_string(account.moreDays) +
                    (account.moreDays == 1 ? " more day" : " more days");
        text += ")";
    }
    if (unknown.accounts.size() > kShown)
        text += " and " + std::to_string(unknown.accounts.size() - kShown) + " more";
    return text + ".";
}

} // namespace search
