/*
 * Implements the built-in field kinds. Read checks the JSON and fills the typed field behind a
 * void pointer, mostly through the shared helpers Number, Floats and Hex; Write goes back through
 * Decimal and Numbers or a text form, and Copy is the assignment inherited from ValueFieldType.
 * References to objects take a separate path, ReadObjectReference, which postpones ids of the same
 * file. The code after a ctx.Fail relies on that call not returning.
 */
#include "engine/assets/FieldTypes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"
#include "engine/core/Transform.h"
#include "engine/json/JsonText.h"

namespace Engine {

using nlohmann::json;
using ojson = nlohmann::ordered_json;

ojson FieldType::Write(const void*, WriteContext& ctx) const {
    ctx.Fail("a " + Name() + " cannot be written as content");
}

namespace {

// The shortest decimal that reads back as the same float, so that 0.1f is written as 0.1.
ojson Decimal(float f) {
    // JSON has no infinity or NaN, so these become null.
    if (!std::isfinite(f)) return nullptr;
    // Widening 0.1f directly would give 0.10000000149011612; printing it as a float and parsing
    // that text gives the double nearest to 0.1.
    const double d = std::strtod(fmt::format("{}", f).c_str(), nullptr);
    // Whole numbers as integers, as content writes them by hand (and -0 as 0).
    if (d == std::floor(d) && std::fabs(d) < 1e15) return static_cast<int64_t>(d);
    return d;
}

template <int N, typename V>
ojson Numbers(const V& v) {
    ojson out = ojson::array();
    for (int i = 0; i < N; ++i) out.push_back(Decimal(v[i]));
    return out;
}

std::string Got(const json& v) { return std::string(", got ") + v.type_name(); }

// Whole JSON numbers are accepted for floats as well. A value that does not fit a float fails here
// instead of becoming infinite.
float Number(const json& v, ReadContext& ctx) {
    if (!v.is_number()) ctx.Fail("expected a number" + Got(v));
    float f = 0;
    if (!JsonText::ToFloat(v, f)) ctx.Fail("number " + JsonText::Excerpt(v) + " is out of range of a float");
    return f;
}

// N numbers from an array of N or an object with the given component names.
template <int N>
void Floats(const json& v, const char* const (&names)[N], float* out, ReadContext& ctx, const char* what) {
    // An array must have exactly N numbers, but an object may name just some of the components.
    // Those it leaves out keep what `out` already holds, so a caller that wants defaults sets them
    // before the call.
    if (v.is_array()) {
        if (v.size() != N)
            ctx.Fail(std::string("expected ") + what + " of " + std::to_string(N) + " numbers, got " +
                     std::to_string(v.size()));
        for (int i = 0; i < N; ++i) {
            PathScope scope(ctx, static_cast<size_t>(i));
            out[i] = Number(v[static_cast<size_t>(i)], ctx);
        }
        return;
    }
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            int index = -1;
            for (int i = 0; i < N; ++i)
                if (it.key() == names[i]) index = i;
            // Opened before the check, so that an unknown component is reported at its own name.
            PathScope scope(ctx, it.key());
            if (index < 0) ctx.Fail("unknown component '" + it.key() + "' of " + what);
            out[index] = Number(it.value(), ctx);
        }
        return;
    }
    ctx.Fail(std::string("expected ") + what + Got(v));
}

// Returns -1 for a character that is not a hexadecimal digit, which Hex tests by sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA" into 8-bit channels; alpha defaults to opaque.
glm::u8vec4 Hex(const std::string& s, ReadContext& ctx) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + s + "\"");
    glm::u8vec4 c(0, 0, 0, 255);
    // Each step takes the two digits after position i. For "#FF8000", i = 0 gives FF = 255, i = 2
    // gives 80 = 128 and i = 4 gives 0; then i = 6 ends the loop and alpha stays 255. Nine
    // characters allow one more step, which sets alpha.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        const int hi = HexDigit(s[i + 1]);
        const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) ctx.Fail("bad hexadecimal digit in colour \"" + s + "\"");
        c[static_cast<int>(i / 2)] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return c;
}

// Takes JSON true and false alone; 0, 1 and "true" fail.
class BoolType final : public ValueFieldType<bool> {
public:
    std::string Name() const override { return "bool"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        if (!v.is_boolean()) ctx.Fail("expected true or false" + Got(v));
        *static_cast<bool*>(f) = v.get<bool>();
    }
    ojson Write(const void* f, WriteContext&) const override { return *static_cast<const bool*>(f); }
};

