/*
 * Checks Ini mostly by comparing the whole file, byte for byte, with what a sequence of writes and
 * deletes should leave, and by reading values back. Each test gets a fresh temporary directory and
 * an Ini pointed at a path there, where no file exists until a test or a write makes one. setFile
 * changes the file without the object knowing, the way an editor would, and file() shows what is
 * on disk. The later tests turn to what surrounds the text: replacement by rename, links, changes
 * between reads, places that cannot be written, and descriptors left open.
 */
#include "winglue/Ini.h"
#include "winglue/RuntimeError.h"

#include "support/ini_temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using winglue::Ini;

namespace {

class IniTest : public ::testing::Test {
protected:
    IniTest() { ini.setIniName(path); }

    void setFile(const std::string& bytes) { IniTempDir::write(path, bytes); }
    std::string file() const { return IniTempDir::read(path); }

    // The order of these three members matters: path asks tmp for its name while it is being
    // initialised, and the constructor body then hands path to ini. Destruction runs backwards, so
    // ini is gone before the directory is.
    IniTempDir tmp;
    std::string path = tmp.file();
    Ini ini;
};

TEST_F(IniTest, MissingFileSectionOrKeyReadsAsDefaultAndCreatesNothing) {
    EXPECT_EQ(ini.ReadINI("General", "LogFile"), "");
    EXPECT_EQ(ini.ReadINIint("General", "PhoCoIndex", 7), 7);
    // This has to stand before setFile, which creates the file; it shows that the two reads above
    // did not create it.
    EXPECT_FALSE(std::filesystem::exists(path));

    setFile("[General]\r\nLogFile=C:\\modem.log\r\n");
    EXPECT_EQ(ini.ReadINI("General", "StartUp"), "");
    // LogFile does exist, but under General, so a lookup that ignored the section would find it.
    EXPECT_EQ(ini.ReadINI("ISP", "LogFile"), "");
    EXPECT_EQ(ini.ReadINIint("ISP", "LogFile", -3), -3);
    EXPECT_EQ(ini.IniName(), path);
}

TEST_F(IniTest, WritesBuildTheFileInOrderWithCrLfAndAnEmptyLineBetweenSections) {
    ini.WriteINI("General", "LogFile", "C:\\Windows\\ModemLog.txt");
    ini.WriteINI("General", "DecNumber", "2");
    ini.WriteINI("1", "Name", "Default");
    // This returns to General after [1] was written, so the line has to go into the middle of the
    // file instead of at its end.
    ini.WriteINI("General", "StartUp", "Today");
    EXPECT_EQ(file(), "[General]\r\n"
                      "LogFile=C:\\Windows\\ModemLog.txt\r\n"
                      "DecNumber=2\r\n"
                      "StartUp=Today\r\n"
                      "\r\n"
                      "[1]\r\n"
                      "Name=Default\r\n");
    EXPECT_EQ(ini.ReadINI("General", "LogFile"), "C:\\Windows\\ModemLog.txt");
    EXPECT_EQ(ini.ReadINIint("General", "DecNumber", 0), 2);
}

TEST_F(IniTest, NamesMatchIgnoringCaseAndBlanksAndAWriteReplacesInPlace) {
    setFile("; settings\r\n[General]\r\nLogFile=old\r\nDecNumber=2\r\n\r\n[1]\r\nName=Default\r\n");
    // The file's own spelling survives: "logFile" finds the line LogFile=old, and only the text
    // after the "=" changes.
    ini.WriteINI("general", "logFile", "new");
    ini.WriteINI(" 1", " name ", "Sunday");
    EXPECT_EQ(file(), "; settings\r\n[General]\r\nLogFile=new\r\nDecNumber=2\r\n\r\n[1]\r\nName=Sunday\r\n");
    EXPECT_EQ(ini.ReadINI("GENERAL", "LOGFILE"), "new");
    EXPECT_EQ(ini.ReadINI(" 1 ", "Name"), "Sunday");
}

TEST_F(IniTest, NewKeyGoesAfterTheLastLineOfItsSectionBeforeTheSeparator) {
    // The file ends without a line break, so the write to B must finish the line b=1 before it can
    // add d=4.
    setFile("[A]\r\na=1\r\n\r\n[B]\r\nb=1");
    ini.WriteINI("A", "c", "3");
    ini.WriteINI("B", "d", "4");
    EXPECT_EQ(file(), "[A]\r\na=1\r\nc=3\r\n\r\n[B]\r\nb=1\r\nd=4\r\n");
}

TEST_F(IniTest, DeleteKeyAndDeleteSection) {
    setFile("[A]\r\na=1\r\nb=2\r\n\r\n[B]\r\nx=1\r\n\r\n[C]\r\ny=2\r\n");
    // The section comes first and the key second, and both ignore case here: "a" finds [A] and "A"
    // finds the line a=1.
    ini.DeliniKey("a", "A");
    EXPECT_EQ(file(), "[A]\r\nb=2\r\n\r\n[B]\r\nx=1\r\n\r\n[C]\r\ny=2\r\n");
    // The empty line after x=1 goes with the section, so [A] and [C] stay one empty line apart.
    ini.DeliniSec("b");
    EXPECT_EQ(file(), "[A]\r\nb=2\r\n\r\n[C]\r\ny=2\r\n");
    EXPECT_EQ(ini.ReadINI("B", "x"), "");
    // Deleting what is not there leaves the file alone.
    ini.DeliniKey("A", "zz");
    ini.DeliniSec("Nope");
    EXPECT_EQ(file(), "[A]\r\nb=2\r\n\r\n[C]\r\ny=2\r\n");
    // A section appended after a deleted last section reuses the empty line already there.
    ini.DeliniSec("C");
    ini.WriteINI("D", "z", "1");
    EXPECT_EQ(file(), "[A]\r\nb=2\r\n\r\n[D]\r\nz=1\r\n");
}

TEST_F(IniTest, DeleteTakesEveryCopyOfADuplicatedKeyOrSection) {
    // Here are two sections of one name, [A] and [a], and the first holds the key twice, as k and
    // K. Deleting the key takes both copies in the first section but leaves k=3 in the second.
    setFile("[A]\r\nk=1\r\nx=0\r\nK=2\r\n[B]\r\nb=1\r\n[a]\r\nk=3\r\n");
    ini.DeliniKey("A", "k");
    EXPECT_EQ(file(), "[A]\r\nx=0\r\n[B]\r\nb=1\r\n[a]\r\nk=3\r\n");
    // k=3 is still in the file, but a read looks only in the first section of a name.
    EXPECT_EQ(ini.ReadINI("A", "k"), "");
    // Unlike the key delete, this takes the later [a] as well, so only [B] remains.
    ini.DeliniSec("A");
    EXPECT_EQ(file(), "[B]\r\nb=1\r\n");
}

struct IntCase {
    const char* stored;
    int32_t expected;
};

TEST_F(IniTest, ReadIniIntReadsTheLeadingWholeNumberLikeThePlatform) {
    // Text that is present but has no number gives 0 and not the default, as "abc" shows.
    // Enclosing quotes go before the number is read. Large numbers wrap to 32 bits: 4294967297 is
    // 2^32 + 1 and gives 1, while 2147483648 is 2^31 and gives INT32_MIN.
    const IntCase cases[] = {
        {"42", 42},     {" 42", 42},       {"12.50", 12},       {"-5", -5},
        {"+7", 7},      {"1440.75", 1440}, {"abc", 0},          {"42abc", 42},
        {"\"17\"", 17}, {"4294967297", 1}, {"-4294967297", -1}, {"2147483648", INT32_MIN},
    };
    for (const IntCase& c : cases) {
        ini.WriteINI("S", "k", c.stored);
        // No case expects 99, so a wrong fall back to the default cannot pass unnoticed.
        EXPECT_EQ(ini.ReadINIint("S", "k", 99), c.expected) << "stored " << c.stored;
    }
    ini.WriteINI("S", "k", "");
    EXPECT_EQ(ini.ReadINIint("S", "k", 99), 99) << "an empty value reads as the default";
    ini.WriteINI("S", "k", "   ");
    EXPECT_EQ(ini.ReadINIint("S", "k", 99), 99) << "so does one of blanks only";
}

TEST_F(IniTest, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFileBehind) {
    ini.WriteINI("General", "LogFile", "a");
    const auto modeBefore = std::filesystem::status(path).permissions();
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ini.WriteINI("General", "LogFile", "b");
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A file renamed over the old one exists beside it until that moment, so the inode numbers
    // must differ; writing in place would keep the number.
    EXPECT_NE(before.st_ino, after.st_ino) << "a new file was renamed into place";
    EXPECT_EQ(std::filesystem::status(path).permissions(), modeBefore);
    for (const auto& entry : std::filesystem::directory_iterator(tmp.dir())) {
        const std::string name = entry.path().filename().string();
        // The lock file may stay after a write. Any other name in the directory counts as a
        // leftover.
        EXPECT_TRUE(name == "Dialmeter.ini" || name == ".Dialmeter.ini.lock") << name;
    }
}

// A file as a person might edit it, read the way the desktop's profile functions read it.
const std::string kHandWritten = "; written by hand\r\n"
                                 "orphan=before any section\r\n"
                                 "  [ General ]  \r\n"
                                 "  LogFile  =  C:\\My Logs\\modem.log  \r\n"
                                 "Quoted=\"  padded  \"\r\n"
                                 "Single='x'\r\n"
                                 "Mismatched=\"x'\r\n"
                                 "NoEquals\r\n"
                                 ";Commented=1\r\n"
                                 "Dup=first\r\n"
                                 "dup=second\r\n"
                                 "Tabs=\tvalue\t\r\n"
                                 "Empty=\r\n"
                                 "Pair=a=b\r\n"
                                 "Semi=;not a comment\r\n"
                                 "Latin=caf\xe9 \xff\r\n"
                                 "[general]\r\n"
                                 "Second=ignored, only the first section of a name counts\r\n"
                                 "[Lf]\nA=1\nB=2\n"
                                 "[Cr]\rC=3\r"
                                 "[NoClose\r\nK=v\r\n"
                                 "[Closed] trailing text\r\nT=t";

struct ReadCase {
    const char* section;
    const char* key;
    std::string expected;
};

TEST_F(IniTest, HandWrittenFileReadsLikeThePlatform) {
    setFile(kHandWritten);
    // The first match wins: Dup gives "first" although dup=second follows, and Second is missing
    // because it stands under a repeated [general]. A value starts after the first "=", so Pair
    // keeps a=b. Quotes go only as a matching pair. A lone LF or a lone CR ends a line too, and a
    // header without its closing bracket still opens a section.
    const ReadCase cases[] = {
        {"General", "LogFile", "C:\\My Logs\\modem.log"},
        {"General", "Quoted", "padded  "}, // quotes go, then the caller's trim takes the leading spaces
        {"General", "Single", "x"},
        {"General", "Mismatched", "\"x'"},
        {"General", "NoEquals", ""},
        {"General", ";Commented", ""},
        {"General", "Dup", "first"},
        {"General", "Tabs", "value"},
        {"General", "Empty", ""},
        {"General", "Pair", "a=b"},
        {"General", "Semi", ";not a comment"},
        {"General", "Latin", "caf\xe9 \xff"},
        {"General", "Second", ""},
        {"General", "orphan", ""},
        {"Lf", "B", "2"},
        {"Cr", "C", "3"},
        {"NoClose", "K", "v"},
        {"Closed", "T", "t"},
        {"\tGeneral", "LogFile", ""}, // callers' names lose spaces only
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(ini.ReadINI(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
}

TEST_F(IniTest, WriteChangesOnlyTheLineItReplacesOrAdds) {
    setFile(kHandWritten);
    ini.WriteINI("GENERAL", "DUP", "third");
    ini.WriteINI("lf", "C", "new");
    std::string expected = kHandWritten;
    // "Dup=first" is nine characters long. The later dup=second must stay as it was, since a write
    // changes the copy that reads find.
    expected.replace(expected.find("Dup=first"), 9, "Dup=third");
    // The lines of [Lf] end in a bare LF. The added line ends in CR LF all the same, and its
    // neighbours keep their own endings.
    expected.insert(expected.find("[Cr]"), "C=new\r\n");
    EXPECT_EQ(file(), expected);
    EXPECT_EQ(ini.ReadINI("General", "Dup"), "third");
    EXPECT_EQ(ini.ReadINI("Lf", "C"), "new");
}

TEST_F(IniTest, AByteOrderMarkDoesNotHideTheFirstSection) {
    // The mark's three bytes stand in front of the "[", so the first line is a header only once
    // they are skipped; the write below must still keep them.
    setFile("\xEF\xBB\xBF[General]\r\nLogFile=x\r\n");
    EXPECT_EQ(ini.ReadINI("General", "LogFile"), "x");
    ini.WriteINI("General", "LogFile", "y");
    EXPECT_EQ(file(), "\xEF\xBB\xBF[General]\r\nLogFile=y\r\n");
}

TEST_F(IniTest, ValuesAreBytesKeptExactly) {
    const std::string value = std::string("  caf\xe9\x01\x80\xff \"q\" ", 14);
    ini.WriteINI("S", "k", value);
    EXPECT_EQ(file(), "[S]\r\nk=" + value + "\r\n");
    // The read drops two leading spaces and one trailing space, taking 14 bytes to 11. The quotes
    // stay because they do not enclose the whole value.
    EXPECT_EQ(ini.ReadINI("S", "k"), std::string("caf\xe9\x01\x80\xff \"q\"", 11));
}

TEST_F(IniTest, ReadIniCutsAValueAt255Characters) {
    // The letter changes at 250, so a correct cut at 255 ends in exactly five b's.
    const std::string longValue = std::string(250, 'a') + std::string(50, 'b');
    ini.WriteINI("S", "k", longValue);
    EXPECT_EQ(ini.ReadINI("S", "k"), longValue.substr(0, 255));
    EXPECT_EQ(file(), "[S]\r\nk=" + longValue + "\r\n") << "the file keeps the whole value";
}

TEST_F(IniTest, AValueWithALineBreakCannotReachIntoOtherSettings) {
    ini.WriteINI("General", "LogFile", "C:\\modem.log");
    // Written as given, the text after the first CR LF would stand in the file as lines of its
    // own. Only the part before the break is expected back.
    ini.WriteINI("General", "StartUp", "Today\r\n[General]\r\nLogFile=elsewhere");
    // The explicit length keeps the NUL inside the value; a plain literal would already end at "a"
    // before reaching WriteINI.
    ini.WriteINI("General", "Name", std::string_view("a\0b", 3));
    EXPECT_EQ(ini.ReadINI("General", "LogFile"), "C:\\modem.log");
    EXPECT_EQ(ini.ReadINI("General", "StartUp"), "Today");
    EXPECT_EQ(ini.ReadINI("General", "Name"), "a");
}

TEST_F(IniTest, EmptyNamesReadAsMissingAndWriteNothing) {
    ini.WriteINI("", "k", "v");
    ini.WriteINI("S", "  ", "v");
    EXPECT_FALSE(std::filesystem::exists(path));
    // The file really contains an empty section name and an empty key, and reads must still not
    // match them.
    setFile("[]\r\nk=v\r\n[S]\r\n=w\r\n");
    EXPECT_EQ(ini.ReadINI("", "k"), "");
    EXPECT_EQ(ini.ReadINI("S", ""), "");
}

TEST_F(IniTest, ReadsFollowEditsOfTheFileByHand) {
    setFile("[S]\r\nk=1\r\n");
    EXPECT_EQ(ini.ReadINI("S", "k"), "1");
    setFile("[S]\r\nk=22\r\n"); // same inode, new size
    EXPECT_EQ(ini.ReadINI("S", "k"), "22");
    // An editor saving a new file under the name, with the same size.
    IniTempDir::write(tmp.file("saved.tmp"), "[S]\r\nk=33\r\n");
    std::filesystem::rename(tmp.file("saved.tmp"), path);
    EXPECT_EQ(ini.ReadINI("S", "k"), "33");
    std::filesystem::remove(path);
    EXPECT_EQ(ini.ReadINI("S", "k"), "");
    // The file returns after being absent, so the object must not hold on to the missing state
    // either.
    setFile("[S]\r\nk=44\r\n");
    EXPECT_EQ(ini.ReadINI("S", "k"), "44");
}

TEST_F(IniTest, ReadsFollowALinkThatComesToPointElsewhere) {
    // Both targets have the same size and are reached by the same path, so only the file behind
    // the link tells them apart.
    IniTempDir::write(tmp.file("a.ini"), "[S]\r\nk=a\r\n");
    IniTempDir::write(tmp.file("b.ini"), "[S]\r\nk=b\r\n");
    std::filesystem::create_symlink(tmp.file("a.ini"), path);
    EXPECT_EQ(ini.ReadINI("S", "k"), "a");
    std::filesystem::remove(path);
    std::filesystem::create_symlink(tmp.file("b.ini"), path);
    EXPECT_EQ(ini.ReadINI("S", "k"), "b");
}

TEST_F(IniTest, WritesGoWhereTheFileLinkPoints) {
    const std::string real = tmp.file("real.ini");
    IniTempDir::write(real, "[S]\r\nk=1\r\n");
    std::filesystem::create_symlink(real, path);
    ini.WriteINI("S", "k", "2");
    // A rename onto the link's own name would turn it into a plain file and leave real.ini at k=1.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(IniTempDir::read(real), "[S]\r\nk=2\r\n");
}

TEST_F(IniTest, AWriteWhereNothingCanBeWrittenFailsSilentlyAndChangesNothing) {
    const std::string missingDir = (tmp.dir() / "no such dir" / "Dialmeter.ini").string();
    ini.setIniName(missingDir);
    // The write and the delete report nothing; an exception escaping from either would itself fail
    // the test.
    ini.WriteINI("S", "k", "v");
    ini.DeliniSec("S");
    EXPECT_EQ(ini.ReadINI("S", "k"), "");
    EXPECT_FALSE(std::filesystem::exists(tmp.dir() / "no such dir"));
}

} // namespace

namespace {
std::size_t openDescriptors() {
    std::size_t count = 0;
    // The listing holds a descriptor of its own while it runs. That adds the same to every count,
    // so only the difference between two counts has a meaning.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}
} // namespace

TEST_F(IniTest, ObjectsThatReadAndWriteLeaveNoDescriptorOpen) {
    setFile("[General]\r\nKey=value\r\n");
    const std::size_t before = openDescriptors();
    for (int i = 0; i < 1000; ++i) {
        // A new object each pass, destroyed at the end of the loop body, so even one descriptor
        // left per object would add up to a thousand.
        Ini reader;
        reader.setIniName(path);
        ASSERT_EQ(reader.ReadINI("General", "Key"), "value");
        // Ten of the passes also write, which replaces the file, so later readers open a different
        // one.
        if (i % 100 == 0)
            reader.WriteINI("General", "Other", std::to_string(i));
        (void)reader.generation();
    }
    EXPECT_EQ(openDescriptors(), before);
}
