/*
 * Compares text byte by byte after folding only A to Z to lower case.
 */
#include "platform/AsciiCase.h"

#include <cstddef>

namespace vrx {

char FoldAsciiCase(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Texts of different lengths fail before any byte is read.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i])) return false;
    }
    return true;
}

}  // namespace vrx
