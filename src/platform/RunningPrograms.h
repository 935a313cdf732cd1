#pragma once
// The programs running on this machine, as their command lines name them.
// The logic asks before it writes into the simulator, which must not run
// meanwhile; the program looks at the system's processes, tests answer from
// a list.

#include <optional>
#include <string>
#include <vector>

namespace vrx {

class RunningPrograms {
public:
    virtual ~RunningPrograms() = default;
    // The first item of each running process's command line, as the process
    // gave it (under Wine the Windows path of its program). A process that
    // ends while it is looked at, or has no command line (a kernel thread), is
    // left out; nullopt when the processes cannot be looked at at all.
    virtual std::optional<std::vector<std::string>> programNames() = 0;
};

}  // namespace vrx
