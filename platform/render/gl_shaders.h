/*
 * Holds the GL backend's shader text as constant strings. None has a #version line, and the
 * surface sources, kFog and kDepthVertex test macros they leave undefined, so both must be put in
 * front before compiling. kFog defines applyFog, which kSurfaceFragment calls, so it has to come
 * first in the same shader. Vertex outputs and fragment inputs link by name: through vUv and
 * vColor, kBillboardVertex and kScreenVertex can each pair with kBillboardFragment or
 * kColorFragment. The sky and post vertices read no attributes and build a screen-covering
 * triangle from gl_VertexID.
 */
#pragma once
// GLSL 3.30 sources of the GL backend.

namespace platform::gl_shaders {

// Surface programs are compiled per combination of FOG_MODE (0 off, 1 linear, 2 exp, 3 exp2),
// LIT, SHADOWS (0 none, 1 one tap, 2 soft), LIGHTS, DETAIL, INSTANCED (the model and normal
// matrices per instance from attributes instead of uniforms) and PLAIN (no main texture): branches
// on uniforms cost llvmpipe dearly per pixel. Lit surfaces light in linear space (authored colours and textures are sRGB),
// then exposure, a filmic curve and the sRGB encoding; unlit ones draw their colours as authored.
inline constexpr const char* kFog = R"(
uniform vec3 uCamPos;
uniform vec4 uFogColor;
uniform vec4 uFog;  // unused, start, end, density
// Fog works on display colours, so fully fogged ground meets the sky's horizon colour exactly.
vec3 applyFog(vec3 c, vec3 world) {
#if FOG_MODE == 0
    return c;
#else
    float d = length(world - uCamPos);
#if FOG_MODE == 1
    float f = clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
#elif FOG_MODE == 2
    float f = exp(-uFog.w * d);
#else
    float f = exp(-(uFog.w * d) * (uFog.w * d));
#endif
    return mix(uFogColor.rgb, c, f);
#endif
}
)";

