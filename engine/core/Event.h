#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

using ListenerId = uint64_t;

namespace detail {
// What a subscription needs of its event, whatever the event's arguments.
struct ListenerSet {
    virtual ~ListenerSet() = default;
    virtual void Remove(ListenerId id) = 0;
};
}  // namespace detail

// A listener held by whoever added it: it is removed when the subscription goes (or is reset
// or assigned over), so an object that keeps its subscriptions as members cannot be called
// after its destruction. Safe when the event went first. Move-only; main thread only, like
// the events.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::ListenerSet> set, ListenerId id) : _set(std::move(set)), _id(id) {}
    Subscription(Subscription&& other) noexcept : _set(std::move(other._set)), _id(std::exchange(other._id, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _set = std::move(other._set);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Removes the listener now.
    void Reset() {
        if (auto set = _set.lock()) set->Remove(_id);
        _set.reset();
        _id = 0;
    }
    // Whether the listener is still there: not reset, and its event not gone.
    bool active() const { return _id != 0 && !_set.expired(); }

private:
    std::weak_ptr<detail::ListenerSet> _set;
    ListenerId _id = 0;
};

// Multicast event. Listeners run in subscription order; a listener added during a call is not
// called by that call, one removed during a call is not called after its removal. Subscribe
// gives a listener that its holder owns; Add one that stays until it is removed by id or owner.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // A copy has the same listeners; subscriptions remove theirs from the original only.
    Event(const Event& other) : _core(other._core ? std::make_shared<Core>(*other._core) : nullptr) {}
    Event& operator=(const Event& other) {
        if (this != &other) _core = other._core ? std::make_shared<Core>(*other._core) : nullptr;
        return *this;
    }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    Subscription Subscribe(Handler handler) {
        const ListenerId id = Add(std::move(handler));
        return Subscription(_core, id);
    }

    ListenerId Add(Handler handler, const void* owner = nullptr) {
        if (!_core) _core = std::make_shared<Core>();
        auto l = std::make_shared<Listener>();
        l->id = ++_core->nextId;
        l->owner = owner;
        l->handler = std::move(handler);
        _core->listeners.push_back(std::move(l));
        return _core->listeners.back()->id;
    }
    ListenerId operator+=(Handler handler) { return Add(std::move(handler)); }

    bool Remove(ListenerId id) { return _core && _core->RemoveId(id); }
    // Removes every listener added with this owner.
    void RemoveOwner(const void* owner) {
        if (!_core) return;
        std::erase_if(_core->listeners, [&](const std::shared_ptr<Listener>& l) {
            if (l->owner != owner) return false;
            l->removed = true;
            return true;
        });
    }
    void RemoveAll() {
        if (!_core) return;
        for (auto& l : _core->listeners) l->removed = true;
        _core->listeners.clear();
    }
    size_t Count() const { return _core ? _core->listeners.size() : 0; }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) const {
        if (!_core || _core->listeners.empty()) return;
        auto snapshot = _core->listeners;
        for (auto& l : snapshot)
            if (!l->removed) l->handler(args...);
    }
    void operator()(Args... args) const { Invoke(args...); }

private:
    struct Listener {
        ListenerId id = 0;
        const void* owner = nullptr;
        Handler handler;
        bool removed = false;
    };
    struct Core final : detail::ListenerSet {
        std::vector<std::shared_ptr<Listener>> listeners;
        ListenerId nextId = 0;
        bool RemoveId(ListenerId id) {
            for (auto it = listeners.begin(); it != listeners.end(); ++it)
                if ((*it)->id == id) {
                    (*it)->removed = true;
                    listeners.erase(it);
                    return true;
                }
            return false;
        }
        void Remove(ListenerId id) override { RemoveId(id); }
    };
    // Made by the first listener: most events of most objects never get one.
    std::shared_ptr<Core> _core;
};

}  // namespace Engine
