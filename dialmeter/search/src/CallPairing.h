#pragma once

#include "LineCutter.h"

#include "engine/Costing.h"
#include "engine/IspAccounts.h"
#include "engine/NumberFormat.h"
#include "logformat/Pattern.h"
#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "search/RowTable.h"
#include "search/SearchInput.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace search {

// Whether the size bytes at a and at b are equal, a word at a time and without a call: the texts
// compared here (speeds, account names, the start of a message) are short.
inline bool sameBytes(const char* a, const char* b, std::size_t size) {
    if (size < 8) {
        for (std::size_t i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    auto word = [](const char* at) {
        uint64_t value;
        std::memcpy(&value, at, 8);
        return value;
    };
    for (std::size_t at = 0; at + 8 < size; at += 8)
        if (word(a + at) != word(b + at))
            return false;
    // The last eight bytes, which may overlap the words before.
    return word(a + size - 8) == word(b + size - 8);
}

inline bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

// The test of a message against a setting's pattern (the setting followed by "*"), with the
// first byte every message it matches starts with when the setting starts with an ordinary
// character: most lines are told apart by that byte alone.
class MessageTest {
public:
    explicit MessageTest(const std::string& setting);
    bool matches(std::string_view message) const {
        if (m_firstByte >= 0 &&
            (message.empty() || static_cast<unsigned char>(message.front()) != m_firstByte))
            return false;
        if (m_plain)
            return message.size() >= m_setting.size() &&
                   sameBytes(message.data(), m_setting.data(), m_setting.size());
        return m_pattern.matches(message);
    }

private:
    logformat::Pattern m_pattern;
    std::string m_setting;
    int m_firstByte; // -1 when the setting is empty or starts with a wildcard
    bool m_plain;    // no wildcard in the setting: a message matches when it starts with it
};

// The phone and provider cost of a call closed at `end` on `endDate`, as a disconnect line there
// closes it: the phone cost first, then the provider's (none without accounts).
struct ClosedCall {
    int64_t seconds = 0;
    settings::Money phone, isp;
};
ClosedCall priceClosedCall(engine::CostCalculator& calculator, logformat::TimeOfDay connect,
                           logformat::Date endDate, logformat::TimeOfDay end, settings::Money hourlyCharge,
                           bool accounts);

// Pairs the dial, connect and disconnect lines of a period into calls: appends the fee and call
// rows, closes and prices calls, and keeps the running amounts up to date.
class CallPairing {
public:
    CallPairing(const SearchSnapshot& snapshot, Period period, engine::CostCalculator& calculator,
                RowTable& rows, const engine::LocaleConventions& locale);

    void line(std::string_view line, const CutLine& cut);
    // At the end of the store: a call still open never logged its end.
    void finish();
    // The call whose connect line came and whose disconnect line has not (yet); before finish.
    std::optional<OpenCall> openCall() const;
    const UnknownAccounts& unknownAccounts() const { return m_unknown; }
    const std::vector<MonthlyCharge>& monthlyCharges() const { return m_monthlyCharges; }

private:
    void dialLine(std::string_view line, const CutLine& cut);
    void connectLine(std::string_view line, const CutLine& cut);
    void countUnknownAccount(logformat::Date day);
    void closeSession(const CutLine& cut);
    // The change of month after a line: the monthly fees, with what they charged kept.
    void changeMonth(const CutLine& cut);
    uint32_t speedCell(std::string_view speed, std::optional<int64_t>& value);
    void useAccount();

    const SearchSnapshot& m_snapshot;
    Period m_period;
    engine::CostCalculator& m_calculator;
    RowTable& m_rows;
    MessageTest m_dialPattern, m_connectPattern, m_disconnectPattern;
    engine::NumberFormat m_speedFormat;

    bool m_connected = false; // between a connect line and the disconnect line that closes it
    logformat::TimeOfDay m_connectTime{};
    logformat::Date m_connectDate{};
    std::string m_account;
    settings::Money m_accountMonthly, m_accountCharges;
    bool m_feeRowWaiting = false;

    // A search meets few different speeds and accounts, so their cells are remembered.
    struct KnownSpeed {
        std::string text;
        uint32_t cell;
        std::optional<int64_t> value;
    };
    std::vector<KnownSpeed> m_knownSpeeds; // newest first, at most 16
    struct KnownAccount {
        std::string name;
        settings::Money monthly, charges;
        uint32_t text;
        bool found;
    };
    std::vector<KnownAccount> m_knownAccounts; // newest first, at most 16
    bool m_accountKnown = false;
    bool m_accountUsed = false; // useAccount has taken m_account as it stands
    uint32_t m_accountText = 0;
    bool m_accountFound = false; // the provider list holds the current account
    UnknownAccounts m_unknown;
    std::unordered_map<std::string, std::size_t> m_unknownIndex; // account name: its place in m_unknown
    std::vector<logformat::Date> m_unknownLastDay;               // of each account of m_unknown
    std::vector<MonthlyCharge> m_monthlyCharges;
};

} // namespace search
