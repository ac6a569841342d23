#include "cli/Cli.h"

#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>

namespace cli {

namespace {

bool isPlainLocale(const char* name) {
    return name == nullptr || *name == '\0' || std::strcmp(name, "C") == 0 ||
           std::strcmp(name, "POSIX") == 0 || std::strncmp(name, "C.", 2) == 0;
}

// strftime's date format ("%m/%d/%Y") as a short date form ("MM/dd/yyyy").
std::string shortDateFromStrftime(std::string_view format) {
    std::string result;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            result += format[i];
            continue;
        }
        char code = format[++i];
        bool unpadded = false;
        if (code == '-' && i + 1 < format.size()) {
            unpadded = true;
            code = format[++i];
        }
        switch (code) {
        case 'd':
            result += unpadded ? "d" : "dd";
            break;
        case 'e':
            result += "d";
            break;
        case 'm':
            result += unpadded ? "M" : "MM";
            break;
        case 'Y':
            result += "yyyy";
            break;
        case 'y':
            result += "yy";
            break;
        case 'D':
            result += "MM/dd/yy";
            break;
        default:
            break;
        }
    }
    return result;
}

} // namespace

engine::LocaleConventions localeFromEnvironment() {
    const char* name = std::setlocale(LC_ALL, "");
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (name == nullptr || isPlainLocale(numeric))
        return engine::LocaleConventions::english();

    engine::LocaleConventions locale;
    const std::lconv* conventions = std::localeconv();
    if (*conventions->decimal_point)
        locale.decimalSeparator = conventions->decimal_point;
    locale.groupSeparator = conventions->thousands_sep;
    locale.groupSize =
        *conventions->grouping > 0 && *conventions->grouping != CHAR_MAX ? *conventions->grouping : 0;
    if (locale.groupSeparator.empty())
        locale.groupSize = 0;
    locale.currencySymbol = conventions->currency_symbol;
    bool before = conventions->p_cs_precedes == 1;
    bool spaced = conventions->p_sep_by_space == 1;
    locale.currencyPosition = before ? (spaced ? 2 : 0) : (spaced ? 3 : 1);

    std::string dateFormat = shortDateFromStrftime(nl_langinfo(D_FMT));
    if (!dateFormat.empty()) {
        locale.shortDateFormat = dateFormat;
        size_t separator = dateFormat.find_first_not_of("dMy");
        if (separator != std::string::npos)
            locale.dateSeparator = dateFormat.substr(separator, 1);
    }
    // glibc: the first weekday of the week, 1 = the week's base day (a Sunday in every locale
    // glibc ships), so 1 is Sunday and 2 is Monday.
    int first = *nl_langinfo(_NL_TIME_FIRST_WEEKDAY);
    locale.firstDayOfWeek = std::chrono::weekday{unsigned(first >= 1 && first <= 7 ? first - 1 : 0)};
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    locale.language = messages && std::strncmp(messages, "id", 2) == 0 ? engine::UiLanguage::Indonesian
                                                                       : engine::UiLanguage::English;
    return locale;
}

} // namespace cli