class IntType final : public ValueFieldType<int> {
public:
    std::string Name() const override { return "int"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        // A number held as floating point fails even when its value is whole, so nothing is
        // rounded silently.
        if (!v.is_number_integer()) ctx.Fail("expected a whole number" + Got(v));
        int64_t n = 0;
        // The range is checked in 64 bits before the cast to int, which would otherwise change a
        // large value.
        if (!JsonText::ToInt(v, INT32_MIN, INT32_MAX, n))
            ctx.Fail("number " + JsonText::Excerpt(v) + " is out of range of a 32-bit int");
        *static_cast<int*>(f) = static_cast<int>(n);
    }
    ojson Write(const void* f, WriteContext&) const override { return *static_cast<const int*>(f); }
};

class FloatType final : public ValueFieldType<float> {
public:
    std::string Name() const override { return "float"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override { *static_cast<float*>(f) = Number(v, ctx); }
    ojson Write(const void* f, WriteContext& ctx) const override {
        const float value = *static_cast<const float*>(f);
        // Decimal would turn such a value into null, which Read does not accept, so writing fails
        // here instead.
        if (!std::isfinite(value)) ctx.Fail("a float that is not finite cannot be written as content");
        return Decimal(value);
    }
};

class TextType final : public ValueFieldType<std::string> {
public:
    std::string Name() const override { return "text"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        if (!v.is_string()) ctx.Fail("expected a text" + Got(v));
        *static_cast<std::string*>(f) = v.get<std::string>();
    }
    ojson Write(const void* f, WriteContext&) const override { return *static_cast<const std::string*>(f); }
};

class Vec2Type final : public ValueFieldType<glm::vec2> {
public:
    std::string Name() const override { return "vector2"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        static const char* const names[] = {"x", "y"};
        // The components of a glm vector lie next to each other, so the address of the first
        // serves as a float array. No defaults are set: {"y": 2} changes y and leaves x as it was.
        Floats<2>(v, names, &(*static_cast<glm::vec2*>(f))[0], ctx, "a vector2");
    }
    ojson Write(const void* f, WriteContext&) const override { return Numbers<2>(*static_cast<const glm::vec2*>(f)); }
};

class Vec3Type final : public ValueFieldType<glm::vec3> {
public:
    std::string Name() const override { return "vector3"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        static const char* const names[] = {"x", "y", "z"};
        // As with vector2, an object that names only some components leaves the others at the
        // field's present values.
        Floats<3>(v, names, &(*static_cast<glm::vec3*>(f))[0], ctx, "a vector3");
    }
    ojson Write(const void* f, WriteContext&) const override { return Numbers<3>(*static_cast<const glm::vec3*>(f)); }
};

// Four numbers: a vector, a float colour ("#RRGGBB(AA)", {r, g, b, a}) or a rectangle
// ({x, y, width, height}).
class Vec4Type final : public ValueFieldType<glm::vec4> {
public:
    std::string Name() const override { return "vector4, colour or rectangle"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        auto& out = *static_cast<glm::vec4*>(f);
        // The form decides the meaning, tested in this order: a text is a colour, r, g or b marks
        // a colour object, width or height marks a rectangle, and anything else is read as x, y,
        // z, w. A rectangle shares x and y with the vector, so {"x": 1, "y": 2} alone is a vector.
        if (v.is_string()) {
            // Scales 0-255 to 0-1: "#FF8000" becomes about (1, 0.502, 0, 1).
            out = glm::vec4(Hex(v.get<std::string>(), ctx)) / 255.0f;
            return;
        }
        if (v.is_object() && (v.contains("r") || v.contains("g") || v.contains("b"))) {
            static const char* const names[] = {"r", "g", "b", "a"};
            // Opaque black is the start value, so {"r": 1} gives (1, 0, 0, 1) whatever the field
            // held before.
            out = glm::vec4(0, 0, 0, 1);
            Floats<4>(v, names, &out[0], ctx, "a colour");
            return;
        }
        if (v.is_object() && (v.contains("width") || v.contains("height"))) {
            static const char* const names[] = {"x", "y", "width", "height"};
            // Sides the object leaves out become 0 instead of keeping old values.
            out = glm::vec4(0);
            Floats<4>(v, names, &out[0], ctx, "a rectangle");
            return;
        }
        static const char* const names[] = {"x", "y", "z", "w"};
        Floats<4>(v, names, &out[0], ctx, "a vector4");
    }
    // The field does not record which form it was read from, so colours and rectangles are written
    // as four plain numbers too.
    ojson Write(const void* f, WriteContext&) const override { return Numbers<4>(*static_cast<const glm::vec4*>(f)); }
};

class Color32Type final : public ValueFieldType<glm::u8vec4> {
public:
    std::string Name() const override { return "8-bit colour"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        auto& out = *static_cast<glm::u8vec4*>(f);
        if (v.is_string()) {
            out = Hex(v.get<std::string>(), ctx);
            return;
        }
        // Unlike the float colour, this kind has no object form, and its array holds whole numbers
        // 0-255, not fractions.
        if (!v.is_array() || (v.size() != 3 && v.size() != 4))
            ctx.Fail("expected a colour \"#RRGGBB(AA)\" or 3 or 4 numbers 0-255");
        // Set first so that a list of three numbers gets an opaque alpha.
        out = glm::u8vec4(0, 0, 0, 255);
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, i);
            int64_t n = 0;
            if (!v[i].is_number_integer() || !JsonText::ToInt(v[i], 0, 255, n))
                ctx.Fail("expected a whole number 0-255");
            out[static_cast<int>(i)] = static_cast<uint8_t>(n);
        }
    }
    ojson Write(const void* f, WriteContext&) const override {
        const auto& c = *static_cast<const glm::u8vec4*>(f);
        // Opaque alpha is left out because Hex puts 255 back when reading. (255, 128, 0, 255) is
        // written as "#FF8000", and with alpha 128 as "#FF800080".
        return c.a == 255 ? fmt::format("#{:02X}{:02X}{:02X}", c.r, c.g, c.b)
                          : fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
    }
};

