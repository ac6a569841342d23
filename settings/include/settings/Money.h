#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// An amount of money as a signed count of ten-thousandths (four decimals). Never a double:
// every rounding is explicit and happens where the costing rules name it.
class Money {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money whole(int64_t amount) { return Money(checkedMul(amount, Scale)); }

    constexpr int64_t units() const { return m_units; }
    constexpr bool isZero() const { return m_units == 0; }

    // Arithmetic is checked: a result beyond the range of amounts throws winglue::RuntimeError 6
    // "Overflow" and never wraps.
    constexpr Money operator-() const { return Money(checkedSub(0, m_units)); }
    constexpr Money operator+(Money other) const { return Money(checkedAdd(m_units, other.m_units)); }
    constexpr Money operator-(Money other) const { return Money(checkedSub(m_units, other.m_units)); }
    constexpr Money& operator+=(Money other) {
        m_units = checkedAdd(m_units, other.m_units);
        return *this;
    }
    constexpr Money& operator-=(Money other) {
        m_units = checkedSub(m_units, other.m_units);
        return *this;
    }
    // Exact product with a whole number (a rate per second times seconds).
    constexpr Money operator*(int64_t factor) const { return Money(checkedMul(m_units, factor)); }
    constexpr auto operator<=>(const Money&) const = default;

    // this × numerator ÷ denominator, computed exactly and rounded once to four decimals,
    // halves to even. denominator must not be 0.
    Money mulDiv(int64_t numerator, int64_t denominator) const;

    // Rounded to 0..4 decimals: halves to even (the charged rounding), or halves away from zero
    // (the way a number format writes an amount).
    Money roundHalfEven(int decimals) const;
    Money roundHalfAway(int decimals) const;

    // Plain decimal text with "." and no grouping, trailing zeros dropped: "12.5", "-3", "0".
    std::string toString() const;

    // Strict reading of a settings amount: a number text, blanks around it allowed; empty or
    // non-numeric text gives nothing. More than four decimals are rounded halves to even.
    static std::optional<Money> parse(std::string_view text);
    // Lenient reading: the leading decimal number of the text, 0 when it has none.
    static Money parseLenient(std::string_view text);

private:
    constexpr explicit Money(int64_t units) : m_units(units) {}

    [[noreturn]] static void overflow();
    static constexpr int64_t checkedAdd(int64_t a, int64_t b) {
        int64_t result = 0;
        if (__builtin_add_overflow(a, b, &result))
            overflow();
        return result;
    }
    static constexpr int64_t checkedSub(int64_t a, int64_t b) {
        int64_t result = 0;
        if (__builtin_sub_overflow(a, b, &result))
            overflow();
        return result;
    }
    static constexpr int64_t checkedMul(int64_t a, int64_t b) {
        int64_t result = 0;
        if (__builtin_mul_overflow(a, b, &result))
            overflow();
        return result;
    }
    int64_t m_units = 0;
};

} // namespace settings
