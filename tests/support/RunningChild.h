#pragma once
// A child process running a program under a command name of the test's
// choosing (argv[0]), as Wine names a Windows program by its Windows path;
// killed when the object goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vrx::test {

class RunningChild {
public:
    // Runs program with argv[0] = commandName and the given argument; returns
    // once the program has started (its command line is the program's from
    // then on). started() tells whether it did.
    RunningChild(const std::string& program, const std::string& commandName, const std::string& argument = "600") {
        int startedPipe[2];
        if (pipe2(startedPipe, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(startedPipe[0]);
            const char* argv[] = {commandName.c_str(), argument.c_str(), nullptr};
            execv(program.c_str(), const_cast<char* const*>(argv));
            const char failed = 'x';
            (void)!write(startedPipe[1], &failed, 1);
            _exit(127);
        }
        close(startedPipe[1]);
        // The write end closes at the exec: end of file means it started.
        char failed;
        execFailed_ = pid_ < 0 || read(startedPipe[0], &failed, 1) == 1;
        close(startedPipe[0]);
    }
    ~RunningChild() { kill(); }
    RunningChild(const RunningChild&) = delete;
    RunningChild& operator=(const RunningChild&) = delete;

    bool started() const { return pid_ > 0 && !execFailed_; }
    // Kills the child and waits for it to end.
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool execFailed_ = false;
};

}  // namespace vrx::test
