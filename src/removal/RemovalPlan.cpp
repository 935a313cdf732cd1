// The removal rules, applied to each texture of the area in turn.

#include "removal/RemovalPlan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace vrx {

namespace {

// The entries of one target, of every area that wrote it, in the record's order.
template <typename Area, typename Entry>
struct Layer {
    // The area that wrote the entry and the entry itself, both pointers into the record the stack
    // was built from; they stay valid only while that record's areas are neither added nor erased.
    Area* area;
    Entry* entry;
};
// Keyed by TargetKey, so targets written in another letter case share one stack; each stack holds
// its layers in area order, then in entry order within each area.
template <typename Area, typename Entry>
using Stacks = std::unordered_map<std::string, std::vector<Layer<Area, Entry>>>;

// The stacks of the targets the removed area wrote, found in one pass over the record.
template <typename Record, typename Area, typename Entry>
Stacks<Area, Entry> StacksOf(Record& record, const InstalledArea& removed) {
    Stacks<Area, Entry> stacks;
    // operator[] gives each target of the removed area an empty stack first, so the pass below
    // fills only those targets and a later at() on any of them finds its key; duplicate keys share
    // one stack.
    for (const WrittenTexture& entry : removed.textures) stacks[TargetKey(entry.target)];
    // The removed area is itself in the record, so its own layer lands in each of these stacks
    // alongside those of every other area that wrote the same target.
    for (Area& area : record.areas)
        for (Entry& entry : area.textures)
            if (const auto stack = stacks.find(TargetKey(entry.target)); stack != stacks.end())
                stack->second.push_back({&area, &entry});
    return stacks;
}

using ReadLayers = std::vector<Layer<const InstalledArea, const WrittenTexture>>;

// The layers lying, directly or further up, on area's, nearest first.
ReadLayers LayersAbove(const ReadLayers& stack, const std::string& area) {
    // A breadth-first walk: area is reached first, each reached name is checked against every
    // layer of the stack, and a layer lying on it adds its area. Example: B lies on A and C on B;
    // asked for A, B is found in the first round and C in the second, giving [B, C].
    ReadLayers above;
    std::vector<std::string> reached{area};
    for (std::size_t next = 0; next < reached.size(); ++next) {
        for (const auto& layer : stack) {
            if (!LiesOn(*layer.entry, reached[next])) continue;
            // Skips areas already reached, the starting one included, so each area is listed once
            // and areas lying on each other in a loop still end the walk.
            if (std::find(reached.begin(), reached.end(), layer.area->name) != reached.end()) continue;
            reached.push_back(layer.area->name);
            above.push_back(layer);
        }
    }
    return above;
}

std::string FileNameOf(const std::string& path) {
    // Everything after the last '/', or the whole path when it has none: "Texture/a.bmp" gives
    // "a.bmp".
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinedPath(const std::string& folder, const std::string& name) {
    // An empty folder yields the bare name; otherwise exactly one '/' joins them, so "Area1" and
    // "Area1/" with "a.bmp" both give "Area1/a.bmp".
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The step for one texture of the area, before anything of the record changes.
RemovalStep StepFor(const ReadLayers& stack, const std::string& area, const WrittenTexture& entry,
                    const std::optional<TextureLook>& look) {
    // The checks run in order: a look matching what an area above wrote wins first, then any
    // mismatch with this area's own bytes, and only a target still holding what this area wrote
    // gets back what lay under it.
    RemovalStep step;
    step.target = entry.target;
    if (look) {
        // Nearest layers come first, so when two areas above wrote the same look the closer one is
        // named.
        for (const auto& above : LayersAbove(stack, area)) {
            if (above.entry->wrote == *look) {
                step.kind = RemovalStep::Kind::LeaveToArea;
                step.area = above.area->name;
                return step;
            }
        }
    }
    // A missing target (no look) also lands here, since the search above needs a look to compare
    // with.
    if (!look || *look != entry.wrote) {
        step.kind = RemovalStep::Kind::LeaveChanged;
        return step;
    }
    // Here the disk holds exactly what this area wrote, so giving back what lay under overwrites
    // nothing that changed since.
    switch (entry.under.kind) {
        case Under::Kind::Area:
            for (const auto& lower : stack) {
                if (lower.area->name != entry.under.area) continue;
                step.kind = RemovalStep::Kind::CopyFromArea;
                step.area = lower.area->name;
                // The lower area's copy is its source folder joined with the target's file name:
                // source folder "Area1" and target "Texture/a.bmp" give "Area1/a.bmp".
                step.source = JoinedPath(lower.area->sourceFolder, FileNameOf(lower.entry->target));
                step.restores = lower.entry->wrote;
                return step;
            }
            // A record read whole never lies on an area that did not write the target.
            step.kind = RemovalStep::Kind::LeaveChanged;
            return step;
        case Under::Kind::Original:
            step.kind = RemovalStep::Kind::PutOriginalBack;
            step.source = entry.under.keptPath;
            return step;
        case Under::Kind::Nothing:
            break;
    }
    // Reached from Under::Kind::Nothing, which breaks out of the switch.
    step.kind = RemovalStep::Kind::Delete;
    return step;
}

void Count(RemovalPlan& plan, const RemovalStep& step) {
    // Each step adds to exactly one counter; only LeaveChanged also records its target, for the
    // closing message.
    switch (step.kind) {
        case RemovalStep::Kind::LeaveChanged:
            ++plan.leftChanged;
            plan.changed.push_back(step.target);
            break;
        case RemovalStep::Kind::LeaveToArea:
            ++plan.leftToAreas;
            break;
        case RemovalStep::Kind::CopyFromArea:
            ++plan.toOtherAreas;
            break;
        case RemovalStep::Kind::PutOriginalBack:
            ++plan.toOriginals;
            break;
        case RemovalStep::Kind::Delete:
            ++plan.deleted;
            break;
    }
}

}  // namespace

std::optional<RemovalPlan> PlanRemoval(const InstallRecord& record, const std::string& area, const LooksNow& now) {
    const InstalledArea* removed = record.find(area);
    // No area by that name: no plan, and nothing is counted.
    if (!removed) return std::nullopt;

    std::unordered_map<std::string, TextureLook> folded;  // now, by TargetKey, for names in another case
    // emplace keeps the first look for a key, so when two names in now fold to one key, the one
    // sorting first in the map wins.
    for (const auto& [target, look] : now) folded.emplace(TargetKey(target), look);

    RemovalPlan plan;
    plan.area = area;
    const auto stacks = StacksOf<const InstallRecord, const InstalledArea, const WrittenTexture>(record, *removed);
    for (const WrittenTexture& entry : removed->textures) {
        const std::string key = TargetKey(entry.target);
        std::optional<TextureLook> look;
        // The exact recorded name is tried first; the case-folded match is used only when the
        // exact name is absent.
        if (const auto exact = now.find(entry.target); exact != now.end())
            look = exact->second;
        else if (const auto other = folded.find(key); other != folded.end())
            look = other->second;
        // at() cannot throw here, because StacksOf gave every key of the removed area's entries a
        // stack.
        RemovalStep step = StepFor(stacks.at(key), area, entry, look);
        Count(plan, step);
        // Steps are pushed in the order of removed->textures, which the loop over index i below
        // relies on.
        plan.steps.push_back(std::move(step));
    }

    // What lay on the removed area's entries now lies on what lay under them.
    plan.after = record;
    // These layers point into plan.after, while removed still points into the unchanged record, so
    // its entries keep their old under values while the copy is rewritten.
    auto afterStacks = StacksOf<InstallRecord, InstalledArea, WrittenTexture>(plan.after, *removed);
    for (const WrittenTexture& entry : removed->textures)
        for (auto& layer : afterStacks.at(TargetKey(entry.target)))
            if (layer.area->name != area && LiesOn(*layer.entry, area)) layer.entry->under = entry.under;
    // Erased only after the last use of afterStacks, since erasing shifts the areas and the stored
    // pointers would no longer match their entries.
    std::erase_if(plan.after.areas, [&](const InstalledArea& a) { return a.name == area; });

    std::unordered_set<std::string> keptStillNamed;
    // Kept originals that some remaining entry still lies on, gathered by TargetKey.
    for (const InstalledArea& a : plan.after.areas)
        for (const WrittenTexture& entry : a.textures)
            if (entry.under.kind == Under::Kind::Original) keptStillNamed.insert(TargetKey(entry.under.keptPath));
    for (std::size_t i = 0; i < removed->textures.size(); ++i) {
        const Under& under = removed->textures[i].under;
        // Only a removed entry that lay on a kept original whose original is not being put back
        // can leave that original unnamed.
        if (under.kind != Under::Kind::Original || plan.steps[i].kind == RemovalStep::Kind::PutOriginalBack) continue;
        // Listed when no remaining entry names the kept path in any letter case.
        if (!keptStillNamed.count(TargetKey(under.keptPath))) plan.keptNoLongerNamed.push_back(under.keptPath);
    }
    return plan;
}

}  // namespace vrx
