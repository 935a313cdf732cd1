/*
 * Checks that a process over its file-size limit sees failed writes instead of being killed, but
 * only after IgnoreFileSizeSignal has run. Each case runs in a child made by EXPECT_EXIT, so the
 * limit and the signal setting never reach the test process. The parent then checks the exit and
 * the folder.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/linux/process/FileSizeSignal.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

// In a child under a 64-byte file-size limit: writes a settings file and
// copies a texture, exiting 0 when both fail as failures should.
void WriteBeyondTheLimit(const test::TempDir& dir, bool ignoreSignal) {
    // This must come before setrlimit, because any write past the limit raises SIGXFSZ, and its
    // default action ends the process.
    if (ignoreSignal) IgnoreFileSizeSignal();
    const rlimit limit{64, 64};
    // Exit code 9 is neither 0 nor a signal, so a limit that could not be set fails both cases.
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(9);
    LinuxFileSystem fs;
    // 50 lines of 24 characters make more than 1200 bytes, well past 64.
    const bool writeFailed =
        fs.writeTextFile(dir / "settings.cfg", std::vector<std::string>(50, "a line that will not fit")) ==
        WriteResult::Failed;
    // The 4096-byte source is 64 times the limit.
    const bool copyFailed = !fs.copyFile(dir / "big.dds", dir / "copy.dds").ok;
    _exit(writeFailed && copyFailed ? 0 : 1);
}

TEST(FileSizeSignal, IgnoredTheLimitFailsWritesInsteadOfKillingTheProgram) {
    for (const bool ignored : {true, false}) {
        SCOPED_TRACE(ignored ? "ignored" : "default action");
        test::TempDir dir;
        test::WriteFile(dir / "big.dds", std::string(4096, 'x'));
        if (ignored) {
            EXPECT_EXIT(WriteBeyondTheLimit(dir, true), ::testing::ExitedWithCode(0), "");
            // The failed write and copy leave no settings.cfg, copy.dds or stray file behind.
            EXPECT_EQ(test::ListNames(dir.path()), std::vector<std::string>{"big.dds"});
        } else {
            EXPECT_EXIT(WriteBeyondTheLimit(dir, false), ::testing::KilledBySignal(SIGXFSZ), "");
        }
    }
}

}  // namespace
}  // namespace vrx
