#include "search/PeriodSearch.h"

#include "sessionstore/StoreReader.h"

#include "engine/Costing.h"
#include "engine/DateText.h"
#include "engine/DayCategory.h"
#include "engine/IspAccounts.h"
#include "engine/NumberFormat.h"
#include "engine/Tariff.h"
#include "logformat/DateFormat.h"
#include "logformat/FormatError.h"
#include "logformat/LogLine.h"
#include "logformat/Pattern.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <charconv>
#include <deque>

namespace search {

using sessionstore::StoreReader;

using engine::Money;
using logformat::TimeOfDay;

namespace {

// A setting that is a wildcard pattern, followed by "*"; a pattern the matcher cannot take is
// reported with the setting it came from rather than failing somewhere in the middle of a search.
logformat::Pattern settingPattern(std::string_view name, const std::string& value) {
    try {
        return logformat::Pattern::forSetting(value);
    } catch (const logformat::FormatError& error) {
        throw winglue::RuntimeError(error.code(), "The " + std::string(name) + " \"" + value +
                                                      "\" is not a valid pattern: " + error.what());
    }
}

bool allFigures(std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Clamps the way the general page's boxes do: the decimals box to 0..4, the free time box to
// 0..10080 with anything outside it set to 0.
int clampDecimals(int value) {
    return std::clamp(value, 0, 4);
}
int freeTimeInRange(int value) {
    return value < 0 || value > 10080 ? 0 : value;
}

Money dialFeeSetting(engine::Settings& settings, engine::SettingKey key) {
    std::string text = settings.text(key);
    if (text.empty())
        return Money();
    std::optional<Money> value = Money::parse(text);
    if (!value)
        throw winglue::RuntimeError(13, "Type mismatch: [" + std::string(key.section) + "] " +
                                            std::string(key.key) + " is \"" + text + "\", not an amount");
    return *value;
}

} // namespace

SearchInput RefreshVar(engine::Settings& settings, int dllVersion) {
    namespace keys = engine::keys;
    SearchInput input;
    input.logFile = settings.text(keys::LogFile);
    input.connectString = settings.text(keys::ConnectString);
    input.disconnectString = settings.text(keys::DisconnectString);
    input.dateFormat = settings.text(keys::DateFormat);
    input.phoneMonthly = settings.text(keys::PhoneMonthly);
    input.decNumber = clampDecimals(settings.integer(keys::DecNumber));
    input.ispFreeMinutes = freeTimeInRange(settings.integer(keys::FreeTime));
    input.phoneFreeSeconds = freeTimeInRange(settings.integer(keys::PhoneFreeTime));

    input.accountCount = settings.integer(keys::ISPFeeIdx);
    input.formatNumber = engine::Settings::formatNumberFor(input.decNumber);
    input.shortNumber = engine::Settings::shortNumberFor(input.decNumber);
    input.feeEntryCount = settings.integer(keys::PhoCoIndex);
    input.preConnect = settings.text(keys::PreConnect);
    input.ispDialFee = dialFeeSetting(settings, keys::IspPreConnectFee);
    input.phoneDialFee = dialFeeSetting(settings, keys::PhonePreConnectFee);
    input.dllVersion = dllVersion;
    return input;
}

int readDllVersion(engine::Settings& settings) {
    std::string text = settings.text(engine::keys::DllVersion);
    std::optional<Money> value = Money::parse(text);
    if (!value)
        throw winglue::RuntimeError(13, text.empty()
                                            ? "DllVersion is not set: dialwatch records it when it starts"
                                            : "DllVersion \"" + text + "\" is not a number");
    return int(value->roundHalfEven(0).units() / Money::Scale);
}

struct PeriodSearch::State {
    State(engine::Settings& settings, SearchInput in, const std::filesystem::path& store, Period range,
          engine::LocaleConventions conventions)
        : input(std::move(in)), period(range), locale(std::move(conventions)), dateFormat(input.dateFormat),
          dialPattern(settingPattern("dial string", input.preConnect)),
          connectPattern(settingPattern("connect string", input.connectString)),
          disconnectPattern(settingPattern("disconnect string", input.disconnectString)), accounts(settings),
          rates(settings, locale), calculator(costInputs(settings), rates), speedFormat("#,##0", locale),
          reader(store), rows(calculator.writer(), locale) {
        if (accounts.Count() > 0)
            firstAccount = settings.text({"ISP1", "Acc"});
    }

