/*
 * Wrappers over realpath and stat, used for the search's duplicate checks and folder tests.
 */
#include "platform/linux/discovery/PrefixPaths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace vrx {

std::string RealPathOf(const std::string& path) {
    // With a null buffer, realpath allocates the result, which std::free releases.
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : path;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace vrx
