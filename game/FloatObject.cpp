#include "game/FloatObject.h"

namespace Ondrel::Game {

void FloatObject::MouseDrag(glm::vec2, const Rect&) {}
bool FloatObject::Place() { return false; }
void FloatObject::Awake() {}
void FloatObject::Start() {}
void FloatObject::Update() {}
void FloatObject::FixedUpdate() {}
void FloatObject::OnCollisionEnter(const Engine::Collision&) {}
std::optional<FloatObject::TestVolume> FloatObject::MakeTestVolume() const { return std::nullopt; }
std::optional<bool> FloatObject::OverlapsLayers(Engine::LayerMask) const { return std::nullopt; }
void FloatObject::CheckCanPlace() {}
void FloatObject::RightSelf(float) {}
void FloatObject::PlaySound(const std::shared_ptr<Engine::AudioClip>&, float) {}

}  // namespace Ondrel::Game
