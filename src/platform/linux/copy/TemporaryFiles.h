#pragma once
// The temporary files that replacing writes use: hidden (leading ".") and
// recognisably ours, created in the target's own folder so that the final
// rename never crosses file systems. Their names are names/TemporaryNames.h's.

#include <sys/types.h>

#include <string>

namespace vrx {

struct TemporaryFile {
    int fd = -1;       // open for writing; -1 when it could not be created
    std::string path;  // where it was created
    int error = 0;     // errno of the failure
};

// Creates a new temporary file in folder with the given permission bits (the umask applies).
TemporaryFile CreateTemporaryIn(const std::string& folder, mode_t mode);

// Gives the unnamed file open at fd (O_TMPFILE) the name path, through
// /proc/self/fd, which needs no privilege (linkat's AT_EMPTY_PATH does);
// false with errno set, also when path exists.
bool LinkUnnamed(int fd, const std::string& path);

// Whether unnamed files can be given a name at all: /proc/self/fd is there.
bool ProcessFdsAreLinkable();

// Gives the unnamed file open at fd (O_TMPFILE) a new temporary name in
// folder; the path, or empty with errno set when it cannot.
std::string LinkTemporaryIn(int fd, const std::string& folder);

}  // namespace vrx
