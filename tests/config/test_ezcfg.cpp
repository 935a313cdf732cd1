/*
 * Tests EzCfg, a table of key=value pairs that it reads from and writes to files through a file
 * system object. ReadCFG replaces the table with the pairs that a file's lines yield and returns
 * how many there are. GetValue looks a key up without regard to case and decodes escapes. AddToCFG
 * escapes a value and then inserts it or replaces an existing one, and WriteCFG writes CRLF lines
 * in Windows-1252. IsInitialised becomes true after any read, even of a missing file, and after
 * InitCFG or AddToCFG.
 */
#include <gtest/gtest.h>

#include "config/EzCfg.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/ReadFailingFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// In memory the escape byte 0xA5 (written "\245" in file bytes below) is the yen sign, U+00A5.
const std::string kYen = "\xC2\xA5";

class EzCfgTest : public ::testing::Test {
protected:
    // Builds a path inside the temporary folder; the cases rewrite the same default name each
    // time, so every read sees only the bytes just written.
    std::string file(const std::string& name = "test.cfg") const { return dir / name; }

    test::TempDir dir;
    LinuxFileSystem fs;
    // Declared after fs so that fs is already constructed when EzCfg takes it, since members are
    // built in declaration order.
    EzCfg cfg{fs};
};

struct ReadCase {
    const char* name;
    std::string bytes;
    Entries expected;
};