// Three numbers are Euler degrees (Z, then X, then Y, as Transform uses); four are x, y, z, w.
class QuatType final : public ValueFieldType<glm::quat> {
public:
    std::string Name() const override { return "rotation"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        auto& out = *static_cast<glm::quat*>(f);
        // An object counts as Euler angles unless it has a w, so {"y": 90} is a turn of 90 degrees
        // about Y with x and z at 0.
        if ((v.is_array() && v.size() == 3) || (v.is_object() && !v.contains("w"))) {
            static const char* const names[] = {"x", "y", "z"};
            glm::vec3 e(0);
            Floats<3>(v, names, &e[0], ctx, "Euler angles");
            out = Transform::FromEuler(e);
            return;
        }
        static const char* const names[] = {"x", "y", "z", "w"};
        // Starts as the identity rotation, for objects that name w but not all of the others.
        float q[4] = {0, 0, 0, 1};
        Floats<4>(v, names, q, ctx, "a quaternion");
        // The glm constructor takes w first, while content has it last. Normalizing lets content
        // give rounded components, which would otherwise scale what they rotate.
        out = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
    }
    // As x, y, z, w: exact, where Euler angles would round.
    ojson Write(const void* f, WriteContext&) const override {
        const auto& q = *static_cast<const glm::quat*>(f);
        return ojson::array({Decimal(q.x), Decimal(q.y), Decimal(q.z), Decimal(q.w)});
    }
};

