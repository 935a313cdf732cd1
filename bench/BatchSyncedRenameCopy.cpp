#include "BatchSyncedRenameCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchData.h"

namespace vrx::bench {
namespace {

[[noreturn]] void Fail(const char* what, const std::string& name) {
    std::perror((std::string("batch-synced rename copy: ") + what + " " + name).c_str());
    std::exit(1);
}

// The temporary that takes a file's new content until it is renamed over it.
std::string TemporaryFor(const std::string& name) {
    return name + ".new-copy";
}

// Opens a written temporary again, as the later passes do (the run keeps no
// descriptor open between passes: a folder of thousands of files would pass
// the descriptor limit), and closes it after step.
template <typename Step>
void WithTemporary(int targets, const std::string& name, Step step) {
    const std::string temporary = TemporaryFor(name);
    const int fd = ::openat(targets, temporary.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) Fail("cannot open", temporary);
    step(fd, temporary);
    if (::close(fd) != 0) Fail("cannot close", temporary);
}

}  // namespace

void BatchSyncedRenameCopy(const std::string& sourceFolder, const std::string& targetFolder) {
    const int sources = ::open(sourceFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int targets = ::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sources < 0 || targets < 0) Fail("cannot open", sourceFolder + " or " + targetFolder);
    const std::vector<std::string> names = ListedNames(sourceFolder);
    // Each file written to its temporary, its write-back started at once.
    for (const std::string& name : names) {
        const int in = ::openat(sources, name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (in < 0 || ::fstat(in, &st) != 0) Fail("cannot open", name);
        const std::string temporary = TemporaryFor(name);
        const int out = ::openat(targets, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) Fail("cannot create", temporary);
        for (off_t copied = 0; copied < st.st_size;) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(st.st_size), 0);
            if (n <= 0) Fail("cannot copy", name);
            copied += n;
        }
        const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        if (::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE) != 0 || ::fchmod(out, st.st_mode & 07777) != 0 ||
            ::futimens(out, times) != 0 || ::close(out) != 0) {
            Fail("cannot finish", temporary);
        }
        ::close(in);
    }
    // One wait for all of them: by the time the first write-back is waited
    // for, the later ones have long been going.
    for (const std::string& name : names) {
        WithTemporary(targets, name, [](int fd, const std::string& temporary) {
            if (::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE) != 0) Fail("cannot wait for", temporary);
        });
    }
    // Then each synced and renamed over its target.
    for (const std::string& name : names) {
        WithTemporary(targets, name, [](int fd, const std::string& temporary) {
            if (::fsync(fd) != 0) Fail("cannot sync", temporary);
        });
        if (::renameat(targets, TemporaryFor(name).c_str(), targets, name.c_str()) != 0) Fail("cannot rename", name);
    }
    ::close(sources);
    ::close(targets);
}

}  // namespace vrx::bench
