/*
 * Walks the active objects under each root canvas, parents before children, and hands the visitor
 * a node with its screen frame, alpha, input flags, clip and graphics. Those values flow down:
 * each node starts from its parent's, then applies its own rectangle and canvas group, and a mask
 * narrows the clip for the children. Layout groups run between a node and its children, so the
 * visitor sees children already arranged. Canvases are taken in ascending sort order, which gives
 * drawing order from back to front.
 */
#include "engine/ui/UiTreeWalker.h"

#include <algorithm>
#include <typeinfo>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"

namespace Engine {
namespace {

// The component roles that the walk treats differently; Other is passed over.
enum class Kind { Other, Rect, Group, Layout, Graphic, Mask };

// What a component is to the UI, by its dynamic type. Remembering the answer per type saves
// the dynamic casts that otherwise dominate the walk (the UI runs on the main thread only).
Kind KindOf(Component* c) {
    static std::vector<std::pair<const std::type_info*, Kind>> known;
    const std::type_info* type = &typeid(*c);
    // Compares addresses, which is quick. Should a type have more than one type_info object, it
    // merely gets another entry with the same answer.
    for (auto& [t, k] : known)
        if (t == type) return k;
    // The first match wins, and the static casts in Visit rely on this answer, so a kind may be
    // returned only when its cast has succeeded.
    Kind k = dynamic_cast<Graphic*>(c)         ? Kind::Graphic
             : dynamic_cast<RectTransform*>(c) ? Kind::Rect
             : dynamic_cast<CanvasGroup*>(c)   ? Kind::Group
             : dynamic_cast<LayoutGroup*>(c)   ? Kind::Layout
             : dynamic_cast<RectMask*>(c)      ? Kind::Mask
                                               : Kind::Other;
    known.emplace_back(type, k);
    return k;
}

// Fills node from parent, calls visit, then recurses. The node is storage lent by the caller and
// reused for siblings, so each field must be set again here, and a visitor must copy what it wants
// to keep.
void Visit(GameObject* go, const UiNode& parent, bool canvasRoot, UiNode& node,
           const std::function<void(const UiNode&)>& visit) {
    // Returning here leaves out the whole subtree, not just this object.
    if (!go->activeInHierarchy()) return;
    // One pass over the components: the casts are the walk's main cost.
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layout = nullptr;
    bool masks = false;
    node.graphics.clear();
    Component* transform = go->transform();
    for (auto& owned : go->components()) {
        Component* c = owned.get();
        // The plain transform has no role in the walk, and components waiting to be destroyed no
        // longer count.
        if (c == transform || c->IsDestroyPending()) continue;
        switch (KindOf(c)) {
            case Kind::Graphic:
                if (c->enabled()) node.graphics.push_back(static_cast<Graphic*>(c));
                break;
            case Kind::Rect:
                if (!rect) rect = static_cast<RectTransform*>(c);
                break;
            case Kind::Group:
                // For groups and layouts the first enabled component counts; a disabled one does
                // not block a later one.
                if (!group && c->enabled()) group = static_cast<CanvasGroup*>(c);
                break;
            case Kind::Layout:
                if (!layout && c->enabled()) layout = static_cast<LayoutGroup*>(c);
                break;
            case Kind::Mask:
                masks = masks || c->enabled();
                break;
            case Kind::Other:
                break;
        }
    }
    node.gameObject = go;
    node.frame = parent.frame;
    node.alpha = parent.alpha;
    node.blocksRaycasts = parent.blocksRaycasts;
    node.interactable = parent.interactable;
    node.clip = parent.clip;
    // The root canvas is the screen itself; everything below is laid out in its parent.
    if (rect && !canvasRoot) node.frame = rect->ComputeFrame(parent.frame);
    if (group) {
        float a = std::clamp(group->alpha, 0.0f, 1.0f);
        // With 0.5 above and 0.5 here, alpha becomes 0.25; a group that ignores its parents gives
        // 0.5 and can turn input back on under a blocked parent.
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
    // Must come before the children are visited, because their frames are computed from the values
    // the layout sets.
    if (layout) layout->Arrange();
    Transform* t = go->transform();
    if (t->childCount() == 0) return;
    // A mask clips what is below it, not itself.
    UiNode below = node;
    // Intersecting with the inherited clip means a nested mask can narrow the visible area but not
    // widen it.
    if (masks) {
        const glm::vec4 s = node.frame.screen;
        below.clip = RectMask::Intersect(node.clip, {std::min(s.x, s.x + s.z), std::min(s.y, s.y + s.w),
                                                     std::max(s.x, s.x + s.z), std::max(s.y, s.y + s.w)});
    }
    // One node serves all the children in turn, which lets its graphics list keep its memory.
    UiNode child;
    for (size_t i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i)->gameObject(), below, false, child, visit);
}

}  // namespace

std::vector<Canvas*> UiTreeWalker::SortedCanvases(const Scene& scene) {
    std::vector<Canvas*> canvases;
    const CanvasList* list = scene.FindSystem<CanvasList>();
    // A scene without the canvas list has nothing to walk, and the result is empty.
    if (!list) return canvases;
    for (Canvas* c : list->canvases())
        if (c->isRootCanvas()) canvases.push_back(c);
    // Stable, so canvases with equal sort order keep their order in the list and do not swap
    // between frames.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

void UiTreeWalker::Walk(const Scene& scene, const std::function<void(const UiNode&)>& visit) {
    for (Canvas* c : SortedCanvases(scene)) {
        // Fresh nodes for each canvas keep one canvas's alpha or clip from leaking into the next.
        UiNode root, node;
        root.frame = RectTransform::ScreenFrame(*c);
        Visit(c->gameObject(), root, true, node, visit);
    }
}

}  // namespace Engine
