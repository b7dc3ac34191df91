#pragma once

namespace Ondrel::Game {

// Registers every component, record and field kind the game's content uses, from the engine's
// modules up to the game's own, once. Programs and tests that load the game's content call it
// before the first load.
struct ContentTypes {
    static void RegisterAll();
};

}  // namespace Ondrel::Game
