#pragma once
// The power-loss tests' run, shared by the two test programs: test_powerloss
// (our copies as the program makes them, and unsafe ways of copying) and
// test_powerloss_without_wait (our copies built without their wait for the
// data, which must show damage). A run copies 300 textures over older ones on
// an ext4 image; after some of its copies the journal commits (as ext4 does by
// itself every few seconds), the run goes on for some more, and then the file
// system is shut down so that only what had reached the disk stays.
//
// Which way our copies take depends on the files copied: plain files are
// made ahead by the run's workers and renamed over their targets; a source
// with a second name is always copied by the run itself, into the file the
// last exchange replaced, or, where a target has a second name too and may
// not be reused, into a new temporary file renamed over it. Just before the
// loss the test looks at which threads wrote the copies and which inodes the
// targets are now on, to show the run took the way it is meant to.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ext4Image.h"
#include "support/TempDir.h"

namespace vrx::test {

constexpr int kFiles = 300;
constexpr std::size_t kSize = 64 * 1024;
// The moment after a run has ended.
constexpr int kAfterRun = -1;

std::string Name(int i);
// A texture's content: its name, then one byte throughout, 'o' for the old and 'n' for the new.
std::string Content(char kind, const std::string& name);

// Called with the number of copies done after each one.
using Progress = std::function<void(int done)>;
// A way of copying every file of a folder over the files of the same names in another.
using Copies = std::function<void(const std::string& from, const std::string& to, const Progress& copied)>;

// Our copies, as an install makes them: the area's folder listed, the copies
// announced, then asked for one by one in the listing's order.
void OurCopies(const std::string& from, const std::string& to, const Progress& copied);

// The way our copies take, and what makes them take it.
enum class Path {
    // Plain sources and targets: the workers make the copies ahead, each in
    // an unnamed file written out at once, renamed over its target.
    MadeAhead,
    // Each source with a second name: the run copies each itself, into the
    // file the last exchange took out of its target's place, emptied.
    ReplacedFileReused,
    // Each source and each target with a second name: the run copies each
    // itself into a new temporary file renamed over the target, whose other
    // name keeps the old file.
    RenamedOver,
};
const char* Describe(Path path);

// When the journal commits and the power is lost: after committed copies (or
// the whole run), and more copies later.
struct Moment {
    int committed;
    int more;
};
// After a whole run, and in the middle of runs: after the first copy, a third
// of them and all but a few, with 20 more copies made after the commit.
inline constexpr Moment kMoments[] = {{kAfterRun, 0}, {1, 20}, {kFiles / 3, 20}, {kFiles - 21, 20}};
std::string Describe(const Moment& moment);

// What the textures hold after the loss.
struct Outcome {
    int oldOnes = 0;
    int newOnes = 0;
    std::vector<std::string> damaged;  // neither, with what they hold instead
    int temporaries = 0;               // hidden files left in the folder
    // Copies the run had reported done when it was stopped for the loss; the
    // one it was making then may have taken its target's place unreported.
    int copiesMade = 0;
};
std::string Describe(const Outcome& outcome);

// How the run made its copies, seen just before the loss.
struct Trace {
    long long workersWrote = 0;  // bytes the run's threads other than its main one wrote into files
    long long runWrote = 0;      // bytes its main thread wrote into files
    int replaced = 0;            // targets on another inode than before the run
    int reused = 0;              // of them, those on an inode another target was on before the run
    int keptByOtherName = 0;     // targets' second names still on the target's inode from before the run
};
std::string Describe(const Trace& trace);

// Checks that trace shows the copies taking path, with at least done copies made.
void ExpectPathTaken(Path path, const Trace& trace, int done);

class PowerLoss : public ::testing::Test {
protected:
    // A new disk with the old textures as targets, the new ones as sources.
    void SetUp() override;

    std::string source() const { return disk->root() + "/add-on/Area1"; }
    std::string target() const { return disk->root() + "/FSX/Texture"; }

    // Gives the sources, and for RenamedOver the targets, the second names
    // that make our copies take path.
    void takePath(Path path);

    // Runs copies in a child process; once committed copies are done (or
    // the run has ended: kAfterRun) the journal commits, the run goes on until
    // more further ones are done, and then the power is lost. What the
    // textures hold afterwards; false in ok when the run stopped early.
    // trace, when given, gets how the run made its copies.
    Outcome cutOff(const Copies& copies, int committed, int more, bool& ok, Trace* trace = nullptr);

    // After the loss: mounted again, each texture looked at.
    Outcome look();

    // Our copies cut off on each way they take (each Path) at each moment, a
    // new disk for each, after a check that the run took that way; check
    // gets the outcome and how many copies the journal had committed.
    using OutcomeCheck = std::function<void(std::size_t moment, const Outcome& outcome, int committed)>;
    void cutOffOurCopiesEachWay(const std::vector<Moment>& moments, const char* label, const OutcomeCheck& check);

    test::TempDir dir;
    std::unique_ptr<Ext4Image> disk;

private:
    std::string sourceNames() const { return disk->root() + "/add-on/Linked"; }
    std::string targetNames() const { return disk->root() + "/FSX/Linked"; }
    Trace traceOf(pid_t child, const std::vector<ino_t>& before) const;
};

}  // namespace vrx::test
