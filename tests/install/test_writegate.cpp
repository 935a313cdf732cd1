// The install's two checks before it writes: the simulator must not run
// (a question with OK and Cancel, asked again after OK), and no other copy
// of the program may be writing (a real lock file, held by another process).

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "install/InstallCommand.h"
#include "install/SessionRig.h"
#include "install/WriteGate.h"
#include "platform/linux/programs/WriterLockFile.h"
#include "support/LockHolder.h"
#include "support/ScriptedRunningPrograms.h"

namespace vrx {
namespace {

using test::ListNames;
using test::LockHolder;
using test::MakeDirs;
using test::PathExists;
using test::ReadFile;
using test::ScriptedRunningPrograms;
using test::SessionRig;
using test::ShownPrompt;
using test::TestRows;
using test::WriteFile;
using Names = std::vector<std::string>;
using Listing = ScriptedRunningPrograms::Listing;

// The prompt texts are compared whole, so any change to their wording in the install must be made
// here as well.
constexpr const char* kRunningText =
    "FSX is running. Close Flight Simulator X, then click OK to go on, or Cancel to stop.";
constexpr const char* kAnotherText =
    "Another Verdantis window or command is changing the simulator's textures. Try again when it has finished.";
// The one history line a successful install of Area 0 writes, ending in CRLF; Installed() compares
// the whole history file to it.
constexpr const char* kInstalledLine = "12/8/2026 9:02:01 PM - Installed version 1.08 - Area 0\r\n";

// One area, app/Textures/A0 with two files, into fsx/Texture/T0.
struct GateRig : SessionRig {
    std::vector<SceneryArea> areas;

