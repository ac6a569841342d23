#include "sessionstore/LineReader.h"
#include "sessionstore/StoreReader.h"
#include "testsupport/TempDir.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    sessionstore::LineReader reader(text);
    for (std::string_view line; reader.next(line);)
        lines.emplace_back(line);
    return lines;
}

// The reader reads through a buffer of 256 KiB: a line, or its CR LF, cut by the buffer's end
// comes out whole, as does a line longer than the buffer and a last line without a line end.
TEST(StoreReader, LinesAcrossTheBufferEndComeOutWhole) {
    constexpr std::size_t buffer = 256 * 1024;
    testsupport::TempDir tmp;
    for (int shift : {-3, -2, -1, 0, 1, 2}) {
        std::string text = std::string(buffer + std::size_t(shift + 3) - 5, 'a') + "\r\n" +
                           "09-01-2000 21:15:07.33 - Hanging up the modem.\r\n" +
                           std::string(buffer + 10, 'b') + "\n" + "last line";
        testsupport::TempDir::write(tmp.dir() / "Modem.dat", text);
        sessionstore::StoreReader reader(tmp.dir() / "Modem.dat");
        std::vector<std::string> lines;
        for (std::string_view line; reader.next(line);)
            lines.emplace_back(line);
        EXPECT_EQ(lines, linesOf(text)) << shift;
        EXPECT_EQ(reader.bytesRead(), text.size()) << shift;
    }
}

TEST(StoreReader, MissingStoreIsErrorFiftyThree) {
    testsupport::TempDir tmp;
    try {
        sessionstore::StoreReader reader(tmp.dir() / "Modem.dat");
        FAIL() << "no error";
    } catch (const winglue::RuntimeError& error) {
        EXPECT_EQ(error.number(), 53);
    }
}

} // namespace
