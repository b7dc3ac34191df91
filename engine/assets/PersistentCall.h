#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FieldTypes.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRef.h"

namespace Engine {

// A call that content sets up on a control: a method registered with ComponentType::Method, on
// the first component of its type on the target object. In content:
//   {"target": {"ref": "game"}, "method": "Game.OnClickCar", "argument": true}
// Without "argument", a method that takes one gets the value the control reports (a toggle's
// new state, a slider's value).
struct PersistentCall {
    ObjectRef<GameObject> target;
    std::string typeName;
    std::string methodName;
    std::optional<CallArgument> argument;

    // Does nothing (but logs why) when the target or its component is gone.
    void Invoke(const CallArgument& reported = {}) const;
};

void InvokeAll(const std::vector<PersistentCall>& calls, const CallArgument& reported = {});

// The registered method of a type or of one of its registered bases.
const MethodInfo* FindMethod(const TypeInfo& type, std::string_view name);

template <>
struct FieldTraits<PersistentCall> {
    static const FieldType* Get();
};

}  // namespace Engine
