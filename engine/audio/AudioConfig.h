#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

enum class AudioChannelKind { SoundEffects, Ambient };

// The volume settings: master scales both channels.
enum class AudioVolume { Master, SoundEffects, Ambient };

// Which clock a voice's fades run on: scaled game time stops with a paused game, unscaled does not.
enum class AudioUpdateMode { Scaled, Unscaled };

// How one voice plays.
struct AudioConfig {
    // 0-1 for normal use; above 1 is allowed (loud hits) and is limited only by the device.
    float volume = 1.0f;
    float pitch = 1.0f;
    // The played pitch is drawn uniformly from [pitch - pitchVariation, pitch + pitchVariation].
    float pitchVariation = 0.0f;
    // Seconds from silence to `volume`. On the ambient channel, replaying a clip that already
    // plays moves its volume to the new one over this time.
    float fadeIn = 0.0f;
    // 0: heard the same everywhere; 1: panned and attenuated from the source's position.
    float spatialBlend = 0.0f;
    AudioUpdateMode updateMode = AudioUpdateMode::Scaled;
    // The object the sound belongs to: its position places the sound, and stops can name it.
    // The sound plays on when its source is destroyed, from where the source was last seen.
    ObjectRef<GameObject> source;
    // Ambient voices always loop.
    bool loop = false;
    // Distance attenuation of placed sounds: full volume up to minDistance, then falling with
    // 1 / distance, silent beyond maxDistance.
    float minDistance = 1.0f;
    float maxDistance = 50.0f;
};

}  // namespace Engine
