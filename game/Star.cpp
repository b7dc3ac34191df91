/*
 * Spins the star and handles its one-time collection on trigger contact.
 */
#include "game/Star.h"

#include "engine/audio/AudioManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace Ondrel::Game {

using namespace Engine;

// Scaled by frame time: at 30 degrees per second a full turn takes 12 seconds.
void Star::Update() { transform()->Rotate(glm::vec3(0.0f, SpinSpeed * Time::deltaTime(), 0.0f)); }

void Star::OnTriggerEnter(Collider& other) {
    if (_collected) return;
    // Set before the event goes out, so a further contact cannot collect the star twice.
    _collected = true;
    _collector = &other;
    Object::Destroy(gameObject());
    OnGetStar.Invoke();
    if (auto* audio = AudioManager::Instance()) {
        AudioConfig config;
        config.source = gameObject();
        audio->SoundEffects().Play(getStarSound, config);
    }
}

}  // namespace Ondrel::Game
