#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/SceneSystem.h"

namespace Engine {

class Canvas;

// The enabled canvases of active objects in one scene, in the order they were enabled; saves
// the UI from searching every component of the scene each frame.
class CanvasList final : public SceneSystem {
public:
    const std::vector<Canvas*>& canvases() const { return _canvases; }
    void Add(Canvas* c) {
        if (std::find(_canvases.begin(), _canvases.end(), c) == _canvases.end()) _canvases.push_back(c);
    }
    void Remove(Canvas* c) { std::erase(_canvases, c); }

private:
    std::vector<Canvas*> _canvases;
};

}  // namespace Engine
