// What a power loss leaves of copies over existing textures on ext4: each
// texture whole, its old content or its new one, and no more than one hidden
// temporary file. A run is cut off the way a power loss cuts it: after some of
// its copies the journal commits (as ext4 does by itself every few seconds),
// the run goes on for some more, and then the file system is shut down so
// that only what had reached the disk stays. Our copies are cut off on each
// way they take (PowerLossRun.h): made ahead by the workers, made by the run
// into the replaced files, and made by the run into new files renamed over
// the targets. test_powerloss_without_wait cuts off the same copies built
// without their wait for the data, which leave damaged textures. Unsafe ways
// of copying, cut off alike, show that the look afterwards finds what a power
// loss does to copies whose data is not ordered before their exchange, or
// that write over a replaced file before its replacement is committed;
// cp -p -f among them.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "PowerLossRun.h"

namespace vrx {
namespace {

using namespace test;

std::vector<std::string> Listed(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    if (dir) ::closedir(dir);
    return names;
}

// Unsafe ways, each copy written into a temporary file and exchanged with its
// target (renameat2 RENAME_EXCHANGE), in the listing's order.
enum class Unsafe {
    // Into the file the last exchange took out of its target's place, over
    // its old blocks, each copy waited for until it is on the disk before its
    // exchange: the replaced file is written over before its replacement is
    // committed, and a loss before that commit gives its name back to it.
    WrittenOverWaited,
    // The same without waiting: the journal commits the exchange whatever
    // the data written over old blocks has become.
    WrittenOver,
    // Into a file of its own, never written back before its exchange, which
    // (unlike a rename) does not have ext4 write the data first.
    OwnFileNotWrittenBack,
    // cp -p -f, which empties each target and writes into it.
    CpForced,
};

Copies UnsafeCopies(Unsafe way) {
    return [way](const std::string& from, const std::string& to, const Progress& copied) {
        if (way == Unsafe::CpForced) {
            if (std::system(("cp -p -f '" + from + "'/* '" + to + "/'").c_str()) == 0) copied(kFiles);
            return;
        }
        const int folder = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return;
        const bool writeOver = way != Unsafe::OwnFileNotWrittenBack;
        int done = 0;
        for (const std::string& name : Listed(from)) {
            const std::string temporary = ".unsafe-" + std::to_string(writeOver ? 0 : done) + ".tmp";
            const int out = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            const std::string content = test::ReadFile(from + "/" + name);
            constexpr unsigned kWait = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
            if (out < 0 || ::pwrite(out, content.data(), content.size(), 0) != static_cast<ssize_t>(content.size()) ||
                (way == Unsafe::WrittenOverWaited && ::sync_file_range(out, 0, 0, kWait) != 0) || ::close(out) != 0 ||
                ::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
                break;
            }
            if (!writeOver) ::unlinkat(folder, temporary.c_str(), 0);
            copied(++done);
        }
        ::close(folder);
    };
}

// Each way our copies take (PowerLossRun.h), cut off at each moment: after
// a whole run, and in the middle of runs.
TEST_F(PowerLoss, EachTextureIsWholeOldOrNewAndEveryCommittedCopyIsNew) {
    const std::vector<Moment> moments(std::begin(kMoments), std::end(kMoments));
    cutOffOurCopiesEachWay(moments, "", [&](std::size_t i, const Outcome& outcome, int committed) {
        const Moment& m = moments[i];
        EXPECT_TRUE(outcome.damaged.empty()) << Describe(outcome);
        EXPECT_EQ(outcome.oldOnes + outcome.newOnes, kFiles) << Describe(outcome);
        EXPECT_GE(outcome.newOnes, committed) << Describe(outcome);
        EXPECT_GE(outcome.copiesMade, committed + m.more) << Describe(outcome);
        EXPECT_LE(outcome.newOnes, outcome.copiesMade + 1) << Describe(outcome);
        // The run's end removes the file it keeps; a run cut off may leave it.
        EXPECT_LE(outcome.temporaries, m.more == 0 ? 0 : 1) << Describe(outcome);
        EXPECT_TRUE(disk->consistent());
    });
}

TEST_F(PowerLoss, TheLookFindsWhatALossDoesToUnsafeCopies) {
    struct Case {
        const char* name;
        Unsafe way;
        int committed;
        int more;
        const char* found;  // what each damaged texture holds
    };
    const Case cases[] = {
        {"written over, waited for, cut off mid-run", Unsafe::WrittenOverWaited, kFiles / 3, 20,
         "another texture's new content"},
        {"written over, not waited for", Unsafe::WrittenOver, kAfterRun, 0, "another texture's old content"},
        {"a file of its own, never written back", Unsafe::OwnFileNotWrittenBack, kAfterRun, 0, "nothing"},
        {"cp -p -f", Unsafe::CpForced, kAfterRun, 0, "zeros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) SetUp();
        bool ok = false;
        const Outcome outcome = cutOff(UnsafeCopies(c.way), c.committed, c.more, ok);
        ASSERT_TRUE(ok) << "the run stopped early";
        ASSERT_FALSE(outcome.damaged.empty()) << Describe(outcome);
        const std::string& first = outcome.damaged.front();
        std::printf("%s: %s\n", c.name, Describe(outcome).c_str());
        if (c.way == Unsafe::OwnFileNotWrittenBack) {
            EXPECT_NE(first.find("(0 bytes"), std::string::npos) << c.found << ": " << first;
        } else if (c.way == Unsafe::CpForced) {
            // A texture's length, its first bytes zeros (the description stops at the first).
            EXPECT_NE(first.find("(65536 bytes: )"), std::string::npos) << c.found << ": " << first;
        } else {
            const char kind = c.way == Unsafe::WrittenOver ? 'o' : 'n';
            EXPECT_NE(first.find(std::string(".bmp") + kind), std::string::npos) << c.found << ": " << first;
        }
        disk.reset();
    }
}

}  // namespace
}  // namespace vrx
