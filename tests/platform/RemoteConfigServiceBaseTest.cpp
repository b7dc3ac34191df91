#include "platform/RemoteConfigServiceBase.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Scene.h"

using namespace Ondrel::Platform;

namespace {

// A service whose fetches end when the test says, as the browser's do: the rules both the
// desktop and the browser service take from the base, without a network.
class HeldFetches final : public RemoteConfigServiceBase {
public:
    HeldFetches(std::string url, double timeoutSeconds) : RemoteConfigServiceBase(std::move(url), timeoutSeconds) {}
    using RemoteConfigServiceBase::timeoutSeconds;
    std::vector<FetchEnd> started;

private:
    void StartFetch(FetchEnd end) override { started.push_back(std::move(end)); }
};

TEST(RemoteConfigServiceBaseTest, FetchedValuesWinOverDefaultsAndActivateOnlyWhenTheyChange) {
    Engine::Scene scene;
    HeldFetches service("https://config.invalid/c.json", 0);
    EXPECT_EQ(service.timeoutSeconds(), 10.0);
    service.SetDefaults({{"a", "default a"}, {"b", "default b"}}, nullptr);
    std::vector<RemoteResult> results;
    auto keep = [&](const RemoteResult& r) { results.push_back(r); };

    service.FetchAndActivate(keep);
    service.FetchAndActivate(keep);
    service.FetchAndActivate(keep);
    ASSERT_EQ(service.started.size(), 3u);
    service.started[0]({true, false, {}}, {{"a", "remote a"}});
    service.started[1]({true, false, {}}, {{"a", "remote a"}});
    service.started[2]({false, false, "no answer"}, {});
    EXPECT_TRUE(results.empty()) << "continuations run in a frame, not in the fetch's callback";
    scene.Tick(1.0f / 60.0f);

    ASSERT_EQ(results.size(), 3u);
    EXPECT_TRUE(results[0].ok && results[0].activated);
    EXPECT_TRUE(results[1].ok);
    EXPECT_FALSE(results[1].activated) << "the same values again change nothing";
    EXPECT_FALSE(results[2].ok);
    EXPECT_EQ(results[2].error, "no answer");
    // A failed fetch keeps what the last good one brought.
    EXPECT_EQ(service.GetValue("a").StringValue(), "remote a");
    EXPECT_EQ(service.GetValue("a").source, RemoteValue::Source::Remote);
    EXPECT_EQ(service.GetValue("b").StringValue(), "default b");
    EXPECT_EQ(service.GetValue("b").source, RemoteValue::Source::Default);
    EXPECT_EQ(service.GetValue("c").source, RemoteValue::Source::Static);
}

TEST(RemoteConfigServiceBaseTest, NoUrlFailsWithoutFetchingAndAGoneServiceRunsNoContinuation) {
    Engine::Scene scene;
    std::optional<RemoteResult> noUrl;
    HeldFetches unset("", 5);
    unset.FetchAndActivate([&](const RemoteResult& r) { noUrl = r; });
    EXPECT_TRUE(unset.started.empty());
    scene.Tick(1.0f / 60.0f);
    ASSERT_TRUE(noUrl);
    EXPECT_FALSE(noUrl->ok);
    EXPECT_EQ(noUrl->error, "no remote-config URL is set");

    // Ends that arrive after the service is gone (a fetch still in flight at shutdown), and a
    // continuation posted before it went but not yet run, are dropped.
    bool ran = false;
    HeldFetches::FetchEnd late;
    {
        HeldFetches service("https://config.invalid/c.json", 5);
        service.SetDefaults({}, [&](const RemoteResult&) { ran = true; });
        service.FetchAndActivate([&](const RemoteResult&) { ran = true; });
        late = service.started.at(0);
    }
    late({true, false, {}}, {{"a", "1"}});
    scene.Tick(1.0f / 60.0f);
    EXPECT_FALSE(ran);
}

}  // namespace
