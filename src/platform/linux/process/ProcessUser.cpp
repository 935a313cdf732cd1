/*
 * Checks the effective user ID, so a setuid run counts as root.
 */
#include "platform/linux/process/ProcessUser.h"

#include <unistd.h>

namespace vrx {

bool RunningAsRoot() {
    return geteuid() == 0;
}

}  // namespace vrx
