/*
 * Keeps named methods and their delayed calls in one process-wide State, without locking. Invoke
 * stores the name rather than the function, and Advance looks the method up when the time has
 * come, so a method registered again in between is the one that runs. Each pending call also
 * carries its target's life handle. Entries of dead targets are hidden from lookups at once and
 * swept at the next Advance.
 */
#include "engine/core/Invoker.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace Engine {

namespace {

struct Entry {
    const void* target;
    std::string name;
    Invoker::Method method;
    std::shared_ptr<ObjectLife> life;  // set for engine objects
};

struct Pending {
    // Lets Advance find the original of a copied call, since target and name may occur several
    // times.
    uint64_t id;
    const void* target;
    std::string name;
    // Scaled seconds left. It drops below zero by the amount the call is overdue, which Advance
    // sorts by.
    double remaining;
    std::shared_ptr<ObjectLife> life;
};

struct State {
    std::vector<Entry> methods;
    std::vector<Pending> pending;
    uint64_t nextId = 0;
};

// Built on first use, so registration also works during static initialisation elsewhere.
State& S() {
    static State s;
    return s;
}

// A null life belongs to a target that is not an engine object; it never counts as dead and has to
// be unregistered by hand.
bool Dead(const std::shared_ptr<ObjectLife>& life) { return life && !life->alive; }

void Add(const void* target, const std::string& name, Invoker::Method method, std::shared_ptr<ObjectLife> life) {
    auto& methods = S().methods;
    for (auto& e : methods)
        if (e.target == target && e.name == name) {
            e.method = std::move(method);
            // Replaced together with the method: a new object may have the address of a destroyed
            // one whose entry has not been swept yet.
            e.life = std::move(life);
            return;
        }
    methods.push_back({target, name, std::move(method), std::move(life)});
}

// The pointer goes into the vector and is valid only until the methods change.
const Entry* FindMethod(const void* target, const std::string& name) {
    for (auto& e : S().methods)
        if (e.target == target && e.name == name && !Dead(e.life)) return &e;
    return nullptr;
}

void DropDead() {
    std::erase_if(S().methods, [](const Entry& e) { return Dead(e.life); });
    std::erase_if(S().pending, [](const Pending& p) { return Dead(p.life); });
}

}  // namespace

void Invoker::Register(const void* target, const std::string& name, Method method) {
    Add(target, name, std::move(method), nullptr);
}

// A pointer to a class derived from Object prefers this overload to the void one. A null target is
// stored without a life.
void Invoker::Register(const Object* target, const std::string& name, Method method) {
    Add(target, name, std::move(method), target ? target->Life() : nullptr);
}

void Invoker::Unregister(const void* target) {
    std::erase_if(S().methods, [&](const Entry& e) { return e.target == target; });
    CancelInvoke(target);
}

void Invoker::Invoke(const void* target, const std::string& name, double seconds) {
    const Entry* e = FindMethod(target, name);
    if (!e) {
        Log::Error("Invoke: no method '{}' is registered for this target; nothing was scheduled", name);
        return;
    }
    // Negative delays count as 0. Asking twice schedules two separate calls.
    S().pending.push_back({++S().nextId, target, name, std::max(0.0, seconds), e->life});
}

void Invoker::CancelInvoke(const void* target, const std::string& name) {
    std::erase_if(S().pending, [&](const Pending& p) { return p.target == target && p.name == name; });
}

void Invoker::CancelInvoke(const void* target) {
    std::erase_if(S().pending, [&](const Pending& p) { return p.target == target; });
}

bool Invoker::IsInvoking(const void* target, const std::string& name) {
    return std::any_of(S().pending.begin(), S().pending.end(),
                       [&](const Pending& p) { return p.target == target && p.name == name && !Dead(p.life); });
}

bool Invoker::IsInvoking(const void* target) {
    return std::any_of(S().pending.begin(), S().pending.end(),
                       [&](const Pending& p) { return p.target == target && !Dead(p.life); });
}

void Invoker::Advance(double scaledSeconds) {
    DropDead();
    auto& pending = S().pending;
    if (pending.empty()) return;
    for (auto& p : pending) p.remaining -= scaledSeconds;
    // Collect what fell due first: a called method may schedule or cancel calls.
    std::vector<Pending> due;
    // The tolerance absorbs rounding: 1.0 reduced ten times by 0.1 leaves about 1.4e-16, which
    // would otherwise cost one more frame.
    for (auto& p : pending)
        if (p.remaining <= 1e-9) due.push_back(p);
    if (due.empty()) return;
    // For a step of 0.5, calls with 0.4 and 0.1 left become -0.1 and -0.4, so the second runs
    // first. Ties keep the order of scheduling.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.remaining < b.remaining;  // the one that fell due first runs first
    });
    for (auto& d : due) {
        // Skip a call that an earlier one in this batch cancelled.
        auto it = std::find_if(pending.begin(), pending.end(), [&](const Pending& p) { return p.id == d.id; });
        if (it == pending.end()) continue;
        // Removed before it runs, so the method can schedule itself again. The new call is not in
        // `due`, so even a delay of 0 waits for the next Advance.
        pending.erase(it);
        // Looked up again for each call, because an earlier one may have unregistered or destroyed
        // this target.
        const Entry* e = FindMethod(d.target, d.name);
        if (!e) continue;
        Method m = e->method;  // the call may replace or remove the entry
        Scene::SafeCall(m);
    }
}

// nextId is kept, so ids are not reused after clearing.
void Invoker::Clear() {
    S().methods.clear();
    S().pending.clear();
}

}  // namespace Engine
