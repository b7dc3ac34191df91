#pragma once

namespace Ondrel::Game {

// Registers the game's components and their designer fields with the content type registry, once.
struct GameContentTypes {
    static void Register();
};

}  // namespace Ondrel::Game
