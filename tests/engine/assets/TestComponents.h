#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AnimationCurve.h"
#include "engine/assets/AssetReference.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/ObjectRef.h"

namespace AssetsTest {

enum class JointKind { Hinge = 0, Fixed = 1 };

struct Anchor {
    Engine::ObjectRef<Engine::Transform> anchor;
    float weight = 0.0f;
    JointKind kind = JointKind::Hinge;
};

// Records its hooks and what its fields held when Awake ran.
class Probe : public Engine::Component {
public:
    int hp = 1;
    std::string label;
    Engine::ObjectRef<Engine::GameObject> target;
    Engine::ObjectRef<Probe> buddy;
    Engine::ObjectRef<Probe> templ;
    std::vector<Anchor> anchors;

    int awakeHp = -1;
    static inline std::vector<std::string> hooks;

    void Awake() override {
        awakeHp = hp;
        hooks.push_back("Awake " + gameObject()->name());
    }
    void OnEnable() override { hooks.push_back("OnEnable " + gameObject()->name()); }
    void Start() override { hooks.push_back("Start " + gameObject()->name()); }
};

// Probe with a field of its own on top of the inherited ones.
class LoudProbe : public Probe {
public:
    float volume = 0.5f;
};

// One field of every built-in kind.
class Kinds : public Engine::Component {
public:
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    std::string text;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    glm::vec4 colour{0.0f};
    glm::vec4 rect{0.0f};
    glm::u8vec4 colour32{0};
    glm::quat turn{1, 0, 0, 0};
    Engine::LayerMask mask;
    JointKind joint = JointKind::Hinge;
    Engine::AnimationCurve curve;
    Engine::AssetReference sound;
    std::vector<float> weights;
    std::vector<Engine::ObjectRef<Engine::GameObject>> targets;
};

// A shared asset kind of its own file format ({"value": n}).
struct Tint {
    int value = 0;
    static inline int loads = 0;
};

class Tinted : public Engine::Component {
public:
    std::shared_ptr<Tint> tint;
};

}  // namespace AssetsTest
