/*
 * Writes a three-line store to disk and reads it back until next returns false. Only the first
 * line's length differs between cases, which moves the point where the reader's buffer ends.
 */
#include "search/StoreReader.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace search;

// The reader fills a buffer of 256 KiB at a time; lines that straddle its end come out whole.
TEST(StoreReader, LinesAcrossTheBufferBoundaryComeOutWhole) {
    constexpr std::size_t kBuffer = 256 * 1024;
    struct Case {
        const char* name;
        std::size_t firstLength; // of the first line; its line end follows
    };
    // The line end adds two bytes to firstLength. With kBuffer - 100 the second line starts 98
    // bytes before the boundary and is the one cut; with kBuffer - 2 the LF is the buffer's last
    // byte.
    const Case cases[] = {
        {"line cut in the middle", kBuffer - 100},
        {"CR last in the buffer, LF first in the next", kBuffer - 1},
        {"line end exactly at the boundary", kBuffer - 2},
        {"line longer than the buffer", kBuffer * 2 + 7},
    };
    for (const Case& c : cases) {
        StoreFixture fixture;
        const std::string first(c.firstLength, 'a');
        const std::string second = "09-01-2000 10:00:00.00 - " + std::string(300, 'b');
        {
            // The block closes the stream, so the file is complete before the reader opens it.
            std::ofstream out(fixture.store(), std::ios::binary);
            out << first << "\r\n"
                << second << "\r\n"
                << "last line without an end";
        }
        StoreReader reader(fixture.store());
        std::string_view line;
        ASSERT_TRUE(reader.next(line)) << c.name;
        EXPECT_EQ(line, first) << c.name;
        ASSERT_TRUE(reader.next(line)) << c.name;
        EXPECT_EQ(line, second) << c.name;
        ASSERT_TRUE(reader.next(line)) << c.name;
        EXPECT_EQ(line, "last line without an end") << c.name;
        EXPECT_FALSE(reader.next(line)) << c.name;
        EXPECT_EQ(reader.bytesRead(), reader.size()) << c.name;
    }
}
