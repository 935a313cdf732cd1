# What a test script needs of the machine that a chroot or a container may not
# give it (root, loop devices, a mount namespace). Sourced by the scripts that
# run tests on file systems of their own (tests/powerloss/run-in-namespace,
# tests/reflink/run-on-xfs). Where it is missing the test is skipped with the
# reason (exit 77, which their CTest entries count as a skip), except under
# CI=true, where it fails, so that CI still proves it. The C++ tests' side of
# the same rule is tests/support/MachineNeeds.h.
#   machine_lacks SCRIPT-NAME "what the machine does not give"

machine_lacks() {
  if [ "${CI:-}" = true ]; then
    echo "$1: FAILED: needs a whole machine: $2 (CI=true: CI must run this test)" >&2
    exit 1
  fi
  echo "$1: SKIPPED: needs a whole machine: $2"
  exit 77
}

# Checks, in turn, root, loop devices and a private mount namespace.
machine_gives_mounts() {
  [ "$(id -u)" -eq 0 ] ||
    machine_lacks "$1" "root, to make and mount file system images (uid is $(id -u)); CI runs as root"
  [ -e /dev/loop-control ] || machine_lacks "$1" "loop devices (there is no /dev/loop-control)"
  if ! refusal=$(unshare --mount --propagation private true 2>&1); then
    machine_lacks "$1" "a mount namespace of its own (${refusal:-unshare refused})"
  fi
  if ! refusal=$(losetup --find 2>&1 >/dev/null); then
    machine_lacks "$1" "a free loop device (${refusal:-losetup --find found none})"
  fi
}
