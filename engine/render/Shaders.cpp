/*
 * Holds the GLSL ES 3.00 text of the renderer's programs as raw strings, each opening directly
 * with the #version line because GLSL allows nothing but blanks and comments before it. A vertex
 * shader passes its outputs to its fragment shader by name, so an output and the input that reads
 * it must be renamed together. Attribute locations are fixed in the text, and vertex arrays set up
 * in C++ have to use the same numbers. Uniforms are set by name, so renaming one also means
 * changing the C++ that sets it. Only the lit pair encodes from linear light; the other colour
 * shaders write their colours without a square root.
 */
#include "engine/render/Shaders.h"

namespace Engine {

// Lit surfaces are shaded in linear light (squared sRGB, cheap on software rasterisers) and go
// back to sRGB with a square root.

const char* const Shaders::LitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aSurface;  // of a batch: linear albedo, smoothness
layout(location = 3) in vec3 aEmissive;  // of a batch: linear
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform int uBatched;  // the surface comes with each vertex, not from the uniforms
uniform vec3 uAlbedo;  // linear
uniform vec3 uEmissive;  // linear
uniform float uSmoothness;
out vec3 vWorldPos;
out vec3 vNormal;
out vec4 vShadowPos;
flat out vec4 vSurface;
flat out vec3 vEmissive;
void main() {
    vSurface = uBatched == 1 ? aSurface : vec4(uAlbedo, uSmoothness);
    vEmissive = uBatched == 1 ? aEmissive : uEmissive;
    vec4 wp = uModel * vec4(aPos, 1.0);
    vWorldPos = wp.xyz;
    vNormal = normalize(uNormalMat * aNormal);
    vShadowPos = uLightViewProj * wp;
    gl_Position = uViewProj * wp;
}
)";

// Light wraps a little past the edge: at ndl 0 a surface still gets 0.2, and it reaches zero at
// ndl -0.25. shadowAt returns 1 for lit and 0 for shadowed, and counts anything outside the map's
// sides or beyond its far end as lit. The bias grows from one times uShadowBias when the surface
// faces the light to four times at a grazing angle, where depth changes fastest across a texel.
// The tint is mixed in before the square root because it is linear too, and max keeps a negative
// sum out of sqrt. Alpha comes from uColor even when the surface comes with the vertices.
const char* const Shaders::LitFragment = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorldPos;
in vec3 vNormal;
in vec4 vShadowPos;
flat in vec4 vSurface;  // linear albedo, smoothness
flat in vec3 vEmissive;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform int uShadowOn;
uniform vec2 uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform float uRim;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform int uOrtho;
uniform vec4 uTint;  // linear colour, share
out vec4 fragColor;
float shadowAt(vec3 n, vec3 l) {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = uShadowBias * (1.0 + 3.0 * (1.0 - clamp(dot(n, l), 0.0, 1.0)));
    // Four bilinear comparison taps: a soft 4x4 texel edge. The map has one level, so the taps
    // name it and need no derivatives (they are taken inside branches).
    vec2 o = uShadowTexel * 0.75;
    float s = textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z - bias), 0.0);
    s += textureLod(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z - bias), 0.0);
    s += textureLod(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z - bias), 0.0);
    s += textureLod(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z - bias), 0.0);
    return s * 0.25;
}
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 l = -normalize(uLightDir);
    vec3 v = uOrtho == 1 ? -uCamForward : normalize(uCamPos - vWorldPos);
    float ndl = dot(n, l);
    float wrap = clamp(ndl * 0.8 + 0.2, 0.0, 1.0);
    // Turned away from the light, nothing is lit to be shadowed: the taps are skipped.
    float lit = wrap > 0.0 ? wrap * (1.0 - uShadowStrength * (1.0 - shadowAt(n, l))) : 0.0;
    vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    vec3 h = normalize(l + v);
    float smoothness = vSurface.a;
    float spec = pow(max(dot(n, h), 0.0), mix(8.0, 96.0, smoothness)) * smoothness * 0.6 * lit;
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * uRim;
    vec3 c = vSurface.rgb * (ambient + uLightColor * lit) + uLightColor * spec + uAmbSky * rim + vEmissive;
    c = mix(c, uTint.rgb, uTint.a);
    fragColor = vec4(sqrt(max(c, vec3(0.0))), uColor.a);
}
)";

