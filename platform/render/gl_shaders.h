#pragma once
// GLSL 3.30 sources of the GL backend.

namespace platform::gl_shaders {

inline constexpr const char* kFog = R"(
uniform vec3 uCamPos;
uniform vec4 uFogColor;
uniform vec4 uFog;  // mode (0 off, 1 linear, 2 exp, 3 exp2), start, end, density
vec3 applyFog(vec3 c, vec3 world) {
    float d = length(world - uCamPos);
    float f = 1.0;
    if (uFog.x == 1.0) f = clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    else if (uFog.x == 2.0) f = exp(-uFog.w * d);
    else if (uFog.x == 3.0) f = exp(-(uFog.w * d) * (uFog.w * d));
    return mix(uFogColor.rgb, c, f);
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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uTexST.xy + uTexST.zw;
    gl_Position = uViewProj * w;
}
)";

inline constexpr const char* kSurfaceFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uLit;
uniform vec3 uSunDir;     // the way the light travels
uniform vec3 uSunColor;   // colour times intensity
uniform float uShadowOn;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
uniform float uShadowTexel;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform int uLightCount;
uniform vec4 uLightPos[4];    // position, range
uniform vec4 uLightColor[4];  // colour times intensity, 1 for a spot
uniform vec4 uLightSpot[4];   // direction, cosine of the half angle
out vec4 oColor;

float sunShadow(vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec4 lp = uLightViewProj * vec4(vWorld + n * uNormalOffset, 1.0);
    vec3 p = lp.xyz / lp.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float s = 0.0;
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            s += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0004));
    return mix(1.0, s / 9.0, uShadowStrength);
}

void main() {
    vec4 base = texture(uTex, vUv) * uColor;
    vec3 c = base.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
        float ndl = max(dot(n, -uSunDir), 0.0);
        if (ndl > 0.0) light += uSunColor * ndl * sunShadow(n);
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
        c *= light;
    }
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
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunCos;  // cosine of the disc radius; above 1 for none
out vec4 oColor;
void main() {
    vec4 n = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 f = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(f.xyz / f.w - n.xyz / n.w);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6)) : mix(uHorizon, uGround, pow(-dir.y, 0.4));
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
