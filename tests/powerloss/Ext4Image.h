#pragma once
// An ext4 file system made for one test in an image file (its defaults: the
// journal orders data before the metadata that shows it) and mounted through
// a loop device. The test can shut it down the way a power loss leaves a
// disk: what was written to the device stays, and nothing more is written,
// not even the journal's open transaction (EXT4_IOC_SHUTDOWN without a log
// flush); mounting it again replays the journal as after a restart.
// Only in a mount namespace of the test's own (run-in-namespace), as root.

#include <string>

namespace vrx::test {

class Ext4Image {
public:
    // Makes the image and its mount point in folder, and mounts it.
    explicit Ext4Image(const std::string& folder);
    ~Ext4Image();
    Ext4Image(const Ext4Image&) = delete;
    Ext4Image& operator=(const Ext4Image&) = delete;

    // The mount point.
    const std::string& root() const { return root_; }
    // Its loop device, as "major:minor".
    std::string device() const;

    // Has the journal commit what was done so far, by an fsync of folder, as
    // ext4 does by itself every few seconds: only the data ext4 orders before
    // a commit is written with it.
    static void Commit(const std::string& folder);
    // The power loss: shut down without flushing anything. Every later
    // write fails; the processes using it should end before it is mounted again.
    void powerLoss();
    // Unmounts it and mounts it again, replaying its journal.
    void remount();
    // Whether e2fsck, unmounted, finds the file system consistent (mounted again afterwards).
    bool consistent();

private:
    void mount();
    void unmount();

    std::string image_;
    std::string root_;
    bool mounted_ = false;
};

}  // namespace vrx::test