// MODEL and NORMAL_MATRIX hide where the matrices come from, so main is the same for both builds.
// Ambient blends by the normal's height: n.y = 1 gives uAmbientSky, -1 gives uAmbientGround, and a
// wall with n.y = 0 gets half of each. The sun term negates uSunDir because that vector points
// away from the sun, and the max keeps faces turned away at zero. Only the shadow lookup uses the
// position pushed out along n; gl_Position uses the true one.
inline constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
#if INSTANCED
layout(location = 3) in mat4 aModel;         // locations 3..6
layout(location = 7) in mat3 aNormalMatrix;  // locations 7..9
#define MODEL aModel
#define NORMAL_MATRIX aNormalMatrix
#else
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
#define MODEL uModel
#define NORMAL_MATRIX uNormalMatrix
#endif
uniform mat4 uViewProj;
uniform vec4 uTexST;  // scale xy, offset zw
uniform mat4 uLightViewProj;
uniform float uNormalOffset;  // m, against shadow acne
uniform vec3 uSunDir;         // the way the light travels
uniform vec3 uSunColor;       // linear colour times intensity
uniform vec3 uAmbientSky;     // linear
uniform vec3 uAmbientGround;  // linear
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;   // shadow map coordinates and depth, 0..1
out vec3 vAmbient;  // sky light, per vertex: it varies slowly
out vec3 vSun;      // sunlight before shadowing, per vertex
void main() {
    vec4 w = MODEL * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(NORMAL_MATRIX * aNormal);
    vNormal = n;
    vUv = aUv * uTexST.xy + uTexST.zw;
    vAmbient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vSun = uSunColor * max(dot(n, -uSunDir), 0.0);
    // The sun's projection is orthographic, so the coordinates interpolate exactly.
    vec4 lp = uLightViewProj * vec4(w.xyz + n * uNormalOffset, 1.0);
    vShadow = lp.xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

// Fog comes last in main because it blends display colours, after the tone curve and encoding. A
// detail sample of 0.5 doubles to 1 and changes nothing. A light fades to zero at its range: with
// range 10 and distance 5, att is 1 - 25/100 = 0.75, squared 0.5625. A spot whose edge cosine is
// 0.5 reaches full strength at mix(0.5, 1, 0.25) = 0.625. uLightCount must not exceed 4, the size
// of the arrays. vNormal is normalised again because interpolation shortens it.
inline constexpr const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
in vec3 vAmbient;
in vec3 vSun;
uniform vec4 uColor;          // lit: linear; unlit: as authored
uniform sampler2D uTex;
uniform sampler2D uDetail;
uniform vec3 uDetailScale;    // uv scale xy, strength
uniform float uShadowStrength;
uniform float uShadowTexel;   // 1 / shadow map size
uniform float uExposure;
uniform sampler2DShadow uShadowMap;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // linear colour times intensity, 1 for a spot
uniform vec4 uLightSpot[4];   // direction, cosine of the half angle
out vec4 oColor;

#if LIT
float sunShadow() {
    // Off the map is lit: the map's border reads as the far plane, so no test is needed (a branch
    // costs llvmpipe both of its sides). A filtered tap is a 2x2 comparison; SOFT takes two, half a
    // texel either way along a diagonal, which near the camera looks the same as four around it.
    vec3 p = vShadow;
    float z = p.z - 0.0004;
#if SHADOWS == 2
    vec2 o = vec2(uShadowTexel * 0.5);
    float s = 0.5 * (texture(uShadowMap, vec3(p.xy + o, z)) + texture(uShadowMap, vec3(p.xy - o, z)));
#else
    float s = texture(uShadowMap, vec3(p.xy, z));
#endif
    return mix(1.0, s, uShadowStrength);
}

vec3 toLinear(vec3 c) { return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878); }
// The sRGB encoding through three square roots instead of pow, which llvmpipe builds from a log and an
// exp per channel: within half a step of 8 bits of 1.055 c^(1/2.4) - 0.055 everywhere.
vec3 toDisplay(vec3 c) {
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return max(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0);
}
// A filmic curve: highlights roll off instead of clipping, shadows keep some depth.
vec3 toneMap(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
#endif

void main() {
#if PLAIN
    vec4 tex = vec4(1.0);
#else
    vec4 tex = texture(uTex, vUv);
#endif
#if LIT
    vec3 c = toLinear(tex.rgb) * uColor.rgb;
#if DETAIL
    c *= mix(1.0, 2.0 * texture(uDetail, vUv * uDetailScale.xy).r, uDetailScale.z);
#endif
#if SHADOWS
    vec3 light = vAmbient + vSun * sunShadow();
#else
    vec3 light = vAmbient + vSun;
#endif
#if LIGHTS
    vec3 n = normalize(vNormal);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 L = uLightPos[i].xyz - vWorld;
        float d = max(length(L), 1e-4);
        float r = max(uLightPos[i].w, 1e-4);
        float att = clamp(1.0 - (d * d) / (r * r), 0.0, 1.0);
        att *= att;
        if (uLightColor[i].w > 0.5) {
            float cd = dot(-L / d, uLightSpot[i].xyz);
            att *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), cd);
        }
        light += uLightColor[i].rgb * max(dot(n, L / d), 0.0) * att;
    }
#endif
    c = toDisplay(toneMap(c * light * uExposure));
    float alpha = tex.a * uColor.a;
#else
    vec3 c = tex.rgb * uColor.rgb;
    float alpha = tex.a * uColor.a;
#endif
    oColor = vec4(applyFog(c, vWorld), alpha);
}
)";

// The instanced build reads its model matrix from location 3, as kSurfaceVertex does, so the same
// instance attributes can feed both. The other build expects model, view and projection already
// multiplied into uMvp.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
#if INSTANCED
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
#else
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
#endif
)";

