#pragma once
// The writer lock as a lock file: an exclusive flock() on it, which the
// kernel drops when the holder's last descriptor closes, so a copy of the
// program that is killed frees it at once. The holder removes the file when
// it gives the lock back, so nothing is left behind after a normal end.

#include <string>

#include "platform/WriterLock.h"

namespace vrx {

class WriterLockFile final : public WriterLock {
public:
    // path: the lock file; its folder must exist (the file is made when needed).
    explicit WriterLockFile(std::string path);
    ~WriterLockFile() override;
    WriterLockFile(const WriterLockFile&) = delete;
    WriterLockFile& operator=(const WriterLockFile&) = delete;

    WriterLockResult tryTake() override;
    void release() override;

    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace vrx
