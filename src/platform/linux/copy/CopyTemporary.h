#pragma once
// The temporary file a copy writes before it takes its target's place: a
// fresh one, named or unnamed (O_TMPFILE) until complete, or a replaced file
// reused (ReplacedFileReuse.h).

#include <sys/types.h>

#include <optional>
#include <string>

namespace vrx {

// A source as a copy read it: the same file, unchanged, has the same stamp.
struct SourceStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;  // also moves with the mode and the attributes
    bool operator==(const SourceStamp&) const = default;
};

struct CopyTemporary {
    int fd = -1;
    std::string path;  // empty for an unnamed file
    std::string folder;
    mode_t mode = 0;                      // its permission bits as they are now
    bool carriesDosAttrib = false;        // whether it has a user.DOSATTRIB now
    std::optional<SourceStamp> madeFrom;  // for a copy made ahead: its source as read
};

// A temporary just created at fd (path empty for an unnamed file) in folder with permission bits mode.
CopyTemporary FreshTemporary(int fd, std::string path, const std::string& folder, mode_t mode);

// Removes a temporary that will not be put in place.
void DropTemporary(CopyTemporary& temp);

}  // namespace vrx