// Empty because the depth comes from gl_Position through the fixed pipeline, and there is no
// colour to write.
inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The sun's still layer copied into its map, square by square (with the post pass's vertices and a
// scissor): a draw, so the copy queues behind the frame's other work instead of waiting for it.
inline constexpr const char* kDepthCopyFragment = R"(
uniform sampler2D uDepth;
void main() { gl_FragDepth = texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r; }
)";

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3): one triangle whose overhang is
// clipped, so no vertex buffer is read. With z and w both 1 the sky sits at depth 1, the far end;
// against a buffer cleared to 1, a strict less-than test would drop it.
inline constexpr const char* kSkyVertex = R"(
uniform vec3 uRight;    // camera right times the half width of the view at distance 1
uniform vec3 uUp;       // camera up times the half height
uniform vec3 uForward;  // camera forward
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // Linear in the screen position, so interpolating it is exact.
    vDir = uForward + uRight * p.x + uUp * p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The square root makes the colour change fastest near the horizon: at dir.y = 0.25 the blend is
// already halfway to uTop. Both branches give uHorizon at dir.y = 0, so they meet without a step.
// s is 1 when looking straight at the sun, and the disc's edge fades over 0.0008 of cosine around
// uSunCos.
inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunCos;  // cosine of the disc radius; above 1 for none
out vec4 oColor;
void main() {
    vec3 dir = normalize(vDir);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, sqrt(dir.y)) : mix(uHorizon, uGround, sqrt(-dir.y));
    float s = dot(dir, -uSunDir);
    if (uSunCos <= 1.0) c += uSunColor * smoothstep(uSunCos - 0.0004, uSunCos + 0.0004, s);
    oColor = vec4(c, 1.0);
}
)";

// Takes corners already in world space: there is no model matrix, so turning a quad to the camera
// has to happen before its vertices get here.
inline constexpr const char* kBillboardVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The vertex colour tints the texture, and its alpha scales the texture's alpha. No fog, lighting
// or tone curve is applied.
inline constexpr const char* kBillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Vertex colours alone: UI shapes without a texture skip the fetch of white on every pixel.
inline constexpr const char* kColorFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Maps positions in the units of uScreen to clip space: with uScreen (1280, 720), (0, 0) goes to
// (-1, -1) and (640, 360) to the centre. y therefore grows upwards, and neither part of uScreen
// may be zero.
inline constexpr const char* kScreenVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The picture of the cameras onto the screen through FXAA (edges found by luma contrast, blended
// along them), which is what llvmpipe can afford instead of multisampling. Without anti-aliasing
// the cameras draw straight onto the screen.
inline constexpr const char* kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// gl_FragCoord picks the texel, so the viewport must start at 0 and match the size of uScene. Take
// a vertical edge, left taps 1 and right taps 0: dir is (0, 2), along the edge; reduce is 2 *
// 0.03125 = 0.0625, scale is 16, and the resulting 32 is clamped to 8 texels. The two filtered
// taps sit a sixth of that to either side, about 1.3 texels. reduce also keeps the division finite
// when dir is zero.
inline constexpr const char* kPostFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;  // 1 / size
out vec4 oColor;
void main() {
    // The five contrast taps sit on texel centres: fetched without filtering, which llvmpipe does far
    // cheaper, clamped to the edge as the sampler would. Green stands in for luma: it carries most of
    // it, and the taps then need one channel each.
    ivec2 at = ivec2(gl_FragCoord.xy), last = textureSize(uScene, 0) - 1;
    vec3 m = texelFetch(uScene, at, 0).rgb;
    float lnw = texelFetch(uScene, clamp(at + ivec2(-1, -1), ivec2(0), last), 0).g;
    float lne = texelFetch(uScene, clamp(at + ivec2(1, -1), ivec2(0), last), 0).g;
    float lsw = texelFetch(uScene, clamp(at + ivec2(-1, 1), ivec2(0), last), 0).g;
    float lse = texelFetch(uScene, clamp(at + ivec2(1, 1), ivec2(0), last), 0).g;
    float lo = min(m.g, min(min(lnw, lne), min(lsw, lse)));
    float hi = max(m.g, max(max(lnw, lne), max(lsw, lse)));
    // Across the edge is the gradient; blend along it, farther where the edge is long and faint.
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    // Two filtered taps: the farther pair of the full filter costs llvmpipe as much again and hardly shows.
    vec3 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    // Flat areas keep their pixel (llvmpipe runs both sides of a branch, so a select is no dearer).
    oColor = vec4(hi - lo < max(0.0312, hi * 0.125) ? m : a, 1.0);
}
)";

}  // namespace platform::gl_shaders
