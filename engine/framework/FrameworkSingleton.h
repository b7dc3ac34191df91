#pragma once
#include <exception>

#include "engine/core/Log.h"

namespace Engine {

// Base of the run-wide services. Keeps the list of created instances so tests can start over.
class FrameworkSingletonBase {
public:
    virtual ~FrameworkSingletonBase() = default;
    // Destroys every framework singleton, the last created first (tests, shutdown).
    static void ResetAll();

protected:
    FrameworkSingletonBase() = default;
    // Runs once, right after the instance exists (Instance() inside it returns this one).
    virtual void OnCreate() {}
    static void Track(void (*reset)());
    static void Untrack(void (*reset)());
};

// One instance of T for the whole run: made on first access or by Start(), never destroyed with
// a scene. T derives from FrameworkSingleton<T>; its constructor may be private if it befriends
// FrameworkSingleton<T>. Main thread only.
template <typename T>
class FrameworkSingleton : public FrameworkSingletonBase {
public:
    static T& Instance() {
        if (!_instance) Create();
        return *_instance;
    }
    // Creates the instance now if there is none yet.
    static T& Start() { return Instance(); }
    static bool Exists() { return _instance != nullptr; }
    static T* TryGet() { return _instance; }
    // Destroys the instance; the next access makes a new one.
    static void Reset() {
        T* old = _instance;
        _instance = nullptr;
        if (!old) return;
        Untrack(&Reset);
        delete old;
    }

protected:
    FrameworkSingleton() = default;

private:
    static void Create() {
        T* created = new T();
        _instance = created;
        Track(&Reset);
        try {
            static_cast<FrameworkSingleton<T>*>(created)->OnCreate();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
    static inline T* _instance = nullptr;
};

}  // namespace Engine
