/*
 * Tests the history log written to history.txt in the app folder: the path it uses, how a line is
 * built from a fixed clock's time, the kind and a tail, and what an append does. Appends end in
 * CRLF and store text in Windows-1252, and an append that cannot be made leaves the file
 * unchanged.
 */
#include <gtest/gtest.h>

#include "history/History.h"
#include "platform/linux/files/LinuxFileSystem.h"
#include "support/Scripted.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

using test::MakeTime;

// The clock starts at 21:02:01 on 8 December 2026, and tests move it with set() before building
// each line whose time they check.
class HistoryTest : public ::testing::Test {
protected:
    test::CLocale locale;
    test::TempDir app;
    LinuxFileSystem fs;
    test::FixedClock clock{MakeTime(2026, 12, 8, 21, 2, 1)};
    History history{fs, clock, app.path()};
};

TEST_F(HistoryTest, FileLiesInTheAppFolder) {
    EXPECT_EQ(history.FilePath(), app / "history.txt");
    // A trailing slash on the folder does not double the separator, and the root folder "/" gives
    // "/history.txt".
    EXPECT_EQ(History(fs, clock, app.path() + "/").FilePath(), app / "history.txt");
    EXPECT_EQ(History(fs, clock, "/").FilePath(), "/history.txt");
}

TEST_F(HistoryTest, MakeLineJoinsTimestampKindVersionAndTail) {
    EXPECT_EQ(history.MakeLine(kInstalledKind, " - Southern Plains"),
              "12/8/2026 9:02:01 PM - Installed version 1.08 - Southern Plains");
    // At exactly midnight the time part is dropped, leaving just the date. Noon prints as 12 PM
    // and one second after midnight as 12 AM, not 0.
    clock.set(MakeTime(2026, 12, 8, 0, 0, 0));
    EXPECT_EQ(history.MakeLine(kBackupKind, " - Created Main Backup Files"),
              "12/8/2026 - Backup Action 1.08 - Created Main Backup Files");
    clock.set(MakeTime(2026, 12, 8, 12, 0, 0));
    EXPECT_EQ(history.Timestamp(), "12/8/2026 12:00:00 PM");
    clock.set(MakeTime(2026, 12, 8, 0, 0, 1));
    EXPECT_EQ(history.Timestamp(), "12/8/2026 12:00:01 AM");
}

TEST_F(HistoryTest, EachCallAppendsOneLineWithCrLf) {
    const std::string first = history.MakeLine(kInstalledKind, " - Southern Plains");
    history.AddToHistory(first);
    EXPECT_EQ(test::ReadFile(history.FilePath()), first + "\r\n");
    clock.set(MakeTime(2026, 12, 8, 21, 14, 37));
    const std::string second = history.MakeLine(kInstalledKind, " - Southern Plains");
    history.AddToHistory(second);
    // The UTF-8 bytes C3 A9 for é are stored as the single Windows-1252 byte E9.
    history.AddToHistory("Caf\xC3\xA9");
    EXPECT_EQ(test::ReadFile(history.FilePath()), first + "\r\n" + second + "\r\nCaf\xE9\r\n");
}

TEST_F(HistoryTest, FailuresLoseTheEntryAndNothingElse) {
    const std::string oldBytes = "12/8/2026 - Backup Action 1.08 - Restored Main Texture Backup\r\n";
    test::WriteFile(history.FilePath(), oldBytes);

    // Each failing append (unencodable text, a read-only file, a missing folder) loses only its
    // own line: the old bytes stay, and no folder is created.
    history.AddToHistory("\xE4\xB8\xAD");  // no Windows-1252 form
    EXPECT_EQ(test::ReadFile(history.FilePath()), oldBytes);

    ASSERT_TRUE(fs.setAttributes(history.FilePath(), AttrReadOnly));
    history.AddToHistory("lost");
    EXPECT_EQ(test::ReadFile(history.FilePath()), oldBytes);

    History nowhere(fs, clock, app / "missing");
    nowhere.AddToHistory("lost");
    EXPECT_FALSE(test::PathExists(app / "missing"));
}

}  // namespace
}  // namespace vrx