// A list of layer names, "Everything", "Nothing" or the mask's number.
class LayerMaskType final : public ValueFieldType<LayerMask> {
public:
    std::string Name() const override { return "layer mask"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        auto& out = *static_cast<LayerMask*>(f);
        if (v.is_number_integer()) {
            // -1 is the usual spelling of every layer.
            int64_t n = 0;
            // The range spans both signed and unsigned 32-bit spellings of a mask: -1 and
            // 4294967295 both end up with all 32 bits set after the cast.
            if (!JsonText::ToInt(v, INT32_MIN, UINT32_MAX, n))
                ctx.Fail("layer mask " + JsonText::Excerpt(v) + " does not fit 32 bits");
            out = LayerMask(static_cast<uint32_t>(n));
            return;
        }
        // These two words are the only texts accepted; a single layer name still has to stand in a
        // list.
        if (v.is_string() && (v == "Everything" || v == "Nothing")) {
            out = v == "Everything" ? LayerMask::Everything() : LayerMask::Nothing();
            return;
        }
        if (!v.is_array()) ctx.Fail("expected a list of layer names" + Got(v));
        // The mask is built up from no layers, so an empty list means Nothing, which is also how
        // Write puts an empty mask.
        out = LayerMask::Nothing();
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, i);
            if (!v[i].is_string()) ctx.Fail("expected a layer name" + Got(v[i]));
            const int layer = Layers::NameToLayer(v[i].get<std::string>());
            // A misspelt name stops the load; skipping it would leave the mask quietly short of a
            // layer.
            if (layer < 0) ctx.Fail("unknown layer '" + v[i].get<std::string>() + "'");
            out = out | LayerMask::FromLayer(layer);
        }
    }
    // Layer names while every layer of the mask has one; the number otherwise.
    ojson Write(const void* f, WriteContext&) const override {
        const auto& mask = *static_cast<const LayerMask*>(f);
        // Tested before the names, because a full mask would also contain layers without a name
        // and come out as a number.
        if (mask == LayerMask::Everything()) return "Everything";
        ojson names = ojson::array();
        for (int layer = 0; layer < Layers::Count; ++layer) {
            if (!mask.Contains(layer)) continue;
            // A list of names could not express this layer, so the names gathered so far are
            // dropped and the whole mask is written as its number.
            if (Layers::Name(layer).empty()) return mask.value;
            names.push_back(Layers::Name(layer));
        }
        return names;
    }
};

// Keys as objects {time, value, inTangent, outTangent} or arrays [time, value(, in, out)].
class CurveType final : public ValueFieldType<AnimationCurve> {
public:
    std::string Name() const override { return "curve"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        const json* keys = &v;
        if (v.is_object()) {
            // "keys" must be the only member, so a misspelt or extra setting is refused rather
            // than ignored.
            if (!v.contains("keys") || v.size() != 1) ctx.Fail("expected a curve {\"keys\": [...]} or a list of keys");
            keys = &v["keys"];
        }
        if (!keys->is_array()) ctx.Fail("expected a list of curve keys" + Got(*keys));
        // Keys are gathered here and assigned at the end, so a bad key leaves the field's curve as
        // it was.
        std::vector<Keyframe> out;
        for (size_t i = 0; i < keys->size(); ++i) {
            PathScope scope(ctx, i);
            const json& k = (*keys)[i];
            Keyframe key;
            if (k.is_array()) {
                // Three numbers are refused because they would give one tangent without the other.
                // [0, 1] is a key at time 0 with value 1 and both tangents 0.
                if (k.size() != 2 && k.size() != 4)
                    ctx.Fail("expected a key [time, value] or [time, value, inTangent, outTangent]");
                float n[4] = {0, 0, 0, 0};
                for (size_t j = 0; j < k.size(); ++j) n[j] = Number(k[j], ctx);
                key = {n[0], n[1], n[2], n[3]};
            } else if (k.is_object()) {
                static const char* const names[] = {"time", "value", "inTangent", "outTangent"};
                // Names an object leaves out count as 0, including time and value.
                float n[4] = {0, 0, 0, 0};
                Floats<4>(k, names, n, ctx, "a curve key");
                key = {n[0], n[1], n[2], n[3]};
            } else {
                ctx.Fail("expected a curve key" + Got(k));
            }
            out.push_back(key);
        }
        *static_cast<AnimationCurve*>(f) = AnimationCurve(std::move(out));
    }
    ojson Write(const void* f, WriteContext&) const override {
        ojson out = ojson::array();
        // Tangents are written even when 0, so each key comes out in the four-number form that
        // Read accepts.
        for (const Keyframe& k : static_cast<const AnimationCurve*>(f)->keys())
            out.push_back(
                ojson::array({Decimal(k.time), Decimal(k.value), Decimal(k.inTangent), Decimal(k.outTangent)}));
        return out;
    }
};

