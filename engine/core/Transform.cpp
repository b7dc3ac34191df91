/*
 * Holds each object's pose relative to its parent and derives the world pose and matrix from it on
 * demand. Both results are cached per transform, filled from the parent downwards and dropped for
 * the whole subtree when something above changes. World setters convert their value into the
 * parent's space and store it through the local setters. A transform sits in exactly one sibling
 * list, its parent's children or the scene's roots, and the hierarchy methods keep that list and
 * _parent in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {
// fmod keeps the sign, so -30 becomes 330. A tiny negative angle can round to exactly 360 after
// the addition; the last check turns that into 0.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Read from the right: the turn about Z is applied first, then X, then Y. ToEuler relies on
    // this order.
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Row 1, column 2 of Ry * Rx * Rz is -sin(x). Rounding can push it just past 1, where asin
    // would give NaN, hence the clamp.
    const float m12 = m[2][1];
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put all of the turn about the vertical into Y.
        z = 0.0f;
        // With X at 90 degrees only Y minus Z can be recovered, and at -90 only Y plus Z. Angles
        // of X 90, Y 50, Z 20 thus read back as 90, 30, 0, which is the same rotation.
        y = std::atan2(m[1][0] * sx, m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    Touched();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    _localRotation = glm::normalize(q);
    Touched();
}
glm::vec3 Transform::localEulerAngles() const { return ToEuler(_localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    Touched();
}

const Transform::WorldPose& Transform::World() const {
    if (!_worldValid) {
        if (_parent) {
            const WorldPose& parent = _parent->World();
            _world.position = _parent->TransformPoint(_localPosition);
            _world.rotation = parent.rotation * _localRotation;
            // Scales multiply per axis and ignore rotation, so under a rotated child of an
            // unevenly scaled parent this is an approximation; the position goes through
            // TransformPoint and stays exact.
            _world.scale = parent.scale * _localScale;
        } else {
            _world = {_localPosition, _localRotation, _localScale};
        }
        _worldValid = true;
    }
    return _world;
}

void Transform::InvalidateWorld() {
    // Filling a cache fills the same cache in every ancestor first, so if both are empty here, no
    // descendant has a valid one and the walk can stop.
    if (!_worldValid && !_matrixValid) return;
    _worldValid = _matrixValid = false;
    for (Transform* c : _children) c->InvalidateWorld();
}

glm::mat4 Transform::localToParentMatrix() const {
    return glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
           glm::scale(glm::mat4(1.0f), _localScale);
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (!_matrixValid) {
        const glm::mat4 local = localToParentMatrix();
        _localToWorld = _parent ? _parent->localToWorldMatrix() * local : local;
        _matrixValid = true;
    }
    return _localToWorld;
}
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

glm::vec3 Transform::position() const { return World().position; }
void Transform::SetPosition(const glm::vec3& p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }
glm::quat Transform::rotation() const { return World().rotation; }
void Transform::SetRotation(const glm::quat& q) {
    // The world rotation is parent * local, so the local one is the parent's inverse times the
    // wanted rotation.
    SetLocalRotation(_parent ? glm::inverse(_parent->rotation()) * q : q);
}
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}
glm::vec3 Transform::lossyScale() const { return World().scale; }

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    // Scale, then rotation, then offset, then the same in each ancestor. With scale 2, offset 1
    // and no rotation, 3 on the X axis becomes 7.
    glm::vec3 local = _localRotation * (_localScale * p) + _localPosition;
    return _parent ? _parent->TransformPoint(local) : local;
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    // Undoes TransformPoint in reverse, so the outermost ancestor comes first. In the same
    // example, 7 goes back to (7 - 1) / 2 = 3.
    glm::vec3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    return (glm::inverse(_localRotation) * (inParent - _localPosition)) / _localScale;
}
// Directions are only rotated and keep their length; TransformVector also applies the scales, and
// neither adds an offset.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }
glm::vec3 Transform::TransformVector(const glm::vec3& v) const {
    glm::vec3 local = _localRotation * (_localScale * v);
    return _parent ? _parent->TransformVector(local) : local;
}
glm::vec3 Transform::InverseTransformVector(const glm::vec3& v) const {
    glm::vec3 inParent = _parent ? _parent->InverseTransformVector(v) : v;
    return (glm::inverse(_localRotation) * inParent) / _localScale;
}

// A local delta is turned by the rotation but not scaled, so a delta of length 1 moves the object
// 1 world unit whatever its scale.
void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    if (worldSpace)
        SetPosition(position() + delta);
    else
        SetPosition(position() + TransformDirection(delta));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    const glm::quat r = FromEuler(eulerDegrees);
    // Multiplying on the left turns about the world axes, on the right about the object's own.
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(_localRotation * r);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* other) const {
    // The walk starts at this transform, so it counts as its own child; SetParent thereby also
    // refuses to make a transform its own parent.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == other) return true;
    return false;
}

// Leaves the transform in no sibling list: the caller must add it to a new parent's children or to
// the roots.
void Transform::DetachFromParent() {
    auto& list = _parent ? _parent->_children : gameObject()->scene()._roots;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    _parent = nullptr;
    InvalidateWorld();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    glm::vec3 worldPos{}, worldScale{};
    glm::quat worldRot{};
    if (worldPositionStays) {
        // The world pose has to be read before detaching, which drops the parent it is derived
        // from.
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    DetachFromParent();
    _parent = newParent;
    if (newParent)
        newParent->_children.push_back(this);
    else
        gameObject()->scene()._roots.push_back(this);
    if (worldPositionStays) {
        // Solves for the local pose that gives the saved world pose under the new parent. A world
        // scale of 2 below a parent scale of 4, for instance, becomes a local scale of 0.5.
        _localPosition = _parent ? _parent->InverseTransformPoint(worldPos) : worldPos;
        _localRotation = glm::normalize(_parent ? glm::inverse(_parent->rotation()) * worldRot : worldRot);
        _localScale = _parent ? worldScale / _parent->lossyScale() : worldScale;
    }
    Touched();
    gameObject()->RefreshActive();
}

size_t Transform::GetSiblingIndex() const {
    const auto& list = _parent ? _parent->_children : gameObject()->scene()._roots;
    return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    auto& list = _parent ? _parent->_children : gameObject()->scene()._roots;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The index counts positions after the removal: in A, B, C, moving A to 2 gives B, C, A.
    // Larger values mean last place, which SetAsLastSibling uses.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(_parent ? _parent->_children.size() : gameObject()->scene()._roots.size());
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts are skipped, so "A//B" equals "A/B" and an empty path returns this
        // transform.
        if (!part.empty()) {
            const Transform* next = nullptr;
            // The first child with the name is taken for good: if the rest of the path is missing
            // below it, a later sibling of the same name is not tried.
            for (Transform* c : current->_children)
                if (c->gameObject()->name() == part) {
                    next = c;
                    break;
                }
            if (!next) return nullptr;
            current = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

}  // namespace Engine
