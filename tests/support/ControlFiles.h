#pragma once
// Kernel control files (/proc, /sys): each setting is written in one write,
// whose refusal shows only when it is flushed.

#include <string>

namespace vrx::test {

// Writes text to the control file at path; false when it cannot be opened or the kernel refuses the text.
bool WriteControlFile(const std::string& path, const std::string& text);

}  // namespace vrx::test
