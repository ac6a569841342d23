#pragma once

#include "engine/Costing.h"
#include "engine/LocaleConventions.h"
#include "logformat/Calendar.h"
#include "settings/Money.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace search {

// The eight columns of the session list, in order.
namespace col {
enum : int { Date = 0, TimeStart, TimeLong, Account, Speed, PhoneCost, IspCost, Total };
}
inline constexpr std::size_t ColumnCount = 8;

// What a row is: a call (open while its end has not come yet), a connection fee row, or a call
// that never logged its end.
enum class RowKind : uint8_t { Call, ConnectFee, Unknown };

// The values behind a row's cells, so that a view can sort and an output can write them without
// reading the cell texts back. Amounts are exact; their cells show them written with FormatNumber.
struct RowValues {
    RowKind kind = RowKind::Call;
    logformat::Date date{};
    logformat::TimeOfDay start{};
    std::optional<int64_t> seconds; // a closed call's length
    std::string_view account;       // a call's account as shown; empty on fee rows
    std::optional<int64_t> speed;   // a call's speed in bits per second, when its text is figures
    std::string_view speedText;     // a call's speed as shown; empty on fee rows
    // Empty while the call is open; zeros for an unknown call.
    std::optional<settings::Money> phone, isp, total;
};

// One cell's value, for sorting a column: the date, the start or length as seconds, the kind of
// row where the length cell shows it, the account, the speed, or an amount; nothing for a cell
// that is empty or shows "*".
struct Seconds {
    int64_t count = 0;
    auto operator<=>(const Seconds&) const = default;
};
struct Speed {
    int64_t bitsPerSecond = 0;
    auto operator<=>(const Speed&) const = default;
};
using CellValue =
    std::variant<std::monostate, logformat::Date, Seconds, RowKind, std::string_view, Speed, settings::Money>;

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
    void appendDialFee(logformat::Date date, logformat::TimeOfDay time, settings::Money phoneFee);
    // A connect line's own fee row: "Connect Fee", "*", "*", 0 (ShortNumber) and the ISP fee.
    void appendConnectFee(logformat::Date date, logformat::TimeOfDay time, settings::Money ispFee);
    // A session row, open until closeLast or markLastUnknown, with its account and speed texts
    // kept (see keep()) and the speed's value when it is a number (one value per speed text).
    void appendSession(logformat::Date date, logformat::TimeOfDay start, uint32_t account, uint32_t speed,
                       std::optional<int64_t> speedValue);
    // Keeps a cell text once for all the rows that show it, and answers its number. Store bytes
    // are kept decoded (decodeStoreText).
    uint32_t keep(std::string_view text);
    // The most recent row (a dial fee row) takes the connection fee as well.
    void setLastIspFee(settings::Money ispFee);
    void closeLast(int64_t seconds, settings::Money phone, settings::Money isp);
    // The most recent row's call never logged its end: "Unknown" and zero amounts.
    void markLastUnknown();

    // From now on rows are not made at all (texts are still kept): for a reader of the totals
    // alone. The row operations then do nothing and the table stays empty.
    void keepNoRows() { m_noRows = true; }

    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }
    std::string cell(std::size_t row, int column) const;
    // The same text appended to out, so that writing many cells allocates nothing.
    void appendCell(std::string& out, std::size_t row, int column) const;
    RowValues values(std::size_t row) const;
    CellValue value(std::size_t row, int column) const;
    // Gives back the memory of the rows before `row` (whole chunks of them), for a reader that has
    // written them and keeps only the rows still to come: those rows can no longer be read. The
    // row numbers of the rest stay as they were.
    void forgetBefore(std::size_t row);
    // Memory the rows take, their kept texts included.
    std::size_t memoryBytes() const;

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
    static constexpr int64_t kNoSpeed = -1;
    // Rows live in chunks that never move. The first few chunks double in size, from 1024 rows
    // to 8192, so that a short search stays small; every chunk after them fills a huge page
    // (2 MB, a few bytes short of it), so that a long one maps few pages. A table whose rows are
    // given back as they are read (forgetBefore) before it gets that far keeps chunks of 8192
    // rows instead, and reuses a chunk it gave back, so that it stays small however long it runs.
    struct Chunk {
        Row* rows;
        std::size_t first, capacity;
    };
    static constexpr std::size_t kFirstChunkRows = 1024, kDoublingChunks = 4;
    static constexpr std::size_t kHugeChunkRows = (std::size_t(2) << 20) / sizeof(Row);
    static constexpr std::size_t kSmallChunkRows = kFirstChunkRows << (kDoublingChunks - 1);
    // The bytes a chunk maps: the huge ones a whole huge page.
    static constexpr std::size_t chunkBytes(std::size_t capacity) {
        return capacity == kHugeChunkRows ? std::size_t(2) << 20 : capacity * sizeof(Row);
    }
    void unmapChunk(Row* rows, std::size_t capacity);

    static uint32_t startKind(logformat::TimeOfDay start, Kind kind) {
        return uint32_t(start.count()) | uint32_t(kind) << 24;
    }
    static Kind kindOf(const Row& row) { return Kind((row.startKind >> 24) & 0x7F); }
    void setAmounts(Row& row, std::size_t index, settings::Money phone, settings::Money isp);
    std::pair<settings::Money, settings::Money> amounts(const Row& row, std::size_t index) const;

    Row& push();
    const Row& at(std::size_t row) const;
    Row& last() { return *m_last; }
    uint32_t dateIndex(logformat::Date date);
    void release();

    engine::AmountWriter m_amounts;
    engine::LocaleConventions m_locale;
    std::vector<Chunk> m_chunks;
    std::size_t m_size = 0;
    Row* m_last = nullptr; // the most recent row, in the last chunk, which is never given back
    bool m_noRows = false;
    bool m_givingBack = false;                    // forgetBefore was called
    std::size_t m_lastChunkRows = kHugeChunkRows; // the rows of every chunk after the doubling ones
    Row* m_spare = nullptr;                       // a small chunk given back, for reuse
    std::vector<Label> m_labels;
    std::unordered_map<uint64_t, uint32_t> m_labelIndex; // account << 32 | speed to its label
    struct RecentLabel {
        uint64_t key = UINT64_MAX; // as in m_labelIndex; no pair has this key
        uint32_t label = 0;
    };
    std::array<RecentLabel, 64> m_recentLabels{};
    std::unordered_map<std::size_t, std::pair<settings::Money, settings::Money>> m_wideAmounts;
    std::vector<std::string> m_dateTexts;
    std::vector<logformat::Date> m_dates; // beside m_dateTexts
    uint32_t m_dateBase = 0;              // the date index of m_dateTexts[0] (forgetBefore)
    logformat::Date m_lastDate{};
    std::deque<std::string> m_texts; // decoded; stable storage for most keys of m_textIndex
    std::deque<std::string> m_keys;  // the bytes of the kept texts that decoding changed
    // Beside m_texts: the number a speed text shows, kNoSpeed for any other text. Calls are many
    // and their labels are not all shared, so the value is kept here rather than in each label.
    std::vector<int64_t> m_textNumbers;
    std::unordered_map<std::string_view, uint32_t> m_textIndex;
};

} // namespace search
