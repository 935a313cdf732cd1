#pragma once
// The install record: for each installed area, when it was installed and,
// for each texture it wrote, what it wrote there and what lay under it. The
// entries of one target form a stack: an entry whose under names an area lies
// on that area's entry for the same target.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vrx {

// What identifies a texture file: its length and its modification time.
struct TextureLook {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;  // nanoseconds since 1970-01-01 UTC

    bool operator==(const TextureLook&) const = default;
};

// A local date and time, as the clock gave it when an area was installed.
struct LocalTime {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalTime&) const = default;
};

LocalTime LocalTimeFrom(const std::tm& when);

// What lay at a target before an area wrote it.
struct Under {
    enum class Kind {
        Nothing,   // no file: removal deletes the target
        Original,  // the simulator's own texture, kept at keptPath
        Area,      // the texture of another installed area
    };
    Kind kind = Kind::Nothing;
    std::string keptPath;  // Original: where it is kept, relative to the simulator folder
    std::string area;      // Area: that area's name

    static Under Nothing() { return {}; }
    static Under Original(std::string keptPath) { return {Kind::Original, std::move(keptPath), {}}; }
    static Under OfArea(std::string area) { return {Kind::Area, {}, std::move(area)}; }

    bool operator==(const Under&) const = default;
};

struct WrittenTexture {
    std::string target;  // relative to the simulator folder, "/" separators
    TextureLook wrote;
    Under under;

    bool operator==(const WrittenTexture&) const = default;
};

struct InstalledArea {
    std::string name;          // the area's row text, as the catalogue names it: the key
    std::string sourceFolder;  // its texture folder, relative to the AppFolder
    LocalTime installedAt;
    std::vector<WrittenTexture> textures;

    bool operator==(const InstalledArea&) const = default;
};

struct InstallRecord {
    std::vector<InstalledArea> areas;  // in the order they were installed, oldest first

    bool operator==(const InstallRecord&) const = default;

    // The area of that name, or nullptr.
    InstalledArea* find(const std::string& name);
    const InstalledArea* find(const std::string& name) const;
};

// Whether two targets name the same file: the simulator's names ignore letter case.
bool SameTarget(const std::string& a, const std::string& b);
// The target with its letter case folded: equal for targets that are the same.
std::string TargetKey(const std::string& target);

// The entry of area for target, or nullptr.
const WrittenTexture* EntryFor(const InstalledArea& area, const std::string& target);
WrittenTexture* EntryFor(InstalledArea& area, const std::string& target);

// Whether entry lies on area's texture (an area's, not the simulator's own or nothing).
bool LiesOn(const WrittenTexture& entry, const std::string& area);

// The areas whose entries for target lie, directly or further up, on area's entry.
std::vector<std::string> AreasAbove(const InstallRecord& record, const std::string& area, const std::string& target);

// The area whose texture target holds now (nullopt: the file is missing): of
// the entries that wrote this look, the one on top of the others, the newest
// where they lie apart. Empty when no installed area's texture lies there.
std::string HolderOf(const InstallRecord& record, const std::string& target, const std::optional<TextureLook>& now);

// What an install finds at target before it writes there: an installed
// area's texture, else the simulator's own that it is to keep at keptPath
// when a file is there, else nothing.
Under UnderAt(const InstallRecord& record, const std::string& target, const std::optional<TextureLook>& now,
              const std::string& keptPath);

// Begins an install of area: it becomes the newest, installed at when; a
// re-install keeps its entries until NoteWritten replaces them.
void BeginInstall(InstallRecord& record, const std::string& area, const std::string& sourceFolder,
                  const LocalTime& when);

// Notes that area (begun) wrote target with look wrote over found, what
// UnderAt gave before the write. Where area's own texture still lay there,
// what lay under it stays; an older entry of area lying lower is taken out.
void NoteWritten(InstallRecord& record, const std::string& area, const std::string& target, const TextureLook& wrote,
                 const Under& found);

// Takes area's entry for target out of its stack: entries that lay on it
// now lie on what lay under it. The entry itself is erased.
void TakeOutOfStack(InstallRecord& record, const std::string& area, const std::string& target);

}  // namespace vrx
