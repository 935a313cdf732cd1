// Copies announced by a run are made ahead by workers into unnamed files;
// the run's thread looks at each target when its turn comes. These tests
// change targets and sources after a copy was made ahead and check that the
// run still sees it, as a run without workers would.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/linux/PlatformFiles.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::ListNames;
using test::MakeDirs;
using test::ModeOf;
using test::ModifiedOf;
using test::RawDosAttrib;
using test::ReadFile;
using test::SetMode;
using test::SetModified;
using test::SetRawDosAttrib;
using test::WriteFile;

// O_TMPFILE makes a file with no name in folder; it appears there only if it is linked in later.
int OpenUnnamed(const std::string& folder, mode_t mode) {
    return ::open(folder.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, mode);
}

// A source and a target folder under one temporary folder, plus a file system whose unnamed-file
// opener is replaced to count who opens. The thread that built the rig counts as the run's thread,
// and any other thread as a worker.
struct AheadRig {
    test::TempDir dir;
    LinuxFileSystem fs;
    std::string src = dir / "src";
    std::string fsx = dir / "fsx";
    // Unnamed files opened by workers, and by the run's thread.
    std::atomic<int> madeByWorkers{0};
    std::atomic<int> madeByRun{0};
    const std::thread::id runThread = std::this_thread::get_id();

    AheadRig() {
        MakeDirs(src);
        MakeDirs(fsx);
        fs.setOpenUnnamedForTesting([this](const std::string& folder, mode_t mode) {
            // The run's thread is the one that built the rig, so Run must be called from that same
            // thread for the counts to be right.
            ++(std::this_thread::get_id() != runThread ? madeByWorkers : madeByRun);
            return OpenUnnamed(folder, mode);
        });
    }

    // Copies names in one announced run; the results in order.
    std::vector<bool> Run(const std::vector<std::string>& names) {
        // The order is: begin the run, announce every copy, wait, copy each in the announced
        // order, then end the run.
        fs.beginCopyRun();
        std::vector<ExpectedCopy> expected;
        for (const auto& name : names) expected.push_back({src + "/" + name, fsx + "/" + name});
        fs.expectCopies(expected);
        // Gives the workers time to make every copy before the first is asked for.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // afterMade changes the disk after the workers have made their copies but before the first
        // copyFile; that gap is what these tests probe.
        if (afterMade) afterMade();
        std::vector<bool> results;
        for (const auto& name : names) results.push_back(fs.copyFile(src + "/" + name, fsx + "/" + name).ok);
        fs.endCopyRun();
        return results;
    }
    std::function<void()> afterMade;
};

