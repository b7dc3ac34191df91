#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneSystem.h"

namespace Engine {

class WaterObject;
class WaterSurface;

// Keeps the scene's water surfaces and floating objects, and applies every object's water
// forces from one pre-step hook of the PhysicsWorld.
class WaterSystem : public SceneSystem {
public:
    ~WaterSystem() override;

    void Add(WaterSurface* surface);
    void Remove(WaterSurface* surface);
    void Add(WaterObject* object);
    void Remove(WaterObject* object);

    // The water under (x, z): the highest surface among those that cover it, or null.
    const WaterSurface* SurfaceAt(float x, float z) const;
    const std::vector<WaterObject*>& objects() const { return _objects; }

    void OnSceneClosing() override;

private:
    void Hook();
    void Unhook();
    void Step(float dt);

    std::vector<WaterSurface*> _surfaces;
    std::vector<WaterObject*> _objects;
    bool _hooked = false;
    ListenerId _hook = 0;
};

}  // namespace Engine
