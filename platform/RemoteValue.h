#pragma once
#include <string>

namespace Ondrel::Platform {

// A remote-config value as the service holds it.
struct RemoteValue {
    enum class Source { Static, Default, Remote };
    std::string text;
    Source source = Source::Static;  // Static: the key has neither a default nor a remote value

    const std::string& StringValue() const { return text; }
};

}  // namespace Ondrel::Platform
