/*
 * Feeds typed texts to a number box under different rules and checks the text to show, whether the
 * typing was refused, and what the box remembers for the next refusal. A value outside a rule's
 * range can be replaced without counting as a refusal, while a refused text brings back the last
 * accepted value, or the rule's starting text when there is none. A box carries its memory from
 * call to call, so each row gets a new one. The last test covers remembering a text directly and
 * settling stored integers.
 */
#include "settings/NumberBox.h"

#include <gtest/gtest.h>

#include <string>

using namespace settings;

namespace {

// What a box remembers, as the text it would put back.
std::string remembered(const NumberBox& box, const BoxRule& rule) {
    // What is remembered can differ from what is shown: after 7.5 under connTimerRule the box
    // still shows "7.5" but holds 8, while amountRule keeps "17.5" as text.
    return rule.keeps == BoxRule::Keeps::Text ? box.lastText() : std::to_string(box.lastWhole());
}

TEST(NumberBoxTest, EachRuleTakesRefusesAndReplacesTypedTexts) {
    struct Case {
        const char* rule;
        BoxRule (*make)();
        const char* before; // accepted first, as the window's loading does; nullptr: nothing
        const char* typed;
        const char* shown;
        bool refused;
        const char* kept; // what a later refusal puts back
    };
    // The range is compared with the number before rounding: under decimalsRule 4.4 exceeds 4 and
    // is replaced, though it would round to 4, while 3.6 stays on show and is remembered as 4. Out
    // of range, decimalsRule and checkEveryRule go to the nearer end, freeTimeRule to 0.
    const Case cases[] = {
        {"decimals", decimalsRule, "2", "7", "4", false, "4"},
        {"decimals", decimalsRule, "2", "-1", "0", false, "0"},
        {"decimals", decimalsRule, "2", "4.4", "4", false, "4"},
        {"decimals", decimalsRule, "2", "3.6", "3.6", false, "4"}, // within the range: stays as typed
        {"decimals", decimalsRule, "2", "", "2", true, "2"},
        {"decimals", decimalsRule, "2", "x", "2", true, "2"},
        {"decimals", decimalsRule, "2", "1e999", "2", true, "2"}, // beyond a double: no number here
        {"decimals", decimalsRule, "2", "1e-999", "2", true, "2"},
        {"decimals", decimalsRule, "2", "1d2", "2", true, "2"},
        {"decimals", decimalsRule, "2", "\n3 ", "\n3 ", false, "3"}, // any white space around
        {"decimals", decimalsRule, nullptr, "x", "0", true, "0"},
        {"free time", freeTimeRule, "60", "20000", "0", false, "0"},
        {"free time", freeTimeRule, "60", "-5", "0", false, "0"},
        {"free time", freeTimeRule, "60", "10080", "10080", false, "10080"},
        {"free time", freeTimeRule, "60", "2.5", "2.5", false, "2"}, // halves to even
        {"free time", freeTimeRule, "60", "abc", "60", true, "60"},
        {"free time", freeTimeRule, "60", "", "60", true, "60"},
        {"amount", amountRule, "15", "", "0", false, "0"},
        {"amount", amountRule, "15", "12a", "15", true, "15"},
        {"amount", amountRule, "15", "17.5", "17.5", false, "17.5"},
        {"amount", amountRule, nullptr, "12a", "0", true, "0"}, // nothing to put back: "0"
        {"amount", amountRule, "15", "1e20", "15", true, "15"}, // beyond the range of amounts
        {"amount", amountRule, "15", "1000000000000000", "15", true, "15"},
        {"amount", amountRule, "15", "922337203685477", "922337203685477", false, "922337203685477"},
        {"usage fee", usageFeeRule, "0.5", "0.5a", "0.5", true, "0.5"},
        {"usage fee", usageFeeRule, "0.5", "", "", false, "0.5"}, // may stay empty
        {"usage fee", usageFeeRule, nullptr, "a", "", true, ""},
        {"usage fee", usageFeeRule, "0.5", "1e20", "0.5", true, "0.5"}, // beyond the range of amounts
        {"check every", checkEveryRule, "3", "25", "10", false, "10"},
        {"check every", checkEveryRule, "3", "-2", "0", false, "0"},
        {"check every", checkEveryRule, "3", "1e999", "10", false, "10"}, // the tray's test takes any value
        {"check every", checkEveryRule, "3", " 2.5\t", " 2.5\t", false, " 2.5\t"},
        {"check every", checkEveryRule, "3", "\n2", "3", true, "3"}, // spaces and tabs only
        {"check every", checkEveryRule, nullptr, "x", "", true, ""},
        {"keep last", keepLastRule, "3", "250", "250", false, "250"},
        {"keep last", keepLastRule, "3", "a", "3", true, "3"},
        {"keep last", keepLastRule, "3", "", "3", true, "3"},
        {"conn timer", connTimerRule, "5", "7.5", "7.5", false, "8"},
        {"conn timer", connTimerRule, "5", "99999999999", "5", true, "5"}, // no integer read holds it
        {"conn timer", connTimerRule, "5", "2147483647", "2147483647", false, "2147483647"},
        {"conn timer", connTimerRule, "5", "x", "5", true, "5"},
    };
    for (const Case& c : cases) {
        // Printing a std::string quotes and escapes it, so rows typed as "" or "\n3 " can be told
        // apart in a failure.
        SCOPED_TRACE(std::string(c.rule) + ": " + testing::PrintToString(std::string(c.typed)));
        const BoxRule rule = c.make();
        NumberBox box(rule);
        if (c.before) {
            // A refused starting value would make the rest of the row meaningless, so this stops
            // the test.
            ASSERT_FALSE(box.change(c.before).refused);
        }
        const BoxChange change = box.change(c.typed);
        EXPECT_EQ(change.text, c.shown);
        EXPECT_EQ(change.refused, c.refused);
        // The memory is compared before the box is handed its own text below, as that call is a
        // change too.
        EXPECT_EQ(remembered(box, rule), c.kept);
        // What the box shows is settled: handing it over again changes nothing.
        EXPECT_EQ(box.change(change.text).text, change.text);
    }
}

TEST(NumberBoxTest, RememberTakesOnlyNumbersAndRangesSettleStoredValues) {
    // The refused "abc" is not remembered, and "2.50" comes back with its final zero, as text and
    // not as a number.
    NumberBox fee(amountRule());
    EXPECT_FALSE(fee.remember("abc"));
    EXPECT_TRUE(fee.remember("2.50"));
    EXPECT_EQ(fee.change("x").text, "2.50");

    const std::pair<int, int> decimals[] = {{-3, 0}, {0, 0}, {3, 3}, {9, 4}};
    for (auto [stored, settled] : decimals)
        EXPECT_EQ(DecimalsRange.settle(stored), settled) << stored;
    // Above this range a value falls to 0, not to the upper end: 10081 becomes 0, where 9 decimals
    // become 4.
    const std::pair<int, int> freeTimes[] = {{-1, 0}, {0, 0}, {10080, 10080}, {10081, 0}};
    for (auto [stored, settled] : freeTimes)
        EXPECT_EQ(FreeTimeRange.settle(stored), settled) << stored;
}

} // namespace
