/*
 * Describes the test components to the engine, so that content can name their types and fields.
 * Each constant ties a text name to a C++ type and its fields to member pointers; the tests then
 * look types up by name in TypeRegistry and pass them to FieldIO. The constants are built from top
 * to bottom, which puts JointKind and Anchor ahead of the components that use them, and Probe
 * ahead of LoudProbe.
 */
#include "TestComponents.h"

#include "engine/assets/ContentReader.h"
#include "engine/assets/SharedAssetType.h"
#include "engine/assets/TypeBuilder.h"

namespace AssetsTest {
namespace {
// Content holds the quoted names, not the numbers, so renaming one here breaks files that use it.
const Engine::EnumType<JointKind> jointKind("JointKind", {{"Hinge", JointKind::Hinge}, {"Fixed", JointKind::Fixed}});
const Engine::RecordType<Anchor> anchor = Engine::RecordType<Anchor>("Anchor")
                                              .Field("anchor", &Anchor::anchor)
                                              .Field("weight", &Anchor::weight)
                                              .Field("kind", &Anchor::kind);
const Engine::ComponentType<Probe> probe = Engine::ComponentType<Probe>("Probe")
                                               .Field("hp", &Probe::hp)
                                               .Field("label", &Probe::label)
                                               .Field("target", &Probe::target)
                                               .Field("buddy", &Probe::buddy)
                                               .Field("templ", &Probe::templ)
                                               .Field("anchors", &Probe::anchors);
// Base brings in the fields declared for Probe, so only the new one is listed.
const Engine::ComponentType<LoudProbe> loud =
    Engine::ComponentType<LoudProbe>("LoudProbe").Base<Probe>().Field("volume", &LoudProbe::volume);
const Engine::ComponentType<Kinds> kinds = Engine::ComponentType<Kinds>("Kinds")
                                               .Field("flag", &Kinds::flag)
                                               .Field("count", &Kinds::count)
                                               .Field("speed", &Kinds::speed)
                                               .Field("text", &Kinds::text)
                                               .Field("v2", &Kinds::v2)
                                               .Field("v3", &Kinds::v3)
                                               .Field("colour", &Kinds::colour)
                                               .Field("rect", &Kinds::rect)
                                               .Field("colour32", &Kinds::colour32)
                                               .Field("turn", &Kinds::turn)
                                               .Field("mask", &Kinds::mask)
                                               .Field("joint", &Kinds::joint)
                                               .Field("curve", &Kinds::curve)
                                               .Field("sound", &Kinds::sound)
                                               .Field("weights", &Kinds::weights)
                                               .Field("targets", &Kinds::targets);
// The loader turns a key into a shared Tint. The file is looked up under the current content root,
// so a test that moves the root also moves where tints come from.
const Engine::SharedAssetType<Tint> tints("tint", [](const std::string& key, const std::filesystem::path&) {
    const nlohmann::json doc = Engine::ContentReader::ReadJson(key, Engine::AssetKeys::ContentRoot());
    // The presence check must come first, as indexing a const JSON object with a missing key is
    // undefined. A value of 2.5 or 2.0 is refused too, since both parse as floating-point numbers.
    if (!doc.contains("value") || !doc["value"].is_number_integer())
        throw Engine::ContentError(key, "/value", "expected a whole number");
    // Counted after the check, so a file that is refused does not add to the loads.
    ++Tint::loads;
    return std::make_shared<Tint>(Tint{doc["value"].get<int>()});
});
// The field is a shared pointer to an asset, so content gives it by key; a Tint made in code has
// none and cannot be written.
const Engine::ComponentType<Tinted> tinted = Engine::ComponentType<Tinted>("Tinted").Field("tint", &Tinted::tint);
}  // namespace
}  // namespace AssetsTest
