// The install record's stacks: who holds a target, what an install finds
// under it, how a re-install and a removal join the stacks again.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "record/InstallRecord.h"

namespace vrx {
namespace {

// A fixed install time, so records made through Install compare equal to the ones the tests build
// by hand.
const LocalTime kMonday{2026, 12, 14, 8, 30, 0};

// Records that area wrote each target with its look, over what lies there in disk.
void Install(InstallRecord& record, std::vector<std::pair<std::string, TextureLook>>& disk, const std::string& area,
             const std::vector<std::pair<std::string, TextureLook>>& files) {
    // Before each texture is noted, what the disk holds at its target is looked up case-blind
    // through SameTarget, so the Under recorded depends on both the record and the disk as earlier
    // installs left it.
    BeginInstall(record, area, "Areas/" + area, kMonday);
    for (const auto& [target, look] : files) {
        std::optional<TextureLook> now;
        for (const auto& [name, there] : disk)
            if (SameTarget(name, target)) now = there;
        // The kept path given is "kept/" plus the target, which is what Under::Original is
        // expected to carry when the look found is no area's.
        const Under found = UnderAt(record, target, now, "kept/" + target);
        NoteWritten(record, area, target, look, found);
        // The disk changes only after the noting, so the next install finds this look at the
        // target; a target with no file yet is added.
        bool replaced = false;
        for (auto& [name, there] : disk)
            if (SameTarget(name, target)) there = look, replaced = true;
        if (!replaced) disk.emplace_back(target, look);
    }
}

TEST(InstallRecordTest, TargetsAreTheSameWhateverTheirLetterCase) {
    EXPECT_TRUE(SameTarget("Texture/Grass.dds", "TEXTURE/grass.DDS"));
    EXPECT_FALSE(SameTarget("Texture/grass.dds", "Texture/grass.dd"));
    EXPECT_FALSE(SameTarget("Texture/grass1.dds", "Texture/grass2.dds"));
}

TEST(InstallRecordTest, WhatAnInstallFindsUnderATarget) {
    InstallRecord record;
    std::vector<std::pair<std::string, TextureLook>> disk{{"Texture/a.dds", {100, 1}}};
    Install(record, disk, "A", {{"Texture/a.dds", {200, 2}}, {"Texture/b.dds", {201, 2}}});
    Install(record, disk, "B", {{"TEXTURE/A.DDS", {300, 3}}});

    struct Case {
        const char* name;
        std::string target;
        std::optional<TextureLook> now;
        Under under;
    };
    // These cases expect UnderAt to match the look now at the target against the areas' looks for
    // that target. B's look gives B, and A's older look gives A. A look no area wrote, or one
    // written for another target, gives the kept path as passed, and no file gives Nothing.
    const Case cases[] = {
        {"the newest area's texture", "Texture/a.dds", TextureLook{300, 3}, Under::OfArea("B")},
        {"a texture of an area lying lower", "texture/a.dds", TextureLook{200, 2}, Under::OfArea("A")},
        {"a texture no area wrote", "Texture/a.dds", TextureLook{999, 9}, Under::Original("kept")},
        {"an area's texture elsewhere", "Texture/c.dds", TextureLook{201, 2}, Under::Original("kept")},
        {"no file", "Texture/a.dds", std::nullopt, Under::Nothing()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnderAt(record, c.target, c.now, "kept"), c.under);
    }
    // A's a.dds lay on the disk's first look, which no area wrote, so it kept the path Install
    // built; b.dds had no file before it, and B's texture found A's look.
    EXPECT_EQ(record.find("A")->textures[0].under, Under::Original("kept/Texture/a.dds"));
    EXPECT_EQ(record.find("A")->textures[1].under, Under::Nothing());
    EXPECT_EQ(record.find("B")->textures[0].under, Under::OfArea("A"));
    // AreasAbove names the areas lying on the given one for that target: B alone over A, and none
    // over B.
    EXPECT_EQ(AreasAbove(record, "A", "Texture/a.dds"), std::vector<std::string>{"B"});
    EXPECT_TRUE(AreasAbove(record, "B", "Texture/a.dds").empty());
}

TEST(InstallRecordTest, AReinstallKeepsWhatLayUnderTexturesItStillHolds) {
    InstallRecord record;
    std::vector<std::pair<std::string, TextureLook>> disk{{"t1.dds", {100, 1}}, {"t2.dds", {101, 1}}};
    Install(record, disk, "A", {{"t1.dds", {200, 2}}, {"t2.dds", {201, 2}}});
    Install(record, disk, "B", {{"t1.dds", {300, 3}}});
    const LocalTime later{2026, 12, 15, 10, 0, 0};
    // Installing A again is expected to move its entry to the top with the new folder and time,
    // and to leave its textures for the notes that follow to fill.
    BeginInstall(record, "A", "Areas/A2", later);
    ASSERT_EQ(record.areas.size(), 2u);
    EXPECT_EQ(record.areas[1].name, "A");  // the newest now
    EXPECT_EQ(record.areas[1].sourceFolder, "Areas/A2");
    EXPECT_EQ(record.areas[1].installedAt, later);

    // t2: A's own texture lay there; t1: B lay on it.
    NoteWritten(record, "A", "t2.dds", {202, 4}, UnderAt(record, "t2.dds", TextureLook{201, 2}, "kept/other"));
    NoteWritten(record, "A", "t1.dds", {203, 4}, UnderAt(record, "t1.dds", TextureLook{300, 3}, "kept/other"));

    // B's t1 once lay on A; with A now above it, B is expected to lie on the kept original that A
    // lay on. A's new t1 lies on B, and its t2, which found A's own old texture, keeps that
    // texture's kept original rather than the "kept/other" passed.
    InstallRecord expected;
    expected.areas.push_back({"B", "Areas/B", kMonday, {{"t1.dds", {300, 3}, Under::Original("kept/t1.dds")}}});
    expected.areas.push_back(
        {"A",
         "Areas/A2",
         later,
         {{"t2.dds", {202, 4}, Under::Original("kept/t2.dds")}, {"t1.dds", {203, 4}, Under::OfArea("B")}}});
    EXPECT_EQ(record, expected);
}

TEST(InstallRecordTest, TakingAnEntryOutJoinsWhatLayOnItToWhatLayUnder) {
    InstallRecord record;
    std::vector<std::pair<std::string, TextureLook>> disk{{"t.dds", {100, 1}}};
    Install(record, disk, "A", {{"t.dds", {200, 2}}});
    Install(record, disk, "B", {{"t.dds", {300, 3}}});
    Install(record, disk, "C", {{"t.dds", {400, 4}}});
    EXPECT_EQ(AreasAbove(record, "A", "t.dds"), (std::vector<std::string>{"B", "C"}));
    // HolderOf is expected to give the area whose recorded look is the one at the target now, here
    // the newest area's.
    EXPECT_EQ(HolderOf(record, "t.dds", TextureLook{400, 4}), "C");

    // Taking B out leaves C lying on what B lay on, A. Taking A out, its target in another letter
    // case, leaves C on the kept original, and an area that is not recorded changes nothing.
    TakeOutOfStack(record, "B", "t.dds");
    EXPECT_TRUE(record.find("B")->textures.empty());
    EXPECT_EQ(record.find("C")->textures[0].under, Under::OfArea("A"));
    TakeOutOfStack(record, "A", "T.DDS");
    EXPECT_EQ(record.find("C")->textures[0].under, Under::Original("kept/t.dds"));
    TakeOutOfStack(record, "Unknown", "t.dds");
    EXPECT_EQ(record.find("C")->textures[0].under, Under::Original("kept/t.dds"));
}

TEST(InstallRecordTest, TheHolderIsTheTopmostOfTheAreasThatWroteTheSameLook) {
    InstallRecord record;
    std::vector<std::pair<std::string, TextureLook>> disk;
    // Two areas ship the same file: the one on top holds it.
    Install(record, disk, "A", {{"t.dds", {500, 5}}});
    Install(record, disk, "B", {{"t.dds", {500, 5}}});
    // A look that no area wrote, or no file at all, has no holder and gives an empty name.
    EXPECT_EQ(HolderOf(record, "t.dds", TextureLook{500, 5}), "B");
    EXPECT_EQ(HolderOf(record, "t.dds", TextureLook{500, 6}), "");
    EXPECT_EQ(HolderOf(record, "t.dds", std::nullopt), "");
}

TEST(InstallRecordTest, LocalTimeComesFromTheClocksFields) {
    std::tm when{};
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 13;
    when.tm_hour = 14;
    when.tm_min = 2;
    when.tm_sec = 5;
    // std::tm counts years from 1900 and months from zero, so LocalTimeFrom is expected to add
    // those offsets back and to copy the day and time fields as they are.
    EXPECT_EQ(LocalTimeFrom(when), (LocalTime{2026, 12, 13, 14, 2, 5}));
}

}  // namespace
}  // namespace vrx
