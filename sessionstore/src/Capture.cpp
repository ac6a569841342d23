#include "sessionstore/SessionStore.h"

#include "LogCheck.h"
#include "logformat/LogLine.h"
#include "sessionstore/LineClassifier.h"
#include "sessionstore/LineReader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace sessionstore {

using namespace detail;

namespace {

// Seconds since the start of the year 1, so that dates before 1970 give no negative key.
constexpr std::int64_t daysBefore1970 = 719162;

std::uint64_t dayOf(logformat::Date date) {
    return std::uint64_t(date.time_since_epoch().count() + daysBefore1970);
}

std::uint64_t stampKey(const logformat::LineStamp& stamp) {
    return dayOf(stamp.date) * 86400u + std::uint64_t(stamp.time.count());
}

// The dates and times of the new lines, each with a mark for "a store line has it too", so that
// the store is looked through once instead of once per new line. Open addressing; the mark is the
// top bit, which no date before the year 10000 reaches.
class StampTable {
public:
    explicit StampTable(std::size_t count) {
        std::size_t size = 16;
        while (size < count * 2)
            size *= 2;
        m_slots.assign(size, Empty);
        m_mask = size - 1;
    }
    void insert(std::uint64_t key) {
        std::uint64_t* slot = find(key);
        if (*slot == Empty)
            *slot = key;
    }
    void mark(std::uint64_t key) {
        std::uint64_t* slot = find(key);
        if (*slot != Empty)
            *slot |= Marked;
    }
    bool marked(std::uint64_t key) {
        std::uint64_t slot = *find(key);
        return slot != Empty && (slot & Marked) != 0;
    }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t(0);
    static constexpr std::uint64_t Marked = std::uint64_t(1) << 63;
    std::uint64_t* find(std::uint64_t key) {
        std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ull) >> 24) & m_mask;
        while (m_slots[i] != Empty && (m_slots[i] & ~Marked) != key)
            i = (i + 1) & m_mask;
        return &m_slots[i];
    }
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
};

// A kept line of the modem log, in log order: 24 bytes, so that the lines of a large log cost
// little beside the log itself.
struct NewLine {
    NewLine(std::string_view line, std::uint64_t stamp, bool isDial, bool isNamed)
        : text(line.data()), size(std::uint32_t(line.size())), dial(isDial), named(isNamed), key(stamp) {}
    const char* text;
    std::uint32_t size;
    bool dial;
    bool named;             // gets "-" and the connection's name
    bool duplicate = false; // a store line has its date and time
    std::uint64_t key;
    std::string_view line() const { return {text, size}; }
    // The day of the key (days since the start of the year 1).
    std::uint64_t day() const { return key / 86400u; }
};

// Marks the new lines whose date and time a store line has. While the store's lines come in
// date order and the new lines are in date order too, the marks are found by walking both in
// step; from the first store line out of order on, through a table of the new lines' stamps.
// Either way the marks are exactly those of comparing every new line with every store line.
class DuplicateMarks {
public:
    explicit DuplicateMarks(std::vector<NewLine>& fresh) : m_fresh(fresh) {
        for (std::size_t i = 1; i < fresh.size() && m_inStep; ++i)
            m_inStep = fresh[i - 1].key <= fresh[i].key;
        if (!m_inStep)
            fillTable();
    }
    void storeLine(std::uint64_t key) {
        if (m_inStep && key < m_lastKey) {
            m_inStep = false;
            fillTable();
        }
        if (!m_inStep) {
            m_table->mark(key);
            return;
        }
        m_lastKey = key;
        while (m_next < m_fresh.size() && m_fresh[m_next].key < key)
            ++m_next;
        for (std::size_t i = m_next; i < m_fresh.size() && m_fresh[i].key == key; ++i)
            m_fresh[i].duplicate = true;
    }
    bool duplicate(const NewLine& line) { return line.duplicate || (m_table && m_table->marked(line.key)); }

private:
    void fillTable() {
        m_table.emplace(m_fresh.size());
        for (const NewLine& line : m_fresh)
            m_table->insert(line.key);
    }
    std::vector<NewLine>& m_fresh;
    std::optional<StampTable> m_table;
    bool m_inStep = true;
    std::uint64_t m_lastKey = 0;
    std::size_t m_next = 0;
};

void passedOver(LogCheckResult& counts, std::size_t number, std::string_view line) {
    if (counts.linesPassedOver++ == 0) {
        counts.firstPassedOverLine = number;
        counts.firstPassedOverText = std::string(line.substr(0, MaxQuotedLine));
    }
}

// Whether a log line can be captured at all: it has a date, a time and a message.
bool readable(const logformat::StampResult& stamp, std::string_view line) {
    return stamp && !logformat::MessageTail(line).empty() && line.size() <= UINT32_MAX;
}

