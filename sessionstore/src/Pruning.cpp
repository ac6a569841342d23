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
    Pieces pieces;
    try {
        Window window = Window::around(m_clock.today(), keep);
        StoreLock lock(m_dir, m_lockWait);
        std::optional<winglue::FileBytes> bytes =
            winglue::readFileBytesIfExists(storePath(), "the session store");
        if (!bytes || bytes->empty())
            return result;
        std::string_view store = bytes->view();
        logformat::DateFormat format(settings.DateFormat);
        LineReader reader(store);
        for (std::string_view line; reader.next(line);) {
            ++result.linesRead;
            if (line.empty()) {
                ++result.linesPruned;
                continue;
            }
            std::optional<logformat::Date> date = window.date(line, format);
            if (!date) {
                if (result.linesPassedOver++ == 0) {
                    result.firstPassedOverLine = reader.number();
                    result.firstPassedOverText = std::string(line.substr(0, MaxQuotedLine));
                }
            } else if (*date < window.start || window.end < *date) {
                ++result.linesPruned;
                continue;
            }
            pieces.line(line, store);
            ++result.storeLines;
        }
        if (!pieces.same(store)) {
            try {
                replaceFile(storePath(), pieces.all(), "the session store", m_steps);
            } catch (const std::exception&) {
                // The old store is still whole; the next log check prunes again.
                result.storeLines = result.linesRead;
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
