// The removal plan, checked against a simulator folder kept as a table of
// what each target holds: every rule on its own, and areas sharing textures
// installed and removed in every order, where each removal must leave each
// target as if the removed area had never been installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "removal/RemovalPlan.h"

namespace vrx {
namespace {

using Kind = RemovalStep::Kind;

// What a shipped area holds: file name -> look; every area's folder is "Areas/<name>".
using Files = std::map<std::string, TextureLook>;

// The simulator folder and the program's kept originals as tables, with the
// install and the carrying out of a plan the way the program is to do them.
struct Simulator {
    // Keys are target paths. Removal steps write, erase or leave these entries, and tests compare
    // the whole map.
    LooksNow disk;                            // target -> what it holds
    // Holds the originals that install set aside. PutOriginalBack takes entries out of it.
    std::map<std::string, TextureLook> kept;  // kept path -> what it holds
    // Must hold every area before install or remove touches it, since both use at().
    std::map<std::string, Files> shipped;     // area -> its files, by target
    // Passed to BeginInstall, UnderAt and NoteWritten on install, and replaced by the plan's
    // after-state on removal.
    InstallRecord record;

    // For each file of the area, in map order: asks UnderAt what lies under the target, keeps the
    // current look when that is Original, writes the area's look, then notes the write in the
    // record.
    void install(const std::string& area) {
        BeginInstall(record, area, "Areas/" + area, {2026, 12, 13, 14, 0, 0});
        for (const auto& [target, look] : shipped.at(area)) {
            std::optional<TextureLook> now;
            if (const auto it = disk.find(target); it != disk.end()) now = it->second;
            std::string keptPath = "Verdantis kept textures/" + target;
            while (kept.count(keptPath)) keptPath += ".older";
            const Under found = UnderAt(record, target, now, keptPath);
            // Original is only reported where a look exists, so *now is dereferenced only in that
            // case.
            if (found.kind == Under::Kind::Original) kept[keptPath] = *now;
            disk[target] = look;
            NoteWritten(record, area, target, look, found);
        }
    }

    // Carries out the plan's steps on disk and kept, the way the program would.
    RemovalPlan remove(const std::string& area) {
        const std::optional<RemovalPlan> plan = PlanRemoval(record, area, disk);
        EXPECT_TRUE(plan.has_value());
        // The missing plan has already failed the test; the empty plan lets the caller go on.
        if (!plan) return {};
        for (const RemovalStep& step : plan->steps) {
            switch (step.kind) {
                case Kind::CopyFromArea: {
                    // The source is the area's own file: Areas/<area>/<file name>.
                    const std::string prefix = "Areas/" + step.area + "/";
                    EXPECT_EQ(step.source.compare(0, prefix.size(), prefix), 0) << step.source;
                    const Files& files = shipped.at(step.area);
                    const auto file = std::find_if(files.begin(), files.end(), [&](const auto& f) {
                        // Compares base names, e.g. target "Texture/a.dds" yields "a.dds" against
                        // the source remainder "a.dds". A name with no '/' gives npos + 1 == 0, so
                        // the whole name is compared.
                        return f.first.substr(f.first.find_last_of('/') + 1) == step.source.substr(prefix.size());
                    });
                    EXPECT_NE(file, files.end()) << step.source;
                    if (file != files.end()) disk[step.target] = file->second;
                    break;
                }
                case Kind::PutOriginalBack:
                    EXPECT_EQ(kept.count(step.source), 1u) << step.source;
                    disk[step.target] = kept[step.source];
                    // Each kept original is used once; the later kept.empty() checks rely on this.
                    kept.erase(step.source);
                    break;
                case Kind::Delete:
                    disk.erase(step.target);
                    break;
                case Kind::LeaveChanged:
                // Nothing on disk changes: the target keeps either the user's change or the later
                // area's look.
                case Kind::LeaveToArea:
                    break;
            }
        }
        // Later installs and removals then see the area gone and the unders handed on.
        record = plan->after;
        return *plan;
    }
};

// One step as the plan must list it, in plan order. An empty area or source means the step names
// none.
struct Expected {
    std::string target;
    Kind kind;
    std::string area;
    std::string source;
};

// ASSERT on the size stops before indexing past a short plan. Each step is traced by its target.
void ExpectSteps(const RemovalPlan& plan, const std::vector<Expected>& expected) {
    ASSERT_EQ(plan.steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].target);
        EXPECT_EQ(plan.steps[i].target, expected[i].target);
        EXPECT_EQ(plan.steps[i].kind, expected[i].kind);
        EXPECT_EQ(plan.steps[i].area, expected[i].area);
        EXPECT_EQ(plan.steps[i].source, expected[i].source);
    }
}

