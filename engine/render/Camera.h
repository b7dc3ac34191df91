#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ray.h"

namespace Engine {

enum class CameraClearFlags { Skybox, SolidColor, DepthOnly, Nothing };

// A view into the world. Camera space is left-handed like the world: +X right, +Y up, +Z
// forward. Screen points are pixels with (0, 0) at the bottom left of the screen; their z is
// the distance in front of the camera along its forward axis.
class Camera final : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60.0f;      // vertical, degrees
    float orthographicSize = 5.0f;  // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;  // lower depth draws first
    LayerMask cullingMask = LayerMask::Everything();
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // viewport as fractions of the screen: x, y, w, h

    // The enabled camera tagged "MainCamera" on an active object, else the first enabled one.
    static Camera* main();
    // Enabled cameras of the active scene, lowest depth first (creation order breaks ties).
    static std::vector<Camera*> allCameras();

    // Viewport in pixels: x, y, width, height.
    glm::ivec4 pixelRect() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    // Clip-space projection for GL (depth -1..1), keeping +Z forward.
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // The camera's view as it stands, for projecting many points: the same arithmetic as
    // WorldToScreenPoint and WorldToViewportPoint (which use it), without working the camera's
    // pose and its inverse out again for every point. Out of date once the camera or the
    // screen changes.
    class Projection {
    public:
        glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
        glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
        bool operator==(const Projection&) const = default;

    private:
        friend class Camera;
        glm::mat4 _worldToCamera{1.0f};
        bool _orthographic = false;
        float _orthographicSize = 0.0f;
        float _aspect = 1.0f;
        float _tanHalfFieldOfView = 0.0f;
        glm::ivec4 _pixelRect{0};
    };
    Projection projection() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return projection().WorldToScreenPoint(world); }
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    // Viewport points are 0..1 across the camera's rect; z as for screen points.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const { return projection().WorldToViewportPoint(world); }
    // Starts on the near plane.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const { return ScreenPointToRay(glm::vec3(screen, 0.0f)); }
};

}  // namespace Engine
