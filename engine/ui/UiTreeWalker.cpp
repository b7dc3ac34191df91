#include "engine/ui/UiTreeWalker.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutGroup.h"

namespace Engine {
namespace {

void Visit(GameObject* go, const UiNode& parent, bool canvasRoot, const std::function<void(const UiNode&)>& visit) {
    if (!go->activeInHierarchy()) return;
    UiNode node = parent;
    node.gameObject = go;
    // The root canvas is the screen itself; everything below is laid out in its parent.
    if (auto* rt = go->GetComponent<RectTransform>(); rt && !canvasRoot) node.frame = rt->ComputeFrame(parent.frame);
    if (auto* group = go->GetComponent<CanvasGroup>(); group && group->enabled()) {
        float a = std::clamp(group->alpha, 0.0f, 1.0f);
        if (group->ignoreParentGroups) {
            node.alpha = a;
            node.blocksRaycasts = group->blocksRaycasts;
            node.interactable = group->interactable;
        } else {
            node.alpha *= a;
            node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
            node.interactable = node.interactable && group->interactable;
        }
    }
    visit(node);
    if (auto* layout = go->GetComponent<LayoutGroup>(); layout && layout->enabled()) layout->Arrange();
    Transform* t = go->transform();
    for (size_t i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i)->gameObject(), node, false, visit);
}

}  // namespace

std::vector<Canvas*> UiTreeWalker::SortedCanvases(const Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>())
        if (c->enabled() && c->isRootCanvas()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

void UiTreeWalker::Walk(const Scene& scene, const std::function<void(const UiNode&)>& visit) {
    for (Canvas* c : SortedCanvases(scene)) {
        UiNode root;
        root.frame = RectTransform::ScreenFrame(c->scaleFactor());
        Visit(c->gameObject(), root, true, visit);
    }
}

}  // namespace Engine
