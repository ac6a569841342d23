/*
 * Pairs modem log lines into calls, writing rows as it goes. Each line enters through line(), in
 * store order: a dial line settles the account and the dialling fee, a connect line appends the
 * call's row, and a disconnect line prices that row and closes it. m_connected ties these steps
 * together: while it is set, the last row is the open call's, which is what closing it or marking
 * it unknown acts on. The calculator holds the running amounts, so the order of its calls matters.
 * finish() comes after the last line.
 */
#include "CallPairing.h"

#include "engine/DayCategory.h"
#include "logformat/FormatError.h"
#include "logformat/LogLine.h"
#include "search/StoreText.h"
#include "winglue/RuntimeError.h"

#include <algorithm>
#include <charconv>

namespace search {

using settings::Money;

namespace {

// A setting that is a wildcard pattern, followed by "*"; a pattern the matcher cannot take is
// reported with the setting it came from rather than failing somewhere in the middle of a search.
MessageTest settingPattern(std::string_view name, const std::string& value) {
    // The pattern is compiled inside MessageTest's constructor, so a malformed setting throws
    // here. The error code is kept and only the text gains the setting's name and value.
    try {
        return MessageTest(value);
    } catch (const logformat::FormatError& error) {
        throw winglue::RuntimeError(error.code(), "The " + std::string(name) + " \"" + value +
                                                      "\" is not a valid pattern: " + error.what());
    }
}

// Eighteen figures always fit an int64_t, whose largest value has nineteen, so the conversion in
// speedCell cannot overflow. A longer run of figures is treated as plain text.
bool allFigures(std::string_view text) {
    return !text.empty() && text.size() <= 18 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

// The first byte goes through unsigned char so that a byte of 0x80 or above stays positive and is
// not mistaken for -1. A setting "AT*D" gives first byte 65 and is not plain; "ATD" is plain and
// needs just a prefix comparison.
MessageTest::MessageTest(const std::string& setting)
    : m_pattern(logformat::Pattern::forSetting(setting)), m_setting(setting),
      // Only "*", "?", "#" and "[" stand for something other than themselves.
      m_firstByte(setting.empty() || std::string_view("*?#[").find(setting.front()) != std::string_view::npos
                      ? -1
                      : static_cast<unsigned char>(setting.front())),
      m_plain(setting.find_first_of("*?#[") == std::string::npos) {}

// The snapshot, calculator and rows are held by reference and must outlive this object. All three
// patterns are compiled here, so a bad one stops the search before any line is read.
CallPairing::CallPairing(const SearchSnapshot& snapshot, Period period, engine::CostCalculator& calculator,
                         RowTable& rows, const engine::LocaleConventions& locale)
    : m_snapshot(snapshot), m_period(period), m_calculator(calculator), m_rows(rows),
      m_dialPattern(settingPattern("dial string", snapshot.input.preConnect)),
      m_connectPattern(settingPattern("connect string", snapshot.input.connectString)),
      m_disconnectPattern(settingPattern("disconnect string", snapshot.input.disconnectString)),
      m_speedFormat("#,##0", locale) {}

void CallPairing::line(std::string_view line, const CutLine& cut) {
    // A call connected on the period's last day and ended the day after is still closed and
    // priced. Dial and connect lines out here start nothing, and other lines do not move the
    // month.
    if (cut.date < m_period.from || cut.date > m_period.to) {
        // Outside the period a line only matters when it ends the open call.
        if (m_connected && m_disconnectPattern.matches(cut.message)) {
            closeSession(cut);
            changeMonth(cut);
        }
        return;
    }
    // A message that fits both the dial and the connect pattern is handled as both, dial first, so
    // the account is settled before the call's row is written. A connect match rules out a
    // disconnect.
    if (m_dialPattern.matches(cut.message))
        dialLine(line, cut);
    if (m_connectPattern.matches(cut.message))
        connectLine(line, cut);
    else if (m_connected && m_disconnectPattern.matches(cut.message))
        closeSession(cut);
    // The month moves after the line's own work, so a call ended by the first line of a new month
    // is priced before monthChange runs.
    changeMonth(cut);
}

void CallPairing::changeMonth(const CutLine& cut) {
    if (cut.month == m_calculator.currentMonth())
        return;
    // The charge is the difference in the totals around monthChange: a phone total going from 20
    // to 35 is recorded as 15. An entry is added even when nothing was charged.
    const Money phone = m_calculator.phoneMonthlyTotal(), isp = m_calculator.ispMonthlyTotal();
    m_calculator.monthChange(cut.month);
    m_monthlyCharges.push_back(
        {cut.date, m_calculator.phoneMonthlyTotal() - phone, m_calculator.ispMonthlyTotal() - isp});
}

std::optional<OpenCall> CallPairing::openCall() const {
    if (!m_connected)
        return std::nullopt;
    return OpenCall{m_connectDate, m_connectTime, m_account, m_accountCharges};
}

void CallPairing::finish() {
    if (m_connected) {
        m_rows.markLastUnknown();
        m_connected = false;
    }
}

// The cell of a speed text: figures with grouping, anything else unchanged, kept in the rows.
uint32_t CallPairing::speedCell(std::string_view speed, std::optional<int64_t>& value) {
    // A hit reuses the cell already kept in the rows. It does not move the entry forward, so the
    // order is that of first meeting, not of last use.
    for (const KnownSpeed& known : m_knownSpeeds)
        if (sameText(known.text, speed)) {
            value = known.value;
            return known.cell;
        }
    // With a locale that groups by commas, "33600" becomes the cell "33,600" with the value 33600.
    // "33600/V42" stays as it is and has no value.
    std::string cell(speed);
    value.reset();
    if (allFigures(speed)) {
        int64_t figures = 0;
        std::from_chars(speed.data(), speed.data() + speed.size(), figures);
        cell = m_speedFormat.write(figures);
        value = figures;
    }
    // The oldest entry makes room before the new one goes in, which keeps the list at 16. A
    // dropped speed that turns up again is simply worked out afresh.
    if (m_knownSpeeds.size() == 16)
        m_knownSpeeds.pop_back();
    m_knownSpeeds.insert(m_knownSpeeds.begin(), {std::string(speed), m_rows.keep(cell), value});
    return m_knownSpeeds.front().cell;
}

// Makes the account of the current call the one that is charged and shown: its fees from the
// snapshot and its cell text.
void CallPairing::useAccount() {
    m_accountKnown = true;
    m_accountUsed = true;
    // Accounts the provider list lacks are remembered too, with found false, so repeated calls
    // through one do not search the list again.
    for (const KnownAccount& known : m_knownAccounts)
        if (sameText(known.name, m_account)) {
            m_accountMonthly = known.monthly;
            m_accountCharges = known.charges;
            m_accountText = known.text;
            m_accountFound = known.found;
            return;
        }
    m_accountFound = m_snapshot.accounts.Count() > 0 &&
                     m_snapshot.accounts.FindItems(m_account, m_accountMonthly, m_accountCharges) == 1;
    m_accountText = m_rows.keep(m_account);
    if (m_knownAccounts.size() == 16)
        m_knownAccounts.pop_back();
    m_knownAccounts.insert(m_knownAccounts.begin(),
                           {m_account, m_accountMonthly, m_accountCharges, m_accountText, m_accountFound});
}

void CallPairing::dialLine(std::string_view line, const CutLine& cut) {
    if (m_connected) { // the previous call never logged its end
        m_rows.markLastUnknown();
        m_connected = false;
    }
    if (m_snapshot.input.dllVersion >= 5) {
        // The tray monitor appended "-" and the connection's name to the dial line.
        std::string_view name = logformat::dialConnectionName(line);
        // m_account starts empty, so an empty connection name would equal it before any lookup was
        // made; m_accountUsed forces that first lookup.
        if (!m_accountUsed || !sameText(name, m_account)) {
            m_account.assign(name);
            useAccount();
        }
    } else {
        if (m_snapshot.accounts.Count() > 0)
            m_account = m_snapshot.firstAccount;
        useAccount();
    }
    // The waiting flag lets the connect line put the provider's fee into this same row instead of
    // adding another.
    Money fee = m_calculator.dialFee();
    if (fee > Money()) {
        m_rows.appendDialFee(cut.date, cut.time, fee);
        m_feeRowWaiting = true;
    }
}

void CallPairing::connectLine(std::string_view line, const CutLine& cut) {
    m_connected = true;
    m_connectTime = cut.time;
    m_connectDate = cut.date;
    std::string_view speed = logformat::connectSpeed(line, cut.messageAt);
    if (!m_accountKnown) { // a connect line before any dial line: no account, nothing looked up
        m_accountText = m_rows.keep(m_account);
        m_accountKnown = true;
    }
    std::optional<int64_t> speedValue;
    uint32_t speedText = speedCell(speed, speedValue);

    // The fee is written before the call's row: setLastIspFee needs the dial fee's row to be last,
    // and closing needs the call's row to be last afterwards.
    Money ispFee = m_calculator.connectionFee();
    if (ispFee > Money()) {
        if (m_feeRowWaiting) {
            m_rows.setLastIspFee(ispFee);
            m_feeRowWaiting = false;
        } else {
            m_rows.appendConnectFee(cut.date, cut.time, ispFee);
        }
    }
    m_rows.appendSession(cut.date, cut.time, m_accountText, speedText, speedValue);
    if (m_accountUsed && !m_accountFound && m_snapshot.accounts.Count() > 0)
        countUnknownAccount(cut.date);
}

void CallPairing::countUnknownAccount(logformat::Date day) {
    ++m_unknown.calls;
    // The size before the push is the new account's place. A name met before keeps its old place,
    // and the raw name is the key while the decoded one is shown.
    auto [known, added] = m_unknownIndex.try_emplace(m_account, m_unknown.accounts.size());
    if (added) {
        m_unknown.accounts.push_back({decodeStoreText(m_account), {day}, 0});
        m_unknownLastDay.push_back(day);
        return;
    }
    // Calls come in the store's order, by date: a day already counted is the last one counted.
    if (m_unknownLastDay[known->second] == day)
        return;
    m_unknownLastDay[known->second] = day;
    UnknownAccounts::Account& account = m_unknown.accounts[known->second];
    if (account.days.size() < UnknownAccounts::kDaysKept)
        account.days.push_back(day);
    else
        ++account.moreDays;
}

// The duration is worked out once, so both costs rest on the same seconds. Everything else comes
// from the arguments and the calculator, so a call can be priced without a CallPairing.
ClosedCall priceClosedCall(engine::CostCalculator& calculator, logformat::TimeOfDay connect,
                           logformat::Date endDate, logformat::TimeOfDay end, Money hourlyCharge,
                           bool accounts) {
    ClosedCall call;
    call.seconds = engine::SecondsBetween(connect, end);
    call.phone = calculator.sessionPhoneCost(connect, endDate, call.seconds);
    call.isp = accounts ? calculator.sessionIspCost(call.seconds, hourlyCharge) : Money();
    return call;
}

// Callers check m_connected first; without an open call the last row could be a fee or a call
// already closed.
void CallPairing::closeSession(const CutLine& cut) {
    ClosedCall call = priceClosedCall(m_calculator, m_connectTime, cut.date, cut.time, m_accountCharges,
                                      m_snapshot.accounts.Count() > 0);
    m_rows.closeLast(call.seconds, call.phone, call.isp);
    m_connected = false;
}

} // namespace search
