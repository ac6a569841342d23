#include "engine/Report.h"

#include "engine/NumberFormat.h"
#include "winglue/RuntimeError.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const char* const kRule = "---------------------------------";

Money amount(const std::string& label, const LocaleConventions& locale, ReportForm form) {
    std::optional<Money> value = readNumber(label, locale);
    if (!value) {
        if (form == ReportForm::OnScreen && label.find_first_not_of(" \t") == std::string::npos)
            return Money();
        throw winglue::RuntimeError(13);
    }
    return *value;
}

[[noreturn]] void fail(int error, const std::string& fileName) {
    int number = 75;
    if (error == ENOENT || error == ENOTDIR)
        number = 76;
    else if (error == ENOSPC || error == EDQUOT)
        number = 61;
    throw winglue::RuntimeError(number, winglue::RuntimeError::standardDescription(number) + ": " + fileName);
}

// Writes every byte, retrying short writes; false with errno set on failure.
bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

} // namespace

ReportFigures reportFigures(const ReportValues& v, const LocaleConventions& locale, ReportForm form) {
    ReportFigures figures{v.from, v.to, v.calls, v.hours, {}, {}, {}, {}, {}, v.decimals};
    figures.phoneMonthly = amount(v.phoneMonthly, locale, form);
    figures.phoneUsage = amount(v.phoneUsage, locale, form);
    figures.ispMonthly = amount(v.ispMonthly, locale, form);
    figures.ispUsage = amount(v.ispUsage, locale, form);
    figures.total = amount(v.total, locale, form);
    return figures;
}

std::vector<std::string> reportLines(const ReportFigures& f, const LocaleConventions& locale,
                                     ReportForm form) {
    auto money = [&](Money value) { return formatCurrency(value, f.decimals, locale); };
    std::vector<std::string> lines = {
        "PHONE USAGE REPORT.",
        kRule,
        "Periode: " + f.from + " to " + f.to,
        "",
        "Total call: " + std::to_string(f.calls),
    };
    if (form == ReportForm::OnScreen)
        lines.push_back("Total Hour: " + f.hours);
    lines.insert(lines.end(), {
                                  "",
                                  "PHONE.",
                                  "Monthly fee: " + money(f.phoneMonthly),
                                  "Usage fee:   " + money(f.phoneUsage),
                                  "",
                                  "ISP.",
                                  "Monthly fee: " + money(f.ispMonthly),
                                  "Usage fee:   " + money(f.ispUsage),
                                  "",
                                  "T O T A L:   " + money(f.total),
                              });
    return lines;
}

std::string reportText(const ReportFigures& figures, const LocaleConventions& locale) {
    // A line break before every line, each text line indented by four blanks.
    std::string text;
    for (const std::string& line : reportLines(figures, locale, ReportForm::OnScreen))
        text += line.empty() ? "\r\n" : "\r\n    " + line;
    return text;
}

std::string reportText(const ReportValues& v, const LocaleConventions& locale) {
    return reportText(reportFigures(v, locale, ReportForm::OnScreen), locale);
}

std::vector<std::string> reportFileLines(const ReportValues& v, const LocaleConventions& locale) {
    return reportLines(reportFigures(v, locale, ReportForm::File), locale, ReportForm::File);
}

void SaveReport(const std::string& fileName, const ReportValues& values, const LocaleConventions& locale) {
    if (fileName.empty())
        throw winglue::RuntimeError(52, winglue::RuntimeError::standardDescription(52) + ": \"\"");
    // Every amount is read before the file is touched, so an unreadable label leaves no
    // half-written report behind.
    SaveReport(fileName, reportFigures(values, locale, ReportForm::File), locale);
}

void SaveReport(const std::string& fileName, const ReportFigures& figures, const LocaleConventions& locale) {
    namespace fs = std::filesystem;
    if (fileName.empty())
        throw winglue::RuntimeError(52, winglue::RuntimeError::standardDescription(52) + ": \"\"");

    std::string bytes;
    for (const std::string& line : reportLines(figures, locale, ReportForm::File))
        bytes += line + "\r\n";

    // Replace the file a link points to, not the link.
    fs::path target = fileName;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::read_symlink(target, ec);
        if (!ec)
            target = resolved.is_absolute() ? resolved : target.parent_path() / resolved;
    }
    if (fs::is_directory(target, ec))
        fail(EISDIR, fileName);

    static std::atomic<unsigned> serial{0};
    const fs::path directory = target.has_parent_path() ? target.parent_path() : fs::path(".");
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += '.';
        name += std::to_string(::getpid());
        name += '.';
        name += std::to_string(serial++);
        name += ".tmp";
        temporary = directory / name;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && (errno != EEXIST || attempt > 100))
            fail(errno, fileName);
    }
    struct stat existing;
    if (::stat(target.c_str(), &existing) == 0)
        ::fchmod(fd, existing.st_mode & 07777);

    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        fail(error, fileName);
    }
}

} // namespace engine
