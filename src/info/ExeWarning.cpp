/*
 * Decides whether a download needs a program warning: its address holds ".exe" anywhere (matching
 * case), or its file name ends in ".exe" in any ASCII case, unless the address equals the one
 * already allowed.
 */
#include "info/ExeWarning.h"

#include "platform/AsciiCase.h"

namespace vrx {

bool AddressNeedsExeWarning(std::string_view address) {
    return address.find(".exe") != std::string_view::npos;
}

bool FileNameNeedsExeWarning(std::string_view fileName) {
    constexpr std::string_view kProgram = ".exe";
    // The size test comes first, so a name shorter than ".exe", such as "ab", never reaches substr
    // with a start past its end.
    return fileName.size() >= kProgram.size() &&
           EqualIgnoringAsciiCase(fileName.substr(fileName.size() - kProgram.size()), kProgram);
}

bool ExeConfirmations::downloadNeedsWarning(std::string_view address, std::string_view fileName) const {
    if (!AddressNeedsExeWarning(address) && !FileNameNeedsExeWarning(fileName)) return false;
    // Nothing allowed yet allows no address, not even an empty one.
    return allowed_.empty() || address != allowed_;
}

}  // namespace vrx
