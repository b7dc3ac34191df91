// A remote-config document from a server, and the records the game reads from its values.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "domain/AdvertisementConfig.h"
#include "domain/InterstitialConfig.h"
#include "engine/core/Log.h"
#include "platform/LocalRemoteConfigService.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& [key, value] : Ondrel::Platform::LocalRemoteConfigService::ParseDocument(body)) {
            (void)key;
            // Every value is tried as each record; a refusal is a runtime_error naming the field.
            try {
                Ondrel::Domain::InterstitialConfig::FromJson(value);
            } catch (const std::runtime_error&) {
            }
            try {
                Ondrel::Domain::AdvertisementConfig::FromJson(value);
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
