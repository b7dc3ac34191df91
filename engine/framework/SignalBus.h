#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace Engine {

class GameObject;
class Object;

// What a receiver is told: the signal's name and the object that sent it.
struct SignalArgs {
    std::string name;
    GameObject* invoker = nullptr;
};

// Named signals for the whole run. Receivers are called in the order they subscribed; a receiver
// may subscribe or unsubscribe anyone (itself included) while a signal is being delivered: one
// removed is not called afterwards, one added is called from the next emit on.
class SignalBus {
public:
    using Handler = std::function<void(const SignalArgs&)>;

    // Subscribing again for the same name replaces the handler and keeps the place in the order.
    static void Subscribe(const void* receiver, const std::string& signal, Handler handler);
    // An engine object as receiver is dropped by itself once the object is destroyed.
    static void Subscribe(const Object* receiver, const std::string& signal, Handler handler);
    static void Unsubscribe(const void* receiver, const std::string& signal);
    static void UnsubscribeAll(const void* receiver);

    // Delivers to every receiver of the name; a handler that throws is logged, the rest still run.
    static void Emit(const std::string& signal, GameObject* invoker = nullptr);

    static size_t ReceiverCount(const std::string& signal);
    // Forgets every subscription (tests, shutdown).
    static void Clear();
};

}  // namespace Engine
