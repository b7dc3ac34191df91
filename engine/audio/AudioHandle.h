#pragma once
#include <cstdint>

namespace Engine {

// Names one playing voice. An empty handle (id 0) names nothing; a handle stays valid after its
// voice ended and then simply matches no voice.
struct AudioHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AudioHandle&) const = default;
};

}  // namespace Engine
