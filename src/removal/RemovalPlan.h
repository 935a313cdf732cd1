#pragma once
// What removing one installed area does, texture by texture, worked out from
// the install record and what each of its textures looks like on disk now:
// never a changed texture overwritten, never a texture another area holds
// taken away, and what lay under each one given back. Plain logic: the caller
// looks at the disk, carries the steps out and writes the record after.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "record/InstallRecord.h"

namespace vrx {

struct RemovalStep {
    enum class Kind {
        LeaveChanged,     // the target no longer holds what the area wrote: left as it is, and named at the end
        LeaveToArea,      // an area lying on this one holds the target: left, that area now lies on what lay under
        CopyFromArea,     // the texture of the area that lay under is copied back from its folder
        PutOriginalBack,  // the simulator's own texture goes back from where it was kept
        Delete,           // nothing lay there before: the target is deleted
    };
    Kind kind = Kind::LeaveChanged;
    std::string target;  // relative to the simulator folder
    std::string area;    // CopyFromArea: the area whose texture goes back; LeaveToArea: the area that holds it
    // CopyFromArea: the file copied back, relative to the AppFolder;
    // PutOriginalBack: the kept original, relative to the simulator folder.
    std::string source;
    TextureLook restores;  // CopyFromArea: what the target holds again, as that area wrote it
};

struct RemovalPlan {
    std::string area;
    std::vector<RemovalStep> steps;  // one per texture the area wrote, in the record's order
    InstallRecord after;             // the record once every step is carried out: the area gone, the stacks joined

    std::size_t toOriginals = 0;   // textures that go back to the simulator's own
    std::size_t toOtherAreas = 0;  // textures that go back to another area's
    std::size_t deleted = 0;       // textures deleted because nothing lay there
    std::size_t leftChanged = 0;   // textures left because they changed since
    std::size_t leftToAreas = 0;   // textures left because an area installed later holds them

    std::vector<std::string> changed;  // the targets left because they changed, for the message at the end
    // Kept originals that no entry names any more once the plan is carried
    // out (what they lay under changed since): they stay where they are.
    std::vector<std::string> keptNoLongerNamed;
};

// What each target looks like on disk now, by its recorded name; a target
// not in the map is missing.
using LooksNow = std::map<std::string, TextureLook>;

// The plan to remove area; nullopt when the record does not hold it.
std::optional<RemovalPlan> PlanRemoval(const InstallRecord& record, const std::string& area, const LooksNow& now);

}  // namespace vrx
