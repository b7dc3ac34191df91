/*
 * Loads the toast template in a coroutine, puts a copy under the toast canvas and hands it the
 * message. From Start on the copy runs by itself: one tween fades it, another moves it and
 * destroys it at the end. Failures are logged and end the coroutine, since Show's caller doesn't
 * wait for a result.
 */
#include "widgets/toast/Toast.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/framework/ComponentCache.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/TextLabel.h"
#include "widgets/toast/ToastCanvas.h"

namespace Ondrel::Widgets::Toast {

using namespace Engine;

void Toast::Show(std::string message) { ShowAsync(std::move(message)).Forget(); }

// The message is taken by value so that the coroutine owns it while it waits for the load.
Task<> Toast::ShowAsync(std::string message) {
    AssetLoad<GameObject> load;
    try {
        // Named first: g++ 12 destroys temporaries inside a co_await operand twice.
        Task<AssetLoad<GameObject>> loading = Assets::LoadAssetAsync<GameObject>(TemplatePath);
        load = co_await loading;
    } catch (const std::exception& e) {
        Log::Error("toast: {0}", e.what());
        co_return;
    }
    ToastCanvas* canvas = ToastCanvas::Instance();
    if (!canvas) {
        Log::Error("toast: there is no toast canvas to show \"{0}\" on", message);
        co_return;
    }
    GameObject* copy = Instantiate(load.asset);
    copy->transform()->SetParent(canvas->transform(), false);
    Toast* toast = ComponentCache::Get<Toast>(copy);
    if (!toast) {
        Log::Error("toast: {0} has no Toast on its root object", TemplatePath);
        Object::Destroy(copy);
        co_return;
    }
    toast->Initialize(message);
}

void Toast::Initialize(const std::string& message) {
    Log::Info("{0}", message);
    if (TextLabel* label = messageText.Get()) label->SetText(message);
}

void Toast::Start() {
    CanvasGroup* group = ComponentCache::GetOrAdd<CanvasGroup>(gameObject());
    // With a duration of 2 the fade waits 1 second and takes 1, ending together with the movement.
    Tweens::Float([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, duration - 1.0f,
                  group)
        .SetDelay(1.0f)
        .SetEase(Ease::OutQuad);
    // Set before the relative move, which adds 500: the toast rises from -200 to 300.
    transform()->SetLocalPosition({0.0f, -200.0f, 0.0f});
    // The tween holds a reference and not a bare pointer, as the toast may be gone before it
    // completes.
    ObjectRef<GameObject> self(gameObject());
    Tweens::LocalMoveY(transform(), 500.0f, duration)
        .SetRelative()
        .SetEase(Ease::InOutSine)
        .SetSnapping(false)
        .OnComplete([self] {
            if (GameObject* go = self.Get()) Object::Destroy(go);
        });
}

}  // namespace Ondrel::Widgets::Toast
