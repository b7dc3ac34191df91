#include "game/CameraFraming.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFollow.h"
#include "engine/ui/RectTransform.h"
#include "game/GameLevel.h"
#include "game/Star.h"

namespace Ondrel::Game {

using namespace Engine;

namespace {

struct Bounds {
    glm::vec2 lo{1e9f}, hi{-1e9f};
    void Add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

// Heights above their feet that must be seen too: the car on its start, a goal's flag.
constexpr float CarHeight = 1.0f, CarHalfLength = 0.7f;
constexpr float FlagHeight = 1.95f, FlagWidth = 0.75f;
// The water surface and a little of the water under it.
constexpr float WaterDepthShown = 0.6f;
// The smallest frame: a short level is not blown up past what reads well.
constexpr float MinWidth = 8.0f, MinHeight = 3.0f;

}  // namespace

Rect CameraFraming::LevelFrame(const GameLevel& level, glm::vec3 carStart) {
    const glm::vec4 own = level.cameraFrame;
    if (own.z > 0.0f && own.w > 0.0f) return {own.x, own.y, own.z, own.w};
    Bounds b;
    // The car's whole body, which reaches back past its start point.
    b.Add({carStart.x - CarHalfLength, carStart.y});
    b.Add({carStart.x + CarHalfLength, carStart.y + CarHeight});
    b.Add({carStart.x, -WaterDepthShown});
    const int win = LayerMask::NameToLayer("Win");
    std::vector<Transform*> stack{level.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        GameObject* go = t->gameObject();
        if (go->layer() == win && go->name() == "Goal" && go->activeInHierarchy()) {
            const glm::vec3 p = t->position();
            b.Add({p.x, p.y});
            b.Add({p.x + FlagWidth, p.y + FlagHeight});
            continue;
        }
        for (size_t i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
    }
    for (const auto& tip : level.tips)
        if (tip) b.Add(glm::vec2(tip->transform()->position()));
    for (Star* star : level.gameObject()->GetComponentsInChildren<Star>())
        b.Add(glm::vec2(star->transform()->position()));
    glm::vec2 size = b.hi - b.lo;
    glm::vec2 grow = glm::max(glm::vec2(MinWidth, MinHeight) - size, glm::vec2(0.0f)) * 0.5f;
    return {b.lo.x - grow.x, b.lo.y - grow.y, size.x + grow.x * 2.0f, size.y + grow.y * 2.0f};
}

void CameraFraming::Awake() {
    _startPosition = transform()->position();
    _startEuler = transform()->eulerAngles();
    if (auto* camera = GetComponent<Camera>()) {
        _startOrthographic = camera->orthographic;
        _startSize = camera->orthographicSize;
        _startFov = camera->fieldOfView;
    }
}

void CameraFraming::Frame(const Rect& world) {
    Log::Info("side view frames x {:.2f} to {:.2f}, y {:.2f} to {:.2f}", world.x, world.x + world.width, world.y,
              world.y + world.height);
    _frame = world;
    Apply();
}

void CameraFraming::RestoreStartView() {
    _frame.reset();
    if (auto* follow = GetComponent<CameraFollow>()) follow->target = ObjectRef<Transform>();
    transform()->SetPositionAndRotation(_startPosition, Transform::FromEuler(_startEuler));
    if (auto* camera = GetComponent<Camera>()) {
        camera->orthographic = _startOrthographic;
        camera->orthographicSize = _startSize;
        camera->fieldOfView = _startFov;
    }
}

void CameraFraming::ShowSideView() {
    if (auto* follow = GetComponent<CameraFollow>()) follow->target = ObjectRef<Transform>();
    // The side view looks along the world's Z axis from where the start screen's camera stands;
    // the frame then sets the rest.
    glm::vec3 p = transform()->position();
    p.z = _startPosition.z;
    transform()->SetPositionAndRotation(p, Transform::FromEuler(_startEuler));
    if (auto* camera = GetComponent<Camera>()) {
        camera->orthographic = true;
        camera->orthographicSize = _startSize;
    }
    Apply();
}

glm::vec4 CameraFraming::VisibleArea() const {
    const glm::vec4 safe = Screen::safeArea();
    glm::vec4 area{safe.x, safe.y, safe.x + safe.z, safe.y + safe.w};
    auto box = [](const ObjectRef<RectTransform>& ref, glm::vec4& out) {
        const RectTransform* rt = ref.Get();
        if (!rt) return false;
        const glm::vec4 r = rt->screenRect();
        out = {std::min(r.x, r.x + r.z), std::min(r.y, r.y + r.w), std::max(r.x, r.x + r.z), std::max(r.y, r.y + r.w)};
        return out.z > out.x && out.w > out.y;
    };
    glm::vec4 r;
    // The tray as it stands when shown: while it shrinks away the level keeps its place.
    const RectTransform* trayRect = tray.Get();
    if (trayRect && trayRect->gameObject()->activeInHierarchy() && trayRect->transform()->localScale().y >= 0.999f &&
        box(tray, r))
        _trayTop = r.w;
    if (_trayTop) area.y = std::max(area.y, *_trayTop);
    if (box(controls, r)) area.z = std::min(area.z, r.x);
    if (box(topBar, r)) area.w = std::min(area.w, r.y);
    // A screen too cramped for that keeps at least a third of itself.
    if (area.z - area.x < safe.z / 3.0f) area.z = area.x + safe.z / 3.0f;
    if (area.w - area.y < safe.w / 3.0f) area.y = area.w - safe.w / 3.0f;
    return area;
}

void CameraFraming::LateUpdate() { Apply(); }

void CameraFraming::Apply() {
    auto* camera = GetComponent<Camera>();
    if (!camera || !_frame) return;
    const float sw = static_cast<float>(std::max(1, Screen::width()));
    const float sh = static_cast<float>(std::max(1, Screen::height()));
    if (!camera->orthographic) {
        // Keep the horizontal view of a 16:9 screen; a wider screen keeps the vertical one.
        const float halfH = std::tan(glm::radians(referenceFieldOfView) * 0.5f) * (16.0f / 9.0f);
        const float vertical = 2.0f * std::atan(halfH / (sw / sh));
        camera->fieldOfView = std::clamp(glm::degrees(vertical), referenceFieldOfView, 90.0f);
        return;
    }
    const Rect f = *_frame;
    const glm::vec4 area = VisibleArea();
    const float w = std::max(0.1f, f.width + margin * 2.0f), h = std::max(0.1f, f.height + margin * 2.0f);
    const float pxPerUnit = std::min((area.z - area.x) / w, (area.w - area.y) / h);
    if (pxPerUnit <= 0.0f) return;
    camera->orthographicSize = sh * 0.5f / pxPerUnit;
    // The frame's centre goes to the centre of the visible area.
    const glm::vec2 centre{f.x + f.width * 0.5f, f.y + f.height * 0.5f};
    const glm::vec2 areaCentre{(area.x + area.z) * 0.5f, (area.y + area.w) * 0.5f};
    const glm::vec2 offset = (areaCentre - glm::vec2(sw, sh) * 0.5f) / pxPerUnit;
    glm::vec3 p = transform()->position();
    p.x = centre.x - offset.x;
    p.y = centre.y - offset.y;
    transform()->SetPosition(p);
}

}  // namespace Ondrel::Game
