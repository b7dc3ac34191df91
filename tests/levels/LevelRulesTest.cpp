#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/Assets.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/ContentTypes.h"
#include "game/Game.h"
#include "game/GameLevel.h"
#include "game/Star.h"
#include "tools/levels/Solution.h"

namespace {

using namespace Engine;
namespace fs = std::filesystem;

bool HasColliderOn(GameObject* root, const char* layer, bool trigger) {
    const int l = LayerMask::NameToLayer(layer);
    for (Collider* c : root->GetComponentsInChildren<Collider>(true))
        if (c->gameObject()->layer() == l && c->isTrigger == trigger) return true;
    return false;
}

// What every level of the game brings besides its layout: a tray with a tip per piece, three stars, a goal to
// reach and a losing surface to fall on. The replays show a level can be won; this shows it is
// whole.
TEST(LevelContentTest, AllLevelsExistWithASolutionATipPerTrayPieceThreeStarsAGoalAndAFailSurface) {
    Log::SetConsole(false);
    const fs::path root = std::getenv("ONDREL_SOURCE_DIR");
    AssetKeys::SetContentRoot(root);
    Ondrel::Game::ContentTypes::RegisterAll();
    ProjectSettings::Load();
    int levels = 0;
    for (int n = 0; n <= Ondrel::Game::Game::LastLevel; ++n) {
        const std::string key = Ondrel::Game::Game::LevelKey(n);
        SCOPED_TRACE(key);
        // The level selection offers every level, so every one needs content and a way to win.
        ASSERT_TRUE(fs::exists(root / key));
        EXPECT_TRUE(fs::exists(root / Ondrel::Tools::Solution::Key(n))) << "no stored solution";
        const AssetLoad<GameObject> load = Assets::Load(key);
        auto* board = load.asset->GetComponent<Ondrel::Game::GameLevel>();
        ASSERT_NE(board, nullptr);
        EXPECT_FALSE(board->floatObjectIcons.empty());
        ASSERT_EQ(board->tips.size(), board->floatObjectIcons.size());
        for (size_t i = 0; i < board->tips.size(); ++i) {
            EXPECT_TRUE(board->floatObjectIcons[i]) << "tray piece " << i;
            EXPECT_TRUE(board->tips[i]) << "tip " << i;
        }
        EXPECT_EQ(load.asset->GetComponentsInChildren<Ondrel::Game::Star>(true).size(), 3u);
        EXPECT_TRUE(HasColliderOn(load.asset, "Win", true)) << "no goal trigger";
        EXPECT_TRUE(HasColliderOn(load.asset, "Fail", false)) << "no losing surface";
        Assets::UnloadAll();
        ++levels;
    }
    ProjectSettings::Reset();
    EXPECT_EQ(levels, Ondrel::Game::Game::LastLevel + 1);
}

}  // namespace
