/*
 * Builds and discards the temporary files that copies write: a fresh one records its descriptor,
 * path, folder and mode, and dropping one closes it and unlinks any name.
 */
#include "platform/linux/copy/CopyTemporary.h"

#include <unistd.h>

#include <utility>

#include "platform/linux/names/DosAttributes.h"

namespace vrx {

CopyTemporary FreshTemporary(int fd, std::string path, const std::string& folder, mode_t mode) {
    CopyTemporary temp;
    temp.fd = fd;
    temp.path = std::move(path);
    temp.folder = folder;
    temp.mode = mode & ~ProcessUmask();  // as the file was created, under the umask
    return temp;
}

void DropTemporary(CopyTemporary& temp) {
    if (temp.fd >= 0) ::close(std::exchange(temp.fd, -1));
    // An unnamed file has no path to unlink.
    if (temp.path.empty()) return;
    ::unlink(temp.path.c_str());
    temp.path.clear();
}

}  // namespace vrx
