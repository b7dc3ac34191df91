#pragma once
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/async/Task.h"
#include "engine/save/LoadResult.h"

namespace Engine {

// The framework's own state (volume settings and whatever else registers here), saved as one
// JSON object per numbered slot in the default save store. Slot 1 is read back at start-up: a
// value registered after that is handed its saved value at once, so settings survive a restart.
class SaveManager {
public:
    static constexpr int StartupSlot = 1;
    using Getter = std::function<nlohmann::json()>;
    using Setter = std::function<void(const nlohmann::json&)>;

    // Registering a key again replaces its functions. When the start-up slot holds a value for
    // the key, the setter receives it before Register returns.
    static void Register(const std::string& key, Getter getter, Setter setter);
    static void Unregister(const std::string& key);
    static bool IsRegistered(const std::string& key);

    // Stores every registered value under the slot. Values the slot holds for keys that are not
    // registered now, or whose getter returns null, are kept. Errors are logged and in the result.
    static SaveResult SaveNow(int slot);
    // Awaitable form; the write happens before it returns (a paused app may be ended at any time).
    static Task<> Save(int slot);
    // Hands the slot's values to the registered setters. False when the slot is missing or unreadable.
    static bool Load(int slot);

    // The save-store key of a slot.
    static std::string SlotKey(int slot);
    // Forgets the registrations and the start-up values (tests; after the data directory changes).
    static void Reset();
};

}  // namespace Engine
