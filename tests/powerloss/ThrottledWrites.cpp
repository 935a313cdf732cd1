/*
 * Holds one block device's writes to a set rate through a control group named after this process:
 * cgroup v1's blkio folder when it exists, otherwise v2 after the io controller is enabled at the
 * root. A group that was made but left unlimited is removed before the constructor throws. join
 * writes the caller's pid into the group's cgroup.procs, and the destructor removes the group's
 * folder.
 */
#include "ThrottledWrites.h"

#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "support/ControlFiles.h"

namespace vrx::test {

namespace {

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

ThrottledWrites::ThrottledWrites(const std::string& device, unsigned long bytesPerSecond) {
    // The pid in the name keeps apart the groups of test processes running at once.
    const std::string name = "/vrx-throttled-" + std::to_string(::getpid());
    const std::string rate = std::to_string(bytesPerSecond);
    if (IsFolder("/sys/fs/cgroup/blkio")) {
        group_ = "/sys/fs/cgroup/blkio" + name;
        if (::mkdir(group_.c_str(), 0755) == 0 &&
            WriteControlFile(group_ + "/blkio.throttle.write_bps_device", device + " " + rate + "\n")) {
            return;
        }
    } else if (WriteControlFile("/sys/fs/cgroup/cgroup.subtree_control", "+io\n")) {
        group_ = "/sys/fs/cgroup" + name;
        if (::mkdir(group_.c_str(), 0755) == 0 &&
            WriteControlFile(group_ + "/io.max", device + " wbps=" + rate + "\n")) {
            return;
        }
    }
    if (!group_.empty()) ::rmdir(group_.c_str());
    throw std::runtime_error("cannot throttle writes to " + device +
                             ": no block-throttling control group (cgroup v1 blkio or v2 io) can be made here");
}

ThrottledWrites::~ThrottledWrites() {
    ::rmdir(group_.c_str());
}

bool ThrottledWrites::join() const {
    return WriteControlFile(group_ + "/cgroup.procs", std::to_string(::getpid()) + "\n");
}

}  // namespace vrx::test
