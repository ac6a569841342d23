#include "Capture.h"

#include "logformat/LogLine.h"
#include "sessionstore/LineReader.h"
#include "winglue/Dialup.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace sessionstore::detail {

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

// The day of the earliest new line; none at all without new lines.
std::uint64_t earliestDay(const std::vector<NewLine>& fresh) {
    std::uint64_t earliest = UINT64_MAX;
    for (const NewLine& line : fresh)
        earliest = std::min(earliest, line.day());
    return earliest;
}

Failure patternFailure(const FormatError& error) {
    return Failure{error.code(), error.description() + ": " + error.detail()};
}

} // namespace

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
        // Store lines of one date and time mark the new lines of that date and time once.
        if (m_marked && key == m_lastKey)
            return;
        m_lastKey = key;
        m_marked = true;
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
    bool m_marked = false; // the new lines of m_lastKey are marked
    std::uint64_t m_lastKey = 0;
    std::size_t m_next = 0;
};

Capture::Capture(const SettingsSnapshot& settings, const Window* window, winglue::DialupService& dialup)
    : m_classes(settings), m_format(settings.dateFormat), m_window(window), m_dialup(dialup),
      m_nameDials(settings.internetMajorVersion >= 5) {}

LogCheckResult Capture::run(std::string_view store, std::string_view log, StoreOutput& out) {
    m_log = log;
    m_out = &out;
    m_counts = {};
    checkPatterns(store);
    std::vector<NewLine> fresh = keptLogLines(log);
    DuplicateMarks marks(fresh);
    copyStore(store, marks, earliestDay(fresh));
    writeNewLines(fresh, marks);
    return m_counts;
}

// A setting that is no pattern fails the capture of a store with lines even when the log has none
// to classify.
void Capture::checkPatterns(std::string_view store) const {
    if (!store.empty())
        classify(std::string_view{});
}

LineClass Capture::classify(std::string_view line) const {
    try {
        return m_classes.classify(line);
    } catch (const FormatError& error) {
        throw patternFailure(error);
    }
}

// Every line of the log, counted, the unreadable ones passed over: the kept ones with their date
// and time, and whether the dial-up connection's name goes with them.
std::vector<NewLine> Capture::keptLogLines(std::string_view log) {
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
    logformat::StampReader stamps(m_format);
    LineReader reader(log, m_format);
    for (std::string_view line; reader.next(line);) {
        ++m_counts.linesRead;
        logformat::StampResult stamp = stamps.read(line);
        if (!readable(stamp, line)) {
            passedOver(m_counts, reader.number(), line);
            continue;
        }
        LineClass lineClass = classify(line);
        if (!lineClass.kept())
            continue;
        ++m_counts.linesMatched;
        const bool named = lineClass.dial && m_nameDials;
        if (named)
            connectionName();
        fresh.emplace_back(line, stampKey(stamp.stamp), lineClass.dial, named);
    }
    return fresh;
}

const std::string& Capture::connectionName() {
    if (!m_connection)
        m_connection = winglue::connectionName(m_dialup.state().name);
    return *m_connection;
}

// The store's lines, all written back (but those the window leaves out); the dates and times of
// those dated from the day `earliestDay` on go to the duplicate marks (none when there are no new
// lines).
void Capture::copyStore(std::string_view store, DuplicateMarks& marks, std::uint64_t earliestDay) {
    Window dates;
    logformat::StampReader stamps(m_format);
    LineReader reader(store);
    const bool newLines = earliestDay != UINT64_MAX;
    for (std::string_view line; reader.next(line);) {
        const bool kept = classify(line).kept();
        if (m_window && !m_window->keeps(line, m_format)) {
            ++m_counts.linesPruned;
            // Still a store line for the duplicate test.
        } else {
            ++m_counts.storeLines;
            m_out->storeLine(line);
        }
        if (!newLines || !kept)
            continue;
        // A store line dated before the earliest new line matches none, whatever the order: its
        // time is not read.
        if (std::optional<logformat::Date> date = dates.date(line, m_format);
            date && dayOf(*date) < earliestDay)
            continue;
        if (logformat::StampResult stamp = stamps.read(line))
            marks.storeLine(stampKey(stamp.stamp));
    }
}

void Capture::writeNewLines(const std::vector<NewLine>& fresh, DuplicateMarks& marks) {
    Slots slots([this](std::string_view line, bool named) { writeNewLine(line, named); });
    for (const NewLine& line : fresh)
        slots.add(line.line(), line.dial, line.named, marks.duplicate(line));
    slots.close();
}

void Capture::writeNewLine(std::string_view line, bool named) {
    ++m_counts.linesStored;
    if (m_window && !m_window->keeps(line, m_format)) {
        ++m_counts.linesPruned;
        return;
    }
    ++m_counts.storeLines;
    if (!named) {
        m_out->line(line, m_log);
    } else {
        m_out->append(line);
        m_out->append(logformat::AccountSeparator);
        m_out->append(connectionName());
        m_out->append("\r\n");
    }
}

} // namespace sessionstore::detail
