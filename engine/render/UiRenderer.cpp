/*
 * Draws the quads of a UI list in list order, one draw call each, over the viewport it is given.
 * Draw sets the state once, then walks the quads, changing scissor and texture only when needed,
 * and asks TextureFor for the GL texture of an image. The textures live in a cache that Draw's
 * frame counter ages. Afterwards depth testing and depth writes are on, and blending, scissor and
 * culling are off. A GL context must be current throughout, destruction included.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shaders.h"

namespace Engine {

UiRenderer::UiRenderer() : _program("ui", Shaders::UiVertex, Shaders::UiFragment) {
    // Two triangles of a unit square; the vertex shader stretches them to each quad's rectangle,
    // so this buffer never changes.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
    for (auto& [id, t] : _textures) glDeleteTextures(1, &t.name);
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
}

// A new id creates an entry with name 0, which forces the first upload. The use is stamped before
// the early return, so a cached image does not age out while it is drawn. After an upload the
// texture is left bound on the active unit.
GLuint UiRenderer::TextureFor(const UiImage& image) {
    Texture& t = _textures[image.id];
    t.lastUsed = _frame;
    if (t.name && t.version == image.version) return t.name;
    if (!t.name) glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool sized = image.width > 0 && image.height > 0 &&
                       image.rgba.size() >= static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    // A malformed image draws as one clear texel rather than reading past its pixels.
    const uint8_t clear[4] = {0, 0, 0, 0};
    // The whole store is specified again, not updated in place, because a new version may have
    // another size.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sized ? image.width : 1, sized ? image.height : 1, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, sized ? image.rgba.data() : clear);
    // There is one level only, and the default minifying filter expects mipmaps, which would leave
    // the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.version = image.version;
    ++_uploads;
    return t.name;
}

int UiRenderer::Draw(const UiDrawList& list, int screenWidth, int screenHeight) {
    ++_frame;
    int draws = 0;
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE as its source factor so an opaque target stays opaque: 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program.Use();
    _program.Set("uScreen", glm::vec2(static_cast<float>(screenWidth), static_cast<float>(screenHeight)));
    _program.Set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint bound = 0;  // binding again what is bound is a call a browser pays for all the same
    glBindVertexArray(_vao);
    bool scissor = false;
    for (const UiQuad& q : list.quads) {
        // Skipped before TextureFor, so an image that is only on invisible quads uploads nothing
        // and ages out.
        if (q.rect.z <= 0.0f || q.rect.w <= 0.0f || q.color.a <= 0.0f) continue;
        if (q.clipped()) {
            // The clip holds two corners, not a size. Rounding goes outwards so partly covered
            // pixels stay: 10.4 to 20.2 becomes 10 to 21, a width of 11. Limiting it to the screen
            // first also keeps the size given to glScissor positive.
            const int x0 = static_cast<int>(std::floor(std::max(q.clip.x, 0.0f)));
            const int y0 = static_cast<int>(std::floor(std::max(q.clip.y, 0.0f)));
            const int x1 = static_cast<int>(std::ceil(std::min(q.clip.z, static_cast<float>(screenWidth))));
            const int y1 = static_cast<int>(std::ceil(std::min(q.clip.w, static_cast<float>(screenHeight))));
            if (x1 <= x0 || y1 <= y0) continue;
            if (!scissor) glEnable(GL_SCISSOR_TEST);
            scissor = true;
            glScissor(x0, y0, x1 - x0, y1 - y0);
        } else if (scissor) {
            glDisable(GL_SCISSOR_TEST);
            scissor = false;
        }
        _program.Set("uRect", q.rect);
        _program.Set("uUv", q.uv);
        _program.Set("uColor", q.color);
        _program.Set("uSize", glm::vec2(q.rect.z, q.rect.w));
        _program.Set("uRadius", q.cornerRadius);
        // Nothing is sampled without an image, but the unit must not hold the shadow map (a depth
        // texture compared on read) either: WebGL drops a draw whose sampler does not fit its texture.
        const GLuint texture = q.image ? TextureFor(*q.image) : 0;
        // TextureFor may already have bound this texture for an upload; binding it here as well
        // keeps `bound` in step with GL.
        if (texture != bound) {
            glBindTexture(GL_TEXTURE_2D, texture);
            bound = texture;
        }
        _program.Set("uTextured", q.image ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++draws;
    }
    // A scissor left on would also clip later clears.
    if (scissor) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    // Images not drawn for a while are let go.
    for (auto it = _textures.begin(); it != _textures.end();) {
        // Age is counted in calls to Draw: an image last drawn in call 100 goes in call 401.
        // Erasing returns the next entry, so the loop steps on only in the other branch.
        if (_frame - it->second.lastUsed > 300) {
            glDeleteTextures(1, &it->second.name);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
    return draws;
}

}  // namespace Engine
