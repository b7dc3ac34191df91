#pragma once
#include "engine/core/EngineContext.h"

namespace TestSupport {

// A fresh engine context, current for the guard's lifetime: frame 0 at time 0, the default
// screen and settings. Every test gets one from the test main; a test that needs a second
// clean start inside itself makes another.
class FreshEngineContext {
public:
    FreshEngineContext() = default;
    FreshEngineContext(const FreshEngineContext&) = delete;
    FreshEngineContext& operator=(const FreshEngineContext&) = delete;

    Engine::EngineContext& context() { return _context; }

private:
    Engine::EngineContext _context;
    Engine::EngineContext::Installed _installed{_context};
};

}  // namespace TestSupport
