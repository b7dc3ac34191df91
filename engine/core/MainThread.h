#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

// Work posted from any thread; the running scene runs it on the main thread at the start of
// its next frame.
class MainThread {
public:
    static void Post(std::function<void()> work);
    // Runs what was posted so far. Called by Scene::Tick.
    static void Drain();
    static size_t pendingCount();
    // Drops what was posted and not yet run: at shutdown, once nothing posts any more.
    static void Discard();
};

}  // namespace Engine
