#pragma once

// The rules of the number boxes of both programs' windows: what a box does with each change of
// its text. A window only hands the new text to its box's rule, beeps when the rule refuses it,
// shows the text the rule settles on and writes what it stores.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// A number as a box reads it: its value, and the whole number the box remembers of it (rounded
// halves to even; none when the reader cannot keep it).
struct BoxNumber {
    double value = 0;
    std::optional<std::int32_t> whole;
};
// How a box reads its text: nothing when the text is no number.
using BoxReader = std::function<std::optional<BoxNumber>(std::string_view)>;

// The main program's numeric test on a typed text: the shared number shape with any ASCII white
// space around it, and a finite value. The whole number stays within 32 bits.
std::optional<BoxNumber> typedNumber(std::string_view text);
// The tray's: the shared numeric test (spaces and tabs around, any value, "1e999" is above every
// limit) and the leading number rounded within 32 bits, as the tray reads its stored settings.
std::optional<BoxNumber> storedNumber(std::string_view text);

// An amount box's: the text read as every reader of a fee or budget key reads it
// (Settings::feeAmount), so that a box takes only what can be stored; an amount beyond the range
// of amounts is no number here.
std::optional<BoxNumber> typedAmount(std::string_view text);
// The tray's test for a whole number kept in 32 bits: storedNumber, without the values beyond
// that range.
std::optional<BoxNumber> storedWhole(std::string_view text);

// The range of a box's spin buttons and what a value beyond it becomes: the limit it passed, or 0.
struct BoxRange {
    enum class Beyond { Limit, Zero };
    int minimum = 0;
    int maximum = 0;
    Beyond beyond = Beyond::Limit;
    bool contains(double value) const { return value >= minimum && value <= maximum; }
    // What a box shows instead of a value outside the range: the limit passed, or 0.
    int replacement(double value) const;
    // A whole number as the box would leave it: itself within the range, otherwise its replacement.
    int settle(int value) const { return contains(value) ? value : replacement(value); }
};
inline constexpr BoxRange DecimalsRange{0, 4, BoxRange::Beyond::Limit};     // money decimals
inline constexpr BoxRange FreeTimeRange{0, 10080, BoxRange::Beyond::Zero};  // one week of minutes or seconds
inline constexpr BoxRange CheckEveryRange{0, 10, BoxRange::Beyond::Limit};  // the tray's Timer, seconds
inline constexpr BoxRange LastConnectRange{0, 30, BoxRange::Beyond::Limit}; // the tray's CheckConnection

// How a box's text and the settings' text of the same number turn into one another (an amount
// typed with the user's decimal separator is stored with "."): nothing when the text is no such
// number.
using BoxTranslation = std::function<std::optional<std::string>(std::string_view)>;

struct BoxRule {
    // What the empty text does: refused like any text that is no number, left in the box without
    // being remembered, or replaced by "0".
    enum class Empty { Refused, Kept, Zero };
    // What the box remembers of an accepted text and puts back after a refusal.
    enum class Keeps { Text, Whole };
    BoxReader read;
    Empty empty = Empty::Refused;
    Keeps keeps = Keeps::Text;
    std::optional<BoxRange> range;
    // The settings' form of a text the box shows, and the box's form of a stored text; without
    // them both are the same text.
    BoxTranslation toStored;
    BoxTranslation toShown;
};

// What one change of a box's text comes to.
struct BoxChange {
    std::string text;     // what the box shows now
    bool refused = false; // the text was no number: beep; the box shows its last accepted value
    std::string stored;   // the text in the settings' form, what a box that stores it writes
};

// A box's rule with the value it last accepted (at first the empty text and 0).
class NumberBox {
public:
    explicit NumberBox(BoxRule rule);

    // A number is remembered and, beyond the range, replaced; any other text is refused and the
    // last accepted value put back (an empty text put back becomes "0" where the empty text
    // does). The text returned needs no further change.
    BoxChange change(std::string_view text);
    // Takes a stored value, in the box's form, as the last accepted value when the box reads it
    // as a number. Whether it did.
    bool remember(std::string_view stored);
    // A stored text in the box's form, and a text of the box in the settings' form; a text that
    // is no number of the box's kind stays as it stands.
    std::string shown(std::string_view stored) const;
    std::string stored(std::string_view shown) const;

    const std::string& lastText() const { return m_lastText; }
    std::string lastStored() const { return stored(m_lastText); }
    std::int32_t lastWhole() const { return m_lastWhole; }

private:
    BoxChange settle(std::string_view text);
    BoxChange accept(std::string text, const BoxNumber& number);

    BoxRule m_rule;
    std::string m_lastText;
    std::int32_t m_lastWhole = 0;
};

// The boxes of the main window's option pages.
BoxRule decimalsRule(); // number of decimals: refused when empty, 0 to 4, remembers the whole number
BoxRule freeTimeRule(); // free time: refused when empty, 0 to 10080 (0 beyond), the whole number
BoxRule amountRule();   // monthly fee, budget: an amount, "0" when empty, remembers the text
BoxRule usageFeeRule(); // a fee entry's usage fee: an amount, may stay empty, remembers the text
// The tray's options dialog.
BoxRule checkEveryRule(); // Timer: refused when empty, 0 to 10, remembers the text
BoxRule keepLastRule();   // KeepLast: refused when empty, remembers the text
BoxRule connTimerRule();  // DisconnectAfter: refused when empty or beyond 32 bits, the whole number

} // namespace settings