TEST(CopiesMadeAhead, LandWholeWithTheSourcesTimeModeAndAttributes) {
    AheadRig rig;
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "tex" + std::to_string(i) + ".bmp";
        names.push_back(name);
        // File i holds 1000+i copies of one letter, so the files differ in length and bytes; for
        // example, i=27 gives 1027 'b's.
        WriteFile(rig.src + "/" + name, std::string(1000 + i, static_cast<char>('a' + i % 26)));
        // The times differ by one second per file and share one nanosecond part, so both parts of
        // the time must be carried over.
        SetModified(rig.src + "/" + name, 1'600'000'000 + i, 123'456'789);
    }
    // tex3 is read-only and tex5 carries an attribute; tex6 has none, which checks that a copy
    // adds no attribute.
    SetMode(rig.src + "/tex3.bmp", 0444);
    SetRawDosAttrib(rig.src + "/tex5.bmp", "0x20");

    const std::vector<bool> results = rig.Run(names);

    EXPECT_EQ(results, std::vector<bool>(40, true));
    EXPECT_GT(rig.madeByWorkers.load(), 0) << "no copy was made ahead";
    EXPECT_EQ(ListNames(rig.fsx).size(), 40u);
    for (int i = 0; i < 40; ++i) {
        const std::string target = rig.fsx + "/" + names[static_cast<std::size_t>(i)];
        EXPECT_EQ(ReadFile(target), std::string(1000 + i, static_cast<char>('a' + i % 26)));
        EXPECT_EQ(ModifiedOf(target).tv_sec, 1'600'000'000 + i);
        EXPECT_EQ(ModifiedOf(target).tv_nsec, 123'456'789);
    }
    EXPECT_EQ(ModeOf(rig.fsx + "/tex3.bmp") & 0222, 0u);
    EXPECT_EQ(RawDosAttrib(rig.fsx + "/tex5.bmp"), std::optional<std::string>("0x20"));
    EXPECT_EQ(RawDosAttrib(rig.fsx + "/tex6.bmp"), std::nullopt);
}

TEST(CopiesMadeAhead, ATargetThatAppearsAfterItsCopyWasMadeIsStillChecked) {
    struct Case {
        const char* what;
        std::function<void(const std::string& target, const std::string& outside)> put;
        bool copied;
    };
    // Each case puts something at b's target after b's copy was made, and the result must match a
    // run without workers.
    const Case cases[] = {
        {"a plain file: replaced", [](const std::string& t, const std::string&) { WriteFile(t, "theirs"); }, true},
        {"a read-only file: refused",
         [](const std::string& t, const std::string&) {
             WriteFile(t, "theirs");
             SetMode(t, 0444);
         },
         false},
        {"a hidden file: refused",
         [](const std::string& t, const std::string&) {
             WriteFile(t, "theirs");
             SetRawDosAttrib(t, "0x2");
         },
         false},
        {"a folder: refused", [](const std::string& t, const std::string&) { MakeDirs(t); }, false},
        {"a link: the link replaced",
         [](const std::string& t, const std::string& outside) { std::filesystem::create_symlink(outside, t); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AheadRig rig;
        const std::string outside = rig.dir / "outside.bmp";
        WriteFile(outside, "outside");
        for (const char* name : {"a.bmp", "b.bmp", "c.bmp"})
            WriteFile(rig.src + "/" + name, std::string("new ") + name);
        rig.afterMade = [&] { c.put(rig.fsx + "/b.bmp", outside); };

        const std::vector<bool> results = rig.Run({"a.bmp", "b.bmp", "c.bmp"});

        EXPECT_GT(rig.madeByWorkers.load(), 0);
        EXPECT_EQ(results, (std::vector<bool>{true, c.copied, true}));
        EXPECT_EQ(ReadFile(rig.fsx + "/a.bmp"), "new a.bmp");
        EXPECT_EQ(ReadFile(rig.fsx + "/c.bmp"), "new c.bmp");
        if (c.copied) {
            EXPECT_EQ(ReadFile(rig.fsx + "/b.bmp"), "new b.bmp");
            EXPECT_FALSE(std::filesystem::is_symlink(rig.fsx + "/b.bmp"));
        } else if (!std::filesystem::is_directory(rig.fsx + "/b.bmp")) {
            EXPECT_EQ(ReadFile(rig.fsx + "/b.bmp"), "theirs");
        }
        EXPECT_EQ(ReadFile(outside), "outside");
        // Only the three names remain, so no temporary file is left in the target folder.
        EXPECT_EQ(ListNames(rig.fsx), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
    }
}

// A copy holds its source as it is at the copy's turn, as in a run without
// workers, over an older target as into an empty folder.
TEST(CopiesMadeAhead, ASourceChangedAfterItsCopyWasMadeIsCopiedAsItIsAtItsTurn) {
    struct Case {
        const char* what;
        std::function<void(const std::string& source)> change;
        bool copied;
        const char* bytes;  // what the target holds once copied
    };
    // For the removed case, bytes is unused: the failed copy is checked against the old target, or
    // against its absence.
    const Case cases[] = {
        {"removed: the copy fails", [](const std::string& s) { std::filesystem::remove(s); }, false, ""},
        {"written again, as long as before", [](const std::string& s) { WriteFile(s, "NEW b.bmp"); }, true,
         "NEW b.bmp"},
        {"replaced by another file",
         [](const std::string& s) {
             WriteFile(s + ".part", "other b");
             std::filesystem::rename(s + ".part", s);
         },
         true, "other b"},
        {"its attributes changed", [](const std::string& s) { SetRawDosAttrib(s, "0x20"); }, true, "new b.bmp"},
    };
    // Each case runs twice: once with an old copy of every file already in the target, and once
    // into an empty target folder.
    for (const bool older : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (older ? ", over an older target" : ", into an empty folder"));
            AheadRig rig;
            for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
                WriteFile(rig.src + "/" + name, std::string("new ") + name);
                if (older) WriteFile(rig.fsx + "/" + name, std::string("old ") + name);
            }
            rig.afterMade = [&] { c.change(rig.src + "/b.bmp"); };

            const std::vector<bool> results = rig.Run({"a.bmp", "b.bmp", "c.bmp"});

            EXPECT_GT(rig.madeByWorkers.load(), 0);
            EXPECT_EQ(results, (std::vector<bool>{true, c.copied, true}));
            // When b's copy fails, an older target keeps 'old b.bmp', and an empty folder gets no
            // b at all.
            if (c.copied || older) {
                EXPECT_EQ(ReadFile(rig.fsx + "/b.bmp"), c.copied ? c.bytes : "old b.bmp");
            } else {
                EXPECT_FALSE(test::PathExists(rig.fsx + "/b.bmp"));
            }
            // The target's attribute must match the source's attribute as it is after the change.
            if (c.copied) EXPECT_EQ(RawDosAttrib(rig.fsx + "/b.bmp"), RawDosAttrib(rig.src + "/b.bmp"));
            EXPECT_EQ(ReadFile(rig.fsx + "/c.bmp"), "new c.bmp");
        }
    }
}

// A backup list names the simulator's files in any letter case: the copies
// the workers made of them are still the ones taken.
TEST(CopiesMadeAhead, SourcesNamedInAnotherLetterCaseAreStillTakenFromTheWorkers) {
    AheadRig rig;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) WriteFile(rig.src + "/" + name, std::string("new ") + name);

    // The sources exist only in lower case, so each copy must find its source whatever letter case
    // it is asked for, and the targets take the names as given.
    const std::vector<bool> results = rig.Run({"A.BMP", "B.bmp", "c.BMP"});

    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    // All three copies were made by workers and none by the run, so the case-different names still
    // matched the copies made ahead.
    EXPECT_EQ(rig.madeByWorkers.load(), 3);
    EXPECT_EQ(rig.madeByRun.load(), 0) << "the run copied sources the workers had copied";
    EXPECT_EQ(ListNames(rig.fsx), (std::vector<std::string>{"A.BMP", "B.bmp", "c.BMP"}));
    EXPECT_EQ(ReadFile(rig.fsx + "/B.bmp"), "new b.bmp");
}

