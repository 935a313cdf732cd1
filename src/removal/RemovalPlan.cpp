// The removal rules, applied to each texture of the area in turn.

#include "removal/RemovalPlan.h"

#include <algorithm>

namespace vrx {

namespace {

std::optional<TextureLook> LookOf(const LooksNow& now, const std::string& target) {
    if (const auto exact = now.find(target); exact != now.end()) return exact->second;
    for (const auto& [name, look] : now)
        if (SameTarget(name, target)) return look;
    return std::nullopt;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinedPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool NamedByAnyEntry(const InstallRecord& record, const std::string& keptPath) {
    for (const InstalledArea& area : record.areas)
        for (const WrittenTexture& entry : area.textures)
            if (entry.under.kind == Under::Kind::Original && SameTarget(entry.under.keptPath, keptPath)) return true;
    return false;
}

// The step for one texture of the area, before anything of the record changes.
RemovalStep StepFor(const InstallRecord& record, const std::string& area, const WrittenTexture& entry,
                    const std::optional<TextureLook>& look) {
    RemovalStep step;
    step.target = entry.target;
    if (look) {
        for (const std::string& above : AreasAbove(record, area, entry.target)) {
            const WrittenTexture* aboveEntry = EntryFor(*record.find(above), entry.target);
            if (aboveEntry && aboveEntry->wrote == *look) {
                step.kind = RemovalStep::Kind::LeaveToArea;
                step.area = above;
                return step;
            }
        }
    }
    if (!look || *look != entry.wrote) {
        step.kind = RemovalStep::Kind::LeaveChanged;
        return step;
    }
    switch (entry.under.kind) {
        case Under::Kind::Area: {
            const InstalledArea* lower = record.find(entry.under.area);
            const WrittenTexture* lowerEntry = lower ? EntryFor(*lower, entry.target) : nullptr;
            if (lowerEntry) {
                step.kind = RemovalStep::Kind::CopyFromArea;
                step.area = lower->name;
                step.source = JoinedPath(lower->sourceFolder, FileNameOf(lowerEntry->target));
                step.restores = lowerEntry->wrote;
                return step;
            }
            // A record read whole never lies on an area it does not hold.
            step.kind = RemovalStep::Kind::LeaveChanged;
            return step;
        }
        case Under::Kind::Original:
            step.kind = RemovalStep::Kind::PutOriginalBack;
            step.source = entry.under.keptPath;
            return step;
        case Under::Kind::Nothing:
            break;
    }
    step.kind = RemovalStep::Kind::Delete;
    return step;
}

}  // namespace

std::optional<RemovalPlan> PlanRemoval(const InstallRecord& record, const std::string& area, const LooksNow& now) {
    const InstalledArea* removed = record.find(area);
    if (!removed) return std::nullopt;

    RemovalPlan plan;
    plan.area = area;
    for (const WrittenTexture& entry : removed->textures) {
        RemovalStep step = StepFor(record, area, entry, LookOf(now, entry.target));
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
        plan.steps.push_back(std::move(step));
    }

    plan.after = record;
    for (const WrittenTexture& entry : removed->textures) TakeOutOfStack(plan.after, area, entry.target);
    std::erase_if(plan.after.areas, [&](const InstalledArea& a) { return a.name == area; });

    for (std::size_t i = 0; i < removed->textures.size(); ++i) {
        const Under& under = removed->textures[i].under;
        if (under.kind != Under::Kind::Original || plan.steps[i].kind == RemovalStep::Kind::PutOriginalBack) continue;
        if (!NamedByAnyEntry(plan.after, under.keptPath)) plan.keptNoLongerNamed.push_back(under.keptPath);
    }
    return plan;
}

}  // namespace vrx
