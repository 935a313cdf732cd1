/*
 * Tests IsSimulatorProgram on command names: the part after the last slash or backslash must equal
 * fsx.exe in any letter case, with surrounding spaces not trimmed.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/SimulatorProgram.h"

namespace vrx {
namespace {

struct ProgramCase {
    const char* commandName;  // a command line's first item
    bool simulator;
};

TEST(SimulatorProgram, TellsTheSimulatorByTheLastComponentOfItsCommandName) {
    // A trailing separator leaves an empty last part, and a folder named FSX.EXE earlier in the
    // path does not count.
    const ProgramCase cases[] = {
        {"FSX.EXE", true},
        {"fsx.exe", true},
        {"Fsx.Exe", true},
        {"C:\\Program Files (x86)\\Microsoft Games\\Microsoft Flight Simulator X\\fsx.exe", true},
        {"C:\\FSX\\FSX.EXE", true},
        {"Z:/games/FSX/FSX.EXE", true},
        {"z:\\games/FSX\\fsx.EXE", true},
        {"/home/pilot/.wine/drive_c/FSX/fsx.exe", true},
        {"C:\\FSX\\NOTFSX.EXE", false},
        {"NOTFSX.EXE", false},
        {"/tmp/x/notfsx.exe", false},
        {"C:\\FSX\\fsx.exe.bak", false},
        {"fsx.exe ", false},
        {" fsx.exe", false},
        {"fsx", false},
        {"FSX.EX", false},
        {"C:\\FSX\\FSX.EXE\\", false},
        {"C:\\FSX.EXE\\setup.exe", false},
        {"\\", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.commandName + "\"");
        EXPECT_EQ(IsSimulatorProgram(c.commandName), c.simulator);
    }
}

}  // namespace
}  // namespace vrx
