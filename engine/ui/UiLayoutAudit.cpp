/*
 * Collects the elements that are showing or touchable on the current screen, then tests them and
 * returns a text line for each problem. A tree walk fills one list with clipped and full
 * rectangles, the root canvas and flags; elements on canvases hidden under a full-screen opaque
 * one are then removed. Three passes read what is left: safe area and touch size, text over things
 * to keep in sight, and overlapping pairs. The walk also runs the layout groups, so positions are
 * as they would be drawn.
 */
#include "engine/ui/UiLayoutAudit.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/MaskHollow.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTreeWalker.h"

namespace Engine {

namespace {

// What the later passes need to know about one node, in screen pixels. Rectangles are corner pairs
// with x0 <= x1 and y0 <= y1, unlike the x, y, width, height of a frame.
struct Element {
    GameObject* go = nullptr;
    glm::vec4 rect{0.0f};  // x0, y0, x1, y1, as much as the masks above it leave showing
    glm::vec4 full{0.0f};  // the whole element, clipped or not
    Canvas* canvas = nullptr;
    bool touch = false;
    bool topLevel = false;
    bool backdrop = false;
    bool hollow = false;
    glm::vec4 ink{0.0f};  // what its text covers; empty when it has none
};

// Builds the path from the object upwards, putting each parent in front, as in
// "Canvas/Panel/Button".
std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
    return path;
}

// Strict: an object is not its own ancestor.
bool IsAncestor(const GameObject* a, const GameObject* b) {
    for (Transform* t = b->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == a) return true;
    return false;
}

// Keeps overwriting the result on the way up, so the outermost canvas wins over nested ones; the
// search starts at the object itself.
Canvas* RootCanvasOf(GameObject* go) {
    Canvas* found = nullptr;
    for (Transform* t = go->transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

std::string Rect(const glm::vec4& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", r.x, r.y, r.z, r.w);
    return text;
}

}  // namespace

std::vector<std::string> UiLayoutAudit::Check(const Scene& scene) const {
    std::vector<Element> elements;
    const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
    // The last canvas that an opaque element covers entirely: what is under it is not seen.
    Canvas* coveredFrom = nullptr;
    UiTreeWalker::Walk(scene, [&](const UiNode& node) {
        // Leaves out this node only. The walker still visits its children, which may ignore the
        // faded group above them.
        if (node.alpha < 0.02f) return;
        bool visible = false;
        bool opaqueCover = false, hollow = false;
        // Width or height can be negative when an element is mirrored: x 100 with width -40
        // becomes the span 60 to 100.
        const glm::vec4 s = node.frame.screen;
        const glm::vec4 r{std::min(s.x, s.x + s.z), std::min(s.y, s.y + s.w), std::max(s.x, s.x + s.z),
                          std::max(s.y, s.y + s.w)};
        for (Graphic* g : node.graphics) {
            if (g->drawColor().a * node.alpha < 0.02f) continue;
            visible = true;
            if (dynamic_cast<MaskHollow*>(g)) hollow = true;
            // Nearly opaque and reaching all four screen edges within half a pixel: on a screen
            // 1080 wide, from 0.5 or less to 1079.5 or more.
            if (g->drawColor().a * node.alpha > 0.99f && r.x <= 0.5f && r.y <= 0.5f && r.z >= sw - 0.5f &&
                r.w >= sh - 0.5f)
                opaqueCover = true;
        }
        auto* selectable = node.gameObject->GetComponent<Selectable>();
        // An invisible control still counts if a finger can hit it, so touch is worked out apart
        // from visibility.
        const bool touch = selectable && selectable->enabled() && node.interactable && node.blocksRaycasts;
        if (!visible && !touch) return;
        // Scaled to nothing (a panel folded away): not seen, and no finger can hit it.
        if (r.z - r.x < 0.5f || r.w - r.y < 0.5f) return;
        // Scrolled out of a clipping window: what shows of it counts; nothing showing, nothing to check.
        const glm::vec4 shown = RectMask::Intersect(r, node.clip);
        if (shown.z - shown.x < 0.5f || shown.w - shown.y < 0.5f) return;
        Element e;
        e.go = node.gameObject;
        e.rect = shown;
        e.full = r;
        e.canvas = RootCanvasOf(node.gameObject);
        if (!e.canvas) return;
        // The walk goes from the lowest sort order to the highest, so the last canvas stored here
        // is the topmost covered one.
        if (opaqueCover) coveredFrom = e.canvas;
        e.touch = touch;
        e.hollow = hollow;
        // Measured only where asked for: it needs the font.
        if (!keepInSight.empty() && std::find(textCanvasesClearOfSights.begin(), textCanvasesClearOfSights.end(),
                                              e.canvas->gameObject()->name()) != textCanvasesClearOfSights.end())
            for (Graphic* g : node.graphics)
                if (auto* text = dynamic_cast<Text*>(g); text && !text->text().empty())
                    e.ink = RectMask::Intersect(text->InkRect(node.frame), node.clip);
        Transform* parent = node.gameObject->transform()->parent();
        // Compared with the root canvas, so a direct child of a nested canvas is not top level.
        e.topLevel = parent && parent->gameObject() == e.canvas->gameObject();
        auto* rt = node.gameObject->GetComponent<RectTransform>();
        // Stretched over the whole canvas or screen: a dimmer or a backdrop, not a thing to place.
        e.backdrop =
            (rt && rt->coverScreen) || (r.x <= s.x + 0.5f && r.z - r.x >= sw * 0.98f && r.w - r.y >= sh * 0.98f);
        elements.push_back(e);
    });
    if (coveredFrom) {
        const auto canvases = UiTreeWalker::SortedCanvases(scene);
        auto order = [&](Canvas* c) { return std::find(canvases.begin(), canvases.end(), c) - canvases.begin(); };
        const auto from = order(coveredFrom);
        // Drops only canvases sorted before the covering one. Elements on the covering canvas
        // itself stay, including those its cover may lie over.
        std::erase_if(elements, [&](const Element& e) { return order(e.canvas) < from; });
    }

    std::vector<std::string> problems;
    const glm::vec4 safe = Screen::safeArea();
    const float t = tolerancePx;
    const float pxPerMm = Screen::PixelsPerMillimetre();
    // Matches by object name, not path, so every object with a listed name is exempt from the
    // overlap pass; the other passes still check it.
    auto allowed = [&](const GameObject* go) {
        return std::find(mayOverlap.begin(), mayOverlap.end(), go->name()) != mayOverlap.end();
    };
    for (const Element& e : elements) {
        if (e.backdrop) continue;
        // The safe area is x, y, width, height, so its far edges are sums. With y 60, height 1800
        // and a tolerance of 1, a top edge at 1861 passes and one at 1862 is reported.
        if (e.rect.x < safe.x - t || e.rect.y < safe.y - t || e.rect.z > safe.x + safe.z + t ||
            e.rect.w > safe.y + safe.w + t)
            problems.push_back(PathOf(e.go) + " " + Rect(e.rect) + " is outside the safe area " +
                               Rect({safe.x, safe.y, safe.x + safe.z, safe.y + safe.w}));
        // Without a known density there is no size in millimetres, and the division would be by
        // zero, so the size test is skipped.
        if (e.touch && pxPerMm > 0.0f) {
            // The control's own size: one half scrolled out of view is whole again a drag later.
            const float mm = std::min(e.full.z - e.full.x, e.full.w - e.full.y) / pxPerMm;
            // The shorter side counts: 120 by 80 pixels at 10 pixels per millimetre is 8 mm, too
            // small for a limit of 9. The 0.05 keeps 8.96 mm from being reported as "9.0 mm
            // across, under 9.0 mm".
            if (mm < minTouchMm - 0.05f) {
                char text[64];
                std::snprintf(text, sizeof text, " is %.1f mm across, under %.1f mm", mm, minTouchMm);
                problems.push_back(PathOf(e.go) + text);
            }
        }
    }
    for (const Element& e : elements) {
        // Elements without measured text have an empty ink rectangle and stop here. Backdrops are
        // not skipped in this pass, since their text can hide things too.
        if (e.ink.z - e.ink.x < 0.5f || e.ink.w - e.ink.y < 0.5f) continue;
        // Rectangles overlap only if they share more than the tolerance on both axes. Ink from 100
        // to 200 and a sight from 199 to 260 share 1 pixel, which the default allows.
        for (const glm::vec4& s : keepInSight)
            if (std::min(e.ink.z, s.z) - std::max(e.ink.x, s.x) > t &&
                std::min(e.ink.w, s.w) - std::max(e.ink.y, s.y) > t)
                problems.push_back(PathOf(e.go) + " " + Rect(e.ink) + " hides something to keep in sight at " +
                                   Rect(s));
    }
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& a = elements[i];
        if (a.backdrop || allowed(a.go)) continue;
        // Starting after i compares each pair once and no element with itself.
        for (size_t j = i + 1; j < elements.size(); ++j) {
            const Element& b = elements[j];
            // Different root canvases may overlap, as a popup does with the screen below it.
            if (b.backdrop || allowed(b.go) || a.canvas != b.canvas) continue;
            // Two plain elements deeper in the tree, such as an icon and its caption, may overlap;
            // a pair matters when one is a control or both sit directly on the canvas.
            if (!(a.touch || b.touch || (a.topLevel && b.topLevel))) continue;
            // A button naturally covers its own label, so parent and descendant pairs do not
            // count.
            if (IsAncestor(a.go, b.go) || IsAncestor(b.go, a.go)) continue;
            const bool overlap = std::min(a.rect.z, b.rect.z) - std::max(a.rect.x, b.rect.x) > t &&
                                 std::min(a.rect.w, b.rect.w) - std::max(a.rect.y, b.rect.y) > t;
            if (overlap)
                problems.push_back(PathOf(a.go) + " " + Rect(a.rect) + " overlaps " + PathOf(b.go) + " " +
                                   Rect(b.rect));
        }
    }
    return problems;
}

}  // namespace Engine
