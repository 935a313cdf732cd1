/*
 * Gives a copy its temporary files: new ones created under fresh names in the target's folder, and
 * names for unnamed files through their /proc/self/fd entry. Both try up to kAttempts fresh names,
 * going on only while the name is taken (EEXIST).
 */
#include "platform/linux/copy/TemporaryFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/linux/names/CaseResolver.h"
#include "platform/linux/names/TemporaryNames.h"

namespace vrx {

namespace {

constexpr int kAttempts = 100;

}  // namespace

TemporaryFile CreateTemporaryIn(const std::string& folder, mode_t mode) {
    TemporaryFile temp;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        temp.path = ChildPath(folder, NewTemporaryName());
        temp.fd = ::open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (temp.fd >= 0) return temp;
        if (errno != EEXIST) break;
    }
    // errno is saved in error so that it survives the caller's later calls.
    temp.error = errno;
    temp.path.clear();
    return temp;
}

bool ProcessFdsAreLinkable() {
    // Checked once per process: linking an unnamed file needs /proc mounted.
    static const bool linkable = ::access("/proc/self/fd", F_OK) == 0;
    return linkable;
}

bool LinkUnnamed(int fd, const std::string& path) {
    std::array<char, 32> self{};
    std::snprintf(self.data(), self.size(), "/proc/self/fd/%d", fd);
    // AT_SYMLINK_FOLLOW links the file the /proc entry names rather than the entry itself.
    return ::linkat(AT_FDCWD, self.data(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

std::string LinkTemporaryIn(int fd, const std::string& folder) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string path = ChildPath(folder, NewTemporaryName());
        if (LinkUnnamed(fd, path)) return path;
        if (errno != EEXIST) break;
    }
    // Empty when the names ran out or linking failed; errno tells which.
    return {};
}

}  // namespace vrx
