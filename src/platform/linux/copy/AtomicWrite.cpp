/*
 * Replaces a file by writing a temporary file in the same folder, copying the old file's mode,
 * owner and DOS attributes onto it, syncing it, then renaming it over the target. On failure the
 * temporary file is unlinked, and the errno seen after closing is restored for the caller.
 */
#include "platform/linux/copy/AtomicWrite.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/copy/TemporaryFiles.h"
#include "platform/linux/names/CaseResolver.h"
#include "platform/linux/names/DosAttributes.h"

namespace vrx {

namespace {

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0) {
            // An interrupted write is retried, and a short write loops on the bytes that remain.
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

// Makes the new file look like the one it replaces.
bool KeepIdentity(int fd, const std::string& path, const struct stat& old) {
    if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        // Only root may give a file away; for anyone else the new file is simply theirs.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 && errno != EPERM) return false;
    }
    // Carries over the old file's user.DOSATTRIB; a file system without extended attributes is not
    // an error.
    if (const auto text = ReadDosAttribRaw(path)) {
        if (::fsetxattr(fd, kDosAttribName, text->data(), text->size(), 0) != 0 && errno != ENOTSUP &&
            errno != EOPNOTSUPP) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool ReplaceFileAtomically(const std::string& path, std::string_view bytes, const struct stat* old,
                           const std::function<void()>& beforeRename) {
    TemporaryFile temp = CreateTemporaryIn(ParentFolder(path), 0666);
    if (temp.fd < 0) return false;
    // The data is synced before the rename, so the name never points at unwritten data.
    bool ok = WriteAll(temp.fd, bytes) && (!old || KeepIdentity(temp.fd, path, *old)) && ::fsync(temp.fd) == 0;
    // Close runs even after a failure, and a failed close fails the replace.
    ok = (::close(temp.fd) == 0) && ok;
    if (ok) {
        if (beforeRename) beforeRename();
        ok = ::rename(temp.path.c_str(), path.c_str()) == 0;
    }
    if (!ok) {
        const int error = errno;
        ::unlink(temp.path.c_str());
        errno = error;
    }
    return ok;
}

}  // namespace vrx