// Reads only the position at location 0, the same slot the lit shader uses. One combined matrix is
// enough because no world position or normal is passed on.
const char* const Shaders::ShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); }
)";

// Depth is written by the rasteriser, so there is nothing to compute. The empty main still has to
// exist, since an ES program does not link without a fragment shader.
const char* const Shaders::ShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Used with ShadowVertex for outlines.
const char* const Shaders::FlatFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

// Works on a unit box whose y runs from -0.5 to 0.5. Every vertex of the top edge is moved, those
// of the side walls included, so walls and lid stay joined; only the lid gets a new normal, from
// the wave's slope measured 0.05 units to either side. The two sines weigh 0.6 and 0.4, so the
// shift never exceeds uWave.x, and the floor of 0.01 on the length prevents a division by zero.
// vBelow is taken from the unmoved box: with uHeight 2 it runs from 0 at the top to 2 at the
// bottom, and so follows the moving crest.
const char* const Shaders::WaterVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uTime;
uniform vec3 uWave;  // height, length, speed
uniform float uHeight;  // world height of the box
out vec3 vWorldPos;
out vec3 vNormal;
out float vDepth;  // 0 at the bottom, 1 at the top
out float vBelow;  // world units under the surface
out float vTop;
float wave(vec2 p) {
    float k = 6.2831853 / max(uWave.y, 0.01);
    float t = uTime * uWave.z;
    return sin((p.x - t) * k) * 0.6 + sin((p.x * 0.7 + p.y * 0.9 + t * 0.8) * k * 1.37) * 0.4;
}
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    float top = aPos.y > 0.49 ? 1.0 : 0.0;
    vec3 n = normalize(mat3(uModel) * aNormal);
    if (top > 0.5) {
        wp.y += uWave.x * wave(wp.xz);
        if (aNormal.y > 0.5) {
            float e = 0.05;
            float dx = (wave(wp.xz + vec2(e, 0.0)) - wave(wp.xz - vec2(e, 0.0))) / (2.0 * e) * uWave.x;
            float dz = (wave(wp.xz + vec2(0.0, e)) - wave(wp.xz - vec2(0.0, e))) / (2.0 * e) * uWave.x;
            n = normalize(vec3(-dx, 1.0, -dz));
        }
    }
    vWorldPos = wp.xyz;
    vNormal = n;
    vDepth = aPos.y + 0.5;
    vBelow = (0.5 - aPos.y) * uHeight;
    vTop = aNormal.y > 0.5 ? 1.0 : 0.0;
    gl_Position = uViewProj * wp;
}
)";

// Colour and opacity shift from uSurface to uDeep over the first 2.5 units below the surface, so
// 1.25 units down is an even mix. The moving light pattern shows only on the walls and fades out
// with that depth. Foam is also kept to the walls: it is full down to 0.03 units, gone at 0.09,
// and raises alpha towards 0.95. The pale reflection at flat viewing angles is for the lid alone;
// abs lets it work from either side of the surface.
const char* const Shaders::WaterFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in float vDepth;
in float vBelow;
in float vTop;
uniform vec4 uSurface;
uniform vec4 uDeep;
uniform vec3 uFoam;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uCamPos;
uniform vec3 uCamForward;
uniform int uOrtho;
uniform float uTime;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec3 l = -normalize(uLightDir);
    vec3 v = uOrtho == 1 ? -uCamForward : normalize(uCamPos - vWorldPos);
    float d = clamp(vBelow / 2.5, 0.0, 1.0);
    vec4 c = mix(uSurface, uDeep, d);
    float caustic = sin(vWorldPos.x * 2.7 + uTime * 1.3 + sin(vWorldPos.y * 3.1 + uTime * 0.9) * 1.6) * 0.5 + 0.5;
    c.rgb += vec3(0.05, 0.07, 0.08) * caustic * (1.0 - d) * (1.0 - vTop);
    vec3 h = normalize(l + v);
    float spec = pow(max(dot(n, h), 0.0), 80.0) * 0.8;
    c.rgb += uLightColor * spec;
    float fresnel = pow(1.0 - clamp(abs(dot(n, v)), 0.0, 1.0), 4.0);
    c.rgb = mix(c.rgb, vec3(0.85, 0.95, 1.0), fresnel * 0.35 * vTop);
    float foam = (1.0 - vTop) * (1.0 - smoothstep(0.03, 0.09, vBelow));
    c = mix(c, vec4(uFoam, 0.95), foam);
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), c.a);
}
)";

