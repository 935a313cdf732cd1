// The writer lock file against real second processes: one that holds it,
// one that gives it back, and one that is killed while it holds it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/linux/programs/WriterLockFile.h"
#include "support/LockHolder.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::LockHolder;
using test::PathExists;
using test::TempDir;

TEST(WriterLockFile, IsTakenWhenFreeAndItsFileGoesWithIt) {
    TempDir dir;
    const std::string path = dir / "writing.lock";
    WriterLockFile lock(path);

    EXPECT_EQ(lock.tryTake(), WriterLockResult::Taken);
    EXPECT_TRUE(PathExists(path));
    EXPECT_EQ(lock.tryTake(), WriterLockResult::Taken);  // already held here: still held

    lock.release();
    EXPECT_FALSE(PathExists(path));
    lock.release();  // nothing held: nothing happens
    EXPECT_EQ(lock.tryTake(), WriterLockResult::Taken);
}

TEST(WriterLockFile, IsRefusedWhileAnotherProcessHoldsItAndFreeOnceThatOneIsKilled) {
    TempDir dir;
    const std::string path = dir / "writing.lock";
    LockHolder other(path);
    WriterLockFile lock(path);

    EXPECT_EQ(lock.tryTake(), WriterLockResult::HeldElsewhere);
    EXPECT_EQ(lock.tryTake(), WriterLockResult::HeldElsewhere);
    // A refused lock leaves the holder's file alone.
    EXPECT_TRUE(PathExists(path));

    // Killed, the holder leaves its file behind but not its lock.
    other.kill();
    EXPECT_TRUE(PathExists(path));
    EXPECT_EQ(lock.tryTake(), WriterLockResult::Taken);
    lock.release();
    EXPECT_FALSE(PathExists(path));
}

TEST(WriterLockFile, IsFreeOnceTheOtherProcessEnds) {
    TempDir dir;
    const std::string path = dir / "writing.lock";
    LockHolder other(path);
    WriterLockFile lock(path);
    ASSERT_EQ(lock.tryTake(), WriterLockResult::HeldElsewhere);

    other.finish();

    EXPECT_EQ(lock.tryTake(), WriterLockResult::Taken);
}

// A child that takes the lock with WriterLockFile reports 'y' or 'n', then
// releases it (when it took it) and ends when told.
TEST(WriterLockFile, TwoProcessesTakeItInTurn) {
    TempDir dir;
    const std::string path = dir / "writing.lock";
    WriterLockFile mine(path);
    ASSERT_EQ(mine.tryTake(), WriterLockResult::Taken);

    auto childTakes = [&path]() {
        int answer[2];
        if (pipe(answer) != 0) return 'e';
        const pid_t pid = fork();
        if (pid == 0) {
            close(answer[0]);
            WriterLockFile theirs(path);
            const char got = theirs.tryTake() == WriterLockResult::Taken ? 'y' : 'n';
            theirs.release();
            (void)!write(answer[1], &got, 1);
            _exit(0);
        }
        close(answer[1]);
        char got = 'e';
        if (read(answer[0], &got, 1) != 1) got = 'e';
        close(answer[0]);
        waitpid(pid, nullptr, 0);
        return got;
    };

    EXPECT_EQ(childTakes(), 'n');
    EXPECT_TRUE(PathExists(path));  // the refused child did not remove the holder's file
    mine.release();
    EXPECT_EQ(childTakes(), 'y');
    EXPECT_FALSE(PathExists(path));  // the child removed its file as it gave the lock back
    EXPECT_EQ(mine.tryTake(), WriterLockResult::Taken);
}

// Two locks in one process are two holders too, as two windows would be.
TEST(WriterLockFile, ASecondHolderInTheSameProcessIsRefusedUntilTheFirstGivesItBack) {
    TempDir dir;
    const std::string path = dir / "writing.lock";
    WriterLockFile first(path);
    WriterLockFile second(path);

    ASSERT_EQ(first.tryTake(), WriterLockResult::Taken);
    EXPECT_EQ(second.tryTake(), WriterLockResult::HeldElsewhere);
    first.release();
    EXPECT_EQ(second.tryTake(), WriterLockResult::Taken);
    EXPECT_EQ(first.tryTake(), WriterLockResult::HeldElsewhere);
}

TEST(WriterLockFile, CannotBeMadeInAMissingFolder) {
    TempDir dir;
    WriterLockFile lock(dir / "missing/writing.lock");
    EXPECT_EQ(lock.tryTake(), WriterLockResult::Unavailable);
    lock.release();
    EXPECT_FALSE(PathExists(dir / "missing"));
}

}  // namespace
}  // namespace vrx
