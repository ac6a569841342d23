#include "SearchOutput.h"

#include "search/CellText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ostream>

namespace cli {

namespace {

// The headers of the session list's columns.
constexpr std::array<std::string_view, search::ColumnCount> kColumnHeaders = {
    "Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"};

constexpr std::string_view kRowHeader =
    "kind,date,start,duration,duration_seconds,account,speed,phone,isp,total";
constexpr std::string_view kTotalsHeader = "from,to,decimals,calls,duration,duration_seconds,phone_monthly,"
                                           "phone_usage,isp_monthly,isp_usage,total,passed_over";

void appendInteger(std::string& out, int64_t value) {
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// An amount in plain decimal notation: "." as point, no grouping, at most four decimals and no
// trailing zero.
void appendAmount(std::string& out, settings::Money amount) {
    int64_t units = amount.units();
    uint64_t magnitude = units < 0 ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    if (units < 0)
        out += '-';
    char text[24];
    auto result = std::to_chars(text, text + sizeof text, magnitude / 10000);
    out.append(text, result.ptr);
    if (unsigned fraction = unsigned(magnitude % 10000)) {
        char digits[5] = {'.', char('0' + fraction / 1000), char('0' + fraction / 100 % 10),
                          char('0' + fraction / 10 % 10), char('0' + fraction % 10)};
        std::size_t length = 5;
        while (digits[length - 1] == '0')
            --length;
        out.append(digits, length);
    }
}

bool needsJsonEscape(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\'; });
}

void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    if (!needsJsonEscape(text)) {
        out += text;
    } else {
        for (char c : text) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    constexpr char kHex[] = "0123456789abcdef";
                    out += "\\u00";
                    out += kHex[(c >> 4) & 0xF];
                    out += kHex[c & 0xF];
                } else {
                    out += c;
                }
            }
        }
    }
    out += '"';
}

