#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetKeys.h"
#include "engine/assets/ContentError.h"
#include "engine/assets/FieldType.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/WriteContext.h"

namespace Engine {

// Fields of type std::shared_ptr<T> that name a shared asset file by key (a physics material,
// a sound): "key", {"asset": key} or null. Each key is loaded once by the module's loader and
// shared while anything holds it; copies share it too.
//
//   const Engine::SharedAssetType<PhysicMaterial> materials("physics material",
//       [](const std::string& key, const std::filesystem::path& file) { return LoadMaterial(file); });
template <typename T>
class SharedAssetType {
public:
    // The loader may throw (ContentError or any std::exception); the load then fails at the field.
    using Loader = std::function<std::shared_ptr<T>(const std::string& key, const std::filesystem::path& file)>;

    SharedAssetType(std::string name, Loader loader) {
        TypeRegistry::AddFieldType(std::type_index(typeid(std::shared_ptr<T>)),
                                   std::make_unique<Kind>(std::move(name), std::move(loader)));
    }

private:
    class Kind final : public FieldType {
    public:
        Kind(std::string name, Loader loader) : _name(std::move(name)), _loader(std::move(loader)) {}
        std::string Name() const override { return _name; }
        void Read(const nlohmann::json& value, void* field, ReadContext& ctx) const override {
            auto& out = *static_cast<std::shared_ptr<T>*>(field);
            out.reset();
            if (value.is_null()) return;
            const nlohmann::json* key = &value;
            if (value.is_object() && value.size() == 1 && value.contains("asset")) key = &value["asset"];
            if (!key->is_string()) ctx.Fail("expected a " + _name + " by key: \"key\", {\"asset\": key} or null");
            const std::string k = key->get<std::string>();
            if (auto it = _cache.find(k); it != _cache.end())
                if ((out = it->second.lock())) return;
            std::filesystem::path file;
            try {
                file = AssetKeys::ResolveExisting(k, ctx.contentRoot());
                out = _loader(k, file);
            } catch (const ContentError& e) {
                ctx.Fail(_name + " '" + k + "': " + (e.file() == k ? e.problem() : std::string(e.what())));
            } catch (const std::exception& e) {
                ctx.Fail(_name + " '" + k + "': " + e.what());
            }
            if (!out) ctx.Fail(_name + " '" + k + "' could not be loaded");
            _cache[k] = out;
        }
        void Copy(const void* from, void* to, const CloneMap&) const override {
            *static_cast<std::shared_ptr<T>*>(to) = *static_cast<const std::shared_ptr<T>*>(from);
        }
        // By the key it was loaded from; an asset made in code has none.
        nlohmann::ordered_json Write(const void* field, WriteContext& ctx) const override {
            const auto& asset = *static_cast<const std::shared_ptr<T>*>(field);
            if (!asset) return nullptr;
            for (const auto& [key, loaded] : _cache)
                if (loaded.lock() == asset) return key;
            ctx.Fail("a " + _name + " that was not loaded from a file cannot be written as content");
        }

    private:
        std::string _name;
        Loader _loader;
        mutable std::map<std::string, std::weak_ptr<T>> _cache;  // main thread only, like all builds
    };
};

}  // namespace Engine
