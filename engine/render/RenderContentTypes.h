#pragma once

namespace Engine {

// Registers the renderer's content types with the type registry: MeshRenderer (with its
// Material), Camera, CameraFollow, Light, WaterRenderer, HighlightEffect and ParticleSystem (with bursts and
// over-life keys), and the PrimitiveType, CameraClearFlags, ParticleShape and ParticleLook kinds.
// Safe to call more than once; the components' own sources call it during static
// initialisation.
//
// In content: {"type": "MeshRenderer", "fields": {"mesh": "Wedge", "material": {"color": [0.9, 0.6, 0.4, 1]}}}.
struct RenderContentTypes {
    static void Register();
};

}  // namespace Engine
