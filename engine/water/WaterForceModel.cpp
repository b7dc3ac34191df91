#include "engine/water/WaterForceModel.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

struct Accumulator {
    // Copies, not references: the sums below are floats too, and stores to them would otherwise
    // make the compiler read every setting again after each piece.
    Accumulator(const WaterForceSettings& settings, const WaterBodyState& state)
        : velocity(state.velocity),
          angularVelocity(state.angularVelocity),
          up(state.up),
          rho(settings.fluidDensity),
          rhoG(settings.fluidDensity * settings.gravity),
          linear(settings.linearDragCoefficient),
          quadratic(settings.quadraticDragCoefficient),
          suction(settings.suctionForceCoefficient),
          skin(settings.skinFrictionCoefficient) {}

    const glm::vec3 velocity, angularVelocity, up;
    const float rho, rhoG, linear, quadratic, suction, skin;
    // torque: of the pressure; dragTorque: of drag and suction; skinTorque: of skin friction. The
    // motion-driven terms are kept apart so that they can be limited on their own, and the skin
    // friction because it alone acts along the surface.
    glm::vec3 force{0.0f}, torque{0.0f}, dragTorque{0.0f}, skinTorque{0.0f}, buoyancy{0.0f};
    float volume = 0.0f;
    glm::vec3 areaCentroid{0.0f};  // area-weighted, of the current triangle's submerged part
    float area = 0.0f;

    // One fully submerged piece of a triangle with outward unit normal n; depths >= 0. Points
    // are relative to the centre of mass, so they are also the lever arms.
    // g = n x w, the direction in which the face's normal speed grows.
    // knownArea: the piece's area when it is the whole triangle, else negative.
    [[gnu::always_inline]] inline void Piece(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, float d0,
                                             float d1, float d2, const glm::vec3& n, const glm::vec3& g,
                                             float knownArea = -1.0f, const TriangleSpread* known = nullptr) {
        // The piece lies in its triangle's plane, so its area needs no square root.
        const float a = knownArea >= 0.0f ? knownArea : 0.5f * glm::dot(glm::cross(p1 - p0, p2 - p0), n);
        if (a <= 0.0f) return;
        const glm::vec3 sum = p0 + p1 + p2;
        const glm::vec3 c = sum * (1.0f / 3.0f);
        area += a;
        areaCentroid += c * a;

        // Pressure is linear in depth: the integral of depth over the piece is a * mean depth, and
        // its first moment gives the centre of pressure in closed form. Hydrostatic pressure
        // (at the centre of pressure) and pressure drag (at the centroid) both push along n.
        const float sumD = d0 + d1 + d2;
        const float depthIntegral = a * sumD * (1.0f / 3.0f);
        const float hydro = -rhoG * depthIntegral;
        // hydro / (4 * sumD), without the division.
        glm::vec3 moment = (p0 * d0 + p1 * d1 + p2 * d2 + sum * sumD) * (-rhoG * a * (1.0f / 12.0f));
        buoyancy += n * hydro;
        volume -= depthIntegral * glm::dot(n, up);

        const glm::vec3 v = velocity + glm::cross(angularVelocity, c);
        const float vn = glm::dot(v, n);
        const float vv = glm::dot(v, v);
        const float speed = std::sqrt(vv);
        // Faces leaving the water feel the same law scaled by the suction (a select, not a branch:
        // the sign flips from face to face).
        const float leaving = vn < 0.0f ? suction : 1.0f;
        const float drag = -rho * a * vn * (linear + quadratic * speed) * leaving;
        force += n * (hydro + drag);
        glm::vec3 dragMoment = c * drag;
        // The linear drag varies across the piece with the spin (vn grows along n x w); its
        // moment about the centroid comes from the piece's second moment of area, without
        // which coarse faces would barely damp rocking.
        if (linear != 0.0f) {
            glm::vec3 spread;
            if (known) {
                const float* m = known->m;
                spread = glm::vec3(m[0] * g.x + m[1] * g.y + m[2] * g.z, m[1] * g.x + m[3] * g.y + m[4] * g.z,
                                   m[2] * g.x + m[4] * g.y + m[5] * g.z) *
                         (a / 12.0f);
            } else {
                const glm::vec3 e0 = p0 - c, e1 = p1 - c, e2 = p2 - c;
                spread = (e0 * glm::dot(e0, g) + e1 * glm::dot(e1, g) + e2 * glm::dot(e2, g)) * (a / 12.0f);
            }
            dragMoment -= spread * (rho * linear * leaving);
        }
        torque += glm::cross(moment, n);
        dragTorque += glm::cross(dragMoment, n);
        if (skin != 0.0f) {
            // Grows with the square of the speed, like the quadratic drag it shares |v| with.
            const glm::vec3 vt = v - vn * n;
            const glm::vec3 f = vt * (-rho * a * skin * speed);
            force += f;
            skinTorque += glm::cross(c, f);
        }
    }
};