// Each case lays its areas over a starting disk in order, applies changes, removes one area, and
// checks the steps, the counts, the disk left behind, and that the record no longer has the area.
TEST(RemovalPlanTest, EachRuleOnItsOwn) {
    struct Counts {
        std::size_t toOriginals, toOtherAreas, deleted, leftChanged, leftToAreas;
    };
    struct Case {
        const char* name;
        LooksNow before;                                   // the simulator's own textures
        std::vector<std::pair<std::string, Files>> areas;  // installed in this order
        LooksNow changes;                                  // changed after the installs (size 0: deleted)
        std::string remove;
        std::vector<Expected> steps;
        Counts counts;
        LooksNow after;
    };
    const Case cases[] = {
        {"nothing lay there: deleted",
         {},
         {{"A", {{"Texture/a.dds", {20, 2}}}}},
         {},
         "A",
         {{"Texture/a.dds", Kind::Delete, "", ""}},
         {0, 0, 1, 0, 0},
         {}},
        {"the simulator's own: put back",
         {{"Texture/a.dds", {10, 1}}},
         {{"A", {{"Texture/a.dds", {20, 2}}}}},
         {},
         "A",
         {{"Texture/a.dds", Kind::PutOriginalBack, "", "Verdantis kept textures/Texture/a.dds"}},
         {1, 0, 0, 0, 0},
         {{"Texture/a.dds", {10, 1}}}},
        {"an area installed before: copied back from its folder",
         {{"Texture/a.dds", {10, 1}}},
         {{"A", {{"Texture/a.dds", {20, 2}}}}, {"B", {{"Texture/a.dds", {30, 3}}}}},
         {},
         "B",
         {{"Texture/a.dds", Kind::CopyFromArea, "A", "Areas/A/a.dds"}},
         {0, 1, 0, 0, 0},
         {{"Texture/a.dds", {20, 2}}}},
        {"an area installed after holds it: left",
         {{"Texture/a.dds", {10, 1}}},
         {{"A", {{"Texture/a.dds", {20, 2}}, {"Texture/b.dds", {21, 2}}}}, {"B", {{"Texture/a.dds", {30, 3}}}}},
         {},
         "A",
         {{"Texture/a.dds", Kind::LeaveToArea, "B", ""}, {"Texture/b.dds", Kind::Delete, "", ""}},
         {0, 0, 1, 0, 1},
         {{"Texture/a.dds", {30, 3}}}},
        {"changed since: left and named",
         {{"Texture/a.dds", {10, 1}}},
         {{"A", {{"Texture/a.dds", {20, 2}}, {"Texture/b.dds", {21, 2}}}}},
         {{"Texture/a.dds", {20, 99}}},
         "A",
         {{"Texture/a.dds", Kind::LeaveChanged, "", ""}, {"Texture/b.dds", Kind::Delete, "", ""}},
         {0, 0, 1, 1, 0},
         {{"Texture/a.dds", {20, 99}}}},
        {"deleted since: left and named",
         {},
         {{"A", {{"Texture/a.dds", {20, 2}}}}},
         {{"Texture/a.dds", {0, 0}}},
         "A",
         {{"Texture/a.dds", Kind::LeaveChanged, "", ""}},
         {0, 0, 0, 1, 0},
         {}},
        {"the area above changed it: left, never the older area's copied over",
         {},
         {{"A", {{"Texture/a.dds", {20, 2}}}}, {"B", {{"Texture/a.dds", {30, 3}}}}},
         {{"Texture/a.dds", {31, 3}}},
         "A",
         {{"Texture/a.dds", Kind::LeaveChanged, "", ""}},
         {0, 0, 0, 1, 0},
         {{"Texture/a.dds", {31, 3}}}},
        {"three deep, the middle one removed: left to the top",
         {{"Texture/a.dds", {10, 1}}},
         {{"A", {{"Texture/a.dds", {20, 2}}}},
          {"B", {{"Texture/a.dds", {30, 3}}}},
          {"C", {{"Texture/a.dds", {40, 4}}}}},
         {},
         "B",
         {{"Texture/a.dds", Kind::LeaveToArea, "C", ""}},
         {0, 0, 0, 0, 1},
         {{"Texture/a.dds", {40, 4}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Simulator sim;
        sim.disk = c.before;
        for (const auto& [area, files] : c.areas) {
            sim.shipped[area] = files;
            sim.install(area);
        }
        // A look of size 0 erases the target, as the "deleted since" case does to a.dds.
        for (const auto& [target, look] : c.changes) {
            if (look.size == 0)
                sim.disk.erase(target);
            else
                sim.disk[target] = look;
        }
        const RemovalPlan plan = sim.remove(c.remove);
        ExpectSteps(plan, c.steps);
        EXPECT_EQ(plan.area, c.remove);
        EXPECT_EQ(plan.toOriginals, c.counts.toOriginals);
        EXPECT_EQ(plan.toOtherAreas, c.counts.toOtherAreas);
        EXPECT_EQ(plan.deleted, c.counts.deleted);
        EXPECT_EQ(plan.leftChanged, c.counts.leftChanged);
        EXPECT_EQ(plan.leftToAreas, c.counts.leftToAreas);
        // Every left-changed target must be named in changed, so the list's length matches the
        // count.
        EXPECT_EQ(plan.changed.size(), c.counts.leftChanged);
        EXPECT_EQ(sim.disk, c.after);
        // The removed area must be gone from the record the plan leaves.
        EXPECT_EQ(sim.record.find(c.remove), nullptr);
    }
}

// B was written over A, so removing A hands A's under, the kept original, to B. Removing B
// afterwards then puts the original back and empties kept and the record.
TEST(RemovalPlanTest, TheAreaLyingOnTheRemovedOneTakesWhatLayUnderIt) {
    Simulator sim;
    sim.disk = {{"t.dds", {10, 1}}};
    sim.shipped = {{"A", {{"t.dds", {20, 2}}}}, {"B", {{"t.dds", {30, 3}}}}};
    sim.install("A");
    sim.install("B");
    const RemovalPlan plan = sim.remove("A");
    ASSERT_EQ(plan.after.areas.size(), 1u);
    EXPECT_EQ(plan.after.areas[0].textures[0].under, Under::Original("Verdantis kept textures/t.dds"));
    // The kept file is still named by B, so nothing is reported as orphaned.
    EXPECT_TRUE(plan.keptNoLongerNamed.empty());

    const RemovalPlan second = sim.remove("B");
    ExpectSteps(second, {{"t.dds", Kind::PutOriginalBack, "", "Verdantis kept textures/t.dds"}});
    EXPECT_EQ(sim.disk, (LooksNow{{"t.dds", {10, 1}}}));
    EXPECT_TRUE(sim.kept.empty());
    EXPECT_TRUE(sim.record.areas.empty());
}

// The changed target is left alone. Its kept original stays in kept but is listed because no
// record names it any more.
TEST(RemovalPlanTest, AKeptOriginalUnderAChangedTextureStaysAndIsNamed) {
    Simulator sim;
    sim.disk = {{"t.dds", {10, 1}}};
    sim.shipped = {{"A", {{"t.dds", {20, 2}}}}};
    sim.install("A");
    sim.disk["t.dds"] = {77, 7};  // a restore or the user
    const RemovalPlan plan = sim.remove("A");
    EXPECT_EQ(plan.changed, std::vector<std::string>{"t.dds"});
    EXPECT_EQ(plan.keptNoLongerNamed, std::vector<std::string>{"Verdantis kept textures/t.dds"});
    EXPECT_EQ(sim.kept.size(), 1u);
    EXPECT_EQ(sim.disk, (LooksNow{{"t.dds", {77, 7}}}));
}

// Area names are matched exactly: "a" finds nothing, unlike targets, whose letter case is ignored.
TEST(RemovalPlanTest, AnAreaNotRecordedHasNoPlan) {
    InstallRecord record;
    record.areas.push_back({"A", "Areas/A", {}, {{"t.dds", {1, 1}, Under::Nothing()}}});
    EXPECT_FALSE(PlanRemoval(record, "B", {}).has_value());
    EXPECT_FALSE(PlanRemoval(record, "a", {}).has_value());
    EXPECT_TRUE(PlanRemoval(record, "A", {}).has_value());
}

TEST(RemovalPlanTest, TargetsAreFoundOnDiskWhateverTheirLetterCase) {
    InstallRecord record;
    record.areas.push_back({"A", "Areas/A", {}, {{"Texture/T.dds", {1, 1}, Under::Original("kept/T.dds")}}});
    // The disk entry differs only in case and has the same look, so it counts as unchanged. The
    // step uses the record's spelling.
    const std::optional<RemovalPlan> plan = PlanRemoval(record, "A", {{"texture/t.DDS", {1, 1}}});
    ASSERT_TRUE(plan.has_value());
    ExpectSteps(*plan, {{"Texture/T.dds", Kind::PutOriginalBack, "", "kept/T.dds"}});
}

// What each target must hold with these areas installed, in this order (the
// last one to write a target holds it): an area's look, else the simulator's own, else nothing.
LooksNow Layered(const LooksNow& own, const std::map<std::string, Files>& shipped,
                 const std::vector<std::string>& order) {
    // E.g. own t1 {10,1} with order {A} gives t1 {101,2}, t2 {102,2} and t3 {103,2}, while t5 and
    // t6 keep their own looks.
    LooksNow expected = own;
    for (const std::string& area : order)
        for (const auto& [target, look] : shipped.at(area)) expected[target] = look;
    return expected;
}

// Every install sequence (a name twice is a re-install) and every order of
// removal: after each removal the simulator holds what the remaining areas,
// in the order of their last install, would have left; in the end exactly
// what it held before the first install, and nothing is kept any more.
TEST(RemovalPlanTest, SharedTexturesInstalledAndRemovedInEveryOrder) {
    // t2 and t4 have no own look, so removing every area that wrote them must delete them. t6 is
    // never shipped and must stay untouched.
    const LooksNow own{{"t1.dds", {10, 1}}, {"t3.dds", {30, 1}}, {"t5.dds", {50, 1}}, {"t6.dds", {60, 1}}};
    const std::map<std::string, Files> shipped{
        {"A", {{"t1.dds", {101, 2}}, {"t2.dds", {102, 2}}, {"t3.dds", {103, 2}}}},
        {"B", {{"t2.dds", {202, 3}}, {"t3.dds", {203, 3}}, {"t4.dds", {204, 3}}}},
        {"C", {{"t3.dds", {303, 4}}, {"t4.dds", {304, 4}}, {"t5.dds", {305, 4}}}},
    };
    const std::vector<std::vector<std::string>> installs{
        {"A", "B"},      {"B", "A"},           {"A", "B", "C"},      {"C", "B", "A"},           {"B", "C", "A"},
        {"A", "B", "A"}, {"A", "B", "C", "A"}, {"A", "B", "C", "B"}, {"C", "A", "B", "C", "A"},
    };
    int runs = 0;
    for (const std::vector<std::string>& sequence : installs) {
        std::vector<std::string> order;  // by last install
        for (const std::string& area : sequence) {
            // A re-install moves the area to the top, e.g. A, B, A gives the order B, A.
            std::erase(order, area);
            order.push_back(area);
        }
        std::vector<std::string> removal = order;
        // next_permutation visits every order only when it starts sorted.
        std::sort(removal.begin(), removal.end());
        do {
            std::string trace;
            for (const std::string& area : sequence) trace += area;
            trace += " then remove ";
            for (const std::string& area : removal) trace += area;
            SCOPED_TRACE(trace);

            Simulator sim;
            sim.disk = own;
            sim.shipped = shipped;
            for (const std::string& area : sequence) sim.install(area);
            // If the install already differs from the layered expectation, the removal checks
            // would mean nothing, so this case stops.
            ASSERT_EQ(sim.disk, Layered(own, shipped, order));

            std::vector<std::string> remaining = order;
            for (const std::string& area : removal) {
                const RemovalPlan plan = sim.remove(area);
                std::erase(remaining, area);
                EXPECT_EQ(sim.disk, Layered(own, shipped, remaining)) << "after removing " << area;
                EXPECT_EQ(plan.leftChanged, 0u);
                // Nothing was changed by hand, so each shipped file of the area falls into exactly
                // one of the other four counts.
                EXPECT_EQ(plan.toOriginals + plan.toOtherAreas + plan.deleted + plan.leftToAreas,
                          shipped.at(area).size());
            }
            EXPECT_EQ(sim.disk, own);
            EXPECT_TRUE(sim.kept.empty());
            EXPECT_TRUE(sim.record.areas.empty());
            ++runs;
        } while (std::next_permutation(removal.begin(), removal.end()));
    }
    // One run per removal order: two areas give 2! = 2 runs and three give 3! = 6. A, B, A has two
    // distinct areas, so it gives 2.
    EXPECT_EQ(runs, 2 + 2 + 6 + 6 + 6 + 2 + 6 + 6 + 6);
}

// The question's counts for the first removal of A, B, C installed in that order.
TEST(RemovalPlanTest, TheCountsTheQuestionShows) {
    // t1 and t2 are not C's. t3 and t4 go back to B, which wrote them last before C. t5 gets its
    // original back. t6 is shipped only by C and changed afterwards, so it is left.
    Simulator sim;
    sim.disk = {{"t1.dds", {10, 1}}, {"t3.dds", {30, 1}}, {"t5.dds", {50, 1}}};
    sim.shipped = {
        {"A", {{"t1.dds", {101, 2}}, {"t2.dds", {102, 2}}, {"t3.dds", {103, 2}}}},
        {"B", {{"t2.dds", {202, 3}}, {"t3.dds", {203, 3}}, {"t4.dds", {204, 3}}}},
        {"C", {{"t3.dds", {303, 4}}, {"t4.dds", {304, 4}}, {"t5.dds", {305, 4}}, {"t6.dds", {306, 4}}}},
    };
    sim.install("A");
    sim.install("B");
    sim.install("C");
    sim.disk["t6.dds"] = {1, 1};
    const RemovalPlan plan = sim.remove("C");
    ExpectSteps(plan, {{"t3.dds", Kind::CopyFromArea, "B", "Areas/B/t3.dds"},
                       {"t4.dds", Kind::CopyFromArea, "B", "Areas/B/t4.dds"},
                       {"t5.dds", Kind::PutOriginalBack, "", "Verdantis kept textures/t5.dds"},
                       {"t6.dds", Kind::LeaveChanged, "", ""}});
    EXPECT_EQ(plan.toOriginals, 1u);
    EXPECT_EQ(plan.toOtherAreas, 2u);
    EXPECT_EQ(plan.deleted, 0u);
    EXPECT_EQ(plan.leftChanged, 1u);
    // restores is the look the step brings back: B's t3 {203, 3}.
    EXPECT_EQ(plan.steps[0].restores, (TextureLook{203, 3}));
}

}  // namespace
}  // namespace vrx
