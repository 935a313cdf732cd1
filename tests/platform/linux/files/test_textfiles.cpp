/*
 * Checks how LinuxFileSystem reads and writes text files. On disk each byte is one Windows-1252
 * character and lines end in CR LF; in memory lines are UTF-8 strings without their ends. A read
 * splits at CR or CR LF, keeps a lone LF inside the line, and uses complete to say whether it
 * reached the end. A write replaces the file through a temporary that is renamed into place,
 * keeping the mode, the raw DOS attribute text and any link at the name, while an append adds one
 * line. Tests that crash on purpose or set a file size limit run in a child through EXPECT_EXIT.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/OpenCue.h"
#include "platform/linux/PlatformFiles.h"
#include "platform/TextLines.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::ReadFile;
using test::WriteFile;

// Each test gets a fresh temporary folder and file system object; file names a settings.cfg inside
// it, which a test may or may not create.
class TextFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    LinuxFileSystem fs;
    std::string file = dir / "settings.cfg";
};

// Writes bytes 0 to 255, without CR and LF, as one CR LF line. Reading must map 0x80 to € and 0xFF
// to ÿ, and writing the read lines back must give the same 256 bytes, so every byte here survives
// both directions.
TEST_F(TextFiles, EveryByteValueRoundTripsThroughAFile) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    }
    bytes += "\r\n";
    WriteFile(file, bytes);

    const auto text = fs.readTextLines(file);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->complete);
    ASSERT_EQ(text->lines.size(), 1u);
    EXPECT_NE(text->lines[0].find("€"), std::string::npos);
    EXPECT_NE(text->lines[0].find("ÿ"), std::string::npos);

    const std::string copy = dir / "copy.cfg";
    ASSERT_EQ(fs.writeTextFile(copy, text->lines), WriteResult::Ok);
    EXPECT_EQ(ReadFile(copy), bytes);
}

TEST_F(TextFiles, LinesEndAtCrOrCrLfButNotAtALoneLf) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    // Worked: in "cr then crlf" the first CR ends "a", the CR LF after it ends an empty line, and
    // "b" is the unended last line. In "lf before cr" the LF stays in "a\n" and the CR ends that
    // line.
    const Case cases[] = {
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"cr", "a\rb\r", {"a", "b"}},
        {"lone lf stays", "a\nb\r\n", {"a\nb"}},
        {"only lf", "\n", {"\n"}},
        {"one line", "a\r\n", {"a"}},
        {"last line without end", "a\r\nb", {"a", "b"}},
        {"no end at all", "a", {"a"}},
        {"empty file", "", {}},
        {"one empty line", "\r\n", {""}},
        {"cr then crlf", "a\r\r\nb", {"a", "", "b"}},
        {"lf before cr", "a\n\rb", {"a\n", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(file, c.bytes);
        const auto text = fs.readTextLines(file);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->lines, c.lines);
    }
}

TEST_F(TextFiles, WritesEachLineWithCrLf) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string bytes;
    };
    // The latin case shows the encoding: ü is written as byte 0xFC and € as 0x80, with each line
    // followed by CR LF. No lines make an empty file.
    const Case cases[] = {
        {"two lines", {"FSPath=C:\\FSX", "norbackup="}, "FSPath=C:\\FSX\r\nnorbackup=\r\n"},
        {"no lines", {}, ""},
        {"one empty line", {""}, "\r\n"},
        {"latin text", {"Zürich €"}, "Z\xFCrich \x80\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fs.writeTextFile(file, c.lines), WriteResult::Ok);
        EXPECT_EQ(ReadFile(file), c.bytes);
    }
    // Only the one name is left after all the writes, so none of them left a temporary behind.
    EXPECT_EQ(test::ListNames(dir.path()), std::vector<std::string>{"settings.cfg"});
}

TEST_F(TextFiles, AppendCreatesTheFileThenAddsLines) {
    const std::string history = dir / "history.txt";
    // The first append finds no file and creates it; the ä in the second line becomes the single
    // byte 0xE4.
    ASSERT_EQ(fs.appendTextLine(history, "first"), WriteResult::Ok);
    ASSERT_EQ(fs.appendTextLine(history, "zweite Zeile ä"), WriteResult::Ok);
    EXPECT_EQ(ReadFile(history), "first\r\nzweite Zeile \xE4\r\n");
}

TEST_F(TextFiles, UnencodableTextIsRefusedAndNothingIsWritten) {
    WriteFile(file, "old\r\n");
    // Ω has no Windows-1252 byte, so the whole write is refused before anything is replaced, and
    // "fine" is not written either. A lone 0xC3 is an unfinished UTF-8 sequence and is refused the
    // same way.
    EXPECT_EQ(fs.writeTextFile(file, {"fine", "Ωmega"}), WriteResult::Unencodable);
    EXPECT_EQ(fs.appendTextLine(file, "\xC3"), WriteResult::Unencodable);
    EXPECT_EQ(ReadFile(file), "old\r\n");

    const std::string missing = dir / "new.cfg";
    // For a file that does not exist, a refusal must leave neither an empty file nor a temporary.
    EXPECT_EQ(fs.writeTextFile(missing, {"中"}), WriteResult::Unencodable);
    EXPECT_EQ(fs.appendTextLine(missing, "中"), WriteResult::Unencodable);
    EXPECT_FALSE(test::PathExists(missing));
    EXPECT_EQ(test::ListNames(dir.path()), std::vector<std::string>{"settings.cfg"});
}

TEST_F(TextFiles, ReadOnlyFilesAreNotWrittenEvenByRoot) {
    WriteFile(file, "old\r\n");
    // With mode 0444 both the write and the append fail. The test name asks for this even under
    // root, whom mode bits do not stop, and the last check shows the attempted replace left no
    // temporary.
    test::SetMode(file, 0444);
    EXPECT_EQ(fs.writeTextFile(file, {"new"}), WriteResult::Failed);
    EXPECT_EQ(fs.appendTextLine(file, "more"), WriteResult::Failed);
    EXPECT_EQ(ReadFile(file), "old\r\n");
    EXPECT_TRUE(test::TemporariesIn(dir.path()).empty());
}

TEST_F(TextFiles, FoldersAreNeitherReadNorWritten) {
    test::MakeDirs(dir / "folder");
    // A folder, and a name that does not exist, give no text at all rather than empty text.
    EXPECT_FALSE(fs.readTextLines(dir / "folder").has_value());
    EXPECT_EQ(fs.writeTextFile(dir / "folder", {"x"}), WriteResult::Failed);
    EXPECT_EQ(fs.appendTextLine(dir / "folder", "x"), WriteResult::Failed);
    EXPECT_FALSE(fs.readTextLines(dir / "missing.cfg").has_value());
}

TEST_F(TextFiles, ReplacedFileKeepsItsPermissionsAndAttributes) {
    WriteFile(file, "old\r\n");
    test::SetMode(file, 0640);
    test::SetRawDosAttrib(file, "0x20");
    // The new text arrives in a new file renamed over the old one, so these checks show that mode
    // 0640 and the raw DOS attribute text were carried over to it.
    ASSERT_EQ(fs.writeTextFile(file, {"new"}), WriteResult::Ok);
    EXPECT_EQ(ReadFile(file), "new\r\n");
    EXPECT_EQ(test::ModeOf(file), 0640u);
    EXPECT_EQ(test::RawDosAttrib(file), "0x20");
}

TEST_F(TextFiles, WriteThroughALinkReplacesTheFileItNames) {
    WriteFile(dir / "real.cfg", "old\r\n");
    ASSERT_EQ(symlink("real.cfg", file.c_str()), 0);
    // The link's target gets the new text while the name stays a link, so the write follows the
    // link instead of replacing it with a plain file.
    ASSERT_EQ(fs.writeTextFile(file, {"new"}), WriteResult::Ok);
    EXPECT_EQ(ReadFile(dir / "real.cfg"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(TextFiles, InterruptedWriteLeavesTheOldFileWhole) {
    WriteFile(file, "old line\r\n");
    // The hook runs once the temporary is written and before the rename. Exiting with 3 there in
    // the death-test child acts as a crash at that moment; reaching _exit(0) would mean the hook
    // never ran.
    EXPECT_EXIT(
        {
            fs.setBeforeRenameHookForTesting([] { _exit(3); });
            fs.writeTextFile(file, {"new line", "and another"});
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ReadFile(file), "old line\r\n");
    const auto leftovers = test::TemporariesIn(dir.path());
    // Exactly one temporary remains and it holds the whole new text, so a crash never leaves a
    // half-written file under the real name.
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(ReadFile(dir / leftovers[0]), "new line\r\nand another\r\n");  // complete, just not in place

    // removeLeftoverTemporaries clears such files from the folder and leaves only the real file.
    fs.removeLeftoverTemporaries(dir.path());
    EXPECT_EQ(test::ListNames(dir.path()), std::vector<std::string>{"settings.cfg"});
}

// A file that claims a size no data file of ours has (here a sparse one of
// 100 GB, which costs no disk) is refused, not read into memory.
TEST_F(TextFiles, AFileFarLargerThanADataFileIsRefusedLikeAnUnreadableOne) {
    const std::string file = dir / "settings.cfg";
    WriteFile(file, "fspath=C:\\FSX\r\n");
    // off_t{100} << 30 is 107,374,182,400 bytes. Truncating back to 15 keeps exactly fspath=C:\FSX
    // with its CR LF (13 characters plus 2), which then reads normally.
    ASSERT_EQ(truncate(file.c_str(), off_t{100} << 30), 0);
    EXPECT_FALSE(fs.readTextLines(file));
    ASSERT_EQ(truncate(file.c_str(), 15), 0);
    const auto small = fs.readTextLines(file);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->lines, std::vector<std::string>{"fspath=C:\\FSX"});
}

TEST_F(TextFiles, PipesAndDevicesAreNeitherReadNorAppendedTo) {
    const std::string fifo = dir / "backup.lst";
    // Opening a FIFO for reading waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string zero = dir / "zero.lst";
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    const std::string null = dir / "history.txt";
    // Reading /dev/zero would never reach an end, and the /dev/null link named history.txt would
    // take an append without error. Both are therefore expected to be refused for what they are.
    ASSERT_EQ(symlink("/dev/null", null.c_str()), 0);
    // In a child that an alarm ends, so that a reader waiting on the pipe fails instead of hanging.
    EXPECT_EXIT(
        {
            alarm(10);
            const bool refused = !fs.readTextLines(fifo) && !fs.readTextLines(zero) && !fs.readTextLines(null) &&
                                 fs.appendTextLine(fifo, "line") == WriteResult::Failed &&
                                 fs.appendTextLine(null, "line") == WriteResult::Failed;
            _exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The reader itself: a read that fails after some bytes keeps the lines that
// ended before the failure and never the one it cut off.
TEST_F(TextFiles, AReadFailingPartWayKeepsOnlyTheLinesThatEnded) {
    struct Case {
        const char* name;
        std::size_t deliveredBytes;  // what the reads give before the failure
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"cut inside the second line", 28, {"ReadOverwrite=1"}},
        {"cut inside the first line", 5, {}},
        {"cut right after the second line end", 36, {"ReadOverwrite=1", "FSPath=/games/fsx"}},
    };
    WriteFile(file, "ReadOverwrite=1\r\nFSPath=/games/fsx\r\nBackupPath=/b\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // deliveredBytes counts from the start of the file. The first line is 17 bytes with its CR
        // LF and the second 19, so 36 ends the second line exactly, 28 falls inside the second
        // line and 5 inside the first.
        std::size_t left = c.deliveredBytes;
        // The replaced read hands out at most left bytes in total from the real file, then fails
        // with EIO. left is captured by reference so that each call lowers it.
        fs.setReadForTesting([&left](int fd, char* buffer, std::size_t size) -> ssize_t {
            if (left == 0) {
                errno = EIO;
                return -1;
            }
            const ssize_t got = ::read(fd, buffer, std::min(size, left));
            if (got > 0) left -= static_cast<std::size_t>(got);
            return got;
        });
        const auto text = fs.readTextLines(file);
        ASSERT_TRUE(text.has_value());
        // complete is false in every case because the read ended in an error, yet the lines that
        // had ended before it are kept.
        EXPECT_FALSE(text->complete);
        EXPECT_EQ(text->lines, c.lines);
    }
}

// EndedLinesOf keeps text up to and including the last line end. A CR ends a line by itself, so
// "cut between CR and LF" keeps the trailing CR, and an LF after it would add no new line. A lone
// LF ends nothing, so "b=2\nc" is dropped whole.
TEST(EndedLinesOf, DropsTheLineAReadFailureCutOff) {
    struct Case {
        const char* name;
        std::string text;
        std::string ended;
    };
    const Case cases[] = {
        {"cut inside a line", "ReadOverwrite=1\r\nFSPath=/gam", "ReadOverwrite=1\r\n"},
        {"cut inside the first line", "FSPath=/gam", ""},
        {"cut right after a CR LF", "a=1\r\nb=2\r\n", "a=1\r\nb=2\r\n"},
        {"cut between CR and LF", "a=1\r\nb=2\r", "a=1\r\nb=2\r"},
        {"a lone CR ends a line", "a=1\rb=2", "a=1\r"},
        {"a lone LF does not", "a=1\r\nb=2\nc", "a=1\r\n"},
        {"nothing read", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EndedLinesOf(c.text), c.ended);
    }
}

TEST_F(TextFiles, FailedWriteLeavesTheOldFileWhole) {
    WriteFile(file, "old\r\n");
    // 50 lines of 24 characters plus CR LF make 1300 bytes, far over the 64-byte limit set in the
    // child, so writing the temporary fails.
    const std::vector<std::string> longLines(50, "a line that will not fit");
    EXPECT_EXIT(
        {
            test::LimitFileSize(64);
            _exit(fs.writeTextFile(file, longLines) == WriteResult::Failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Back in the parent, the old file is untouched and the failed temporary has been removed.
    EXPECT_EQ(ReadFile(file), "old\r\n");
    EXPECT_TRUE(test::TemporariesIn(dir.path()).empty());
}

// lstat looks at the name itself, not at what a link points to.
bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A failed append leaves the history as it was: no half line, no file it
// made itself, and a link at the name stays the link it was.
TEST_F(TextFiles, FailedAppendLeavesNoHalfLine) {
    // Each case lays down a starting state, then appends 40 x's plus CR LF (42 bytes) under a
    // 16-byte file size limit, so every append here fails.
    struct Case {
        const char* name;
        std::function<void(const std::string& history, const std::string& elsewhere)> layDown;
        std::vector<std::string> namesAfter;
        std::optional<std::string> contentAfter;  // of the history (through a link); nullopt: no such file
    };
    const Case cases[] = {
        {"a history with lines",
         [](const std::string& h, const std::string&) { WriteFile(h, "one\r\n"); },
         {"history.txt"},
         "one\r\n"},
        {"no history yet", [](const std::string&, const std::string&) {}, {}, std::nullopt},
        {"a link to a history not made yet",
         [](const std::string& h, const std::string& e) { ASSERT_EQ(symlink(e.c_str(), h.c_str()), 0); },
         {"history.txt"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps one case's history from being seen by the next.
        test::TempDir d;
        const std::string history = d / "app/history.txt";
        const std::string elsewhere = d / "elsewhere.txt";
        test::MakeDirs(d / "app");
        c.layDown(history, elsewhere);
        const bool wasLink = IsLink(history);
        EXPECT_EXIT(
            {
                test::LimitFileSize(16);
                _exit(fs.appendTextLine(history, std::string(40, 'x')) == WriteResult::Failed ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        // An empty namesAfter for "no history yet" means the append removed the file it had
        // created. In the link case the name is still there and still a link.
        EXPECT_EQ(test::ListNames(d / "app"), c.namesAfter);
        EXPECT_EQ(IsLink(history), wasLink);
        if (c.contentAfter) {
            EXPECT_EQ(ReadFile(history), *c.contentAfter);
        } else {
            EXPECT_FALSE(test::PathExists(history));
        }
    }
}

// Another program makes the history between the append's look (no file yet)
// and its open: the line joins that program's file, and an append that then
// fails leaves the file as that program made it; only a file the append made
// itself is removed.
TEST_F(TextFiles, AHistoryMadeByAnotherProgramDuringTheAppendIsItsFile) {
    struct Case {
        const char* name;
        rlim_t sizeLimit;  // 0: none
        WriteResult result;
        std::string contentAfter;
    };
    // "someone else's" with its CR LF is exactly 16 bytes. Under the 16-byte limit the file is
    // already full when the append opens it, so the append fails after that program's line.
    const Case cases[] = {
        {"the line fits", 0, WriteResult::Ok, "someone else's\r\nours\r\n"},
        {"the disk is full after that program's line", 16, WriteResult::Failed, "someone else's\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        test::MakeDirs(d / "app");
        const std::string history = d / "app/history.txt";
        const test::CuedRun run = test::RunWithCueBeforeOpen(
            history, [&] { WriteFile(history, "someone else's\r\n"); },
            [&] {
                if (c.sizeLimit != 0) test::LimitFileSize(c.sizeLimit);
                return fs.appendTextLine(history, "ours") == c.result ? 0 : 1;
            });
        EXPECT_GE(run.cues, 1);  // the other program did come between the look and the open
        EXPECT_EQ(run.exitCode, 0);
        // In both cases the folder holds only history.txt, so the failed append did not remove a
        // file it had not made.
        EXPECT_EQ(test::ListNames(d / "app"), std::vector<std::string>{"history.txt"});
        if (test::PathExists(history)) {
            EXPECT_EQ(ReadFile(history), c.contentAfter);
        }
    }
}

}  // namespace
}  // namespace vrx
