#include "Ext4Image.h"

#include <fcntl.h>
#include <linux/types.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace vrx::test {

namespace {

// The kernel's own header for these is not exported; the number is the one
// XFS uses for the same request, which ext4 shares.
constexpr unsigned long kShutdown = _IOR('X', 125, __u32);
constexpr __u32 kShutdownWithoutLogFlush = 2;

void Run(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

}  // namespace

Ext4Image::Ext4Image(const std::string& folder) : image_(folder + "/ext4.img"), root_(folder + "/mnt") {
    // Sparse: only what the test writes takes space.
    Run("truncate -s 256M " + Quoted(image_) + " && mkfs.ext4 -q -F " + Quoted(image_) + " && mkdir -p " +
        Quoted(root_));
    mount();
}

Ext4Image::~Ext4Image() {
    if (mounted_) std::system(("umount " + Quoted(root_)).c_str());
}

std::string Ext4Image::device() const {
    struct stat st {};
    if (::stat(root_.c_str(), &st) != 0) throw std::runtime_error("cannot look at " + root_);
    return std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
}

void Ext4Image::Commit(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot commit " + folder);
    ::close(fd);
}

void Ext4Image::powerLoss() {
    const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    __u32 flags = kShutdownWithoutLogFlush;
    if (fd < 0 || ::ioctl(fd, kShutdown, &flags) != 0) throw std::runtime_error("cannot shut down " + root_);
    ::close(fd);
}

void Ext4Image::remount() {
    unmount();
    mount();
}

void Ext4Image::mount() {
    // Commits every 5 minutes only, so that the test alone decides when one happens.
    Run("mount -t ext4 -o loop,commit=300 " + Quoted(image_) + " " + Quoted(root_));
    mounted_ = true;
}

bool Ext4Image::consistent() {
    unmount();
    const bool clean = std::system(("e2fsck -f -n " + Quoted(image_) + " >/dev/null 2>&1").c_str()) == 0;
    mount();
    return clean;
}

void Ext4Image::unmount() {
    Run("umount " + Quoted(root_));
    mounted_ = false;
}

}  // namespace vrx::test
