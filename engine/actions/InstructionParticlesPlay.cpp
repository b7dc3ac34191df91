/*
 * Starts a particle system and, if asked, holds the list by polling until it has stopped playing.
 */
#include "engine/actions/InstructionParticlesPlay.h"

#include "engine/async/Async.h"
#include "engine/framework/ComponentCache.h"
#include "engine/render/ParticleSystem.h"

namespace Engine {

std::string InstructionParticlesPlay::Title() const { return "Play particles " + particles.ToString(); }

Task<> InstructionParticlesPlay::Run(const Args& args) {
    GameObject* go = particles.Get(args);
    ParticleSystem* system = ComponentCache::Get<ParticleSystem>(go);
    if (!system) co_return;
    system->Play(withChildren);
    if (!waitToComplete) co_return;
    // The condition keeps its own copy of the flag and an ObjectRef, so a system destroyed
    // meanwhile ends the wait.
    const bool children = withChildren;
    auto done = Async::WaitUntil(
        [ref = ObjectRef<ParticleSystem>(system), children] { return !ref || !ref->IsPlaying(children); });
    co_await done;
}

}  // namespace Engine
