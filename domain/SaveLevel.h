#pragma once
#include <cstdint>

#include <nlohmann/json.hpp>

namespace Ondrel::Domain {

// One passed level of the player record.
struct SaveLevel {
    int32_t level = 0;  // zero-based level index
    int32_t star = 0;   // stars of the latest win on that level

    bool operator==(const SaveLevel&) const = default;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(SaveLevel, level, star)

}  // namespace Ondrel::Domain
