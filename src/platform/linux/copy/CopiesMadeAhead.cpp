// The copies made ahead by workers: a run that announces its copies has two
// workers write each source's copy into an unnamed file in the target folder,
// while the run's thread checks each target and gives each file its name when
// the run asks for that copy, in the run's order. A file made ahead for a
// target that exists is given a temporary name and renamed over it, once its
// data is on the disk; its workers start writing it out at once, so that the
// run finds it there rather than waits for it.

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "platform/linux/copy/CopyAhead.h"
#include "platform/linux/copy/CopyAttributes.h"
#include "platform/linux/copy/FdCloser.h"
#include "platform/linux/copy/FileCopier.h"
#include "platform/linux/copy/TemporaryFiles.h"
#include "platform/linux/names/CaseResolver.h"

namespace vrx {

namespace {

// Copies prepared ahead: by so many workers, at most so many files past the
// one the run is at, and only files up to this size, so that a cancel never
// waits long for a worker to finish.
constexpr int kAheadWorkers = 2;
constexpr std::size_t kAheadWindow = 16;
constexpr off_t kAheadLargest = off_t{64} << 20;

long long Nanoseconds(const timespec& t) {
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

SourceStamp Stamp(const struct stat& st) {
    return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

}  // namespace

void FileCopier::expect(std::vector<ExpectedCopy> copies,
                        const std::function<const ListedFile*(const std::string& from)>& listedOf) {
    stopAhead();
    // Copies made ahead are unnamed files, which take a name through /proc/self/fd.
    if (copies.empty() || !ProcessFdsAreLinkable()) return;
    const std::string sourceFolder = ParentFolder(copies.front().from);
    const std::string targetFolder = ParentFolder(copies.front().to);
    const CaseResolver::Entry source = resolver_.resolve(sourceFolder);
    const CaseResolver::Entry target = resolver_.resolve(targetFolder);
    if (!source.exists || !target.exists || !S_ISDIR(source.st.st_mode) || !S_ISDIR(target.st.st_mode)) return;
    if (source.st.st_dev == target.st.st_dev && source.st.st_ino == target.st.st_ino) return;

    // One source folder and one target folder, and never the same one: then
    // no copy of the run can change a source another copy reads ahead.
    for (const ExpectedCopy& copy : copies) {
        if (ParentFolder(copy.from) != sourceFolder || ParentFolder(copy.to) != targetFolder) return;
    }
    std::vector<PlannedCopy> plan;
    plan.reserve(copies.size());
    for (ExpectedCopy& copy : copies) {
        const ListedFile* listed = listedOf(copy.from);
        plan.push_back({std::move(copy.from), std::move(copy.to), copy.onlyWithData,
                        listed ? std::optional<ListedFile>(*listed) : std::nullopt});
    }

    aheadSourceFolder_ = source.path;
    aheadTargetFolder_ = target.path;
    for (int i = 0; i < kAheadWorkers; ++i) workers_.push_back(std::make_unique<Worker>());
    ahead_ = std::make_unique<CopyAhead<PlannedCopy, CopyTemporary>>(
        [this](std::size_t index, int worker) { return prepare(index, *workers_[static_cast<std::size_t>(worker)]); },
        [](CopyTemporary& temp) { DropTemporary(temp); }, kAheadWorkers, kAheadWindow);
    try {
        ahead_->start(std::move(plan));
    } catch (const std::system_error&) {
        stopAhead();  // no threads to be had: the run copies every file itself
    }
}

void FileCopier::stopAhead() {
    if (ahead_) ahead_->stop();
    ahead_.reset();
    workers_.clear();
}

std::optional<CopyTemporary> FileCopier::prepare(std::size_t index, Worker& worker) {
    const PlannedCopy& planned = ahead_->planned(index);
    // Whether the copy will replace a file (a guess: the run looks at the
    // target again before replacing): then it must be on the disk first.
    struct stat guess {};
    const std::string to = ChildPath(aheadTargetFolder_, LastComponent(planned.to));
    const bool replacing = ::lstat(to.c_str(), &guess) == 0;

    // Read only through a name of its own in the source folder: a link, or a
    // file with more names, might be a file the run writes, so it is left to the run.
    std::string source = ChildPath(aheadSourceFolder_, LastComponent(planned.from));
    int in = ::open(source.c_str(), kSourceFlags | O_NOFOLLOW);
    if (in < 0 && errno == ENOENT) {
        source = worker.resolver.respell(source);
        in = ::open(source.c_str(), kSourceFlags | O_NOFOLLOW);
    }
    if (in < 0) return std::nullopt;
    FdCloser inCloser(in);
    struct stat st {};
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_size <= 0 ||
        st.st_size > kAheadLargest) {
        return std::nullopt;
    }
    const ListedFile* listed = planned.listed ? &*planned.listed : nullptr;

    // Written as an unnamed file, which nobody sees before the run gives it
    // its name: a kill leaves nothing of it, however many are in flight.
    const mode_t mode = st.st_mode & 0777;
    CopyTemporary temp = FreshTemporary(openUnnamed_(aheadTargetFolder_, mode), {}, aheadTargetFolder_, mode);
    if (temp.fd < 0 || Fill(worker.data, in, st, source, SourceDosAttrib(in, st, listed), planned.to, temp) ||
        (replacing && ::sync_file_range(temp.fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0)) {
        DropTemporary(temp);
        return std::nullopt;
    }
    temp.madeFrom = Stamp(st);
    return temp;
}

std::optional<CopyResult> FileCopier::commit(CopyTemporary& prepared, const std::string& from, const std::string& to,
                                             const std::function<void()>& beforeReplace) {
    // A copy holds its source as it is at the copy's turn, as without
    // workers: one removed, replaced or written since it was read ahead is
    // left to the run, which copies it as it is now (or fails to).
    const PathParts parts = SplitPath(from);
    struct stat now {};
    bool looked = !parts.folder.empty() && sourceFolder_.hold(parts.folder, resolver_)
                      ? ::fstatat(sourceFolder_.fd(), parts.name.data(), &now, AT_SYMLINK_NOFOLLOW) == 0
                      : ::lstat(from.c_str(), &now) == 0;
    if (!looked && errno == ENOENT) {
        // Named in another letter case (a backup list's names), as the worker found it.
        const std::string respelled = resolver_.respell(from);
        looked = respelled != from && ::lstat(respelled.c_str(), &now) == 0;
    }
    if (!looked || prepared.madeFrom != Stamp(now)) {
        DropTemporary(prepared);
        return std::nullopt;
    }
    const CaseResolver::Entry target = resolver_.resolve(to);
    if (ParentFolder(target.path) != prepared.folder) {
        DropTemporary(prepared);
        return std::nullopt;
    }
    if (std::optional<CopyResult> refusal = Refusal(target)) {
        DropTemporary(prepared);
        return refusal;
    }
    return place(prepared, target, beforeReplace);
}

}  // namespace vrx
