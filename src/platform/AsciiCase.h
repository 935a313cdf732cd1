#pragma once
// Letter case as Windows ignores it in the names this program compares
// itself (program and file names, texture paths): A to Z and a to z only;
// every other byte is compared as it is.

#include <string_view>

namespace vrx {

// c with A to Z made a to z.
char FoldAsciiCase(char c);

// Whether a and b are the same text but for the letter case of A to Z.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace vrx
