#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class UiRenderer;

// Draws the scene in the render stage of every frame while a Window is open: every enabled
// camera by depth (each with the renderers on the layers of its culling mask), then the UI
// over the whole screen. Without a window it does nothing, so headless runs pay nothing.
class RenderSystem final : public SceneSystem {
public:
    using UiSource = std::function<void(Scene&, UiDrawList&)>;

    RenderSystem();
    ~RenderSystem() override;

    bool enabled = true;
    // Waits for the GPU after each pass and puts the times into the stats (benchmarks only).
    bool timePasses = false;
    // Off, the renderer keeps nothing from one frame to the next (to compare, in tests and benchmarks).
    bool reuse = true;

    // Fills the UI draw list each frame (the UI layer's BuildUiDrawList); none draws no UI.
    void SetUiSource(UiSource source) { _uiSource = std::move(source); }

    void OnRender() override;
    // Draws one frame into the current window now.
    void Render();

    // The last frame drawn: the 3D world's and the UI's.
    const RenderStats& stats() const { return _stats; }
    const UiDrawList& uiDrawList() const { return _ui; }

private:
    void FreeGl();

    std::unique_ptr<SceneRenderer> _sceneRenderer;
    std::unique_ptr<UiRenderer> _uiRenderer;
    UiSource _uiSource;
    UiDrawList _ui;
    Subscription _closingListener;
    RenderStats _stats;
};

}  // namespace Engine
