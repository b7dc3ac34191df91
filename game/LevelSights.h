#pragma once
#include <vector>

#include <glm/glm.hpp>

namespace Engine {
class Scene;
}

namespace Ondrel::Game {

// Screen rectangles (x0, y0, x1, y1 in pixels, through the main camera) of what a player must
// see on the level to play it: the stars, the goals and their flags, the car and the pieces on
// the level (placed ones and shown tips). Text laid over the level keeps clear of them. Empty
// without a camera.
std::vector<glm::vec4> LevelSights(const Engine::Scene& scene);

}  // namespace Ondrel::Game
