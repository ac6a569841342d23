#pragma once

#include "LineCutter.h"

#include "engine/Costing.h"
#include "engine/IspAccounts.h"
#include "engine/NumberFormat.h"
#include "logformat/Pattern.h"
#include "search/PeriodCommands.h"
#include "search/RowTable.h"
#include "search/SearchInput.h"

#include <cstdint>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace search {

// Whether two short texts (speeds, account names) are equal, without a call for the usual ones
// of up to sixteen bytes.
inline bool sameText(std::string_view a, std::string_view b) {
    const std::size_t size = a.size();
    if (size != b.size())
        return false;
    if (size > 16)
        return a == b;
    if (size >= 8) {
        // The first and the last eight bytes, which overlap below sixteen.
        uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a.data(), 8);
        std::memcpy(&b0, b.data(), 8);
        std::memcpy(&a1, a.data() + size - 8, 8);
        std::memcpy(&b1, b.data() + size - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    for (std::size_t i = 0; i < size; ++i)
        if (a[i] != b[i])
            return false;
    return true;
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
        return m_pattern.matches(message);
    }

private:
    logformat::Pattern m_pattern;
    int m_firstByte; // -1 when the setting is empty or starts with a wildcard
};

// Pairs the dial, connect and disconnect lines of a period into calls: appends the fee and call
// rows, closes and prices calls, and keeps the running amounts up to date.
class CallPairing {
public:
    CallPairing(const SearchSnapshot& snapshot, Period period, engine::CostCalculator& calculator,
                RowTable& rows, const engine::LocaleConventions& locale);

    void line(std::string_view line, const CutLine& cut);
    // At the end of the store: a call still open never logged its end.
    void finish();

private:
    void dialLine(std::string_view line, const CutLine& cut);
    void connectLine(std::string_view line, const CutLine& cut);
    void closeSession(const CutLine& cut);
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
    std::string m_account;
    engine::Money m_accountMonthly, m_accountCharges;
    bool m_feeRowWaiting = false;

    // A search meets few different speeds and accounts, so their cells are remembered.
    struct KnownSpeed {
        std::string text;
        uint32_t cell;
        std::optional<int64_t> value;
    };
    std::deque<KnownSpeed> m_knownSpeeds;
    struct KnownAccount {
        std::string name;
        engine::Money monthly, charges;
        uint32_t text;
    };
    std::deque<KnownAccount> m_knownAccounts;
    bool m_accountKnown = false;
    bool m_accountUsed = false; // useAccount has taken m_account as it stands
    uint32_t m_accountText = 0;
};

} // namespace search
