/*
 * Checks how named signals reach their handlers: the order of delivery, changes made to the
 * subscriptions while an Emit is running, and receivers that are destroyed or throw. A
 * subscription is identified by receiver address plus name. Handlers append to the fixture's list,
 * so comparing that list checks both who ran and in what order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/framework/SignalBus.h"

using namespace Engine;

namespace {

class SignalBusTest : public ::testing::Test {
protected:
    // Receivers are just distinct addresses here.
    const int a = 0, b = 0, c = 0;
    // Its address also serves as a fourth receiver in one test.
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(SignalBusTest, DeliversNameAndInvokerInSubscriptionOrderToThatNameOnly) {
    Scene scene;
    GameObject* button = scene.CreateGameObject("Button");
    // b subscribes before a, against their order in memory, so sorting by address would fail the
    // test.
    SignalBus::Subscribe(&b, "GameNext",
                         [&](const SignalArgs& s) { calls.push_back("b:" + s.name + ":" + s.invoker->name()); });
    SignalBus::Subscribe(&a, "GameNext",
                         [&](const SignalArgs& s) { calls.push_back("a:" + s.name + ":" + s.invoker->name()); });
    SignalBus::Subscribe(&c, "GameRestart", [&](const SignalArgs&) { calls.push_back("c"); });
    // Subscribing again replaces the handler and keeps the place.
    SignalBus::Subscribe(&b, "GameNext", [&](const SignalArgs& s) { calls.push_back("b2:" + s.name); });

    SignalBus::Emit("GameNext", button);
    SignalBus::Emit("Unknown", button);
    EXPECT_EQ(calls, (std::vector<std::string>{"b2:GameNext", "a:GameNext:Button"}));

    SignalBus::Unsubscribe(&a, "GameNext");
    SignalBus::Emit("GameNext", nullptr);
    EXPECT_EQ(calls.back(), "b2:GameNext");
    EXPECT_EQ(SignalBus::ReceiverCount("GameNext"), 1u);
    EXPECT_EQ(SignalBus::ReceiverCount("GameRestart"), 1u);
}

TEST_F(SignalBusTest, ChangesDuringAnEmitAreSafe) {
    // a removes itself and c; b adds a new receiver: c is not called, the new one only next time.
    SignalBus::Subscribe(&a, "S", [&](const SignalArgs&) {
        calls.push_back("a");
        SignalBus::Unsubscribe(&a, "S");
        SignalBus::Unsubscribe(&c, "S");
    });
    // Replaces its own handler while that handler is running, so the running callable must stay
    // alive until it returns.
    SignalBus::Subscribe(&b, "S", [&](const SignalArgs&) {
        calls.push_back("b");
        SignalBus::Subscribe(&calls, "S", [&](const SignalArgs&) { calls.push_back("late"); });
        SignalBus::Subscribe(&b, "S", [&](const SignalArgs&) { calls.push_back("b-again"); });  // replaces itself
    });
    SignalBus::Subscribe(&c, "S", [&](const SignalArgs&) { calls.push_back("c"); });
    SignalBus::Emit("S");
    // c was still subscribed when the emit began, so removal has to be checked again before each
    // call.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    calls.clear();
    SignalBus::Emit("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"b-again", "late"}));
    // Clearing everything from inside a handler.
    SignalBus::Subscribe(&a, "S", [&](const SignalArgs&) { SignalBus::Clear(); });
    calls.clear();
    SignalBus::Emit("S");
    // a dropped out in the first emit, so this subscription is a new one at the end: b-again and
    // late have already run when it clears the bus.
    EXPECT_EQ(calls, (std::vector<std::string>{"b-again", "late"}));
    EXPECT_EQ(SignalBus::ReceiverCount("S"), 0u);
}

TEST_F(SignalBusTest, DestroyedReceiverIsDroppedAndAThrowingHandlerDoesNotStopTheRest) {
    Scene scene;
    GameObject* receiver = scene.CreateGameObject("Receiver");
    SignalBus::Subscribe(receiver, "S", [&](const SignalArgs&) { calls.push_back("object"); });
    SignalBus::Subscribe(&a, "S", [&](const SignalArgs&) { throw std::runtime_error("handler broke"); });
    SignalBus::Subscribe(&b, "S", [&](const SignalArgs&) { calls.push_back("b"); });
    Object::Destroy(receiver);
    // Completes the destroy before the emit, so the receiver's handler must no longer run.
    scene.Tick(0.02f);

    LogCapture log;
    SignalBus::Emit("S");
    EXPECT_EQ(calls, (std::vector<std::string>{"b"}));
    EXPECT_TRUE(log.Contains("handler broke"));
    // Left are a and b: the destroyed receiver is gone, while throwing does not cost a its
    // subscription.
    EXPECT_EQ(SignalBus::ReceiverCount("S"), 2u);
}
