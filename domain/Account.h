#pragma once
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "domain/SaveLevel.h"

namespace Ondrel::Domain {

// The player's progress: passed levels with their stars, and whether the tutorial is pending.
// Stored whole under one save-store key; every field is required when it is read back.
class Account {
public:
    int32_t coin = 0;                   // kept as stored; nothing in the game reads or changes it
    bool guide = true;                  // the tutorial guide is still pending
    std::vector<SaveLevel> saveLevels;  // in the order the levels were first passed

    // The level of the last entry; -1 when nothing was passed yet.
    int32_t completedLevel() const;
    // Stars of the first entry for `level`; 0 when there is none.
    int32_t GetSaveLevel(int32_t level) const;
    // Records a win; a level won again keeps its best star count.
    void PassLevel(int32_t level, int32_t star);
    void FinishGuide() { guide = false; }

    bool operator==(const Account&) const = default;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Account, coin, guide, saveLevels)

}  // namespace Ondrel::Domain
