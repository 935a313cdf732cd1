/*
 * Matches the last component of a program path against FSX.EXE, ignoring ASCII letter case.
 */
#include "platform/SimulatorProgram.h"

#include <cstddef>

#include "platform/AsciiCase.h"

namespace vrx {

bool IsSimulatorProgram(std::string_view program) {
    const std::size_t separator = program.find_last_of("\\/");
    // With no separator, the whole text is the name.
    const std::string_view name = separator == std::string_view::npos ? program : program.substr(separator + 1);
    return EqualIgnoringAsciiCase(name, "FSX.EXE");
}

}  // namespace vrx
