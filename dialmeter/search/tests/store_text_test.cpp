/*
 * Runs tables of byte strings through the check for UTF-8 and the two decoders that turn store
 * bytes into UTF-8 text. The tables pin one rule: bytes that are valid UTF-8 throughout stay as
 * they are, otherwise each byte is read as one Windows-1252 character.
 */
#include "search/StoreText.h"

#include <gtest/gtest.h>

using namespace search;

TEST(StoreText, Utf8IsCheckedStrictly) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    };
    // Overlong forms spend more bytes than the value needs: C0 AF would give 2F, which fits in
    // one. F4 8F BF BF is U+10FFFF, so F4 90 80 80 is the first value past the end.
    const Case cases[] = {
        {"ascii", "Dialing.-HomeNet", true},
        {"two bytes", "Caf\xc3\xa9", true},
        {"three bytes", "\xe2\x82\xac", true},
        {"four bytes", "\xf0\x9f\x98\x80", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"latin-1 byte", "Caf\xe9", false},
        {"overlong two bytes", "\xc0\xaf", false},
        {"overlong C1", "\xc1\xbf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"overlong four bytes", "\xf0\x8f\xbf\xbf", false},
        {"surrogate", "\xed\xa0\x80", false},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false},
        {"F5", "\xf5\x80\x80\x80", false},
        {"FF", "\xff", false},
        {"cut short", "ab\xe2\x82", false},
        {"lone continuation", "\x80", false},
        {"bad continuation", "\xe2\x28\xa1", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.name;
}

TEST(StoreText, OtherBytesAreWindows1252) {
    struct Case {
        std::string bytes, text;
    };
    // A byte without a Windows-1252 character becomes U+FFFD, written EF BF BD.
    const Case cases[] = {
        {"HomeNet", "HomeNet"},
        {"Caf\xc3\xa9", "Caf\xc3\xa9"}, // UTF-8 stays as it is
        {"Caf\xe9", "Caf\xc3\xa9"},     // Latin-1 range
        {"\x80 5", "\xe2\x82\xac 5"},   // the euro sign
        {"\x93quoted\x94", "\xe2\x80\x9cquoted\xe2\x80\x9d"},
        {"\x81", "\xef\xbf\xbd"},                         // unassigned
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // a surrogate is not UTF-8
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeStoreText(c.bytes), c.text) << c.bytes;
}

// The start of a line is decoded as the whole line is: a byte that is not UTF-8 far on makes its
// first characters Windows-1252 too.
TEST(StoreText, StartIsDecodedAsTheWholeText) {
    struct Case {
        std::string bytes;
        // Counts characters, not bytes: 1 keeps all four bytes of an emoji, and 40 on a text of
        // seven gives the whole text.
        std::size_t characters;
        std::string text;
    };
    // The space after \xa9 ends the hex escape; a letter a to f there would be taken into it.
    const Case cases[] = {
        {"HomeNet", 4, "Home"},
        {"HomeNet", 40, "HomeNet"},
        {"Caf\xc3\xa9 au lait", 4, "Caf\xc3\xa9"},
        {"\xf0\x9f\x98\x80\xf0\x9f\x98\x80", 1, "\xf0\x9f\x98\x80"},
        {"\xc3\xa9 and then \xff", 1, "\xc3\x83"},
        {"Caf\xe9 au lait", 4, "Caf\xc3\xa9"},
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeStoreTextStart(c.bytes, c.characters), c.text) << c.bytes;
}
