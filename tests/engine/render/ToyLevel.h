/*
 * Fills a scene with a fixed level from hard-coded positions, sizes and colours, so that each user
 * of it renders the same content. Build creates the world and stores pointers to the objects a
 * caller may want to change; they are null before it runs. Nearly all solid shapes go through Add,
 * whose running count decides how many pebbles Build adds at the end. BuildPlayScreen is a
 * separate call that puts the UI on top through Panel, Rect and Label.
 */
#pragma once
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WaterRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace Engine::Testing {

// A side-view level of the size the game uses: two banks with water between, floating pieces,
// a car, a ramp, stars, a goal flag, trees and clouds, a refused piece highlighted, wheel
// smoke and confetti. Shared by the render tests and the render benchmark.
struct ToyLevel {
    Camera* camera = nullptr;
    Light* sun = nullptr;
    WaterRenderer* water = nullptr;
    MeshRenderer* carBody = nullptr;
    MeshRenderer* refused = nullptr;
    std::vector<ParticleSystem*> effects;
    // Raised by each Add and read by the pebble loop in Build. It is not reset, so a second Build
    // on the same object starts from the old count and adds no pebbles; use a new ToyLevel for
    // each scene.
    int renderers = 0;

    // Position and rotation are relative to the parent; with a null parent they are world values.
    // The colour is made opaque by an alpha of 1.
    MeshRenderer* Add(Scene& s, Transform* parent, PrimitiveType type, glm::vec3 pos, glm::vec3 scale, glm::vec3 color,
                      glm::vec3 euler = {0, 0, 0}) {
        GameObject* go = s.CreateGameObject("Piece", parent);
        go->transform()->SetLocalPosition(pos);
        go->transform()->SetLocalEulerAngles(euler);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = type;
        r->material.color = glm::vec4(color, 1.0f);
        ++renderers;
        return r;
    }

    // Builds a five-pointed star as two shallow pyramids joined at a ten-point rim in the z = 0
    // plane. Each rim edge gives one front and one back triangle, 20 in all.
    static std::shared_ptr<const MeshData> StarMesh() {
        MeshData m;
        const int points = 5;
        std::vector<glm::vec2> rim;
        for (int i = 0; i < points * 2; ++i) {
            // Starts at 90 degrees so that one tip points straight up, then steps 36 degrees
            // counter-clockwise: i = 0 gives the tip (0, 0.5), i = 1 an inner corner at 126
            // degrees.
            const float a = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / points;
            const float r = i % 2 == 0 ? 0.5f : 0.22f;
            rim.push_back({r * std::cos(a), r * std::sin(a)});
        }
        const float d = 0.12f;
        for (size_t i = 0; i < rim.size(); ++i) {
            // The modulo joins the last rim point back to the first and closes the outline.
            const glm::vec2 a = rim[i], b = rim[(i + 1) % rim.size()];
            auto tri = [&](glm::vec3 p, glm::vec3 q, glm::vec3 r) {
                // One normal per triangle, with no vertices shared between triangles, keeps the
                // facets flat-shaded. The corner order sets its direction, which is why the back
                // face swaps a and b.
                const glm::vec3 n = glm::normalize(glm::cross(q - p, r - p));
                m.Triangle(m.Add(p, n), m.Add(q, n), m.Add(r, n));
            };
            tri({0, 0, -d}, {b, 0}, {a, 0});  // front, pointed towards -Z
            tri({0, 0, d}, {a, 0}, {b, 0});
        }
        // Bounds need all vertices in place, and must be set here because the mesh is const once
        // shared.
        m.ComputeBounds();
        return std::make_shared<const MeshData>(std::move(m));
    }

    // A rectangle anchored at `anchor` of its parent (0..1 each way), `pos` reference pixels off.
    static GameObject* Rect(Scene& s, Transform* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos) {
        GameObject* go = s.CreateGameObject("Rect", parent);
        auto* r = go->AddComponent<RectTransform>();
        // Both anchors sit on one point, so the rectangle doesn't stretch with its parent and
        // sizeDelta is its whole size.
        r->anchorMin = r->anchorMax = anchor;
        r->sizeDelta = size;
        r->anchoredPosition = pos;
        return go;
    }
    // The parent must already have a RectTransform, since its sizeDelta is read without a check.
    // The size is copied once, so a later resize of the parent doesn't reach the label.
    static void Label(Scene& s, Transform* parent, const char* text, float size, glm::vec4 color) {
        GameObject* go =
            Rect(s, parent, {0.5f, 0.5f}, parent->gameObject()->GetComponent<RectTransform>()->sizeDelta, {0, 0});
        auto* t = go->AddComponent<TextLabel>();
        t->SetText(text);
        t->fontSize = size;
        t->color = color;
        t->bold = true;
        // The label covers its whole parent, so it stays out of raycasts to leave the pointer to a
        // button below.
        t->raycastTarget = false;
    }
    static void Panel(Scene& s, Transform* parent, glm::vec2 anchor, glm::vec2 size, glm::vec2 pos, glm::vec4 color,
                      float radius, const char* text, float textSize, glm::vec4 textColor, bool button) {
        GameObject* go = Rect(s, parent, anchor, size, pos);
        auto* img = go->AddComponent<Image>();
        img->color = color;
        img->cornerRadius = radius;
        if (button) go->AddComponent<Button>();
        // A null text makes a plain panel, and textSize and textColor are then ignored.
        if (text) Label(s, go->transform(), text, textSize, textColor);
    }

    // The play screen over the level: level and star labels, the tray, the motor and reset buttons.
    void BuildPlayScreen(Scene& s) {
        GameObject* c = s.CreateGameObject("Canvas");
        c->AddComponent<RectTransform>();
        c->AddComponent<Canvas>();
        Transform* root = c->transform();
        const glm::vec4 white{1, 1, 1, 1}, ink{0.25f, 0.28f, 0.36f, 1}, panel{1, 1, 1, 0.85f};
        // Offsets run from the anchor to the panel's centre: 205 minus half of 330 leaves a margin
        // of 40 on the left, and the star panel's -165 leaves the same 40 on the right. A radius
        // of 48, half the height, rounds the ends fully.
        Panel(s, root, {0, 1}, {330, 96}, {205, -70}, panel, 48, "Level: 1", 50, ink, false);
        Panel(s, root, {1, 1}, {250, 96}, {-165, -70}, panel, 48, "0 / 3", 50, ink, false);
        Panel(s, root, {0.5f, 0}, {760, 180}, {0, 110}, {1, 1, 1, 0.6f}, 40, nullptr, 0, ink, false);
        const glm::vec4 icons[] = {{0.93f, 0.70f, 0.42f, 1}, {0.85f, 0.40f, 0.30f, 1}, {0.98f, 0.78f, 0.25f, 1}};
        // The icons are centred at -230, 0 and 230, so with a width of 140 they span -300 to 300,
        // inside the tray's -380 to 380.
        for (int i = 0; i < 3; ++i)
            Panel(s, root, {0.5f, 0}, {140, 140}, {-230.0f + 230.0f * i, 110}, icons[i], 30, nullptr, 0, ink, true);
        Panel(s, root, {1, 0}, {300, 130}, {-190, 110}, {0.30f, 0.78f, 0.42f, 1}, 65, "GO", 64, white, true);
        Panel(s, root, {0, 0}, {130, 130}, {110, 110}, {0.98f, 0.62f, 0.25f, 1}, 65, "R", 60, white, true);
    }

    void Build(Scene& s) {
        GameObject* cam = s.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform()->SetPosition({0, 5.5f, -19});
        // The 15 degree pitch looks down: from y 5.5 and 19 units back, the view's centre meets
        // the z = 0 plane at about y 0.4, near the top of the banks.
        cam->transform()->SetEulerAngles({15, 0, 0});
        camera = cam->AddComponent<Camera>();
        camera->fieldOfView = 40.0f;

        GameObject* light = s.CreateGameObject("Sun");
        light->transform()->SetEulerAngles({50, 35, 0});
        sun = light->AddComponent<Light>();

        const glm::vec3 grass{0.45f, 0.80f, 0.38f}, soil{0.80f, 0.58f, 0.38f}, wood{0.93f, 0.70f, 0.42f};
        // Banks: soil with a grass cap.
        Add(s, nullptr, PrimitiveType::Box, {-8.5f, -3.0f, 0}, {7, 7, 4}, soil);
        // The soil ends at y 0.5 and the cap spans 0.45 to 0.75. The overlap and the extra 0.1 in
        // width and depth keep their faces from coinciding, which would flicker.
        Add(s, nullptr, PrimitiveType::Box, {-8.5f, 0.6f, 0}, {7.1f, 0.3f, 4.1f}, grass);
        Add(s, nullptr, PrimitiveType::Box, {8.5f, -3.0f, 0}, {7, 7, 4}, soil);
        Add(s, nullptr, PrimitiveType::Box, {8.5f, 0.6f, 0}, {7.1f, 0.3f, 4.1f}, grass);
        // Spans x -5 to 5, exactly the gap between the banks, with its top at y -3.4.
        Add(s, nullptr, PrimitiveType::Box, {0, -5.0f, 0}, {10, 3.2f, 4}, {0.93f, 0.85f, 0.62f});  // sand bed
        Add(s, nullptr, PrimitiveType::Wedge, {4.2f, -0.1f, 0}, {1.4f, 1.1f, 2.0f}, soil);         // ramp out
        Add(s, nullptr, PrimitiveType::Box, {0, -3, 6}, {60, 10, 0.5f}, {0.62f, 0.83f, 0.70f});    // far hills wall

        GameObject* w = s.CreateGameObject("Water");
        w->transform()->SetPosition({0, -1.9f, 0});
        water = w->AddComponent<WaterRenderer>();
        // As wide as the gap, but 3.6 deep against the banks' 4, so the water's front and back
        // don't coincide with theirs.
        water->size = {10, 3.0f, 3.6f};

        // Floating pieces.
        Add(s, nullptr, PrimitiveType::Box, {-2.6f, -0.35f, 0}, {2.4f, 0.3f, 1.4f}, wood, {0, 0, 4});
        Add(s, nullptr, PrimitiveType::Cylinder, {0.2f, -0.4f, 0}, {0.8f, 0.9f, 0.8f}, {0.85f, 0.40f, 0.30f},
            {90, 0, 0});
        Add(s, nullptr, PrimitiveType::Sphere, {2.4f, -0.35f, 0}, {0.9f, 0.9f, 0.9f}, {0.98f, 0.78f, 0.25f});
        refused = Add(s, nullptr, PrimitiveType::Box, {1.2f, 2.6f, 0}, {2.2f, 0.3f, 1.4f}, wood, {0, 0, -8});
        // The highlight goes on after Add has given the object its MeshRenderer.
        refused->gameObject()->AddComponent<HighlightEffect>()->SetHighlighted(true);

        // The car: body, cabin, windows, four wheels with hubs.
        GameObject* car = s.CreateGameObject("Car");
        // The car object has no mesh or scale of its own, so the parts keep their sizes. To move
        // the whole car, move this object; carBody is only one of its children.
        car->transform()->SetPosition({-8.2f, 1.35f, 0});
        carBody = Add(s, car->transform(), PrimitiveType::Box, {0, 0, 0}, {1.9f, 0.5f, 1.0f}, {0.95f, 0.33f, 0.30f});
        Add(s, car->transform(), PrimitiveType::Box, {-0.15f, 0.45f, 0}, {1.0f, 0.45f, 0.9f}, {0.97f, 0.95f, 0.92f});
        // One box through the cabin serves as the windows. Its near face at z -0.47 stands just
        // clear of the cabin's at -0.45, so it shows from the camera's side.
        Add(s, car->transform(), PrimitiveType::Box, {-0.1f, 0.47f, -0.01f}, {0.8f, 0.3f, 0.92f},
            {0.45f, 0.70f, 0.90f});
        for (float x : {-0.62f, 0.62f})
            for (float z : {-0.5f, 0.5f}) {
                // Turning 90 degrees about X lays the cylinder's axis along Z, like an axle.
                Add(s, car->transform(), PrimitiveType::Cylinder, {x, -0.28f, z}, {0.5f, 0.12f, 0.5f},
                    {0.22f, 0.22f, 0.26f}, {90, 0, 0});
                // Scaling z by 1.1 moves the hub outwards on both sides, from 0.5 to 0.55 and from
                // -0.5 to -0.55, so that it shows in front of the wheel.
                Add(s, car->transform(), PrimitiveType::Cylinder, {x, -0.28f, z * 1.1f}, {0.22f, 0.13f, 0.22f},
                    {0.9f, 0.9f, 0.9f}, {90, 0, 0});
            }

        // Stars and the goal flag.
        const auto star = StarMesh();
        for (float x : {-3.0f, 0.0f, 3.0f}) {
            MeshRenderer* r =
                Add(s, nullptr, PrimitiveType::Box, {x, 1.9f, 0}, {0.9f, 0.9f, 0.9f}, {1.0f, 0.84f, 0.2f});
            // Box only fills Add's type argument; the star mesh supplies the shape. The three
            // stars share one mesh.
            r->customMesh = star;
            r->material.emissive = {0.25f, 0.18f, 0.0f};
            r->material.smoothness = 0.8f;
        }
        Add(s, nullptr, PrimitiveType::Cylinder, {9.5f, 2.0f, 0}, {0.12f, 1.3f, 0.12f}, {0.95f, 0.95f, 0.95f});
        Add(s, nullptr, PrimitiveType::Box, {9.95f, 2.9f, 0}, {0.8f, 0.5f, 0.05f}, {0.30f, 0.80f, 0.45f});

        // Trees along the banks and clouds in the sky make up the rest of a level's pieces.
        for (float x : {-11.0f, -6.0f, 6.5f, 11.5f}) {
            Add(s, nullptr, PrimitiveType::Cylinder, {x, 1.3f, 1.5f}, {0.3f, 0.6f, 0.3f}, {0.60f, 0.42f, 0.28f});
            Add(s, nullptr, PrimitiveType::Sphere, {x, 2.5f, 1.5f}, {1.5f, 1.5f, 1.5f}, {0.35f, 0.72f, 0.40f});
            Add(s, nullptr, PrimitiveType::Sphere, {x + 0.5f, 2.2f, 1.2f}, {1.0f, 1.0f, 1.0f}, {0.40f, 0.78f, 0.42f});
        }
        for (glm::vec3 c : {glm::vec3(-7, 7.0f, 5), glm::vec3(1, 8.0f, 5), glm::vec3(8, 6.8f, 5)}) {
            // Each cloud is three spheres at x offsets -0.9, 0 and 0.9, the middle one larger and
            // 0.3 higher.
            for (int i = 0; i < 3; ++i) {
                MeshRenderer* r =
                    Add(s, nullptr, PrimitiveType::Sphere, c + glm::vec3(i * 0.9f - 0.9f, i == 1 ? 0.3f : 0.0f, 0),
                        glm::vec3(i == 1 ? 1.6f : 1.1f), {1, 1, 1});
                // Keeps the clouds from darkening the level below them.
                r->castShadows = false;
                r->material.emissive = {0.25f, 0.25f, 0.25f};
            }
        }
        // Pebbles on the bed fill up to a level's count of renderers.
        for (int i = 0; renderers < 60; ++i)
            Add(s, nullptr, PrimitiveType::Sphere, {-4.5f + 0.75f * i, -3.3f, -0.5f + 0.3f * (i % 3)},
                {0.5f, 0.25f, 0.4f}, {0.78f, 0.74f, 0.66f});

        // Smoke behind the rear wheels, confetti over the goal.
        for (float z : {-0.5f, 0.5f}) {
            // Parented to the car, so the emitters move with it, one at each rear wheel's z.
            GameObject* fx = s.CreateGameObject("Smoke", car->transform());
            fx->transform()->SetLocalPosition({-0.9f, -0.35f, z});
            // Pitches local +Z up by 60 degrees and turns it towards -X, up and away behind the
            // car.
            fx->transform()->SetLocalEulerAngles({-60, -90, 0});
            auto* ps = fx->AddComponent<ParticleSystem>();
            // At 25 a second and lives of at most 1.2 seconds, each emitter holds about 30
            // particles at the most.
            ps->rateOverTime = 25;
            ps->startSpeed = {0.6f, 1.2f};
            ps->startSize = {0.25f, 0.4f};
            ps->startLifetime = {0.8f, 1.2f};
            ps->startColor = {0.95f, 0.95f, 0.95f, 0.7f};
            // Each puff grows from 0.6 to 2.2 times its start size while its alpha fades to zero,
            // so it thins out instead of vanishing at once.
            ps->sizeOverLifetime = {{0, 0.6f}, {1, 2.2f}};
            ps->colorOverLifetime = {{0, {1, 1, 1, 1}}, {1, {1, 1, 1, 0}}};
            // A negative value turns gravity round, so the smoke drifts slowly upwards.
            ps->gravityModifier = -0.05f;
            effects.push_back(ps);
        }
        GameObject* confetti = s.CreateGameObject("Confetti");
        confetti->transform()->SetPosition({9.5f, 3.5f, -0.5f});
        // Points local +Z straight up.
        confetti->transform()->SetEulerAngles({-90, 0, 0});
        auto* ps = confetti->AddComponent<ParticleSystem>();
        // With no steady rate, the confetti comes only from the burst of 120 at time 0.
        ps->rateOverTime = 0;
        ps->bursts = {{0.0f, 120}};
        ps->duration = 3;
        ps->coneAngle = 35;
        ps->startSpeed = {4, 7};
        ps->startSize = {0.12f, 0.2f};
        ps->startLifetime = {2.5f, 3.0f};
        ps->startColor = {1.0f, 0.35f, 0.4f, 1};
        ps->startColorAlt = {0.3f, 0.6f, 1.0f, 1};
        ps->randomBetweenColors = true;
        ps->gravityModifier = 0.5f;
        ps->drag = 1.2f;
        ps->look = ParticleLook::Square;
        ps->startRotation = {0, 360};
        ps->angularVelocity = {-360, 360};
        // The order in effects is fixed: the two smoke emitters first, then the confetti at index
        // 2.
        effects.push_back(ps);
    }
};

}  // namespace Engine::Testing
