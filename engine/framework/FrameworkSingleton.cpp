/*
 * Keeps the reset functions of live singletons in creation order.
 */
#include "engine/framework/FrameworkSingleton.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
std::vector<void (*)()>& Created() {
    static std::vector<void (*)()> list;
    return list;
}
}  // namespace

void FrameworkSingletonBase::Track(void (*reset)()) { Created().push_back(reset); }

void FrameworkSingletonBase::Untrack(void (*reset)()) { std::erase(Created(), reset); }

// Each reset must untrack itself, or this loop would never end.
void FrameworkSingletonBase::ResetAll() {
    while (!Created().empty()) Created().back()();
}

}  // namespace Engine
