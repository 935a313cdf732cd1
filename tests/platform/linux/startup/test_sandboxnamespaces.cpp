// Whether Chromium's sandbox can be made, asked in a child process inside a
// user namespace of the test's own, where the limit on further user
// namespaces is set as a system that forbids them sets it.

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/linux/startup/SandboxNamespaces.h"
#include "support/ControlFiles.h"
#include "support/MachineNeeds.h"

namespace vrx {
namespace {

// The answer of CanMakeSandboxNamespaces in a user namespace that allows
// allowed more user namespaces: 1 yes, 0 no, -1 the namespace could not be
// set up.
int AnswerWithRoomFor(int allowed) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWUSER) != 0) _exit(3);
        // A process may make a user namespace only when its user and group are mapped.
        if (!test::WriteControlFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !test::WriteControlFile("/proc/self/setgroups", "deny") ||
            !test::WriteControlFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n")) {
            _exit(3);
        }
        if (!test::WriteControlFile("/proc/sys/user/max_user_namespaces", std::to_string(allowed) + "\n")) _exit(3);
        _exit(CanMakeSandboxNamespaces() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 3) return -1;
    return WEXITSTATUS(status);
}

// Why this process cannot have a user namespace of its own, or empty when it can.
std::string UserNamespaceRefusal() {
    const pid_t child = ::fork();
    if (child == 0) _exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : errno);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
    const int error = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
    return std::string("a user namespace (unshare(CLONE_NEWUSER): ") +
           (error != 0 ? std::strerror(error) : "the probe did not end") + ")";
}

class CanMakeSandboxNamespaces : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string refusal = UserNamespaceRefusal(); !refusal.empty()) VRX_LACKS_MACHINE(refusal);
    }
};

TEST_F(CanMakeSandboxNamespaces, YesWhereUserNamespacesAreAllowed) {
    EXPECT_EQ(AnswerWithRoomFor(100), 1);
}

TEST_F(CanMakeSandboxNamespaces, NoWhereTheSystemForbidsThem) {
    EXPECT_EQ(AnswerWithRoomFor(0), 0);
}

}  // namespace
}  // namespace vrx
