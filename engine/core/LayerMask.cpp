/*
 * Holds the layer names in one process-wide array and turns names into indexes and masks. GetMask
 * goes through NameToLayer, so a rename affects later lookups but not masks already built.
 */
#include "engine/core/LayerMask.h"

#include <stdexcept>

namespace Engine {

namespace {
std::array<std::string, Layers::Count>& Names() {
    static std::array<std::string, Layers::Count> names = [] {
        std::array<std::string, Layers::Count> n{};
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

const std::string& Layers::Name(int layer) {
    // Gives an index out of range something lasting to refer to, as the function returns a
    // reference.
    static const std::string none;
    if (layer < 0 || layer >= Count) return none;
    return Names()[static_cast<size_t>(layer)];
}

int Layers::NameToLayer(std::string_view name) {
    // Layers without a name hold empty strings, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    const auto& n = Names();
    // If two layers share a name, the lower index wins.
    for (int i = 0; i < Count; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

void Layers::SetName(int layer, std::string name) {
    if (layer < 0 || layer >= Count) throw std::out_of_range("layer index must be 0-31");
    Names()[static_cast<size_t>(layer)] = std::move(name);
}

void Layers::ResetNames() {
    auto& n = Names();
    n.fill(std::string());
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    // "Default" and "UI" with their built-in places give 1 | 32 = 33. An unknown name gives -1,
    // which FromLayer turns into no bits.
    for (auto name : names) m = m | FromLayer(Layers::NameToLayer(name));
    return m;
}

}  // namespace Engine
