#include "engine/actions/InstructionWait.h"

#include <fmt/format.h>

#include "engine/async/Async.h"

namespace Engine {

std::string InstructionWait::Title() const {
    return fmt::format("Wait {} seconds{}", seconds, unscaled ? " (unscaled)" : "");
}

Task<> InstructionWait::Run(const Args&) {
    if (seconds <= 0.0f) co_return;
    const double duration = seconds;  // the fields may change while this waits
    // Named first: g++ 12 destroys temporaries inside a co_await operand twice.
    auto wait = unscaled ? Async::DelayUnscaled(duration) : Async::Delay(duration);
    co_await wait;
}

}  // namespace Engine
