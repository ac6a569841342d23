#pragma once

#include "engine/LocaleConventions.h"
#include "settings/Money.h"
#include "settings/NumberBox.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A number format string of the kind the settings hold: "#" a figure written only when needed,
// "0" a figure always written, "," grouping (with the locale's separator and group size), "."
// the decimal separator, written even when no fractional figure follows ("#,##0." writes
// "12,000."). Other characters before or after the placeholders are written where they stand.
// The empty format writes the general form: no grouping, no trailing zeros ("12.5", "3").
// Amounts are rounded to the format's fractional places halves away from zero: this is the
// display rounding, kept apart from the charged rounding.
class NumberFormat {
public:
    NumberFormat() = default; // the general form with "." decimals
    NumberFormat(std::string_view format, const LocaleConventions& locale);

    std::string write(settings::Money value) const;
    // The same into a string the caller keeps, so that writing many amounts allocates nothing.
    void writeTo(std::string& out, settings::Money value) const;
    std::string write(int64_t value) const;
    // The value the written text stands for: rounded like write(), unchanged by the general form.
    settings::Money rounded(settings::Money value) const;
    // Whether the written text is the plain number alone, so that reading it back gives rounded().
    bool writesPlainNumber() const { return m_prefix.empty() && m_suffix.empty(); }

private:
    void writeUnits(std::string& text, bool negative, uint64_t magnitude, int decimals) const;

    bool m_general = true;
    std::string m_prefix, m_suffix;
    bool m_grouping = false;
    bool m_point = false;
    int m_minInteger = 0;
    int m_minFraction = 0;
    int m_maxFraction = 0;
    std::string m_decimalSeparator = ".", m_groupSeparator = ",";
    int m_groupSize = 3;
};

std::string formatNumber(settings::Money value, std::string_view format, const LocaleConventions& locale);
std::string formatNumber(int64_t value, std::string_view format, const LocaleConventions& locale);

// The currency form: exactly `decimals` fractional figures (0 to 4, rounded halves away from
// zero), grouping, leading zero and the symbol where the locale puts them; a negative amount is
// the positive form in parentheses, "($1,234.50)".
std::string formatCurrency(settings::Money value, int decimals, const LocaleConventions& locale);
// The same form added to the end of `text`, figure by figure (the tray writes two amounts a
// second).
void appendCurrency(std::string& text, settings::Money value, int decimals, const LocaleConventions& locale);

// Reads back a number written with the locale's separators by the writers above: blanks around
// it, grouping in the whole part, a decimal separator with or without figures after it, a leading
// or trailing sign, the currency symbol and parentheses for a negative amount are accepted.
// Nothing when the text is empty or not such a number.
std::optional<settings::Money> readNumber(std::string_view text, const LocaleConventions& locale);

// The dialogs' fee boxes read a typed amount with readNumber; its whole number is the amount
// rounded halves to even, none beyond 32 bits.
std::optional<settings::BoxNumber> readFeeNumber(std::string_view text, const LocaleConventions& locale);
// An amount typed in the user's form as the settings hold it: "." decimals, no grouping, symbol
// or parentheses ("1.234,50" gives "1234.50" where "," is the decimal separator); a text the
// settings already read alike stays as typed. Nothing when the text is no amount.
std::optional<std::string> storedAmount(std::string_view text, const LocaleConventions& locale);
// A stored amount in the user's form ("1234.50" gives "1234,50"); nothing when no amount is stored.
std::optional<std::string> shownAmount(std::string_view stored, const LocaleConventions& locale);

// The amount boxes of the main window (monthly fee, budget; a fee entry's usage fee) in the
// user's form; they store the settings' form.
settings::BoxRule amountRule(const LocaleConventions& locale);
settings::BoxRule usageFeeRule(const LocaleConventions& locale);
settings::BoxRule
dialFeeRule(const LocaleConventions& locale); // a price per dial: may stay empty, remembers the text
settings::BoxRule
wholeFeeRule(const LocaleConventions& locale); // an account's fee: may stay empty, remembers the
                                               // whole number (one beyond 32 bits is refused)

} // namespace engine