// Needs no vertex buffer: vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the whole screen without a diagonal seam. With z equal to w the depth is exactly 1, so
// the depth test must be GL_LEQUAL to pass against a cleared buffer.
const char* const Shaders::SkyVertex = R"(#version 300 es
uniform vec3 uRight;  // camera right times the half-width of the view at distance 1
uniform vec3 uUp;     // camera up times the half-height
uniform vec3 uForward;
out vec2 vNdc;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    // Linear across the screen, so it interpolates exactly; normalised per pixel.
    vDir = uForward + uRight * p.x + uUp * p.y;
    // On the far plane: drawn after the opaque pass, only where nothing else is.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// In perspective t is the height of the unit view ray, 0 at the horizon and 1 straight up.
// Orthographic rays are all parallel, so screen height stands in: t goes from -0.25 at the bottom
// edge to 0.65 at the top. Below the horizon the factor 4 reaches uBottom at t = -0.25, which is
// that same bottom edge. The choice on the sign of t also keeps negative values out of pow.
const char* const Shaders::SkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
in vec3 vDir;
uniform int uOrtho;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    float t = uOrtho == 1 ? vNdc.y * 0.45 + 0.2 : normalize(vDir).y;
    vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(clamp(t, 0.0, 1.0), 0.6)) : mix(uHorizon, uBottom, clamp(-t * 4.0, 0.0, 1.0));
    fragColor = vec4(c, 1.0);
}
)";

// Turns the corner by aRotation degrees, then spreads it along the camera's right and up axes so
// the quad faces the viewer. At 90 degrees the corner (0.5, 0) becomes (0, 0.5), from right to up.
// vUv keeps the unturned corner.
const char* const Shaders::ParticleVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosSize;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float r = radians(aRotation);
    vec2 c = vec2(aCorner.x * cos(r) - aCorner.y * sin(r), aCorner.x * sin(r) + aCorner.y * cos(r));
    vec3 wp = aPosSize.xyz + (uCamRight * c.x + uCamUp * c.y) * aPosSize.w;
    vUv = aCorner;
    vColor = aColor;
    gl_Position = uViewProj * vec4(wp, 1.0);
}
)";

// A soft particle is opaque up to 0.25 from its centre, half faded at 0.375 and clear from 0.5 on,
// which makes a disc of the quad. Only alpha is scaled, so the blending has to multiply colour by
// alpha itself.
const char* const Shaders::ParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform int uSoft;
out vec4 fragColor;
void main() {
    float a = uSoft == 1 ? 1.0 - smoothstep(0.25, 0.5, length(vUv)) : 1.0;
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Pixels are counted from the lower left corner with y upwards, as in GL: on a screen 800 wide, x
// = 400 lands at 0 in clip space. vLocal carries the pixel offset inside the rectangle, which the
// fragment shader needs to round corners at a constant pixel radius.
const char* const Shaders::UiVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec4 uUv;
uniform vec2 uScreen;
out vec2 vLocal;
out vec2 vUv;
void main() {
    vec2 p = uRect.xy + aCorner * uRect.zw;
    vLocal = aCorner * uRect.zw;
    // v0 belongs to the top edge: images are stored top row first.
    vUv = vec2(mix(uUv.x, uUv.z, aCorner.x), mix(uUv.w, uUv.y, aCorner.y));
    gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const Shaders::UiFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in vec2 vUv;
uniform vec4 uColor;
uniform vec2 uSize;
uniform float uRadius;
uniform int uTextured;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    vec2 half_ = uSize * 0.5;
    float r = min(uRadius, min(half_.x, half_.y));
    vec2 q = abs(vLocal - half_) - half_ + vec2(r);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    vec4 c = uColor;
    if (uTextured == 1) c *= texture(uTex, vUv);
    fragColor = vec4(c.rgb, c.a * coverage);
}
)";

}  // namespace Engine
