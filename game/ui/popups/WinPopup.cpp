/*
 * Shows the result of a won attempt and turns its buttons into signals. OnStart sizes the content
 * to the canvas, then reads stars, time and level from the record in that order; the first value
 * that cannot be read is logged and ends the set-up, leaving the later parts as the content has
 * them. Each button emits one signal and closes the popup.
 */
#include "game/ui/popups/WinPopup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/framework/ComponentCache.h"
#include "engine/framework/SignalBus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/ui/popups/WinResult.h"
#include "widgets/popup/PopupCanvas.h"

namespace Ondrel::Game::UI::Popups {

using namespace Engine;

namespace {
// Truncated towards zero like an integer conversion, but held inside int's range (a wild value
// in the record must not be undefined behaviour).
int ToInt(double value) {
    // NaN is handled apart because clamping would let it through to the cast.
    if (std::isnan(value)) return 0;
    const double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), lo, hi));
}
}  // namespace

std::string WinPopup::ConvertSecondsToTimeFormat(float totalSeconds) {
    if (!std::isfinite(totalSeconds)) totalSeconds = 0.0f;
    const int seconds = ToInt(totalSeconds);
    // The fraction is cut, not rounded: 65.5 leaves 0.5, which gives 50, and 7.0625 gives 6,
    // padded to "7:06".
    const int hundredths = static_cast<int>((totalSeconds - std::trunc(totalSeconds)) * 100.0f);
    return fmt::format("{0}:{1:02}", seconds, hundredths);
}

void WinPopup::OnStart() {
    if (auto* canvas = Widgets::Popup::PopupCanvas::Instance())
        if (auto* canvasRect = ComponentCache::Get<RectTransform>(canvas->gameObject()))
            if (RectTransform* c = content.Get()) {
                // Done before the record is checked, so the content is sized even when the data is
                // wrong.
                const glm::vec4 r = canvasRect->rect();
                c->SetSizeWithCurrentAnchors({r.z, r.w});
            }

    const WinResultRecord* record = WinResult::From(_data);
    if (!record) {
        Log::Error("WinPopup: its data is not a win result record");
        return;
    }
    std::string problem;
    const auto star = WinResult::Number(*record, WinResult::StarKey, problem);
    if (!star) {
        Log::Error("WinPopup: {0}", problem);
        return;
    }
    // Stars are only ever switched off here: with n = 2 and three images, index 2 is hidden and 0
    // and 1 are left alone. A count above the number of images hides none.
    const int n = ToInt(*star);
    for (size_t i = 0; i < stars.size(); ++i)
        if (static_cast<int64_t>(i) >= n)
            if (GameObject* s = stars[i].Get()) s->SetActive(false);

    const auto time = WinResult::Number(*record, WinResult::TimeKey, problem);
    if (!time) {
        Log::Error("WinPopup: {0}", problem);
        return;
    }
    if (TextLabel* label = timeText.Get())
        label->SetText("Time:" + ConvertSecondsToTimeFormat(static_cast<float>(*time)));

    const auto level = WinResult::Number(*record, WinResult::LevelKey, problem);
    if (!level) {
        Log::Error("WinPopup: {0}", problem);
        return;
    }
    // Levels count from 0, so index 34 is the last one and 33 still keeps the object.
    if (ToInt(*level) >= LastLevel)
        if (GameObject* go = currentLevel.Get()) go->SetActive(false);
}

void WinPopup::SendAndClose(const char* signal) {
    SignalBus::Emit(signal, gameObject());
    Close();
}

void WinPopup::OnClickNext() { SendAndClose("GameNext"); }
void WinPopup::OnClickRestart() { SendAndClose("GameRestart"); }
void WinPopup::OnClickLevel() { SendAndClose("GameSelectLevel"); }

}  // namespace Ondrel::Game::UI::Popups
