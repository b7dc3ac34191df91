#pragma once
#include <atomic>
#include <cstdint>

namespace Engine {

// Hands out ids for UiImage, unique for the run.
class UiImageId {
public:
    static uint64_t Next() {
        static std::atomic<uint64_t> next{0};
        return ++next;
    }
};

}  // namespace Engine
