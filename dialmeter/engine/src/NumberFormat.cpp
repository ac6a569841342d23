#include "engine/NumberFormat.h"

#include "winglue/RuntimeError.h"
#include "winglue/Text.h"

#include <algorithm>
#include <limits>

namespace engine {

using settings::BoxNumber;
using settings::BoxRule;
using settings::Money;

namespace {

bool isPlaceholder(char c) {
    return c == '#' || c == '0' || c == ',' || c == '.';
}

constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000};

uint64_t magnitudeOf(int64_t value) {
    return value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
}

} // namespace

NumberFormat::NumberFormat(std::string_view format, const LocaleConventions& locale)
    : m_decimalSeparator(locale.decimalSeparator), m_groupSeparator(locale.groupSeparator),
      m_groupSize(locale.groupSize) {
    size_t first = 0;
    while (first < format.size() && !isPlaceholder(format[first]))
        ++first;
    size_t end = format.size();
    while (end > first && !isPlaceholder(format[end - 1]))
        --end;
    std::string_view body = format.substr(first, end - first);
    // A format without figure placeholders (never written by the programs) falls back to the
    // general form rather than hiding the amount.
    if (body.find_first_of("#0") == std::string_view::npos)
        return;
    m_general = false;
    m_prefix = format.substr(0, first);
    m_suffix = format.substr(end);

    size_t point = body.find('.');
    m_point = point != std::string_view::npos;
    std::string_view whole = body.substr(0, point);
    std::string_view fraction = m_point ? body.substr(point + 1) : std::string_view();

    m_grouping = whole.find(',') != std::string_view::npos;
    size_t firstZero = whole.find('0');
    if (firstZero != std::string_view::npos)
        m_minInteger = int(std::count_if(whole.begin() + firstZero, whole.end(),
                                         [](char c) { return c == '#' || c == '0'; }));
    for (char c : fraction) {
        if (c == '#' || c == '0')
            ++m_maxFraction;
        if (c == '0')
            m_minFraction = m_maxFraction;
    }
}

Money NumberFormat::rounded(Money value) const {
    return m_general ? value : value.roundHalfAway(std::min(m_maxFraction, 4));
}

std::string NumberFormat::write(Money value) const {
    std::string text;
    writeTo(text, value);
    return text;
}

void NumberFormat::writeTo(std::string& out, Money value) const {
    out.clear();
    if (m_general) {
        out = value.toString();
        if (size_t point = out.find('.'); point != std::string::npos)
            out.replace(point, 1, m_decimalSeparator);
        return;
    }
    Money shown = rounded(value);
    writeUnits(out, shown.units() < 0, magnitudeOf(shown.units()), 4);
}

std::string NumberFormat::write(int64_t value) const {
    if (m_general)
        return std::to_string(value);
    std::string text;
    writeUnits(text, value < 0, magnitudeOf(value), 0);
    return text;
}

void NumberFormat::writeUnits(std::string& text, bool negative, uint64_t magnitude, int scale) const {
    // Built figure by figure into one string: the search writes three amounts for every row.
    char whole[24];
    int wholeCount = 0;
    for (uint64_t rest = magnitude / kPowers[scale]; rest != 0; rest /= 10)
        whole[wholeCount++] = char('0' + rest % 10);
    while (wholeCount < std::min(m_minInteger, 24))
        whole[wholeCount++] = '0';
    const bool grouped = m_grouping && m_groupSize > 0 && !m_groupSeparator.empty();

    if (negative && magnitude != 0)
        text += '-';
    text += m_prefix;
    for (int i = wholeCount - 1; i >= 0; --i) {
        text += whole[i];
        if (grouped && i > 0 && i % m_groupSize == 0)
            text += m_groupSeparator;
    }
    if (m_point)
        text += m_decimalSeparator;
    // The fractional figures up to the format's places, trailing zeros beyond its "0"s dropped.
    uint64_t fraction = magnitude % kPowers[scale];
    int places = 0, kept = 0;
    char figures[32];
    for (int place = 1; place <= m_maxFraction && place <= 32; ++place) {
        char figure = place <= scale ? char('0' + fraction / kPowers[scale - place] % 10) : '0';
        figures[places++] = figure;
        if (figure != '0' || place <= m_minFraction)
            kept = places;
    }
    text.append(figures, size_t(kept));
    text += m_suffix;
}

