/*
 * Draws one frame of a 3D scene with OpenGL, building on what earlier frames left behind. Render
 * gathers the active renderers, sorts them into single draws and merged batches, refreshes the
 * shadow map if its inputs changed, then draws each camera in turn. Gather must run before
 * BuildDraws, and BuildDraws before the shadow and camera passes, because the draws point into the
 * item and batch containers. Frame counters and content hashes decide what may be kept. GL state
 * such as the depth mask, face culling and the program in use is shared by the drawing methods, so
 * each relies on what its caller has set.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/WaterRenderer.h"

namespace Engine {

namespace {

// The shaders' gamma: 2, so that going back is one square root.
glm::vec3 Linear(const glm::vec3& c) { return glm::max(c, glm::vec3(0.0f)) * glm::max(c, glm::vec3(0.0f)); }

// A box of 1 x 1 x 1 whose sides are cut into columns along X, so that the wavy top edge
// of the front face follows the surface.
MeshData WaterBox() {
    MeshData m;
    const int columns = 64, rows = 4;
    const float h = 0.5f;
    // Maps column i to -0.5..0.5: x(0) = -0.5, x(16) = -0.25 and x(64) = 0.5. z does the same over
    // 4 rows, so the box is centred on the origin and can be scaled straight to the water's size.
    auto x = [&](int i) { return -h + static_cast<float>(i) / static_cast<float>(columns); };
    auto z = [&](int j) { return -h + static_cast<float>(j) / static_cast<float>(rows); };
    for (int i = 0; i < columns; ++i) {
        m.Quad({x(i), -h, -h}, {x(i), h, -h}, {x(i + 1), h, -h}, {x(i + 1), -h, -h});  // front, facing -Z
        m.Quad({x(i + 1), -h, h}, {x(i + 1), h, h}, {x(i), h, h}, {x(i), -h, h});      // back
        for (int j = 0; j < rows; ++j)
            m.Quad({x(i), h, z(j)}, {x(i), h, z(j + 1)}, {x(i + 1), h, z(j + 1)}, {x(i + 1), h, z(j)});
    }
    // The end faces are cut at the same z steps as the top, so their upper edges share its
    // vertices and no gap opens when the surface moves.
    for (int j = 0; j < rows; ++j) {
        m.Quad({-h, -h, z(j + 1)}, {-h, h, z(j + 1)}, {-h, h, z(j)}, {-h, -h, z(j)});
        m.Quad({h, -h, z(j)}, {h, h, z(j)}, {h, h, z(j + 1)}, {h, -h, z(j + 1)});
    }
    m.Quad({-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    m.ComputeBounds();
    return m;
}

// Triangles are wound so that cross(b - a, c - a) points outwards; drawn through a left-handed
// view they turn clockwise on screen. A mirroring transform turns them back.
// Nothing draws with the stencil, but a depth buffer that holds one clears at memory speed only
// when both go together (a depth-only clear keeps the stencil bits: a masked write per pixel on a
// software rasteriser, a fifth of its frame at 1080p).
constexpr GLbitfield DepthClear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;

// Open shapes have no far side: both of their faces cast.
bool Closed(const MeshRenderer& r) {
    // Custom meshes count as open because nothing here tells whether they enclose a volume. The
    // result is also part of the batch key, as one draw call has one culling state.
    return !r.customMesh && r.mesh != PrimitiveType::Plane && r.mesh != PrimitiveType::Quad;
}

// A negative determinant means an odd number of mirrored axes: scale (-1, 1, 1) gives -1 and flips
// the winding, while (-1, -1, 1) gives +1 and keeps it.
void FrontFaceFor(const glm::mat4& model) { glFrontFace(glm::determinant(glm::mat3(model)) < 0.0f ? GL_CCW : GL_CW); }

}  // namespace

std::string RenderStats::Summary() const {
    // drawCalls already contains shadowDraws, so only the UI's are added: 145 draws, 60 of them
    // shadow, with 25 for the UI print as "draws 170 (shadow 60, UI 25)".
    return fmt::format("renderers {}, draws {} (shadow {}, UI {}), uniforms {}, triangles {:.1f}k", renderers,
                       drawCalls + uiDraws, shadowDraws, uiDraws, uniformCalls,
                       static_cast<double>(triangles) / 1000.0);
}

// Compiling programs and uploading the water box need a current GL context at construction. The
// outline program shares the shadow pass's vertex shader, which is why both take a single uMVP.
SceneRenderer::SceneRenderer()
    : _lit("lit", Shaders::LitVertex, Shaders::LitFragment),
      _shadow("shadow", Shaders::ShadowVertex, Shaders::ShadowFragment),
      _flat("outline", Shaders::ShadowVertex, Shaders::FlatFragment),
      _water("water", Shaders::WaterVertex, Shaders::WaterFragment),
      _waterMesh(std::make_unique<GpuMesh>(WaterBox())) {}

SceneRenderer::~SceneRenderer() = default;

// Uploads a mesh the first time its address is seen and returns the same GpuMesh from then on, so
// this does not upload again when a MeshData is edited in place. The data must not be null. The
// entry's shared_ptr stops the address from being reused by another mesh while it serves as the
// key.
GpuMesh& SceneRenderer::MeshFor(const std::shared_ptr<const MeshData>& data) {
    MeshEntry& e = _meshes[data.get()];
    if (!e.gpu) {
        e.data = data;
        e.gpu = std::make_unique<GpuMesh>(*data);
    }
    e.lastUsed = _frame;
    return *e.gpu;
}

// Rebuilds the frame's lists from the scene and works out how long each renderer has kept its
// pose. The raw pointers put into _items hold for this frame only.
void SceneRenderer::Gather(Scene& scene) {
    _items.clear();
    _waters.clear();
    _systems.clear();
    _lights = scene.FindObjectsOfType<Light>();
    // emplace keeps the first entry, so a renderer reached by two active effects takes the one
    // found first.
    std::unordered_map<const MeshRenderer*, const HighlightEffect*> highlighted;
    for (HighlightEffect* h : scene.FindObjectsOfType<HighlightEffect>())
        if (h->isActiveAndEnabled() && h->IsHighlighted())
            for (MeshRenderer* r : h->gameObject()->GetComponentsInChildren<MeshRenderer>()) highlighted.emplace(r, h);
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        // Fully faded out (a collected star at the end of its tween) is nothing to draw.
        if (!r->isActiveAndEnabled() || r->material.color.a <= 0.0f) continue;
        auto it = highlighted.find(r);
        const std::shared_ptr<const MeshData> data = r->meshData();
        // Marks the mesh as used in this frame, which keeps the raw data pointer stored in the
        // item valid after the local shared_ptr is gone.
        GpuMesh* mesh = &MeshFor(data);
        const Transform* t = r->transform();
        const glm::mat4 model = t->localToWorldMatrix();
        const glm::mat4 local = t->localToParentMatrix();
        // A renderer met for the first time starts at 0 frames. With StillFrames at 30, it counts
        // as still from its 31st unchanged frame in a row.
        auto [entry, added] = _tracks.try_emplace(r, Track{model, local, t->parent(), mesh, 0, 0, _frame});
        Track& k = entry->second;
        if (!added) {
            const bool same = k.mesh == mesh && k.seen == _frame - 1;
            // The comparison is exact, so the slightest change of the matrix starts the count
            // again.
            k.frames = same && k.model == model ? k.frames + 1 : 0;
            // Counted apart from the world pose: a wheel cap fixed to a moving body changes its
            // model each frame but not its local matrix, so it is held without being still. A new
            // parent resets this count even if the local matrix is equal.
            k.heldFrames = same && k.local == local && k.parent == t->parent() ? k.heldFrames + 1 : 0;
        }
        k.model = model;
        k.local = local;
        k.parent = t->parent();
        k.mesh = mesh;
        k.seen = _frame;
        // With reuse off both flags are false, so BuildDraws makes no batches and ShadowPass
        // treats each caster as moving.
        _items.push_back({r, mesh, data.get(), model, it == highlighted.end() ? nullptr : it->second,
                          reuse && k.frames >= StillFrames, reuse && k.heldFrames >= StillFrames, local});
    }
    // Whoever missed this frame loses its track and must earn its stillness anew on return. It
    // also keeps keys of destroyed renderers from piling up.
    std::erase_if(_tracks, [&](const auto& kv) { return kv.second.seen != _frame; });
    for (WaterRenderer* w : scene.FindObjectsOfType<WaterRenderer>())
        if (w->isActiveAndEnabled()) _waters.push_back(w);
    for (ParticleSystem* p : scene.FindObjectsOfType<ParticleSystem>())
        if (p->isActiveAndEnabled() && p->particleCount() > 0) _systems.push_back(p);
    // Meshes nobody drew for a while (custom meshes of destroyed objects) are let go.
    std::erase_if(_meshes, [&](const auto& kv) { return _frame - kv.second.lastUsed > 600; });
}

namespace {
// Folds bytes into a running hash; unsigned overflow wraps, and the order of calls matters. It
// sees raw bytes, so 0.0f and -0.0f differ although they compare equal, and a type with padding
// would bring in undefined bytes.
uint64_t Mix(uint64_t key, const void* data, size_t bytes) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) key = (key ^ b[i]) * 1099511628211ull;
    return key;
}
constexpr uint64_t MixStart = 1469598103934665603ull;
}  // namespace

// Fills _draws with singles and batches. The entries point into _items and _batches, so neither
// may be changed until the frame is drawn; map nodes stay put when others are added or erased.
void SceneRenderer::BuildDraws(const Camera* camera) {
    _draws.clear();
    _members.clear();
    std::map<BatchKey, std::vector<size_t>> groups;
    auto single = [&](const Item& item) {
        const MeshRenderer& r = *item.renderer;
        uint64_t shape = Mix(MixStart, &item.model, sizeof item.model);
        shape = Mix(shape, &item.mesh, sizeof item.mesh);
        _draws.push_back({&item, nullptr, item.model, r.gameObject()->layer(), r.castShadows, r.receiveShadows,
                          Closed(r), item.still, shape, 0, 0});
    };
    for (size_t i = 0; i < _items.size(); ++i) {
        const Item& item = _items[i];
        const MeshRenderer& r = *item.renderer;
        // What looks different from its batch (a tint, an outline, see-through, over the rest) or
        // moves on its own is drawn alone.
        const bool alike = !item.highlight && !r.drawOnTop && r.material.color.a == 1.0f;
        const Transform* parent = r.transform()->parent();
        // Still in the world wins over held in a parent. A held renderer needs a parent, since
        // that parent's matrix is what moves the batch.
        if (!alike || !(item.still || (item.held && parent))) {
            single(item);
            continue;
        }
        // One draw call has one layer and one set of shadow and culling flags, so these split
        // groups: of ten still renderers on a layer, two of which cast no shadow, eight and two
        // are merged.
        groups[{item.still ? nullptr : parent, r.gameObject()->layer(), r.castShadows, r.receiveShadows, Closed(r)}]
            .push_back(i);
    }
    std::vector<MeshBatch::Part> parts;
    for (auto& [key, members] : groups) {
        // Merging one renderer saves no call, so it is drawn from its own mesh. A group is created
        // by its first push_back, so front() exists.
        if (members.size() < 2) {
            single(_items[members.front()]);
            continue;
        }
        // Still ones near to far as the first camera sees them, as they would be drawn on their
        // own: fewer hidden pixels shaded. (Their order changes only when the camera turns; the
        // parts of a moving body keep theirs, or each turn of the body would rebuild it.)
        if (camera && !key.anchor) {
            const glm::vec3 camPos = camera->transform()->position(), camFwd = camera->transform()->forward();
            auto depth = [&](size_t i) { return glm::dot(glm::vec3(_items[i].model[3]) - camPos, camFwd); };
            // The content hash depends on order, so a changed order rebuilds the batch. The stable
            // sort keeps equal depths in place and avoids rebuilds for ties.
            std::stable_sort(members.begin(), members.end(), [&](size_t a, size_t b) { return depth(a) < depth(b); });
        }
        // Covers what is baked into the merged mesh. Anything new that goes into a Part must be
        // mixed in here as well, or the batch keeps its old value when that changes.
        uint64_t content = MixStart;
        for (size_t i : members) {
            const Item& item = _items[i];
            const Material& m = item.renderer->material;
            // For a moving parent the place is taken relative to it, so its motion leaves the hash
            // alone and only the draw's model matrix changes.
            const glm::mat4& place = key.anchor ? item.local : item.model;
            content = Mix(content, &item.renderer, sizeof item.renderer);
            content = Mix(content, &item.data, sizeof item.data);
            content = Mix(content, &place, sizeof place);
            content = Mix(content, &m.color, sizeof m.color);
            content = Mix(content, &m.emissive, sizeof m.emissive);
            content = Mix(content, &m.smoothness, sizeof m.smoothness);
        }
        Batch& batch = _batches[key];
        batch.lastUsed = _frame;
        if (!batch.mesh || batch.content != content) {
            parts.clear();
            for (size_t i : members) {
                const Item& item = _items[i];
                const Material& m = item.renderer->material;
                parts.push_back({item.data, key.anchor ? item.local : item.model,
                                 glm::vec4(Linear(glm::vec3(m.color)), m.smoothness), Linear(m.emissive)});
            }
            if (!batch.mesh) batch.mesh = std::make_unique<MeshBatch>();
            batch.mesh->Build(parts);
            batch.content = content;
            ++_stats.batchBuilds;
        }
        // Still parts are baked in world space and need no further transform; those of a moving
        // parent are carried by its current matrix.
        const glm::mat4 model = key.anchor ? key.anchor->localToWorldMatrix() : glm::mat4(1.0f);
        uint64_t shape = Mix(content, &model, sizeof model);
        const Batch* address = &batch;
        shape = Mix(shape, &address, sizeof address);
        // Must come before the insert below, as first is the size of _members before this batch's
        // own. Groups of 3 and 2 get first 0, count 3 and first 3, count 2.
        _draws.push_back({nullptr, &batch, model, key.layer, key.castShadows, key.receiveShadows, key.closed,
                          key.anchor == nullptr, shape, _members.size(), members.size()});
        _members.insert(_members.end(), members.begin(), members.end());
    }
    // A batch not used in this frame is freed at once, so no key keeps the address of a parent
    // that has since gone.
    std::erase_if(_batches, [&](const auto& kv) { return kv.second.lastUsed != _frame; });
}

// Redraws the shadow map if needed. On an early return before _shadowsOn is set, the lit shader is
// told to ignore the map, whatever it still holds.
void SceneRenderer::ShadowPass() {
    _shadowsOn = false;
    Light* light = nullptr;
    // Render picks its light by the same rule, the first active one. The two must agree, or the
    // shadows would not match the direction of the light.
    for (Light* l : _lights)
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    if (!light || !light->shadows) return;
    // Starts inside out, so the first caster's bounds replace both corners.
    glm::vec3 lo(1e30f), hi(-1e30f);
    int casters = 0;
    for (const Item& item : _items) {
        if (!item.renderer->castShadows) continue;
        auto [a, b] = item.renderer->WorldBounds();
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
        ++casters;
    }
    for (WaterRenderer* w : _waters) {
        // Water receives shadows on its bed only through what lies in it; include it so the map covers it.
        const glm::vec3 half = w->size * w->transform()->lossyScale() * 0.5f;
        lo = glm::min(lo, w->transform()->position() - half);
        hi = glm::max(hi, w->transform()->position() + half);
    }
    if (casters == 0) return;
    // The centre is fixed before either side is cut, so both are cut about the same point. With a
    // shadowDistance of 40, x from -100 to 60 has its centre at -20 and shrinks to -40..0.
    const glm::vec3 centre = (lo + hi) * 0.5f, reach(RenderSettings::Current().shadowDistance * 0.5f);
    lo = glm::max(lo, centre - reach);
    hi = glm::min(hi, centre + reach);
    const int res = std::clamp(RenderSettings::Current().shadowResolution, 256, 4096);
    if (!_shadowMap || _shadowMap->size() != res) {
        // A new map holds nothing yet, so the keys are cleared to force a redraw, and the still
        // map is dropped to be made again at the new size.
        _shadowMap = std::make_unique<ShadowMap>(res);
        _stillMap.reset();
        _shadowKey = _stillKey = 0;
    }
    const glm::vec3 dir = light->direction();
    _lightViewProj = ShadowMap::FitLight(dir, lo, hi);
    _stats.shadowCasters = casters;
    _shadowsOn = true;
    // The map only changes when a caster or the light moves; a still scene reuses it. Of a
    // moving one, the casters that stand still are drawn once into a map of their own.
    uint64_t stillKey = Mix(MixStart, &_lightViewProj, sizeof _lightViewProj), movingKey = MixStart;
    int still = 0, moving = 0;
    for (const Draw& draw : _draws) {
        if (!draw.castShadows) continue;
        uint64_t& key = draw.still ? stillKey : movingKey;
        key = Mix(key, &draw.shape, sizeof draw.shape);
        key = Mix(key, &draw.closed, sizeof draw.closed);
        ++(draw.still ? still : moving);
    }
    // Makes the moving key stand for the whole map, so one comparison answers for both kinds of
    // caster.
    movingKey = Mix(movingKey, &stillKey, sizeof stillKey);
    // Returns with _shadowsOn true, so the map of an earlier frame is sampled. shadowCasters still
    // counts the casters then, while shadowDraws stays 0.
    if (movingKey == _shadowKey) return;
    _shadowKey = movingKey;
    _shadow.Use();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Only the faces turned away from the light: half the fill of a closed mesh, and the
    // depth kept is the far side, so lit faces do not shadow themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more so on slopes, against surfaces
    // shadowing themselves.
    glPolygonOffset(1.0f, 1.0f);
    // The second map pays off only with both kinds present. The still casters are redrawn when
    // their key changes; the moving ones are drawn over a copy of them.
    if (moving > 0 && still > 0) {
        if (!_stillMap) _stillMap = std::make_unique<ShadowMap>(res);
        if (stillKey != _stillKey) {
            _stillKey = stillKey;
            _stillMap->BeginPass();
            DrawCasters(true);
        }
        _shadowMap->BeginPass(_stillMap.get());
        DrawCasters(false);
    } else {
        _shadowMap->BeginPass();
        // Only one kind of caster exists here, so a single call covers them all.
        DrawCasters(moving > 0 ? false : true);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
}

// Expects the shadow program, target and polygon offset to be set by ShadowPass. It may leave
// culling off after an open shape; DrawCamera turns it on again.
void SceneRenderer::DrawCasters(bool still) {
    for (const Draw& draw : _draws) {
        if (!draw.castShadows || draw.still != still) continue;
        _shadow.Set("uMVP", _lightViewProj * draw.model);
        FrontFaceFor(draw.model);
        draw.closed ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        if (draw.batch) {
            draw.batch->mesh->Draw();
            _stats.triangles += draw.batch->mesh->indexCount() / 3;
        } else {
            draw.item->mesh->Draw();
            _stats.triangles += draw.item->mesh->indexCount() / 3;
        }
        ++_stats.drawCalls;
        ++_stats.shadowDraws;
    }
}

void SceneRenderer::Render(Scene& scene, const std::vector<Camera*>& cameras, double seconds, double unscaledSeconds,
                           GLuint target) {
    // Comes first because the tracks, meshes and batches compare their marks with this number.
    ++_frame;
    _unscaled = unscaledSeconds;
    _stats = {};
    const int64_t uniformsBefore = GlProgram::uniformCalls;
    // The result is dropped: this call only sets the mark from which the gather time is measured.
    if (timePasses) PassMs();
    Gather(scene);
    _stats.renderers = static_cast<int>(_items.size());
    // Batches are built once per frame, so their inner order follows the first camera only.
    // Without cameras they keep the scene's order.
    BuildDraws(cameras.empty() ? nullptr : cameras.front());
    if (timePasses) _stats.gatherMs = PassMs();
    ShadowPass();
    if (timePasses) _stats.shadowMs = PassMs();
    glBindFramebuffer(GL_FRAMEBUFFER, target);

    // Per-frame light and ambient, shared by every camera.
    Light* light = nullptr;
    for (Light* l : _lights)
        if (l->isActiveAndEnabled()) {
            light = l;
            break;
        }
    _lit.Use();
    const glm::vec3 lightDir = light ? light->direction() : glm::vec3(0, -1, 0);
    // The colour is squared before the intensity is applied: 0.5 at intensity 2 gives 0.25 * 2 =
    // 0.5.
    const glm::vec3 lightColor = light ? Linear(light->color) * light->intensity : glm::vec3(0.0f);
    _lit.Set("uLightDir", lightDir);
    _lit.Set("uLightColor", lightColor);
    _lit.Set("uShadowStrength", light ? light->shadowStrength : 0.0f);
    _lit.Set("uShadowBias", light ? light->shadowBias : 0.0f);
    _lit.Set("uLightViewProj", _lightViewProj);
    _lit.Set("uAmbSky", Linear(RenderSettings::Current().ambientSkyColor) * RenderSettings::Current().ambientIntensity);
    _lit.Set("uAmbGround",
             Linear(RenderSettings::Current().ambientGroundColor) * RenderSettings::Current().ambientIntensity);
    _lit.Set("uRim", RenderSettings::Current().rimStrength);
    _lit.Set("uShadowMap", 0);
    if (_shadowMap) _lit.Set("uShadowTexel", glm::vec2(1.0f / static_cast<float>(_shadowMap->size())));
    _water.Use();
    _water.Set("uLightDir", lightDir);
    // Light and water colours go to this program as stored, not squared like those of the lit one.
    _water.Set("uLightColor", light ? light->color * light->intensity : glm::vec3(0.0f));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _shadowMap ? _shadowMap->texture() : 0);

    for (Camera* camera : cameras) {
        DrawCamera(*camera, seconds);
        ++_stats.cameras;
        // DrawCamera marks its passes up to the particles, so what remains on its return is the
        // on-top pass.
        if (timePasses) _stats.onTopMs += PassMs();
    }
    // Counted once per frame, not per camera, and regardless of culling masks.
    for (ParticleSystem* p : _systems) _stats.particles += static_cast<int>(p->particleCount());
    _stats.uniformCalls = GlProgram::uniformCalls - uniformsBefore;
    // Puts scissor, winding and culling back to GL's defaults for whatever draws next.
    glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::DrawCamera(Camera& camera, double seconds) {
    const glm::ivec4 r = camera.pixelRect();
    glViewport(r.x, r.y, r.z, r.w);
    glScissor(r.x, r.y, r.z, r.w);
    // glClear ignores the viewport but obeys the scissor, so without this a camera with a partial
    // rectangle would wipe the others' pictures.
    glEnable(GL_SCISSOR_TEST);
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 viewProj = camera.projectionMatrix() * view;
    _currentViewProj = viewProj;
    // glClear leaves depth untouched while the depth mask is off, so it must be on before the
    // clears below.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            // Colour is not cleared: the sky is drawn further down, after the opaque meshes and
            // outlines.
            glClear(DepthClear);
            break;
        case CameraClearFlags::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b,
                         camera.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | DepthClear);
            break;
        case CameraClearFlags::DepthOnly:
            glClear(DepthClear);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    const glm::vec3 camPos = camera.transform()->position(), camFwd = camera.transform()->forward();
    _lit.Use();
    _lit.Set("uViewProj", viewProj);
    _lit.Set("uCamPos", camPos);
    _lit.Set("uCamForward", camFwd);
    _lit.Set("uOrtho", camera.orthographic ? 1 : 0);
    _flat.Use();
    _water.Use();
    _water.Set("uViewProj", viewProj);
    _water.Set("uCamPos", camPos);
    _water.Set("uCamForward", camFwd);
    _water.Set("uOrtho", camera.orthographic ? 1 : 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    // Opaque, then outlines of highlighted objects, then see-through surfaces far to near.
    struct Clear {
        // Distance along the camera's forward axis, not in a straight line: with the camera at the
        // origin facing +Z, a point at (3, 0, 4) has depth 4, not 5.
        float depth;
        const Item* item;
        WaterRenderer* water;
        const Draw* draw = nullptr;
    };
    std::vector<Clear> seeThrough, opaque;
    std::vector<const Item*> onTop;
    auto depthOfItem = [&](const Item& item) { return glm::dot(glm::vec3(item.model[3]) - camPos, camFwd); };
    for (const Draw& draw : _draws) {
        if (!camera.cullingMask.Contains(draw.layer)) continue;
        if (draw.batch) {
            // A batch goes where its nearest member would.
            float depth = 1e30f;
            for (size_t k = draw.first; k < draw.first + draw.count; ++k)
                depth = std::min(depth, depthOfItem(_items[_members[k]]));
            opaque.push_back({depth, nullptr, nullptr, &draw});
            continue;
        }
        const Item& item = *draw.item;
        if (item.renderer->drawOnTop) {
            onTop.push_back(&item);
            continue;
        }
        (item.renderer->material.transparent() ? seeThrough : opaque).push_back({depthOfItem(item), &item, nullptr});
    }
    // Near to far, so that hidden surfaces fail the depth test before they are shaded.
    std::stable_sort(opaque.begin(), opaque.end(), [](const Clear& a, const Clear& b) { return a.depth < b.depth; });
    _lit.Use();
    for (const Clear& c : opaque) c.draw ? DrawBatch(*c.draw) : DrawLit(*c.item);
    bool outlines = false;
    for (const Item& item : _items) {
        // On-top renderers are left out here and get their outlines at the end, against their own
        // depth buffer.
        if (!item.highlight || !item.highlight->outline || item.renderer->drawOnTop) continue;
        if (!camera.cullingMask.Contains(item.renderer->gameObject()->layer())) continue;
        if (!outlines) {
            _flat.Use();
            _flat.Set("uColor", glm::vec4(item.highlight->color, 1.0f));
            glCullFace(GL_FRONT);
            outlines = true;
        }
        DrawOutline(item);
    }
    if (outlines) glCullFace(GL_BACK);
    if (camera.clearFlags == CameraClearFlags::Skybox) {
        _sky.Draw(camera);
        ++_stats.drawCalls;
        glEnable(GL_CULL_FACE);
    }
    if (timePasses) _stats.opaqueMs += PassMs();

    for (WaterRenderer* w : _waters)
        if (camera.cullingMask.Contains(w->gameObject()->layer()))
            seeThrough.push_back({glm::dot(w->transform()->position() - camPos, camFwd), nullptr, w});
    // Blending depends on what is already there, so far surfaces go first. At equal depth a mesh
    // precedes water, since the waters were added last.
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [](const Clear& a, const Clear& b) { return a.depth > b.depth; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const Clear& c : seeThrough) {
        if (c.item) {
            // Set for each mesh because DrawWater in between switches to the water program.
            _lit.Use();
            DrawLit(*c.item);
        } else {
            DrawWater(*c.water, seconds);
        }
    }
    if (timePasses) _stats.seeThroughMs += PassMs();

    std::vector<ParticleSystem*> visible;
    for (ParticleSystem* p : _systems)
        if (camera.cullingMask.Contains(p->gameObject()->layer())) visible.push_back(p);
    // Blended systems far to near, then the glowing (additive) ones over them: fire stays
    // bright in front of its own smoke.
    auto depthOf = [&](const ParticleSystem* p) { return glm::dot(p->transform()->position() - camPos, camFwd); };
    std::stable_sort(visible.begin(), visible.end(), [&](const ParticleSystem* a, const ParticleSystem* b) {
        // When the two differ, a goes first exactly if b is the additive one; depth decides only
        // within a kind.
        if (a->additive != b->additive) return b->additive;
        return depthOf(a) > depthOf(b);
    });
    _particles.Draw(visible, viewProj, view);
    _stats.drawCalls += static_cast<int>(visible.size());
    if (timePasses) _stats.particlesMs += PassMs();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    // On top: a depth buffer of their own, so they hide only each other.
    if (!onTop.empty()) {
        glClear(DepthClear);
        _lit.Use();
        for (const Item* item : onTop) DrawLit(*item);
        bool outlined = false;
        for (const Item* item : onTop) {
            if (!item->highlight || !item->highlight->outline) continue;
            if (!outlined) {
                _flat.Use();
                _flat.Set("uColor", glm::vec4(item->highlight->color, 1.0f));
                glCullFace(GL_FRONT);
                outlined = true;
            }
            DrawOutline(*item);
        }
        if (outlined) glCullFace(GL_BACK);
    }
}

// Needs the lit program in use. Colour, emission and smoothness were baked into the merged mesh by
// BuildDraws, and highlighted renderers are never batched, so the tint is zero.
void SceneRenderer::DrawBatch(const Draw& draw) {
    _lit.Set("uBatched", 1);
    _lit.Set("uModel", draw.model);
    // The inverse transpose keeps normals upright under uneven scale: for a scale of (2, 1, 1) it
    // scales them by (0.5, 1, 1).
    _lit.Set("uNormalMat", glm::transpose(glm::inverse(glm::mat3(draw.model))));
    _lit.Set("uColor", glm::vec4(1.0f));
    _lit.Set("uShadowOn", _shadowsOn && draw.receiveShadows ? 1 : 0);
    _lit.Set("uTint", glm::vec4(0.0f));
    FrontFaceFor(draw.model);
    draw.batch->mesh->Draw();
    ++_stats.drawCalls;
    _stats.triangles += draw.batch->mesh->indexCount() / 3;
}

void SceneRenderer::DrawLit(const Item& item) {
    const Material& m = item.renderer->material;
    _lit.Set("uBatched", 0);
    _lit.Set("uModel", item.model);
    _lit.Set("uNormalMat", glm::transpose(glm::inverse(glm::mat3(item.model))));
    _lit.Set("uColor", m.color);
    _lit.Set("uAlbedo", Linear(glm::vec3(m.color)));
    _lit.Set("uEmissive", Linear(m.emissive));
    _lit.Set("uSmoothness", m.smoothness);
    _lit.Set("uShadowOn", _shadowsOn && item.renderer->receiveShadows ? 1 : 0);
    if (item.highlight)
        _lit.Set("uTint", glm::vec4(Linear(item.highlight->color), item.highlight->TintAt(_unscaled)));
    else
        _lit.Set("uTint", glm::vec4(0.0f));
    // See-through meshes are tested against depth but do not write it, so they cannot hide what is
    // blended after them.
    if (m.transparent()) glDepthMask(GL_FALSE);
    FrontFaceFor(item.model);
    item.mesh->Draw();
    if (m.transparent()) glDepthMask(GL_TRUE);
    ++_stats.drawCalls;
    _stats.triangles += item.mesh->indexCount() / 3;
}

// Relies on _currentViewProj from DrawCamera, and on the flat program and front-face culling set
// by the caller.
void SceneRenderer::DrawOutline(const Item& item) {
    // The mesh grown by the outline width on every side, back faces only: it shows as a rim
    // around the silhouette.
    const auto data = item.renderer->meshData();
    const glm::vec3 extent = glm::max(data->boundsMax - data->boundsMin, glm::vec3(1e-4f));
    const glm::vec3 centre = (data->boundsMax + data->boundsMin) * 0.5f;
    const glm::vec3 worldExtent = extent * item.renderer->transform()->lossyScale();
    // Turns a width in world units into a scale per axis: an extent of 2 and a width of 0.05 give
    // 1 + 0.1 / 2 = 1.05, which adds 0.05 on each side. abs handles mirrored scales, and the floor
    // avoids dividing by zero on flat meshes.
    const glm::vec3 grow =
        glm::vec3(1.0f) + 2.0f * item.highlight->outlineWidth / glm::max(glm::abs(worldExtent), glm::vec3(1e-4f));
    // Read from the right: moves the bounds' centre to the origin, scales, then moves it back.
    // Scaling about the mesh's own origin would shift the rim when the two differ.
    const glm::mat4 model = item.model * glm::translate(glm::mat4(1.0f), centre) * glm::scale(glm::mat4(1.0f), grow) *
                            glm::translate(glm::mat4(1.0f), -centre);
    _flat.Set("uColor", glm::vec4(item.highlight->color, 1.0f));
    _flat.Set("uMVP", _currentViewProj * model);
    FrontFaceFor(model);
    item.mesh->Draw();
    ++_stats.drawCalls;
    _stats.triangles += item.mesh->indexCount() / 3;
}

void SceneRenderer::DrawWater(WaterRenderer& w, double seconds) {
    _water.Use();
    const glm::mat4 model = w.transform()->localToWorldMatrix() * glm::scale(glm::mat4(1.0f), w.size);
    _water.Set("uModel", model);
    _water.Set("uTime", static_cast<float>(seconds));
    _water.Set("uWave", glm::vec3(w.waveHeight, w.waveLength, w.waveSpeed));
    // The height in world units: a size.y of 2 under a scale of 1.5 gives 3.
    _water.Set("uHeight", w.size.y * w.transform()->lossyScale().y);
    _water.Set("uSurface", w.surfaceColor);
    _water.Set("uDeep", w.deepColor);
    _water.Set("uFoam", w.foamColor);
    // Water leaves depth alone, so particles below the surface are not rejected by it.
    glDepthMask(GL_FALSE);
    FrontFaceFor(model);
    _waterMesh->Draw();
    glDepthMask(GL_TRUE);
    ++_stats.drawCalls;
    _stats.triangles += _waterMesh->indexCount() / 3;
}

double SceneRenderer::PassMs() {
    // GL commands run later than they are issued; waiting here charges their time to the pass that
    // issued them. Each call also starts the next interval, so skipping one adds its time to the
    // following pass.
    glFinish();
    const double now =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double ms = now - _passStart;
    _passStart = now;
    return ms;
}

}  // namespace Engine