    // The source holds x0 and x1 and the target only an old x0, so an install shows as x1
    // appearing and x0 getting new bytes.
    GateRig() {
        settings.fspath = dir / "fsx";
        SceneryArea area;
        area.Name = "Area 0";
        area.SourceFolder = "Textures/A0";
        area.TargetFolder = "Texture/T0";
        WriteFile(appFolder + "/Textures/A0/x0.dds", "new 0");
        WriteFile(appFolder + "/Textures/A0/x1.dds", "new 1");
        WriteFile(dir / "fsx/Texture/T0/x0.dds", "old 0");
        areas.push_back(area);
    }
    std::string Target() const { return dir / "fsx/Texture/T0"; }
    // Install(false) passes the single row unchecked, which is the nothing-selected case.
    bool Install(bool checked = true) { return InstallSelectedAreas(session, TestRows({{"Area 0", checked}}), areas); }
    bool Installed() const {
        // All four parts must hold at once, so a copy that stopped part-way or a missing or extra
        // history line fails it.
        return ListNames(Target()) == Names{"x0.dds", "x1.dds"} && ReadFile(Target() + "/x0.dds") == "new 0" &&
               PathExists(history.FilePath()) && ReadFile(history.FilePath()) == kInstalledLine;
    }
    // Nothing written: the simulator as it was, no history, no status window.
    bool Untouched() const {
        // view.shows must stay 0 as well: a refused install never opens the status window.
        return ListNames(Target()) == Names{"x0.dds"} && ReadFile(Target() + "/x0.dds") == "old 0" &&
               !PathExists(history.FilePath()) && view.shows == 0;
    }
};

// A look lists the running programs; one is taken before the first question and one after each OK,
// so lookCount is questions plus one unless the last answer is Cancel.
struct RunningCase {
    const char* name;
    std::vector<Listing> looks;  // what each look finds, the last one repeated
    std::vector<bool> answers;   // OK (true) or Cancel to each question
    std::size_t questions;
    std::size_t lookCount;
    bool installs;
};

TEST(InstallWriteGate, ARunningSimulatorIsClosedOrTheInstallStops) {
    const Listing none = Names{"/usr/bin/bash", "C:\\windows\\system32\\explorer.exe"};
    const Listing fsx = Names{"/usr/bin/bash", "C:\\Program Files\\Microsoft Games\\FSX\\fsx.exe"};
    // Forward slashes and capital letters still count as running, so the name test ignores letter
    // case and the separator used.
    const Listing proton = Names{"Z:/games/FSX/FSX.EXE"};
    // One name has extra letters before the program's name and one has a suffix after it; neither
    // counts, so no question is asked.
    const Listing lookalikes = Names{"C:\\FSX\\NOTFSX.EXE", "C:\\FSX\\fsx.exe.bak"};
    // Example: 'running until the third look' finds the program twice, so two questions are
    // answered OK, and the third look finds none: 2 questions, 3 looks. A nullopt look, where
    // listing failed, counts as not running.
    const RunningCase cases[] = {
        {"not running", {none}, {}, 0, 1, true},
        {"running, OK, then closed", {fsx, none}, {true}, 1, 2, true},
        {"under Proton, OK, then closed", {proton, none}, {true}, 1, 2, true},
        {"running until the third look", {fsx, fsx, none}, {true, true}, 2, 3, true},
        {"running, Cancel", {fsx}, {false}, 1, 1, false},
        {"running, OK, still running, Cancel", {fsx, proton}, {true, false}, 2, 2, false},
        {"only programs that end in its letters", {lookalikes}, {}, 0, 1, true},
        {"the look fails", {std::nullopt}, {}, 0, 1, true},
        {"running, OK, then the look fails", {fsx, std::nullopt}, {true}, 1, 2, true},
    };
    for (const RunningCase& c : cases) {
        SCOPED_TRACE(c.name);
        GateRig rig;
        ScriptedRunningPrograms programs(c.looks);
        rig.session.runningPrograms = &programs;
        // Answers are queued in order, and each question takes the next one.
        for (const bool answer : c.answers) rig.prompts.answer(answer);

        // Install returns true whether it wrote or stopped, so the outcome is read from the disk
        // instead.
        EXPECT_TRUE(rig.Install());

        EXPECT_EQ(programs.looks, c.lookCount);
        ASSERT_EQ(rig.prompts.shown.size(), c.questions);
        for (const ShownPrompt& shown : rig.prompts.shown) {
            EXPECT_EQ(shown.kind, ShownPrompt::OkCancel);
            EXPECT_EQ(shown.text, kRunningText);
            EXPECT_EQ(shown.title, "Verdantis");
        }
        // Every scripted answer must be used up, so a case cannot pass by asking fewer questions
        // than it scripted.
        EXPECT_TRUE(rig.prompts.answers.empty());
        EXPECT_EQ(rig.Installed(), c.installs);
        EXPECT_EQ(rig.Untouched(), !c.installs);
        // actionRunning must be cleared on every path, including after Cancel and after a refusal.
        EXPECT_FALSE(rig.session.actionRunning);
    }
}

TEST(InstallWriteGate, NothingCheckedLooksForNothing) {
    GateRig rig;
    ScriptedRunningPrograms programs({Names{"C:\\FSX\\fsx.exe"}});
    rig.session.runningPrograms = &programs;

    // With no row checked, the install ends at the selection message before any look for running
    // programs.
    EXPECT_TRUE(rig.Install(false));

    EXPECT_EQ(programs.looks, 0u);
    EXPECT_EQ(rig.prompts.texts(),
              Names{"There are no scenery areas selected! Please click one of the checkboxes in the scenery list."});
}

TEST(InstallWriteGate, AnotherProcessWritingRefusesTheInstall) {
    GateRig rig;
    const std::string lockPath = rig.dir / "app/.writing.lock";
    MakeDirs(rig.appFolder);
    WriterLockFile lock(lockPath);
    rig.session.writerLock = &lock;
    ScriptedRunningPrograms programs({Names{"C:\\FSX\\fsx.exe"}});
    rig.session.runningPrograms = &programs;
    // LockHolder takes the lock in a separate process, so the refusal comes from a lock really
    // held elsewhere.
    LockHolder other(lockPath);

    EXPECT_TRUE(rig.Install());

    ASSERT_EQ(rig.prompts.shown.size(), 1u);
    EXPECT_EQ(rig.prompts.shown[0].kind, ShownPrompt::Message);
    EXPECT_EQ(rig.prompts.shown[0].text, kAnotherText);
    EXPECT_EQ(rig.prompts.shown[0].title, "Verdantis");
    EXPECT_EQ(programs.looks, 0u);  // refused before anything else
    EXPECT_TRUE(rig.Untouched());
    EXPECT_FALSE(rig.session.actionRunning);

    // The other copy killed, the next install goes ahead and gives the lock back.
    other.kill();
    // Cleared so the second install skips the running check; the scripted listing would still
    // report the program as running.
    rig.session.runningPrograms = nullptr;
    EXPECT_TRUE(rig.Install());
    EXPECT_TRUE(rig.Installed());
    // Still one prompt in total: the second install shows nothing.
    EXPECT_EQ(rig.prompts.shown.size(), 1u);
    // Giving the lock back removes its file, and a fresh WriterLockFile can take it at once.
    EXPECT_FALSE(PathExists(lockPath));
    EXPECT_EQ(WriterLockFile(lockPath).tryTake(), WriterLockResult::Taken);
}

// While an install copies, the lock is held: another copy would be refused.
TEST(InstallWriteGate, TheLockIsHeldWhileTheFilesAreCopiedAndGivenBackAfter) {
    GateRig rig;
    const std::string lockPath = rig.appFolder + "/.writing.lock";
    MakeDirs(rig.appFolder);
    WriterLockFile lock(lockPath);
    rig.session.writerLock = &lock;
    std::vector<WriterLockResult> seen;
    // onEvents fires while files are being copied; each call tries the lock through a second
    // handle in this same process, and every try must find it held.
    rig.view.onEvents = [&](int) { seen.push_back(WriterLockFile(lockPath).tryTake()); };

    EXPECT_TRUE(rig.Install());

    EXPECT_TRUE(rig.Installed());
    ASSERT_FALSE(seen.empty());
    for (const WriterLockResult result : seen) EXPECT_EQ(result, WriterLockResult::HeldElsewhere);
    EXPECT_FALSE(PathExists(lockPath));
}

TEST(InstallWriteGate, ALockThatCannotBeMadeLetsTheInstallGoOn) {
    GateRig rig;
    // The lock's folder does not exist, so the lock cannot be made; the install must still write,
    // and show no prompt.
    WriterLockFile lock(rig.dir / "missing/.writing.lock");
    rig.session.writerLock = &lock;

    EXPECT_TRUE(rig.Install());

    EXPECT_TRUE(rig.Installed());
    EXPECT_TRUE(rig.prompts.shown.empty());
}

}  // namespace
}  // namespace vrx
