#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

// Shared liveness flag: every ObjectRef to an object holds it, so a reference can tell that its
// object has been destroyed without touching freed memory.
struct ObjectLife {
    bool alive = true;
};

// Base of every engine object (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t GetInstanceID() const { return _instanceId; }
    virtual const std::string& name() const = 0;

    // True until the object is really destroyed (Destroy takes effect at the end of the frame).
    bool IsAlive() const { return _life->alive; }
    // True once Destroy was asked for, even before it takes effect.
    bool IsDestroyPending() const { return _destroyPending; }
    const std::shared_ptr<ObjectLife>& Life() const { return _life; }

    // Destroys at the end of the current frame (children and components included).
    static void Destroy(Object* object);
    // Destroys now. Prefer Destroy from inside hooks.
    static void DestroyImmediate(Object* object);

protected:
    friend class Scene;
    friend class GameObject;
    // Runs the destroy hooks and frees the object.
    virtual void DestroyNow() = 0;
    virtual class Scene* OwningScene() const = 0;
    void MarkDead() { _life->alive = false; }

private:
    uint64_t _instanceId;
    std::shared_ptr<ObjectLife> _life;
    bool _destroyPending = false;
};

}  // namespace Engine
