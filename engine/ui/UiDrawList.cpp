#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawContext.h"

namespace Engine {
namespace {

void DrawTree(GameObject* go, const RectTransform::Frame& parentFrame, float parentAlpha, UiDrawContext& ctx,
              bool canvasRoot = false) {
    if (!go->activeInHierarchy()) return;
    RectTransform::Frame frame = parentFrame;
    // The root canvas is the screen itself; everything below is laid out in its parent.
    if (auto* rt = go->GetComponent<RectTransform>(); rt && !canvasRoot) frame = rt->ComputeFrame(parentFrame);
    float alpha = parentAlpha;
    if (auto* group = go->GetComponent<CanvasGroup>(); group && group->enabled())
        alpha = (group->ignoreParentGroups ? 1.0f : alpha) * std::clamp(group->alpha, 0.0f, 1.0f);
    ctx.frame = frame;
    ctx.alpha = alpha;
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled() && !g->IsDestroyPending()) {
            ctx.frame = frame;
            ctx.alpha = alpha;
            g->Draw(ctx);
        }
    Transform* t = go->transform();
    for (size_t i = 0; i < t->childCount(); ++i) DrawTree(t->GetChild(i)->gameObject(), frame, alpha, ctx);
}

}  // namespace

void BuildUiDrawList(Scene& scene, UiDrawList& out) {
    out.quads.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    UiDrawContext ctx(out);
    for (Canvas* c : canvases)
        DrawTree(c->gameObject(), RectTransform::ScreenFrame(c->scaleFactor()), 1.0f, ctx, true);
}

}  // namespace Engine
