#pragma once
// What a test needs of the machine that a chroot or a container may not give
// it (user namespaces, a mount namespace, loop devices, root). Where it is
// missing the test is skipped and says what it lacks, so that a developer who
// builds in a container sees why; under CI=true it fails instead, so that CI
// still proves what it tests. scripts/run-ctest lets these skips through,
// outside CI, and lists them with their reasons at the end; the shell
// scripts' side of the same rule is tests/support/machine-needs.sh.

#include <gtest/gtest.h>

#include <string>

namespace vrx::test {

// True when the environment says this is a CI run (CI=true).
bool RunningUnderCi();

}  // namespace vrx::test

// Skips the calling test, or fails it under CI, saying that the machine lacks what.
#define VRX_LACKS_MACHINE(what)                                                                   \
    do {                                                                                          \
        if (::vrx::test::RunningUnderCi()) {                                                      \
            FAIL() << "needs a whole machine: " << (what) << " (CI=true: CI must run this test)"; \
        }                                                                                         \
        GTEST_SKIP() << "needs a whole machine: " << (what);                                      \
    } while (false)
