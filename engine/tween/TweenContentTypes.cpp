/*
 * Registers the enums Ease and LoopType as content field types, skipping a type the registry
 * already knows, and does its work only on the first call.
 */
#include "engine/tween/TweenContentTypes.h"

#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {

void TweenContentTypes::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    // The framework registers eases for its move instructions too; whichever comes first serves.
    if (!TypeRegistry::FindFieldType(std::type_index(typeid(Ease)))) {
        std::vector<std::pair<std::string, Ease>> eases;
        // InOutBounce is the upper bound, so it has to stay the last enumerator. The names come
        // from EaseName and thus match what EaseFromName accepts.
        for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
            const auto ease = static_cast<Ease>(i);
            eases.emplace_back(std::string(EaseName(ease)), ease);
        }
        EnumType<Ease>("Ease", std::move(eases));
    }
    if (!TypeRegistry::FindFieldType(std::type_index(typeid(LoopType))))
        EnumType<LoopType>(
            "LoopType",
            {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
}

}  // namespace Engine
