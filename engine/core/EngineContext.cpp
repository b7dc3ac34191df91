#include "engine/core/EngineContext.h"

namespace Engine {

namespace {
// Answers until an owner installs its own; constant-initialised, so it is there before any
// other static initialiser could ask.
constinit EngineContext startUpContext;
}  // namespace

constinit EngineContext* EngineContext::_current = &startUpContext;

}  // namespace Engine
