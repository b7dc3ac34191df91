#pragma once
#include <memory>
#include <string>

#include "engine/assets/AssetReference.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

// A coloured rectangle, optionally textured, with rounded corners.
class Image : public Graphic {
public:
    // The picture by asset key; loaded into texture when the image wakes (unless a texture
    // was set from code).
    AssetReference sprite;
    std::shared_ptr<const UiImage> texture;
    // Part of the texture shown: u0, v0, u1, v1 with v = 0 at the top row.
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    // In units; scaled with the canvas.
    float cornerRadius = 0.0f;
    // Shrinks the drawn quad to the texture's aspect ratio, centred in the rectangle.
    bool preserveAspect = false;

    // Loads a PNG (or any format SDL2_image reads) into texture. Throws std::runtime_error
    // naming the file and the reason when it cannot.
    void LoadTexture(const std::string& path);
    static std::shared_ptr<const UiImage> LoadImageFile(const std::string& path);
    // The picture of an asset key, loaded once and shared. Throws like LoadImageFile, or a
    // ContentError for a key outside the content root.
    static std::shared_ptr<const UiImage> LoadSprite(const std::string& key);

    // Loads sprite; a missing or unreadable file is logged with the object and the key.
    void Awake() override;
    void Draw(UiDrawContext& context) override;
};

}  // namespace Engine
