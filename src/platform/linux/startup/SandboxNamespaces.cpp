/*
 * Forks a child that tries to unshare user, PID and network namespaces, leaving this process's own
 * untouched; its exit status carries the answer.
 */
#include "platform/linux/startup/SandboxNamespaces.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vrx {

bool CanMakeSandboxNamespaces() {
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) _exit(::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET) == 0 ? 0 : 1);
    int status = 0;
    // A wait cut short by a signal is retried.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vrx
