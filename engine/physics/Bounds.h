/*
 * Keeps a box as centre and half size, which turns both tests into one distance comparison per
 * axis, and derives corners and full size on request.
 */
#pragma once
#include <glm/glm.hpp>

namespace Engine {

// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half the size

    Bounds() = default;
    // Takes the full size: (2, 4, 6) is stored as extents (1, 2, 3).
    Bounds(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    bool Contains(const glm::vec3& p) const {
        const glm::vec3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Touching faces count as overlap: half sizes 1 and 2 still intersect with centres 3 apart.
    bool Intersects(const Bounds& o) const {
        const glm::vec3 d = glm::abs(o.center - center);
        const glm::vec3 e = extents + o.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
};

}  // namespace Engine
