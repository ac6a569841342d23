#include "SearchOutput.h"

#include "search/StoreText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

namespace cli {

namespace {

// The headers of the session list's columns.
constexpr std::array<std::string_view, search::ColumnCount> kColumnHeaders = {
    "Date", "Time start", "Time long", "Account", "Speed", "Phone cost", "ISP cost", "T O T A L"};

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    // JSON wants UTF-8: the cells already are, and any other text is decoded as store text is.
    for (char c : search::decodeStoreText(text)) {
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
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

// A row's values for a program to read: numbers as numbers (amounts exact, in plain decimal
// notation), null where the cell is empty or shows "*".
std::string jsonValues(const search::RowValues& v) {
    auto number = [](const auto& value) { return value ? std::to_string(*value) : std::string("null"); };
    auto money = [](const std::optional<engine::Money>& value) {
        return value ? value->toString() : std::string("null");
    };
    const char* kind = v.kind == search::RowKind::Call         ? "call"
                       : v.kind == search::RowKind::ConnectFee ? "connectFee"
                                                               : "unknown";
    return std::string("{\"kind\": \"") + kind + "\", \"date\": \"" + isoDate(v.date) +
           "\", \"start\": " + std::to_string(v.start.count()) + ", \"seconds\": " + number(v.seconds) +
           ", \"speed\": " + number(v.speed) + ", \"phone\": " + money(v.phone) +
           ", \"isp\": " + money(v.isp) + ", \"total\": " + money(v.total) + "}";
}

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Characters a terminal shows for the text (UTF-8 continuation bytes take no room).
size_t displayWidth(std::string_view text) {
    return size_t(std::count_if(text.begin(), text.end(),
                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Label and value pairs of the totals, in the Cost page's order.
std::vector<std::pair<std::string, std::string>> totalLines(const Summary& summary) {
    return {{"Total call", std::to_string(summary.calls)},
            {"Total hour", summary.totals.totalHour},
            {"Phone monthly fee", summary.totals.telponMonthly},
            {"Phone usage fee", summary.totals.telponUsage},
            {"ISP monthly fee", summary.totals.ispMonthly},
            {"ISP usage fee", summary.totals.ispUsage},
            {"T O T A L", summary.totals.total}};
}

} // namespace

void printText(std::ostream& out, const search::RowTable& rows, const Summary& summary) {
    std::array<size_t, search::ColumnCount> widths{};
    for (size_t c = 0; c < search::ColumnCount; ++c) {
        widths[c] = displayWidth(kColumnHeaders[c]);
        for (size_t r = 0; r < rows.size(); ++r)
            widths[c] = std::max(widths[c], displayWidth(rows.cell(r, int(c))));
    }
    // Amounts and speeds read best right-aligned, the rest left-aligned.
    auto rightAligned = [](size_t column) {
        return column == search::col::Speed || column >= search::col::PhoneCost;
    };
    auto printRow = [&](auto cellOf) {
        std::string line;
        for (size_t c = 0; c < search::ColumnCount; ++c) {
            std::string cell(cellOf(c));
            std::string pad(widths[c] - displayWidth(cell), ' ');
            if (c)
                line += "  ";
            line += rightAligned(c) ? pad + std::string(cell)
                                    : std::string(cell) + (c + 1 < search::ColumnCount ? pad : "");
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << '\n';
    };
    printRow([&](size_t c) { return std::string(kColumnHeaders[c]); });
    for (size_t r = 0; r < rows.size(); ++r)
        printRow([&](size_t c) { return rows.cell(r, int(c)); });
    out << "\nPeriod: " << summary.from << " to " << summary.to << '\n';
    for (const auto& [label, value] : totalLines(summary))
        out << label << ':' << std::string(19 - label.size(), ' ') << value << '\n';
}

void printCsv(std::ostream& out, const search::RowTable& rows, const Summary& summary) {
    for (size_t c = 0; c < search::ColumnCount; ++c)
        out << (c ? "," : "") << csvField(kColumnHeaders[c]);
    out << "\r\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < search::ColumnCount; ++c)
            out << (c ? "," : "") << csvField(rows.cell(r, int(c)));
        out << "\r\n";
    }
    out << "\r\n" << csvField("Period") << ',' << csvField(summary.from + " to " + summary.to) << "\r\n";
    for (const auto& [label, value] : totalLines(summary))
        out << csvField(label) << ',' << csvField(value) << "\r\n";
}

void printJson(std::ostream& out, const search::RowTable& rows, const Summary& summary) {
    static constexpr std::string_view kKeys[] = {"date",  "timeStart", "timeLong", "account",
                                                 "speed", "phoneCost", "ispCost",  "total"};
    out << "{\n  \"from\": " << jsonString(isoDate(summary.fromDate))
        << ",\n  \"to\": " << jsonString(isoDate(summary.toDate)) << ",\n  \"rows\": [";
    for (size_t r = 0; r < rows.size(); ++r) {
        out << (r ? ",\n    {" : "\n    {");
        for (size_t c = 0; c < search::ColumnCount; ++c)
            out << (c ? ", " : "") << '"' << kKeys[c] << "\": " << jsonString(rows.cell(r, int(c)));
        out << ", \"values\": " << jsonValues(rows.values(r)) << '}';
    }
    const search::SearchTotals& t = summary.totals;
    out << (rows.empty() ? "],\n" : "\n  ],\n") << "  \"calls\": " << summary.calls
        << ",\n  \"totals\": {\"phoneMonthly\": " << jsonString(t.telponMonthly)
        << ", \"phoneUsage\": " << jsonString(t.telponUsage)
        << ", \"ispMonthly\": " << jsonString(t.ispMonthly) << ", \"ispUsage\": " << jsonString(t.ispUsage)
        << ", \"total\": " << jsonString(t.total) << ", \"hours\": " << jsonString(t.totalHour)
        << "},\n  \"passedOverLines\": " << summary.passed.count << "\n}\n";
}

std::string isoDate(logformat::Date date) {
    auto ymd = logformat::ymd(date);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()));
    return text;
}

} // namespace cli
