#include "PowerLossRun.h"

#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>

#include "ThrottledWrites.h"
#include "platform/linux/files/LinuxFileSystem.h"

namespace vrx::test {

namespace {

// How fast the copies' writes reach the disk: a texture in 8 ms.
constexpr unsigned long kSlowDiskBytesPerSecond = 8 * 1024 * 1024;

// What a process's or thread's I/O counters (/proc/.../io) say it has written into files.
long long WriteBytes(const std::string& ioFile) {
    std::ifstream in(ioFile);
    std::string key;
    long long value = 0;
    while (in >> key >> value) {
        if (key == "write_bytes:") return value;
    }
    ADD_FAILURE() << "no write_bytes in " << ioFile;
    return 0;
}

ino_t InodeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "tex%03d.bmp", i);
    return name;
}

std::string Content(char kind, const std::string& name) {
    std::string content(kSize, kind);
    content.replace(0, name.size(), name);
    return content;
}

void OurCopies(const std::string& from, const std::string& to, const Progress& copied) {
    LinuxFileSystem fs;
    CopyRun run(fs);
    const auto names = fs.listOrdinaryFiles(from);
    if (!names) return;
    std::vector<ExpectedCopy> plan;
    for (const std::string& name : *names) plan.push_back({from + "/" + name, to + "/" + name});
    fs.expectCopies(plan);
    int done = 0;
    for (const ExpectedCopy& copy : plan) {
        if (!fs.copyFile(copy.from, copy.to).ok) return;
        copied(++done);
    }
}

const char* Describe(Path path) {
    switch (path) {
        case Path::MadeAhead:
            return "made ahead by the workers, renamed over the targets";
        case Path::ReplacedFileReused:
            return "sources with a second name: the run's own copies into the replaced files";
        case Path::RenamedOver:
            return "sources and targets with a second name: the run's own copies renamed over the targets";
    }
    return "?";
}

std::string Describe(const Moment& moment) {
    return "committed after " + (moment.committed == kAfterRun ? "the run" : std::to_string(moment.committed)) +
           " copies, lost after " + std::to_string(moment.more) + " more";
}

std::string Describe(const Outcome& outcome) {
    std::string text = std::to_string(outcome.copiesMade) + " copies made, " + std::to_string(outcome.oldOnes) +
                       " old, " + std::to_string(outcome.newOnes) + " new, " + std::to_string(outcome.temporaries) +
                       " hidden files; damaged:";
    for (std::size_t i = 0; i < outcome.damaged.size() && i < 5; ++i) text += " " + outcome.damaged[i];
    return text;
}

std::string Describe(const Trace& trace) {
    return "workers wrote " + std::to_string(trace.workersWrote) + " bytes, the run's thread " +
           std::to_string(trace.runWrote) + "; " + std::to_string(trace.replaced) + " targets on new inodes, " +
           std::to_string(trace.reused) + " of them on replaced targets' inodes; " +
           std::to_string(trace.keptByOtherName) + " second names of targets on their old inodes";
}

void ExpectPathTaken(Path path, const Trace& trace, int done) {
    SCOPED_TRACE(Describe(trace));
    const long long texture = static_cast<long long>(kSize);
    EXPECT_GE(trace.replaced, done);
    if (path == Path::MadeAhead) {
        // The workers wrote most copies' data. The run copies one itself when
        // it reaches it before a worker has begun it, now and then. (The
        // targets' inodes tell nothing here: ext4 gives a new file the inode
        // a target renamed over has just freed.)
        EXPECT_GE(trace.workersWrote, texture * done / 2);
        EXPECT_GT(trace.workersWrote, trace.runWrote);
        EXPECT_EQ(trace.keptByOtherName, 0);
        return;
    }
    // Nothing was made ahead: the run's thread wrote every copy.
    EXPECT_EQ(trace.workersWrote, 0);
    EXPECT_GE(trace.runWrote, texture * done);
    if (path == Path::ReplacedFileReused) {
        // Every copy but the first went into the file the one before it replaced.
        EXPECT_GE(trace.reused, trace.replaced - 1);
        EXPECT_EQ(trace.keptByOtherName, 0);
    } else {
        // No target was reused: each kept its old file under its second name.
        EXPECT_EQ(trace.reused, 0);
        EXPECT_EQ(trace.keptByOtherName, kFiles);
    }
}

void PowerLoss::SetUp() {
    disk = std::make_unique<Ext4Image>(dir.path());
    for (int i = 0; i < kFiles; ++i) {
        test::WriteFile(source() + "/" + Name(i), Content('n', Name(i)));
        test::WriteFile(target() + "/" + Name(i), Content('o', Name(i)));
    }
    ::sync();  // both on the disk before any copy
}

void PowerLoss::takePath(Path path) {
    if (path == Path::MadeAhead) return;
    test::MakeDirs(sourceNames());
    if (path == Path::RenamedOver) test::MakeDirs(targetNames());
    for (int i = 0; i < kFiles; ++i) {
        ASSERT_EQ(::link((source() + "/" + Name(i)).c_str(), (sourceNames() + "/" + Name(i)).c_str()), 0);
        if (path == Path::RenamedOver) {
            ASSERT_EQ(::link((target() + "/" + Name(i)).c_str(), (targetNames() + "/" + Name(i)).c_str()), 0);
        }
    }
    ::sync();
}

