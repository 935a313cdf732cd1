// The backup manager's actions and the checks before they write: a restore
// of either set waits for a running simulator to close (OK) or stops
// (Cancel); every action is refused while another copy of the program
// holds the writer lock.

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "BackupFixture.h"
#include "backup/BackupManager.h"
#include "platform/linux/programs/WriterLockFile.h"
#include "support/LockHolder.h"
#include "support/ScriptedRunningPrograms.h"

namespace vrx {
namespace {

using Names = std::vector<std::string>;
using test::LockHolder;
using test::PathExists;
using test::ReadFile;
using test::ScriptedRunningPrograms;
using test::ShownPrompt;
using test::WriteFile;

// The texts are spelled out in full so that any change to the wording the user sees fails these
// tests.
constexpr const char* kRunningText =
    "FSX is running. Close Flight Simulator X, then click OK to go on, or Cancel to stop.";
constexpr const char* kAnotherText =
    "Another Verdantis window or command is changing the simulator's textures. Try again when it has finished.";
constexpr const char* kRestoreAlternateText =
    "Are you sure you want to restore your alternate backup files? Your currently installed textures will be "
    "overwritten with the alternate backup textures.";
constexpr const char* kRestoreOriginalText =
    "Are you sure you want to restore your original backup files? Your currently installed textures will be "
    "overwritten with the original backup textures.";

// fsx/Texture/a.bmp "sim a", backed up as "bak a" (main set) and "alt a" (alternate set).
class GateFixture : public test::BackupFixture {
public:
    // The count 2 covers the entries a.bmp and end; the single backup slot Texture places a.bmp
    // under fsx/Texture, and the .VRB copy in the backup folder is the alternate set.
    GateFixture() {
        WriteList({"2", "a.bmp", "end"});
        SetSlots({"Texture"});
        WriteFile(simFolder + "/Texture/a.bmp", "sim a");
        WriteFile(backupFolder + "/a.bmp", "bak a");
        WriteFile(backupFolder + "/a.bmp.VRB", "alt a");
    }
    std::string SimA() const { return ReadFile(simFolder + "/Texture/a.bmp"); }
};

// One restore: the confirmation it asks, what a.bmp must hold afterwards and the tail of the
// history line it writes.
struct RestoreCase {
    const char* name;
    BackupAction action;
    const char* confirmation;
    const char* restored;
    const char* historyTail;
};

const RestoreCase kRestores[] = {
    {"main set", BackupAction::RestoreOriginal, kRestoreOriginalText, "bak a", " - Restored Main Texture Backup"},
    {"alternate set", BackupAction::RestoreAlternate, kRestoreAlternateText, "alt a",
     " - Restored Alternate Texture Backup"},
};

TEST(BackupWriteGate, ARestoreWaitsForTheSimulatorToCloseAfterItsConfirmation) {
    // A full Windows path in capitals still counts as the simulator, while notfsx.exe does not, so
    // a look given this listing finds nothing running.
    const ScriptedRunningPrograms::Listing fsx = Names{"C:\\FSX\\FSX.exe"};
    const ScriptedRunningPrograms::Listing none = Names{"C:\\FSX\\notfsx.exe"};
    for (const RestoreCase& c : kRestores) {
        SCOPED_TRACE(c.name);
        GateFixture f;
        // One listing per look, in this order: two looks see the simulator, the third does not.
        ScriptedRunningPrograms programs({fsx, fsx, none});
        f.session.runningPrograms = &programs;
        f.prompts.answer(true).answer(true).answer(true);  // Yes to the confirmation, OK twice

        // PerformBackupAction returns true in every case these tests try, cancelled and refused
        // ones included.
        EXPECT_TRUE(PerformBackupAction(f.session, c.action, false));

        EXPECT_EQ(f.prompts.texts(), (Names{c.confirmation, kRunningText, kRunningText}));
        EXPECT_EQ(f.prompts.shown[1].kind, ShownPrompt::OkCancel);
        EXPECT_EQ(f.prompts.shown[1].title, "Verdantis");
        // One look before each of the two running messages, and a third after the second OK, which
        // finds the simulator gone.
        EXPECT_EQ(programs.looks, 3u);
        EXPECT_EQ(f.SimA(), c.restored);
        EXPECT_EQ(f.HistoryLines(), Names{f.ExpectedHistoryLine(c.historyTail)});
    }
}

TEST(BackupWriteGate, CancelWhileTheSimulatorRunsRestoresNothing) {
    for (const RestoreCase& c : kRestores) {
        SCOPED_TRACE(c.name);
        GateFixture f;
        // A lowercase path with forward slashes is recognised as the simulator too.
        ScriptedRunningPrograms programs({Names{"Z:/games/FSX/fsx.exe"}});
        f.session.runningPrograms = &programs;
        // Cancel answers the second running message, so the action stops after two looks.
        f.prompts.answer(true).answer(true).answer(false);  // Yes, OK, Cancel

        EXPECT_TRUE(PerformBackupAction(f.session, c.action, false));

        EXPECT_EQ(f.prompts.texts(), (Names{c.confirmation, kRunningText, kRunningText}));
        EXPECT_EQ(programs.looks, 2u);
        EXPECT_EQ(f.SimA(), "sim a");
        EXPECT_TRUE(f.HistoryLines().empty());
        // The action stops before any file is touched: no status window, no history line, and the
        // guard is released again.
        EXPECT_EQ(f.view.shows, 0);
        EXPECT_FALSE(f.session.actionRunning);
    }
}

// No is answered before anything is looked for; a backup reads the simulator
// and never asks about it.
TEST(BackupWriteGate, OnlyAConfirmedRestoreLooksForTheSimulator) {
    struct Case {
        const char* name;
        BackupAction action;
        bool yes;
        std::size_t looks;
    };
    // A No ends a restore before anything is looked for; the backups and close never look, even
    // with the simulator listed as running.
    const Case cases[] = {
        {"restore main set, No", BackupAction::RestoreOriginal, false, 0},
        {"restore alternate set, No", BackupAction::RestoreAlternate, false, 0},
        {"main backup", BackupAction::ReinitializeMain, true, 0},
        {"alternate backup", BackupAction::CreateAlternate, true, 0},
        {"close", BackupAction::Close, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GateFixture f;
        ScriptedRunningPrograms programs({Names{"C:\\FSX\\fsx.exe"}});
        f.session.runningPrograms = &programs;
        // The single answer goes to the restores' confirmation.
        f.prompts.answer(c.yes);

        EXPECT_TRUE(PerformBackupAction(f.session, c.action, false));

        EXPECT_EQ(programs.looks, c.looks);
        // Whatever boxes were shown, none was the running-simulator message.
        for (const ShownPrompt& shown : f.prompts.shown) EXPECT_NE(shown.text, kRunningText);
        // a.bmp is unchanged: the restores were declined and the backups only read the simulator.
        EXPECT_EQ(f.SimA(), "sim a");
    }
}

TEST(BackupWriteGate, EveryActionIsRefusedWhileAnotherProcessHoldsTheLock) {
    const BackupAction actions[] = {BackupAction::ReinitializeMain, BackupAction::CreateAlternate,
                                    BackupAction::RestoreAlternate, BackupAction::RestoreOriginal};
    for (const BackupAction action : actions) {
        SCOPED_TRACE(static_cast<int>(action));
        GateFixture f;
        // The lock file sits in the app folder; this copy's lock object and the holder in another
        // process use the same path.
        const std::string lockPath = f.appFolder + "/.writing.lock";
        WriterLockFile lock(lockPath);
        f.session.writerLock = &lock;
        // a.bmp is changed first, so a backup that went ahead would change the backup files and a
        // restore would change a.bmp; the checks below catch either.
        WriteFile(f.simFolder + "/Texture/a.bmp", "sim a, changed");
        // The holder keeps the lock from another process, as a second running copy of the program
        // would.
        LockHolder other(lockPath);

        EXPECT_TRUE(PerformBackupAction(f.session, action, false));

        // Exactly one box: the refusal comes before any confirmation is asked.
        ASSERT_EQ(f.prompts.shown.size(), 1u);
        EXPECT_EQ(f.prompts.shown[0].kind, ShownPrompt::Message);
        EXPECT_EQ(f.prompts.shown[0].text, kAnotherText);
        EXPECT_EQ(f.prompts.shown[0].title, "Verdantis");
        EXPECT_EQ(f.SimA(), "sim a, changed");
        EXPECT_EQ(ReadFile(f.backupFolder + "/a.bmp"), "bak a");
        EXPECT_EQ(ReadFile(f.backupFolder + "/a.bmp.VRB"), "alt a");
        EXPECT_TRUE(f.HistoryLines().empty());
        EXPECT_FALSE(f.session.actionRunning);

        // Killed, the other copy holds nothing: the action goes ahead and gives the lock back.
        other.kill();
        // The Yes serves the restores' confirmation; this run then writes one history line.
        f.prompts.answer(true);
        EXPECT_TRUE(PerformBackupAction(f.session, action, false));
        EXPECT_EQ(f.HistoryLines().size(), 1u);
        // The lock file is removed once the action ends, so no leftover lock blocks the next copy.
        EXPECT_FALSE(PathExists(lockPath));
    }
}

}  // namespace
}  // namespace vrx
