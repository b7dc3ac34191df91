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
        for (auto& c : node.gameObject->components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g || !g->enabled() || g->IsDestroyPending()) continue;
            ctx.frame = node.frame;
            ctx.alpha = node.alpha;
            g->Draw(ctx);
        }
    });
}

}  // namespace Engine
