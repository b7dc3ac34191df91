#include <gtest/gtest.h>

#include "PopupFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/ui/popups/WinResult.h"

using namespace Engine;
using namespace Ondrel::Game::UI::Popups;

namespace {

class PopupContentTest : public Testing::PopupFixture {};

}  // namespace

// Every popup opens from its file without a complaint in the log, and its shown pictures are loaded
// (a hidden one loads when it is first shown).
TEST_F(PopupContentTest, EveryPopupOpensCleanlyWithItsPictures) {
    const std::pair<const char*, std::any> popups[] = {
        {"WinPopup", WinResult::Make(12.5f, 2, 3)},
        {"FailPopup", {}},
        {"LevelSectionPopup", {}},
        {"SettingPopup", {}},
    };
    for (const auto& [name, data] : popups) {
        SCOPED_TRACE(name);
        LogCapture log;
        auto* p = Open<Ondrel::Widgets::Popup::Popup>(name, data);
        ASSERT_TRUE(p);
        EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning) + log.Count(LogLevel::Exception), 0u);
        int pictures = 0;
        for (Image* image : p->gameObject()->GetComponentsInChildren<Image>()) {
            if (image->sprite.empty()) continue;
            ++pictures;
            EXPECT_TRUE(image->texture) << image->gameObject()->name() << ": " << image->sprite.key;
        }
        if (std::string(name) == "WinPopup" || std::string(name) == "LevelSectionPopup") {
            EXPECT_GT(pictures, 0);
        }
    }
}
