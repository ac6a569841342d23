#include "sessionstore/SessionStore.h"

#include "logformat/LogLine.h"
#include "sessionstore/LineClassifier.h"
#include "sessionstore/LineReader.h"
#include "winglue/RuntimeError.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sessionstore {

namespace {

using logformat::FormatError;
using winglue::readFileIfExists;
using winglue::replaceFile;
using winglue::RuntimeError;

// A failure that ends a capture or a pruning.
struct Failure {
    int code;
    std::string description;
    std::filesystem::path file = {};
    std::size_t line = 0;
};

std::string where(std::size_t lineNumber, const char* file, const std::filesystem::path& path) {
    return " in line " + std::to_string(lineNumber) + " of the " + file + " \"" + path.string() + "\"";
}

Failure lineFailure(const FormatError& error, std::size_t lineNumber, const char* file,
                    const std::filesystem::path& path) {
    return {error.code(), error.description() + where(lineNumber, file, path) + ": " + error.detail(), path,
            lineNumber};
}

void fill(LogCheckResult& result, const Failure& failure) {
    result.error = failure.code;
    result.description = failure.description;
    result.file = failure.file;
    result.line = failure.line;
}

void fill(LogCheckResult& result, const RuntimeError& error) {
    result.error = error.number();
    result.description = error.description();
}

// The store's advisory lock, held from the read of the store to its rewrite. When the lock file
// cannot be made (a directory the user cannot write), the store cannot be rewritten either, and
// the check goes on without it.
class StoreLock {
public:
    explicit StoreLock(const std::filesystem::path& dir) {
        std::filesystem::path path = dir / StoreLockName;
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0)
            m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (m_fd >= 0)
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~StoreLock() {
        if (m_fd >= 0)
            ::close(m_fd); // releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    int m_fd = -1;
};

// Marks the store busy for the span of one log check.
class BusyMark {
public:
    explicit BusyMark(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyMark() { m_busy = false; }
    BusyMark(const BusyMark&) = delete;
    BusyMark& operator=(const BusyMark&) = delete;

private:
    bool& m_busy;
};

LogCheckResult refused() {
    LogCheckResult result;
    result.error = LogCheckBusy;
    result.description = "Another log check is running";
    return result;
}

// Seconds since the start of the year 1, so that dates before 1970 give no negative key.
std::uint64_t stampKey(const logformat::LineStamp& stamp) {
    constexpr std::int64_t daysBefore1970 = 719162;
    return std::uint64_t(stamp.date.time_since_epoch().count() + daysBefore1970) * 86400u +
           std::uint64_t(stamp.time.count());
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

// A kept line of the modem log, in log order.
struct NewLine {
    std::string_view text;
    std::uint64_t key;
    std::int32_t name; // index of the connection name to append, or -1
    bool dial;
};

// The pieces of the new store: runs of lines that lie one after the other, line ends included,
// in the text they were read from go out as one piece.
class Pieces {
public:
    void line(std::string_view text, std::string_view source) {
        std::size_t end = std::size_t(text.data() - source.data()) + text.size();
        if (source.compare(end, 2, "\r\n") == 0)
            append({text.data(), text.size() + 2});
        else {
            append(text);
            append(CrLf);
        }
    }
    void append(std::string_view piece) {
        if (!m_pieces.empty() && m_pieces.back().data() + m_pieces.back().size() == piece.data())
            m_pieces.back() = {m_pieces.back().data(), m_pieces.back().size() + piece.size()};
        else
            m_pieces.push_back(piece);
    }
    const std::vector<std::string_view>& all() const { return m_pieces; }
    // Whether the pieces are exactly the text, as it stands.
    bool same(std::string_view text) const {
        return text.empty() ? m_pieces.empty()
                            : m_pieces.size() == 1 && m_pieces[0].data() == text.data() &&
                                  m_pieces[0].size() == text.size();
    }

private:
    static constexpr std::string_view CrLf = "\r\n";
    std::vector<std::string_view> m_pieces;
};

} // namespace

SessionStore::SessionStore(std::filesystem::path programDir, const logformat::Clock& clock,
                           winglue::DialupService& dialup)
    : m_dir(std::move(programDir)), m_clock(clock), m_dialup(dialup) {}

// The merge runs in two passes with the same outcome as comparing every new line with every store
// line in order: first the log (its kept lines and their dates and times), then the store (its
// kept lines, and which new lines one of them matches). A store line whose date or time cannot be
// read only matters to a new line that matches none of the store lines before it; then it ends
// the capture, unless a log line that cannot be read comes first.
bool SessionStore::capture(const SettingsSnapshot& settings, const std::optional<std::string>& store,
                           std::vector<std::string_view>& out, std::optional<std::string>& log,
                           std::vector<std::string>& names, LogCheckResult& counts) {
    LineClassifier classes(settings);
    logformat::DateFormat format(settings.DateFormat);
    auto patternFailure = [](const FormatError& error) {
        return Failure{error.code(), error.description() + ": " + error.detail()};
    };
    // The store is read first, so a setting that is no pattern fails on its first line.
    if (store && !store->empty()) {
        try {
            classes.classify(std::string_view{});
        } catch (const FormatError& error) {
            throw patternFailure(error);
        }
    }

    std::vector<NewLine> fresh;
    std::optional<Failure> logFailure;
    if (!settings.logFile.empty())
        log = readFileIfExists(settings.logFile, "the modem log");
    if (log) {
        logformat::StampReader stamps(format);
        LineReader reader(*log);
        for (std::string_view line; reader.next(line);) {
            ++counts.linesRead;
            if (line.empty()) {
                ++counts.linesPassedOver;
                continue;
            }
            logformat::StampResult stamp = stamps.read(line);
            if (!stamp) {
                logFailure = lineFailure(logformat::stampError(line, format, stamp.code), reader.number(),
                                         "modem log", settings.logFile);
                break;
            }
            LineClass lineClass;
            try {
                lineClass = classes.classify(line);
            } catch (const FormatError& error) {
                logFailure = patternFailure(error);
                break;
            }
            std::int32_t name = -1;
            if (lineClass.dial && settings.InternetMajorVersion >= 5) {
                // Asked once per capture: a capture takes a moment, and a dial-up service may be
                // slow to answer (a D-Bus round trip), while a log can hold thousands of dials.
                if (names.empty())
                    names.push_back(m_dialup.state().name);
                name = 0;
            }
            if (lineClass.kept())
                fresh.push_back({line, stampKey(stamp.stamp), name, lineClass.dial});
            else
                ++counts.linesPassedOver;
        }
    }

    StampTable table(fresh.size());
    for (const NewLine& line : fresh)
        table.insert(line.key);
    std::optional<Failure> unreadable;
    Pieces pieces;
    if (store) {
        logformat::StampReader stamps(format);
        LineReader reader(*store);
        for (std::string_view line; reader.next(line);) {
            if (!classes.classify(line).kept()) {
                ++counts.linesPruned;
                continue;
            }
            ++counts.linesStored;
            pieces.line(line, *store);
            if (fresh.empty() || unreadable)
                continue;
            logformat::StampResult stamp = stamps.read(line);
            if (stamp)
                table.mark(stampKey(stamp.stamp));
            else
                unreadable = lineFailure(logformat::stampError(line, format, stamp.code), reader.number(),
                                         "session store", storePath());
        }
    }

    // Slots for the new lines: a dial line right after a kept dial line takes its slot.
    struct Slot {
        const NewLine* line = nullptr;
        bool dropped = false;
    };
    std::vector<Slot> slots;
    bool pendingDial = false;
    for (const NewLine& line : fresh) {
        if (line.dial && pendingDial) {
            pendingDial = false;
        } else {
            slots.emplace_back();
            pendingDial = line.dial;
        }
        Slot& slot = slots.back();
        if (table.marked(line.key))
            slot.dropped = true;
        else if (unreadable)
            throw *unreadable;
        else if (!slot.dropped)
            slot.line = &line;
    }
    if (logFailure)
        throw *logFailure;

    counts.linesPassedOver += fresh.size();
    for (const Slot& slot : slots) {
        if (slot.dropped)
            continue;
        --counts.linesPassedOver;
        ++counts.linesStored;
        if (slot.line->name < 0) {
            pieces.line(slot.line->text, *log);
        } else {
            pieces.append(slot.line->text);
            pieces.append(logformat::AccountSeparator);
            pieces.append(names[std::size_t(slot.line->name)]);
            pieces.append("\r\n");
        }
    }
    out = pieces.all();
    return !(store && pieces.same(*store));
}

LogCheckResult SessionStore::Get_Log_Contents(const SettingsSnapshot& settings) {
    if (m_busy)
        return refused();
    BusyMark busy(m_busy);
    LogCheckResult result;
    try {
        StoreLock lock(m_dir);
        std::optional<std::string> store = readFileIfExists(storePath(), "the session store");
        std::optional<std::string> log;
        std::vector<std::string> names;
        std::vector<std::string_view> pieces;
        if (capture(settings, store, pieces, log, names, result))
            replaceFile(storePath(), pieces, "the session store", m_steps);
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
    if (!result.ok()) {
        LogCheckResult failed;
        fill(failed, Failure{result.error, result.description, result.file, result.line});
        return failed;
    }
    return result;
}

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
