// Writes a program directory for the whole-command benchmark: a session store "Modem.dat" of a
// given number of lines, a modem log of a given number of newer lines for a capture, the settings
// file that goes with them and a simulated dial-up connection for the capture to name.
//
// The calls follow the demo: 48 a day, one every half hour, each stored as its dial line (with the
// account it went through appended), its connect line and its hang-up line; the modem log has the
// same calls as the driver writes them, with a "Modem reset." line after each hang-up. Every figure
// comes from a fixed sequence, so the same arguments always give the same files.
//
// Usage: make_store DIR STORE_LINES LOG_LINES [LAST_DAY]
//   LAST_DAY (YYYY-MM-DD, default yesterday) is the day of the log's last call; the store ends on
//   the day before the log's first call, so every log line is newer than every store line.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

constexpr int kCallsPerDay = 48;
constexpr int kStoreLinesPerCall = 3;
constexpr int kLogLinesPerCall = 4;

// A small generator with a fixed seed: the files must not change between runs.
class Sequence {
public:
    std::uint32_t next(std::uint32_t below) {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return std::uint32_t((m_state >> 33) % below);
    }

private:
    std::uint64_t m_state = 20260101;
};

// Lines go out through one large buffer: 10 million lines take a second or two, not a minute.
class Output {
public:
    explicit Output(const fs::path& path) : m_file(std::fopen(path.c_str(), "wb")), m_path(path) {
        if (!m_file)
            fail("cannot write");
    }
    ~Output() {
        flush();
        if (std::fclose(m_file) != 0)
            fail("cannot finish writing");
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void text(std::string_view text) {
        if (m_used + text.size() > sizeof m_buffer)
            flush();
        std::memcpy(m_buffer + m_used, text.data(), text.size());
        m_used += text.size();
    }
    void number(unsigned value, int digits) {
        char figures[16];
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            figures[i] = char('0' + value % 10);
        text({figures, std::size_t(digits)});
    }

private:
    void flush() {
        if (m_used && std::fwrite(m_buffer, 1, m_used, m_file) != m_used)
            fail("cannot write");
        m_used = 0;
    }
    [[noreturn]] void fail(const char* what) const {
        std::fprintf(stderr, "make_store: %s %s\n", what, m_path.c_str());
        std::exit(1);
    }

    std::FILE* m_file;
    fs::path m_path;
    char m_buffer[1 << 20];
    std::size_t m_used = 0;
};

// The calls, one after the other from a first day; each call knows its own times.
class Calls {
public:
    explicit Calls(sys_days first) : m_day(first) { setDate(); }

    // Writes the next call, in the store's form or the modem log's, and at most `limit` lines of
    // it; returns the number of lines written.
    int write(Output& out, bool storeForm, int limit) {
        // A dial within the first five minutes of its half hour, connected 20 to 59 seconds later
        // and hung up 1 to 20 minutes after that: a call never runs into the next one.
        int dial = m_call * 1800 + int(m_random.next(300));
        int up = dial + 20 + int(m_random.next(40));
        int down = up + 60 + int(m_random.next(1140));
        static constexpr std::string_view speeds[] = {"28800bps.", "33600bps.", "38400bps.",
                                                      "43200bps.", "48000bps.", "52000bps."};
        std::string_view speed = speeds[m_random.next(6)];
        // Two accounts, the first used three times as often.
        std::string_view account = m_random.next(4) == 0 ? "Office" : "HomeNet";

        int written = 0;
        auto line = [&](int second, std::string_view message, std::string_view tail = {}) {
            if (written >= limit)
                return;
            out.text(m_date);
            out.text(" ");
            out.number(unsigned(second / 3600), 2);
            out.text(":");
            out.number(unsigned(second / 60 % 60), 2);
            out.text(":");
            out.number(unsigned(second % 60), 2);
            out.text(".");
            out.number(m_random.next(100), 2);
            out.text(" - ");
            out.text(message);
            out.text(tail);
            out.text("\r\n");
            ++written;
        };
        if (storeForm)
            line(dial, "Dialing.-", account);
        else
            line(dial, "Dialing.");
        line(up, "Connection established at ", speed);
        line(down, "Hanging up the modem.");
        if (!storeForm)
            line(down + 7, "Modem reset.");

        if (++m_call == kCallsPerDay) {
            m_call = 0;
            m_day += days{1};
            setDate();
        }
        return written;
    }

    // Moves on to the first call of the next day unless the calls are already at a day's start.
    void startNewDay() {
        if (m_call != 0) {
            m_call = 0;
            m_day += days{1};
            setDate();
        }
    }

private:
    void setDate() {
        year_month_day ymd{m_day};
        std::snprintf(m_date, sizeof m_date, "%02u-%02u-%04d", unsigned(ymd.month()), unsigned(ymd.day()),
                      int(ymd.year()));
    }

