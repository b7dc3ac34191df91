#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ObjectRef.h"
#include "engine/render/Camera.h"

namespace Engine {
class Component;
class GameObject;
class MeshRenderer;
class Scene;
}  // namespace Engine

namespace Ondrel::Game {

// Screen rectangles (x0, y0, x1, y1 in pixels, through the main camera) of what a player must
// see on the level to play it: the stars, the goals and their flags, the car and the pieces on
// the level (placed ones and shown tips). Text laid over the level keeps clear of them. Empty
// without a camera.
std::vector<glm::vec4> LevelSights(const Engine::Scene& scene);

// The same rectangles, asked for in every frame (the tutorial's text checks them in each one):
// the things to see are looked for again only when components join or leave the scene, and a
// mesh's screen box is projected again only when it, its mesh or the camera moved. Activity is
// read afresh on each call, so a star taken or a tip shown counts at once.
class LevelSightCache {
public:
    const std::vector<glm::vec4>& Get(const Engine::Scene& scene);

private:
    struct Mesh {
        Engine::ObjectRef<Engine::MeshRenderer> renderer;
        glm::mat4 matrix{0.0f};
        const void* data = nullptr;  // the custom mesh, or null for a built-in shape
        int shape = -1;
        glm::vec4 box{0.0f};  // x0, y0, x1, y1 of its projected corners in front of the camera
    };
    struct Sight {
        // Found through this component (a star, the car, a piece, the level): it must be live
        // and active, as a scene-wide search would find it.
        Engine::ObjectRef<Engine::Component> finder;
        Engine::ObjectRef<Engine::GameObject> object;
        std::vector<Mesh> meshes;
    };
    void Collect(const Engine::Scene& scene);

    const Engine::Scene* _scene = nullptr;
    uint64_t _version = 0;
    std::vector<Sight> _sights;
    const Engine::Camera* _camera = nullptr;
    Engine::Camera::Projection _view;
    std::vector<glm::vec4> _rects;
};

}  // namespace Ondrel::Game
