#include "SearchOutput.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

namespace cli {

namespace {

// The cells are bytes as the store holds them; JSON wants UTF-8, so a cell that is not valid
// UTF-8 is taken as Windows-1252, the code page the modem logs of the time were written in.
std::string toUtf8(std::string_view text) {
    static const char16_t kHigh[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                       0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    auto validUtf8 = [](std::string_view t) {
        for (size_t i = 0; i < t.size();) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
            if (extra == 9 || i + extra >= t.size() + (extra ? 0 : 1))
                return false;
            for (size_t k = 1; k <= extra; ++k)
                if ((static_cast<unsigned char>(t[i + k]) >> 6) != 2)
                    return false;
            i += extra + 1;
        }
        return true;
    };
    if (validUtf8(text))
        return std::string(text);
    std::string out;
    for (char byte : text) {
        unsigned c = static_cast<unsigned char>(byte);
        unsigned code = c >= 0x80 && c < 0xA0 ? unsigned(kHigh[c - 0x80]) : c;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : toUtf8(text)) {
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
        widths[c] = displayWidth(search::kColumnHeaders[c]);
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
    printRow([&](size_t c) { return std::string(search::kColumnHeaders[c]); });
    for (size_t r = 0; r < rows.size(); ++r)
        printRow([&](size_t c) { return rows.cell(r, int(c)); });
    out << "\nPeriod: " << summary.from << " to " << summary.to << '\n';
    for (const auto& [label, value] : totalLines(summary))
        out << label << ':' << std::string(19 - label.size(), ' ') << value << '\n';
}

void printCsv(std::ostream& out, const search::RowTable& rows, const Summary& summary) {
    for (size_t c = 0; c < search::ColumnCount; ++c)
        out << (c ? "," : "") << csvField(search::kColumnHeaders[c]);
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
        out << '}';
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