// The slots of the new lines, in log order: a dial line right after a kept dial line takes its
// slot, and a slot of which one line has a store line's date and time is dropped whole. A slot
// goes out once the next one opens.
template <class Emit> class Slots {
public:
    explicit Slots(Emit emit) : m_emit(std::move(emit)) {}
    void add(std::string_view line, bool dial, bool named, bool duplicate) {
        if (dial && m_pendingDial) {
            m_pendingDial = false;
        } else {
            close();
            m_open = true;
            m_dropped = false;
            m_pendingDial = dial;
        }
        if (duplicate) {
            m_dropped = true;
        } else if (!m_dropped) {
            m_held = line;
            m_named = named;
        }
    }
    void close() {
        if (m_open && !m_dropped)
            m_emit(m_held, m_named);
        m_open = false;
    }

private:
    Emit m_emit;
    std::string_view m_held;
    bool m_named = false;
    bool m_open = false, m_dropped = false, m_pendingDial = false;
};

} // namespace

// The capture has the same outcome as comparing every new line with every store line in order.
// A log line without a date, a time or a message (a modem's continued answer, a blank line, a
// half-written last line) is passed over and counted. Every store line stays, whatever the
// settings' strings say of it now (they may have changed since it was captured); a store line that
// they no longer call a dial, connect or disconnect line, or whose date and time cannot be read,
// matches no new line. With a window, the lines dated before it are left out as the pruning
// would leave them out. The new store is the store lines followed by the new lines, written as
// they are found.
//
// The log is read first (its counts, the day of its earliest kept line, whether its kept lines
// come in date order), then the store (its lines, and the dates and times of those from that day
// on). When the kept log lines are in date order, as a modem writes them, a second reading of
// the log finds the new lines that a store line matches by walking the store's dates and times
// alongside; otherwise the general capture runs instead.
void SessionStore::capture(const SettingsSnapshot& settings, std::string_view store, StoreOutput& out,
                           std::string_view log, std::vector<std::string>& names, const Window* window,
                           LogCheckResult& counts) {
    LineClassifier classes(settings);
    logformat::DateFormat format(settings.dateFormat);
    auto patternFailure = [](const FormatError& error) {
        return Failure{error.code(), error.description() + ": " + error.detail()};
    };
    // A setting that is no pattern fails the capture of a store with lines even when the log has
    // none to classify.
    if (!store.empty()) {
        try {
            classes.classify(std::string_view{});
        } catch (const FormatError& error) {
            throw patternFailure(error);
        }
    }
    auto classify = [&](std::string_view line) {
        try {
            return classes.classify(line);
        } catch (const FormatError& error) {
            throw patternFailure(error);
        }
    };
    const bool nameDials = settings.internetMajorVersion >= 5;
    auto emit = [&](std::string_view line, bool named) {
        ++counts.linesStored;
        if (window && !window->keeps(line, format)) {
            ++counts.linesPruned;
            return;
        }
        ++counts.storeLines;
        if (!named) {
            out.line(line, log);
        } else {
            out.append(line);
            out.append(logformat::AccountSeparator);
            out.append(names[0]);
            out.append("\r\n");
        }
    };
    // The store's lines; the dates and times of those dated from the day `earliest` on go to
    // onStamp (none when there are no new lines).
    auto readStore = [&](bool newLines, std::uint64_t earliest, auto onStamp) {
        Window dates;
        logformat::StampReader stamps(format);
        LineReader reader(store);
        for (std::string_view line; reader.next(line);) {
            const bool kept = classes.classify(line).kept();
            if (window && !window->keeps(line, format)) {
                ++counts.linesPruned;
                // Still a store line for the duplicate test.
            } else {
                ++counts.storeLines;
                out.storeLine(line);
            }
            if (!newLines || !kept)
                continue;
            // A store line dated before the earliest new line matches none, whatever the order:
            // its time is not read.
            if (std::optional<logformat::Date> date = dates.date(line, format);
                date && dayOf(*date) < earliest)
                continue;
            if (logformat::StampResult stamp = stamps.read(line))
                onStamp(stampKey(stamp.stamp));
        }
    };

    // Every line of the log, counted, the unreadable ones passed over: the kept ones go to onKept
    // with their date and time, and whether the dial-up connection's name goes with them.
    auto readLog = [&](auto onKept) {
        logformat::StampReader stamps(format);
        LineReader reader(log, format);
        for (std::string_view line; reader.next(line);) {
            ++counts.linesRead;
            logformat::StampResult stamp = stamps.read(line);
            if (!readable(stamp, line)) {
                passedOver(counts, reader.number(), line);
                continue;
            }
            LineClass lineClass = classify(line);
            if (!lineClass.kept())
                continue;
            ++counts.linesMatched;
            const bool named = lineClass.dial && nameDials;
            // Asked once per capture: a capture takes a moment, and a dial-up service may be slow
            // to answer (a D-Bus round trip), while a log can hold thousands of dials.
            if (named && names.empty())
                names.push_back(m_dialup.state().name);
            onKept(line, stampKey(stamp.stamp), lineClass.dial, named);
        }
    };

    if (!m_generalCapture) {
        const LogCheckResult before = counts;
        bool inOrder = true;
        std::uint64_t lastKey = 0, earliest = UINT64_MAX;
        readLog([&](std::string_view, std::uint64_t key, bool, bool) {
            inOrder = inOrder && lastKey <= key;
            lastKey = key;
            earliest = std::min(earliest, key / 86400u);
        });
        if (inOrder) {
            // The dates and times of the store lines that may match a new line: those from the
            // earliest new line's day on, few when the store ends where the log begins.
            std::vector<std::uint64_t> stored;
            readStore(counts.linesMatched > 0, earliest, [&](std::uint64_t key) { stored.push_back(key); });
            if (!std::is_sorted(stored.begin(), stored.end()))
                std::sort(stored.begin(), stored.end());
            Slots slots(emit);
            std::size_t next = 0;
            logformat::StampReader stamps(format);
            LineReader reader(log, format);
            for (std::string_view line; counts.linesMatched > 0 && reader.next(line);) {
                logformat::StampResult stamp = stamps.read(line);
                if (!readable(stamp, line))
                    continue;
                LineClass lineClass = classes.classify(line);
                if (!lineClass.kept())
                    continue;
                std::uint64_t key = stampKey(stamp.stamp);
                while (next < stored.size() && stored[next] < key)
                    ++next;
                slots.add(line, lineClass.dial, lineClass.dial && nameDials,
                          next < stored.size() && stored[next] == key);
            }
            slots.close();
            return;
        }
        // The general capture counts the log again; the connection's name is kept.
        counts = before;
    }

    // The general capture: the kept log lines are listed first, then the store marks those it has.
    std::vector<NewLine> fresh;
    // As many as the log has LFs, about as many as it has lines: reserved, not touched, so the
    // pages that no kept line fills are never used.
    if (!log.empty()) {
        std::size_t lines = 1;
        for (const char *at = log.data(), *end = at + log.size();
             (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at)))) != nullptr; ++at)
            ++lines;
        fresh.reserve(lines);
    }
    readLog([&](std::string_view line, std::uint64_t key, bool dial, bool named) {
        fresh.emplace_back(line, key, dial, named);
    });

    DuplicateMarks marks(fresh);
    std::uint64_t earliest = UINT64_MAX;
    for (const NewLine& line : fresh)
        earliest = std::min(earliest, line.day());
    readStore(!fresh.empty(), earliest, [&](std::uint64_t key) { marks.storeLine(key); });
    Slots slots(emit);
    for (const NewLine& line : fresh)
        slots.add(line.line(), line.dial, line.named, marks.duplicate(line));
    slots.close();
}