// A line becomes a pair only when it holds exactly one '=' and a value that is not empty once
// spaces are trimmed; tabs are not trimmed and an empty key is accepted. Lines end at CRLF or at a
// lone CR, so in "a=1\nb=2" the LF stays inside the line, two '=' signs remain, and that line
// yields nothing.
TEST_F(EzCfgTest, ReadTakesOnlyLinesWithOneEqualsSignAndAValue) {
    const ReadCase cases[] = {
        {"plain pair", "Key=Value\r\n", {{"Key", "Value"}}},
        {"spaces around dropped", "  Key  =  some value  \r\n", {{"Key", "some value"}}},
        {"no line end at the end", "a=1\r\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"comment at column 0", "// note=1\r\nk=v\r\n", {{"k", "v"}}},
        {"space before the slashes is no comment", " //x=1\r\n", {{"//x", "1"}}},
        {"two equals signs", "a=b=c\r\n", {}},
        {"no equals sign and empty line", "noequals\r\n\r\nk=v\r\n", {{"k", "v"}}},
        {"empty value", "k=\r\n", {}},
        {"value of spaces", "k=   \r\n", {}},
        {"empty key is taken", "=v\r\n", {{"", "v"}}},
        {"tabs are kept", "\tK\t=\tv\t\r\n", {{"\tK\t", "\tv\t"}}},
        {"a lone CR ends a line", "a=1\rb=2\r\n", {{"a", "1"}, {"b", "2"}}},
        {"a lone LF stays in its line", "a=1\nb=2\r\nc=x\ny\r\n", {{"c", "x\ny"}}},
        {"duplicates kept in file order", "k=1\r\nK=2\r\n", {{"k", "1"}, {"K", "2"}}},
        {"escapes stay stored", "x=a\245n\245e\r\n", {{"x", "a" + kYen + "n" + kYen + "e"}}},
        {"Windows-1252 text decoded", "Caf\xE9=\x80\r\n", {{"Caf\xC3\xA9", "\xE2\x82\xAC"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(file(), c.bytes);
        // ReadCFG returns the number of pairs it kept, which is checked against the size of the
        // expected table.
        EXPECT_EQ(cfg.ReadCFG(file()), static_cast<std::int32_t>(c.expected.size()));
        EXPECT_EQ(cfg.Entries(), c.expected);
        EXPECT_TRUE(cfg.IsInitialised());
    }
}

// The stub makes the read fail inside the second line, so that line and the third are lost; the
// first pair survives and the object still counts as initialised.
TEST_F(EzCfgTest, ReadFailingPartWayKeepsOnlyThePairsOfTheLinesBefore) {
    test::WriteFile(file(), "ReadOverwrite=1\r\nFSPath=/games/fsx\r\nBackupPath=/backup\r\n");
    test::ReadFailingFileSystem failing(fs);
    failing.FailReadWithinLine(file(), 2);
    EzCfg partly(failing);

    EXPECT_EQ(partly.ReadCFG(file()), 1);
    EXPECT_EQ(partly.Entries(), (Entries{{"ReadOverwrite", "1"}}));
    EXPECT_EQ(partly.GetValue("fspath"), "");
    EXPECT_TRUE(partly.IsInitialised());
}

// IsInitialised is false before any read; a missing file still initialises the object with an
// empty table, after which GetValue gives "" for text and "0" for a number.
TEST_F(EzCfgTest, MissingFileGivesNothingAndEmptyValues) {
    EXPECT_FALSE(cfg.IsInitialised());
    EXPECT_EQ(cfg.ReadCFG(file("absent.cfg")), 0);
    EXPECT_TRUE(cfg.IsInitialised());
    EXPECT_EQ(cfg.GetValue("fspath"), "");
    EXPECT_EQ(cfg.GetValue("readoverwrite", true), "0");
}

// A file marked hidden or system is read as if it were absent; clearing the attributes with 0 lets
// the same bytes yield their one pair again.
TEST_F(EzCfgTest, HiddenOrSystemFileCountsAsMissing) {
    for (const auto attribute : {AttrHidden, AttrSystem}) {
        SCOPED_TRACE(attribute);
        test::WriteFile(file(), "k=v\r\n");
        ASSERT_TRUE(fs.setAttributes(file(), attribute));
        EXPECT_EQ(cfg.ReadCFG(file()), 0);
        EXPECT_EQ(cfg.GetValue("k"), "");
        ASSERT_TRUE(fs.setAttributes(file(), 0));
        EXPECT_EQ(cfg.ReadCFG(file()), 1);
    }
}

// Each ReadCFG starts from an empty table, so keys from the earlier file are gone, and reading an
// absent file empties the table as well.
TEST_F(EzCfgTest, ReadReplacesWhatTheObjectHeld) {
    test::WriteFile(file("ui.cfg"), "FormBackColor=FF8000\r\n");
    test::WriteFile(file("settings.cfg"), "FSPath=/games/fsx\r\n");
    cfg.ReadCFG(file("ui.cfg"));
    cfg.ReadCFG(file("settings.cfg"));
    EXPECT_EQ(cfg.GetValue("FormBackColor"), "");
    EXPECT_EQ(cfg.GetValue("FSPath"), "/games/fsx");
    EXPECT_EQ(cfg.ReadCFG(file("absent.cfg")), 0);
    EXPECT_TRUE(cfg.Entries().empty());
}

// The requested key is compared whole after case folding and is not trimmed. Of the two spellings
// of FSPath, the first in file order wins, and letters read from Windows-1252 bytes fold as that
// code page folds them.
TEST_F(EzCfgTest, LookUpIgnoresCaseAndTakesTheFirstMatch) {
    test::WriteFile(file(),
                    "FSPath=/first\r\nfspath=/second\r\nK\t=tab\r\n\xC9T\xC9=summer\r\n\x8Cuvre=work\r\n\x9F=y\r\n");
    cfg.ReadCFG(file());
    EXPECT_EQ(cfg.GetValue("fspath"), "/first");
    EXPECT_EQ(cfg.GetValue("FSPATH"), "/first");
    EXPECT_EQ(cfg.GetValue("fspath "), "");  // the name asked for is not trimmed
    EXPECT_EQ(cfg.GetValue("K"), "");        // a tab stays part of the key
    EXPECT_EQ(cfg.GetValue("K\t"), "tab");
    EXPECT_EQ(cfg.GetValue("\xC3\xA9t\xC3\xA9"), "summer");  // accented capitals lower like the code page's
    EXPECT_EQ(cfg.GetValue("\xC5\x93UVRE"), "work");
    EXPECT_EQ(cfg.GetValue("\xC3\xBF"), "y");
    EXPECT_EQ(cfg.GetValue("missing"), "");
}

// Only an escape byte followed by lower-case n or e is decoded, n to CRLF and e to '='. Any other
// following character leaves the escape as it is, so "\245\245n" gives a yen sign followed by
// CRLF.
TEST_F(EzCfgTest, GetValueDecodesEscapesOfLowerCaseLetters) {
    struct Case {
        std::string fileValue;  // Windows-1252 bytes
        std::string expected;
    };
    const Case cases[] = {
        {"a\245nb", "a\r\nb"},      {"x\245ey", "x=y"},
        {"\245n\245n", "\r\n\r\n"}, {"A\245N\245E", "A" + kYen + "N" + kYen + "E"},
        {"\245x", kYen + "x"},      {"\245\245n", kYen + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        test::WriteFile(file(), "k=" + c.fileValue + "\r\n");
        cfg.ReadCFG(file());
        EXPECT_EQ(cfg.GetValue("k"), c.expected);
    }
}

// With true as the second argument, GetValue returns the leading number as text. For example,
// "12abc" gives 12, "&HFF" is read as hexadecimal 255, text with no number gives 0, and a space
// between digits is skipped. Without that argument the stored text comes back unchanged.
TEST_F(EzCfgTest, NumericalValueIsTheLeadingNumber) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"1", "1"},      {"0", "0"},   {"12abc", "12"},   {"&HFF", "255"},   {"abc", "0"},
        {"1.50", "1.5"}, {"-1", "-1"}, {"1e20", "1E+20"}, {"1 000", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::WriteFile(file(), std::string("ReadOverwrite=") + c.stored + "\r\n");
        cfg.ReadCFG(file());
        EXPECT_EQ(cfg.GetValue("readoverwrite", true), c.expected);
        EXPECT_EQ(cfg.GetValue("readoverwrite"), c.stored);
    }
}

// AddToCFG trims both key and value, escapes '=' and CRLF inside the value, and turns a blank
// value into an empty one. WriteCFG converts text to Windows-1252, so Name's two-byte last letter
// becomes one byte. Reading the file back drops the empty value and decodes the escapes.
TEST_F(EzCfgTest, AddEscapesValuesAndWriteGivesExactBytes) {
    EXPECT_TRUE(cfg.AddToCFG("  FSPath ", " D:\\FSX "));
    EXPECT_TRUE(cfg.AddToCFG("Formula", "a=b"));
    EXPECT_TRUE(cfg.AddToCFG("Lines", "one\r\ntwo"));
    EXPECT_TRUE(cfg.AddToCFG("Name", "Caf\xC3\xA9"));
    EXPECT_TRUE(cfg.AddToCFG("Blank", "   "));
    EXPECT_TRUE(cfg.IsInitialised());
    EXPECT_EQ(cfg.Entries(), (Entries{{"FSPath", "D:\\FSX"},
                                      {"Formula", "a" + kYen + "eb"},
                                      {"Lines", "one" + kYen + "ntwo"},
                                      {"Name", "Caf\xC3\xA9"},
                                      {"Blank", ""}}));
    ASSERT_TRUE(cfg.WriteCFG(file()));
    EXPECT_EQ(test::ReadFile(file()),
              "FSPath=D:\\FSX\r\nFormula=a\245eb\r\nLines=one\245ntwo\r\nName=Caf\xE9\r\nBlank=\r\n");

    EzCfg reread(fs);
    EXPECT_EQ(reread.ReadCFG(file()), 4);  // the blank value is dropped on reading
    EXPECT_EQ(reread.GetValue("formula"), "a=b");
    EXPECT_EQ(reread.GetValue("lines"), "one\r\ntwo");
    EXPECT_EQ(reread.GetValue("name"), "Caf\xC3\xA9");
    EXPECT_EQ(reread.GetValue("blank"), "");
}

// A key that matches an existing one in any case replaces only the value, keeping the first
// spelling and the original position.
TEST_F(EzCfgTest, AddReplacesAMatchingKeyAndKeepsItsSpelling) {
    cfg.InitCFG();
    cfg.AddToCFG("FSPath", "/old");
    cfg.AddToCFG("other", "1");
    EXPECT_TRUE(cfg.AddToCFG("fspath", "/new"));
    EXPECT_EQ(cfg.Entries(), (Entries{{"FSPath", "/new"}, {"other", "1"}}));
    ASSERT_TRUE(cfg.WriteCFG(file()));
    EXPECT_EQ(test::ReadFile(file()), "FSPath=/new\r\nother=1\r\n");
}

// A key that is empty after trimming makes AddToCFG return false and leaves the table as it was.
TEST_F(EzCfgTest, AddRefusesAnEmptyName) {
    cfg.AddToCFG("k", "v");
    EXPECT_FALSE(cfg.AddToCFG("   ", "value"));
    EXPECT_FALSE(cfg.AddToCFG("", "value"));
    EXPECT_EQ(cfg.Entries(), (Entries{{"k", "v"}}));
}

// Keys are written as they stand. The empty key read from "=lost" is left out, "a=b" produces a
// line with two '=' signs, and "//c" produces a comment line, so neither of the last two survives
// the next read.
TEST_F(EzCfgTest, KeysAreWrittenUnescapedAndEmptyKeysNotAtAll) {
    test::WriteFile(file(), "=lost\r\nkept=1\r\n");
    cfg.ReadCFG(file());
    cfg.AddToCFG("a=b", "v");
    cfg.AddToCFG("//c", "w");
    ASSERT_TRUE(cfg.WriteCFG(file()));
    EXPECT_EQ(test::ReadFile(file()), "kept=1\r\na=b=v\r\n//c=w\r\n");
    EXPECT_EQ(cfg.ReadCFG(file()), 1);  // both keys are lost on reading back
    EXPECT_EQ(cfg.Entries(), (Entries{{"kept", "1"}}));
}

// InitCFG clears the table but keeps the object initialised, and writing it produces an empty
// file.
TEST_F(EzCfgTest, InitEmptiesTheTable) {
    cfg.AddToCFG("k", "v");
    cfg.InitCFG();
    EXPECT_TRUE(cfg.Entries().empty());
    EXPECT_TRUE(cfg.IsInitialised());
    ASSERT_TRUE(cfg.WriteCFG(file()));
    EXPECT_EQ(test::ReadFile(file()), "");
}

// A value that has no Windows-1252 form makes WriteCFG fail and leaves the old file byte for byte
// as it was. A target whose folder does not exist also fails, and the folder is not created.
TEST_F(EzCfgTest, FailedWriteReportsFalseAndLeavesTheOldFileWhole) {
    const std::string oldBytes = "FSPath=/games/fsx\r\nReadOverwrite=1\r\n";
    test::WriteFile(file(), oldBytes);
    cfg.AddToCFG("FSPath", "/\xE4\xB8\xAD");  // no Windows-1252 form
    EXPECT_FALSE(cfg.WriteCFG(file()));
    EXPECT_EQ(test::ReadFile(file()), oldBytes);

    cfg.InitCFG();
    cfg.AddToCFG("k", "v");
    EXPECT_FALSE(cfg.WriteCFG(dir / "missing-folder/test.cfg"));
    EXPECT_FALSE(test::PathExists(dir / "missing-folder"));
}

}  // namespace
}  // namespace vrx
