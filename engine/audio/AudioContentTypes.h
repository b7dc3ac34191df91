#pragma once

namespace Engine {

// Registers the audio field kinds with the content type registry, once: a sound field
// (std::shared_ptr<AudioClip>) names a WAV file by key, "Assets/Ondrel/Sounds/splash.wav",
// loaded once per key.
struct AudioContentTypes {
    static void Register();
};

}  // namespace Engine
