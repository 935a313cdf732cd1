#pragma once
// programs/: the other programs on this machine: which of them run, as /proc
// names them (LinuxRunningPrograms), and the lock file by which the program's
// own copies write one at a time (WriterLockFile). May use: the platform's
// interfaces (platform/*.h) and the system only.

#include <optional>
#include <string>
#include <vector>

#include "platform/RunningPrograms.h"

namespace vrx {

// The running programs as the Linux process folder lists them: the first
// NUL-separated item of each /proc/<pid>/cmdline (cut at 16 KiB, far beyond
// any program's path).
class LinuxRunningPrograms final : public RunningPrograms {
public:
    // procFolder: the process folder to read ("/proc"); a test hook for a
    // missing one.
    explicit LinuxRunningPrograms(std::string procFolder = "/proc");
    std::optional<std::vector<std::string>> programNames() override;

private:
    std::string procFolder_;
};

}  // namespace vrx
