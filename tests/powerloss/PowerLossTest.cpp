// What a power loss leaves of copies over existing textures on ext4: each
// texture whole, its old content or its new one, and no more than one hidden
// temporary file. A run is cut off the way a power loss cuts it: after some of
// its copies the journal commits (as ext4 does by itself every few seconds),
// the run goes on for some more, and then the file system is shut down so
// that only what had reached the disk stays. Unsafe ways of copying, cut off
// alike, show that the look afterwards finds what a power loss does to copies
// whose data is not ordered before their exchange, or that write over a
// replaced file before its replacement is committed; cp -p -f among them.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ext4Image.h"
#include "ThrottledWrites.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::Ext4Image;

constexpr int kFiles = 300;
constexpr std::size_t kSize = 64 * 1024;
// The moment after a run has ended.
constexpr int kAfterRun = -1;
// How fast the copies' writes reach the disk: a texture in 8 ms.
constexpr unsigned long kSlowDiskBytesPerSecond = 8 * 1024 * 1024;

std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "tex%03d.bmp", i);
    return name;
}

// A texture's content: its name, then one byte throughout, 'o' for the old and 'n' for the new.
std::string Content(char kind, const std::string& name) {
    std::string content(kSize, kind);
    content.replace(0, name.size(), name);
    return content;
}

// Called with the number of copies done after each one.
using Progress = std::function<void(int done)>;
// A way of copying every file of a folder over the files of the same names in another.
using Copies = std::function<void(const std::string& from, const std::string& to, const Progress& copied)>;

// Our copies, as an install makes them: the area's folder listed, the copies
// announced, then asked for one by one in the listing's order.
void OurCopies(const std::string& from, const std::string& to, const Progress& copied) {
    LinuxFileSystem fs;
    CopyRun run(fs);
    const auto names = fs.listOrdinaryFiles(from);
    if (!names) return;
    std::vector<ExpectedCopy> plan;
    for (const std::string& name : *names) plan.push_back({from + "/" + name, to + "/" + name});
    fs.expectCopies(plan);
    int done = 0;
    for (const ExpectedCopy& copy : plan) {
        if (!fs.copyFile(copy.from, copy.to).ok) return;
        copied(++done);
    }
}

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

// What the textures hold after the loss.
struct Outcome {
    int oldOnes = 0;
    int newOnes = 0;
    std::vector<std::string> damaged;  // neither, with what they hold instead
    int temporaries = 0;               // hidden files left in the folder
};

std::string Describe(const Outcome& outcome) {
    std::string text = std::to_string(outcome.oldOnes) + " old, " + std::to_string(outcome.newOnes) + " new, " +
                       std::to_string(outcome.temporaries) + " hidden files; damaged:";
    for (std::size_t i = 0; i < outcome.damaged.size() && i < 5; ++i) text += " " + outcome.damaged[i];
    return text;
}

class PowerLoss : public ::testing::Test {
protected:
    void SetUp() override {
        disk = std::make_unique<Ext4Image>(dir.path());
        for (int i = 0; i < kFiles; ++i) {
            test::WriteFile(source() + "/" + Name(i), Content('n', Name(i)));
            test::WriteFile(target() + "/" + Name(i), Content('o', Name(i)));
        }
        ::sync();  // both on the disk before any copy
    }

    std::string source() const { return disk->root() + "/add-on/Area1"; }
    std::string target() const { return disk->root() + "/FSX/Texture"; }

