#pragma once
// Which running program is the simulator: its program file is FSX.EXE. The
// name is read from a command line's first item, so it may be a Windows path
// with "\" or "/" (under Wine and Proton), a Linux path, or the bare name.

#include <string_view>

namespace vrx {

// True when the last component of program, after "\" or "/", is "FSX.EXE" in
// any letter case ("C:\FSX\fsx.exe" and "Z:/games/FSX.EXE" are; "NOTFSX.EXE",
// "fsx.exe.bak" and "" are not).
bool IsSimulatorProgram(std::string_view program);

}  // namespace vrx