    sys_days m_day;
    int m_call = 0;
    char m_date[16]{};
    Sequence m_random;
};

long long count(const char* text) {
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (!*text || *end || value < 0) {
        std::fprintf(stderr, "make_store: '%s' is not a number of lines\n", text);
        std::exit(2);
    }
    return value;
}

sys_days lastDay(int argc, char** argv) {
    if (argc > 4) {
        int y = 0;
        unsigned m = 0, d = 0;
        year_month_day ymd{};
        if (std::sscanf(argv[4], "%d-%u-%u", &y, &m, &d) == 3)
            ymd = year{y} / month{m} / day{d};
        if (!ymd.ok()) {
            std::fprintf(stderr, "make_store: '%s' is not a date of the form YYYY-MM-DD\n", argv[4]);
            std::exit(2);
        }
        return sys_days{ymd};
    }
    // Yesterday in local time, so that the commands' "today" comes after every line.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return sys_days{year{local.tm_year + 1900} / month{unsigned(local.tm_mon + 1)} /
                    day{unsigned(local.tm_mday)}} -
           days{1};
}

void writeText(const fs::path& path, std::string_view text) {
    Output out(path);
    out.text(text);
}

// The demo's settings, with the log in DIR, the search told the dial lines carry their account,
// and so many months kept that pruning never removes a line of even a centuries-long store.
std::string settings(const fs::path& log) {
    return "[General]\r\nLogFile=" + log.string() +
           "\r\nPreConnect=Dialing\r\nPhoneMonthly=15\r\nDecNumber=2\r\nFormatNumber=#,##0.##\r\n"
           "ShortNumber=#0.##\r\nFreeTime=60\r\nPhoCoIndex=3\r\nISPFeeIdx=2\r\nHollydayIndex=1\r\n"
           "SpcDaysIDX=0\r\nKeepLast=12000\r\nTimer=10\r\nDllVersion=5\r\n"
           "\r\n[ISP]\r\nConnectString=Connection established\r\nDisconnectString=Hanging up\r\n"
           "DateFormat=mm-dd-yyyy\r\nPreConnectFee=0\r\n"
           "\r\n[Phone]\r\nFreeTime=0\r\nPreConnectFee=0.05\r\n"
           "\r\n[1]\r\nName=Default\r\nTF=08:00:00\r\nTT=17:59:59\r\nCost=0.002\r\n"
           "\r\n[2]\r\nName=Default\r\nTF=18:00:00\r\nTT=07:59:59\r\nCost=0.001\r\n"
           "\r\n[3]\r\nName=Sunday\r\nTF=00:00:00\r\nTT=00:00:00\r\nCost=0.0008\r\n"
           "\r\n[ISP1]\r\nAcc=HomeNet\r\nMonthly=10\r\nCharges=1\r\n"
           "\r\n[ISP2]\r\nAcc=Office\r\nMonthly=0\r\nCharges=2\r\n"
           "\r\n[HollydayList]\r\n1=25/12/2026\r\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: make_store DIR STORE_LINES LOG_LINES [LAST_DAY]\n");
        return 2;
    }
    fs::path dir = argv[1];
    long long storeLines = count(argv[2]), logLines = count(argv[3]);
    std::error_code error;
    fs::create_directories(dir, error);
    if (!fs::is_directory(dir)) {
        std::fprintf(stderr, "make_store: cannot make the directory %s\n", dir.c_str());
        return 1;
    }

    auto daysFor = [](long long lines, int perCall) {
        long long perDay = kCallsPerDay * perCall;
        return (lines + perDay - 1) / perDay;
    };
    long long storeDays = daysFor(storeLines, kStoreLinesPerCall);
    long long logDays = daysFor(logLines, kLogLinesPerCall);
    Calls calls(lastDay(argc, argv) - days{storeDays + logDays - 1});
    {
        Output store(dir / "Modem.dat");
        for (long long left = storeLines; left > 0;)
            left -= calls.write(store, true, int(std::min<long long>(left, kStoreLinesPerCall)));
    }
    calls.startNewDay();
    {
        Output log(dir / "modem.log");
        for (long long left = logLines; left > 0;)
            left -= calls.write(log, false, int(std::min<long long>(left, kLogLinesPerCall)));
    }
    writeText(dir / "Dialmeter.ini", settings(fs::absolute(dir / "modem.log")));
    // The connection the capture appends to the dial lines it stores.
    writeText(dir / "dialup-sim.state", "connected=yes\nname=HomeNet\n");
    return 0;
}
