#pragma once

#include "engine/Costing.h"
#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "settings/Money.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace search {

// The eight columns of the session list, in order.
namespace col {
enum : int { Date = 0, TimeStart, TimeLong, Account, Speed, PhoneCost, IspCost, Total };
}
inline constexpr std::size_t ColumnCount = 8;

// The headers of the session list's columns.
inline constexpr std::array<std::string_view, ColumnCount> kColumnHeaders = {
    "Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"};

// The rows of a search. A long store gives hundreds of thousands of rows, so each row is kept
// as its values (dates and account names once per distinct text, times, amounts) and its cells
// are written when asked for, with the number formats and conventions of the search that made
// them. Rows are only appended; only the most recent row changes afterwards.
class RowTable {
public:
    RowTable() = default;
    RowTable(engine::AmountWriter amounts, engine::LocaleConventions locale);
    ~RowTable();
    RowTable(const RowTable&) = delete;
    RowTable& operator=(const RowTable&) = delete;

    // A dial line's fee row: "Connect Fee", account "*", no speed, the phone fee, 0 for the ISP.
    void appendDialFee(logformat::Date date, logformat::TimeOfDay time, engine::Money phoneFee);
    // A connect line's own fee row: "Connect Fee", "*", "*", 0 (ShortNumber) and the ISP fee.
    void appendConnectFee(logformat::Date date, logformat::TimeOfDay time, engine::Money ispFee);
    // A session row, open until closeLast or markLastUnknown; speed as it is to be shown.
    void appendSession(logformat::Date date, logformat::TimeOfDay start, std::string_view account,
                       std::string_view speed);
    // The same with the account and speed texts already kept (see keep()).
    void appendSession(logformat::Date date, logformat::TimeOfDay start, uint32_t account, uint32_t speed);
    // Keeps a cell text once for all the rows that show it, and answers its number.
    uint32_t keep(std::string_view text);
    // The most recent row (a dial fee row) takes the connection fee as well.
    void setLastIspFee(engine::Money ispFee);
    void closeLast(int64_t seconds, engine::Money phone, engine::Money isp);
    // The most recent row's call never logged its end: "Unknown" and zero amounts.
    void markLastUnknown();

    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    std::string cell(std::size_t row, int column) const;
    // Memory the rows take, their kept texts included.
    std::size_t memoryBytes() const;
    void clear();

private:
    enum class Kind : uint8_t { DialFee, ConnectFee, Session };
    static constexpr int32_t kOpen = -1, kUnknown = -2;
    struct Row {
        uint32_t date;      // index into m_dateTexts
        uint32_t startKind; // seconds after midnight; the Kind and kWide in the top byte
        int32_t duration;   // seconds, kOpen or kUnknown
        uint32_t label;     // index into m_labels: the account and the speed
        // Amounts in ten-thousandths. Amounts beyond 32 bits (over 214,748 a call) are rare: the
        // row is then marked kWide and its amounts are kept in m_wideAmounts.
        int32_t phone, isp;
    };
    static constexpr uint32_t kWide = 0x80u << 24;
    struct Label {
        uint32_t account, speed; // indexes into m_texts
    };
    // Rows live in chunks that never move; each chunk is twice the size of the one before, so a
    // short search stays small and a long one makes few allocations.
    struct Chunk {
        Row* rows;
        std::size_t first, capacity;
    };
    static constexpr std::size_t kFirstChunkRows = 1024, kLargestChunkRows = 1 << 16;

    static uint32_t startKind(logformat::TimeOfDay start, Kind kind) {
        return uint32_t(start.count()) | uint32_t(kind) << 24;
    }
    static Kind kindOf(const Row& row) { return Kind((row.startKind >> 24) & 0x7F); }
    void setAmounts(std::size_t index, engine::Money phone, engine::Money isp);
    std::pair<engine::Money, engine::Money> amounts(std::size_t index) const;

    Row& push();
    const Row& at(std::size_t row) const;
    Row& last() { return const_cast<Row&>(at(m_size - 1)); }
    uint32_t dateIndex(logformat::Date date);
    void release();

    engine::AmountWriter m_amounts;
    engine::LocaleConventions m_locale;
    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
    std::vector<Label> m_labels;
    std::unordered_map<std::size_t, std::pair<engine::Money, engine::Money>> m_wideAmounts;
    std::vector<std::string> m_dateTexts;
    logformat::Date m_lastDate{};
    std::deque<std::string> m_texts; // stable storage for the keys of m_textIndex
    std::unordered_map<std::string_view, uint32_t> m_textIndex;
};

} // namespace search
