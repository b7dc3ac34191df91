/*
 * Finds and updates stars by a linear search through the level list, which keeps one entry per
 * level as long as PassLevel is what fills it.
 */
#include "domain/Account.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Ondrel::Domain {

// Insertion order decides, not the highest number: first wins on level 3 and then on level 1 give
// 1.
int32_t Account::completedLevel() const { return saveLevels.empty() ? -1 : saveLevels.back().level; }

int32_t Account::GetSaveLevel(int32_t level) const {
    auto it = std::find_if(saveLevels.begin(), saveLevels.end(), [&](const SaveLevel& s) { return s.level == level; });
    return it == saveLevels.end() ? 0 : it->star;
}

void Account::PassLevel(int32_t level, int32_t star) {
    Engine::Log::Info("PassLevel: {0}, {1}", level, star);
    auto it = std::find_if(saveLevels.begin(), saveLevels.end(), [&](const SaveLevel& s) { return s.level == level; });
    // A stored 3 stays 3 after a win with 1 star, and the entry keeps its place in the list.
    if (it != saveLevels.end())
        it->star = std::max(it->star, star);
    else
        saveLevels.push_back({level, star});
}

}  // namespace Ondrel::Domain