Trace PowerLoss::traceOf(pid_t child, const std::vector<ino_t>& before) const {
    Trace trace;
    // The process's counters hold its threads' that have ended too; its main thread's, only its own.
    const std::string process = "/proc/" + std::to_string(child);
    const long long all = WriteBytes(process + "/io");
    trace.runWrote = WriteBytes(process + "/task/" + std::to_string(child) + "/io");
    trace.workersWrote = all - trace.runWrote;
    std::vector<ino_t> sorted = before;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < kFiles; ++i) {
        const ino_t now = InodeOf(target() + "/" + Name(i));
        if (now == before[static_cast<std::size_t>(i)]) continue;
        ++trace.replaced;
        if (std::binary_search(sorted.begin(), sorted.end(), now)) ++trace.reused;
    }
    for (int i = 0; i < kFiles; ++i) {
        const std::string other = targetNames() + "/" + Name(i);
        if (test::PathExists(other) && InodeOf(other) == before[static_cast<std::size_t>(i)]) ++trace.keptByOtherName;
    }
    return trace;
}

void PowerLoss::cutOffOurCopiesEachWay(const std::vector<Moment>& moments, const char* label,
                                       const OutcomeCheck& check) {
    const Path paths[] = {Path::MadeAhead, Path::ReplacedFileReused, Path::RenamedOver};
    bool first = true;
    for (const Path path : paths) {
        for (std::size_t i = 0; i < moments.size(); ++i) {
            const Moment& m = moments[i];
            SCOPED_TRACE(std::string(Describe(path)) + "; " + Describe(m));
            if (!first) SetUp();  // a new disk with the old textures again
            first = false;
            takePath(path);
            bool ok = false;
            Trace trace;
            const Outcome outcome = cutOff(OurCopies, m.committed, m.more, ok, &trace);
            ASSERT_TRUE(ok) << "the run stopped early";
            std::printf("%s%s; %s: %zu damaged; %s; %s\n", label, Describe(path), Describe(m).c_str(),
                        outcome.damaged.size(), Describe(outcome).c_str(), Describe(trace).c_str());
            const int committed = m.committed == kAfterRun ? kFiles : m.committed;
            ExpectPathTaken(path, trace, committed + m.more);
            check(i, outcome, committed);
            disk.reset();
        }
    }
}

Outcome PowerLoss::cutOff(const Copies& copies, int committed, int more, bool& ok, Trace* trace) {
    // The copies' writes reach the disk slowly, as on a busy one: long
    // after a copy that does not wait for them has moved on.
    const ThrottledWrites slowDisk(disk->device(), kSlowDiskBytesPerSecond);
    std::vector<ino_t> before;
    for (int i = 0; i < kFiles; ++i) before.push_back(InodeOf(target() + "/" + Name(i)));
    int reached[2];
    int go[2];
    ok = ::pipe(reached) == 0 && ::pipe(go) == 0;
    if (!ok) return {};
    // The run's count of its copies, shared with the child.
    void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ok = shared != MAP_FAILED;
    if (!ok) return {};
    auto* copiesMade = new (shared) std::atomic<int>(0);
    const pid_t child = ::fork();
    if (child == 0) {
        // The child never returns into the test: whatever the loss makes
        // its copies meet (failures, exceptions), it ends here.
        ::close(reached[0]);
        ::close(go[1]);
        if (!slowDisk.join()) _exit(1);
        auto commitHere = [&] {
            char wait = 0;
            (void)!::write(reached[1], "c", 1);
            (void)!::read(go[0], &wait, 1);
        };
        try {
            copies(source(), target(), [&](int done) {
                copiesMade->store(done);
                if (done == committed) commitHere();
                if (more > 0 && done == committed + more) (void)!::write(reached[1], "m", 1);
            });
            if (committed == kAfterRun) {
                commitHere();
                (void)!::write(reached[1], "m", 1);
            }
        } catch (...) {
        }
        ::close(reached[1]);  // a run that ended early is seen as such
        ::pause();            // the loss and the kill are the parent's
        _exit(0);
    }
    ::close(reached[1]);
    ::close(go[0]);
    char signal = 0;
    ok = ::read(reached[0], &signal, 1) == 1 && signal == 'c';
    if (ok) {
        Ext4Image::Commit(target());
        (void)!::write(go[1], "g", 1);
        ok = ::read(reached[0], &signal, 1) == 1 && signal == 'm';
    }
    // The run is held still, all its threads, where it is (a copy may be
    // half made), while it is looked at and while the power goes: its
    // counters and its count then hold still, and the loss cuts what it had
    // done, however long the look takes.
    int made = 0;
    if (ok) {
        int status = 0;
        ok = ::kill(child, SIGSTOP) == 0 && ::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
        made = copiesMade->load();
        if (ok && trace) *trace = traceOf(child, before);
    }
    disk->powerLoss();
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(reached[0]);
    ::close(go[1]);
    ::munmap(shared, sizeof(std::atomic<int>));
    Outcome outcome = look();
    outcome.copiesMade = made;
    return outcome;
}

Outcome PowerLoss::look() {
    disk->remount();
    Outcome outcome;
    DIR* folder = ::opendir(target().c_str());
    while (const dirent* entry = folder ? ::readdir(folder) : nullptr) {
        const std::string name = entry->d_name;
        if (name[0] == '.' && name != "." && name != "..") ++outcome.temporaries;
    }
    if (folder) ::closedir(folder);
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = target() + "/" + Name(i);
        const std::string held = test::PathExists(path) ? test::ReadFile(path) : "(missing)";
        if (held == Content('o', Name(i))) {
            ++outcome.oldOnes;
        } else if (held == Content('n', Name(i))) {
            ++outcome.newOnes;
        } else {
            outcome.damaged.push_back(Name(i) + " (" + std::to_string(held.size()) +
                                      " bytes: " + held.substr(0, 16).c_str() + ")");
        }
    }
    return outcome;
}

}  // namespace vrx::test
