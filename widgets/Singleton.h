#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Transform.h"

namespace Ondrel::Widgets {

// Base of scene components of which one lives at a time. It never creates an object: the first
// one the scene creates registers itself, later ones destroy their objects. Distinct from the
// framework singleton of the services, which creates its own instance.
template <typename T>
class Singleton : public Engine::Component {
public:
    // The registered instance survives scene loads (it is moved to the root of the scene).
    bool dontDestroyOnLoad = true;

    // The registered instance; none until an object of class T was created or once it is gone.
    static T* Instance() { return _instance.Get(); }

    void Awake() override { Create(); }

protected:
    // The creation step; derived classes extend OnCreate instead.
    virtual void Create() {
        if (!_instance) {
            _instance = Engine::ObjectRef<T>(static_cast<T*>(this));
            if (dontDestroyOnLoad) transform()->SetParent(nullptr, true);
        } else if (_instance.Get() != static_cast<T*>(this)) {
            Engine::Object::Destroy(gameObject());
        }
        // A duplicate marked for destruction still runs OnCreate once.
        OnCreate();
    }
    virtual void OnCreate() {}

private:
    static inline Engine::ObjectRef<T> _instance;
};

}  // namespace Ondrel::Widgets
