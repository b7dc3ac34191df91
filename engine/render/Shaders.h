/*
 * Declares the shader texts as constant pointers defined in Shaders.cpp, so editing GLSL does not
 * touch this header. Vertex and fragment names pair up, except FlatFragment, which runs with
 * ShadowVertex.
 */
#pragma once

namespace Engine {

// GLSL ES 3.00 sources of the renderer's programs.
struct Shaders {
    static const char* const LitVertex;
    static const char* const LitFragment;
    static const char* const ShadowVertex;
    static const char* const ShadowFragment;
    static const char* const FlatFragment;
    static const char* const WaterVertex;
    static const char* const WaterFragment;
    static const char* const SkyVertex;
    static const char* const SkyFragment;
    static const char* const ParticleVertex;
    static const char* const ParticleFragment;
    static const char* const UiVertex;
    static const char* const UiFragment;
};

}  // namespace Engine
