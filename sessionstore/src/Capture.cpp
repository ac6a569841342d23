#include "sessionstore/SessionStore.h"

#include "LogCheck.h"
#include "logformat/LogLine.h"
#include "sessionstore/LineClassifier.h"
#include "sessionstore/LineReader.h"

#include <new>
#include <vector>

namespace sessionstore {

using namespace detail;

namespace {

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

} // namespace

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
        failed.reason = result.reason;
        return failed;
    }
    return result;
}

} // namespace sessionstore
