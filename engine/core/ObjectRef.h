#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace Engine {

// A reference that reads as empty once its object is destroyed.
template <typename T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* object) : _life(object ? object->Life() : nullptr), _ptr(object) {}
    template <typename U>
    requires std::is_convertible_v<U*, T*> ObjectRef(const ObjectRef<U>& other)
        : ObjectRef(static_cast<T*>(other.Get())) {}

    T* Get() const { return (_life && _life->alive) ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // Names the object it was set to, alive or not (for diagnostics and remapping).
    T* Raw() const { return _ptr; }
    void Reset() {
        _life.reset();
        _ptr = nullptr;
    }

private:
    std::shared_ptr<ObjectLife> _life;
    T* _ptr = nullptr;
};

}  // namespace Engine
