/*
 * Generates the built-in shapes as MeshData. Build picks the shape and appends its faces to one
 * mesh: flat-sided shapes corner by corner, round ones by turning a profile of rings about the Y
 * axis in Lathe, with Disc closing the cylinder's ends. Bounds are computed last, over the
 * finished vertices. Get builds a shape on its first request and hands out the same read-only copy
 * from then on.
 */
#include "engine/render/PrimitiveMesh.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Engine {

namespace {

void Box(MeshData& m) {
    const float h = 0.5f;
    // Each face counter-clockwise seen from outside.
    m.Quad({-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});  // -Z
    m.Quad({h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});      // +Z
    m.Quad({-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});  // -X
    m.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // +X
    m.Quad({-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});      // +Y
    m.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // -Y
}

void Wedge(MeshData& m) {
    const float h = 0.5f;
    m.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});  // floor
    m.Quad({h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});      // upright face at +X
    m.Quad({-h, -h, -h}, {-h, -h, h}, {h, h, h}, {h, h, -h});    // slope
    // Corner order sets both the normal and the winding, so swapping two corners turns the face
    // inside out. The three vertices are the triangle's own, which keeps its edges hard.
    auto tri = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        m.Triangle(m.Add(a, n), m.Add(b, n), m.Add(c, n));
    };
    tri({-h, -h, -h}, {h, h, -h}, {h, -h, -h});  // -Z side
    tri({-h, -h, h}, {h, -h, h}, {h, h, h});     // +Z side
}

// A surface of revolution about Y from a profile of (radius, y, normal) rings.
struct Ring {
    float radius, y;
    glm::vec2 normal;  // (outward, up)
};

// Each ring adds segments + 1 vertices, the last repeating the first after a full turn so that the
// seam has vertices of its own. base lets the surface be appended to a mesh that already has
// vertices.
void Lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const uint32_t base = static_cast<uint32_t>(m.positions.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
            m.Add(out * r.radius + glm::vec3(0, r.y, 0),
                  glm::normalize(out * r.normal.x + glm::vec3(0, r.normal.y, 0)));
        }
    }
    // With 24 segments the stride is 25: from base 0, i = 1 and s = 0 give a = 25, b = 26, c = 50
    // and d = 51.
    const uint32_t stride = static_cast<uint32_t>(segments + 1);
    for (uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // Rings run bottom to top; angle grows from +X towards +Z.
            const uint32_t a = base + i * stride + s, b = a + 1, c = a + stride, d = c + 1;
            m.Triangle(a, c, b);
            m.Triangle(b, c, d);
        }
    }
}

// The rim gets its own vertices instead of sharing the side's, since their normals differ. The
// angle runs clockwise seen from above, so the upward disc takes the rim in reverse.
void Disc(MeshData& m, float y, float radius, bool up, int segments) {
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    const uint32_t centre = m.Add({0, y, 0}, n);
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        m.Add({radius * std::cos(a), y, radius * std::sin(a)}, n);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
        if (up)
            m.Triangle(centre, centre + 2 + s, centre + 1 + s);
        else
            m.Triangle(centre, centre + 1 + s, centre + 2 + s);
    }
}

void Sphere(MeshData& m, float radius, float yLow, float yHigh, int stacks, int segments) {
    // Hemispheres may be pulled apart (capsule): the lower half sits at yLow, the upper at yHigh.
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = glm::pi<float>() * (static_cast<float>(i) / static_cast<float>(stacks) - 0.5f);
        const float c = std::cos(phi), s = std::sin(phi);
        const float centre = phi <= 0.0f ? yLow : yHigh;
        rings.push_back({radius * c, centre + radius * s, {c, s}});
        // The capsule needs two rings at the equator: with 12 stacks, i = 6 adds one at yLow and
        // then this one at yHigh, and Lathe makes the straight wall between them. The stack count
        // must be even for a ring to land there.
        if (i * 2 == stacks && yLow != yHigh) rings.push_back({radius, yHigh, {1.0f, 0.0f}});
    }
    Lathe(m, rings, segments);
}

}  // namespace

MeshData PrimitiveMesh::Build(PrimitiveType type) {
    MeshData m;
    switch (type) {
        case PrimitiveType::Box:
            Box(m);
            break;
        case PrimitiveType::Wedge:
            Wedge(m);
            break;
        case PrimitiveType::Sphere:
            Sphere(m, 0.5f, 0.0f, 0.0f, 12, 24);
            break;
        case PrimitiveType::Capsule:
            Sphere(m, 0.5f, -0.5f, 0.5f, 12, 24);
            break;
        case PrimitiveType::Cylinder:
            // The side uses the same 32 segments as the discs, so that their rims meet without
            // gaps.
            Lathe(m, {{0.5f, -1.0f, {1, 0}}, {0.5f, 1.0f, {1, 0}}}, 32);
            Disc(m, 1.0f, 0.5f, true, 32);
            Disc(m, -1.0f, 0.5f, false, 32);
            break;
        case PrimitiveType::Plane:
            m.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
            break;
        case PrimitiveType::Quad:
            m.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
            break;
    }
    m.ComputeBounds();
    return m;
}

std::shared_ptr<const MeshData> PrimitiveMesh::Get(PrimitiveType type) {
    // One slot per PrimitiveType, indexed by its value; a new kind needs a larger array as well as
    // a case in Build.
    static std::array<std::shared_ptr<const MeshData>, 7> cache;
    auto& slot = cache[static_cast<size_t>(type)];
    if (!slot) slot = std::make_shared<const MeshData>(Build(type));
    return slot;
}

}  // namespace Engine
