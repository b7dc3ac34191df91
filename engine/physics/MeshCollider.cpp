/*
 * Turns vertex and index lists into a Bullet collision shape and estimates its volume. A changed
 * GetShapeKey result tells the physics world to call BuildShape again with the object's world
 * scale, which is baked into the points. A triangle mesh comes out when the collider is not
 * convex, has no attached body and has whole triangles; otherwise the vertices become a convex
 * hull. A null shape means that there is nothing to collide with.
 */
#include "engine/physics/MeshCollider.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

namespace {
// A triangle-mesh shape that owns its triangles.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    // The base keeps a raw pointer to the mesh, so the mesh has to live as long as the shape.
    // Bases are initialised before members, so mesh.get() is read before the move empties the
    // parameter.
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> mesh)
        : btBvhTriangleMeshShape(mesh.get(), true), _mesh(std::move(mesh)) {}

private:
    std::unique_ptr<btTriangleMesh> _mesh;
};

constexpr float HullMargin = 0.01f;
}  // namespace

void MeshCollider::SetMesh(std::span<const glm::vec3> vertices, std::span<const uint32_t> triangles) {
    _vertices.assign(vertices.begin(), vertices.end());
    _triangles.assign(triangles.begin(), triangles.end());
    // A new mesh with the same counts leaves the sizes in the key alike; the version tells the two
    // apart.
    ++_version;
}

void MeshCollider::GetShapeKey(ShapeKey& key) const {
    // Sizes too: content fills the lists without going through SetMesh.
    key.values = {convex ? 1.0f : 0.0f,
                  static_cast<float>(_vertices.size()),
                  static_cast<float>(_triangles.size()),
                  0.0f,
                  0.0f,
                  0.0f,
                  0.0f,
                  0.0f};
    key.version = _version;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale) const {
    if (_vertices.empty()) return nullptr;
    const bool onBody = attachedRigidbody() != nullptr;
    const bool trianglesUsable = _triangles.size() >= 3 && _triangles.size() % 3 == 0;
    if (!convex && !onBody && trianglesUsable) {
        auto mesh = std::make_unique<btTriangleMesh>();
        for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
            const uint32_t a = _triangles[i], b = _triangles[i + 1], c = _triangles[i + 2];
            if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) {
                Log::Error("MeshCollider on '{}': triangle {} names vertex beyond the {} given", name(), i / 3,
                           _vertices.size());
                return nullptr;
            }
            mesh->addTriangle(ToBt(_vertices[a] * scale), ToBt(_vertices[b] * scale), ToBt(_vertices[c] * scale));
        }
        return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh));
    }
    if (!convex && onBody)
        Log::Warning("MeshCollider on '{}': a moving body takes the convex hull of its mesh", name());
    auto hull = std::make_unique<btConvexHullShape>();
    // Passing false puts off the bounding box update, which recalcLocalAabb then does once for all
    // points.
    for (const glm::vec3& v : _vertices) hull->addPoint(ToBt(v * scale), false);
    hull->recalcLocalAabb();
    hull->setMargin(HullMargin);
    return hull;
}

float MeshCollider::ShapeVolume(const glm::vec3& scale) const {
    if (_triangles.size() >= 3) {
        // Divergence theorem over the closed mesh.
        double v = 0;
        for (size_t i = 0; i + 2 < _triangles.size(); i += 3) {
            if (_triangles[i] >= _vertices.size() || _triangles[i + 1] >= _vertices.size() ||
                _triangles[i + 2] >= _vertices.size())
                return 0.0f;
            const glm::vec3 a = _vertices[_triangles[i]] * scale, b = _vertices[_triangles[i + 1]] * scale,
                            c = _vertices[_triangles[i + 2]] * scale;
            // Signed volume of the tetrahedron between the origin and this triangle. Corners
            // (1,0,0), (0,1,0), (0,0,1) give 1/6 and the reverse winding -1/6, hence the abs on
            // the sum.
            v += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
        if (std::abs(v) > 0) return static_cast<float>(std::abs(v));
    }
    // Without triangles, or when they sum to zero, the volume of the scaled bounding box is used;
    // a flat mesh gives 0.
    if (_vertices.empty()) return 0.0f;
    glm::vec3 mn = _vertices[0] * scale, mx = mn;
    for (const glm::vec3& p : _vertices) {
        mn = glm::min(mn, p * scale);
        mx = glm::max(mx, p * scale);
    }
    const glm::vec3 d = mx - mn;
    return d.x * d.y * d.z;
}

}  // namespace Engine
