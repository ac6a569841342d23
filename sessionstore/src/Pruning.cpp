/*
 * Removes empty lines and lines dated before the window from the store in one pass, and rewrites
 * the file only when the result differs from what was read. The kept lines are views into the
 * bytes read, so those bytes have to live until the replacement is done. Failures come back as
 * results, and a busy store is refused at once.
 */
#include "sessionstore/SessionStore.h"

#include "LogCheck.h"
#include "logformat/LogLine.h"
#include "sessionstore/LineReader.h"

#include "winglue/Text.h"

#include <algorithm>

namespace sessionstore {

using namespace detail;

// Answers nothing for text with a sign, a point or a letter, which the callers turn into a notice;
// blank text and zeros alone both give 0.
std::optional<int> monthsToKeep(std::string_view keepLast) {
    std::string_view text = winglue::trimBlanks(keepLast);
    if (text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    std::size_t figures = text.find_first_not_of('0');
    if (figures == std::string_view::npos)
        return 0;
    // Beyond ten thousand years every dated line is inside the window anyway.
    if (text.size() - figures > 6)
        return MostMonthsKept;
    // At most six digits get here, so the sum stays within 999999 and cannot overflow: "012" skips
    // its zero and goes 1, then 12.
    int months = 0;
    for (char figure : text.substr(figures))
        months = months * 10 + (figure - '0');
    return std::min(months, MostMonthsKept);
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
    std::optional<int> keep = monthsToKeep(settings.keepLast);
    if (!keep)
        result.notice = keepLastNotice(settings.keepLast);
    // An unreadable setting and a 0 both end here, before the lock is taken or the store read; the
    // notice tells them apart.
    if (keep.value_or(0) == 0)
        return result;
    Pieces pieces;
    try {
        // With today in March 2024 and 3 months to keep, the window starts on 1 December 2023.
        Window window = Window::around(m_clock.today(), *keep);
        StoreLock lock(m_dir, m_lockWait);
        std::optional<winglue::FileBytes> bytes =
            winglue::readFileBytesIfExists(storePath(), "the session store");
        if (!bytes || bytes->empty())
            return result;
        std::string_view store = bytes->view();
        logformat::DateFormat format(settings.dateFormat);
        LineReader reader(store);
        for (std::string_view line; reader.next(line);) {
            ++result.linesRead;
            if (line.empty()) {
                ++result.linesPruned;
                continue;
            }
            std::optional<logformat::Date> date = window.date(line, format);
            // A line without a readable date is counted, the first one quoted, and then falls
            // through to be kept.
            if (!date) {
                if (result.linesPassedOver++ == 0) {
                    result.firstPassedOverLine = reader.number();
                    result.firstPassedOverText = std::string(line.substr(0, MaxQuotedLine));
                }
            } else if (window.old(*date)) {
                ++result.linesPruned;
                continue;
            }
            pieces.line(line, store);
            ++result.storeLines;
        }
        // This also differs when nothing was pruned but a line lacks its own CR LF, so the rewrite
        // evens out the line ends.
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
        // A fresh result keeps the counts of a half-finished pass out of the answer.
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
