#include "platform/linux/programs/WriterLockFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vrx {

WriterLockFile::WriterLockFile(std::string path) : path_(std::move(path)) {}

WriterLockFile::~WriterLockFile() {
    release();
}

WriterLockResult WriterLockFile::tryTake() {
    if (fd_ >= 0) return WriterLockResult::Taken;
    // A holder removes the file as it gives the lock back, so a lock taken on
    // a file that is no longer (or no longer this file) at the path is no
    // lock: it is given up and the path opened again. A few turns settle it;
    // more mean the file is being replaced all the time, which is another
    // writer at work.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Close-on-exec: a program started while the lock is held (the shell
        // opening the manual) must not keep it after this process ends.
        const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) return WriterLockResult::Unavailable;
        int locked;
        do {
            locked = flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            close(fd);
            return error == EWOULDBLOCK ? WriterLockResult::HeldElsewhere : WriterLockResult::Unavailable;
        }
        struct stat opened {};
        struct stat atPath {};
        if (fstat(fd, &opened) == 0 && stat(path_.c_str(), &atPath) == 0 && opened.st_dev == atPath.st_dev &&
            opened.st_ino == atPath.st_ino) {
            fd_ = fd;
            return WriterLockResult::Taken;
        }
        close(fd);
    }
    return WriterLockResult::HeldElsewhere;
}

void WriterLockFile::release() {
    if (fd_ < 0) return;
    // Removed while still held, so no one takes the lock on a file that is
    // about to go.
    unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
}

}  // namespace vrx
