/*
 * Waits for the set number of seconds, scaled or unscaled; zero or less ends at once.
 */
#include "engine/framework/InstructionWait.h"

#include <fmt/format.h>

#include "engine/async/Async.h"

namespace Engine {

// With 2.5 seconds and unscaled set: "Wait 2.5 seconds (unscaled)".
std::string InstructionWait::Title() const {
    return fmt::format("Wait {} seconds{}", seconds, unscaled ? " (unscaled)" : "");
}

Task<> InstructionWait::Run(const Args&) {
    if (seconds <= 0.0f) co_return;
    const double duration = seconds;  // the fields may change while this waits
    if (unscaled)
        co_await Async::DelayUnscaled(duration);
    else
        co_await Async::Delay(duration);
}

}  // namespace Engine
