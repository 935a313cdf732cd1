// The running programs as /proc shows them: real child processes whose
// command lines name the simulator's program, or only end in its letters.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/SimulatorProgram.h"
#include "platform/linux/programs/LinuxRunningPrograms.h"
#include "support/RunningChild.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::MakeDirs;
using test::RunningChild;
using test::TempDir;
using test::WriteFile;
using Names = std::vector<std::string>;

bool Lists(const Names& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether a look found the simulator running; nullopt when the look failed.
std::optional<bool> SimulatorFound(RunningPrograms& programs) {
    const std::optional<Names> names = programs.programNames();
    if (!names) return std::nullopt;
    return std::any_of(names->begin(), names->end(), [](const std::string& name) { return IsSimulatorProgram(name); });
}

struct ChildCase {
    const char* name;
    const char* argv0;     // the command line's first item; "<copy>" runs the copy by its path
    const char* copiedAs;  // the name a copy of sleep gets in the temporary folder; nullptr: sleep itself
    bool simulator;
};

TEST(LinuxRunningPrograms, FindsAChildWhoseCommandLineNamesTheSimulator) {
    const ChildCase cases[] = {
        {"Windows path with backslashes", "C:\\Program Files\\Microsoft Games\\FSX\\fsx.exe", nullptr, true},
        {"Windows path with slashes", "Z:/games/FSX/FSX.EXE", nullptr, true},
        {"program file named FSX.EXE", "<copy>", "FSX.EXE", true},
        {"program file named fsx.exe", "<copy>", "fsx.exe", true},
        {"Windows name that only ends in the letters", "C:\\FSX\\NOTFSX.EXE", nullptr, false},
        {"program file that only ends in the letters", "<copy>", "NOTFSX.EXE", false},
        {"backup of the program", "Z:\\FSX\\fsx.exe.bak", nullptr, false},
    };
    for (const ChildCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string program = "/bin/sleep";
        std::string argv0 = c.argv0;
        if (c.copiedAs != nullptr) {
            MakeDirs(dir / "x");
            program = dir / (std::string("x/") + c.copiedAs);
            std::filesystem::copy_file("/bin/sleep", program);
            ASSERT_EQ(chmod(program.c_str(), 0755), 0);
            argv0 = program;
        }
        LinuxRunningPrograms programs;
        {
            RunningChild child(program, argv0);
            ASSERT_TRUE(child.started());

            const std::optional<Names> names = programs.programNames();
            ASSERT_TRUE(names.has_value());
            EXPECT_TRUE(Lists(*names, argv0)) << argv0;
            // Nothing else on a test machine runs the simulator.
            EXPECT_EQ(SimulatorFound(programs), std::optional<bool>(c.simulator));
        }
        // Once the child has ended its program is gone from the list.
        const std::optional<Names> after = programs.programNames();
        ASSERT_TRUE(after.has_value());
        EXPECT_FALSE(Lists(*after, argv0));
        EXPECT_EQ(SimulatorFound(programs), std::optional<bool>(false));
    }
}

TEST(LinuxRunningPrograms, ListsThisProcessByItsOwnCommandName) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(length, 0);
    const std::string name = std::filesystem::path(std::string(self, static_cast<std::size_t>(length))).filename();
    const std::optional<Names> names = LinuxRunningPrograms().programNames();
    ASSERT_TRUE(names.has_value());
    EXPECT_TRUE(std::any_of(names->begin(), names->end(),
                            [&](const std::string& listed) { return listed.ends_with("/" + name) || listed == name; }));
}

// A process folder laid out by hand: what each kind of entry gives.
TEST(LinuxRunningPrograms, ReadsTheFirstItemOfEachProcesssCommandLine) {
    TempDir dir;
    const std::string proc = dir / "proc";
    MakeDirs(proc);
    WriteFile(proc + "/101/cmdline", std::string("C:\\FSX\\fsx.exe\0-dxlog\0", 22));
    WriteFile(proc + "/102/cmdline", std::string("/usr/bin/bash\0", 14));
    WriteFile(proc + "/103/cmdline", "");                               // a kernel thread
    MakeDirs(proc + "/104");                                            // ended: no command line left
    WriteFile(proc + "/105/cmdline", "nginx: worker process");          // rewrote its title, no NUL
    WriteFile(proc + "/self/cmdline", std::string("/bin/self\0", 10));  // not a process number
    WriteFile(proc + "/12a/cmdline", std::string("/bin/odd\0", 9));
    WriteFile(proc + "/106/cmdline", std::string(20000, 'a'));  // no program name is this long

    std::optional<Names> names = LinuxRunningPrograms(proc).programNames();

    ASSERT_TRUE(names.has_value());
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (Names{"/usr/bin/bash", "C:\\FSX\\fsx.exe", std::string(16384, 'a'), "nginx: worker process"}));
}

TEST(LinuxRunningPrograms, AMissingProcessFolderIsALookThatFailed) {
    TempDir dir;
    LinuxRunningPrograms programs(dir / "no-proc");
    EXPECT_EQ(programs.programNames(), std::nullopt);
    EXPECT_EQ(SimulatorFound(programs), std::nullopt);
}

}  // namespace
}  // namespace vrx
