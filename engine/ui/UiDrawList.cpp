/*
 * Turns the scene's canvases into a flat list of quads, back to front, by letting each graphic met
 * on the tree walk append its own through a shared drawing context.
 */
#include "engine/ui/UiDrawList.h"

#include "engine/core/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiTreeWalker.h"

namespace Engine {

void BuildUiDrawList(Scene& scene, UiDrawList& out) {
    out.quads.clear();
    UiDrawContext ctx(out);
    UiTreeWalker::Walk(scene, [&](const UiNode& node) {
        for (Graphic* g : node.graphics) {
            // Set again for each graphic, so nothing one Draw may change in the context reaches
            // the next.
            ctx.frame = node.frame;
            ctx.alpha = node.alpha;
            ctx.clip = node.clip;
            g->Draw(ctx);
        }
    });
}

}  // namespace Engine
