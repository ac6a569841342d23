#pragma once

#include <chrono>
#include <string>

namespace engine {

enum class UiLanguage { English, Indonesian };

// The user's regional conventions, as one value: the programs fill it from the desktop's locale,
// tests fix it. Nothing in the engine reads global locale state.
struct LocaleConventions {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    int groupSize = 3;       // figures per group; 0 for no grouping
    bool leadingZero = true; // "0.5" rather than ".5"

    std::string currencySymbol = "$";
    // Where the symbol stands in a positive amount: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
    // Negative amounts are written in parentheses around that form.
    int currencyPosition = 0;

    // Short date form with d, dd, M, MM, yy, yyyy placeholders, e.g. "M/d/yyyy" or "dd/MM/yyyy".
    std::string shortDateFormat = "M/d/yyyy";
    std::string dateSeparator = "/";
    std::chrono::weekday firstDayOfWeek = std::chrono::Sunday;
    UiLanguage language = UiLanguage::English;

    // United States English: "," grouping, "." decimals, "$1", Sunday first.
    static LocaleConventions english();
    // Indonesian: "." grouping, "," decimals, "Rp1", dd/MM/yyyy, Monday first.
    static LocaleConventions indonesian();
};

} // namespace engine
