// The control of the power-loss tests: our own copies, built from the same
// sources with the one wait left out (each copy waits until its data is on
// the disk before it takes an existing name's place), cut off the same ways
// as in PowerLossTest.cpp, must leave damaged textures. That shows the runs
// there are cut off where the wait matters, on each way our copies take, and
// that it is the wait that keeps their textures whole.
//
// This program links vrx_platform_linux_without_wait, a test-only build of
// the platform layer (tests/powerloss/CMakeLists.txt), instead of
// vrx_platform_linux: never both.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "PowerLossRun.h"

namespace vrx {
namespace {

using namespace test;

using PowerLossWithoutTheWait = PowerLoss;

TEST_F(PowerLossWithoutTheWait, OurCopiesLeaveDamagedTexturesOnEachPath) {
    // How many textures must at least be damaged when the power is lost at
    // each moment. When the journal commits after the first copy, that copy is
    // the only one committed, and its data may well have reached the disk
    // before the commit: it may be damaged, no other can be.
    struct Row {
        Moment moment;
        std::size_t leastDamaged;
    };
    const Row rows[] = {{{kAfterRun, 0}, 1}, {{1, 20}, 0}, {{kFiles / 3, 20}, 1}, {{kFiles - 21, 20}, 1}};
    std::vector<Moment> moments;
    for (const Row& row : rows) moments.push_back(row.moment);
    cutOffOurCopiesEachWay(moments, "without the wait, ", [&](std::size_t i, const Outcome& outcome, int committed) {
        EXPECT_GE(outcome.damaged.size(), rows[i].leastDamaged) << Describe(outcome);
        // No more textures changed than the copies made by the loss (those after the commit are undone).
        EXPECT_GE(outcome.copiesMade, committed + rows[i].moment.more) << Describe(outcome);
        EXPECT_LE(outcome.newOnes + static_cast<int>(outcome.damaged.size()), outcome.copiesMade + 1)
            << Describe(outcome);
    });
}

}  // namespace
}  // namespace vrx
