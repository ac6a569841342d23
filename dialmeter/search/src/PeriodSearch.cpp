#include "search/PeriodSearch.h"

#include "StoreReader.h"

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

namespace search {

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

std::string clockText(TimeOfDay time) {
    long seconds = long(time.count()) % 86400;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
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
          reader(store) {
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
    void dialLine(std::string_view line, const std::string& date, TimeOfDay time);
    void connectLine(std::string_view line, const std::string& date, TimeOfDay time, std::size_t speedAt);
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
    Money waitingPhoneFee;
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
    std::optional<logformat::Date> date = dateFormat.read(line.substr(0, blank));
    if (!date)
        return passOver(line);
    std::size_t dateLength = dateFormat.writtenLength(*date);
    if (dateLength + 1 > point)
        return passOver(line);
    std::string_view timeText = line.substr(dateLength + 1, point - dateLength - 1);
    std::optional<TimeOfDay> time = logformat::readTime(timeText);
    if (!time)
        return passOver(line);
    std::size_t messageAt = std::min(dateLength + timeText.size() + 7, line.size());
    std::string_view message = line.substr(messageAt);

    unsigned month = unsigned(logformat::ymd(*date).month());
    if (*date < period.from || *date > period.to) {
        // Outside the period a line only matters when it ends the open call.
        if (connected && disconnectPattern.matches(message)) {
            closeSession(*date, *time);
            calculator.monthChange(month);
        }
        return;
    }

    std::string dateCell = engine::formatShortDate(*date, locale);
    if (dialPattern.matches(message))
        dialLine(line, dateCell, *time);
    if (connectPattern.matches(message))
        connectLine(line, dateCell, *time, dateLength + timeText.size() + 33);
    else if (connected && disconnectPattern.matches(message))
        closeSession(*date, *time);
    calculator.monthChange(month);
}

void PeriodSearch::State::markUnknown() {
    RowTable::Cells& last = rows.last();
    last[col::TimeLong] = "Unknown";
    last[col::PhoneCost] = last[col::IspCost] = last[col::Total] = calculator.writeAmount(Money());
}

void PeriodSearch::State::dialLine(std::string_view line, const std::string& date, TimeOfDay time) {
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
    if (accounts.Count() > 0)
        accounts.FindItems(account, accountMonthly, accountCharges);
    Money fee = calculator.dialFee();
    if (fee > Money()) {
        rows.append({date, clockText(time), "Connect Fee", "*", "", calculator.writeAmount(fee),
                     calculator.writeAmount(Money()), calculator.writeAmount(fee)});
        feeRowWaiting = true;
        waitingPhoneFee = fee;
    }
}

void PeriodSearch::State::connectLine(std::string_view line, const std::string& date, TimeOfDay time,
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
    std::string speedCell;
    if (allFigures(speed)) {
        int64_t value = 0;
        std::from_chars(speed.data(), speed.data() + speed.size(), value);
        speedCell = speedFormat.write(value);
    } else {
        speedCell = std::string(speed);
    }

    Money ispFee = calculator.connectionFee();
    std::string connectText = clockText(time);
    if (ispFee > Money()) {
        if (feeRowWaiting) {
            engine::RowTexts texts = calculator.rowTexts(waitingPhoneFee, ispFee);
            rows.last()[col::IspCost] = texts.isp;
            rows.last()[col::Total] = texts.total;
            feeRowWaiting = false;
        } else {
            rows.append({date, connectText, "Connect Fee", "*", "*", calculator.writeShort(Money()),
                         calculator.writeAmount(ispFee), calculator.rowTexts(Money(), ispFee).total});
        }
    }
    rows.append({date, connectText, "", account, std::move(speedCell), "", "", ""});
}

void PeriodSearch::State::closeSession(logformat::Date date, TimeOfDay time) {
    int64_t seconds = engine::SecondsBetween(connectTime, time);
    Money phone = calculator.sessionPhoneCost(connectTime, date, seconds);
    Money isp = accounts.Count() > 0 ? calculator.sessionIspCost(seconds, accountCharges) : Money();
    RowTable::Cells& last = rows.last();
    last[col::TimeLong] = engine::FormatHMS(seconds);
    engine::RowTexts texts = calculator.rowTexts(phone, isp);
    last[col::PhoneCost] = std::move(texts.phone);
    last[col::IspCost] = std::move(texts.isp);
    last[col::Total] = std::move(texts.total);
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
