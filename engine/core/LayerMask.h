#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine {

// The 32 named layers of the project. Names come from the project settings; the built-in
// ones are there from the start.
class Layers {
public:
    static constexpr int Count = 32;
    static const std::string& Name(int layer);
    // -1 when no layer has this name.
    static int NameToLayer(std::string_view name);
    static void SetName(int layer, std::string name);
    // Back to the built-in names only.
    static void ResetNames();
};

// A set of layers as a bit mask.
struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    static constexpr LayerMask FromLayer(int layer) { return LayerMask(layer >= 0 && layer < 32 ? 1u << layer : 0u); }
    // Names that are not layers add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    static int NameToLayer(std::string_view name) { return Layers::NameToLayer(name); }
    static const std::string& LayerToName(int layer) { return Layers::Name(layer); }

    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
    constexpr LayerMask operator&(LayerMask o) const { return LayerMask(value & o.value); }
    constexpr LayerMask operator~() const { return LayerMask(~value); }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace Engine
