// Service settings from any bytes: problems are collected, nothing throws or crashes.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "platform/ServiceSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::Log::SetConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Ondrel::Platform::ServiceSettings::Parse(text, "fuzz-settings.json");
    return 0;
}
