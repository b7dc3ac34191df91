/*
 * Follows singletons through creation on first use, survival past a scene, and destruction by
 * Reset or ResetAll, after which the next use builds a new one. Service counts constructions and
 * destructions in globals, because its own fields go away with each instance.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/framework/FrameworkSingleton.h"

using namespace Engine;

namespace {

int g_created = 0;
int g_destroyed = 0;

class Service : public FrameworkSingleton<Service> {
public:
    int createHookRuns = 0;
    Service* seenInHook = nullptr;
    ~Service() override { ++g_destroyed; }

protected:
    void OnCreate() override {
        ++createHookRuns;
        // Must return the object being created; building another here would recurse into the hook.
        seenInHook = &Instance();  // the hook may use the instance already
    }

private:
    // The constructor is private, so the base template needs friendship to call it.
    friend class FrameworkSingleton<Service>;
    Service() { ++g_created; }
};

class Other : public FrameworkSingleton<Other> {};

}  // namespace

TEST(FrameworkSingletonTest, OneInstanceForTheRunWithItsHookOnceUntilReset) {
    g_created = g_destroyed = 0;
    EXPECT_FALSE(Service::Exists());
    {
        Scene scene;
        Service& first = Service::Start();
        EXPECT_EQ(&Service::Instance(), &first);
        EXPECT_EQ(first.createHookRuns, 1);
        EXPECT_EQ(first.seenInHook, &first);
    }
    // The scene is gone; the service is not.
    EXPECT_TRUE(Service::Exists());
    EXPECT_EQ(Service::Instance().createHookRuns, 1);
    EXPECT_EQ(g_created, 1);

    // A second type shows that ResetAll reaches more than one singleton.
    Other::Instance();
    FrameworkSingletonBase::ResetAll();
    EXPECT_FALSE(Service::Exists());
    EXPECT_FALSE(Other::Exists());
    EXPECT_EQ(g_destroyed, 1);

    EXPECT_EQ(Service::Instance().createHookRuns, 1);  // a fresh one
    EXPECT_EQ(g_created, 2);
    Service::Reset();
    FrameworkSingletonBase::ResetAll();  // nothing left to reset twice
    EXPECT_EQ(g_destroyed, 2);
}
