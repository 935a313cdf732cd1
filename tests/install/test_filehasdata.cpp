/*
 * Checks FileHasData against a real temporary folder. Each table row builds one kind of path on
 * disk, and the call must answer true only for a file holding at least one byte, whether or not it
 * is read-only. It must answer false for an empty file, a missing path, a path under a missing
 * folder, or a folder.
 */
#include <gtest/gtest.h>

#include <functional>

#include "install/FileHasData.h"
#include "platform/FileSystem.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::TempDir;

// One table row: a label for the failure trace, a builder that makes the case on disk and returns
// its path, and the expected answer.
struct DataCase {
    const char* name;
    std::function<std::string(const TempDir&, LinuxFileSystem&)> make;  // gives the path to test
    bool hasData;
};

TEST(FileHasData, TrueOnlyForAFileLongerThanZeroBytes) {
    const DataCase cases[] = {
        {"OneByte",
         [](const TempDir& d, LinuxFileSystem&) {
             test::WriteFile(d / "one", "x");
             return d / "one";
         },
         true},
        {"ReadOnlyWithData",
         [](const TempDir& d, LinuxFileSystem& fs) {
             test::WriteFile(d / "ro", "data");
             fs.setAttributes(d / "ro", AttrReadOnly);
             return d / "ro";
         },
         true},
        {"Empty",
         [](const TempDir& d, LinuxFileSystem&) {
             test::WriteFile(d / "empty", "");
             return d / "empty";
         },
         false},
        {"Missing", [](const TempDir& d, LinuxFileSystem&) { return d / "missing"; }, false},
        {"InMissingFolder", [](const TempDir& d, LinuxFileSystem&) { return d / "no/such/file"; }, false},
        {"Folder",
         [](const TempDir& d, LinuxFileSystem&) {
             test::MakeDirs(d / "sub");
             return d / "sub";
         },
         false},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh folder and file system, so files one row makes cannot change
        // another row's answer.
        TempDir dir;
        LinuxFileSystem fs;
        const std::string path = c.make(dir, fs);
        EXPECT_EQ(FileHasData(fs, path), c.hasData);
    }
}

}  // namespace
}  // namespace vrx
