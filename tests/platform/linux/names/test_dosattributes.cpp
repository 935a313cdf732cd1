/*
 * Checks how LinuxFileSystem maps DOS attributes onto Linux. Read-only is the absence of any write
 * permission bit; hidden, system and archive are stored as hex text in the user.DOSATTRIB extended
 * attribute; a name starting with a dot always reads as hidden. Reads follow links, but setting
 * attributes through a link, or on a name turned into a link after the look, leaves the target as
 * it was. attributesIfData, listOrdinaryFiles and isOrdinaryFile use these bits to pick out plain
 * data files, and one test repeats that in a child whose seccomp filter refuses the
 * folder-relative attribute read.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/PlatformFiles.h"
#include "platform/linux/names/DosAttributes.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::RawDosAttrib;
using test::ReadFile;
using test::SetRawDosAttrib;
using test::WriteFile;

// The write bits of owner, group and others. A file counts as read-only only when none is set:
// 0444 is read-only, 0464 is not.
constexpr mode_t kWriteBits = 0222;

class DosAttributes : public ::testing::Test {
protected:
    test::TempDir dir;
    LinuxFileSystem fs;
};

TEST_F(DosAttributes, SetAttributesKeepsThemAsWineDoes) {
    struct Case {
        const char* name;
        std::uint32_t set;
        std::optional<std::string> raw;  // user.DOSATTRIB afterwards
        bool writable;
        std::uint32_t readBack;
    };
    // The bits are read-only 1, hidden 2, system 4 and archive 32, as the read-back values show.
    // Read-only goes only into the mode, so "all" (39) stores 0x26 (38) and read-only alone stores
    // nothing; when no bits are stored, the attribute is removed. The cases run on one file in
    // turn, so each also shows that the previous bits are fully replaced.
    const Case cases[] = {
        {"hidden archive", AttrHidden | AttrArchive, "0x22", true, 34},
        {"system", AttrSystem, "0x4", true, 4},
        {"archive", AttrArchive, "0x20", true, 32},
        {"all", AttrReadOnly | AttrHidden | AttrSystem | AttrArchive, "0x26", false, 39},
        {"read-only", AttrReadOnly, std::nullopt, false, 1},
        {"read-only hidden", AttrReadOnly | AttrHidden, "0x2", false, 3},
        {"plain", 0, std::nullopt, true, 0},
        {"directory bit ignored", AttrDirectory | AttrHidden, "0x2", true, 2},
    };
    const std::string file = dir / "a.bmp";
    WriteFile(file, "x");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(fs.setAttributes(file, c.set));
        EXPECT_EQ(RawDosAttrib(file), c.raw);
        EXPECT_EQ((test::ModeOf(file) & kWriteBits) != 0, c.writable);
        EXPECT_EQ(fs.attributes(file), c.readBack);
        EXPECT_EQ(fs.attributes(dir / "A.BMP"), c.readBack);  // through the case-insensitive look-up
    }
}

TEST_F(DosAttributes, ClearingReadOnlyGivesWriteBackWhereReadIsAllowed) {
    const std::string file = dir / "a.bmp";
    WriteFile(file, "x");
    test::SetMode(file, 0444);
    EXPECT_EQ(fs.attributes(file), AttrReadOnly);
    // Clearing read-only from 0444 must keep the read bits, add owner write, and add no execute or
    // other bits.
    ASSERT_TRUE(fs.setAttributes(file, 0));
    const mode_t mode = test::ModeOf(file);
    EXPECT_EQ(mode & 0444, 0444u);
    EXPECT_NE(mode & S_IWUSR, 0u);
    EXPECT_EQ(mode & ~(0444 | kWriteBits), 0u);
    EXPECT_EQ(fs.attributes(file), 0u);

    test::SetMode(file, 0000);  // not even the owner may read: the owner still gets write
    ASSERT_TRUE(fs.setAttributes(file, AttrArchive));
    EXPECT_EQ(test::ModeOf(file), 0200u);
    EXPECT_EQ(fs.attributes(file), AttrArchive);
}

TEST_F(DosAttributes, ANameWithALeadingDotIsAlwaysHidden) {
    // Here hidden comes from the name, not from stored bits, so it cannot be cleared; clearing
    // removes only the stored text.
    const std::string file = dir / ".profile";
    WriteFile(file, "x");
    EXPECT_EQ(fs.attributes(file), AttrHidden);
    EXPECT_FALSE(fs.isOrdinaryFile(file));

    // Wine's own attrib shows "A H" for a dot file holding 0x20.
    SetRawDosAttrib(file, "0x20");
    EXPECT_EQ(fs.attributes(file), AttrArchive | AttrHidden);
    EXPECT_FALSE(fs.isOrdinaryFile(file));

    // Clearing cannot show it.
    ASSERT_TRUE(fs.setAttributes(file, 0));
    EXPECT_EQ(RawDosAttrib(file), std::nullopt);
    EXPECT_EQ(fs.attributes(file), AttrHidden);
    EXPECT_FALSE(fs.isOrdinaryFile(file));

    // Setting hidden and read-only stores 0x2 and drops the write bits; read-only then reads back
    // from the mode.
    ASSERT_TRUE(fs.setAttributes(file, AttrHidden | AttrReadOnly));
    EXPECT_EQ(RawDosAttrib(file), "0x2");
    EXPECT_EQ(fs.attributes(file), AttrHidden | AttrReadOnly);
}

TEST_F(DosAttributes, ReadsTheStoredTextTolerantly) {
    struct Case {
        std::string raw;
        const char* name;
        std::uint32_t expected;
    };
    // Worked: "34" is read as decimal and "0x22" as hex, and both give 34. "0x20" on a dot file
    // gives 32 plus the hidden 2, which is 34. A bare "0x" has no digits and counts like garbage.
    const Case cases[] = {
        {"0x22", "a.bmp", 34},
        {"0X22", "a.bmp", 34},
        {"34", "a.bmp", 34},
        {std::string("0x4\0", 4), "a.bmp", 4},  // with a NUL, as some tools write it
        {"0x1", "a.bmp", 0},                   // read-only comes from the permission bits only
        {"0x0", ".dot", 2},       // a dot file is hidden whatever is stored
        {"0x20", ".dot", 34},
        {"garbage", "a.bmp", 0},  // unreadable counts as absent
        {"garbage", ".dot", 2},
        {"0x", "a.bmp", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const std::string file = dir / c.name;
        WriteFile(file, "x");
        SetRawDosAttrib(file, c.raw);
        EXPECT_EQ(fs.attributes(file), c.expected);
    }
}

TEST_F(DosAttributes, FoldersReportTheDirectoryBit) {
    test::MakeDirs(dir / "Texture");
    // A folder first reports only the directory bit. Read-only is not applied to it, hidden is
    // stored, and a missing name gives nullopt and a failed set.
    EXPECT_EQ(fs.attributes(dir / "texture"), AttrDirectory);
    ASSERT_TRUE(fs.setAttributes(dir / "texture", AttrHidden | AttrReadOnly));
    EXPECT_EQ(test::ModeOf(dir / "Texture") & kWriteBits, S_IWUSR);  // folders keep their permissions
    EXPECT_EQ(fs.attributes(dir / "texture"), AttrDirectory | AttrHidden);
    EXPECT_EQ(fs.attributes(dir / "missing"), std::nullopt);
    EXPECT_FALSE(fs.setAttributes(dir / "missing", 0));
}

TEST_F(DosAttributes, LinksAreReadThroughButNeverChangedThrough) {
    WriteFile(dir / "elsewhere/real.bmp", "x");
    SetRawDosAttrib(dir / "elsewhere/real.bmp", "0x2");
    test::SetMode(dir / "elsewhere/real.bmp", 0444);
    ASSERT_EQ(symlink((dir / "elsewhere/real.bmp").c_str(), (dir / "link.bmp").c_str()), 0);
    // Through the link, the target's stored 0x2 and mode 0444 read as hidden and read-only.
    // Setting 0 or archive through the link reports success yet leaves the target's text and mode
    // as they were.
    EXPECT_EQ(fs.attributes(dir / "LINK.BMP"), AttrHidden | AttrReadOnly);
    for (const std::uint32_t bits : {0u, std::uint32_t{AttrArchive}}) {
        ASSERT_TRUE(fs.setAttributes(dir / "link.bmp", bits));
        EXPECT_EQ(RawDosAttrib(dir / "elsewhere/real.bmp"), "0x2");
        EXPECT_EQ(test::ModeOf(dir / "elsewhere/real.bmp") & 0777, 0444u);
    }
}

// The read-only fix looks at a target, then changes it: a link put at the
// name in between must not carry the change to the file it points to.
TEST_F(DosAttributes, ALinkPutAtTheNameAfterTheLookIsNeverChangedThrough) {
    struct Case {
        const char* name;
        mode_t lookedMode;  // the file as the look found it
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"read-only cleared", 0444, 0},
        {"read-only set", 0644, AttrReadOnly},
        {"archive set", 0644, AttrArchive},
    };
    // Each case takes an lstat of a plain file, then replaces the file with a link to another one
    // and passes the old lstat result to SetDosAttributes, as if the swap came between the look
    // and the change. The call must fail and leave the other file's attribute text, mode and
    // contents alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        const std::string target = d / "fsx/a.bmp";
        const std::string real = d / "elsewhere/real.bmp";
        WriteFile(target, "looked at");
        test::SetMode(target, c.lookedMode);
        struct stat looked {};
        ASSERT_EQ(lstat(target.c_str(), &looked), 0);
        WriteFile(real, "not yours");
        SetRawDosAttrib(real, "0x2");
        test::SetMode(real, 0444);
        ASSERT_EQ(unlink(target.c_str()), 0);
        ASSERT_EQ(symlink(real.c_str(), target.c_str()), 0);

        EXPECT_FALSE(SetDosAttributes(target, looked, c.bits));
        EXPECT_EQ(RawDosAttrib(real), "0x2");
        EXPECT_EQ(test::ModeOf(real) & 0777, 0444u);
        EXPECT_EQ(ReadFile(real), "not yours");
    }
}

// Lays down one entry of each kind in src: plain, read-only, archive, hidden and system files, two
// dot files, a folder with a file-like name, links to a file, to a folder and to nothing, and a
// copy leftover.
class OrdinaryFiles : public DosAttributes {
protected:
    void SetUp() override {
        WriteFile(dir / "src/plain.dds", "x");
        WriteFile(dir / "src/readonly.dds", "x");
        test::SetMode(dir / "src/readonly.dds", 0444);
        WriteFile(dir / "src/archive.dds", "x");
        SetRawDosAttrib(dir / "src/archive.dds", "0x20");
        WriteFile(dir / "src/hidden.dds", "x");
        SetRawDosAttrib(dir / "src/hidden.dds", "0x22");
        WriteFile(dir / "src/system.dds", "x");
        SetRawDosAttrib(dir / "src/system.dds", "0x4");
        WriteFile(dir / "src/.dotted", "x");
        WriteFile(dir / "src/.shown", "x");
        SetRawDosAttrib(dir / "src/.shown", "0x0");
        test::MakeDirs(dir / "src/sub.dds");
        symlink("plain.dds", (dir / "src/link.dds").c_str());
        symlink("sub.dds", (dir / "src/folderlink").c_str());
        symlink("nothing", (dir / "src/dangling.dds").c_str());
        WriteFile(dir / "src/.vrx-copy-Ab12Cd.tmp", "half");  // a copy's leftover, even with attributes
        SetRawDosAttrib(dir / "src/.vrx-copy-Ab12Cd.tmp", "0x20");
    }
};

// The read-only fix's one look at a target: the same answers as asking for
// the length and then the attributes.
TEST_F(OrdinaryFiles, AttributesIfDataTellsWhetherAFileHoldsDataAndItsBitsInOneLook) {
    WriteFile(dir / "src/empty.dds", "");
    test::SetMode(dir / "src/empty.dds", 0444);
    WriteFile(dir / "src/groupwritable.dds", "x");
    test::SetMode(dir / "src/groupwritable.dds", 0464);
    ASSERT_EQ(symlink("readonly.dds", (dir / "src/readonlylink.dds").c_str()), 0);
    struct Case {
        const char* name;
        bool hasData;
        std::optional<std::uint32_t> bits;
    };
    // Only regular files holding at least one byte, reached directly or through a link, count as
    // holding data and get bits. The empty read-only file, the folder, the dangling link and the
    // missing name get none. groupwritable.dds at 0464 has a group write bit, so it is not
    // read-only.
    const Case cases[] = {
        {"PLAIN.DDS", true, 0},
        {"empty.dds", false, std::nullopt},
        {"readonly.dds", true, 1},
        {"groupwritable.dds", true, 0},
        {"hidden.dds", true, 34},
        {"system.dds", true, 4},
        {".dotted", true, 2},
        {"sub.dds", false, std::nullopt},
        {"readonlylink.dds", true, 1},
        {"dangling.dds", false, std::nullopt},
        {"missing.dds", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DataFileAttributes look = fs.attributesIfData(dir / (std::string("src/") + c.name));
        EXPECT_EQ(look.hasData, c.hasData);
        EXPECT_EQ(look.bits, c.bits);
    }
}

TEST_F(OrdinaryFiles, ListsFilesThatAreNeitherFoldersNorHiddenNorSystem) {
    // The folder is found under the asked spelling SRC. Listing order is not fixed, so the names
    // are sorted before comparing; a link to a file is listed, but dot files, links to folders or
    // to nothing, and the copy leftover are not.
    auto names = fs.listOrdinaryFiles(dir / "SRC");
    ASSERT_TRUE(names.has_value());
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (std::vector<std::string>{"archive.dds", "link.dds", "plain.dds", "readonly.dds"}));

    struct Case {
        const char* name;
        bool ordinary;
    };
    // .shown stores 0x0 yet is not ordinary, because its leading dot makes it hidden.
    const Case cases[] = {
        {"plain.dds", true},   {"READONLY.DDS", true}, {"archive.dds", true},   {"hidden.dds", false},
        {"system.dds", false}, {".dotted", false},     {".shown", false},        {"sub.dds", false},
        {"link.dds", true},    {"folderlink", false},  {"dangling.dds", false}, {"missing.dds", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fs.isOrdinaryFile(dir / "src/" + c.name), c.ordinary);
    }
}

// Has the calling process's later calls of system call number refused with
// error, as a sandbox's filter refuses calls it does not know; false when it cannot.
bool RefuseSystemCall(unsigned number, int error) {
    // The filter loads the system call number from seccomp_data. If it equals number, the next
    // instruction returns error in the data bits of an ERRNO result; otherwise the jump of 1 skips
    // to the allow.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // The kernel accepts a filter from an unprivileged process only after no_new_privs is set, so
    // that call must come first.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The attributes are read relative to the folder where the kernel can
// (getxattrat, number 464); where it is unknown (older kernels), or a
// sandbox refuses it, they are read by path, and hidden and system files are
// still left out of a listing and a hidden target is still refused.
TEST_F(OrdinaryFiles, AttributesAreReadAlikeWhereTheRelativeReadIsRefused) {
    WriteFile(dir / "fsx/a.bmp", "old");
    SetRawDosAttrib(dir / "fsx/a.bmp", "0x2");
    // ENOSYS is what a kernel without the call returns and EPERM what a sandbox may return; both
    // must lead to the by-path read.
    constexpr int kRefusedWith[] = {ENOSYS, EPERM};
    for (const int error : kRefusedWith) {
        SCOPED_TRACE(error);
        // A seccomp filter cannot be removed once it is installed, so each attempt runs in a
        // forked child and reports through its exit code.
        const pid_t child = ::fork();
        if (child == 0) {
            if (!RefuseSystemCall(464, error)) _exit(3);
            // The filter is in place: the relative read itself fails as the sandbox says.
            if (::syscall(464, AT_FDCWD, ".", 0, "user.DOSATTRIB", nullptr, 0) != -1 || errno != error) _exit(4);
            // The object is made after the filter is in place, so every read it makes meets the
            // refusal.
            LinuxFileSystem fresh;
            auto names = fresh.listOrdinaryFiles(dir / "SRC");
            if (!names) _exit(5);
            std::sort(names->begin(), names->end());
            if (*names != std::vector<std::string>{"archive.dds", "link.dds", "plain.dds", "readonly.dds"}) _exit(6);
            // a.bmp is stored as hidden (0x2), so the copy onto it must fail and leave "old".
            if (fresh.copyFile(dir / "src/plain.dds", dir / "fsx/a.bmp").ok || ReadFile(dir / "fsx/a.bmp") != "old") {
                _exit(7);
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that did not exit normally, such as one ended by a signal, fails here before its
        // code is read.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: no filter, 4: not refused, 5-6: listing, 7: hidden target replaced";
    }
}

TEST_F(OrdinaryFiles, AMissingFolderIsEmptyAndAnUnlistableOneIsAFailure) {
    // A folder that does not exist lists as empty. A link pointing to itself cannot be opened, so
    // its listing fails and gives nullopt.
    const auto missing = fs.listOrdinaryFiles(dir / "nowhere");
    ASSERT_TRUE(missing.has_value());
    EXPECT_TRUE(missing->empty());

    ASSERT_EQ(symlink("loop", (dir / "loop").c_str()), 0);
    EXPECT_FALSE(fs.listOrdinaryFiles(dir / "loop").has_value());
}

TEST_F(OrdinaryFiles, ExistenceAndLengthIgnoreAttributes) {
    // exists, isFolder and fileLength ignore hidden and system bits. fileLength is given only for
    // files, so a folder gets nullopt just like a missing name.
    EXPECT_TRUE(fs.exists(dir / "src/hidden.dds"));
    EXPECT_TRUE(fs.exists(dir / "src/sub.dds"));
    EXPECT_FALSE(fs.exists(dir / "src/dangling.dds"));
    EXPECT_TRUE(fs.isFolder(dir / "src/SUB.DDS"));
    EXPECT_FALSE(fs.isFolder(dir / "src/plain.dds"));
    EXPECT_EQ(fs.fileLength(dir / "src/system.dds"), 1u);
    EXPECT_EQ(fs.fileLength(dir / "src/sub.dds"), std::nullopt);
    EXPECT_EQ(fs.fileLength(dir / "src/missing.dds"), std::nullopt);
}

}  // namespace
}  // namespace vrx
