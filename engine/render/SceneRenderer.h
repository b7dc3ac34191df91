#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/GlProgram.h"
#include "engine/render/GpuMesh.h"
#include "engine/render/MeshBatch.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/SkyRenderer.h"

namespace Engine {

class Scene;
class Camera;
class MeshRenderer;
class HighlightEffect;
class Light;
class ParticleSystem;
class WaterRenderer;
class Transform;

// What one frame drew. Draw and uniform counts are what a browser's GL pays for per call.
struct RenderStats {
    int cameras = 0;
    int renderers = 0;  // mesh renderers in the frame
    int drawCalls = 0;  // of the 3D world, the shadow map's included
    int shadowDraws = 0;
    int uiDraws = 0;
    int shadowCasters = 0;
    int particles = 0;
    int batchBuilds = 0;       // batches of still renderers made anew
    int64_t uniformCalls = 0;  // the UI's included
    int64_t triangles = 0;     // meshes only, the shadow map's included
    // With RenderSystem::timePasses: the milliseconds each pass took until the GPU was done.
    double gatherMs = 0, shadowMs = 0, opaqueMs = 0, seeThroughMs = 0, particlesMs = 0, onTopMs = 0, uiMs = 0;

    // "renderers 80, draws 170 (shadow 60, UI 25), uniforms 900, triangles 40k"
    std::string Summary() const;
};

// Draws the 3D world for each camera into the bound framebuffer: the shadow map once per
// frame, then per camera the sky, opaque meshes, highlight outlines, see-through surfaces
// (water included) back to front, and particles. Needs a current GL ES 3 context.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();

    // Game time drives the water; unscaled time the highlight pulse (it goes on while paused).
    // `target` is the framebuffer to draw into, named by the caller: asking GL which one is bound
    // would make a browser wait for its GPU process.
    void Render(Scene& scene, const std::vector<Camera*>& cameras, double seconds, double unscaledSeconds,
                GLuint target = 0);
    const RenderStats& stats() const { return _stats; }
    // Waits for the GPU after each pass to time it (benchmarks only: it stalls the pipeline).
    bool timePasses = false;
    // Keeps what stands still from frame to frame (the shadow map of the still casters); off,
    // everything is drawn anew each frame. The picture is the same either way.
    bool reuse = true;

private:
    struct MeshEntry {
        std::shared_ptr<const MeshData> data;  // keeps the key alive
        std::unique_ptr<GpuMesh> gpu;
        int64_t lastUsed = 0;
    };
    struct Item {
        MeshRenderer* renderer;
        GpuMesh* mesh;
        const MeshData* data;
        glm::mat4 model;
        const HighlightEffect* highlight;
        bool still;       // the same pose and mesh for StillFrames frames
        bool held;        // the same place in its parent and mesh for StillFrames frames
        glm::mat4 local;  // in its parent
    };
    // How long a renderer has kept its pose and mesh, in the world and in its parent.
    struct Track {
        glm::mat4 model, local;
        const Transform* parent;
        const GpuMesh* mesh;
        int64_t frames, heldFrames;
        int64_t seen;
    };
    // Renderers that stand still together (in the world, or in one moving parent) and look alike
    // but for their surface, merged into one mesh and drawn with one call.
    struct BatchKey {
        const Transform* anchor;  // none: in the world
        int layer;
        bool castShadows, receiveShadows, closed;
        auto operator<=>(const BatchKey&) const = default;
    };
    struct Batch {
        std::unique_ptr<MeshBatch> mesh;
        uint64_t content = 0;  // what it was built from
        int64_t lastUsed = 0;
    };
    // One draw call of the 3D world: a renderer on its own or a batch of them.
    struct Draw {
        const Item* item;  // none for a batch
        Batch* batch;
        glm::mat4 model;
        int layer;
        bool castShadows, receiveShadows, closed, still;
        uint64_t shape;       // mesh and pose, for the shadow map's keys
        size_t first, count;  // a batch's members in _members
    };
    static constexpr int64_t StillFrames = 30;
    GpuMesh& MeshFor(const std::shared_ptr<const MeshData>& data);
    void Gather(Scene& scene);
    // Puts the gathered renderers into draw calls, batching those that can be.
    void BuildDraws(const Camera* camera);
    void ShadowPass();
    void DrawCasters(bool still);
    void DrawBatch(const Draw& draw);
    void DrawCamera(Camera& camera, double seconds);
    // With timePasses: the milliseconds since the last mark, once the GPU has finished.
    double PassMs();
    double _unscaled = 0.0;
    double _passStart = 0.0;
    void DrawLit(const Item& item);
    void DrawOutline(const Item& item);
    void DrawWater(WaterRenderer& water, double seconds);

    GlProgram _lit, _shadow, _flat, _water;
    SkyRenderer _sky;
    ParticleRenderer _particles;
    std::unique_ptr<ShadowMap> _shadowMap;
    // The casters that stand still, drawn once; copied under the moving ones each frame.
    std::unique_ptr<ShadowMap> _stillMap;
    std::unordered_map<const MeshRenderer*, Track> _tracks;
    std::unique_ptr<GpuMesh> _waterMesh;
    std::unordered_map<const MeshData*, MeshEntry> _meshes;
    std::vector<Item> _items;
    std::vector<Draw> _draws;
    std::vector<size_t> _members;  // indices into _items, per batch
    std::map<BatchKey, Batch> _batches;
    std::vector<WaterRenderer*> _waters;
    std::vector<ParticleSystem*> _systems;
    std::vector<Light*> _lights;
    glm::mat4 _lightViewProj{1.0f};
    glm::mat4 _currentViewProj{1.0f};
    bool _shadowsOn = false;
    uint64_t _shadowKey = 0, _stillKey = 0;
    int64_t _frame = 0;
    RenderStats _stats;
};

}  // namespace Engine
