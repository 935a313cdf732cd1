#include "platform/linux/programs/LinuxRunningPrograms.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

namespace vrx {

namespace {

bool AllDigits(const char* name) {
    if (*name == '\0') return false;
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9') return false;
    }
    return true;
}

// The first item of a process's command line; empty when the process has
// none (a kernel thread) or ended before it could be read.
std::string FirstCommandLineItem(const std::string& cmdlinePath) {
    const int fd = open(cmdlinePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string item;
    char buffer[1024];
    // A Windows path is at most a few hundred bytes; a longer first item is
    // no program name anyone types, so the read stops there.
    constexpr std::size_t kLongest = 16 * 1024;
    while (item.size() < kLongest) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const std::string_view chunk(buffer, static_cast<std::size_t>(got));
        const std::size_t end = chunk.find('\0');
        item.append(chunk.substr(0, end));
        if (end != std::string_view::npos) break;
    }
    close(fd);
    return item;
}

}  // namespace

LinuxRunningPrograms::LinuxRunningPrograms(std::string procFolder) : procFolder_(std::move(procFolder)) {}

std::optional<std::vector<std::string>> LinuxRunningPrograms::programNames() {
    DIR* folder = opendir(procFolder_.c_str());
    if (folder == nullptr) return std::nullopt;
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(folder);
        if (entry == nullptr) break;
        if (!AllDigits(entry->d_name)) continue;
        std::string name = FirstCommandLineItem(procFolder_ + "/" + entry->d_name + "/cmdline");
        if (!name.empty()) names.push_back(std::move(name));
    }
    const bool listed = errno == 0;
    closedir(folder);
    if (!listed) return std::nullopt;
    return names;
}

}  // namespace vrx
