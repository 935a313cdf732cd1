/*
 * Replaces each file of a folder by writing its copy into a temporary slot, waiting for that
 * copy's write-back, then swapping the temporary with the target by RENAME_EXCHANGE. After the
 * swap the temporary's name holds the replaced old file, and a later copy into the same slot
 * reuses it. ExchangeCopy drives all four public entry points, which differ only by Way: how many
 * slots, whether checks and mode copying run, when write-back starts, and how the reused file is
 * emptied. Finished copies wait in a first-in, first-out queue until it holds as many as there are
 * slots, and place then takes the oldest. Any failing call ends the process through Fail.
 */
#include "BareExchangeCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "BenchData.h"

namespace vrx::bench {
namespace {

// Prints the errno text after the message and exits, so every failing call ends the whole
// benchmark run.
[[noreturn]] void Fail(const char* what, const std::string& name) {
    std::perror((std::string("exchange copy: ") + what + " " + name).c_str());
    std::exit(1);
}

// A copy written into temporary slot, waiting for its exchange with name.
struct Unplaced {
    // Stays open until place waits on its write-back, and is closed there.
    int fd;
    std::string name;
    // Index into temporaries; place exchanges the copy with the temporary of this index and marks
    // that slot kept.
    std::size_t slot;
};

enum class Way { Bare, Checked, Pipelined, WrittenOver };

// The checks a careful copy makes, by as few calls as they can take: the
// target's kind, owner and links from one no-follow look, its DOS attributes
// by path, the source's by descriptor. A target that fails them stops the run.
void Check(int targets, const std::string& targetFolder, const std::string& name, int in) {
    struct stat st {};
    // AT_SYMLINK_NOFOLLOW makes a symlink at the target name show as a link, which then fails the
    // S_ISREG test.
    if (::fstatat(targets, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) Fail("cannot look at", name);
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1) Fail("would refuse", name);
    char value[64];
    if (::lgetxattr((targetFolder + "/" + name).c_str(), "user.DOSATTRIB", value, sizeof value) < 0 && errno != ENODATA)
        Fail("cannot read the attributes of", name);
    if (::fgetxattr(in, "user.DOSATTRIB", value, sizeof value) < 0 && errno != ENODATA)
        Fail("cannot read the attributes of", name);
}

// slots temporaries in turn; each copy is exchanged once slots - 1 later ones are written.
void ExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder, Way way) {
    const bool writeOver = way == Way::WrittenOver;
    const bool checked = way == Way::Checked || way == Way::Pipelined;
    // Where the wait comes later, the write-back is started at once.
    const bool startEarly = writeOver || way == Way::Pipelined;
    // Bare and Checked use one temporary, so each copy is placed before the next one starts;
    // Pipelined keeps up to five copies queued, and WrittenOver keeps two.
    const std::size_t slots = writeOver ? 2 : way == Way::Pipelined ? 5 : 1;
    const int sources = ::open(sourceFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int targets = ::open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (sources < 0 || targets < 0) Fail("cannot open", sourceFolder + " or " + targetFolder);
    std::vector<std::string> temporaries;
    for (std::size_t i = 0; i < slots; ++i) temporaries.push_back(".exchange-copy-" + std::to_string(i) + ".tmp");
    // A slot becomes kept once its temporary has been exchanged and holds a replaced target;
    // before that the temporary does not exist, so it is created with O_EXCL.
    std::vector<bool> kept(slots, false);
    std::deque<Unplaced> unplaced;
    auto place = [&] {
        const Unplaced copy = unplaced.front();
        unplaced.pop_front();
        constexpr unsigned kWait = SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        // Waits for any write-back already going, starts it for the rest, and waits again, so the
        // copy's data is written before the exchange shows it under the target's name.
        if (::sync_file_range(copy.fd, 0, 0, kWait) != 0) Fail("cannot wait for", copy.name);
        ::close(copy.fd);
        if (::renameat2(targets, temporaries[copy.slot].c_str(), targets, copy.name.c_str(), RENAME_EXCHANGE) != 0)
            Fail("cannot exchange", copy.name);
        kept[copy.slot] = true;
    };
    std::size_t slot = 0;
    for (const std::string& name : ListedNames(sourceFolder)) {
        const int in = ::openat(sources, name.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (in < 0 || ::fstat(in, &st) != 0) Fail("cannot open", name);
        if (checked) Check(targets, targetFolder, name, in);
        const char* temporary = temporaries[slot].c_str();
        // A reused temporary is opened without O_CREAT; Checked and Pipelined empty it here by
        // O_TRUNC, Bare empties it by ftruncate below, and WrittenOver does not empty it.
        const int out = kept[slot] ? ::openat(targets, temporary, O_WRONLY | O_CLOEXEC | (checked ? O_TRUNC : 0))
                                   : ::openat(targets, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out < 0 || (kept[slot] && way == Way::Bare && ::ftruncate(out, 0) != 0)) Fail("cannot reuse", temporary);
        for (off_t copied = 0; copied < st.st_size;) {
            // The null offsets use and advance each descriptor's own file offset, so each call
            // continues where the previous one stopped; a return of 0 before st_size is reached
            // counts as a failure.
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, static_cast<std::size_t>(st.st_size), 0);
            if (n <= 0) Fail("cannot copy", name);
            copied += n;
        }
        // UTIME_OMIT leaves the access time unchanged; only the modification time is taken from
        // the source.
        const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        // WrittenOver cuts the reused file to the source's size, which drops any old tail longer
        // than the new content.
        if ((writeOver && ::ftruncate(out, st.st_size) != 0) || (checked && ::fchmod(out, st.st_mode & 07777) != 0) ||
            ::futimens(out, times) != 0 || (startEarly && ::sync_file_range(out, 0, 0, SYNC_FILE_RANGE_WRITE) != 0)) {
            Fail("cannot finish", name);
        }
        ::close(in);
        unplaced.push_back({out, name, slot});
        slot = (slot + 1) % slots;
        // Example with five slots: files 0 to 4 go into slots 0 to 4, pushing file 4 fills the
        // queue so file 0 is placed, and file 5 then reuses slot 0.
        if (unplaced.size() == slots) place();
    }
    while (!unplaced.empty()) place();
    // Removes only temporaries that took part in an exchange, which now hold replaced old files.
    for (std::size_t i = 0; i < slots; ++i) {
        if (kept[i]) ::unlinkat(targets, temporaries[i].c_str(), 0);
    }
    ::close(sources);
    ::close(targets);
}

}  // namespace

void BareExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder) {
    ExchangeCopy(sourceFolder, targetFolder, Way::Bare);
}

void CheckedExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder) {
    ExchangeCopy(sourceFolder, targetFolder, Way::Checked);
}

void PipelinedExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder) {
    ExchangeCopy(sourceFolder, targetFolder, Way::Pipelined);
}

void WrittenOverExchangeCopy(const std::string& sourceFolder, const std::string& targetFolder) {
    ExchangeCopy(sourceFolder, targetFolder, Way::WrittenOver);
}

}  // namespace vrx::bench