void appendCsvField(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void appendIsoDate(std::string& out, logformat::Date date) {
    auto ymd = logformat::ymd(date);
    unsigned year = unsigned(int(ymd.year())), month = unsigned(ymd.month()), day = unsigned(ymd.day());
    char text[10] = {char('0' + year / 1000 % 10),
                     char('0' + year / 100 % 10),
                     char('0' + year / 10 % 10),
                     char('0' + year % 10),
                     '-',
                     char('0' + month / 10),
                     char('0' + month % 10),
                     '-',
                     char('0' + day / 10),
                     char('0' + day % 10)};
    out.append(text, sizeof text);
}

// Characters a terminal shows for the text (UTF-8 continuation bytes take no room).
std::size_t displayWidth(std::string_view text) {
    return std::size_t(std::count_if(text.begin(), text.end(),
                                     [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

OutputSink::OutputSink(std::ostream& out) : m_out(out) {
    m_buffer.reserve(kBlock + 4096);
}

void OutputSink::write() {
    if (m_error == 0 && !m_buffer.empty()) {
        errno = 0;
        m_out.write(m_buffer.data(), std::streamsize(m_buffer.size()));
        if (!m_out)
            m_error = errno ? errno : EIO;
    }
    m_buffer.clear();
    if (m_error)
        throw OutputError{};
}

bool OutputSink::flush() {
    try {
        write();
        if (m_error == 0) {
            errno = 0;
            m_out.flush();
            if (!m_out)
                m_error = errno ? errno : EIO;
        }
    } catch (const OutputError&) {
    }
    return m_error == 0;
}

namespace {

// The width of search::appendHMS's text.
std::size_t hmsWidth(int64_t seconds) {
    std::size_t width = 6; // ":mm:ss"
    if (seconds < 0) {
        ++width;
        seconds = -seconds;
    }
    int64_t hours = seconds / 3600;
    if (hours < 100)
        return width + 2;
    for (; hours > 0; hours /= 10)
        ++width;
    return width;
}

constexpr std::string_view kConnectFee = "Connect Fee", kUnknown = "Unknown", kStar = "*";

// Amounts and speeds read best right-aligned, the rest left-aligned.
constexpr bool rightAligned(std::size_t column) {
    return column == search::col::Speed || column >= search::col::PhoneCost;
}

} // namespace

TextTable::TextTable(const search::RowTable& rows)
    : m_rows(rows), m_amounts(std::make_unique<AmountCell[]>(3 * kAmountSlots)) {
    for (std::size_t c = 0; c < search::ColumnCount; ++c)
        m_widths[c] = displayWidth(kColumnHeaders[c]);
}

bool TextTable::isConnectFee(std::size_t row, const search::RowValues& values) {
    // A dial line's fee row and a connect line's own fee row differ in their speed cell only.
    if (values.kind != search::RowKind::ConnectFee)
        return false;
    m_scratch.clear();
    m_rows.appendCell(m_scratch, row, search::col::Speed);
    return m_scratch == kStar;
}

TextTable::Cell TextTable::amount(std::size_t row, int which, settings::Money value, bool connectFee) {
    const int column = search::col::PhoneCost + which;
    if (connectFee && which == 0) {
        // Always the same cell: no amount, in the short form.
        if (m_connectFeePhone.empty())
            m_rows.appendCell(m_connectFeePhone, row, column);
        return {m_connectFeePhone, displayWidth(m_connectFeePhone)};
    }
    // A column's cell follows from its amount alone; calls repeat few amounts.
    const int64_t units = value.units();
    const uint64_t hash = uint64_t(units) * 0x9E3779B97F4A7C15u;
    AmountCell& cell = m_amounts[std::size_t(which) * kAmountSlots + (hash >> 52) % kAmountSlots];
    if (cell.filled && cell.units == units)
        return {std::string_view(cell.text, cell.length), cell.width};
    std::string& text = m_longAmount[which];
    text.clear();
    m_rows.appendCell(text, row, column);
    const std::size_t width = displayWidth(text);
    if (text.size() <= sizeof cell.text) {
        cell.units = units;
        cell.filled = true;
        cell.length = uint8_t(text.size());
        cell.width = uint8_t(width);
        std::copy(text.begin(), text.end(), cell.text);
    }
    return {text, width};
}

void TextTable::measure(std::size_t upTo) {
    auto widen = [this](std::size_t column, std::size_t width) {
        m_widths[column] = std::max(m_widths[column], width);
    };
    for (std::size_t r = m_measured; r < upTo; ++r) {
        const search::RowValues v = m_rows.values(r);
        if (!m_haveDate || v.date != m_lastDate) {
            m_scratch.clear();
            m_rows.appendCell(m_scratch, r, search::col::Date);
            widen(search::col::Date, displayWidth(m_scratch));
            m_lastDate = v.date;
            m_haveDate = true;
        }
        widen(search::col::TimeStart, hmsWidth(v.start.count()));
        const bool fee = v.kind == search::RowKind::ConnectFee;
        if (fee) {
            widen(search::col::TimeLong, kConnectFee.size());
            widen(search::col::Account, kStar.size());
        } else {
            widen(search::col::TimeLong, v.kind == search::RowKind::Unknown ? kUnknown.size()
                                         : v.seconds                        ? hmsWidth(*v.seconds)
                                                                            : 0);
            widen(search::col::Account, displayWidth(v.account));
            widen(search::col::Speed, displayWidth(v.speedText));
        }
        if (v.phone) {
            const bool connectFee = isConnectFee(r, v);
            if (connectFee)
                widen(search::col::Speed, kStar.size());
            widen(search::col::PhoneCost, amount(r, 0, *v.phone, connectFee).width);
            widen(search::col::IspCost, amount(r, 1, *v.isp, connectFee).width);
            widen(search::col::Total, amount(r, 2, *v.total, connectFee).width);
        }
    }
    m_measured = std::max(m_measured, upTo);
}

void TextTable::print(OutputSink& out, const search::PeriodSearch& run, const ShownPeriod& period) {
    const std::size_t rowCount = m_rows.size();
    measure(rowCount);
    std::string& buffer = out.buffer();
    // A line is sized once and filled in place: many small appends cost more than the bytes.
    auto writeLine = [&](const Cell(&cells)[search::ColumnCount]) {
        std::size_t bytes = 2 * (search::ColumnCount - 1) + 1;
        for (std::size_t c = 0; c < search::ColumnCount; ++c)
            bytes += m_widths[c] - cells[c].width + cells[c].text.size();
        const std::size_t at = buffer.size();
        buffer.resize(at + bytes);
        char* const start = buffer.data() + at;
        char* p = start;
        for (std::size_t c = 0; c < search::ColumnCount; ++c) {
            if (c) {
                p[0] = p[1] = ' ';
                p += 2;
            }
            const std::size_t pad = m_widths[c] - cells[c].width;
            if (rightAligned(c)) {
                std::memset(p, ' ', pad);
                p += pad;
            }
            // An empty cell may have no bytes at all to point at.
            if (!cells[c].text.empty())
                std::memcpy(p, cells[c].text.data(), cells[c].text.size());
            p += cells[c].text.size();
            if (!rightAligned(c)) {
                std::memset(p, ' ', pad);
                p += pad;
            }
        }
        while (p > start && p[-1] == ' ')
            --p;
        *p++ = '\n';
        buffer.resize(std::size_t(p - buffer.data()));
        out.spill();
    };
    Cell cells[search::ColumnCount];
    for (std::size_t c = 0; c < search::ColumnCount; ++c)
        cells[c] = {kColumnHeaders[c], displayWidth(kColumnHeaders[c])};
    writeLine(cells);

    std::string date, start, length;
    std::size_t dateWidth = 0;
    bool haveDate = false;
    logformat::Date lastDate{};
    for (std::size_t r = 0; r < rowCount; ++r) {
        const search::RowValues v = m_rows.values(r);
        if (!haveDate || v.date != lastDate) {
            date.clear();
            m_rows.appendCell(date, r, search::col::Date);
            dateWidth = displayWidth(date);
            lastDate = v.date;
            haveDate = true;
        }
        cells[search::col::Date] = {date, dateWidth};
        start.clear();
        search::appendHMS(start, v.start.count());
        cells[search::col::TimeStart] = {start, start.size()};
        const bool connectFee = v.phone && isConnectFee(r, v);
        if (v.kind == search::RowKind::ConnectFee) {
            cells[search::col::TimeLong] = {kConnectFee, kConnectFee.size()};
            cells[search::col::Account] = {kStar, kStar.size()};
            cells[search::col::Speed] = connectFee ? Cell{kStar, kStar.size()} : Cell{{}, 0};
        } else {
            if (v.kind == search::RowKind::Unknown) {
                cells[search::col::TimeLong] = {kUnknown, kUnknown.size()};
            } else {
                length.clear();
                if (v.seconds)
                    search::appendHMS(length, *v.seconds);
                cells[search::col::TimeLong] = {length, length.size()};
            }
            cells[search::col::Account] = {v.account, displayWidth(v.account)};
            cells[search::col::Speed] = {v.speedText, displayWidth(v.speedText)};
        }
        if (v.phone) {
            const settings::Money values[3] = {*v.phone, *v.isp, *v.total};
            for (int i = 0; i < 3; ++i)
                cells[search::col::PhoneCost + i] = amount(r, i, values[i], connectFee);
        } else {
            for (int i = 0; i < 3; ++i)
                cells[search::col::PhoneCost + i] = {{}, 0};
        }
        writeLine(cells);
    }

    const search::SearchTotals& totals = run.totals();
    const std::pair<std::string_view, std::string> lines[] = {{"Total call", std::to_string(run.calls())},
                                                              {"Total hour", totals.totalHour},
                                                              {"Phone monthly fee", totals.telponMonthly},
                                                              {"Phone usage fee", totals.telponUsage},
                                                              {"ISP monthly fee", totals.ispMonthly},
                                                              {"ISP usage fee", totals.ispUsage},
                                                              {"T O T A L", totals.total}};
    buffer += "\nPeriod: " + period.fromText + " to " + period.toText + '\n';
    for (const auto& [label, value] : lines) {
        buffer += label;
        buffer += ':';
        buffer.append(19 - label.size(), ' ');
        buffer += value;
        buffer += '\n';
    }
    out.spill();
}

RowStream::RowStream(OutputSink& out, bool json, bool totals, const ShownPeriod& period)
    : m_out(out), m_json(json), m_totals(totals), m_period(period) {
    std::string& b = out.buffer();
    if (json) {
        b += "{\n  \"period\": {\"from\": \"";
        appendIsoDate(b, period.dates.from);
        b += "\", \"to\": \"";
        appendIsoDate(b, period.dates.to);
        b += "\"},\n  \"decimals\": ";
        appendInteger(b, period.decimals);
        b += ",\n  \"rows\": [";
    } else {
        b += totals ? kTotalsHeader : kRowHeader;
        b += "\r\n";
    }
    out.spill();
}

void RowStream::appendDate(logformat::Date date) {
    // Rows come in runs of one day.
    if (!m_haveDate || date != m_lastDate) {
        std::string text;
        appendIsoDate(text, date);
        std::copy(text.begin(), text.end(), m_dateText);
        m_lastDate = date;
        m_haveDate = true;
    }
    m_out.buffer().append(m_dateText, sizeof m_dateText);
}

void RowStream::row(const search::RowValues& v) {
    std::string& b = m_out.buffer();
    const bool fee = v.kind == search::RowKind::ConnectFee;
    const char* kind = v.kind == search::RowKind::Call ? "call" : fee ? "connect-fee" : "unknown";
    const settings::Money phone = v.phone.value_or(settings::Money()),
                          isp = v.isp.value_or(settings::Money());
    if (m_json) {
        b += m_rows ? ",\n    {\"kind\": \"" : "\n    {\"kind\": \"";
        b += kind;
        b += "\", \"date\": \"";
        appendDate(v.date);
        b += "\", \"start\": \"";
        search::appendHMS(b, v.start.count());
        b += "\", \"duration\": ";
        if (v.seconds) {
            b += '"';
            search::appendHMS(b, *v.seconds);
            b += "\", \"duration_seconds\": ";
            appendInteger(b, *v.seconds);
        } else {
            b += "null, \"duration_seconds\": null";
        }
        b += ", \"account\": ";
        if (fee)
            b += "null";
        else
            appendJsonString(b, v.account);
        b += ", \"speed\": ";
        if (v.speed)
            appendInteger(b, *v.speed);
        else if (!fee && !v.speedText.empty())
            appendJsonString(b, v.speedText);
        else
            b += "null";
        b += ", \"phone\": ";
        appendAmount(b, phone);
        b += ", \"isp\": ";
        appendAmount(b, isp);
        b += ", \"total\": ";
        appendAmount(b, phone + isp);
        b += '}';
    } else {
        b += kind;
        b += ',';
        appendDate(v.date);
        b += ',';
        search::appendHMS(b, v.start.count());
        b += ',';
        if (v.seconds) {
            search::appendHMS(b, *v.seconds);
            b += ',';
            appendInteger(b, *v.seconds);
        } else {
            b += ',';
        }
        b += ',';
        if (!fee)
            appendCsvField(b, v.account);
        b += ',';
        if (v.speed)
            appendInteger(b, *v.speed);
        else if (!fee)
            appendCsvField(b, v.speedText);
        b += ',';
        appendAmount(b, phone);
        b += ',';
        appendAmount(b, isp);
        b += ',';
        appendAmount(b, phone + isp);
        b += "\r\n";
    }
    ++m_rows;
    m_out.spill();
}

namespace {

struct TotalFigures {
    int64_t calls = 0, seconds = 0;
    settings::Money phoneMonthly, phoneUsage, ispMonthly, ispUsage, total;
    std::size_t passedOver = 0;
};

void appendJsonTotals(std::string& b, const TotalFigures& t) {
    b += "  \"totals\": {\"calls\": ";
    appendInteger(b, t.calls);
    b += ", \"duration\": \"";
    search::appendHMS(b, t.seconds);
    b += "\", \"duration_seconds\": ";
    appendInteger(b, t.seconds);
    const std::pair<const char*, settings::Money> amounts[] = {{", \"phone_monthly\": ", t.phoneMonthly},
                                                               {", \"phone_usage\": ", t.phoneUsage},
                                                               {", \"isp_monthly\": ", t.ispMonthly},
                                                               {", \"isp_usage\": ", t.ispUsage},
                                                               {", \"total\": ", t.total}};
    for (const auto& [name, amount] : amounts) {
        b += name;
        appendAmount(b, amount);
    }
    b += ", \"passed_over\": ";
    appendInteger(b, int64_t(t.passedOver));
    b += "}\n}\n";
}

void appendCsvTotals(std::string& b, const TotalFigures& t) {
    appendInteger(b, t.calls);
    b += ',';
    search::appendHMS(b, t.seconds);
    b += ',';
    appendInteger(b, t.seconds);
    for (settings::Money amount : {t.phoneMonthly, t.phoneUsage, t.ispMonthly, t.ispUsage, t.total}) {
        b += ',';
        appendAmount(b, amount);
    }
    b += ',';
    appendInteger(b, int64_t(t.passedOver));
    b += "\r\n";
}

} // namespace

void RowStream::finish(const engine::Totals& exact, std::size_t passedOver) {
    TotalFigures t{exact.calls,      exact.totalSeconds, exact.phoneMonthly, exact.phoneUsage,
                   exact.ispMonthly, exact.ispUsage,     exact.period,       passedOver};
    std::string& b = m_out.buffer();
    if (m_json) {
        b += m_rows ? "\n  ],\n" : "],\n";
        appendJsonTotals(b, t);
    } else if (m_totals) {
        appendIsoDate(b, m_period.dates.from);
        b += ',';
        appendIsoDate(b, m_period.dates.to);
        b += ',';
        appendInteger(b, m_period.decimals);
        b += ',';
        appendCsvTotals(b, t);
    }
    m_out.spill();
}

void printEmptyStore(OutputSink& out, bool json, bool totals, int decimals) {
    std::string& b = out.buffer();
    if (json) {
        b += "{\n  \"period\": null,\n  \"decimals\": ";
        appendInteger(b, decimals);
        b += ",\n  \"rows\": [],\n";
        appendJsonTotals(b, {});
    } else if (totals) {
        b += kTotalsHeader;
        b += "\r\n,,";
        appendInteger(b, decimals);
        b += ',';
        appendCsvTotals(b, {});
    } else {
        b += kRowHeader;
        b += "\r\n";
    }
    out.spill();
}

std::string isoDate(logformat::Date date) {
    std::string text;
    appendIsoDate(text, date);
    return text;
}

} // namespace cli