    // Runs copies in a child process; once committed copies are done (or
    // the run has ended: kAfterRun) the journal commits, the run goes on until
    // more further ones are done, and then the power is lost. What the
    // textures hold afterwards; false in ok when the run stopped early.
    Outcome cutOff(const Copies& copies, int committed, int more, bool& ok) {
        // The copies' writes reach the disk slowly, as on a busy one: long
        // after a copy that does not wait for them has moved on.
        const test::ThrottledWrites slowDisk(disk->device(), kSlowDiskBytesPerSecond);
        int reached[2];
        int go[2];
        ok = ::pipe(reached) == 0 && ::pipe(go) == 0;
        if (!ok) return {};
        const pid_t child = ::fork();
        if (child == 0) {
            // The child never returns into the test: whatever the loss makes
            // its copies meet (failures, exceptions), it ends here.
            ::close(reached[0]);
            ::close(go[1]);
            if (!slowDisk.join()) _exit(1);
            auto commitHere = [&] {
                char wait = 0;
                (void)!::write(reached[1], "c", 1);
                (void)!::read(go[0], &wait, 1);
            };
            try {
                copies(source(), target(), [&](int done) {
                    if (done == committed) commitHere();
                    if (more > 0 && done == committed + more) (void)!::write(reached[1], "m", 1);
                });
                if (committed == kAfterRun) {
                    commitHere();
                    (void)!::write(reached[1], "m", 1);
                }
            } catch (...) {
            }
            ::close(reached[1]);  // a run that ended early is seen as such
            ::pause();            // the loss and the kill are the parent's
            _exit(0);
        }
        ::close(reached[1]);
        ::close(go[0]);
        char signal = 0;
        ok = ::read(reached[0], &signal, 1) == 1 && signal == 'c';
        if (ok) {
            Ext4Image::Commit(target());
            (void)!::write(go[1], "g", 1);
            ok = ::read(reached[0], &signal, 1) == 1 && signal == 'm';
        }
        disk->powerLoss();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(reached[0]);
        ::close(go[1]);
        return look();
    }

    // After the loss: mounted again, each texture looked at.
    Outcome look() {
        disk->remount();
        Outcome outcome;
        DIR* folder = ::opendir(target().c_str());
        while (const dirent* entry = folder ? ::readdir(folder) : nullptr) {
            const std::string name = entry->d_name;
            if (name[0] == '.' && name != "." && name != "..") ++outcome.temporaries;
        }
        if (folder) ::closedir(folder);
        for (int i = 0; i < kFiles; ++i) {
            const std::string path = target() + "/" + Name(i);
            const std::string held = test::PathExists(path) ? test::ReadFile(path) : "(missing)";
            if (held == Content('o', Name(i))) {
                ++outcome.oldOnes;
            } else if (held == Content('n', Name(i))) {
                ++outcome.newOnes;
            } else {
                outcome.damaged.push_back(Name(i) + " (" + std::to_string(held.size()) +
                                          " bytes: " + held.substr(0, 16).c_str() + ")");
            }
        }
        return outcome;
    }

    test::TempDir dir;
    std::unique_ptr<Ext4Image> disk;
};

// Cut off after a whole run, and in the middle of runs: after the first copy,
// a third of them and all but a few, with 20 more copies made after the commit.
TEST_F(PowerLoss, EachTextureIsWholeOldOrNewAndEveryCommittedCopyIsNew) {
    struct Moment {
        int committed;
        int more;
    };
    const Moment moments[] = {{kAfterRun, 0}, {1, 20}, {kFiles / 3, 20}, {kFiles - 21, 20}};
    for (const Moment& m : moments) {
        SCOPED_TRACE("committed after " + (m.committed == kAfterRun ? "the run" : std::to_string(m.committed)) +
                     " copies, lost after " + std::to_string(m.more) + " more");
        if (&m != &moments[0]) SetUp();  // a new disk with the old textures again
        bool ok = false;
        const Outcome outcome = cutOff(OurCopies, m.committed, m.more, ok);
        ASSERT_TRUE(ok) << "the run stopped early";
        EXPECT_TRUE(outcome.damaged.empty()) << Describe(outcome);
        EXPECT_EQ(outcome.oldOnes + outcome.newOnes, kFiles) << Describe(outcome);
        const int committed = m.committed == kAfterRun ? kFiles : m.committed;
        EXPECT_GE(outcome.newOnes, committed) << Describe(outcome);
        EXPECT_LE(outcome.newOnes, committed + m.more) << Describe(outcome);
        // The run's end removes the file it keeps; a run cut off may leave it.
        EXPECT_LE(outcome.temporaries, m.more == 0 ? 0 : 1) << Describe(outcome);
        EXPECT_TRUE(disk->consistent());
        disk.reset();
    }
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