    engine::CostInputs costInputs(engine::Settings& settings) {
        engine::CostInputs inputs;
        inputs.phoneMonthlyFee = Money::parseLenient(input.phoneMonthly);
        inputs.phoneFreeSeconds = input.phoneFreeSeconds;
        inputs.phoneDialFee = input.phoneDialFee;
        inputs.ispDialFee = input.ispDialFee;
        inputs.ispFreeMinutes = input.ispFreeMinutes;
        inputs.decimals = input.decNumber;
        inputs.periodDays = double((period.to - period.from).count());
        inputs.accountMonthlyFees = engine::accountMonthlyFees(settings, accounts);
        inputs.formatNumber = input.formatNumber;
        inputs.shortNumber = input.shortNumber;
        inputs.locale = locale;
        return inputs;
    }

    void readLine(std::string_view line);
    void dialLine(std::string_view line, logformat::Date date, TimeOfDay time);
    void connectLine(std::string_view line, logformat::Date date, TimeOfDay time, std::size_t speedAt);
    void closeSession(logformat::Date date, TimeOfDay time);
    void markUnknown();
    void passOver(std::string_view line);
    void finish();

    SearchInput input;
    Period period;
    engine::LocaleConventions locale;
    logformat::DateFormat dateFormat;
    logformat::Pattern dialPattern, connectPattern, disconnectPattern;
    engine::cISPFee accounts;
    std::string firstAccount;
    engine::TariffCache rates;
    engine::CostCalculator calculator;
    engine::NumberFormat speedFormat;
    StoreReader reader;

    RowTable rows;
    SearchTotals totals;
    PassedOverLines passed;
    std::size_t lineNumber = 0;
    bool done = false;

    bool connected = false; // between a connect line and the disconnect line that closes it
    TimeOfDay connectTime{};
    std::string account;
    Money accountMonthly, accountCharges;
    bool feeRowWaiting = false;

    // The cell of a speed text: figures with grouping, anything else unchanged, kept in the rows.
    // A search meets few different speeds, so their cells are remembered.
    uint32_t speedCell(std::string_view speed) {
        for (const auto& [text, cell] : speedCells)
            if (text == speed)
                return cell;
        std::string cell(speed);
        if (allFigures(speed)) {
            int64_t value = 0;
            std::from_chars(speed.data(), speed.data() + speed.size(), value);
            cell = speedFormat.write(value);
        }
        if (speedCells.size() == 16)
            speedCells.pop_back();
        speedCells.emplace_front(std::string(speed), rows.keep(cell));
        return speedCells.front().second;
    }
    std::deque<std::pair<std::string, uint32_t>> speedCells;

    // Makes the account of the current call the one that is charged and shown: its fees from the
    // snapshot, which does not change during a search, and its cell text. A search meets few
    // different accounts, so both are remembered.
    void useAccount() {
        accountKnown = true;
        for (const KnownAccount& known : knownAccounts)
            if (known.name == account) {
                accountMonthly = known.monthly;
                accountCharges = known.charges;
                accountText = known.text;
                return;
            }
        if (accounts.Count() > 0)
            accounts.FindItems(account, accountMonthly, accountCharges);
        accountText = rows.keep(account);
        if (knownAccounts.size() == 16)
            knownAccounts.pop_back();
        knownAccounts.push_front({account, accountMonthly, accountCharges, accountText});
    }
    struct KnownAccount {
        std::string name;
        Money monthly, charges;
        uint32_t text;
    };
    std::deque<KnownAccount> knownAccounts;
    bool accountKnown = false;
    uint32_t accountText = 0;

