/*
 * Picks an object for a designer field when an action list runs. The static makers build a value
 * of one kind, and Get and ToString each switch on that kind. Get reads the stored reference or
 * the list's arguments, while ToString needs no arguments and so can only label Target and Self.
 */
#include "engine/actions/PropertyGetGameObject.h"

namespace Engine {

PropertyGetGameObject PropertyGetGameObject::Fixed(Engine::GameObject* go) {
    PropertyGetGameObject p;
    // kind stays at its default, Kind::GameObject, which is what makes Get read this reference.
    p.gameObject = go;
    return p;
}

PropertyGetGameObject PropertyGetGameObject::Target() {
    PropertyGetGameObject p;
    p.kind = Kind::Target;
    return p;
}

PropertyGetGameObject PropertyGetGameObject::Self() {
    PropertyGetGameObject p;
    p.kind = Kind::Self;
    return p;
}

PropertyGetGameObject PropertyGetGameObject::None() {
    PropertyGetGameObject p;
    p.kind = Kind::None;
    return p;
}

Engine::GameObject* PropertyGetGameObject::Get(const InstructionArgs& args) const {
    switch (kind) {
        case Kind::None:
            return nullptr;
        case Kind::GameObject:
            return gameObject.Get();
        case Kind::Target:
            return args.target.Get();
        case Kind::Self:
            return args.self.Get();
    }
    // Reached only if kind holds a value outside the enum, since each case above returns.
    return nullptr;
}

std::string PropertyGetGameObject::ToString() const {
    switch (kind) {
        case Kind::None:
            return "(none)";
        case Kind::GameObject:
            return gameObject ? gameObject->name() : "(none)";
        case Kind::Target:
            return "Target";
        case Kind::Self:
            return "Self";
    }
    return "(none)";
}

}  // namespace Engine
