#pragma once
// A control group whose processes' writes to one block device are held to a
// slow rate, as a busy or slow disk holds them: the data a copy sends to the
// disk then reaches it long after the copy moved on, and a journal commit
// made meanwhile shows whatever the copy did not wait for. The kernel's
// block-throttling (cgroup v1 blkio, or v2 io.max). Removed with the object.

#include <sys/types.h>

#include <string>

namespace vrx::test {

class ThrottledWrites {
public:
    // Throttles writes to device ("major:minor") to bytesPerSecond; throws when the kernel offers no throttling.
    ThrottledWrites(const std::string& device, unsigned long bytesPerSecond);
    ~ThrottledWrites();
    ThrottledWrites(const ThrottledWrites&) = delete;
    ThrottledWrites& operator=(const ThrottledWrites&) = delete;

    // Moves the calling process into the group; false when it cannot.
    bool join() const;

private:
    std::string group_;
};

}  // namespace vrx::test
