/*
 * Gathers the dialog places by walking the same sources as the simulator search, in the same
 * order. PlaceList keeps each existing folder once by resolved path and, separately, remembers the
 * first prefix that has a Microsoft Games folder. take then picks the open dialog's start folder:
 * that folder first, else the first place, else home.
 */
#include "platform/linux/discovery/SimulatorDialogPlaces.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/linux/discovery/LauncherPrefixes.h"
#include "platform/linux/discovery/PrefixPaths.h"
#include "platform/linux/names/CaseResolver.h"

namespace vrx {

namespace {

// A prefix's Microsoft Games folders, the 32-bit programs' one first.
constexpr const char* kMicrosoftGames[] = {
    "/drive_c/Program Files (x86)/Microsoft Games",
    "/drive_c/Program Files/Microsoft Games",
};

// Empty when neither folder exists; callers test for empty.
std::string MicrosoftGamesOf(const std::string& prefix) {
    for (const char* folder : kMicrosoftGames) {
        if (IsFolder(prefix + folder)) return prefix + folder;
    }
    return "";
}

class PlaceList {
public:
    void add(const std::string& folder, const std::string& label) {
        // A missing drive_c or steamapps/common adds nothing, and the label given with the first
        // spelling met wins over later duplicates.
        if (!IsFolder(folder)) return;
        const std::string real = RealPathOf(folder);
        if (std::find(seen_.begin(), seen_.end(), real) != seen_.end()) return;
        seen_.push_back(real);
        places_.push_back({folder, label});
    }
    // The first prefix with a Microsoft Games folder gives the open dialog's start.
    void consider(const std::string& prefix) {
        // Only the first match is kept; once likely_ is set, later calls do not look at the
        // prefix.
        if (likely_.empty()) likely_ = MicrosoftGamesOf(prefix);
    }

    DialogPlaces take(const std::string& home) {
        DialogPlaces result{std::move(places_), std::move(likely_)};
        if (result.openStartFolder.empty() && !result.places.empty()) {
            result.openStartFolder = result.places.front().folder;
        }
        // home is used only if it is a folder, so openStartFolder can still come back empty.
        if (result.openStartFolder.empty() && !home.empty() && IsFolder(home)) result.openStartFolder = home;
        return result;
    }

private:
    std::vector<std::string> seen_;
    std::vector<DialogPlace> places_;
    std::string likely_;
};

}  // namespace

DialogPlaces SimulatorDialogPlaces(const SimulatorSearchLocations& locations) {
    PlaceList list;
    const std::string& wine = locations.registry.winePrefix;
    if (!wine.empty()) {
        list.add(wine + "/drive_c", "Wine: " + LastComponent(wine));
        list.consider(wine);
    }
    for (const std::string& library : SteamLibraries(locations.steamRoots)) {
        for (const std::string& prefix : ProtonPrefixes(library)) {
            // steamapps/compatdata/<id>/pfx
            if (!MicrosoftGamesOf(prefix).empty()) {
                // ParentFolder of the prefix is compatdata/<id>, so the label ends in the game's
                // id, for example "Proton: 730".
                list.add(prefix + "/drive_c", "Proton: " + LastComponent(ParentFolder(prefix)));
            }
            // Every Proton prefix is considered, listed or not; one without Microsoft Games leaves
            // likely_ unchanged.
            list.consider(prefix);
        }
        // Listed after the library's Proton prefixes, and only if steamapps/common exists.
        list.add(library + "/steamapps/common", "Steam: " + LastComponent(library));
    }
    if (!locations.home.empty()) {
        for (const LauncherPrefix& prefix : LauncherPrefixes(locations.home)) {
            list.add(prefix.folder + "/drive_c", prefix.launcher + ": " + LastComponent(prefix.folder));
            list.consider(prefix.folder);
        }
    }
    return list.take(locations.home);
}

}  // namespace vrx
