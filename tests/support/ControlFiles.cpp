/*
 * Writes text to a kernel control file and reports whether the open, write and flush all
 * succeeded.
 */
#include "support/ControlFiles.h"

#include <fstream>

namespace vrx::test {

bool WriteControlFile(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    file.flush();
    return static_cast<bool>(file);
}

}  // namespace vrx::test
