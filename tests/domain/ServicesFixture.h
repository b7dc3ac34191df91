/*
 * Installs fake ads, analytics and remote-config services with ads enabled, so that tests can
 * drive the domain managers and read what reached the services. SetUp fills the process-wide
 * Services but creates no manager; a test does that through Instance() after preparing the fakes.
 * TearDown drops managers before services, an order that tests replacing a service midway have to
 * follow as well.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "domain/AnalyticsManager.h"
#include "engine/core/Invoker.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/framework/FrameworkSingleton.h"
#include "platform/Services.h"
#include "tests/support/platform/FakeAdSdk.h"
#include "tests/support/platform/FakeAnalyticsService.h"
#include "tests/support/platform/FakeRemoteConfigService.h"

// A scene and recording fakes in place of every outside service; the domain singletons are
// created by the test and dropped afterwards.
class ServicesFixture : public ::testing::Test {
protected:
    static constexpr const char* BannerUnit = "00000000000000b1";
    static constexpr const char* InterUnit = "00000000000000c1";
    static constexpr const char* RewardedUnit = "00000000000000d1";

    void SetUp() override {
        Ondrel::Platform::Services::Reset();
        Ondrel::Platform::ServiceSettings settings;
        settings.adsEnabled = true;
        settings.sdkKey = std::string(86, 'k');
        settings.bannerUnitId = BannerUnit;
        settings.interstitialUnitId = InterUnit;
        settings.rewardedUnitId = RewardedUnit;
        Ondrel::Platform::Services::SetSettings(settings);
        auto a = std::make_unique<Ondrel::Platform::FakeAdSdk>();
        auto an = std::make_unique<Ondrel::Platform::FakeAnalyticsService>();
        auto rc = std::make_unique<Ondrel::Platform::FakeRemoteConfigService>();
        // Taken before the moves below hand ownership to Services. The pointers are good until
        // that service is replaced or Services is reset.
        ads = a.get();
        analytics = an.get();
        remote = rc.get();
        Ondrel::Platform::Services::SetAds(std::move(a));
        Ondrel::Platform::Services::SetAnalytics(std::move(an));
        Ondrel::Platform::Services::SetRemoteConfig(std::move(rc));
    }
    void TearDown() override {
        // Singletons first: they still hold on to the services.
        Engine::FrameworkSingletonBase::ResetAll();
        Ondrel::Platform::Services::Reset();
    }
    // Finishes the remote-config start-up of AnalyticsManager with these remote values.
    void FinishRemoteConfig(std::map<std::string, std::string> values, bool fetchOk = true) {
        // The order matters: creating the manager sets the defaults, finishing that step starts
        // the fetch, and the values must be in place before the fetch finishes. Without a prior
        // ResetAll an existing manager is reused and sets no new defaults.
        Ondrel::Domain::AnalyticsManager::Instance();
        remote->remote = std::move(values);
        remote->FinishSetDefaults();
        remote->FinishFetch({fetchOk, fetchOk, fetchOk ? "" : "no network"});
    }

    Engine::Scene scene;
    Ondrel::Platform::FakeAdSdk* ads = nullptr;
    Ondrel::Platform::FakeAnalyticsService* analytics = nullptr;
    Ondrel::Platform::FakeRemoteConfigService* remote = nullptr;
};
