#include "dialwatch/SessionStore.h"

#include "dialwatch/LineClasses.h"
#include "logformat/LogLine.h"
#include "winglue/RuntimeError.h"

#include <cmath>
#include <new>
#include <vector>

namespace dialwatch {

namespace {

using logformat::FormatError;
using winglue::RuntimeError;

// A failure that ends a capture or a pruning, as the user is told of it.
struct Failure {
    int code;
    std::string description;
};

std::string where(std::size_t lineNumber, const char* file, const std::filesystem::path& path) {
    return " in line " + std::to_string(lineNumber) + " of the " + file + " \"" + path.string() + "\"";
}

Failure lineFailure(const FormatError& error, std::size_t lineNumber, const char* file,
                    const std::filesystem::path& path) {
    return {error.code(), error.description() + where(lineNumber, file, path) + ": " + error.detail()};
}

// Dates and times of the store lines, looked up in one step instead of a pass over the store per
// new line. Open addressing over 64-bit keys: no allocation per line.
class StampSet {
public:
    explicit StampSet(std::size_t count) {
        std::size_t size = 16;
        while (size < count * 2)
            size *= 2;
        m_slots.assign(size, Empty);
        m_mask = size - 1;
    }
    static std::uint64_t key(const logformat::LineStamp& stamp) {
        return std::uint64_t(stamp.date.time_since_epoch().count()) * 86400u +
               std::uint64_t(stamp.time.count());
    }
    void insert(std::uint64_t key) {
        std::size_t i = slot(key);
        while (m_slots[i] != Empty && m_slots[i] != key)
            i = (i + 1) & m_mask;
        m_slots[i] = key;
    }
    bool contains(std::uint64_t key) const {
        for (std::size_t i = slot(key);; i = (i + 1) & m_mask) {
            if (m_slots[i] == key)
                return true;
            if (m_slots[i] == Empty)
                return false;
        }
    }

private:
    static constexpr std::uint64_t Empty = ~std::uint64_t(0);
    std::size_t slot(std::uint64_t key) const {
        return std::size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & m_mask;
    }
    std::vector<std::uint64_t> m_slots;
    std::size_t m_mask = 0;
};

struct StoreLine {
    std::string_view text;
    std::size_t number;
};

// A place for a new line; a dial line that follows a dial line takes over the place of the one
// before it.
struct Slot {
    std::string_view text;
    std::int32_t name = -1; // index of the connection name appended to a dial line
    bool dropped = false;
};

} // namespace

SessionStore::SessionStore(std::filesystem::path programDir, const logformat::Clock& clock,
                           winglue::DialupService& dialup, winglue::DesktopServices& desktop,
                           LogCheckHost* host)
    : m_dir(std::move(programDir)), m_clock(clock), m_dialup(dialup), m_desktop(desktop), m_host(host) {}

void SessionStore::events() {
    if (m_host && ++m_sinceEvents >= 256) {
        m_sinceEvents = 0;
        m_host->processEvents();
    }
}

std::string SessionStore::capture(const SettingsSnapshot& settings, const std::optional<std::string>& store) {
    LineClassifier classes(settings);
    logformat::DateFormat format(settings.DateFormat);
    std::filesystem::path storeFile = storePath();

    std::vector<StoreLine> kept;
    if (store) {
        LineReader reader(*store);
        for (std::string_view line; reader.next(line); events()) {
            try {
                if (classes.classify(line).kept())
                    kept.push_back({line, reader.number()});
            } catch (const FormatError& error) {
                throw Failure{error.code(), error.description() + ": " + error.detail()};
            }
        }
    }

    // The store lines' dates and times are read when the first new line needs them. Up to the
    // first store line that cannot be read they go into the set; that line fails the capture as
    // soon as a new line matches none of the lines before it.
    std::optional<StampSet> stamps;
    std::optional<Failure> unreadable;
    auto storeStamps = [&]() -> const StampSet& {
        if (!stamps) {
            stamps.emplace(kept.size());
            for (const StoreLine& line : kept) {
                logformat::StampResult stamp = logformat::readStamp(line.text, format);
                if (!stamp) {
                    unreadable = lineFailure(logformat::stampError(line.text, format, stamp.code),
                                             line.number, "session store", storeFile);
                    break;
                }
                stamps->insert(StampSet::key(stamp.stamp));
            }
        }
        return *stamps;
    };

    std::optional<std::string> log;
    if (!settings.logFile.empty())
        log = readFileIfExists(settings.logFile, "the modem log");
    std::vector<Slot> slots;
    std::vector<std::string> names;
    bool pendingDial = false;
    if (log) {
        LineReader reader(*log);
        for (std::string_view line; reader.next(line); events()) {
            if (line.empty())
                continue;
            logformat::StampResult stamp = logformat::readStamp(line, format);
            if (!stamp)
                throw lineFailure(logformat::stampError(line, format, stamp.code), reader.number(),
                                  "modem log", settings.logFile);
            LineClass lineClass;
            try {
                lineClass = classes.classify(line);
            } catch (const FormatError& error) {
                throw Failure{error.code(), error.description() + ": " + error.detail()};
            }
            std::int32_t name = -1;
            if (lineClass.dial && settings.InternetMajorVersion >= 5) {
                std::string current = m_dialup.state().name;
                if (names.empty() || names.back() != current)
                    names.push_back(std::move(current));
                name = std::int32_t(names.size() - 1);
            }
            if (!lineClass.kept())
                continue;
            if (lineClass.dial && pendingDial) {
                pendingDial = false;
            } else {
                slots.emplace_back();
                pendingDial = lineClass.dial;
            }
            Slot& slot = slots.back();
            if (storeStamps().contains(StampSet::key(stamp.stamp)))
                slot.dropped = true;
            else if (unreadable)
                throw *unreadable;
            else if (!slot.dropped)
                slot = {line, name, false};
        }
    }

    std::string out;
    std::size_t size = 0;
    for (const StoreLine& line : kept)
        size += line.text.size() + 2;
    for (const Slot& slot : slots)
        size += slot.text.size() + 2 + (slot.name >= 0 ? names[std::size_t(slot.name)].size() + 1 : 0);
    out.reserve(size);
    for (const StoreLine& line : kept) {
        out += line.text;
        out += "\r\n";
        events();
    }
    for (const Slot& slot : slots) {
        if (slot.dropped)
            continue;
        out += slot.text;
        if (slot.name >= 0) {
            out += '-';
            out += names[std::size_t(slot.name)];
        }
        out += "\r\n";
        events();
    }
    return out;
}

void SessionStore::Get_Log_Contents(const SettingsSnapshot& settings, TrayState& state) {
    std::optional<Failure> failure;
    bool report = true;
    try {
        std::optional<std::string> store = readFileIfExists(storePath(), "the session store");
        std::string content = capture(settings, store);
        if (!store || *store != content)
            replaceFile(storePath(), content, "the session store", m_steps);
    } catch (const Failure& error) {
        failure = error;
    } catch (const FormatError& error) {
        failure = Failure{error.code(), error.description() + ": " + error.detail()};
    } catch (const RuntimeError& error) {
        // Index and file access errors are retried by the next log check without a word.
        report = error.number() != 9 && error.number() != 75;
        failure = Failure{error.number(), error.description()};
    } catch (const std::bad_alloc&) {
        failure = Failure{7, RuntimeError::standardDescription(7)};
    } catch (const std::exception& error) {
        failure = Failure{51, std::string("Internal error: ") + error.what()};
    }
    if (failure) {
        state.Status = "Error";
        if (report)
            m_desktop.messageBox({"Dialmeter - Get_Log_Contents",
                                  "Error '" + std::to_string(failure->code) + "', " + failure->description,
                                  winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
    }
    if (m_host)
        m_host->closeOptionsDialog();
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

std::int16_t DaysInMonth(std::int16_t month, std::int16_t year, winglue::DesktopServices& desktop) {
    if (month < 1 || month > 12) {
        desktop.messageBox({"Function Error", "Program Error, The value must be betwen 1 to 12.",
                            winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
        return 1;
    }
    return std::int16_t(logformat::daysInMonth(month, year));
}

void SessionStore::Keep_The_Last_Months(const SettingsSnapshot& settings) {
    int keep = monthsToKeep(settings.KeepLast);
    if (keep > 0) {
        std::string content;
        bool changed = false;
        try {
            auto today = logformat::ymd(m_clock.today());
            int year = int(today.year());
            int month = int(unsigned(today.month()));
            logformat::Date end = logformat::makeDate(
                year, unsigned(month),
                unsigned(DaysInMonth(std::int16_t(month), std::int16_t(year), m_desktop)));
            int first = year * 12 + (month - 1) - keep;
            logformat::Date start = first < 12 ? logformat::makeDate(1, 1, 1)
                                               : logformat::makeDate(first / 12, unsigned(first % 12 + 1), 1);

            std::optional<std::string> store = readFileIfExists(storePath(), "the session store");
            if (!store || store->empty()) {
                if (m_host)
                    m_host->closeOptionsDialog();
                return;
            }
            logformat::DateFormat format(settings.DateFormat);
            content.reserve(store->size() + store->size() / 32);
            LineReader reader(*store);
            for (std::string_view line; reader.next(line); events()) {
                if (line.empty())
                    continue;
                logformat::Date date;
                try {
                    date = logformat::LineDate(line, format);
                } catch (const FormatError& error) {
                    throw lineFailure(error, reader.number(), "session store", storePath());
                }
                if (start <= date && date <= end) {
                    content += line;
                    content += "\r\n";
                }
            }
            changed = content != *store;
        } catch (const Failure& failure) {
            m_desktop.messageBox({"Dialmeter - Keep_The_Last_Months",
                                  "No.: " + std::to_string(failure.code) + " - " + failure.description,
                                  winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
            return;
        } catch (const RuntimeError& error) {
            m_desktop.messageBox({"Dialmeter - Keep_The_Last_Months",
                                  "No.: " + std::to_string(error.number()) + " - " + error.description(),
                                  winglue::MsgIcon::Critical, winglue::MsgButtons::Ok});
            return;
        }
        if (changed) {
            try {
                replaceFile(storePath(), content, "the session store", m_steps);
            } catch (const std::exception&) {
                // The old store is still whole; the next log check prunes again.
            }
        }
    }
    if (m_host)
        m_host->closeOptionsDialog();
}

} // namespace dialwatch