std::string formatNumber(Money value, std::string_view format, const LocaleConventions& locale) {
    return NumberFormat(format, locale).write(value);
}

std::string formatNumber(int64_t value, std::string_view format, const LocaleConventions& locale) {
    return NumberFormat(format, locale).write(value);
}

std::string formatCurrency(Money value, int decimals, const LocaleConventions& locale) {
    std::string text;
    appendCurrency(text, value, decimals, locale);
    return text;
}

void appendCurrency(std::string& text, Money value, int decimals, const LocaleConventions& locale) {
    decimals = std::clamp(decimals, 0, 4);
    const Money rounded = value.roundHalfAway(decimals);
    const uint64_t magnitude = magnitudeOf(rounded.units());
    const bool negative = rounded.units() < 0;
    // Positions: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"; any other as 0.
    const int position = locale.currencyPosition;
    const bool symbolFirst = position != 1 && position != 3;
    const bool spaced = position == 2 || position == 3;
    if (negative)
        text += '(';
    if (symbolFirst) {
        text += locale.currencySymbol;
        if (spaced)
            text += ' ';
    }
    // The figures go in as runs between the separators: the tray writes two amounts at every
    // tick of a call.
    const uint64_t wholePart = magnitude / Money::Scale;
    if (wholePart != 0 || locale.leadingZero || decimals == 0) {
        char figures[20];
        char* const end = std::end(figures);
        char* first = end;
        uint64_t rest = wholePart;
        do {
            *--first = char('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        const size_t count = size_t(end - first);
        const bool grouped = locale.groupSize > 0 && !locale.groupSeparator.empty();
        const size_t group = grouped ? size_t(locale.groupSize) : count;
        const size_t lead = count % group == 0 ? group : count % group;
        text.append(first, lead);
        for (first += lead; first != end; first += group) {
            text += locale.groupSeparator;
            text.append(first, group);
        }
    }
    if (decimals > 0) {
        text += locale.decimalSeparator;
        char places[4];
        uint64_t fraction = magnitude % Money::Scale / kPowers[4 - decimals];
        for (int place = decimals - 1; place >= 0; --place) {
            places[place] = char('0' + fraction % 10);
            fraction /= 10;
        }
        text.append(places, size_t(decimals));
    }
    if (!symbolFirst) {
        if (spaced)
            text += ' ';
        text += locale.currencySymbol;
    }
    if (negative)
        text += ')';
}

namespace {

// The number of a text in the locale's form as a plain decimal text ("-1234.50"), nothing when
// the text is no such number.
std::optional<std::string> plainNumber(std::string_view text, const LocaleConventions& locale) {
    text = winglue::trimBlanks(text);
    bool parenthesised = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        parenthesised = true;
        text = winglue::trimBlanks(text.substr(1, text.size() - 2));
    }
    bool signSeen = false, negative = false, symbolSeen = false;
    const std::string_view symbol = locale.currencySymbol;
    for (int pass = 0; pass < 2 && !text.empty(); ++pass) {
        if (!signSeen && (text.front() == '-' || text.front() == '+')) {
            signSeen = true;
            negative = text.front() == '-';
            text = winglue::trimBlanks(text.substr(1));
        } else if (!signSeen && text.back() == '-') {
            signSeen = negative = true;
            text = winglue::trimBlanks(text.substr(0, text.size() - 1));
        }
        if (!symbolSeen && !symbol.empty() && text.starts_with(symbol)) {
            symbolSeen = true;
            text = winglue::trimBlanks(text.substr(symbol.size()));
        } else if (!symbolSeen && !symbol.empty() && text.ends_with(symbol)) {
            symbolSeen = true;
            text = winglue::trimBlanks(text.substr(0, text.size() - symbol.size()));
        }
    }
    if (parenthesised && signSeen)
        return std::nullopt;

    std::string plain = negative || parenthesised ? "-" : "";
    bool anyFigure = false, seenDecimal = false;
    const std::string_view decimal = locale.decimalSeparator;
    const std::string_view group = locale.groupSeparator;
    while (!text.empty()) {
        if (text.front() >= '0' && text.front() <= '9') {
            anyFigure = true;
            plain += text.front();
            text.remove_prefix(1);
        } else if (!seenDecimal && !decimal.empty() && text.starts_with(decimal)) {
            seenDecimal = true;
            plain += '.';
            text.remove_prefix(decimal.size());
        } else if (!seenDecimal && anyFigure && !group.empty() && text.starts_with(group)) {
            text.remove_prefix(group.size());
        } else {
            return std::nullopt;
        }
    }
    if (!anyFigure)
        return std::nullopt;
    return plain;
}

bool pointDecimals(const LocaleConventions& locale) {
    return locale.decimalSeparator == ".";
}

} // namespace

std::optional<Money> readNumber(std::string_view text, const LocaleConventions& locale) {
    const std::optional<std::string> plain = plainNumber(text, locale);
    if (!plain)
        return std::nullopt;
    return Money::parse(*plain);
}

std::optional<std::string> storedAmount(std::string_view text, const LocaleConventions& locale) {
    try {
        // Where the decimal point is the settings' own, their form is the user's too.
        if (pointDecimals(locale) && Money::parse(text))
            return std::string(text);
        std::optional<std::string> plain = plainNumber(text, locale);
        if (!plain || !Money::parse(*plain))
            return std::nullopt;
        return plain;
    } catch (const winglue::RuntimeError&) {
        return std::nullopt; // beyond the range of amounts
    }
}

std::optional<std::string> shownAmount(std::string_view stored, const LocaleConventions& locale) {
    std::optional<Money> amount;
    try {
        amount = Money::parse(stored);
    } catch (const winglue::RuntimeError&) {
    }
    if (!amount)
        return std::nullopt;
    if (pointDecimals(locale))
        return std::string(stored);
    const std::string_view trimmed = winglue::trimBlanks(stored);
    // A plain stored text keeps its figures ("250.50"); another form is written anew.
    std::string text = trimmed.find_first_not_of("+-0123456789.") == std::string_view::npos
                           ? std::string(trimmed)
                           : amount->toString();
    if (const size_t point = text.find('.'); point != std::string::npos)
        text.replace(point, 1, locale.decimalSeparator);
    return text;
}

namespace {

// The reading of an amount box: the user's form, and where the settings' form agrees with it,
// that too (an exponent, "1e2").
settings::BoxRule localAmountRule(const LocaleConventions& locale, BoxRule::Empty empty,
                                  BoxRule::Keeps keeps) {
    return {[locale](std::string_view text) {
                std::optional<BoxNumber> number = readFeeNumber(text, locale);
                if (!number && pointDecimals(locale))
                    number = settings::typedAmount(text);
                return number;
            },
            empty,
            keeps,
            std::nullopt,
            [locale](std::string_view text) { return storedAmount(text, locale); },
            [locale](std::string_view stored) { return shownAmount(stored, locale); }};
}

} // namespace

BoxRule amountRule(const LocaleConventions& locale) {
    return localAmountRule(locale, BoxRule::Empty::Zero, BoxRule::Keeps::Text);
}

BoxRule usageFeeRule(const LocaleConventions& locale) {
    return localAmountRule(locale, BoxRule::Empty::Kept, BoxRule::Keeps::Text);
}

std::optional<BoxNumber> readFeeNumber(std::string_view text, const LocaleConventions& locale) {
    std::optional<Money> amount;
    try {
        amount = readNumber(text, locale);
    } catch (const winglue::RuntimeError&) {
        // Beyond the range of amounts no reader could take it: no number for the box either.
        return std::nullopt;
    }
    if (!amount)
        return std::nullopt;
    BoxNumber number{double(amount->units()) / double(Money::Scale), std::nullopt};
    const int64_t whole = amount->roundHalfEven(0).units() / Money::Scale;
    if (whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())
        number.whole = int32_t(whole);
    return number;
}

BoxRule dialFeeRule(const LocaleConventions& locale) {
    return localAmountRule(locale, BoxRule::Empty::Kept, BoxRule::Keeps::Text);
}

BoxRule wholeFeeRule(const LocaleConventions& locale) {
    return localAmountRule(locale, BoxRule::Empty::Kept, BoxRule::Keeps::Whole);
}

} // namespace engine
