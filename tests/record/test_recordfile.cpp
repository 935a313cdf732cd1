// The install record's file: exact lines, round trips of any names through a
// real file, damaged records of every kind refused whole, and a write that
// fails leaving the old record as it was.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/files/LinuxFileSystem.h"
#include "record/RecordFile.h"
#include "support/TempDir.h"

namespace vrx {
namespace {

// Two areas on the same target that cover each kind of Under, names holding a space or an equals
// sign, and texture times from a large one down to -1; the second area lies on the first.
InstallRecord TwoAreas() {
    InstallRecord record;
    record.areas.push_back({"Southern Plains",
                            "Areas/South",
                            {2026, 12, 13, 14, 2, 5},
                            {{"Texture/grass1.dds",
                              {4096, 1765634525123456789},
                              Under::Original("Verdantis kept textures/Texture/grass1.dds")},
                             {"Texture/new.dds", {12, 0}, Under::Nothing()}}});
    record.areas.push_back({"North = Hills",
                            "Areas/North",
                            {2026, 12, 13, 9, 0, 0},
                            {{"Texture/grass1.dds", {5000, -1}, Under::OfArea("Southern Plains")}}});
    return record;
}

// Each test writes through a LinuxFileSystem into a fresh temporary folder, so renames and
// permissions act as they do on a disk.
class RecordFileTest : public ::testing::Test {
protected:
    test::TempDir dir;
    LinuxFileSystem fs;
    std::string file = dir / "install-record.txt";
};

// The kept folder is joined to the simulator folder with a single slash whether or not that folder
// ends in one, the root included, and the record file lies inside it.
TEST(RecordPaths, LieInTheKeptFolderAtTheTopOfTheSimulatorFolder) {
    EXPECT_EQ(KeptFolderFor("/games/FSX"), "/games/FSX/Verdantis kept textures");
    EXPECT_EQ(KeptFolderFor("/games/FSX/"), "/games/FSX/Verdantis kept textures");
    EXPECT_EQ(KeptFolderFor("/"), "/Verdantis kept textures");
    EXPECT_EQ(RecordFilePathFor("/games/FSX"), "/games/FSX/Verdantis kept textures/install-record.txt");
}

TEST_F(RecordFileTest, WritesTheLinesOfItsOwnFormat) {
    ASSERT_EQ(WriteInstallRecord(fs, file, TwoAreas()), WriteResult::Ok);
    // Each line ends in CR LF, and fields are split by single spaces, so spaces in names come out
    // as %20 while '=' and '/' stay plain. An area line ends in its texture count, and the end
    // line gives the totals of areas and textures, 2 and 3 here.
    EXPECT_EQ(test::ReadFile(file),
              "verdantis-install-record 1\r\n"
              "area Southern%20Plains Areas/South 2026-12-13T14:02:05 2\r\n"
              "texture Texture/grass1.dds 4096 1765634525123456789 original "
              "Verdantis%20kept%20textures/Texture/grass1.dds\r\n"
              "texture Texture/new.dds 12 0 nothing\r\n"
              "area North%20=%20Hills Areas/North 2026-12-13T09:00:00 1\r\n"
              "texture Texture/grass1.dds 5000 -1 area Southern%20Plains\r\n"
              "end 2 3\r\n");

    // An empty record still gets the head and an end line, with both totals zero.
    ASSERT_EQ(WriteInstallRecord(fs, file, InstallRecord{}), WriteResult::Ok);
    EXPECT_EQ(test::ReadFile(file), "verdantis-install-record 1\r\nend 0 0\r\n");
}

TEST_F(RecordFileTest, AnyNamesAndNumbersComeBackAsWritten) {
    struct Case {
        const char* name;
        std::string areaName;
        std::string sourceFolder;
        std::string target;
        TextureLook look;
        Under under;
    };
    // The cases reach each field's edges: text that looks like an escape but must be escaped
    // itself; tab, CR, LF, NUL and other control bytes; bytes above ASCII; empty fields; and the
    // largest and smallest numbers a look holds.
    const Case cases[] = {
        {"plain", "Alps", "Areas/Alps", "Texture/a.dds", {1, 2}, Under::Nothing()},
        {"spaces and equals",
         " Lake = Shore ",
         "Areas/Lake Shore",
         "Scenery/World/texture/b c.dds",
         {3, 4},
         Under::Original("Verdantis kept textures/Scenery/World/texture/b c.dds")},
        {"tab, percent, CR and LF", "a\tb%c\rd\ne", "x%20y", "Texture/%41.dds", {5, 6}, Under::Nothing()},
        {"non-ASCII",
         "Z\xC3\xBCrich \xE2\x82\xAC",
         "Areas/\xC3\xA9t\xC3\xA9",
         "Texture/\xC3\xB1.dds",
         {7, 8},
         Under::Original("kept/\xC3\xB1.dds")},
        {"empty name and folder", "", "", "a.dds", {9, 10}, Under::Nothing()},
        {"largest and smallest numbers", "Big", "Big", "big.dds", {UINT64_MAX, INT64_MIN}, Under::Nothing()},
        {"latest time", "Late", "Late", "late.dds", {0, INT64_MAX}, Under::Nothing()},
        {"control bytes", std::string("nul\0byte\x7F", 9), "f", "t.dds", {11, 12}, Under::Nothing()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallRecord record;
        // The tested area lies between two others, so an Under naming it and one it names must
        // both come back.
        record.areas.push_back(
            {"Lower area", "Areas/Lower", {2026, 1, 2, 3, 4, 5}, {{c.target, {100, 200}, Under::Nothing()}}});
        record.areas.push_back({c.areaName, c.sourceFolder, {2026, 12, 31, 23, 59, 59}, {{c.target, c.look, c.under}}});
        record.areas.push_back(
            {"Upper", "Areas/Upper", {2027, 2, 28, 0, 0, 0}, {{c.target, {300, 400}, Under::OfArea(c.areaName)}}});
        // The area in the middle lies on the lower one where nothing else lies under it.
        if (c.under.kind == Under::Kind::Nothing) record.areas[1].textures[0].under = Under::OfArea("Lower area");

        ASSERT_EQ(WriteInstallRecord(fs, file, record), WriteResult::Ok);
        const std::string bytes = test::ReadFile(file);
        // Whatever bytes the names hold, the file is expected to hold only printable ASCII and CR
        // LF, so every other byte has to go out escaped.
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            EXPECT_TRUE(b == '\r' || b == '\n' || (b >= ' ' && b <= '~')) << "byte " << int(b);
        }
        const RecordRead read = ReadInstallRecord(fs, file);
        ASSERT_EQ(read.status, RecordRead::Status::Ok) << read.problem;
        // Read back, the record must equal the written one field for field, the order of the areas
        // included.
        EXPECT_EQ(read.record, record);
    }
}

TEST_F(RecordFileTest, DamagedRecordsAreReportedAndNothingOfThemIsRead) {
    const std::string head = "verdantis-install-record 1";
    const std::string area = "area A Areas/A 2026-12-13T14:02:05 1";
    const std::string texture = "texture Texture/a.dds 10 20 nothing";
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        const char* problem;
    };
    // The cases show a strict reader. It wants a known head and version, single spaces between
    // fields, and escapes only for bytes that cannot be written plain, in upper-case hexadecimal.
    // Numbers need no sign or leading zero and must be within range, counts must match what came,
    // and no name may appear twice even in another letter case. Stacks must have areas that exist,
    // wrote the target and form no circle.
    const Case cases[] = {
        {"empty file", {}, "the record is empty"},
        {"another file", {"FSPath=C:\\FSX"}, "line 1: not an install record"},
        {"unknown version", {"verdantis-install-record 2", "end 0 0"}, "line 1: a record of an unknown version (2)"},
        {"version with more", {"verdantis-install-record 1 x", "end 0 0"}, "line 1: not an install record"},
        {"cut after the head", {head}, "cut off"},
        {"cut before the end line", {head, area, texture}, "cut off"},
        {"end line cut", {head, area, texture, "end 1"}, "line 4: a badly written last line"},
        {"texture line cut",
         {head, area, "texture Texture/a.dds 10", "end 1 1"},
         "line 3: a texture line needs 5 or 6 fields"},
        {"texture missing",
         {head, "area A Areas/A 2026-12-13T14:02:05 2", texture, "end 1 2"},
         "line 4: the last area's textures did not all come"},
        {"area before its textures came",
         {head, "area A Areas/A 2026-12-13T14:02:05 2", texture, "area B Areas/B 2026-12-13T14:02:05 0", "end 2 1"},
         "line 4: an area before the last one's textures all came"},
        {"texture of no area", {head, texture, "end 0 1"}, "line 2: a texture that belongs to no area"},
        {"extra texture",
         {head, area, texture, "texture Texture/b.dds 1 2 nothing", "end 1 2"},
         "line 4: a texture that belongs to no area"},
        {"counts do not match", {head, area, texture, "end 2 1"}, "line 4: the counts on the last line do not match"},
        {"lines after the end", {head, area, texture, "end 1 1", ""}, "line 5: lines after the last line"},
        {"blank line", {head, "", area, texture, "end 1 1"}, "line 2: an unknown line"},
        {"unknown line", {head, "kept Texture/a.dds", "end 0 0"}, "line 2: an unknown line"},
        {"two spaces",
         {head, "area A  Areas/A 2026-12-13T14:02:05 1", texture, "end 1 1"},
         "line 2: an area line needs 5 fields"},
        {"escape cut", {head, "area A% Areas/A 2026-12-13T14:02:05 0", "end 1 0"}, "line 2: a badly written area name"},
        {"escape not hexadecimal",
         {head, "area A%zz Areas/A 2026-12-13T14:02:05 0", "end 1 0"},
         "line 2: a badly written area name"},
        {"escape in lower case",
         {head, "area A%c3%a9 Areas/A 2026-12-13T14:02:05 0", "end 1 0"},
         "line 2: a badly written area name"},
        {"escape of a byte written plain",
         {head, "area Southern%21Plains Areas/A 2026-12-13T14:02:05 0", "end 1 0"},
         "line 2: a badly written area name"},
        {"raw byte that needs an escape",
         {head, "area Caf\xC3\xA9 Areas/A 2026-12-13T14:02:05 0", "end 1 0"},
         "line 2: a badly written area name"},
        {"tab in a field",
         {head, "area A Areas/A\t 2026-12-13T14:02:05 0", "end 1 0"},
         "line 2: a badly written source folder"},
        {"month 13", {head, "area A Areas/A 2026-13-13T14:02:05 0", "end 1 0"}, "line 2: a badly written install time"},
        {"time with a space",
         {head, "area A Areas/A 2026-12-13 14:02:05 0", "end 1 0"},
         "line 2: an area line needs 5 fields"},
        {"count with a sign",
         {head, "area A Areas/A 2026-12-13T14:02:05 +0", "end 1 0"},
         "line 2: a badly written texture count"},
        {"size with a leading zero",
         {head, area, "texture Texture/a.dds 010 20 nothing", "end 1 1"},
         "line 3: a badly written size"},
        {"negative size",
         {head, area, "texture Texture/a.dds -10 20 nothing", "end 1 1"},
         "line 3: a badly written size"},
        {"size too large",
         {head, area, "texture Texture/a.dds 18446744073709551616 20 nothing", "end 1 1"},
         "line 3: a badly written size"},
        {"time not a number",
         {head, area, "texture Texture/a.dds 10 2x nothing", "end 1 1"},
         "line 3: a badly written time"},
        {"empty target", {head, area, "texture  10 20 nothing", "end 1 1"}, "line 3: a badly written target"},
        {"unknown under", {head, area, "texture Texture/a.dds 10 20 backup x", "end 1 1"}, "line 3: what lies under"},
        {"original without its path",
         {head, area, "texture Texture/a.dds 10 20 original", "end 1 1"},
         "line 3: what lies under"},
        {"nothing with more",
         {head, area, "texture Texture/a.dds 10 20 nothing x", "end 1 1"},
         "line 3: what lies under"},
        {"area twice",
         {head, "area A Areas/A 2026-12-13T14:02:05 0", "area A Areas/B 2026-12-13T14:02:05 0", "end 2 0"},
         "line 3: the area \"A\" is recorded twice"},
        {"target twice in other case",
         {head, "area A Areas/A 2026-12-13T14:02:05 2", texture, "texture TEXTURE/A.DDS 1 2 nothing", "end 1 2"},
         "line 4: the target TEXTURE/A.DDS is recorded twice"},
        {"lies on itself",
         {head, area, "texture Texture/a.dds 10 20 area A", "end 1 1"},
         "line 3: a texture that lies on its own area"},
        {"lies on an area not recorded",
         {head, area, "texture Texture/a.dds 10 20 area Gone", "end 1 1"},
         "\"A\" lies on \"Gone\", which is not recorded"},
        {"lies on an area that did not write it",
         {head, area, texture, "area B Areas/B 2026-12-13T14:02:05 1", "texture Texture/b.dds 1 2 area A", "end 2 2"},
         "\"B\" lies on \"A\", which did not write Texture/b.dds"},
        {"a circle",
         {head, "area A Areas/A 2026-12-13T14:02:05 1", "texture t.dds 1 2 area B",
          "area B Areas/B 2026-12-13T14:02:05 1", "texture t.dds 3 4 area A", "end 2 2"},
         "run in a circle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ParseInstallRecord takes lines already split, so each problem is checked for its text
        // and line number; a damaged record is expected to give no areas at all, not the part read
        // before the fault.
        const RecordRead parsed = ParseInstallRecord(c.lines);
        EXPECT_EQ(parsed.status, RecordRead::Status::Damaged);
        EXPECT_NE(parsed.problem.find(c.problem), std::string::npos) << parsed.problem;
        EXPECT_TRUE(parsed.record.areas.empty());

        // The same lines on disk are refused the same way.
        std::string bytes;
        for (const std::string& line : c.lines) bytes += line + "\r\n";
        // Written out with CR LF after each line, the same lines must be refused by
        // ReadInstallRecord as well. No lines give an empty file, which counts as Damaged, not
        // Missing.
        test::WriteFile(file, bytes);
        const RecordRead read = ReadInstallRecord(fs, file);
        EXPECT_EQ(read.status, RecordRead::Status::Damaged);
        EXPECT_TRUE(read.record.areas.empty());
    }
}

TEST_F(RecordFileTest, ARecordCutAtAnyByteIsDamaged) {
    ASSERT_EQ(WriteInstallRecord(fs, file, TwoAreas()), WriteResult::Ok);
    const std::string whole = test::ReadFile(file);
    // Only the last line's CR LF may go: the lines are the same without it.
    for (std::size_t length = 0; length + 2 < whole.size(); ++length) {
        SCOPED_TRACE(length);
        // Every shorter length, down to no bytes at all, ends inside a line or before the end line
        // is whole, so each one must read as Damaged.
        test::WriteFile(file, whole.substr(0, length));
        EXPECT_EQ(ReadInstallRecord(fs, file).status, RecordRead::Status::Damaged);
    }
    // Dropping only the final CR LF is expected to give back the same record.
    test::WriteFile(file, whole.substr(0, whole.size() - 2));
    EXPECT_EQ(ReadInstallRecord(fs, file).record, TwoAreas());
}

TEST_F(RecordFileTest, NoFileIsNothingInstalledAndAFolderIsUnreadable) {
    // Only a file that is not there means nothing is installed: it reads as Missing with no areas.
    // A folder at the path reads as Unreadable, with a problem given.
    const RecordRead missing = ReadInstallRecord(fs, dir / "none.txt");
    EXPECT_EQ(missing.status, RecordRead::Status::Missing);
    EXPECT_TRUE(missing.record.areas.empty());

    test::MakeDirs(dir / "folder");
    const RecordRead folder = ReadInstallRecord(fs, dir / "folder");
    EXPECT_EQ(folder.status, RecordRead::Status::Unreadable);
    EXPECT_FALSE(folder.problem.empty());
}

TEST_F(RecordFileTest, AWriteThatFailsLeavesTheOldRecordWhole) {
    ASSERT_EQ(WriteInstallRecord(fs, file, TwoAreas()), WriteResult::Ok);
    const std::string old = test::ReadFile(file);
    InstallRecord next = TwoAreas();
    // next lacks the stored record's last area, so any part of it reaching the file would show.
    next.areas.pop_back();

    // A file that cannot be written, even by root.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    // The failed write must leave both the old bytes and the record they parse to.
    EXPECT_EQ(WriteInstallRecord(fs, file, next), WriteResult::Failed);
    EXPECT_EQ(test::ReadFile(file), old);
    EXPECT_EQ(ReadInstallRecord(fs, file).record, TwoAreas());
    // Write permission comes back so that the later writes can go through.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);

    // A write killed before the new record takes the old one's place.
    EXPECT_EXIT(
        {
            fs.setBeforeRenameHookForTesting([] { _exit(3); });
            WriteInstallRecord(fs, file, next);
            _exit(0);
        },
        ::testing::ExitedWithCode(3), "");
    // The child died after writing the new record aside but before the rename, so the old bytes
    // are still in place and read as the old record.
    EXPECT_EQ(test::ReadFile(file), old);
    const RecordRead read = ReadInstallRecord(fs, file);
    ASSERT_EQ(read.status, RecordRead::Status::Ok) << read.problem;
    EXPECT_EQ(read.record, TwoAreas());

    // The next write that can go through replaces it whole.
    fs.removeLeftoverTemporaries(dir.path());
    // With leftovers cleared, the next write is expected to replace the record whole and to leave
    // no name in the folder but the record's.
    ASSERT_EQ(WriteInstallRecord(fs, file, next), WriteResult::Ok);
    EXPECT_EQ(ReadInstallRecord(fs, file).record, next);
    EXPECT_EQ(test::ListNames(dir.path()), std::vector<std::string>{"install-record.txt"});
}

}  // namespace
}  // namespace vrx
