/*
 * Makes and recognises temporary names of the form prefix, six characters from kAlphabet, suffix;
 * the six come from a process-wide random state seeded once from the clock and process ID.
 */
#include "platform/linux/names/TemporaryNames.h"

#include <unistd.h>

#include <cstdint>
#include <ctime>

namespace vrx {

namespace {

constexpr std::string_view kPrefix = ".vrx-copy-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kRandomLength = 6;
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::uint64_t NextRandom() {
    // Names only need to be unlikely to collide; O_EXCL settles real collisions.
    static std::uint64_t state = [] {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 20) ^
               (static_cast<std::uint64_t>(getpid()) << 40) ^ 0x9E3779B97F4A7C15ULL;
    }();
    // Three shift-and-xor steps stir the state for each new name.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

}  // namespace

std::string NewTemporaryName() {
    std::string name(kPrefix);
    std::uint64_t bits = NextRandom();
    // Each character is the next base-62 digit of bits: 125 gives "B", then 2 gives "C", then "A"
    // four times.
    for (std::size_t i = 0; i < kRandomLength; ++i) {
        name += kAlphabet[bits % kAlphabet.size()];
        bits /= kAlphabet.size();
    }
    name += kSuffix;
    return name;
}

bool IsOurTemporaryName(std::string_view name) {
    // Names are exactly 20 characters, and the middle six must all come from kAlphabet.
    if (name.size() != kPrefix.size() + kRandomLength + kSuffix.size()) return false;
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
    for (const char c : name.substr(kPrefix.size(), kRandomLength)) {
        if (kAlphabet.find(c) == std::string_view::npos) return false;
    }
    return true;
}

}  // namespace vrx