TEST(CopiesMadeAhead, ASourceThatIsALinkIntoTheTargetFolderReadsWhatTheRunWroteBeforeIt) {
    // c is new, a replaces an older file, and b's source is a link to the
    // target a: in a run without workers b gets a's new bytes, so it must here.
    AheadRig rig;
    WriteFile(rig.src + "/c.bmp", "new c");
    WriteFile(rig.src + "/a.bmp", "new a");
    WriteFile(rig.fsx + "/a.bmp", "old a");
    // b's source is a link to the target a.bmp, which still holds 'old a' while the workers make
    // their copies.
    std::filesystem::create_symlink(rig.fsx + "/a.bmp", rig.src + "/b.bmp");

    // a is copied before b, so b must read a's new bytes rather than the old ones a worker could
    // have seen.
    const std::vector<bool> results = rig.Run({"c.bmp", "a.bmp", "b.bmp"});

    EXPECT_EQ(results, (std::vector<bool>{true, true, true}));
    EXPECT_GT(rig.madeByWorkers.load(), 0);
    EXPECT_EQ(ReadFile(rig.fsx + "/a.bmp"), "new a");
    EXPECT_EQ(ReadFile(rig.fsx + "/b.bmp"), "new a");
}

// Of 30 announced copies, only 0 and 5 are asked for, plus one that was not announced; the 28 made
// ahead for later must leave nothing once the run ends.
TEST(CopiesMadeAhead, ARunThatStopsEarlyLeavesNoTraceOfTheCopiesMadeForLater) {
    AheadRig rig;
    std::vector<ExpectedCopy> expected;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "t" + std::to_string(i) + ".bmp";
        WriteFile(rig.src + "/" + name, "new");
        expected.push_back({rig.src + "/" + name, rig.fsx + "/" + name});
    }
    // Done by hand rather than through Run, so the run can skip copies and end early.
    rig.fs.beginCopyRun();
    rig.fs.expectCopies(expected);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(rig.fs.copyFile(expected[0].from, expected[0].to).ok);
    // A copy the plan does not hold, and one that skips ahead.
    WriteFile(rig.src + "/extra.bmp", "extra");
    ASSERT_TRUE(rig.fs.copyFile(rig.src + "/extra.bmp", rig.fsx + "/extra.bmp").ok);
    // Asking for copy 5 right after copy 0 skips 1 to 4, so made-ahead copies can be taken out of
    // their announced order.
    ASSERT_TRUE(rig.fs.copyFile(expected[5].from, expected[5].to).ok);
    rig.fs.endCopyRun();

    EXPECT_GT(rig.madeByWorkers.load(), 0);
    // Exactly three names remain, so the made-ahead copies that were never asked for left no file,
    // temporaries included.
    EXPECT_EQ(ListNames(rig.fsx), (std::vector<std::string>{"extra.bmp", "t0.bmp", "t5.bmp"}));
    EXPECT_EQ(ReadFile(rig.fsx + "/extra.bmp"), "extra");
}

}  // namespace
}  // namespace vrx
