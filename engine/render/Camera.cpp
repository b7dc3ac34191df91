/*
 * Finds the active scene's usable cameras and converts between world space, viewport fractions and
 * screen pixels. Conversions from the world go through a Projection, a snapshot of the inverse
 * pose, the aspect and the half-angle tangent; ScreenToWorldPoint goes the other way, reading the
 * live fields and undoing the same arithmetic. Both rest on pixelRect, so the aspect follows the
 * rounded pixel viewport rather than the fractional rect. The camera caches none of this, so a
 * change of pose or screen size shows in the next call.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderContentTypes.h"

namespace Engine {

namespace {
// Content can name the renderer's components wherever they are linked in.
const bool g_typesRegistered = (RenderContentTypes::Register(), true);
}  // namespace

namespace {
bool Usable(const Camera* c) { return c->isActiveAndEnabled(); }
}  // namespace

Camera* Camera::main() {
    Scene* scene = Scene::Active();
    if (!scene) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : scene->FindObjectsOfType<Camera>()) {
        if (!Usable(c)) continue;
        // A tagged camera ends the search at once; an untagged one is only remembered, since a
        // tagged one may still follow.
        if (c->gameObject()->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    Scene* scene = Scene::Active();
    if (!scene) return out;
    for (Camera* c : scene->FindObjectsOfType<Camera>())
        if (Usable(c)) out.push_back(c);
    // Stable, so cameras of equal depth keep the order in which the scene listed them.
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

glm::ivec4 Camera::pixelRect() const {
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    const int x0 = static_cast<int>(std::round(rect.x * w)), y0 = static_cast<int>(std::round(rect.y * h));
    // The far edge is rounded rather than the width, so viewports sharing an edge meet without gap
    // or overlap: on 101 pixels two halves become 0..51 and 51..101.
    const int x1 = static_cast<int>(std::round((rect.x + rect.z) * w));
    const int y1 = static_cast<int>(std::round((rect.y + rect.w) * h));
    // At least one pixel each way, so aspect() cannot divide by zero.
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

float Camera::aspect() const {
    const glm::ivec4 r = pixelRect();
    return static_cast<float>(r.z) / static_cast<float>(r.w);
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Scale never distorts the view, so only position and rotation count.
    const glm::mat4 camToWorld =
        glm::translate(glm::mat4(1.0f), transform()->position()) * glm::mat4_cast(transform()->rotation());
    return glm::inverse(camToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        const float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Camera::Projection Camera::projection() const {
    Projection p;
    p._worldToCamera = worldToCameraMatrix();
    p._orthographic = orthographic;
    p._orthographicSize = orthographicSize;
    p._aspect = aspect();
    // Stays 0 for an orthographic camera, which never reads it; two such snapshots therefore
    // compare equal even if their fieldOfView differs.
    if (!orthographic) p._tanHalfFieldOfView = std::tan(glm::radians(fieldOfView) * 0.5f);
    p._pixelRect = pixelRect();
    return p;
}

glm::vec3 Camera::Projection::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::vec3(_worldToCamera * glm::vec4(world, 1.0f));
    glm::vec2 ndc;
    if (_orthographic) {
        ndc = glm::vec2(local.x / (_orthographicSize * _aspect), local.y / _orthographicSize);
    } else {
        const float t = _tanHalfFieldOfView;
        // A point in the camera's own plane has no projection; keep it finite and far off-screen.
        const float z = std::abs(local.z) < 1e-6f ? (local.z < 0.0f ? -1e-6f : 1e-6f) : local.z;
        // With a 90 degree view (t = 1) and aspect 2, local (4, 1, 4) gives ndc (0.5, 0.25) and
        // viewport (0.75, 0.625). A point behind the camera has negative z, which flips both axes
        // and can land inside 0..1, so callers must check the returned z.
        ndc = glm::vec2(local.x / (z * t * _aspect), local.y / (z * t));
    }
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::Projection::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 v = WorldToViewportPoint(world);
    const glm::ivec4 r = _pixelRect;
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::ivec4 r = pixelRect();
    const glm::vec2 ndc((screen.x - r.x) / r.z * 2.0f - 1.0f, (screen.y - r.y) / r.w * 2.0f - 1.0f);
    glm::vec3 local;
    if (orthographic) {
        local = glm::vec3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, screen.z);
    } else {
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        // Multiplying by the depth undoes the perspective divide; at z = 0 every pixel maps to the
        // camera's own position.
        local = glm::vec3(ndc.x * screen.z * t * aspect(), ndc.y * screen.z * t, screen.z);
    }
    return transform()->position() + transform()->rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    // The caller's z is ignored: the ray starts at nearClipPlane, which must not be 0 in
    // perspective, or the start would equal the camera position and leave no direction.
    const glm::vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    if (orthographic) return Ray(nearPoint, transform()->forward());
    return Ray(nearPoint, nearPoint - transform()->position());
}

}  // namespace Engine
