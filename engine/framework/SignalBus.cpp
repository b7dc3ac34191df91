/*
 * Delivers named signals to handlers kept in one list per name. Subscriptions are shared objects:
 * Emit walks a copy of the list, yet a removal made meanwhile still shows through the removed
 * flag. Receivers that are engine objects also carry their life record and drop out once it is no
 * longer alive. Emit and both unsubscribe calls prune entries that are not live.
 */
#include "engine/framework/SignalBus.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {

struct Subscription {
    const void* receiver = nullptr;
    std::shared_ptr<ObjectLife> life;  // set when the receiver is an engine object
    SignalBus::Handler handler;
    bool removed = false;

    // Without a life record, a receiver counts as live until it is unsubscribed or the bus is
    // cleared.
    bool Live() const { return !removed && (!life || life->alive); }
};

using List = std::vector<std::shared_ptr<Subscription>>;

std::unordered_map<std::string, List>& Lists() {
    static std::unordered_map<std::string, List> lists;
    return lists;
}

void Add(const void* receiver, std::shared_ptr<ObjectLife> life, const std::string& signal,
         SignalBus::Handler handler) {
    List& list = Lists()[signal];
    // Only a live entry is reused. A new receiver may get the address of a destroyed one, and then
    // it needs its own entry at the end of the order.
    for (auto& s : list)
        if (s->receiver == receiver && s->Live()) {
            s->handler = std::move(handler);
            s->life = std::move(life);
            return;
        }
    auto s = std::make_shared<Subscription>();
    s->receiver = receiver;
    s->life = std::move(life);
    s->handler = std::move(handler);
    list.push_back(std::move(s));
}

void Prune(List& list) {
    std::erase_if(list, [](const std::shared_ptr<Subscription>& s) {
        if (s->Live()) return false;
        s->removed = true;
        return true;
    });
}

}  // namespace

void SignalBus::Subscribe(const void* receiver, const std::string& signal, Handler handler) {
    Add(receiver, nullptr, signal, std::move(handler));
}

void SignalBus::Subscribe(const Object* receiver, const std::string& signal, Handler handler) {
    Add(receiver, receiver ? receiver->Life() : nullptr, signal, std::move(handler));
}

void SignalBus::Unsubscribe(const void* receiver, const std::string& signal) {
    auto it = Lists().find(signal);
    if (it == Lists().end()) return;
    for (auto& s : it->second)
        if (s->receiver == receiver) s->removed = true;
    Prune(it->second);
}

void SignalBus::UnsubscribeAll(const void* receiver) {
    for (auto& [name, list] : Lists()) {
        for (auto& s : list)
            if (s->receiver == receiver) s->removed = true;
        Prune(list);
    }
}

void SignalBus::Emit(const std::string& signal, GameObject* invoker) {
    auto it = Lists().find(signal);
    if (it == Lists().end()) return;
    Prune(it->second);
    const List snapshot = it->second;  // handlers may change the list
    const SignalArgs args{signal, invoker};
    // With receivers A, B and C, if A unsubscribes B, B's flag is set, so the walk skips it and
    // goes on to C.
    for (auto& s : snapshot)
        if (s->Live()) {
            const Handler handler = s->handler;  // it may be replaced while it runs
            Scene::SafeCall([&] { handler(args); });
        }
}

size_t SignalBus::ReceiverCount(const std::string& signal) {
    auto it = Lists().find(signal);
    if (it == Lists().end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](auto& s) { return s->Live(); }));
}

void SignalBus::Clear() {
    // The flags matter because an Emit in progress still holds these entries in its snapshot and
    // would otherwise go on calling them.
    for (auto& [name, list] : Lists())
        for (auto& s : list) s->removed = true;
    Lists().clear();
}

}  // namespace Engine
