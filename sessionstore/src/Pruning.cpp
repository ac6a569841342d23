#include "sessionstore/SessionStore.h"

#include "LogCheck.h"
#include "logformat/LogLine.h"
#include "sessionstore/LineReader.h"

#include <cmath>

namespace sessionstore {

using namespace detail;

int monthsToKeep(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    double value = 0;
    bool figures = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, figures = true)
        value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10, figures = true)
            value += (text[i] - '0') * scale;
    }
    if (!figures || negative || value <= 0)
        return 0;
    // Beyond ten thousand years every dated line is inside the window anyway.
    return value >= 120000 ? 120000 : int(std::ceil(value));
}

std::int16_t DaysInMonth(std::int16_t month, std::int16_t year) {
    if (month < 1 || month > 12)
        return 1;
    return std::int16_t(logformat::daysInMonth(month, year));
}

LogCheckResult SessionStore::Keep_The_Last_Months(const SettingsSnapshot& settings) {
    if (m_busy)
        return refused();
    BusyMark busy(m_busy);
    LogCheckResult result;
    int keep = monthsToKeep(settings.KeepLast);
    if (keep <= 0)
        return result;
    std::optional<std::string> store;
    Pieces pieces;
    try {
        auto today = logformat::ymd(m_clock.today());
        int year = int(today.year());
        int month = int(unsigned(today.month()));
        logformat::Date end = logformat::makeDate(
            year, unsigned(month), unsigned(DaysInMonth(std::int16_t(month), std::int16_t(year))));
        int first = year * 12 + (month - 1) - keep;
        logformat::Date start = first < 12 ? logformat::makeDate(1, 1, 1)
                                           : logformat::makeDate(first / 12, unsigned(first % 12 + 1), 1);

        StoreLock lock(m_dir);
        store = readFileIfExists(storePath(), "the session store");
        if (!store || store->empty())
            return result;
        logformat::DateFormat format(settings.DateFormat);
        std::optional<std::string_view> lastText;
        logformat::Date date{};
        LineReader reader(*store);
        for (std::string_view line; reader.next(line);) {
            ++result.linesRead;
            if (line.empty()) {
                ++result.linesPruned;
                continue;
            }
            // Dates are read from the text before the first blank; consecutive lines mostly
            // share it.
            std::size_t blank = line.find(' ');
            std::string_view dateText = line.substr(0, blank);
            if (blank == std::string_view::npos || dateText != lastText) {
                std::optional<logformat::Date> read;
                if (blank != std::string_view::npos)
                    read = format.read(dateText);
                if (!read) {
                    try {
                        logformat::LineDate(line, format);
                    } catch (const FormatError& error) {
                        throw lineFailure(error, reader.number(), "session store", storePath());
                    }
                }
                lastText = dateText;
                date = *read;
            }
            if (start <= date && date <= end) {
                pieces.line(line, *store);
                ++result.linesStored;
            } else {
                ++result.linesPruned;
            }
        }
        if (!pieces.same(*store)) {
            try {
                replaceFile(storePath(), pieces.all(), "the session store", m_steps);
            } catch (const std::exception&) {
                // The old store is still whole; the next log check prunes again.
                result.linesStored = result.linesRead;
                result.linesPruned = 0;
            }
        }
    } catch (const Failure& failure) {
        LogCheckResult failed;
        fill(failed, failure);
        return failed;
    } catch (const RuntimeError& error) {
        LogCheckResult failed;
        fill(failed, error);
        return failed;
    }
    return result;
}

} // namespace sessionstore
