/*
 * Maps keys to getter and setter functions and moves their values between the running program and
 * one JSON object per slot. The start-up slot is read once, on the first Register or SaveNow, and
 * kept in memory so that a late registration can still get its saved value. Saving merges getter
 * results over what the slot already holds; loading hands stored values to the setters. A
 * std::exception from one getter or setter is logged and the other keys still get their turn.
 */
#include "engine/framework/SaveManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

namespace Engine {

namespace {

struct Registration {
    SaveManager::Getter getter;
    SaveManager::Setter setter;
};

struct State {
    std::map<std::string, Registration> registered;
    bool startupRead = false;
    nlohmann::json startup = nlohmann::json::object();
};

State& S() {
    static State state;
    return state;
}

nlohmann::json ReadSlot(int slot, bool& ok) {
    auto loaded = SaveStore::Default().Load<nlohmann::json>(SaveManager::SlotKey(slot));
    ok = loaded.has_value() && loaded->is_object();
    if (loaded.has_value() && !loaded->is_object())
        Log::Error("save manager: slot {} does not hold an object of values; it is ignored", slot);
    return ok ? *loaded : nlohmann::json::object();
}

void ReadStartupSlot() {
    State& s = S();
    if (s.startupRead) return;
    // Set before the read, so a missing or unreadable slot is not tried again until Reset.
    s.startupRead = true;
    bool ok = false;
    s.startup = ReadSlot(SaveManager::StartupSlot, ok);
}

bool Apply(const std::string& key, const Registration& r, const nlohmann::json& value, int slot) {
    if (!r.setter) return false;
    try {
        r.setter(value);
        return true;
    } catch (const std::exception& e) {
        Log::Error("save manager: the value of '{}' in slot {} could not be applied: {}", key, slot, e.what());
        return false;
    }
}

}  // namespace

std::string SaveManager::SlotKey(int slot) { return "framework.slot." + std::to_string(slot); }

void SaveManager::Register(const std::string& key, Getter getter, Setter setter) {
    ReadStartupSlot();
    State& s = S();
    const Registration r{std::move(getter), std::move(setter)};
    // The map gets a copy and the setter runs from the local one, so it can unregister or replace
    // its own key while it runs.
    s.registered[key] = r;
    if (auto it = s.startup.find(key); it != s.startup.end()) {
        const nlohmann::json value = *it;  // the setter may save, which replaces the start-up values
        Apply(key, r, value, StartupSlot);
    }
}

void SaveManager::Unregister(const std::string& key) { S().registered.erase(key); }

bool SaveManager::IsRegistered(const std::string& key) { return S().registered.contains(key); }

SaveResult SaveManager::SaveNow(int slot) {
    ReadStartupSlot();
    bool ok = false;
    // Starting from the stored object keeps untouched keys: with {a: 1, b: 2} saved and only a
    // registered, returning 5, {a: 5, b: 2} is written.
    nlohmann::json values = ReadSlot(slot, ok);
    for (const auto& [key, r] : S().registered) {
        if (!r.getter) continue;
        try {
            nlohmann::json value = r.getter();
            if (!value.is_null()) values[key] = std::move(value);  // null: nothing to say now, keep what was saved
        } catch (const std::exception& e) {
            Log::Error("save manager: the value of '{}' could not be read for slot {}: {}", key, slot, e.what());
        }
    }
    SaveResult result = SaveStore::Default().Save(SlotKey(slot), values);
    // Only a successful write updates the remembered values, so later registrations receive what
    // the slot really holds.
    if (result && slot == StartupSlot) S().startup = values;
    return result;
}

Task<> SaveManager::Save(int slot) {
    SaveNow(slot);
    co_return;
}

bool SaveManager::Load(int slot) {
    bool ok = false;
    const nlohmann::json values = ReadSlot(slot, ok);
    if (!ok) return false;
    // Setters may register or unregister: walk a copy.
    const auto registered = S().registered;
    for (const auto& [key, r] : registered)
        if (auto it = values.find(key); it != values.end()) Apply(key, r, *it, slot);
    return true;
}

void SaveManager::Reset() { S() = State{}; }

}  // namespace Engine
