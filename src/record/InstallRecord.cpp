// The install record's stacks: which entry lies on which, who holds a target
// now, and how an install or a removal changes them.

#include "record/InstallRecord.h"

#include <algorithm>
#include <cstddef>

#include "platform/AsciiCase.h"

namespace vrx {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// std::tm counts years from 1900 and months from 0, while LocalTime holds the calendar numbers.
LocalTime LocalTimeFrom(const std::tm& when) {
    return {when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec};
}

// Linear search by exact name, so letter case matters here, unlike for targets; the pointer stays
// valid until areas is next grown or erased from.
InstalledArea* InstallRecord::find(const std::string& name) {
    for (InstalledArea& area : areas)
        if (area.name == name) return &area;
    return nullptr;
}

const InstalledArea* InstallRecord::find(const std::string& name) const {
    for (const InstalledArea& area : areas)
        if (area.name == name) return &area;
    return nullptr;
}

bool SameTarget(const std::string& a, const std::string& b) {
    return EqualIgnoringAsciiCase(a, b);
}

bool LiesOn(const WrittenTexture& entry, const std::string& area) {
    return entry.under.kind == Under::Kind::Area && entry.under.area == area;
}

// Folds each byte on its own with FoldAsciiCase, so the key keeps the target's length.
std::string TargetKey(const std::string& target) {
    std::string key = target;
    for (char& c : key) c = FoldAsciiCase(c);
    return key;
}

const WrittenTexture* EntryFor(const InstalledArea& area, const std::string& target) {
    for (const WrittenTexture& entry : area.textures)
        if (SameTarget(entry.target, target)) return &entry;
    return nullptr;
}

WrittenTexture* EntryFor(InstalledArea& area, const std::string& target) {
    for (WrittenTexture& entry : area.textures)
        if (SameTarget(entry.target, target)) return &entry;
    return nullptr;
}

// A breadth-first walk over one target's stack, in which reached grows while it is walked.
// Example: B lies on A and C lies on B; starting from A, the first pass adds B and the second adds
// C, giving [B, C].
std::vector<std::string> AreasAbove(const InstallRecord& record, const std::string& area, const std::string& target) {
    std::vector<std::string> above;
    std::vector<std::string> reached{area};
    // Each pass adds the entries lying on one reached so far; a damaged
    // record's loop ends because no name is added twice.
    for (std::size_t next = 0; next < reached.size(); ++next) {
        for (const InstalledArea& other : record.areas) {
            const WrittenTexture* entry = EntryFor(other, target);
            if (!entry || !LiesOn(*entry, reached[next]) || Contains(reached, other.name)) continue;
            reached.push_back(other.name);
            above.push_back(other.name);
        }
    }
    return above;
}

// Collects, newest first, the areas whose entry recorded exactly the look the file has now, then
// returns the first of them that has no other candidate above it. Example: A wrote look L, then B
// wrote L lying on A; the candidates are [B, A], and B, tried first, has nothing above it and
// holds. Where every candidate is covered, the newest is returned.
std::string HolderOf(const InstallRecord& record, const std::string& target, const std::optional<TextureLook>& now) {
    if (!now) return {};
    std::vector<std::string> candidates;  // newest first
    for (auto it = record.areas.rbegin(); it != record.areas.rend(); ++it) {
        const WrittenTexture* entry = EntryFor(*it, target);
        if (entry && entry->wrote == *now) candidates.push_back(it->name);
    }
    for (const std::string& candidate : candidates) {
        const std::vector<std::string> above = AreasAbove(record, candidate, target);
        const bool covered = std::any_of(above.begin(), above.end(),
                                         [&](const std::string& name) { return Contains(candidates, name); });
        if (!covered) return candidate;
    }
    return candidates.empty() ? std::string{} : candidates.front();
}

// A recorded holder wins; a file that is present but matches no entry's look is taken as the
// simulator's own.
Under UnderAt(const InstallRecord& record, const std::string& target, const std::optional<TextureLook>& now,
              const std::string& keptPath) {
    std::string holder = HolderOf(record, target, now);
    if (!holder.empty()) return Under::OfArea(std::move(holder));
    if (now) return Under::Original(keptPath);
    return Under::Nothing();
}

// The old entries are moved out before the erase, which would destroy them; erasing and then
// appending puts the area last, so it counts as the newest.
void BeginInstall(InstallRecord& record, const std::string& area, const std::string& sourceFolder,
                  const LocalTime& when) {
    InstalledArea begun;
    begun.name = area;
    if (InstalledArea* old = record.find(area)) {
        begun.textures = std::move(old->textures);
        record.areas.erase(record.areas.begin() + (old - record.areas.data()));
    }
    begun.sourceFolder = sourceFolder;
    begun.installedAt = when;
    record.areas.push_back(std::move(begun));
}

// Does nothing when area was not begun. Example: a re-installed A finds Under::OfArea(A) at its
// target, because its own file is still on top; only the look changes and what lay under stays. If
// another area covered A there, A's old entry is first taken out of its stack, and a new entry
// lying on found is appended.
void NoteWritten(InstallRecord& record, const std::string& area, const std::string& target, const TextureLook& wrote,
                 const Under& found) {
    InstalledArea* installing = record.find(area);
    if (!installing) return;
    if (WrittenTexture* own = EntryFor(*installing, target)) {
        if (found == Under::OfArea(area)) {
            own->wrote = wrote;
            return;
        }
        TakeOutOfStack(record, area, target);
    }
    installing->textures.push_back({target, wrote, found});
}

// under is copied before the erase because entry points into the vector being erased. Example: A
// lies on an original and B lies on A; taking A out leaves B lying on that original.
void TakeOutOfStack(InstallRecord& record, const std::string& area, const std::string& target) {
    InstalledArea* owner = record.find(area);
    if (!owner) return;
    WrittenTexture* entry = EntryFor(*owner, target);
    if (!entry) return;
    const Under under = entry->under;
    for (InstalledArea& other : record.areas) {
        if (&other == owner) continue;
        WrittenTexture* lying = EntryFor(other, target);
        if (lying && LiesOn(*lying, area)) lying->under = under;
    }
    owner->textures.erase(owner->textures.begin() + (entry - owner->textures.data()));
}

}  // namespace vrx
