/*
 * Tells from the environment whether tests run under CI.
 */
#include "support/MachineNeeds.h"

#include <cstdlib>
#include <string_view>

namespace vrx::test {

bool RunningUnderCi() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts: an unset variable, "1" or "TRUE" do not.
    return ci != nullptr && std::string_view(ci) == "true";
}

}  // namespace vrx::test
