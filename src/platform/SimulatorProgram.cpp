#include "platform/SimulatorProgram.h"

#include <cstddef>

namespace vrx {

bool IsSimulatorProgram(std::string_view program) {
    const std::size_t separator = program.find_last_of("\\/");
    const std::string_view name = separator == std::string_view::npos ? program : program.substr(separator + 1);
    constexpr std::string_view kSimulator = "FSX.EXE";
    if (name.size() != kSimulator.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != kSimulator[i]) return false;
    }
    return true;
}

}  // namespace vrx