LogCheckResult SessionStore::Get_Log_Contents(const SettingsSnapshot& settings) {
    return check(settings, false);
}

LogCheckResult SessionStore::checkLog(const SettingsSnapshot& settings) {
    return check(settings, true);
}

LogCheckResult SessionStore::check(const SettingsSnapshot& settings, bool prune) {
    if (m_busy)
        return refused();
    std::optional<LogCheckResult> captureFailure;
    {
        BusyMark busy(m_busy);
        LogCheckResult result;
        try {
            std::optional<Window> window;
            if (prune) {
                std::optional<int> keep = monthsToKeep(settings.keepLast);
                if (!keep)
                    result.notice = keepLastNotice(settings.keepLast);
                else if (*keep > 0)
                    window = Window::around(m_clock.today(), *keep);
            }
            StoreLock lock(m_dir, m_lockWait);
            std::optional<winglue::FileBytes> store =
                winglue::readFileBytesIfExists(storePath(), "the session store");
            std::optional<winglue::FileBytes> log;
            if (!settings.logFile.empty())
                log = winglue::readFileBytesIfExists(settings.logFile, "the modem log");
            std::vector<std::string> names;
            std::string_view storeText = store ? store->view() : std::string_view{};
            StoreOutput output(storePath(), storeText, m_steps);
            capture(settings, storeText, output, log ? log->view() : std::string_view{}, names,
                    window ? &*window : nullptr, result);
            output.finish(store.has_value());
            return result;
        } catch (const Failure& error) {
            fill(result, error);
        } catch (const FormatError& error) {
            fill(result, Failure{error.code(), error.description() + ": " + error.detail()});
        } catch (const RuntimeError& error) {
            fill(result, error);
        } catch (const std::bad_alloc&) {
            fill(result, Failure{7, RuntimeError::standardDescription(7)});
        } catch (const std::exception& error) {
            fill(result, Failure{51, std::string("Internal error: ") + error.what()});
        }
        LogCheckResult failed;
        fill(failed, Failure{result.error, result.description, result.file, result.line});
        failed.reason = result.reason;
        failed.notice = result.notice;
        captureFailure = failed;
    }
    // The pruning runs after a failed capture too (not after a wait for the lock that ran out:
    // it would only wait as long again); the capture's failure is the one reported.
    if (prune && captureFailure->error != StoreInUse)
        Keep_The_Last_Months(settings);
    return *captureFailure;
}

} // namespace sessionstore
