#pragma once

#include "engine/Costing.h"
#include "logformat/Calendar.h"
#include "search/PeriodCommands.h"
#include "search/PeriodSearch.h"
#include "search/RowTable.h"

#include <array>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace cli {

// A failed write of the output; the sink keeps the system's error number.
struct OutputError {};

// The output of a command, gathered in one reused buffer and written in large blocks.
class OutputSink {
public:
    explicit OutputSink(std::ostream& out);
    // The buffer to append to; call spill() after each piece so that it is written when full.
    std::string& buffer() { return m_buffer; }
    void spill() {
        if (m_buffer.size() >= kBlock)
            write();
    }
    void text(std::string_view text) {
        m_buffer += text;
        spill();
    }
    // Writes what is left; false when a write failed (error() tells why).
    bool flush();
    int error() const { return m_error; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    void write(); // throws OutputError

    std::ostream& m_out;
    std::string m_buffer;
    int m_error = 0;
};

// The period as a search or report shows it.
struct ShownPeriod {
    search::Period dates;
    std::string fromText, toText; // in the locale's short date form
    int decimals = 0;
};

// The session list as aligned columns in the locale, an empty line, the period and the totals.
// The column widths are taken as the rows become final, so that the rows are read while they are
// fresh; amounts are written once per different value and kept for their next rows.
class TextTable {
public:
    explicit TextTable(const search::RowTable& rows);
    // Takes the widths of the rows before `upTo`, which no longer change.
    void measure(std::size_t upTo);
    // Writes the whole list, its rows all measured, then the totals.
    void print(OutputSink& out, const search::PeriodSearch& run, const ShownPeriod& period);

private:
    // An amount cell as written, for the next rows with the same amount in that column. Kept
    // small, so that many fit in the processor's caches; longer cells are written each time.
    struct AmountCell {
        int64_t units = 0;
        uint8_t length = 0, width = 0;
        bool filled = false;
        char text[21];
    };
    static constexpr std::size_t kAmountSlots = 4096;
    struct Cell {
        std::string_view text;
        std::size_t width;
    };

    bool isConnectFee(std::size_t row, const search::RowValues& values);
    // The cell of an amount column (0 phone, 1 ISP, 2 total) of a row that has its amounts.
    Cell amount(std::size_t row, int which, settings::Money value, bool connectFee);

    const search::RowTable& m_rows;
    std::array<std::size_t, search::ColumnCount> m_widths{};
    std::size_t m_measured = 0;
    std::unique_ptr<AmountCell[]> m_amounts; // kAmountSlots for each amount column
    std::string m_connectFeePhone;
    std::string m_longAmount[3];
    std::string m_scratch;
    logformat::Date m_lastDate{};
    bool m_haveDate = false;
};

// The rows of a search as CSV (RFC 4180) or JSON, written one by one as they become final, then
// the totals. With `totals`, CSV holds the totals alone.
class RowStream {
public:
    RowStream(OutputSink& out, bool json, bool totals, const ShownPeriod& period);
    void row(const search::RowValues& values);
    void finish(const engine::Totals& exact, std::size_t passedOver);

private:
    void appendDate(logformat::Date date);

    OutputSink& m_out;
    bool m_json, m_totals;
    ShownPeriod m_period;
    std::size_t m_rows = 0;
    logformat::Date m_lastDate{};
    char m_dateText[10] = {};
    bool m_haveDate = false;
};

// CSV or JSON for all-months over an empty store: no period, no rows, every total 0.
void printEmptyStore(OutputSink& out, bool json, bool totals, int decimals);

// A date as YYYY-MM-DD.
std::string isoDate(logformat::Date date);

} // namespace cli
