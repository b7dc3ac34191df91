// A scripted session from any bytes: refused with a message, or parsed.
#include <cstdint>
#include <string>

#include "app/ScriptRunner.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto runner = Ondrel::App::ScriptRunner::Parse(text, "fuzz-script.json", error);
    if (!runner && error.empty()) __builtin_trap();  // a refusal always says why
    return 0;
}
