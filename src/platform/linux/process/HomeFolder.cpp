/*
 * Picks the home folder: a non-empty HOME first, then the effective user's password entry, else
 * ".".
 */
#include "platform/linux/process/HomeFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace vrx {

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* user = getpwuid(geteuid()); user && user->pw_dir) return user->pw_dir;
    return ".";
}

}  // namespace vrx
