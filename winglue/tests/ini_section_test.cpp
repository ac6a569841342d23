#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include "support/ini_temp_dir.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using winglue::Ini;
using winglue::RuntimeError;

namespace {

class IniSectionTest : public ::testing::Test {
protected:
    IniSectionTest() { ini.setIniName(path); }

    void setFile(const std::string& bytes) { IniTempDir::write(path, bytes); }
    std::string file() const { return IniTempDir::read(path); }

    IniTempDir tmp;
    std::string path = tmp.file();
    Ini ini;
};

std::string padded(std::string text) {
    text.resize(256, '\0');
    return text;
}

int errorNumber(const std::function<void()>& call) {
    try {
        call();
    } catch (const RuntimeError& e) {
        return e.number();
    }
    return 0;
}

TEST_F(IniSectionTest, ReadSecGivesTheSectionLinesNulSeparatedIn256Characters) {
    setFile("[A]\r\n a=1 \r\nb = 2\r\n; note\r\nnoequals\r\n\r\n[B]\r\nc=3\r\n");
    EXPECT_EQ(ini.ReadSec("a"), padded(std::string("a=1\0b = 2\0noequals\0", 19)));
    EXPECT_EQ(ini.ReadSec("Missing"), std::string(256, '\0'));
    std::filesystem::remove(path);
    EXPECT_EQ(ini.ReadSec("A"), std::string(256, '\0'));
}

TEST_F(IniSectionTest, ReadSecCutsALongSectionAndStillEndsItWithTwoNuls) {
    std::string lines;
    std::string entries;
    for (int i = 10; i < 40; ++i) {
        const std::string line = "Key" + std::to_string(i) + "=value";
        lines += line + "\r\n";
        entries += line + '\0';
    }
    setFile("[Long]\r\n" + lines);
    const std::string section = ini.ReadSec("Long");
    ASSERT_EQ(section.size(), 256u);
    EXPECT_EQ(section.substr(0, 254), entries.substr(0, 254));
    EXPECT_EQ(section.substr(254), std::string(2, '\0'));
}

TEST_F(IniSectionTest, EnumKeyWalksTheEntriesAndFlagsTheLastOnce) {
    setFile("[S]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(ini.EnumKey("S", 0), "a=1");
    EXPECT_FALSE(ini.iEOF());
    EXPECT_EQ(ini.EnumKey("S", 1), "b=2");
    EXPECT_TRUE(ini.iEOF());
    EXPECT_FALSE(ini.iEOF()) << "each True is seen once";
    EXPECT_EQ(ini.EnumKey("S", 2), "") << "past the end lies the NUL fill";
    EXPECT_TRUE(ini.iEOF());
}

TEST_F(IniSectionTest, EnumKeyPastTheBufferIsInvalidArgument) {
    setFile("[S]\r\na=1\r\nb=2\r\n");
    // "a=1\0b=2\0" takes 8 characters; every later position is an empty entry up to the 256th.
    EXPECT_EQ(ini.EnumKey("S", 249), "");
    EXPECT_EQ(errorNumber([&] { ini.EnumKey("S", 250); }), 5);
    EXPECT_EQ(errorNumber([&] { ini.EnumKey("S", -1); }), 5);
    EXPECT_EQ(ini.EnumKey("Missing", 255), "");
    EXPECT_EQ(errorNumber([&] { ini.EnumKey("Missing", 256); }), 5);
}

struct CountCase {
    const char* file;
    bool bSection;
    const char* section;
    int32_t expected;
};

TEST_F(IniSectionTest, CountScansTheFileLineByLine) {
    const char* const separated = "[A]\r\na=1\r\n;c\r\n\r\n[B]\r\nb=1\r\nb2=2\r\n\r\n[C]\r\nc=1";
    const char* const joined = "[A]\r\na=1\r\n[B]\r\nb=1\r\n";
    const CountCase cases[] = {
        {separated, true, "", 3},
        {separated, false, "A", 2}, // comment lines count too
        {separated, false, "B", 2},
        {separated, false, "C", 1}, // the last line needs no line end
        {separated, false, "b", 0}, // the header compare is case-sensitive
        {separated, false, "D", 0},
        {joined, false, "A", 3}, // without an empty line the count runs into the next section
        {"[A]\ra=1\rb=2\r", false, "A", 2},
        {"[A]\na=1\n[B]\n", true, "", 0}, // LF alone does not end a line here
        {"", true, "", 0},
    };
    for (const CountCase& c : cases) {
        setFile(c.file);
        EXPECT_EQ(ini.Count(c.bSection, c.section), c.expected)
            << testing::PrintToString(std::string(c.file)) << " " << c.bSection << " " << c.section;
    }
}

TEST_F(IniSectionTest, CountOfAMissingFileIsFileNotFound) {
    EXPECT_EQ(errorNumber([&] { ini.Count(true); }), 53);
    EXPECT_EQ(errorNumber([&] { ini.Count(false, "A"); }), 53);
}

TEST_F(IniSectionTest, WriteSecCreatesAMissingFileWithTheSection) {
    ini.WriteSec("S", "a=1\r\nb=2");
    EXPECT_EQ(file(), "[S]\r\na=1\r\nb=2\r\n");
    EXPECT_EQ(ini.ReadINI("s", "B"), "2");
}

TEST_F(IniSectionTest, WriteSecReplacesTheWholeSectionInPlace) {
    setFile("[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=1\r\n");
    ini.WriteSec("a", "p=1\r\nq=2\r\n");
    EXPECT_EQ(file(), "[A]\r\np=1\r\nq=2\r\n\r\n[B]\r\nz=1\r\n");
    ini.WriteSec("B", std::string_view("m=1\0n=2\0\0ignored", 16));
    EXPECT_EQ(file(), "[A]\r\np=1\r\nq=2\r\n\r\n[B]\r\nm=1\r\nn=2\r\n");
    ini.WriteSec("C", "c=3\r\n");
    EXPECT_EQ(file(), "[A]\r\np=1\r\nq=2\r\n\r\n[B]\r\nm=1\r\nn=2\r\n\r\n[C]\r\nc=3\r\n");
    ini.WriteSec("A", "");
    EXPECT_EQ(file(), "[A]\r\n\r\n[B]\r\nm=1\r\nn=2\r\n\r\n[C]\r\nc=3\r\n");
}

TEST_F(IniSectionTest, WriteSecOnAnEmptyFileNeedsAKeyValuePairEndedByCrLf) {
    for (const char* bad : {"a=1", "noequals\r\n", "a\r\nb=1", ""}) {
        std::filesystem::remove(path);
        EXPECT_EQ(errorNumber([&] { ini.WriteSec("S", bad); }), 5)
            << testing::PrintToString(std::string(bad));
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(file(), "") << "nothing is written but the empty file";
    }
    // On a file with content the same text is written as it is.
    setFile("[T]\r\nt=1\r\n");
    ini.WriteSec("S", "a=1");
    EXPECT_EQ(file(), "[T]\r\nt=1\r\n\r\n[S]\r\na=1\r\n");
}

TEST_F(IniSectionTest, WriteSecWhereTheFileCannotBeCreatedIsAPathError) {
    ini.setIniName((tmp.dir() / "no such dir" / "Dialmeter.ini").string());
    EXPECT_EQ(errorNumber([&] { ini.WriteSec("S", "a=1\r\n"); }), 75);
}

} // namespace
