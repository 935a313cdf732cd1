// What a power loss leaves of copies over existing textures on ext4: each
// texture whole, its old content or its new one, and no more than one hidden
// temporary file. The loss is made at chosen moments: after a run whose
// exchanges the journal has committed, and in the middle of runs, just after
// a commit. Two unsafe ways of copying, run through the same steps, show that
// the look afterwards finds what a power loss can do to copies that are not
// ordered before their exchange.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ext4Image.h"
#include "platform/linux/LinuxFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::Ext4Image;

constexpr int kFiles = 300;
constexpr std::size_t kSize = 64 * 1024;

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

std::vector<std::string> Listed(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    }
    if (dir) ::closedir(dir);
    return names;
}

// What the textures hold after the loss.
struct Outcome {
    int oldOnes = 0;
    int newOnes = 0;
    std::vector<std::string> damaged;  // neither, with what they hold instead
    int temporaries = 0;               // hidden files left in the folder
};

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

    // After the loss: mounted again, each texture looked at.
    Outcome look() {
        disk->mount();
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

// Our copies, as an install makes them: the area's folder listed, the copies
// announced, then asked for one by one in the listing's order; after each,
// copied is called with how many are done.
void CopyAll(const std::string& from, const std::string& to, const std::function<void(int)>& copied) {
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

std::string Describe(const Outcome& outcome) {
    std::string text = std::to_string(outcome.oldOnes) + " old, " + std::to_string(outcome.newOnes) + " new, " +
                       std::to_string(outcome.temporaries) + " hidden files; damaged:";
    for (std::size_t i = 0; i < outcome.damaged.size() && i < 5; ++i) text += " " + outcome.damaged[i];
    return text;
}

TEST_F(PowerLoss, CopiesWhoseExchangesWereCommittedAreWholeAndNew) {
    CopyAll(source(), target(), [](int) {});
    Ext4Image::Commit(target());
    disk->powerLoss();
    const Outcome outcome = look();
    EXPECT_EQ(outcome.newOnes, kFiles) << Describe(outcome);
    EXPECT_TRUE(outcome.damaged.empty()) << Describe(outcome);
    EXPECT_EQ(outcome.temporaries, 0);  // the run's end removed the file it kept
    EXPECT_TRUE(disk->consistent());
}

// The loss comes while a run goes on, just after the journal committed
// whatever it had done by then: once its first copy, a third of them, and
// all but one are done.
TEST_F(PowerLoss, ALossDuringARunLeavesEachTextureOldOrNew) {
    const int moments[] = {1, kFiles / 3, kFiles - 1};
    for (const int after : moments) {
        SCOPED_TRACE("after " + std::to_string(after) + " copies");
        if (after != moments[0]) SetUp();  // a new disk with the old textures again
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(progress[0]);
            CopyAll(source(), target(), [&](int done) {
                if (done == after) (void)!::write(progress[1], "x", 1);
            });
            ::close(progress[1]);  // a run that ended early is seen as such
            ::pause();             // the loss and the kill are the test's
            _exit(0);
        }
        ::close(progress[1]);
        char signal = 0;
        ASSERT_EQ(::read(progress[0], &signal, 1), 1) << "the run stopped before its copy " << after;
        ::close(progress[0]);
        Ext4Image::Commit(target());
        disk->powerLoss();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        const Outcome outcome = look();
        EXPECT_TRUE(outcome.damaged.empty()) << Describe(outcome);
        EXPECT_EQ(outcome.oldOnes + outcome.newOnes, kFiles) << Describe(outcome);
        EXPECT_GE(outcome.newOnes, after) << Describe(outcome);  // what was committed stays
        EXPECT_LE(outcome.temporaries, 1) << Describe(outcome);
        EXPECT_TRUE(disk->consistent());
        disk.reset();
    }
}

// Copies into the file the last exchange took out of its target's place,
// then exchanged with their target (renameat2 RENAME_EXCHANGE), in the
// listing's order, with nothing that orders their data before the exchange:
// overwrite writes each copy over the old blocks of the file it reuses;
// otherwise each copy goes to a file of its own, never written back before its exchange.
void UnorderedExchangeCopies(const std::string& from, const std::string& to, bool overwrite) {
    const int folder = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    int made = 0;
    for (const std::string& name : Listed(from)) {
        const std::string temporary = ".unordered-" + std::to_string(overwrite ? 0 : made++) + ".tmp";
        const int out = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(out, 0);
        const std::string content = test::ReadFile(from + "/" + name);
        ASSERT_EQ(::pwrite(out, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
        ::close(out);
        ASSERT_EQ(::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_EXCHANGE), 0);
        if (!overwrite) ::unlinkat(folder, temporary.c_str(), 0);
    }
    ::close(folder);
}

TEST_F(PowerLoss, TheLookFindsWhatALossDoesToCopiesNotOrderedBeforeTheirExchange) {
    struct Case {
        const char* name;
        bool overwrite;
    };
    const Case cases[] = {
        // Another texture's old content shows under the name.
        {"written over older blocks, not waited for", true},
        // The name shows an empty file.
        {"a file of its own, its write-back never started", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != &cases[0]) SetUp();
        UnorderedExchangeCopies(source(), target(), c.overwrite);
        Ext4Image::Commit(target());
        disk->powerLoss();
        const Outcome outcome = look();
        EXPECT_GT(outcome.damaged.size(), 0u) << Describe(outcome);
        disk.reset();
    }
}

}  // namespace
}  // namespace vrx
