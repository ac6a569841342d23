/*
 * Decides what a number box shows and stores after its text changes, following a BoxRule. change()
 * settles the text first and converts the outcome for storage second. Settling reads the text,
 * replaces a number outside the range, and answers a refused text with the last accepted one. That
 * fallback lives in m_lastText and m_lastWhole, which accept() updates and remember() loads from a
 * stored value.
 */
#include "settings/NumberBox.h"
#include "settings/Settings.h"

#include "winglue/Numbers.h"
#include "winglue/RuntimeError.h"
#include "winglue/Text.h"

namespace settings {

std::optional<BoxNumber> typedNumber(std::string_view text) {
    text = winglue::trimAny(text, " \t\n\v\f\r");
    if (!winglue::isNumeric(text))
        return std::nullopt;
    const std::optional<double> value = winglue::leadingNumber(text, winglue::OutOfRange::Refuse);
    if (!value)
        return std::nullopt;
    return BoxNumber{*value, winglue::roundedWhole(*value)};
}

std::optional<BoxNumber> storedNumber(std::string_view text) {
    if (!winglue::isNumeric(text))
        return std::nullopt;
    const double value = winglue::leadingNumber(text).value_or(0);
    return BoxNumber{value, winglue::roundedWhole(value)};
}

std::optional<BoxNumber> typedAmount(std::string_view text) {
    // Both errors of feeAmount, 13 for no number and 6 for one too large, become a plain refusal;
    // empty text reads as zero.
    try {
        const double value = double(Settings::feeAmount(text, {}).units()) / double(Money::Scale);
        return BoxNumber{value, winglue::roundedWhole(value)};
    } catch (const winglue::RuntimeError&) {
        return std::nullopt;
    }
}

std::optional<BoxNumber> storedWhole(std::string_view text) {
    std::optional<BoxNumber> number = storedNumber(text);
    // Tests the value before rounding, so 2147483647.4 is refused. The negated form would also
    // refuse a NaN.
    if (number && !(number->value >= INT32_MIN && number->value <= INT32_MAX))
        return std::nullopt;
    return number;
}

int BoxRange::replacement(double value) const {
    if (beyond == Beyond::Zero)
        return 0;
    // Meant for values already found outside the range: whatever is not below the minimum gets the
    // maximum.
    return value < minimum ? minimum : maximum;
}

NumberBox::NumberBox(BoxRule rule) : m_rule(std::move(rule)) {}

BoxChange NumberBox::change(std::string_view text) {
    BoxChange change = settle(text);
    // Converts the settled text, not the typed one, so a replacement or fallback is what gets
    // stored.
    change.stored = stored(change.text);
    return change;
}

std::string NumberBox::shown(std::string_view stored) const {
    if (!m_rule.toShown)
        return std::string(stored);
    return m_rule.toShown(stored).value_or(std::string(stored));
}

std::string NumberBox::stored(std::string_view shown) const {
    if (!m_rule.toStored || shown.empty())
        return std::string(shown);
    return m_rule.toStored(shown).value_or(std::string(shown));
}

BoxChange NumberBox::settle(std::string_view text) {
    if (text.empty() && m_rule.empty == BoxRule::Empty::Kept)
        return {std::string(), false, {}};
    if (text.empty() && m_rule.empty == BoxRule::Empty::Zero)
        return settle("0");
    std::optional<BoxNumber> number = m_rule.read(text);
    if (number && (number->whole || m_rule.keeps == BoxRule::Keeps::Text))
        return accept(std::string(text), *number);
    // A rule that keeps wholes falls back to the rounded number, not to the text as it was typed.
    std::string back = m_rule.keeps == BoxRule::Keeps::Text ? m_lastText : std::to_string(m_lastWhole);
    if (back.empty() && m_rule.empty == BoxRule::Empty::Zero)
        return {settle("0").text, true, {}};
    return {back, true, {}};
}

BoxChange NumberBox::accept(std::string text, const BoxNumber& number) {
    // Recorded before the range check; when that fails, the nested settle overwrites both with the
    // replacement. The replacement must lie within the range itself, or the two methods would call
    // each other without end.
    m_lastText = text;
    m_lastWhole = number.whole.value_or(0);
    if (m_rule.range && !m_rule.range->contains(number.value))
        return settle(std::to_string(m_rule.range->replacement(number.value)));
    return {std::move(text), false, {}};
}

bool NumberBox::remember(std::string_view stored) {
    const std::string text = shown(stored);
    std::optional<BoxNumber> number = m_rule.read(text);
    // An unreadable stored value leaves the earlier fallback in place. A readable one is taken
    // without a range check.
    if (!number)
        return false;
    m_lastText = text;
    m_lastWhole = number->whole.value_or(0);
    return true;
}

BoxRule decimalsRule() {
    return {typedNumber, BoxRule::Empty::Refused, BoxRule::Keeps::Whole, DecimalsRange, {}, {}};
}

BoxRule freeTimeRule() {
    return {typedNumber, BoxRule::Empty::Refused, BoxRule::Keeps::Whole, FreeTimeRange, {}, {}};
}

BoxRule amountRule() {
    return {typedAmount, BoxRule::Empty::Zero, BoxRule::Keeps::Text, std::nullopt, {}, {}};
}

// Differs from amountRule only in that an empty box stays empty instead of turning into "0".
BoxRule usageFeeRule() {
    return {typedAmount, BoxRule::Empty::Kept, BoxRule::Keeps::Text, std::nullopt, {}, {}};
}

// Keeps the text as typed, so a fraction within the range is not rounded away.
BoxRule checkEveryRule() {
    return {storedNumber, BoxRule::Empty::Refused, BoxRule::Keeps::Text, CheckEveryRange, {}, {}};
}

BoxRule keepLastRule() {
    return {storedNumber, BoxRule::Empty::Refused, BoxRule::Keeps::Text, std::nullopt, {}, {}};
}

// Has no range to replace from: storedWhole refuses a number beyond 32 bits, and the last whole
// number returns.
BoxRule connTimerRule() {
    return {storedWhole, BoxRule::Empty::Refused, BoxRule::Keeps::Whole, std::nullopt, {}, {}};
}

} // namespace settings
