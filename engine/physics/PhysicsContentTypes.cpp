/*
 * Describes the physics components, records and enums to the type registry so that content can
 * fill their fields, and loads physics material files. Register does this once per program, with
 * the special field types first, then the bases Collider and Joint ahead of the types derived from
 * them. Two kinds of value have readers of their own here: freeze constraints, which may be names
 * or a number, and materials, which are read strictly, so that an unknown key or a wrong type
 * raises a ContentError naming the place.
 */
#include "engine/physics/PhysicsContentTypes.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentError.h"
#include "engine/assets/SharedAssetType.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/WriteContext.h"
#include "engine/json/JsonText.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

namespace {

// Used for both reading and writing. Write takes the first entry equal to the whole set and
// otherwise lists single flags in this order, so the order here shows in written content.
const std::pair<const char*, RigidbodyConstraints> ConstraintNames[] = {
    {"None", RigidbodyConstraints::None},
    {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
    {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
    {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
    {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
    {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
    {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
    {"FreezePosition", RigidbodyConstraints::FreezePosition},
    {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
    {"FreezeAll", RigidbodyConstraints::FreezeAll},
};

// Flags as a list of names, a single name, or their number.
class ConstraintsFieldType final : public ValueFieldType<RigidbodyConstraints> {
public:
    std::string Name() const override { return "RigidbodyConstraints"; }
    // Builds the set in a local and assigns it at the end. Names are combined with OR, so repeats
    // do no harm and a group may be mixed with single axes; an empty list gives None.
    void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
        auto& out = *static_cast<RigidbodyConstraints*>(field);
        if (value.is_number_integer()) {
            const auto bits = value.get<int64_t>();
            // Any bit outside FreezeAll is refused, as is a negative number: 1 fails because the
            // flags start at 2, while 6 passes as the flags 2 and 4 together.
            if (bits < 0 || (bits & ~static_cast<int64_t>(RigidbodyConstraints::FreezeAll)))
                ctx.Fail("RigidbodyConstraints: " + JsonText::Excerpt(value) +
                         " has bits outside the freeze flags (2 to 64)");
            out = static_cast<RigidbodyConstraints>(bits);
            return;
        }
        RigidbodyConstraints result = RigidbodyConstraints::None;
        const auto addName = [&](const nlohmann::json& v) {
            if (v.is_string())
                for (const auto& [n, f] : ConstraintNames)
                    if (v == n) {
                        result = result | f;
                        // Leaves the lambda at the first matching name; a value that is no string,
                        // or matches no name, runs on into the failure below.
                        return;
                    }
            ctx.Fail("RigidbodyConstraints: expected a flag name (FreezePositionX ... FreezeAll), got " +
                     JsonText::Excerpt(v));
        };
        if (value.is_array())
            for (const auto& v : value) addName(v);
        else
            addName(value);
        out = result;
    }
    // One name per frozen axis, or the one name that says them all.
    nlohmann::ordered_json Write(const void* field, WriteContext&) const override {
        const auto set = *static_cast<const RigidbodyConstraints*>(field);
        // An exact match covers None, each single flag and the named groups, which are written as
        // one plain string instead of a list.
        for (const auto& [n, f] : ConstraintNames)
            if (f == set) return n;
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        for (const auto& [n, f] : ConstraintNames) {
            const auto bits = static_cast<uint32_t>(f);
            // Keeps the single-bit flags: bits & (bits - 1) is zero for a power of two, so groups
            // drop out, and None is excluded by the test against 0. FreezePosition with
            // FreezeRotationX is thus written as four names, three for the position axes and one
            // for the rotation.
            if (bits != 0 && (bits & (bits - 1)) == 0 && HasAny(set, f)) names.push_back(n);
        }
        return names;
    }
};

// Accepts the mode as a number or a name. The position in names is cast straight to the enum, so
// the list must keep the enum's order: "Minimum" is found at index 2, the value of
// PhysicMaterialCombine::Minimum. The name argument goes into the error's path and text.
PhysicMaterialCombine ReadCombine(const nlohmann::json& v, const std::string& key, const char* name) {
    static const char* names[] = {"Average", "Multiply", "Minimum", "Maximum"};
    if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 3)
        return static_cast<PhysicMaterialCombine>(v.get<int>());
    if (v.is_string())
        for (int i = 0; i < 4; ++i)
            if (v == names[i]) return static_cast<PhysicMaterialCombine>(i);
    throw ContentError(
        key, std::string("/") + name,
        std::string(name) + ": expected Average, Multiply, Minimum or Maximum (or 0-3), got " + JsonText::Excerpt(v));
}

// Reads one material file into a fresh PhysicMaterial. Keys that are absent keep the defaults of
// the class, so an empty object is a valid material; the first bad entry throws and no material is
// returned.
std::shared_ptr<PhysicMaterial> LoadMaterial(const std::string& key, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(key, "", "cannot open the file");
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json j;
    try {
        j = JsonText::Parse(text.str());
    } catch (const JsonTextError& e) {
        // Parse errors are rethrown as ContentError so that the message carries the content key of
        // the file.
        throw ContentError(key, "", std::string("not valid JSON: ") + e.what());
    }
    if (!j.is_object()) throw ContentError(key, "", "expected an object of material values");
    auto m = std::make_shared<PhysicMaterial>();
    // The name comes from the file, not from its content: "Board.physicMaterial" gives "Board".
    m->name = file.stem().string();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "frictionCombine") {
            m->frictionCombine = ReadCombine(v, key, "frictionCombine");
            continue;
        }
        if (k == "bounceCombine") {
            m->bounceCombine = ReadCombine(v, key, "bounceCombine");
            continue;
        }
        // Picks the float member that the key stands for, and ToFloat below writes through this
        // pointer. The two combine keys were dealt with above, so a null target means a key that
        // no material has.
        float* target = k == "dynamicFriction"  ? &m->dynamicFriction
                        : k == "staticFriction" ? &m->staticFriction
                        : k == "bounciness"     ? &m->bounciness
                                                : nullptr;
        if (!target)
            throw ContentError(key, "/" + k,
                               "unknown material value '" + k +
                                   "' (dynamicFriction, staticFriction, bounciness, frictionCombine, bounceCombine)");
        if (!v.is_number()) throw ContentError(key, "/" + k, k + ": expected a number, got " + JsonText::Excerpt(v));
        if (!JsonText::ToFloat(v, *target))
            throw ContentError(key, "/" + k, k + ": " + JsonText::Excerpt(v) + " is out of range of a float");
    }
    return m;
}

}  // namespace

// The flag makes repeated calls return at once, so nothing is registered twice. It is a plain
// static without a lock.
void PhysicsContentTypes::Register() {
    static bool done = false;
    if (done) return;
    done = true;

    TypeRegistry::AddFieldType(std::type_index(typeid(RigidbodyConstraints)), std::make_unique<ConstraintsFieldType>());
    EnumType<PhysicMaterialCombine>("PhysicMaterialCombine", {{"Average", PhysicMaterialCombine::Average},
                                                              {"Multiply", PhysicMaterialCombine::Multiply},
                                                              {"Minimum", PhysicMaterialCombine::Minimum},
                                                              {"Maximum", PhysicMaterialCombine::Maximum}});
    // Static, so the object lives on after Register returns; LoadMaterial is the function it is
    // given for reading a material file.
    static const SharedAssetType<PhysicMaterial> materials("physics material", &LoadMaterial);

    ComponentType<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::_mass)
        .Field("drag", &Rigidbody::_drag)
        .Field("angularDrag", &Rigidbody::_angularDrag)
        .Field("useGravity", &Rigidbody::_useGravity)
        .Field("isKinematic", &Rigidbody::_isKinematic)
        .Field("constraints", &Rigidbody::_constraints)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Field("maxDepenetrationVelocity", &Rigidbody::maxDepenetrationVelocity);

    // Collider carries the fields shared by all collider kinds; the kinds below name it as their
    // base and add just their own.
    ComponentType<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger)
        .Field("sharedMaterial", &Collider::sharedMaterial);
    ComponentType<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("center", &BoxCollider::center)
        .Field("size", &BoxCollider::size);
    ComponentType<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("center", &SphereCollider::center)
        .Field("radius", &SphereCollider::radius);
    ComponentType<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
    // Goes through a member of MeshCollider because the vertex list is private to that class.
    MeshCollider::RegisterFields();

    RecordType<JointMotor>("JointMotor")
        .Field("targetVelocity", &JointMotor::targetVelocity)
        .Field("force", &JointMotor::force)
        .Field("freeSpin", &JointMotor::freeSpin);
    RecordType<JointLimits>("JointLimits").Field("min", &JointLimits::min).Field("max", &JointLimits::max);
    ComponentType<Joint>("Joint")
        .Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("enableCollision", &Joint::enableCollision);
    ComponentType<HingeJoint>("HingeJoint")
        .Base<Joint>()
        .Field("axis", &HingeJoint::axis)
        .Field("useMotor", &HingeJoint::useMotor)
        .Field("motor", &HingeJoint::motor)
        .Field("useLimits", &HingeJoint::useLimits)
        .Field("limits", &HingeJoint::limits);
    ComponentType<FixedJoint>("FixedJoint").Base<Joint>();
}

// Triangles are not among the fields, so a mesh given purely by content has vertices alone and
// BuildShape makes a hull of it, even with convex set to false.
void MeshCollider::RegisterFields() {
    ComponentType<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("convex", &MeshCollider::convex)
        .Field("vertices", &MeshCollider::_vertices);
}

}  // namespace Engine
