/*
 * Describes the renderer's components to the content type registry, tying a text name to each
 * listed member so that content can set it. Register does this in one pass: enums first, then the
 * plain records, then the components that have fields of those types. The strings are what content
 * refers to: a C++ member can be renamed as long as its string stays, while a changed string
 * breaks content that uses the old one.
 */
#include "engine/render/RenderContentTypes.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraFollow.h"
#include "engine/render/HighlightEffect.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WaterRenderer.h"

namespace Engine {

// The order of static initialisation across source files is not fixed, so whichever call comes
// first does the work and later ones return. done is constant-initialised and therefore already
// false before any of those calls run.
void RenderContentTypes::Register() {
    static bool done = false;
    if (done) return;
    // Set before registering, so that a call arriving while the work is under way returns at once
    // too.
    done = true;

    // The names repeat the enum's members by hand; a shape added to PrimitiveType needs an entry
    // here before content can name it.
    EnumType<PrimitiveType>("PrimitiveType", {{"Box", PrimitiveType::Box},
                                              {"Sphere", PrimitiveType::Sphere},
                                              {"Cylinder", PrimitiveType::Cylinder},
                                              {"Capsule", PrimitiveType::Capsule},
                                              {"Plane", PrimitiveType::Plane},
                                              {"Quad", PrimitiveType::Quad},
                                              {"Wedge", PrimitiveType::Wedge}});
    EnumType<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                    {"SolidColor", CameraClearFlags::SolidColor},
                                                    {"DepthOnly", CameraClearFlags::DepthOnly},
                                                    {"Nothing", CameraClearFlags::Nothing}});
    // Sphere is a name in this enum and in PrimitiveType; each list is registered under its own
    // type name.
    EnumType<ParticleShape>("ParticleShape", {{"Cone", ParticleShape::Cone}, {"Sphere", ParticleShape::Sphere}});
    EnumType<ParticleLook>("ParticleLook", {{"SoftDisc", ParticleLook::SoftDisc}, {"Square", ParticleLook::Square}});

    RecordType<Material>("Material")
        .Field("color", &Material::color)
        .Field("emissive", &Material::emissive)
        .Field("smoothness", &Material::smoothness);
    // In a 5 s cycle, time 0.5, count 20, cycles 3 and interval 0.1 ask for 20 particles at 0.5,
    // 0.6 and 0.7 s. A cycles value below 1 counts as 1.
    RecordType<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Field("cycles", &ParticleBurst::cycles)
        .Field("interval", &ParticleBurst::interval);
    // Keys must be listed in ascending time, as the lookup in ParticleSystem walks them in list
    // order and doesn't sort. Time is a fraction of the particle's life: 0.25 is half a second
    // into a 2 s life.
    RecordType<ColorKey>("ColorKey").Field("time", &ColorKey::time).Field("color", &ColorKey::color);
    // The value multiplies the start size: 0.5 on a start size of 3 gives 1.5.
    RecordType<FloatKey>("FloatKey").Field("time", &FloatKey::time).Field("value", &FloatKey::value);

    ComponentType<MeshRenderer>("MeshRenderer")
        .Field("mesh", &MeshRenderer::mesh)
        .Field("material", &MeshRenderer::material)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("receiveShadows", &MeshRenderer::receiveShadows)
        .Field("drawOnTop", &MeshRenderer::drawOnTop);
    // RenderSystem draws cameras in ascending depth, so depth 1 comes after depth 0.
    ComponentType<Camera>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("rect", &Camera::rect);
    ComponentType<CameraFollow>("CameraFollow")
        .Field("target", &CameraFollow::target)
        .Field("offset", &CameraFollow::offset)
        .Field("lookOffset", &CameraFollow::lookOffset)
        .Field("smoothTime", &CameraFollow::smoothTime);
    ComponentType<Light>("Light")
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("shadowBias", &Light::shadowBias);
    ComponentType<WaterRenderer>("WaterRenderer")
        .Field("size", &WaterRenderer::size)
        .Field("surfaceColor", &WaterRenderer::surfaceColor)
        .Field("deepColor", &WaterRenderer::deepColor)
        .Field("foamColor", &WaterRenderer::foamColor)
        .Field("waveHeight", &WaterRenderer::waveHeight)
        .Field("waveLength", &WaterRenderer::waveLength)
        .Field("waveSpeed", &WaterRenderer::waveSpeed);
    ComponentType<HighlightEffect>("HighlightEffect")
        .Field("color", &HighlightEffect::color)
        .Field("pulsesPerSecond", &HighlightEffect::pulsesPerSecond)
        .Field("tintMin", &HighlightEffect::tintMin)
        .Field("tintMax", &HighlightEffect::tintMax)
        .Field("outlineWidth", &HighlightEffect::outlineWidth)
        .Field("outline", &HighlightEffect::outline);
    // ParticleSystem limits some of these where it uses them, such as coneAngle to 0..180 degrees
    // and duration to at least 0.001 s. startColorAlt has no effect unless randomBetweenColors is
    // set. A new public setting of ParticleSystem needs a line here too.
    ComponentType<ParticleSystem>("ParticleSystem")
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("looping", &ParticleSystem::looping)
        .Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startRotation", &ParticleSystem::startRotation)
        .Field("angularVelocity", &ParticleSystem::angularVelocity)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("startColorAlt", &ParticleSystem::startColorAlt)
        .Field("randomBetweenColors", &ParticleSystem::randomBetweenColors)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("coneAngle", &ParticleSystem::coneAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("look", &ParticleSystem::look)
        .Field("additive", &ParticleSystem::additive)
        .Field("destroyWhenFinished", &ParticleSystem::destroyWhenFinished);
}

}  // namespace Engine
