#pragma once

namespace Ondrel::Game {

// Registers the level-play components and their designer fields with the content registry.
class LevelPlayContentTypes {
public:
    static void Register();
};

}  // namespace Ondrel::Game
