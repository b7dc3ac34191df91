#pragma once
#include <cstdint>
#include <unordered_map>

#include "engine/render/Gl.h"

#include "engine/render/GlProgram.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

// Draws a UI draw list over the whole screen, back to front: rounded rectangles (corners
// cut in the fragment shader) tinted by their colour, optionally textured. Textures are kept
// by image id and uploaded again when the image's version changes.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Returns how many draw calls it made.
    int Draw(const UiDrawList& list, int screenWidth, int screenHeight);
    size_t cachedTextures() const { return _textures.size(); }
    int uploads() const { return _uploads; }

private:
    struct Texture {
        GLuint name = 0;
        uint64_t version = 0;
        int64_t lastUsed = 0;
    };
    GLuint TextureFor(const UiImage& image);

    GlProgram _program;
    GLuint _vao = 0, _vbo = 0;
    std::unordered_map<uint64_t, Texture> _textures;
    int64_t _frame = 0;
    int _uploads = 0;
};

}  // namespace Engine
