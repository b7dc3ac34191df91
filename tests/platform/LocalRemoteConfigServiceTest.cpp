/*
 * Runs the desktop remote-config service against real fetches, from a small loopback server or a
 * file, and checks which value wins afterwards. A fetch runs on its own thread, but its
 * continuation waits for the next tick of the scene, so a Scene must exist and be ticked before a
 * result can be seen. The Fetch helper packs that sequence for most tests. The last test skips it,
 * because there the fetch has to be interrupted while it is still waiting.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Scene.h"
#include "platform/LocalRemoteConfigService.h"
#include "tests/platform/TinyHttpServer.h"
#include "tests/support/TempDir.h"

using namespace Ondrel::Platform;

namespace {

// Fetches, waits for the fetch thread, and runs the frame that delivers the continuation.
std::optional<RemoteResult> Fetch(LocalRemoteConfigService& service, Engine::Scene& scene) {
    // Stays empty if the continuation never runs, which callers catch with ASSERT_TRUE before they
    // dereference it.
    std::optional<RemoteResult> result;
    const auto mainThread = std::this_thread::get_id();
    service.FetchAndActivate([&](const RemoteResult& r) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        result = r;
    });
    // The wait comes before the tick: a single tick could otherwise pass while the fetch is still
    // running, and the result would stay empty.
    service.WaitForFetches();
    EXPECT_FALSE(result);  // only a frame runs it
    scene.Tick(1.0f / 60.0f);
    return result;
}

TEST(LocalRemoteConfigServiceTest, HttpDocumentIsActivatedOverDefaults) {
    Engine::Scene scene;
    // One value is a string that happens to hold JSON, the other a nested object. The string comes
    // back unescaped; the object comes back as compact JSON text, without the space after its
    // colon.
    TinyHttpServer server(R"({"interstitial": "{\"missAmount\":3}", "advertisement": {"gailv_android": 0.3}})");
    LocalRemoteConfigService service(server.Url(), 2.0);
    bool defaultsDone = false;
    service.SetDefaults({{"interstitial", "A"}, {"other", "B"}}, [&](const RemoteResult& r) { defaultsDone = r.ok; });
    EXPECT_FALSE(defaultsDone);  // finishes later, on the main thread
    scene.Tick(0.016f);
    EXPECT_TRUE(defaultsDone);
    EXPECT_EQ(service.GetValue("interstitial").StringValue(), "A");

    auto r = Fetch(service, scene);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_TRUE(r->activated);
    EXPECT_EQ(service.GetValue("interstitial").StringValue(), R"({"missAmount":3})");
    EXPECT_EQ(service.GetValue("advertisement").StringValue(), R"({"gailv_android":0.3})");
    EXPECT_EQ(service.GetValue("other").StringValue(), "B");
    // The fetched document has no "other", so its default survives activation. "none" is in
    // neither place and reports the Static source.
    EXPECT_EQ(service.GetValue("other").source, RemoteValue::Source::Default);
    EXPECT_EQ(service.GetValue("none").source, RemoteValue::Source::Static);
}

TEST(LocalRemoteConfigServiceTest, FileUrlIsFetched) {
    Engine::Scene scene;
    const TestSupport::TempDir dir("rc");
    const auto file = dir / "config.json";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the fetch starts.
    std::ofstream(file) << R"({"k": "v"})";
    LocalRemoteConfigService service("file://" + file.string(), 2.0);
    auto r = Fetch(service, scene);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(service.GetValue("k").StringValue(), "v");
}

TEST(LocalRemoteConfigServiceTest, FailuresKeepTheValuesAndSayWhy) {
    Engine::Scene scene;
    TinyHttpServer notJson("this is not json");
    TinyHttpServer array("[1, 2]");
    TinyHttpServer missing("{}", 404);
    TinyHttpServer silent("", 200, false);
    // 800 KB nested 400,000 deep: once a stack overflow in the fetch thread.
    TinyHttpServer deep("{\"a\":" + std::string(400000, '[') + std::string(400000, ']') + "}");
    // A url that must fail, the seconds the fetch may take, and a piece of text the error must
    // contain.
    struct Case {
        std::string url;
        double timeout;
        const char* reason;
    };
    // The deep document shows how the column is reached: its opening {"a": takes 5 characters and
    // is level 1, so the 100th bracket, at column 105, opens level 101. The silent server gets a
    // timeout of 0.3 seconds to keep the test short.
    const Case cases[] = {
        {"", 2.0, "no remote-config URL"},
        {notJson.Url(), 2.0, "not JSON"},
        {array.Url(), 2.0, "not a JSON object"},
        {deep.Url(), 5.0, "line 1, column 105: nested deeper than 100 levels"},
        {missing.Url(), 2.0, "404"},
        {silent.Url(), 0.3, "fetching the document failed"},
        {"ftp://127.0.0.1/x", 2.0, "fetching the document failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        LocalRemoteConfigService service(c.url, c.timeout);
        // The default is what must still be readable after the failed fetch.
        service.SetDefaults({{"k", "default"}}, {});
        auto r = Fetch(service, scene);
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_NE(r->error.find(c.reason), std::string::npos) << r->error;
        EXPECT_EQ(service.GetValue("k").StringValue(), "default");
    }
}

// A fetch stuck on a server that never answers ends when cancelled, not at its timeout: the
// service's destructor cancels, so quitting never waits out the fetch, and the continuation of
// a service that is gone never runs.
TEST(LocalRemoteConfigServiceTest, CancellingEndsAFetchThatHangs) {
    // The server outlives the 60 second fetch timeout, so it cannot end the connection itself and
    // be mistaken for the cancellation.
    TinyHttpServer silent("", 200, false, std::chrono::seconds(120));
    FetchCancel cancel;
    std::string error;
    std::thread fetch([&] {
        try {
            LocalRemoteConfigService::FetchDocument(silent.Url(), 60.0, &cancel);
        } catch (const std::exception& e) {
            error = e.what();
        }
    });
    // Waits for the connection to arrive, so that the cancel hits a fetch in progress and not one
    // that has yet to begin.
    silent.WaitForRequests(1);
    cancel.Cancel();
    // The join also makes it correct to read error here without a lock, since the other thread
    // wrote it.
    fetch.join();
    EXPECT_NE(error.find("cancelled"), std::string::npos) << error;

    Engine::Scene scene;
    bool continued = false;
    {
        LocalRemoteConfigService service(silent.Url(), 60.0);
        service.FetchAndActivate([&](const RemoteResult&) { continued = true; });
        // The server counts connections over its whole life: the cancelled fetch above was the
        // first, so this one is the second.
        silent.WaitForRequests(2);
    }
    // A continuation still queued for the main thread would run in this tick.
    scene.Tick(1.0f / 60.0f);
    EXPECT_FALSE(continued);
}

}  // namespace