class AssetReferenceType final : public ValueFieldType<AssetReference> {
public:
    std::string Name() const override { return "asset key"; }
    void Read(const json& v, void* f, ReadContext& ctx) const override {
        auto& out = *static_cast<AssetReference*>(f);
        // Cleared first, so null gives an empty reference and no old key survives it.
        out.key.clear();
        if (v.is_null()) return;
        const json* key = &v;
        // A key may stand alone as a text or be wrapped as {"asset": key}; both set the same
        // field.
        if (v.is_object()) {
            if (!v.contains("asset") || v.size() != 1) ctx.Fail("expected an asset reference {\"asset\": key}");
            key = &v["asset"];
        }
        if (!key->is_string()) ctx.Fail("expected an asset key" + Got(*key));
        out.key = key->get<std::string>();
        // An empty key means no asset, so there is no file to look for.
        if (out.key.empty()) return;
        try {
            // The resolved path is not used; the call is made for its check, so that a bad key
            // fails while loading and not when the asset is first needed.
            AssetKeys::ResolveExisting(out.key, ctx.contentRoot());
        } catch (const ContentError& e) {
            // The caught error is about the asset, so its problem text is passed on through ctx,
            // which knows the field that names it.
            ctx.Fail("asset '" + out.key + "': " + e.problem());
        }
    }
    ojson Write(const void* f, WriteContext&) const override {
        const auto& ref = *static_cast<const AssetReference*>(f);
        // An empty key becomes null, which Read turns back into an empty key.
        return ref.key.empty() ? ojson(nullptr) : ojson(ref.key);
    }
};

}  // namespace

namespace detail {
// Resolves a reference to an object and passes it to `assign`, which returns false when the object
// lacks the wanted type. Null returns without calling `assign`, so the target keeps its present
// value.
void ReadObjectReference(const json& value, ReadContext& ctx, const std::string& typeName,
                         std::function<bool(GameObject*)> assign) {
    if (value.is_null()) return;
    if (value.is_object() && value.size() == 1 && value.contains("ref") && value["ref"].is_string()) {
        std::string id = value["ref"].get<std::string>();
        // The id may belong to an object that has not been read yet, so the lookup waits in ctx.
        // The id, type name and `assign` are held by value because they must outlive this call;
        // ctx is held by reference and must still exist when the deferred step runs.
        ctx.Defer([&ctx, id, typeName, assign = std::move(assign)] {
            GameObject* go = ctx.FindLocal(id);
            if (!go) ctx.Fail("dangling reference: no object '" + id + "' in this file");
            if (!assign(go)) ctx.Fail("object '" + id + "' has no " + typeName);
        });
        return;
    }
    if (value.is_object() && value.size() == 1 && value.contains("asset") && value["asset"].is_string()) {
        const std::string key = value["asset"].get<std::string>();
        // Unlike an id, a template is looked up at once, so it has to be loaded before the file
        // that refers to it. The reference is to the template's root object.
        GameObject* root = ctx.FindTemplate(key);
        if (!root) ctx.Fail("asset '" + key + "' is not a loaded template (templates are .prefab files)");
        if (!assign(root)) ctx.Fail("template '" + key + "' has no " + typeName + " on its root");
        return;
    }
    // Objects with an extra member beside "ref" or "asset" also end here, as both branches ask for
    // exactly one.
    ctx.Fail("expected a reference to " + typeName + ": {\"ref\": id}, {\"asset\": key} or null" + Got(value));
}
}  // namespace detail

// Each Get returns the address of a function-local static, built on the first call and shared by
// all callers, who must not delete it. Sharing works because the kinds hold no data of their own.
#define ONDREL_BUILTIN_GET(T, Kind)          \
    const FieldType* FieldTraits<T>::Get() { \
        static Kind kind;                    \
        return &kind;                        \
    }
// T must be the type that Kind casts its void pointer to. The compiler does not check this:
// pairing glm::vec4 with QuatType would build and then treat the field's memory as the wrong type.
ONDREL_BUILTIN_GET(bool, BoolType)
ONDREL_BUILTIN_GET(int, IntType)
ONDREL_BUILTIN_GET(float, FloatType)
ONDREL_BUILTIN_GET(std::string, TextType)
ONDREL_BUILTIN_GET(glm::vec2, Vec2Type)
ONDREL_BUILTIN_GET(glm::vec3, Vec3Type)
ONDREL_BUILTIN_GET(glm::vec4, Vec4Type)
ONDREL_BUILTIN_GET(glm::u8vec4, Color32Type)
ONDREL_BUILTIN_GET(glm::quat, QuatType)
ONDREL_BUILTIN_GET(LayerMask, LayerMaskType)
ONDREL_BUILTIN_GET(AnimationCurve, CurveType)
ONDREL_BUILTIN_GET(AssetReference, AssetReferenceType)
#undef ONDREL_BUILTIN_GET

}  // namespace Engine
