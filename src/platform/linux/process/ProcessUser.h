#pragma once
// process/: what the running process is and has around it: the user it runs as,
// its home folder, the clock, the file-size signal. May use: the platform's
// interfaces (platform/*.h) and the system only.

namespace vrx {

// Whether this process runs with the root user's rights (effective user 0).
bool RunningAsRoot();

}  // namespace vrx