    std::optional<logformat::Date> lastDate;
    std::string lastDateText;
    std::size_t dateLength = 0;
    unsigned month = 0;
};

void PeriodSearch::State::passOver(std::string_view line) {
    if (passed.count++ == 0) {
        passed.firstLineNumber = lineNumber;
        passed.firstLine = std::string(line);
    }
}

void PeriodSearch::State::readLine(std::string_view line) {
    // The layout: the date text up to the first blank, the time text from just after the date as
    // the DateFormat writes it up to the first point, the message seven characters further on.
    std::size_t blank = line.find(' ');
    std::size_t point = line.find('.');
    if (blank == std::string_view::npos || point == std::string_view::npos || point < blank)
        return passOver(line);
    // Lines come in runs of one day: a date text like the last one's is not read again, and the
    // length of the date as the DateFormat writes it depends on the date alone.
    std::string_view dateText = line.substr(0, blank);
    std::optional<logformat::Date> date = lastDate;
    if (!lastDate || dateText != lastDateText) {
        date = dateFormat.read(dateText);
        if (!date)
            return passOver(line);
        lastDate = date;
        lastDateText.assign(dateText);
        dateLength = dateFormat.writtenLength(*date);
        month = unsigned(logformat::ymd(*date).month());
    }
    if (dateLength + 1 > point)
        return passOver(line);
    std::string_view timeText = line.substr(dateLength + 1, point - dateLength - 1);
    std::optional<TimeOfDay> time = logformat::readTime(timeText);
    if (!time)
        return passOver(line);
    std::size_t messageAt = std::min(dateLength + timeText.size() + 7, line.size());
    std::string_view message = line.substr(messageAt);

    if (*date < period.from || *date > period.to) {
        // Outside the period a line only matters when it ends the open call.
        if (connected && disconnectPattern.matches(message)) {
            closeSession(*date, *time);
            calculator.monthChange(month);
        }
        return;
    }

    if (dialPattern.matches(message))
        dialLine(line, *date, *time);
    if (connectPattern.matches(message))
        connectLine(line, *date, *time, dateLength + timeText.size() + 33);
    else if (connected && disconnectPattern.matches(message))
        closeSession(*date, *time);
    calculator.monthChange(month);
}

void PeriodSearch::State::markUnknown() {
    rows.markLastUnknown();
}

void PeriodSearch::State::dialLine(std::string_view line, logformat::Date date, TimeOfDay time) {
    if (connected) { // the previous call never logged its end
        markUnknown();
        connected = false;
    }
    if (input.dllVersion >= 5) {
        // The tray monitor appended "-" and the connection's name to the dial line.
        std::size_t dash = line.size() > 24 ? line.find('-', 24) : std::string_view::npos;
        account = std::string(dash == std::string_view::npos ? line : line.substr(dash + 1));
    } else if (accounts.Count() > 0) {
        account = firstAccount;
    }
    useAccount();
    Money fee = calculator.dialFee();
    if (fee > Money()) {
        rows.appendDialFee(date, time, fee);
        feeRowWaiting = true;
    }
}

void PeriodSearch::State::connectLine(std::string_view line, logformat::Date date, TimeOfDay time,
                                      std::size_t speedAt) {
    connected = true;
    connectTime = time;
    // The speed figures stand at a fixed place of the connect message, followed by "bps". A
    // message without a "b" after them gives the rest of the line.
    std::string_view speed;
    if (speedAt < line.size()) {
        speed = line.substr(speedAt);
        speed = speed.substr(0, speed.find('b'));
    }
    if (!accountKnown) { // a connect line before any dial line: no account, nothing looked up
        accountText = rows.keep(account);
        accountKnown = true;
    }
    uint32_t speedText = speedCell(speed);

    Money ispFee = calculator.connectionFee();
    if (ispFee > Money()) {
        if (feeRowWaiting) {
            rows.setLastIspFee(ispFee);
            feeRowWaiting = false;
        } else {
            rows.appendConnectFee(date, time, ispFee);
        }
    }
    rows.appendSession(date, time, accountText, speedText);
}

void PeriodSearch::State::closeSession(logformat::Date date, TimeOfDay time) {
    int64_t seconds = engine::SecondsBetween(connectTime, time);
    Money phone = calculator.sessionPhoneCost(connectTime, date, seconds);
    Money isp = accounts.Count() > 0 ? calculator.sessionIspCost(seconds, accountCharges) : Money();
    rows.closeLast(seconds, phone, isp);
    connected = false;
}

void PeriodSearch::State::finish() {
    if (connected) {
        markUnknown();
        connected = false;
    }
    engine::TotalTexts texts = calculator.totalTexts();
    totals = {texts.phoneMonthly, texts.phoneUsage, texts.ispMonthly,
              texts.ispUsage,     texts.total,      texts.hours};
    done = true;
}

PeriodSearch::PeriodSearch(engine::Settings& settings, SearchInput input, const std::filesystem::path& store,
                           Period period, engine::LocaleConventions locale)
    : m_state(std::make_unique<State>(settings, std::move(input), store, period, std::move(locale))) {}

PeriodSearch::~PeriodSearch() = default;

bool PeriodSearch::step(std::size_t maxLines) {
    State& s = *m_state;
    if (s.done)
        return false;
    std::string_view line;
    for (std::size_t count = 0; count < maxLines; ++count) {
        // Reading stops at the store's end or at its first empty line.
        if (!s.reader.next(line) || line.empty()) {
            s.finish();
            return false;
        }
        ++s.lineNumber;
        s.readLine(line);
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
const SearchTotals& PeriodSearch::totals() const {
    return m_state->totals;
}
const PassedOverLines& PeriodSearch::passedOver() const {
    return m_state->passed;
}

} // namespace search
