#pragma once
// Another process that holds a lock file, as a second copy of the program
// would: a child that takes an exclusive flock() on the path and keeps it
// until it is told to end, or is killed.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace vrx::test {

class LockHolder {
public:
    // Returns once the child holds the lock; throws when it could not take it.
    explicit LockHolder(const std::string& path) {
        int ready[2];
        int hold[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(hold, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            close(ready[0]);
            close(hold[1]);
            const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
            const char taken = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            if (write(ready[1], &taken, 1) != 1) _exit(2);
            char ignored;
            while (read(hold[0], &ignored, 1) > 0) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(hold[0]);
        hold_ = hold[1];
        char taken = 'n';
        const bool told = read(ready[0], &taken, 1) == 1;
        close(ready[0]);
        if (!told || taken != 'y') {
            end(SIGKILL);
            throw std::runtime_error("the child could not take the lock on " + path);
        }
    }
    ~LockHolder() { end(SIGKILL); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Kills the child (it gets no chance to give anything back) and waits for it.
    void kill() { end(SIGKILL); }
    // Tells the child to end on its own and waits for it.
    void finish() { end(0); }
    pid_t pid() const { return pid_; }

private:
    void end(int signal) {
        if (hold_ >= 0) {
            close(hold_);
            hold_ = -1;
        }
        if (pid_ <= 0) return;
        if (signal != 0) ::kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int hold_ = -1;
};

}  // namespace vrx::test
