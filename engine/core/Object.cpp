/*
 * Numbers each object, keeps its shared liveness flag and sends destruction either through the
 * scene's queue or straight to DestroyNow.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Scene.h"

namespace Engine {

namespace {
std::atomic<uint64_t> g_nextInstanceId{1};
}

Object::Object() : _instanceId(g_nextInstanceId++), _life(std::make_shared<ObjectLife>()) {}

Object::~Object() { _life->alive = false; }

void Object::Destroy(Object* object) {
    if (!object || !object->IsAlive() || object->_destroyPending) return;
    object->_destroyPending = true;
    if (Scene* scene = object->OwningScene()) scene->QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    // An object already queued may still be destroyed here; its queued ObjectRef then reads empty.
    if (!object || !object->IsAlive()) return;
    object->_destroyPending = true;
    object->DestroyNow();
}

}  // namespace Engine