glm::vec3 Cut(const glm::vec3& a, const glm::vec3& b, float da, float db) { return a + (b - a) * (da / (da - db)); }

}  // namespace

WaterForceResult WaterForceModel::Compute(const WaterForceSettings& settings, const WaterBodyState& body,
                                          std::span<const glm::vec3> vertices, std::span<const float> depths,
                                          std::span<const uint32_t> indices, std::span<float> submergedAreas, float dt,
                                          std::span<const glm::vec4> normals, std::span<const TriangleSpread> spreads) {
    WaterForceResult r;
    Accumulator acc{settings, body};
    glm::vec3 slam(0.0f);
    glm::vec3 slamTorque(0.0f);
    for (float d : depths)
        if (d >= 0.0f) {
            r.touching = true;
            break;
        }
    if (!r.touching) {
        for (float& a : submergedAreas) a = 0.0f;
        return r;
    }

    // Locals again: the loop stores into submergedAreas, which could alias any float read here.
    const glm::vec3 com = body.centerOfMass;
    const glm::vec3 w = body.angularVelocity, velocity = body.velocity;
    const float slamK = settings.slamForceCoefficient * settings.fluidDensity;
    float submergedArea = 0.0f;
    const size_t triangles = indices.size() / 3;
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t i[3] = {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]};
        const float d[3] = {depths[i[0]], depths[i[1]], depths[i[2]]};
        float& previousArea = submergedAreas[t];
        if (d[0] <= 0.0f && d[1] <= 0.0f && d[2] <= 0.0f) {
            previousArea = 0.0f;
            continue;
        }
        const glm::vec3 p[3] = {vertices[i[0]] - com, vertices[i[1]] - com, vertices[i[2]] - com};
        glm::vec3 n;
        float twiceArea;
        if (!normals.empty()) {
            n = glm::vec3(normals[t]);
            twiceArea = normals[t].w;
        } else {
            const glm::vec3 cr = glm::cross(p[1] - p[0], p[2] - p[0]);
            twiceArea = glm::length(cr);
            n = twiceArea > 0.0f ? cr / twiceArea : glm::vec3(0.0f);
        }
        if (twiceArea <= 0.0f) continue;
        const glm::vec3 g = glm::cross(n, w);
        acc.area = 0.0f;
        acc.areaCentroid = glm::vec3(0.0f);

        const int below = (d[0] > 0.0f) + (d[1] > 0.0f) + (d[2] > 0.0f);
        if (d[0] >= 0.0f && d[1] >= 0.0f && d[2] >= 0.0f) {
            acc.Piece(p[0], p[1], p[2], d[0], d[1], d[2], n, g, 0.5f * twiceArea,
                      spreads.empty() ? nullptr : &spreads[t]);
        } else if (below == 1) {
            // Rotate the corners (keeping the winding) so that the one under water comes first.
            const int k = d[0] > 0.0f ? 0 : d[1] > 0.0f ? 1 : 2;
            const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
            acc.Piece(p[k], Cut(p[k], p[k1], d[k], d[k1]), Cut(p[k], p[k2], d[k], d[k2]), d[k], 0.0f, 0.0f, n, g);
        } else {
            // Two under water: the dry corner comes last and the wet part is a quad.
            const int k = d[0] <= 0.0f ? 0 : d[1] <= 0.0f ? 1 : 2;
            const int a = (k + 1) % 3, b = (k + 2) % 3;
            const glm::vec3 pb = Cut(p[b], p[k], d[b], d[k]);
            const glm::vec3 pa = Cut(p[a], p[k], d[a], d[k]);
            acc.Piece(p[a], p[b], pb, d[a], d[b], 0.0f, n, g);
            acc.Piece(p[a], pb, pa, d[a], 0.0f, 0.0f, n, g);
        }

        submergedArea += acc.area;
        if (slamK != 0.0f && acc.area > previousArea && dt > 0.0f) {
            const glm::vec3 c = acc.areaCentroid / acc.area;  // relative to the centre of mass
            const glm::vec3 v = velocity + glm::cross(w, c);
            const float vn = glm::dot(v, n);
            if (vn > 0.0f) {
                const float impulse = slamK * vn * (acc.area - previousArea) * std::sqrt(0.5f * twiceArea);
                const glm::vec3 f = n * (-impulse / dt);
                slam += f;
                slamTorque += glm::cross(c, f);
            }
        }
        previousArea = acc.area;
    }

    // A slam can at most stop the body along its own direction, never throw it back.
    const float slamImpulse = glm::length(slam) * dt;
    const float momentum = body.mass * glm::length(body.velocity);
    if (slamImpulse > momentum && slamImpulse > 0.0f) {
        const float k = momentum / slamImpulse;
        slam *= k;
        slamTorque *= k;
    }
    // Nor can the drag, taken with the slam, over one step: a flat face hitting the water fast
    // meets a drag that, pushed in whole for a step, would throw the body back out faster than it
    // came (a board dropped from 5 m flew up 13 m). What is left of the motion along its own
    // direction stops at zero.
    glm::vec3 dynamic = acc.force - acc.buoyancy + slam;
    glm::vec3 dynamicTorque = acc.dragTorque + slamTorque;
    glm::vec3 skinTorque = acc.skinTorque;
    const float speed = glm::length(body.velocity);
    if (speed > 0.0f && dt > 0.0f) {
        const float against = -glm::dot(dynamic, body.velocity) / speed * dt;
        if (against > momentum) {
            const float k = momentum / against;
            dynamic *= k;
            dynamicTorque *= k;
            skinTorque *= k;
        }
    }
    // Everything but the skin friction pushes along the surface's normal, and every normal of a
    // body of revolution meets its axis: about the axis those forces have no lever.
    glm::vec3 normalTorque = acc.torque + dynamicTorque;
    if (body.round == SimMesh::Round::AboutPoint)
        normalTorque = glm::vec3(0.0f);
    else if (body.round == SimMesh::Round::AboutAxis)
        normalTorque -= body.roundAxis * glm::dot(body.roundAxis, normalTorque);
    r.force = acc.buoyancy + dynamic;
    r.torque = normalTorque + skinTorque;
    r.buoyancy = acc.buoyancy;
    r.submergedVolume = acc.volume;
    r.submergedArea = submergedArea;
    return r;
}

void WaterForceModel::TriangleNormals(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                                      std::vector<glm::vec4>& out) {
    out.clear();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 a = vertices[indices[t]];
        const glm::vec3 cr = glm::cross(vertices[indices[t + 1]] - a, vertices[indices[t + 2]] - a);
        const float twiceArea = glm::length(cr);
        out.emplace_back(twiceArea > 0.0f ? cr / twiceArea : glm::vec3(0.0f), twiceArea);
    }
}

void WaterForceModel::TriangleSpreads(std::span<const glm::vec3> vertices, std::span<const uint32_t> indices,
                                      std::vector<TriangleSpread>& out) {
    out.clear();
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 p[3] = {vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]]};
        const glm::vec3 c = (p[0] + p[1] + p[2]) * (1.0f / 3.0f);
        TriangleSpread s{};
        for (const glm::vec3& q : p) {
            const glm::vec3 e = q - c;
            s.m[0] += e.x * e.x;
            s.m[1] += e.x * e.y;
            s.m[2] += e.x * e.z;
            s.m[3] += e.y * e.y;
            s.m[4] += e.y * e.z;
            s.m[5] += e.z * e.z;
        }
        out.push_back(s);
    }
}

}  // namespace Engine
