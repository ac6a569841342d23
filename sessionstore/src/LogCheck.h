#pragma once

// What the capture and the pruning share: their failures, the guard against a
// log check inside another, and the pieces a new store is written from.

#include "logformat/Calendar.h"
#include "logformat/DateFormat.h"
#include "logformat/FormatError.h"
#include "sessionstore/LogCheckResult.h"
#include "sessionstore/StoreLock.h"
#include "sessionstore/StoreNames.h"
#include "settings/Settings.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sessionstore::detail {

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

inline std::string where(std::size_t lineNumber, const char* file, const std::filesystem::path& path) {
    return " in line " + std::to_string(lineNumber) + " of the " + file + " \"" + path.string() + "\"";
}

inline Failure lineFailure(const FormatError& error, std::size_t lineNumber, const char* file,
                           const std::filesystem::path& path) {
    return {error.code(), error.description() + where(lineNumber, file, path) + ": " + error.detail(), path,
            lineNumber};
}

inline void fill(LogCheckResult& result, const Failure& failure) {
    result.error = failure.code;
    result.description = failure.description;
    result.file = failure.file;
    result.line = failure.line;
}

inline void fill(LogCheckResult& result, const RuntimeError& error) {
    result.error = error.number();
    result.description = error.description();
    if (const auto* fileError = dynamic_cast<const winglue::FileError*>(&error)) {
        result.file = fileError->file();
        result.reason = fileError->reason();
    }
}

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

inline LogCheckResult refused() {
    LogCheckResult result;
    result.error = LogCheckBusy;
    result.description = "Another log check is running";
    return result;
}

// What the user is told once about a KeepLast that is not a whole number: the pruning removes
// nothing rather than guess at how many months were meant.
inline std::string keepLastNotice(std::string_view keepLast) {
    return std::string(settings::keys::KeepLast.key) + " " + logformat::quoteForMessage(keepLast) +
           " is not a whole number of months, so nothing was pruned; set it to a whole number such as 3, "
           "or 0 to keep every month";
}

// The most of a passed-over line a result keeps.
inline constexpr std::size_t MaxQuotedLine = MaxPassedOverText;

// The months the pruning keeps: from the first day of the month `keep` months before today's on.
// A line dated after today's month stays too: a clock that is behind the store (a machine that
// has not set its time yet) never makes history old. A line whose date cannot be read stays:
// nothing is lost.
struct Window {
    logformat::Date start{};
    static Window around(logformat::Date today, int keep) {
        auto day = logformat::ymd(today);
        int year = int(day.year());
        int month = int(unsigned(day.month()));
        Window window;
        int first = year * 12 + (month - 1) - keep;
        window.start = first < 12 ? logformat::makeDate(1, 1, 1)
                                  : logformat::makeDate(first / 12, unsigned(first % 12 + 1), 1);
        return window;
    }
    // The line's date, read from the text before its first blank; consecutive lines mostly share
    // it, so the text read last is remembered.
    std::optional<logformat::Date> date(std::string_view line, const logformat::DateFormat& format) const {
        std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos)
            return std::nullopt;
        std::string_view text = line.substr(0, blank);
        if (text.size() != m_lastSize || std::memcmp(text.data(), m_lastText, text.size()) != 0) {
            m_lastDate = format.read(text);
            m_lastSize = text.size() <= sizeof m_lastText ? text.size() : SIZE_MAX;
            if (m_lastSize != SIZE_MAX)
                std::memcpy(m_lastText, text.data(), text.size());
        }
        return m_lastDate;
    }
    // Whether the pruning keeps the line: not when it is empty, nor when it is dated before the
    // window.
    bool keeps(std::string_view line, const logformat::DateFormat& format) const {
        if (line.empty())
            return false;
        std::optional<logformat::Date> day = date(line, format);
        return !day || !old(*day);
    }
    bool old(logformat::Date day) const { return day < start; }

private:
    mutable char m_lastText[16] = {};
    mutable std::size_t m_lastSize = SIZE_MAX;
    mutable std::optional<logformat::Date> m_lastDate;
};

// A line of `source` with its CR LF: the line's own when it has one, so that runs of lines go out
// as they lie in the source; otherwise a CR LF after it.
template <typename Append> void appendLine(std::string_view text, std::string_view source, Append append) {
    std::size_t end = std::size_t(text.data() - source.data()) + text.size();
    if (end + 1 < source.size() && source[end] == '\r' && source[end + 1] == '\n') {
        append({text.data(), text.size() + 2});
    } else {
        append(text);
        append(std::string_view("\r\n"));
    }
}

// The pieces of the new store: runs of lines that lie one after the other, line ends included,
// in the text they were read from go out as one piece.
class Pieces {
public:
    void line(std::string_view text, std::string_view source) {
        appendLine(text, source, [this](std::string_view piece) { append(piece); });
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
    std::vector<std::string_view> m_pieces;
};

// The new store written as it is made, through a winglue::FileReplacement, from the same calls as
// Pieces. While the new store is so far the old one as it stands (its lines kept in place, each
// with its CR LF), nothing is written: the file is only made once the two part, and when they never
// part the store is left as it is. So the common rewrite that keeps the store and adds lines
// copies the store from where it was read, in large writes, and a check that changes nothing
// writes nothing.
class StoreOutput {
public:
    StoreOutput(std::filesystem::path path, std::string_view store, winglue::WriteSteps* steps)
        : m_path(std::move(path)), m_store(store), m_steps(steps) {}

    // A line of the store, as Pieces::line takes it.
    void storeLine(std::string_view text) {
        if (m_same) {
            std::size_t at = std::size_t(text.data() - m_store.data());
            std::size_t end = at + text.size();
            if (at == m_kept && end + 1 < m_store.size() && m_store[end] == '\r' &&
                m_store[end + 1] == '\n') {
                m_kept = end + 2;
                return;
            }
            part();
        }
        line(text, m_store);
    }
    // A line of another text (the modem log), as Pieces::line takes it.
    void line(std::string_view text, std::string_view source) {
        appendLine(text, source, [this](std::string_view piece) { append(piece); });
    }
    void append(std::string_view piece) {
        if (m_same)
            part();
        if (m_used + piece.size() > Size) {
            flush();
            if (piece.size() >= Size) {
                m_file->write(piece);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, piece.data(), piece.size());
        m_used += piece.size();
    }
    // Puts the new store in place, unless it is the store as it stands; false when it is.
    bool finish(bool haveStore) {
        if (m_same) {
            if (haveStore && m_kept == m_store.size())
                return false;
            part();
        }
        flush();
        m_file->commit();
        return true;
    }

private:
    static constexpr std::size_t Size = 1 << 16;
    // The new store departs from the old: the file is made and given the part they share.
    void part() {
        m_same = false;
        m_file.emplace(m_path, "the session store", m_steps);
        m_buffer = std::make_unique_for_overwrite<char[]>(Size);
        if (m_kept > 0)
            m_file->write(m_store.substr(0, m_kept));
    }
    void flush() {
        if (m_used > 0)
            m_file->write(std::string_view(m_buffer.get(), m_used));
        m_used = 0;
    }

    std::filesystem::path m_path;
    std::string_view m_store;
    winglue::WriteSteps* m_steps;
    bool m_same = true;
    std::size_t m_kept = 0; // the bytes of the store the new one starts with, while m_same
    std::optional<winglue::FileReplacement> m_file;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_used = 0;
};

} // namespace sessionstore::detail
