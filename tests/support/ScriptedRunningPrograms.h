#pragma once
// The running programs as a test scripts them: each look answers with the
// next listing, the last one again once the script is used up; a listing
// of nullopt is a look that failed. Counts the looks.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/RunningPrograms.h"

namespace vrx::test {

class ScriptedRunningPrograms final : public RunningPrograms {
public:
    using Listing = std::optional<std::vector<std::string>>;
    explicit ScriptedRunningPrograms(std::vector<Listing> listings) : listings_(std::move(listings)) {}

    Listing programNames() override {
        const std::size_t index = looks < listings_.size() ? looks : listings_.size() - 1;
        ++looks;
        return listings_.empty() ? Listing{std::vector<std::string>{}} : listings_[index];
    }

    std::size_t looks = 0;

private:
    std::vector<Listing> listings_;
};

}  // namespace vrx::test
