#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Engine {

using ListenerId = uint64_t;

// Multicast event. Listeners run in subscription order; a listener added during a call is not
// called by that call, one removed during a call is not called after its removal.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    ListenerId Add(Handler handler, const void* owner = nullptr) {
        auto l = std::make_shared<Listener>();
        l->id = ++_nextId;
        l->owner = owner;
        l->handler = std::move(handler);
        _listeners.push_back(l);
        return l->id;
    }
    ListenerId operator+=(Handler handler) { return Add(std::move(handler)); }

    bool Remove(ListenerId id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it)
            if ((*it)->id == id) {
                (*it)->removed = true;
                _listeners.erase(it);
                return true;
            }
        return false;
    }
    // Removes every listener added with this owner.
    void RemoveOwner(const void* owner) {
        std::erase_if(_listeners, [&](const std::shared_ptr<Listener>& l) {
            if (l->owner != owner) return false;
            l->removed = true;
            return true;
        });
    }
    void RemoveAll() {
        for (auto& l : _listeners) l->removed = true;
        _listeners.clear();
    }
    size_t Count() const { return _listeners.size(); }
    bool Empty() const { return _listeners.empty(); }

    void Invoke(Args... args) const {
        if (_listeners.empty()) return;
        auto snapshot = _listeners;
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
    std::vector<std::shared_ptr<Listener>> _listeners;
    ListenerId _nextId = 0;
};

}  // namespace Engine
