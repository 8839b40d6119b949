#pragma once
// GLSL 3.30 sources of the GL backend.

namespace platform::gl_shaders {

// Surface programs are compiled per combination of FOG_MODE (0 off, 1 linear, 2 exp, 3 exp2),
// LIT, SHADOWS and LIGHTS: branches on uniforms cost llvmpipe dearly per pixel.
inline constexpr const char* kFog = R"(
uniform vec3 uCamPos;
uniform vec4 uFogColor;
uniform vec4 uFog;  // unused, start, end, density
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

inline constexpr const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec4 uTexST;  // scale xy, offset zw
uniform mat4 uLightViewProj;
uniform float uNormalOffset;  // m, against shadow acne
uniform vec3 uSunDir;         // the way the light travels
uniform vec3 uSunColor;       // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec3 vShadow;   // shadow map coordinates and depth, 0..1
out vec3 vAmbient;  // sky light, per vertex: it varies slowly
out vec3 vSun;      // sunlight before shadowing, per vertex
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(uNormalMatrix * aNormal);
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

inline constexpr const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec3 vShadow;
in vec3 vAmbient;
in vec3 vSun;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // colour times intensity, 1 for a spot
uniform vec4 uLightSpot[4];   // direction, cosine of the half angle
out vec4 oColor;

float sunShadow() {
    // Outside the map is lit; one filtered tap is already a 2×2 comparison (more cost llvmpipe dearly).
    vec3 p = vShadow;
    if (p.z >= 1.0 || any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p.xy, vec2(1.0)))) return 1.0;
    float s = texture(uShadowMap, vec3(p.xy, p.z - 0.0004));
    return mix(1.0, s, uShadowStrength);
}

void main() {
    vec4 base = texture(uTex, vUv) * uColor;
    vec3 c = base.rgb;
#if LIT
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
    c *= light;
#endif
    oColor = vec4(applyFog(c, vWorld), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(
void main() {}
)";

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

inline constexpr const char* kBillboardFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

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

}  // namespace platform::gl_shaders
