#pragma once
#include <glm/glm.hpp>
#include "engine/render/Gl.h"

namespace Engine {

// A depth texture the light's view is drawn into; sampled with hardware comparison.
class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // Binds the map as the target and clears it, or starts it as a copy of `from` (a map of the
    // same size: the casters that stand still, drawn once, under the ones that move).
    void BeginPass(const ShadowMap* from = nullptr);
    int size() const { return _size; }
    GLuint texture() const { return _texture; }

    // Light-space view-projection that holds the box lo..hi, seen along `direction`.
    static glm::mat4 FitLight(const glm::vec3& direction, const glm::vec3& lo, const glm::vec3& hi);

private:
    int _size;
    GLuint _fbo = 0, _texture = 0;
};

}  // namespace Engine
