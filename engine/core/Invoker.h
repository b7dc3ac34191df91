#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace Engine {

// Delayed calls of a named method: a target registers its methods by name once, then asks for
// one to run after a number of seconds of scaled game time. Pending calls advance once per frame
// (after Update) and run in the order they fall due. A target that is an engine object loses its
// calls when it is destroyed; any other target must Unregister itself before it goes away.
// Main thread only.
class Invoker {
public:
    using Method = std::function<void()>;

    // Registering a name again replaces the method.
    static void Register(const void* target, const std::string& name, Method method);
    static void Register(const Object* target, const std::string& name, Method method);
    // Forgets the target's methods and its pending calls.
    static void Unregister(const void* target);

    // Runs the named method once, `seconds` of scaled time from now (0: at the next advance).
    // An unknown name is logged as an error and nothing is scheduled.
    static void Invoke(const void* target, const std::string& name, double seconds);
    static void CancelInvoke(const void* target, const std::string& name);
    static void CancelInvoke(const void* target);
    static bool IsInvoking(const void* target, const std::string& name);
    static bool IsInvoking(const void* target);

    // Moves pending calls on by `scaledSeconds` and runs the ones that fell due. Scene::Tick calls it.
    static void Advance(double scaledSeconds);
    // Forgets everything (tests, shutdown).
    static void Clear();
};

}  // namespace Engine
