#include "sessionstore/LineReader.h"
#include "sessionstore/StoreReader.h"
#include "testsupport/TempDir.h"
#include "winglue/FileReplace.h"
#include "winglue/RuntimeError.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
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

// Lines end at LF, CR LF, or, in a store without a single LF, at CR. A CR inside a line of a CR LF
// store stays in it, also in the first line and when the first LF comes after the reader's buffer.
TEST(StoreReader, ReadsLinesEndedByCrLfOrCrAlone) {
    const std::string a = "09-01-2000 21:15:07.33 - Send: ATDT1";
    const std::string b = "09-01-2000 21:15:30.12 - Connection established.";
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {a + "\n" + b + "\n", {a, b}},
        {a + "\r\n" + b + "\r\n", {a, b}},
        {a + "\r" + b + "\r", {a, b}},
        {a + "\r" + b, {a, b}},
        {a + "\r\r" + b + "\r\n", {a + "\r\r" + b}},
        {a + "x\ry\r\n" + b + "\r\n", {a + "x\ry", b}},
        {a + "\r" + std::string(300 * 1024, 'z') + "\r\n" + b, {a + "\r" + std::string(300 * 1024, 'z'), b}},
        {a + "\r" + std::string(300 * 1024, 'z') + "\r" + b, {a, std::string(300 * 1024, 'z'), b}},
        // Lines over three buffers and more, at CR alone and at CR LF.
        {a + "\r" + std::string(700 * 1024, 'z') + "\r" + b, {a, std::string(700 * 1024, 'z'), b}},
        {a + "\r\n" + std::string(700 * 1024, 'z') + "\r\n" + b, {a, std::string(700 * 1024, 'z'), b}},
        {a + "\r\n\r\n" + b, {a, "", b}},
        {"\r\n" + a, {"", a}},
        {a + "\r\n" + b + "x\ry\n", {a, b + "x\ry"}}, // a store of CR LF lines keeps a CR inside a line
    };
    testsupport::TempDir tmp;
    for (const Case& c : cases) {
        testsupport::TempDir::write(tmp.dir() / "Modem.dat", c.text);
        sessionstore::StoreReader reader(tmp.dir() / "Modem.dat");
        std::vector<std::string> lines;
        for (std::string_view line; reader.next(line);)
            lines.emplace_back(line);
        EXPECT_EQ(lines, c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(reader.bytesRead(), c.text.size());
        // The capture's reader of a text in memory cuts it the same way.
        EXPECT_EQ(linesOf(c.text), c.lines) << testing::PrintToString(c.text);
    }
}

// A FIFO, a directory or a device in the store's place is refused at once, with the reason.
TEST(StoreReader, RefusesWhatIsNoRegularFile) {
    testsupport::TempDir tmp;
    ASSERT_EQ(::mkfifo((tmp.dir() / "fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(tmp.dir() / "dir");
    const std::pair<std::filesystem::path, std::string> cases[] = {{tmp.dir() / "fifo", "Not a regular file"},
                                                                   {tmp.dir() / "dir", "Is a directory"},
                                                                   {"/dev/null", "Not a regular file"}};
    for (const auto& [path, reason] : cases) {
        try {
            sessionstore::StoreReader reader(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const winglue::FileError& error) {
            EXPECT_EQ(error.number(), 75);
            EXPECT_EQ(error.reason(), reason);
            EXPECT_NE(error.description().find(reason), std::string::npos) << error.description();
        }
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
