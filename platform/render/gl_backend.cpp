/*
 * Draws scenes and the 2-D overlay with OpenGL 3.3. RenderScene gathers lights, renderers and
 * cameras into lists once, then drawCamera runs each camera's passes in a fixed order: sun
 * shadows, clear, opaque surfaces, sky, debug lines, transparent ones; postPass then smooths the
 * image onto the screen. Meshes and textures keep their GL copies in their own gpu slots,
 * refreshed by version number when drawn. Present2D draws the Draw2D batches on top, so it has to
 * follow RenderScene. GL state such as the program in use and the depth mask passes from step to
 * step, so their order matters.
 */
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/debug_draw.h"
#include "platform/render/draw2d.h"
#include "platform/render/frustum.h"
#include "platform/render/gl_shaders.h"
#include "platform/render/gl_window.h"
#include "platform/render/light.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_backend.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

namespace platform {

namespace {

// The map's textures, its viewport, the squares copied between its layers and the texel size in
// metres all derive from this number.
constexpr int kShadowSize = 2048;  // texels per side of the sun's shadow map
// A caster goes into the map's still layer once it has kept its place this many frames, or, if it
// has moved since it was first seen (a tank, whose links twitch now and then), this many more.
constexpr int kStillFrames = 60, kSettledFrames = 600;
constexpr int kMaxLights = 4;      // point and spot lights per frame

// Names of a context that went away must not be deleted in the next one; live ones wait here
// until the backend runs with their context current.
struct Garbage {
    // Filled by the destructors of GlMesh and GlTexture, which may run between any two draws, and
    // emptied by collectGarbage.
    std::vector<GLuint> buffers, arrays, textures;
};
Garbage& garbage() {
    static Garbage g;
    return g;
}

// The GL copy of one mesh. Each version number holds the mesh's version last uploaded, 0 before
// the first upload, so meshFor can tell which buffers are out of date. It cannot be copied, since
// two owners would hand in the same names for deletion twice.
struct GlMesh {
    uint64_t context = 0;
    GLuint vao = 0, pos = 0, nrm = 0, uv = 0, ebo = 0;
    uint32_t posVersion = 0, attrVersion = 0, indexVersion = 0;
    size_t vertices = 0, indices = 0;
    GlMesh() = default;
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    ~GlMesh() {
        // Context 0 marks an object that never got names. With another context current these
        // numbers may belong to that context's objects, so they are dropped and not deleted.
        if (context == 0 || context != GlWindow::CurrentContextId()) return;
        garbage().arrays.push_back(vao);
        garbage().buffers.insert(garbage().buffers.end(), {pos, nrm, uv, ebo});
    }
};

struct GlTexture {
    uint64_t context = 0;
    GLuint name = 0;
    uint32_t version = 0;
    int width = 0, height = 0;  // of the level 0 stored
    GlTexture() = default;
    GlTexture(const GlTexture&) = delete;
    GlTexture& operator=(const GlTexture&) = delete;
    ~GlTexture() {
        if (context != 0 && context == GlWindow::CurrentContextId()) garbage().textures.push_back(name);
    }
};

// Rows arrive from the top; GL's first row is the bottom one, where v = 0. A texture that keeps its
// size is written in place (text changes every frame), through the caller's kept row buffer.
void uploadRgba(GlTexture& t, int w, int h, const std::vector<uint8_t>& topDown, bool smooth, bool repeat, bool mips,
                std::vector<uint8_t>& flipped) {
    flipped.resize(topDown.size());
    size_t row = static_cast<size_t>(w) * 4;
    // With h = 3, GL row 0 takes source row 2, row 1 takes row 1 and row 2 takes row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row], &topDown[static_cast<size_t>(h - 1 - y) * row], row);
    glBindTexture(GL_TEXTURE_2D, t.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (w == t.width && h == t.height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
        t.width = w;
        t.height = h;
    }
    GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    // Mipmaps are made again on each upload, or distant surfaces would keep showing the old
    // pixels. Nearest-filtered textures go without them and keep their hard texel edges.
    if (mips && smooth) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    }
}

// Data written again every frame (instance matrices, particles, the UI): the store only grows, by
// doubling, and is otherwise overwritten in place, so a steady frame asks the driver for no memory.
struct StreamBuffer {
    GLuint name = 0;
    size_t capacity = 0;  // bytes
    // Writes from the start of the buffer and leaves it bound. From empty, 100 bytes allocate
    // 4096; a later 5000 doubles that to 8192. Growing keeps the buffer's name, so vertex arrays
    // that point at it stay valid. The old contents are lost, which does no harm because each call
    // writes all of its data.
    void write(const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, name);
        if (bytes > capacity) {
            capacity = std::max<size_t>(capacity * 2, std::max<size_t>(bytes, 4096));
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

// Returns 0 on failure, with the driver's log in `error`, cut to 2047 characters. Otherwise the
// shader belongs to the caller.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    // Set for every draw: looked up once instead of through the map.
    GLint model = -1, normalMatrix = -1, color = -1, texST = -1, detailScale = -1;
    // Caches each answer, also the -1 of a uniform the linker left out. GL ignores a value set to
    // location -1, so callers need no test.
    GLint loc(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        GLint l = glGetUniformLocation(id, name);
        locations.emplace(name, l);
        return l;
    }
    uint64_t pass = 0;  // camera pass whose frame uniforms are set
    bool build(const char* vertex, const char* fragment, const char* fragmentPrelude, std::string& error,
               const std::string& defines = "") {
        // The #version line has to come first in a shader, so the defines go between it and the
        // source. The prelude joins only the fragment shader.
        std::string head = "#version 330 core\n" + defines;
        GLuint v = compile(GL_VERTEX_SHADER, head + vertex, error);
        if (!v) return false;
        GLuint f = compile(GL_FRAGMENT_SHADER, head + (fragmentPrelude ? fragmentPrelude : "") + fragment, error);
        if (!f) {
            glDeleteShader(v);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // This only marks the shaders: GL frees them when the program they are attached to goes,
        // so nothing else has to remember them.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            error = std::string("program: ") + log;
            return false;
        }
        model = glGetUniformLocation(id, "uModel");
        normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
        color = glGetUniformLocation(id, "uColor");
        texST = glGetUniformLocation(id, "uTexST");
        detailScale = glGetUniformLocation(id, "uDetailScale");
        return true;
    }
};

void setMat4(GLint l, const Matrix4x4& m) { glUniformMatrix4fv(l, 1, GL_FALSE, m.m); }

void setColor3(GLint l, const Color& c, float s = 1) { glUniform3f(l, c.r * s, c.g * s, c.b * s); }

// Rotation and scale part inverted and transposed, for normals under non-uniform scale; column-major.
void normalMatrix(const Matrix4x4& model, float n[9]) {
    // Reading inv.at(c, r) into column c, row r does the transposing. For a scale of (2, 1, 1) the
    // x entry becomes 0.5, which keeps normals at right angles to the stretched surface.
    Matrix4x4 inv = model.inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) n[c * 3 + r] = inv.at(c, r);
}

void setNormalMatrix(GLint l, const Matrix4x4& model) {
    float n[9];
    normalMatrix(model, n);
    glUniformMatrix3fv(l, 1, GL_FALSE, n);
}

// Per-instance attributes: the model matrix in locations 3..6 and, for surfaces, the normal matrix
// in 7..9, read once per instance from the instance buffer.
constexpr GLuint kModelAttribute = 3, kNormalAttribute = 7;
// A surface instance takes 25 floats, 100 bytes, a depth instance 64 bytes. bindInstances takes
// its stride and offsets from this layout, so it has to match what drawOpaque and drawCasters
// append.
constexpr int kSurfaceInstanceFloats = 16 + 9, kDepthInstanceFloats = 16;

// Bits of a surface program variant; the fog mode (0..3) sits in the lowest two.
enum SurfaceVariant : int {
    // Lit, exponential fog and hard shadows give 2 | 4 | 8 = 14. The soft bit stands alone instead
    // of adding to kShadowVariant, and surface() looks at it first.
    kLitVariant = 4, kShadowVariant = 8, kLightsVariant = 16, kSoftShadowVariant = 32, kDetailVariant = 64, kInstancedVariant = 128,
    kPlainVariant = 256  // no main texture: the colour alone, without a fetch of white
};

// Authored colours are sRGB; lighting works on linear ones.
float linearOf(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// Alpha is coverage, not light, and stays as it is. A colour channel of 0.5 becomes about 0.214.
Color linearOf(const Color& c) { return {linearOf(c.r), linearOf(c.g), linearOf(c.b), c.a}; }

struct BillboardVertex {
    float pos[3];
    float uv[2];
    float color[4];
};

// What the backend remembers of a shadow caster between frames, in its renderer's gpu slot.
struct CasterTrack {
    uint64_t context = 0;
    const Mesh* mesh = nullptr;
    uint32_t posVersion = 0, indexVersion = 0;
    Matrix4x4 model;      // where it stood when it last moved
    // Counted in shadow passes that look at this caster; while it lies outside the light's volume
    // the number stands.
    int stillFrames = 0;  // frames since then
    bool movedBefore = false;
    // A caster that has kept its place since it was first seen is still after 60 counts. One that
    // has moved needs 600, so a short halt does not cost a redraw of the still layer when it stops
    // and another when it goes on.
    bool still() const { return stillFrames >= (movedBefore ? kSettledFrames : kStillFrames); }
};

// A square of shadow-map texels, [x0, x1) × [y0, y1).
struct TexelRect {
    // The far edges are exclusive: [0, 8) and [8, 16) touch without overlapping, and a box clamped
    // off the map ends with x0 == x1 and counts as empty.
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool overlaps(const TexelRect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(const TexelRect& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
    bool operator==(const TexelRect&) const = default;
};

// Moving casters that share a square of the map (the parts of one tank); a group is drawn again
// only when one of them moved, the group changed, or a square copied back reaches it.
struct CasterGroup {
    TexelRect rect;
    size_t count = 0;
    // A sum does not depend on the order of the casters. With the square and the count it stands
    // in for comparing the lists themselves.
    uintptr_t members = 0;  // sum of the renderers' addresses, to tell the group changed
    bool dirty = false;
    bool kept = false;  // matched by a group of the next frame
};

// Adds `r` to `rects`, joined with every square it overlaps or nearly touches, so the parts of one
// tank make one square to copy.
void AddRect(std::vector<TexelRect>& rects, TexelRect r) {
    // Squares at most 8 texels apart are joined: spans [0, 10) and [15, 20) become [0, 20).
    // Afterwards no two squares in the list are that close, and renderShadows relies on this when
    // it copies the square of one group without touching another.
    const int gap = 8;
    for (size_t i = 0; i < rects.size();) {
        const TexelRect& o = rects[i];
        if (r.x0 <= o.x1 + gap && o.x0 <= r.x1 + gap && r.y0 <= o.y1 + gap && o.y0 <= r.y1 + gap) {
            r = {std::min(r.x0, o.x0), std::min(r.y0, o.y0), std::max(r.x1, o.x1), std::max(r.y1, o.y1)};
            rects[i] = rects.back();
            rects.pop_back();
            i = 0;  // grown, it may reach squares it missed
        } else {
            ++i;
        }
    }
    rects.push_back(r);
}

// A renderer as the sun's map draws it; lists of them are sorted by mesh so that equal meshes draw
// in one call, the scene's order breaking ties.
struct Caster {
    const Renderer* renderer;
    const Mesh* mesh;
    uint32_t posVersion, indexVersion;
    Matrix4x4 model;
    Bounds box;
    // The position in its list when collected. Sorting by it gives an unchanged scene the same
    // list each time, as SameCasters needs when it compares entry by entry.
    size_t order;
    bool moved;       // since the last frame
    TexelRect rect{};  // moving casters: where they fall on the map
    // Index of the group whose square holds this caster; it has no meaning while `rect` is empty.
    size_t group = 0;
};

void SortCasters(std::vector<Caster>& casters) {
    std::sort(casters.begin(), casters.end(),
              [](const Caster& a, const Caster& b) { return a.mesh != b.mesh ? a.mesh < b.mesh : a.order < b.order; });
}

// The same renderers with the same meshes (their places are the caller's business).
bool SameCasters(const std::vector<Caster>& a, const std::vector<Caster>& b) {
    // Places need no comparing for still casters: one that moves has its count reset and leaves
    // the still list, so the lists differ anyway.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].renderer != b[i].renderer || a[i].mesh != b[i].mesh || a[i].posVersion != b[i].posVersion ||
            a[i].indexVersion != b[i].indexVersion)
            return false;
    return true;
}

// Resting bodies settle by fractions of a millimetre, and a track link at rest tilts by a
// thousandth now and then: a change that moves no point of the caster by a tenth of a texel does
// not show. `reach` is how far the caster's points lie from its origin.
bool CasterMoved(const Matrix4x4& was, const Matrix4x4& is, float reach, float texel) {
    // An entry of the rotation part is multiplied by a coordinate of up to `reach`, so its limit
    // is the shift's divided by that. With texels of 0.05 m and a reach of 5 m the limits are
    // 0.005 m and 0.001. Entries from 12 on are the translation column.
    const float move = 0.1f * texel, turn = move / std::max(reach, 1e-3f);
    for (int k = 0; k < 16; ++k)
        if (std::fabs(was.m[k] - is.m[k]) > (k >= 12 ? move : turn)) return true;
    return false;
}

// The map's texels under `box` seen from the light, with a rim for the rasteriser's rounding.
TexelRect RectOf(const Bounds& box, const Matrix4x4& lightViewProj, int size) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int i = 0; i < 8; ++i) {
        Vector3 c = box.center + Vector3{(i & 1) ? box.extents.x : -box.extents.x, (i & 2) ? box.extents.y : -box.extents.y,
                                         (i & 4) ? box.extents.z : -box.extents.z};
        Vector3 p = lightViewProj.MultiplyPoint3x4(c);  // orthographic: no division
        for (int a = 0; a < 2; ++a) {
            // Clip space -1..1 becomes 0..size, so 0 lands on texel 1024 of 2048.
            float t = ((a ? p.y : p.x) * 0.5f + 0.5f) * static_cast<float>(size);
            lo[a] = std::min(lo[a], t);
            hi[a] = std::max(hi[a], t);
        }
    }
    // Clamping comes after the rim is added, so a box off the map collapses: edges of -52 and -8
    // both become 0, an empty square.
    auto texel = [size](float t) { return static_cast<int>(std::clamp(t, 0.0f, static_cast<float>(size))); };
    return {texel(std::floor(lo[0]) - 2), texel(std::floor(lo[1]) - 2), texel(std::ceil(hi[0]) + 2), texel(std::ceil(hi[1]) + 2)};
}

// One renderer's share of the frame, worked out once for every camera.
struct Item {
    MeshRenderer* renderer;
    const Mesh* mesh;
    Matrix4x4 model;
    Bounds box;
    uint32_t layerBit;
};

// One opaque submesh to draw this camera pass; equal keys draw as one instanced call.
struct OpaqueDraw {
    const Item* item;
    const Material* material;
    int submesh;
    int variant;
    // A mirrored model turns its triangles the other way and needs the other front face, which is
    // one setting per call, so it cannot join the rest.
    bool mirrored;
    int rank;  // place in the near-to-far order
};

// A run of `OpaqueDraw`s with one key, drawn at the place of its nearest member.
struct DrawGroup {
    int rank;
    size_t begin, end;
    size_t instanceOffset;  // bytes into the instance buffer
};

struct Transparent {
    // Measured along the camera's forward, not as the straight distance; drawTransparent sorts by
    // it, largest first.
    float depth;
    const Item* item;           // a sprite material's submesh, or
    int submesh;
    const Material* material;
    ParticleSystem* particles;  // a particle system
};

// A backend belongs to the GL context that is current when init runs, and its methods expect that
// context to be current. Width and height are those of the screen. Lists and buffers are members
// so that their memory carries over from one frame to the next.
class GlBackend : public RenderBackend {
public:
    // Makes no GL call; init does that and has to succeed before anything is drawn.
    GlBackend(int w, int h) : width_(w), height_(h) {}
    ~GlBackend() override;
    bool init(std::string& error);

    void RenderScene(Scene& scene, RenderWorld& world, RenderStats& stats) override;
    void Present2D(RenderStats& stats) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    // Only notes the size. The off-screen target is rebuilt by ensureSceneTarget in the next
    // RenderScene that uses it.
    void Resize(int w, int h) override {
        width_ = w;
        height_ = h;
    }
    bool drawsPixels() const override { return true; }
    void Finish() override { glFinish(); }
    void SetAntialiasing(bool on) override { antialiasing_ = on; }

private:
    void collectGarbage();
    GlMesh* meshFor(const Mesh& m);
    GLuint textureFor(const Texture* t);
    GLuint screenTexture(TextureId id);
    void drawCamera(Camera& cam, RenderWorld& world, const RenderSettings& rs, Light* sun, RenderStats& stats);
    // The passes of one camera, in order.
    void clearView(const Camera& cam, GLint vx, GLint vy, GLsizei vw, GLsizei vh);
    void setFrameUniforms(const Camera& cam, const RenderSettings& rs, Light* sun, const Matrix4x4& viewProj, const Frustum& frustum, const Matrix4x4& lightViewProj,
                          float normalOffset);
    void drawOpaque(const Camera& cam, const Frustum& frustum, bool shadows, bool softShadows, RenderStats& stats);
    void drawTransparent(const Camera& cam, RenderWorld& world, RenderStats& stats);
    // The shadow bits of a receiver's program: none off the map, soft only near the camera.
    int shadowVariant(const Bounds& box, const Vector3& camPos, bool soft) const;
    bool renderShadows(Camera& cam, const RenderSettings& rs, Light& sun, Matrix4x4& lightViewProj, float& normalOffset,
                       RenderStats& stats);
    void fitShadowMap(Camera& cam, float reach, const Light& sun);
    void drawCasters(const std::vector<Caster>& casters, const Matrix4x4& lightViewProj, RenderStats& stats);
    void drawSky(const Camera& cam, const RenderSettings& rs, Light* sun);
    void drawSurface(const Item& item, int submesh, const Material& mat, RenderStats& stats);
    void bindMaterial(const Material& mat);
    void drawGroup(const DrawGroup& g, RenderStats& stats);
    // Points the per-instance attributes of `gm`'s vertex array at the instance buffer.
    void bindInstances(GlMesh& gm, size_t offset, bool normals);
    void uploadInstances();
    void drawParticles(ParticleSystem& ps, const Camera& cam, RenderStats& stats);
    void drawLines(RenderStats& stats);
    void streamBillboards(const std::vector<BillboardVertex>& v);
    bool ensureSceneTarget();
    void postPass();

    int width_, height_;
    // Stays 0 until init has accepted the GL version, which makes the destructor leave GL alone.
    uint64_t context_ = 0;
    Program& surface(int variant);
    void useSurface(int variant);
    Program depth_, depthInstanced_, depthCopy_, sky_, billboard_, screen_, screenPlain_, fxaa_;
    std::unordered_map<int, std::unique_ptr<Program>> surfaces_;  // by SurfaceVariant bits
    Program* surface_ = nullptr;                                   // the one in use
    // Goes up once per camera; a surface program whose own number differs still holds the frame
    // uniforms of another pass.
    uint64_t pass_ = 0;
    struct FrameUniforms {
        Matrix4x4 viewProj, lightViewProj;
        Vector3 camPos, sunDir;
        Color fogColor, sunColor, ambientSky, ambientGround;
        // Entries 1 to 3 hold the start distance, the end distance and the density.
        float fog[4] = {};
        float shadowStrength = 0, normalOffset = 0, exposure = 1;
        int lightCount = 0;
        // Four floats per light: position and range, linear colour and a spot flag, direction and
        // the cosine of half the spot angle.
        float lightPos[kMaxLights * 4] = {}, lightColor[kMaxLights * 4] = {}, lightSpot[kMaxLights * 4] = {};
    } frame_;
    int fogMode_ = 0;
    GLuint emptyVao_ = 0, billboardVao_ = 0, screenVao_ = 0;
    StreamBuffer billboardVbo_, screenVbo_;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    // With anti-aliasing the cameras draw here and the post pass puts it on the screen.
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    GLuint drawTarget_ = 0;  // where the cameras draw this frame: sceneFbo_, or 0 for the screen
    int sceneW_ = 0, sceneH_ = 0;
    // Set by the first failure, so the target is not tried again each frame and the warning
    // appears once.
    bool sceneTargetFailed_ = false;
    bool antialiasing_ = true;
    std::shared_ptr<Texture> spot_;  // default particle
    std::unordered_map<TextureId, std::unique_ptr<GlTexture>> screenTextures_;
    // The frame's lists, kept so that a steady frame allocates nothing.
    std::vector<Item> items_;
    // Points into items_, as draws_ and later_ do, so items_ must not change once the first camera
    // draws.
    std::vector<std::pair<float, const Item*>> order_;
    std::vector<Light*> lights_;
    std::vector<std::pair<float, Light*>> nearLights_;
    std::vector<Camera*> cameras_;
    std::vector<Transparent> later_;
    std::vector<size_t> particleOrder_;
    std::vector<float> particleDistance_;
    std::vector<BillboardVertex> billboardScratch_;
    std::vector<uint8_t> uploadScratch_;  // texture rows turned bottom-up
    std::vector<OpaqueDraw> draws_;
    std::vector<DrawGroup> groups_;
    std::vector<float> instanceData_;  // model (and normal) matrices of the pass's instanced groups
    StreamBuffer instanceVbo_;
    // Where the sun's map holds shadows this camera pass: the square of half size `radius` across the
    // light around `center`, in the frame `toLight` turns world offsets into.
    struct ShadowCover {
        Vector3 center;
        Quaternion toLight;
        float radius = 0;
        float softReach = 0;  // m from the camera within which receivers filter softly
    } shadowCover_;
    // Where the sun's map stands: fitted around the view's near part with room to spare, so that it
    // stays put while the view turns or moves a little.
    struct ShadowFit {
        Vector3 center, dir;
        Quaternion rot;
        float radius = 0;
        Matrix4x4 lightViewProj;
        bool valid = false;
    } fit_;
    // The map in two layers. Casters that kept their place a while (ground, buildings, parked tanks)
    // are drawn into the still layer only when the map moves or that set changes. The map the
    // receivers read is the still layer with the moving casters drawn over it, in groups: a group
    // one of whose casters moved has the squares it covered and covers copied back from the still
    // layer and is drawn again.
    std::vector<Caster> stillCasters_, movingCasters_, drawnStill_, redrawn_;
    std::vector<TexelRect> groupRects_, copyRects_;
    // The groups of the pass at hand and those the map holds now; renderShadows swaps the two
    // after comparing them.
    std::vector<CasterGroup> casterGroups_, drawnGroups_;
    GLuint stillFbo_ = 0, stillTex_ = 0;
    // The matrix the still layer was drawn with. Along with drawnStill_ it tells whether that
    // layer is current.
    Matrix4x4 drawnLightViewProj_;
    bool stillValid_ = false;
    Material fallback_;
    bool warnedError_ = false;
    std::string surfaceError_;
};

// Builds a variant on first use and keeps it. A variant that fails keeps its slot with id 0, so
// the error is logged once and the build is not repeated in every frame; init reads the id to
// notice a failure.
Program& GlBackend::surface(int variant) {
    auto& slot = surfaces_[variant];
    if (!slot) {
        slot = std::make_unique<Program>();
        const int shadows = (variant & kSoftShadowVariant) ? 2 : (variant & kShadowVariant) ? 1 : 0;
        std::string defines = "#define FOG_MODE " + std::to_string(variant & 3) + "\n#define LIT " +
                              std::to_string((variant & kLitVariant) ? 1 : 0) + "\n#define SHADOWS " +
                              std::to_string(shadows) + "\n#define LIGHTS " +
                              std::to_string((variant & kLightsVariant) ? 1 : 0) + "\n#define DETAIL " +
                              std::to_string((variant & kDetailVariant) ? 1 : 0) + "\n#define INSTANCED " +
                              std::to_string((variant & kInstancedVariant) ? 1 : 0) + "\n#define PLAIN " +
                              std::to_string((variant & kPlainVariant) ? 1 : 0) + "\n";
        if (!slot->build(gl_shaders::kSurfaceVertex, gl_shaders::kSurfaceFragment, gl_shaders::kFog, surfaceError_, defines)) {
            Log::Error("rendering: surface shader " + std::to_string(variant) + " failed: " + surfaceError_);
            slot->id = 0;
        }
    }
    return *slot;
}

void GlBackend::useSurface(int variant) {
    Program& p = surface(variant);
    // bindMaterial and drawSurface set their uniforms through surface_, so this has to run before
    // either of them.
    surface_ = &p;
    glUseProgram(p.id);
    if (p.pass == pass_) return;
    // First use in this camera pass: the camera's and the scene's uniforms.
    p.pass = pass_;
    const FrameUniforms& f = frame_;
    setMat4(p.loc("uViewProj"), f.viewProj);
    glUniform3f(p.loc("uCamPos"), f.camPos.x, f.camPos.y, f.camPos.z);
    glUniform4f(p.loc("uFogColor"), f.fogColor.r, f.fogColor.g, f.fogColor.b, 1);
    glUniform4fv(p.loc("uFog"), 1, f.fog);
    setColor3(p.loc("uAmbientSky"), f.ambientSky);
    setColor3(p.loc("uAmbientGround"), f.ambientGround);
    glUniform3f(p.loc("uSunDir"), f.sunDir.x, f.sunDir.y, f.sunDir.z);
    setColor3(p.loc("uSunColor"), f.sunColor);
    glUniform1f(p.loc("uShadowStrength"), f.shadowStrength);
    setMat4(p.loc("uLightViewProj"), f.lightViewProj);
    glUniform1f(p.loc("uNormalOffset"), f.normalOffset);
    glUniform1f(p.loc("uShadowTexel"), 1.0f / static_cast<float>(kShadowSize));
    glUniform1f(p.loc("uExposure"), f.exposure);
    // Texture unit 0 is for the main texture, 1 for the sun's map and 2 for the detail texture.
    // setFrameUniforms and bindMaterial bind to the same numbers.
    glUniform1i(p.loc("uTex"), 0);
    glUniform1i(p.loc("uShadowMap"), 1);
    glUniform1i(p.loc("uDetail"), 2);
    glUniform1i(p.loc("uLightCount"), f.lightCount);
    glUniform4fv(p.loc("uLightPos"), kMaxLights, f.lightPos);
    glUniform4fv(p.loc("uLightColor"), kMaxLights, f.lightColor);
    glUniform4fv(p.loc("uLightSpot"), kMaxLights, f.lightSpot);
}

GlBackend::~GlBackend() {
    if (context_ != GlWindow::CurrentContextId()) return;  // the context took our names with it
    collectGarbage();
    for (Program* p : {&depth_, &depthInstanced_, &depthCopy_, &sky_, &billboard_, &screen_, &screenPlain_, &fxaa_})
        if (p->id) glDeleteProgram(p->id);
    for (auto& [k, p] : surfaces_)
        if (p->id) glDeleteProgram(p->id);
    // After an init that stopped early some names are still 0, which GL skips in these delete
    // calls.
    GLuint arrays[] = {emptyVao_, billboardVao_, screenVao_};
    glDeleteVertexArrays(3, arrays);
    GLuint buffers[] = {billboardVbo_.name, screenVbo_.name, instanceVbo_.name};
    glDeleteBuffers(3, buffers);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTex_);
    glDeleteFramebuffers(1, &stillFbo_);
    glDeleteTextures(1, &stillTex_);
    if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
    if (sceneColor_) glDeleteTextures(1, &sceneColor_);
    if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
    // Clearing runs the textures' destructors, which only queue their names, so the queue is
    // emptied once more below.
    screenTextures_.clear();
    collectGarbage();
}

bool GlBackend::init(std::string& error) {
    // epoxy gives ten times the major version plus the minor one: 33 is 3.3, and 21 is reported as
    // 2.1.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
    context_ = GlWindow::CurrentContextId();
    using namespace gl_shaders;
    // The common variant is built now, so a broken driver shows at start-up.
    if (!surface(kLitVariant).id) {
        error = surfaceError_;
        return false;
    }
    if (!depth_.build(kDepthVertex, kDepthFragment, nullptr, error, "#define INSTANCED 0\n") ||
        !depthInstanced_.build(kDepthVertex, kDepthFragment, nullptr, error, "#define INSTANCED 1\n") ||
        !depthCopy_.build(kPostVertex, kDepthCopyFragment, nullptr, error) || !sky_.build(kSkyVertex, kSkyFragment, nullptr, error) ||
        !billboard_.build(kBillboardVertex, kBillboardFragment, nullptr, error) ||
        !screen_.build(kScreenVertex, kBillboardFragment, nullptr, error) ||
        !screenPlain_.build(kScreenVertex, kColorFragment, nullptr, error) ||
        !fxaa_.build(kPostVertex, kPostFragment, nullptr, error))
        return false;

    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_.name);
    // Interleaved position, uv and colour at attributes 0, 1 and 2. With three position floats the
    // offsets are 0, 12 and 20 bytes, with two they are 0, 8 and 16, so BillboardVertex and
    // Vertex2D must keep their members in this order.
    auto streamLayout = [](GLuint& vao, GLuint& vbo, int posComponents, GLsizei stride) {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, posComponents, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * posComponents));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * (posComponents + 2)));
        glBindVertexArray(0);
    };
    streamLayout(billboardVao_, billboardVbo_.name, 3, sizeof(BillboardVertex));
    streamLayout(screenVao_, screenVbo_.name, 2, sizeof(Vertex2D));

    // The sun's map the receivers read, and its still layer.
    for (auto [fbo, tex] : {std::pair{&shadowFbo_, &shadowTex_}, std::pair{&stillFbo_, &stillTex_}}) {
        glGenTextures(1, tex);
        glBindTexture(GL_TEXTURE_2D, *tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Off the map reads as the far plane: lit.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float far[4] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, far);
        // The still layer is read as plain depths.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, tex == &stillTex_ ? GL_NONE : GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *tex, 0);
        // With only a depth attachment the draw and read buffers are switched off, or older rules
        // for completeness would fail the check below.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }

    // A soft round spot for particles without a texture.
    const int n = 64;
    std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Adding 0.5 takes the centre of the texel. Opacity falls off as a square: halfway to
            // the edge a = 0.5 and the byte is 63.75 rounded to 64, while the corners are fully
            // clear.
            float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(a * a * 255));
        }
    spot_ = std::make_shared<Texture>("particle spot", n, n, std::move(px));
    // Set before the first draw, because textureFor reads the wrap mode only when it uploads.
    spot_->wrapMode = TextureWrapMode::Clamp;
    fallback_.name = "fallback";
    fallback_.color = {0.8f, 0.8f, 0.8f, 1};
    // GL keeps an error flag until it is read, so this one check covers the calls above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "GL error " + std::to_string(e) + " while setting up";
        return false;
    }
    return true;
}

// Needs this backend's context to be current, as the queued names mean nothing in another. It runs
// at the start of RenderScene and twice in the destructor.
void GlBackend::collectGarbage() {
    Garbage& g = garbage();
    if (!g.buffers.empty()) glDeleteBuffers(static_cast<GLsizei>(g.buffers.size()), g.buffers.data());
    if (!g.arrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(g.arrays.size()), g.arrays.data());
    if (!g.textures.empty()) glDeleteTextures(static_cast<GLsizei>(g.textures.size()), g.textures.data());
    g.buffers.clear();
    g.arrays.clear();
    g.textures.clear();
}

// Returns the mesh's GL copy, made on first use or after a change of context and then updated only
// where its versions differ. The copy hangs in the mesh's own slot, so it is not listed in the
// backend.
GlMesh* GlBackend::meshFor(const Mesh& m) {
    auto* gm = static_cast<GlMesh*>(m.gpu.state.get());
    if (!gm || gm->context != context_) {
        auto made = std::make_shared<GlMesh>();
        made->context = context_;
        glGenVertexArrays(1, &made->vao);
        GLuint b[4];
        glGenBuffers(4, b);
        made->pos = b[0];
        made->nrm = b[1];
        made->uv = b[2];
        made->ebo = b[3];
        glBindVertexArray(made->vao);
        // The element buffer binding is stored in the vertex array, so it is made while the array
        // is bound. The GL_ARRAY_BUFFER binding is not; glVertexAttribPointer records the buffer
        // bound at the time of the call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made->ebo);
        const GLuint vbos[3] = {made->pos, made->nrm, made->uv};
        const int sizes[3] = {3, 3, 2};
        for (int i = 0; i < 3; ++i) {
            glBindBuffer(GL_ARRAY_BUFFER, vbos[i]);
            glEnableVertexAttribArray(static_cast<GLuint>(i));
            glVertexAttribPointer(static_cast<GLuint>(i), sizes[i], GL_FLOAT, GL_FALSE, 0, nullptr);
        }
        glBindVertexArray(0);
        gm = made.get();
        m.gpu.state = made;
    }
    size_t n = m.vertices().size();
    // A new vertex count refreshes positions, normals and uvs alike, because each buffer must hold
    // n entries for the draw to stay in range.
    bool resized = n != gm->vertices;
    if (resized || gm->posVersion != m.positionVersion()) {
        glBindBuffer(GL_ARRAY_BUFFER, gm->pos);
        // A size change after an earlier upload shows a mesh that is edited at run time, hence the
        // dynamic hint. With the size unchanged the positions are overwritten in place.
        if (resized) glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vector3)), m.vertices().data(),
                                  gm->posVersion ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        else glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(Vector3)), m.vertices().data());
        gm->posVersion = m.positionVersion();
    }
    if (resized || gm->attrVersion != m.attributeVersion()) {
        // Missing or short attribute arrays are padded so the draw never reads past a buffer.
        std::vector<Vector3> normals(m.normals().begin(), m.normals().begin() + static_cast<std::ptrdiff_t>(std::min(n, m.normals().size())));
        normals.resize(n, Vector3::up());
        std::vector<Vector2> uvs(m.uv().begin(), m.uv().begin() + static_cast<std::ptrdiff_t>(std::min(n, m.uv().size())));
        uvs.resize(n);
        glBindBuffer(GL_ARRAY_BUFFER, gm->nrm);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vector3)), normals.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, gm->uv);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Vector2)), uvs.data(), GL_STATIC_DRAW);
        gm->attrVersion = m.attributeVersion();
    }
    gm->vertices = n;
    if (gm->indexVersion != m.indexVersion()) {
        // Binding the vertex array brings its element buffer along, so the call below writes to
        // `ebo`. Unbinding it afterwards keeps later element buffer calls from altering this mesh.
        glBindVertexArray(gm->vao);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.triangles().size() * sizeof(uint32_t)),
                     m.triangles().data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        gm->indices = m.triangles().size();
        gm->indexVersion = m.indexVersion();
    }
    return gm;
}

// The filter and wrap modes are read only when pixels are uploaded, so set them before the first
// draw or together with a new version. An upload binds the texture on the active unit, so the
// caller picks the unit first.
GLuint GlBackend::textureFor(const Texture* t) {
    if (!t) t = Texture::White().get();
    auto* gt = static_cast<GlTexture*>(t->gpu.state.get());
    if (!gt || gt->context != context_) {
        auto made = std::make_shared<GlTexture>();
        made->context = context_;
        glGenTextures(1, &made->name);
        gt = made.get();
        t->gpu.state = made;
    }
    if (gt->version != t->version()) {
        uploadRgba(*gt, t->width(), t->height(), t->pixels(), t->filterMode == FilterMode::Bilinear,
                   t->wrapMode == TextureWrapMode::Repeat, true, uploadScratch_);
        gt->version = t->version();
    }
    return gt->name;
}

// The GL copies of screen textures live in this backend, keyed by id, because Draw2D keeps only
// pixels. An id released after its batch was recorded draws as white. These textures clamp at the
// edge and have no mipmaps.
GLuint GlBackend::screenTexture(TextureId id) {
    const Draw2D::TextureData* data = Draw2D::Texture(id);
    if (!data) return textureFor(nullptr);
    auto& slot = screenTextures_[id];
    if (!slot) {
        slot = std::make_unique<GlTexture>();
        slot->context = context_;
        glGenTextures(1, &slot->name);
    }
    if (slot->version != data->version) {
        uploadRgba(*slot, data->width, data->height, data->rgba, data->smooth, false, false, uploadScratch_);
        slot->version = data->version;
    }
    return slot->name;
}

// Gathers the lists the cameras share first, so matrices and bounds are worked out once however
// many cameras there are. Then it clears the target, runs the cameras in depth order and lets
// postPass put the result on the screen.
void GlBackend::RenderScene(Scene& scene, RenderWorld& world, RenderStats& stats) {
    collectGarbage();
    // Textures released through Draw2D.
    for (auto it = screenTextures_.begin(); it != screenTextures_.end();)
        it = Draw2D::Texture(it->first) ? std::next(it) : screenTextures_.erase(it);

    const RenderSettings* found = world.settings();
    static const RenderSettings defaults;
    const RenderSettings& rs = found ? *found : defaults;

    Light* sun = nullptr;
    lights_.clear();
    for (auto& l : world.lights()) {
        if (!l->isActiveAndEnabled() || l->isDestroying()) continue;
        if (l->type == LightType::Directional) {
            // The first active directional light in the world's list is the sun; further ones are
            // passed over. Point and spot lights go to lights_, from which each camera takes its
            // nearest.
            if (!sun) sun = l.get();
        } else {
            lights_.push_back(l.get());
        }
    }

    items_.clear();
    for (auto& ref : world.renderers()) {
        auto* r = dynamic_cast<MeshRenderer*>(ref.get());
        if (!r || !r->enabled() || r->isDestroying() || !r->gameObject().activeInHierarchy()) continue;
        const Mesh* m = r->drawnMesh();
        // Renderers with nothing to draw are dropped here, so the shadow and opaque passes need
        // not test for a missing mesh.
        if (!m || m->triangles().empty()) continue;
        Matrix4x4 model = LocalToWorld(r->transform());
        // The last field is the layer as a bit: layer 3 gives 8, which drawOpaque tests against
        // the camera's culling mask.
        items_.push_back({r, m, model, TransformBounds(model, m->bounds()),
                          1u << static_cast<uint32_t>(r->gameObject().layer())});
    }

    cameras_.clear();
    for (auto& c : world.cameras())
        if (c->enabled() && c->gameObject().activeInHierarchy() && !c->isDestroying()) cameras_.push_back(c.get());
    // Insertion sort: stable without the buffer std::stable_sort allocates, and there are few cameras.
    for (size_t i = 1; i < cameras_.size(); ++i)
        for (size_t j = i; j > 0 && cameras_[j]->depth < cameras_[j - 1]->depth; --j) std::swap(cameras_[j], cameras_[j - 1]);

    // Without smoothing the cameras draw straight onto the screen: a copy costs llvmpipe as much as a sky.
    drawTarget_ = antialiasing_ && ensureSceneTarget() ? sceneFbo_ : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    glViewport(0, 0, width_, height_);
    // glClear obeys the scissor box and the write masks, so whatever an earlier pass left in them
    // is reset before the clear below.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Where no camera draws the screen is black, as an empty screen should be.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (Camera* c : cameras_) drawCamera(*c, world, rs, sun, stats);
    postPass();

    // Only the first error is logged, or one that repeats would fill the log frame after frame.
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !warnedError_) {
        warnedError_ = true;
        Log::Warning("rendering: GL error " + std::to_string(e) + " in scene '" + scene.name() + "'");
    }
}

// Says whether the cameras can draw into the off-screen target, making it on first use. Its
// storage is replaced only when the screen size changed, so a steady frame returns after one
// comparison.
bool GlBackend::ensureSceneTarget() {
    if (sceneTargetFailed_ || width_ <= 0 || height_ <= 0) return sceneFbo_ != 0;
    if (sceneFbo_ && sceneW_ == width_ && sceneH_ == height_) return true;
    if (!sceneFbo_) {
        glGenFramebuffers(1, &sceneFbo_);
        glGenTextures(1, &sceneColor_);
        glGenRenderbuffers(1, &sceneDepth_);
    }
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Drawing straight onto the screen still works, only without the post pass.
        Log::Warning("rendering: the scene framebuffer is incomplete; drawing without anti-aliasing");
        glDeleteFramebuffers(1, &sceneFbo_);
        glDeleteTextures(1, &sceneColor_);
        glDeleteRenderbuffers(1, &sceneDepth_);
        sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
        sceneTargetFailed_ = true;
        return false;
    }
    // Noted only after success; postPass takes its texel step from this size.
    sceneW_ = width_;
    sceneH_ = height_;
    return true;
}

void GlBackend::postPass() {
    // With no off-screen target the cameras have drawn onto the screen already.
    if (!drawTarget_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    Program& p = fxaa_;
    glUseProgram(p.id);
    glUniform1i(p.loc("uScene"), 0);
    glUniform2f(p.loc("uTexel"), 1.0f / static_cast<float>(sceneW_), 1.0f / static_cast<float>(sceneH_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor_);
    // No attribute is enabled, so the vertex shader has to place its three vertices by their
    // number. Core GL still wants a vertex array bound, hence the empty one.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
}

// Brings the sun's map up to date for this camera; both ways out return true. It sorts casters
// into still and moving, compares them with what the two layers hold and redraws only the squares
// that changed. With nothing changed it returns before any GL call; otherwise it leaves the map's
// viewport set and framebuffer 0 bound, so clearView has to follow.
bool GlBackend::renderShadows(Camera& cam, const RenderSettings& rs, Light& sun, Matrix4x4& lightViewProj,
                              float& normalOffset, RenderStats& stats) {
    // shadowDistance is raised to at least 1 m and then cut at the far plane; a non-finite one
    // counts as 80 m.
    float reach = std::min(cam.safeFar(), std::isfinite(rs.shadowDistance) ? std::max(1.0f, rs.shadowDistance) : 80.0f);
    fitShadowMap(cam, reach, sun);
    lightViewProj = fit_.lightViewProj;
    // Metres per texel: the map is two radii wide, so a radius of 50 m gives 100 / 2048, about
    // 0.049 m.
    const float texel = 2 * fit_.radius / kShadowSize;
    // Beyond half the reach a texel is about a pixel, and one filtered tap looks the same as four.
    shadowCover_ = {fit_.center, fit_.rot.inverse(), fit_.radius, 0.5f * reach};
    // The offset for receivers grows with the texel, since a coarser map errs by more: 0.049 m
    // texels give about 0.073 m.
    normalOffset = texel * 1.5f;
    Frustum lightFrustum = Frustum::FromMatrix(lightViewProj);

    stillCasters_.clear();
    movingCasters_.clear();
    for (const Item& it : items_) {
        if (!it.renderer->castShadows || !lightFrustum.Intersects(it.box)) continue;
        // One opaque or empty material slot is enough to cast, and then the whole mesh goes into
        // the map, as drawCasters does not split it into submeshes. A renderer without materials
        // is drawn with the fallback and casts too.
        bool opaque = false;
        for (auto& m : it.renderer->sharedMaterials)
            if (!m || !m->shader().transparent()) opaque = true;
        if (!opaque && !it.renderer->sharedMaterials.empty()) continue;
        auto* track = static_cast<CasterTrack*>(it.renderer->gpu.state.get());
        if (!track || track->context != context_) {
            auto made = std::make_shared<CasterTrack>();
            made->context = context_;
            track = made.get();
            it.renderer->gpu.state = made;
        }
        const uint32_t pv = it.mesh->positionVersion(), iv = it.mesh->indexVersion();
        // An upper bound on how far the caster's points lie from its origin: the distance to the
        // box's centre plus half the box's diagonal. CasterMoved weighs turns with it.
        const float span = Vector3::Distance(it.box.center, {it.model.m[12], it.model.m[13], it.model.m[14]}) + it.box.extents.magnitude();
        const bool moved =
            track->mesh != it.mesh || track->posVersion != pv || track->indexVersion != iv || CasterMoved(track->model, it.model, span, texel);
        if (moved) {
            // The mesh is null only in a fresh track, so the first sight counts as being placed,
            // not as moving, and the shorter wait applies.
            const bool seen = track->mesh != nullptr;
            *track = {context_, it.mesh, pv, iv, it.model, 0, seen};
        } else if (!track->still()) {
            // The stored model is left as it is, so slow drift adds up against it until it counts
            // as a move.
            ++track->stillFrames;
        }
        auto& list = track->still() ? stillCasters_ : movingCasters_;
        list.push_back({it.renderer, it.mesh, pv, iv, it.model, it.box, list.size(), moved});
    }
    SortCasters(stillCasters_);
    SortCasters(movingCasters_);
    // The still layer is redrawn if it was not drawn yet, if the light's matrix differs in any bit
    // or if the set of still casters changed. The exact compare works because fitShadowMap leaves
    // the matrix untouched while the map stays put.
    const bool stillStale = !stillValid_ || std::memcmp(lightViewProj.m, drawnLightViewProj_.m, sizeof lightViewProj.m) != 0 ||
                            !SameCasters(stillCasters_, drawnStill_);

    groupRects_.clear();
    for (Caster& c : movingCasters_) {
        c.rect = RectOf(c.box, lightViewProj, kShadowSize);
        if (!c.rect.empty()) AddRect(groupRects_, c.rect);
    }
    casterGroups_.clear();
    // When the still layer is redrawn the whole map is copied from it, which wipes the moving
    // casters, so each group starts out dirty.
    for (const TexelRect& r : groupRects_) casterGroups_.push_back({r, 0, 0, stillStale, false});
    for (Caster& c : movingCasters_) {
        if (c.rect.empty()) continue;
        while (!casterGroups_[c.group].rect.contains(c.rect)) ++c.group;  // the merged squares hold every caster's
        CasterGroup& g = casterGroups_[c.group];
        ++g.count;
        g.members += reinterpret_cast<uintptr_t>(c.renderer);
        g.dirty = g.dirty || c.moved;
    }
    copyRects_.clear();
    if (stillStale) {
        copyRects_.push_back({0, 0, kShadowSize, kShadowSize});
    } else {
        // An old group can be matched only once, by equal square, count and members. A matched
        // group whose casters kept their place stays on the map as it is; a new or changed one has
        // to be drawn.
        for (CasterGroup& g : casterGroups_) {
            bool same = false;
            for (CasterGroup& o : drawnGroups_)
                if (!o.kept && o.rect == g.rect && o.count == g.count && o.members == g.members) {
                    o.kept = same = true;
                    break;
                }
            g.dirty = g.dirty || !same;
        }
        // What a group of the last frame covered, where no group is the same now, goes back to the
        // still layer; a group it reaches is drawn again.
        for (const CasterGroup& o : drawnGroups_)
            if (!o.kept) copyRects_.push_back(o.rect);
        // Copying a square back erases the casters inside it, so a group that overlaps one is
        // drawn again. One pass is enough: the new groups lie apart from each other, so their own
        // squares, added next, reach no other group.
        for (CasterGroup& g : casterGroups_)
            for (const TexelRect& r : copyRects_) g.dirty = g.dirty || g.rect.overlaps(r);
        for (const CasterGroup& g : casterGroups_)
            if (g.dirty) copyRects_.push_back(g.rect);
    }
    // From here on drawnGroups_ holds this pass's groups, and Caster::group indexes into it.
    std::swap(drawnGroups_, casterGroups_);
    if (copyRects_.empty()) return true;  // nothing moved

    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);  // thin and open meshes cast too
    glDisable(GL_BLEND);
    if (stillStale) {
        // Swapped, not copied, so both lists keep their memory. Later passes only compare the
        // pointers in drawnStill_ and do not follow them.
        std::swap(drawnStill_, stillCasters_);
        drawnLightViewProj_ = lightViewProj;
        stillValid_ = true;
        glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
        glViewport(0, 0, kShadowSize, kShadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(drawnStill_, lightViewProj, stats);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    if (!copyRects_.empty()) {
        glUseProgram(depthCopy_.id);
        glUniform1i(depthCopy_.loc("uDepth"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, stillTex_);
        glBindVertexArray(emptyVao_);
        // The copy has to replace nearer depths left by casters that moved away, so each texel
        // passes. Turning the depth test off instead would also stop the depth writes.
        glDepthFunc(GL_ALWAYS);
        glEnable(GL_SCISSOR_TEST);
        for (const TexelRect& r : copyRects_) {
            // The same three vertices are drawn for each square; the scissor box cuts the copy
            // down to it.
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++stats.drawCalls;
            ++stats.shadowDrawCalls;
        }
        glDisable(GL_SCISSOR_TEST);
        glDepthFunc(GL_LEQUAL);
    }
    redrawn_.clear();
    // Picking casters in list order keeps equal meshes side by side, as drawCasters needs. Those
    // of clean groups are still on the map from an earlier pass.
    for (const Caster& c : movingCasters_)
        if (!c.rect.empty() && drawnGroups_[c.group].dirty) redrawn_.push_back(c);
    drawCasters(redrawn_, lightViewProj, stats);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void GlBackend::fitShadowMap(Camera& cam, float reach, const Light& sun) {
    // A sphere around the nearer part of the view, so the map does not swim as the camera turns.
    Vector3 corners[8];
    int k = 0;
    for (float z : {cam.safeNear(), reach})
        for (float y : {0.0f, 1.0f})
            for (float x : {0.0f, 1.0f}) corners[k++] = cam.ViewportToWorldPoint({x, y, z});
    Vector3 center;
    // The centre is the mean of the eight corners and the radius reaches the farthest one, so the
    // sphere's size depends on the view's shape and not on where it points.
    for (const Vector3& c : corners) center += c / 8.0f;
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, center));
    radius = std::max(radius, 1.0f);

    // The map stays while the sphere fits in it and spans more than two fifths of it (zooming in
    // refits, for finer texels).
    const float room = 1.25f;
    const Vector3 dir = sun.transform().forward();
    ShadowFit& f = fit_;
    // Fitted for a sphere of 40 m, the map has a radius of 50 m. It stays while the new sphere's
    // radius is at least 20 m and, at 40 m, its centre is within 10 m of the old one on each axis
    // of the light. Any change in the sun's direction refits at once.
    if (f.valid && dir.x == f.dir.x && dir.y == f.dir.y && dir.z == f.dir.z && radius * 2 * room >= f.radius) {
        const Vector3 d = f.rot.inverse() * (center - f.center);
        const float spare = f.radius - radius;
        if (std::fabs(d.x) <= spare && std::fabs(d.y) <= spare && std::fabs(d.z) <= spare) return;
    }
    f.valid = true;
    f.dir = dir;
    f.radius = radius * room;
    // With a nearly vertical sun the usual up vector would run parallel to the direction and leave
    // the rotation undefined, so forward takes its place.
    f.rot = Quaternion::LookRotation(dir, std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up());
    const float texel = 2 * f.radius / kShadowSize;
    Vector3 lc = f.rot.inverse() * center;
    // Snapping the centre to whole texels across the light lets a refit of the same size and
    // direction shift the map by whole texels, so shadow edges do not shimmer.
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    f.center = f.rot * lc;
    Matrix4x4 view = Matrix4x4::TRS(f.center, f.rot, Vector3::one()).inverse();
    const float behind = 300;  // casters between the sun and the covered sphere, m
    // The light looks along +z of its own frame, and the z flip is the one the camera uses. With a
    // radius of 50 m the depth range runs from 350 m towards the sun to 50 m past the centre.
    f.lightViewProj = Matrix4x4::Ortho(-f.radius, f.radius, -f.radius, f.radius, -(f.radius + behind), f.radius) *
                      Matrix4x4::Scale({1, 1, -1}) * view;
}

// Draws each run of equal meshes in one call, so the list must come sorted by mesh. The first loop
// packs the matrices of runs longer than one into a single upload; the second walks the same runs
// in the same order, so `offset` keeps step with the packing. Five casters of one mesh take one
// call and 5 * 64 = 320 bytes.
void GlBackend::drawCasters(const std::vector<Caster>& casters, const Matrix4x4& lightViewProj, RenderStats& stats) {
    if (casters.empty()) return;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on steep slopes, to keep a lit surface
    // from shadowing itself. It is switched off at the end, so the copy from the still layer does
    // not add it a second time.
    glPolygonOffset(2.0f, 4.0f);
    instanceData_.clear();
    for (size_t i = 0, j = 0; i < casters.size(); i = j) {
        for (j = i + 1; j < casters.size() && casters[j].mesh == casters[i].mesh; ++j) {}
        if (j - i > 1)
            for (size_t k = i; k < j; ++k) instanceData_.insert(instanceData_.end(), casters[k].model.m, casters[k].model.m + 16);
    }
    uploadInstances();
    glUseProgram(depthInstanced_.id);
    setMat4(depthInstanced_.loc("uViewProj"), lightViewProj);
    glUseProgram(depth_.id);
    GLint mvp = depth_.loc("uMvp");
    size_t offset = 0;
    for (size_t i = 0, j = 0; i < casters.size(); i = j) {
        for (j = i + 1; j < casters.size() && casters[j].mesh == casters[i].mesh; ++j) {}
        const Caster& c = casters[i];
        GlMesh* gm = meshFor(*c.mesh);
        if (j - i == 1) {
            glUseProgram(depth_.id);
            setMat4(mvp, lightViewProj * c.model);
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(gm->indices), GL_UNSIGNED_INT, nullptr);
        } else {
            glUseProgram(depthInstanced_.id);
            bindInstances(*gm, offset, false);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(gm->indices), GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(j - i));
            offset += (j - i) * kDepthInstanceFloats * sizeof(float);
        }
        ++stats.drawCalls;
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlBackend::drawSky(const Camera& cam, const RenderSettings& rs, Light* sun) {
    // Drawn after the opaque pass at the far plane: early depth rejection skips covered pixels.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(sky_.id);
    const Transform& t = cam.transform();
    // Half the view's height at distance 1; with the aspect it spans the directions across the
    // screen. An orthographic camera gets 0, so its whole view shows the sky straight ahead.
    float halfH = cam.orthographic ? 0.0f : std::tan(cam.safeFieldOfView() * kDeg2Rad * 0.5f);
    Vector3 r = t.right() * (halfH * cam.aspect()), u = t.up() * halfH, f = t.forward();
    glUniform3f(sky_.loc("uRight"), r.x, r.y, r.z);
    glUniform3f(sky_.loc("uUp"), u.x, u.y, u.z);
    glUniform3f(sky_.loc("uForward"), f.x, f.y, f.z);
    setColor3(sky_.loc("uTop"), rs.skyTopColor);
    setColor3(sky_.loc("uHorizon"), rs.skyHorizonColor);
    setColor3(sky_.loc("uGround"), rs.skyGroundColor);
    Vector3 d = sun ? sun->transform().forward() : Vector3::down();
    glUniform3f(sky_.loc("uSunDir"), d.x, d.y, d.z);
    float size = std::isfinite(rs.sunSize) ? std::clamp(rs.sunSize, 0.0f, 45.0f) : 0.0f;
    // The cosine at the edge of the sun's disc. The 2 lies above every cosine, so without a sun,
    // or with size 0, no direction can reach it.
    glUniform1f(sky_.loc("uSunCos"), sun && size > 0 ? std::cos(size * kDeg2Rad) : 2.0f);
    setColor3(sky_.loc("uSunColor"), sun ? sun->color : Color::black(), sun ? std::max(0.0f, sun->intensity) : 0.0f);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

void GlBackend::drawCamera(Camera& cam, RenderWorld& world, const RenderSettings& rs, Light* sun, RenderStats& stats) {
    Rect px = cam.pixelRect();
    // Edges are rounded, not sizes, so neighbouring viewports meet without a gap: on a screen of
    // 801 px two halves become 0..401 and 401..801.
    GLint vx = static_cast<GLint>(std::lround(px.x)), vy = static_cast<GLint>(std::lround(px.y));
    GLsizei vw = static_cast<GLsizei>(std::lround(px.x + px.width)) - vx;
    GLsizei vh = static_cast<GLsizei>(std::lround(px.y + px.height)) - vy;
    if (vw <= 0 || vh <= 0) return;

    Matrix4x4 lightViewProj;
    float normalOffset = 0;
    // As the last operand, renderShadows runs only for a sun that casts. It draws into its own
    // framebuffers, so it has to come before clearView binds the camera's target.
    bool shadows = sun && sun->shadows != LightShadows::None && sun->intensity > 0 &&
                   renderShadows(cam, rs, *sun, lightViewProj, normalOffset, stats);

    clearView(cam, vx, vy, vw, vh);
    Matrix4x4 viewProj = cam.viewProjectionMatrix();
    Frustum frustum = Frustum::FromMatrix(viewProj);
    setFrameUniforms(cam, rs, sun, viewProj, frustum, lightViewProj, normalOffset);
    // drawOpaque fills this with the transparent submeshes it meets, drawTransparent adds the
    // particle systems and then draws the lot.
    later_.clear();
    drawOpaque(cam, frustum, shadows, sun && sun->shadows == LightShadows::Soft, stats);
    // A mirrored surface drawn last would have left the other winding set.
    glFrontFace(GL_CW);
    if (cam.clearFlags == CameraClearFlags::Skybox) drawSky(cam, rs, sun);
    // The lines come after the sky and with the depth test on, so nearer objects hide them and
    // blended surfaces can lie over them.
    if (!DebugDraw::lines().empty()) {
        glUseProgram(billboard_.id);
        setMat4(billboard_.loc("uViewProj"), viewProj);
        drawLines(stats);
    }
    drawTransparent(cam, world, stats);
    glDisable(GL_SCISSOR_TEST);
}

void GlBackend::clearView(const Camera& cam, GLint vx, GLint vy, GLsizei vw, GLsizei vh) {
    glBindFramebuffer(GL_FRAMEBUFFER, drawTarget_);
    glViewport(vx, vy, vw, vh);
    // glViewport does not limit glClear, but the scissor box does, so one camera's clear leaves
    // the other viewports alone. The test stays on until drawCamera ends.
    glScissor(vx, vy, vw, vh);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    switch (cam.clearFlags) {
        case CameraClearFlags::Skybox:
            // The sky fills the colour wherever nothing opaque is drawn, so only the depth needs
            // clearing.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            Color b = cam.backgroundColor;
            glClearColor(b.r, b.g, b.b, b.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

void GlBackend::setFrameUniforms(const Camera& cam, const RenderSettings& rs, Light* sun, const Matrix4x4& viewProj, const Frustum& frustum, const Matrix4x4& lightViewProj,
                                 float normalOffset) {
    Vector3 camPos = cam.transform().position();
    // The new number makes each surface program reload its frame uniforms at its next use. It does
    // so once per pass, so frame_ has to be complete before useSurface runs.
    ++pass_;
    FrameUniforms& f = frame_;
    f.viewProj = viewProj;
    f.lightViewProj = lightViewProj;
    f.camPos = camPos;
    f.fogColor = rs.fogColor;
    // The result is both the FOG_MODE define and the lowest two bits of a variant.
    fogMode_ = !rs.fog ? 0 : rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
    f.fog[1] = rs.fogStartDistance;
    f.fog[2] = rs.fogEndDistance;
    f.fog[3] = rs.fogDensity;
    f.ambientSky = linearOf(rs.ambientSkyColor);
    f.ambientGround = linearOf(rs.ambientGroundColor);
    f.exposure = std::isfinite(rs.exposure) ? std::clamp(rs.exposure, 0.0f, 64.0f) : 1.0f;
    f.sunDir = sun ? sun->transform().forward() : Vector3::down();
    f.sunColor = sun ? linearOf(sun->color) * std::max(0.0f, sun->intensity) : Color::black();
    f.shadowStrength = sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f;
    f.normalOffset = normalOffset;
    // The sun's map stays on unit 1 for the whole camera. Unit 0 is made active again because
    // later passes bind their main texture without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);

    // The nearest point and spot lights that can reach the view.
    auto& near = nearLights_;
    near.clear();
    for (Light* l : lights_) {
        float r = std::isfinite(l->range) ? std::max(0.0f, l->range) : 0.0f;
        Vector3 p = l->transform().position();
        if (r <= 0 || l->intensity <= 0 || !frustum.Intersects({p, {r, r, r}})) continue;
        near.emplace_back(Vector3::Distance(p, camPos) - r, l);
    }
    // Sorted by the gap between the camera and the edge of a light's reach: one 50 m away with a
    // range of 45 m (gap 5) comes before one 10 m away with a range of 2 m (gap 8). Only the first
    // kMaxLights are used.
    std::sort(near.begin(), near.end(), [](auto& a, auto& b) { return a.first < b.first; });
    f.lightCount = std::min<int>(kMaxLights, static_cast<int>(near.size()));
    for (int i = 0; i < f.lightCount; ++i) {
        Light* l = near[static_cast<size_t>(i)].second;
        Vector3 p = l->transform().position(), d = l->transform().forward();
        float in = std::max(0.0f, l->intensity);
        Color lc = linearOf(l->color);
        // The full angle is kept within 1 to 179 degrees and halved: a spot of 60 degrees stores
        // cos 30, about 0.866.
        float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
        float v[3][4] = {{p.x, p.y, p.z, l->range},
                         {lc.r * in, lc.g * in, lc.b * in, l->type == LightType::Spot ? 1.0f : 0.0f},
                         {d.x, d.y, d.z, std::cos(half)}};
        std::memcpy(&f.lightPos[i * 4], v[0], sizeof v[0]);
        std::memcpy(&f.lightColor[i * 4], v[1], sizeof v[1]);
        std::memcpy(&f.lightSpot[i * 4], v[2], sizeof v[2]);
    }
}

void GlBackend::drawOpaque(const Camera& cam, const Frustum& frustum, bool shadows, bool softShadows, RenderStats& stats) {
    uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
    Vector3 camPos = cam.transform().position();
    Vector3 camFwd = cam.transform().forward();
    const int litBase = fogMode_ | kLitVariant | (frame_.lightCount > 0 ? kLightsVariant : 0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    order_.clear();
    // Sorted by the far side of the bounding sphere, so ground that stretches 500 m comes after a
    // tank 50 m away, even with the camera standing on it. Drawing near things first lets the
    // depth test reject what they hide.
    for (const Item& it : items_) order_.push_back({Vector3::Distance(it.box.center, camPos) + it.box.extents.magnitude(), &it});
    std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    draws_.clear();
    for (const auto& [key, itp] : order_) {
        const Item& it = *itp;
        if (!(mask & it.layerBit) || !frustum.Intersects(it.box)) continue;
        ++stats.visibleRenderers;
        const auto& mats = it.renderer->sharedMaterials;
        for (int s = 0; s < it.mesh->subMeshCount(); ++s) {
            // Submeshes beyond the end of the list reuse the last material: with two materials,
            // submesh 3 takes index 1.
            const Material* m = mats.empty() ? &fallback_ : mats[std::min(static_cast<size_t>(s), mats.size() - 1)].get();
            if (!m) m = &fallback_;
            if (m->shader().transparent()) {
                later_.push_back({Vector3::Dot(it.box.center - camPos, camFwd), &it, s, m, nullptr});
                continue;
            }
            if (it.mesh->subMeshes()[static_cast<size_t>(s)].indexCount == 0) continue;
            bool lit = m->shader().kind == ShaderKind::Lit;
            int shadowBits = shadows && it.renderer->receiveShadows ? shadowVariant(it.box, camPos, softShadows) : 0;
            int detailBits = m->GetTexture("_DetailTex") ? kDetailVariant : 0;
            const int plainBits = m->mainTexture ? 0 : kPlainVariant;
            // Unlit surfaces get only the fog and plain bits, so light, shadow and detail settings
            // do not split them into more variants.
            draws_.push_back({&it, m, s, (lit ? litBase | shadowBits | detailBits : fogMode_) | plainBits, it.model.determinant3x3() < 0,
                              static_cast<int>(draws_.size())});
        }
    }

    // Parts that share a mesh and a material (wheels, track links, the same tank many times) draw
    // in one call each, at the place of their nearest member in the near-to-far order.
    std::sort(draws_.begin(), draws_.end(), [](const OpaqueDraw& a, const OpaqueDraw& b) {
        if (a.variant != b.variant) return a.variant < b.variant;
        if (a.item->mesh != b.item->mesh) return a.item->mesh < b.item->mesh;
        if (a.material != b.material) return a.material < b.material;
        if (a.submesh != b.submesh) return a.submesh < b.submesh;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        // Rank comes last, so the first entry of each run is its nearest member and lends the
        // group its rank.
        return a.rank < b.rank;
    });
    groups_.clear();
    instanceData_.clear();
    for (size_t i = 0; i < draws_.size();) {
        const OpaqueDraw& a = draws_[i];
        size_t j = i + 1;
        while (j < draws_.size() && draws_[j].variant == a.variant && draws_[j].item->mesh == a.item->mesh &&
               draws_[j].material == a.material && draws_[j].submesh == a.submesh && draws_[j].mirrored == a.mirrored)
            ++j;
        // The offset is taken before this group's matrices go in: after one group of three
        // instances it is 3 * 25 * 4 = 300 bytes. A group of one appends nothing, since
        // drawSurface sets its matrices as uniforms.
        DrawGroup g{a.rank, i, j, instanceData_.size() * sizeof(float)};
        if (j - i > 1)
            for (size_t k = i; k < j; ++k) {
                const Matrix4x4& model = draws_[k].item->model;
                instanceData_.insert(instanceData_.end(), model.m, model.m + 16);
                float n[9];
                normalMatrix(model, n);
                instanceData_.insert(instanceData_.end(), n, n + 9);
            }
        groups_.push_back(g);
        i = j;
    }
    // Puts the groups back into near-to-far order. Each carries its own offset, so the packed
    // matrices need not move.
    std::sort(groups_.begin(), groups_.end(), [](const DrawGroup& a, const DrawGroup& b) { return a.rank < b.rank; });
    uploadInstances();
    for (const DrawGroup& g : groups_) drawGroup(g, stats);
}

void GlBackend::uploadInstances() {
    if (instanceData_.empty()) return;
    // Overwrites what drawCasters stored. GL keeps the order of calls, so the shadow draws issued
    // before still read their own matrices.
    instanceVbo_.write(instanceData_.data(), instanceData_.size() * sizeof(float));
}

// These settings are stored in the mesh's vertex array, which the shadow and the opaque pass share
// with different layouts, so they are made again before each instanced draw.
void GlBackend::bindInstances(GlMesh& gm, size_t offset, bool normals) {
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_.name);
    const GLsizei stride = static_cast<GLsizei>((normals ? kSurfaceInstanceFloats : kDepthInstanceFloats) * sizeof(float));
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(kModelAttribute + c);
        glVertexAttribPointer(kModelAttribute + c, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + c * 4 * sizeof(float)));
        // Divisor 1 steps once per instance instead of once per vertex. The matrix takes four
        // attribute slots, 3 to 6, each one column of 16 bytes.
        glVertexAttribDivisor(kModelAttribute + c, 1);
    }
    for (GLuint c = 0; c < 3; ++c) {
        if (!normals) {
            // An opaque pass may have left these switched on. The depth layout holds no normals,
            // so they would read other bytes or run past the end of the buffer.
            glDisableVertexAttribArray(kNormalAttribute + c);
            continue;
        }
        glEnableVertexAttribArray(kNormalAttribute + c);
        glVertexAttribPointer(kNormalAttribute + c, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offset + (16 + c * 3) * sizeof(float)));
        glVertexAttribDivisor(kNormalAttribute + c, 1);
    }
}

void GlBackend::drawGroup(const DrawGroup& g, RenderStats& stats) {
    const OpaqueDraw& first = draws_[g.begin];
    const size_t count = g.end - g.begin;
    if (count == 1) {
        useSurface(first.variant);
        drawSurface(*first.item, first.submesh, *first.material, stats);
        return;
    }
    useSurface(first.variant | kInstancedVariant);
    const Mesh& mesh = *first.item->mesh;
    const SubMesh& sm = mesh.subMeshes()[static_cast<size_t>(first.submesh)];
    GlMesh* gm = meshFor(mesh);
    bindMaterial(*first.material);
    glFrontFace(first.mirrored ? GL_CCW : GL_CW);
    bindInstances(*gm, g.instanceOffset, true);
    // The start is passed in bytes: index 300 lies at 300 * 4 = 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * sizeof(uint32_t)),
                            static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(sm.indexCount / 3 * count);
}

int GlBackend::shadowVariant(const Bounds& box, const Vector3& camPos, bool soft) const {
    // A receiver wholly off the map is lit everywhere (the lookup would say so too, at a price).
    const ShadowCover& c = shadowCover_;
    const Vector3 l = c.toLight * (box.center - c.center);
    const float e = box.extents.magnitude();
    // The receiver's bounding sphere is tested against the map's square and, in depth, only on the
    // side away from the sun. Towards the sun the map reaches 300 m further, so receivers there
    // are still looked up.
    if (std::fabs(l.x) - e > c.radius || std::fabs(l.y) - e > c.radius || l.z - e > c.radius) return 0;
    if (!soft) return kShadowVariant;
    // Both sides are squared to save a root. A box that holds the camera has distance 0 and
    // filters softly.
    return SqrDistance(box, camPos) <= c.softReach * c.softReach ? kSoftShadowVariant : kShadowVariant;
}

void GlBackend::drawTransparent(const Camera& cam, RenderWorld& world, RenderStats& stats) {
    uint32_t mask = static_cast<uint32_t>(cam.cullingMask);
    Vector3 camPos = cam.transform().position();
    Vector3 camFwd = cam.transform().forward();
    for (auto& ref : world.particleSystems()) {
        ParticleSystem* ps = ref.get();
        if (!ps->isActiveAndEnabled() || ps->particles().empty()) continue;
        if (!(mask & (1u << static_cast<uint32_t>(ps->gameObject().layer())))) continue;
        later_.push_back({Vector3::Dot(ps->transform().position() - camPos, camFwd), nullptr, 0, nullptr, ps});
    }

    // Far to near, so blended layers stack correctly; ties keep their order (std::stable_sort would
    // allocate a buffer every frame).
    auto& later = later_;
    for (size_t i = 1; i < later.size(); ++i)
        for (size_t j = i; j > 0 && later[j].depth > later[j - 1].depth; --j) std::swap(later[j], later[j - 1]);
    // Blended surfaces are tested against the opaque depths but write none, so one layer does not
    // cut out another that is drawn after it.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    for (const Transparent& t : later) {
        if (t.particles) {
            glUseProgram(billboard_.id);
            setMat4(billboard_.loc("uViewProj"), frame_.viewProj);
            drawParticles(*t.particles, cam, stats);
        } else {
            // Transparent surfaces use only the fog bits: no light, no shadow and no plain
            // variant, so a missing texture is bound as white. The call is made for each entry
            // because a particle system before it switches to another program.
            useSurface(fogMode_);
            bool additive = t.material->shader().kind == ShaderKind::ParticleAdditive;
            // The alpha factors ZERO and ONE leave the target's own alpha unchanged.
            glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            drawSurface(*t.item, t.submesh, *t.material, stats);
        }
    }
    glFrontFace(GL_CW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlBackend::drawSurface(const Item& it, int submesh, const Material& m, RenderStats& stats) {
    const SubMesh& sm = it.mesh->subMeshes()[static_cast<size_t>(submesh)];
    if (sm.indexCount == 0) return;
    GlMesh* gm = meshFor(*it.mesh);
    // These uniforms serve the variants without the instanced bit; drawGroup feeds the instanced
    // ones through attributes.
    setMat4(surface_->model, it.model);
    setNormalMatrix(surface_->normalMatrix, it.model);
    bindMaterial(m);
    // The engine's frame is left-handed: outward faces turn clockwise on screen, unless mirrored.
    glFrontFace(it.model.determinant3x3() < 0 ? GL_CCW : GL_CW);
    glBindVertexArray(gm->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(sm.indexStart) * sizeof(uint32_t)));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(sm.indexCount / 3);
}

void GlBackend::bindMaterial(const Material& m) {
    Program& p = *surface_;
    const bool lit = m.shader().kind == ShaderKind::Lit;
    // Lighting needs linear colours; an unlit surface passes on the authored colour as it is.
    Color c = lit ? linearOf(m.color) : m.color;
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    if (lit) {
        if (const auto& detail = m.GetTexture("_DetailTex")) {
            Vector2 ds = m.GetTextureScale("_DetailTex");
            glUniform3f(p.detailScale, ds.x, ds.y, std::clamp(m.GetFloat("_DetailStrength"), 0.0f, 1.0f));
            // Unit 2 is chosen before textureFor, which may bind and upload a texture. Unit 0 is
            // then made active again for the main texture below.
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, textureFor(detail.get()));
            glActiveTexture(GL_TEXTURE0);
        }
    }
    // Wrapped here: the stored offset grows without bound, the repeating texture does not care.
    Vector2 off = m.mainTextureOffset(), sc = m.mainTextureScale();
    // An offset of 7.25 is sent as 0.25 and one of -0.25 as 0.75, so the shader works with small
    // numbers.
    glUniform4f(p.texST, sc.x, sc.y, off.x - std::floor(off.x), off.y - std::floor(off.y));
    glBindTexture(GL_TEXTURE_2D, textureFor(m.mainTexture.get()));
}

// Leaves the vertex array bound for the caller's draw. Particles and debug lines share this
// buffer, each overwriting what the last draw has used.
void GlBackend::streamBillboards(const std::vector<BillboardVertex>& v) {
    billboardVbo_.write(v.data(), v.size() * sizeof(BillboardVertex));
    glBindVertexArray(billboardVao_);
}

void GlBackend::drawParticles(ParticleSystem& ps, const Camera& cam, RenderStats& stats) {
    const auto& parts = ps.particles();
    Vector3 right = cam.transform().right(), up = cam.transform().up(), camPos = cam.transform().position();
    auto& order = particleOrder_;
    auto& dist = particleDistance_;
    order.resize(parts.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    dist.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) dist[i] = (ps.worldPosition(parts[i]) - camPos).sqrMagnitude();
    // Added light sums to the same result in any order, so only alpha blending pays for the sort,
    // farthest first.
    if (ps.blend == ParticleBlend::Alpha)
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return dist[a] > dist[b]; });
    auto& v = billboardScratch_;
    v.clear();
    v.reserve(parts.size() * 6);
    for (size_t i : order) {
        const Particle& p = parts[i];
        float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // endSize is a factor on the starting size, and the 0.5 gives half the side: size 2 with
        // endSize 3 at half its life is 2 * (1 + 2 * 0.5) * 0.5 = 2, a square 4 m wide. endColor
        // works as a factor in the same way.
        float size = p.size * (1 + (ps.endSize - 1) * t) * 0.5f;
        Color e = ps.endColor;
        Color c{p.color.r * (1 + (e.r - 1) * t), p.color.g * (1 + (e.g - 1) * t), p.color.b * (1 + (e.b - 1) * t),
                p.color.a * (1 + (e.a - 1) * t)};
        Vector3 w = ps.worldPosition(p);
        if (!w.isFinite() || !std::isfinite(size)) continue;
        // The camera's own axes span the square, so it faces the view however the system is
        // turned.
        Vector3 r = right * size, u = up * size;
        Vector3 q[4] = {w - r - u, w + r - u, w + r + u, w - r + u};
        float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k : {0, 1, 2, 0, 2, 3})
            v.push_back({{q[k].x, q[k].y, q[k].z}, {uv[k][0], uv[k][1]}, {c.r, c.g, c.b, c.a}});
    }
    if (v.empty()) return;
    glBlendFuncSeparate(GL_SRC_ALPHA, ps.blend == ParticleBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUniform1i(billboard_.loc("uTex"), 0);
    glBindTexture(GL_TEXTURE_2D, textureFor(ps.texture ? ps.texture.get() : spot_.get()));
    streamBillboards(v);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
    ++stats.drawCalls;
    // Six vertices make one particle, so those skipped as non-finite are not counted.
    stats.particles += static_cast<int>(v.size() / 6);
}

// Expects the caller to have set the billboard program and its matrix, and borrows the particles'
// scratch list and buffer. Each line gives two vertices, drawn with the white texture so that no
// other image tints them.
void GlBackend::drawLines(RenderStats& stats) {
    auto& v = billboardScratch_;
    v.clear();
    for (const DebugDraw::Line& l : DebugDraw::lines()) {
        v.push_back({{l.a.x, l.a.y, l.a.z}, {0, 0}, {l.color.r, l.color.g, l.color.b, l.color.a}});
        v.push_back({{l.b.x, l.b.y, l.b.z}, {0, 0}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    }
    glDisable(GL_BLEND);
    glUniform1i(billboard_.loc("uTex"), 0);
    glBindTexture(GL_TEXTURE_2D, textureFor(nullptr));
    streamBillboards(v);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
    ++stats.drawCalls;
}

void GlBackend::Present2D(RenderStats& stats) {
    const auto& verts = Draw2D::vertices();
    if (verts.empty()) return;
    // The overlay goes straight onto the screen and not into the off-screen target, so the
    // smoothing of postPass does not touch it.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses ONE where colour uses SRC_ALPHA, so coverage builds up: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // screen_ comes last and so stays in use, which the uniform set after the loop and the
    // starting value of inUse depend on.
    for (Program* p : {&screenPlain_, &screen_}) {
        glUseProgram(p->id);
        glUniform2f(p->loc("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    }
    glUniform1i(screen_.loc("uTex"), 0);
    const Program* inUse = &screen_;
    glActiveTexture(GL_TEXTURE0);
    screenVbo_.write(verts.data(), verts.size() * sizeof(Vertex2D));
    glBindVertexArray(screenVao_);
    for (const Draw2D::Batch& b : Draw2D::batches()) {
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            const Rect& r = b.scissorRect;
            // Clamped before rounding, as lround has no usable result for a huge or non-finite
            // number. The size is the difference of rounded edges, so two rectangles that share an
            // edge also share it in pixels.
            auto px = [](float v) { return static_cast<GLint>(std::lround(std::isfinite(v) ? std::clamp(v, -1e6f, 1e6f) : 0.0f)); };
            GLint x0 = px(r.x), y0 = px(r.y);
            glScissor(x0, y0, std::max(0, px(r.x + r.width) - x0), std::max(0, px(r.y + r.height) - y0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        const Program* p = b.texture == Draw2D::kWhite ? &screenPlain_ : &screen_;
        if (p != inUse) glUseProgram(p->id);
        inUse = p;
        if (p == &screen_) glBindTexture(GL_TEXTURE_2D, screenTexture(b.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

bool GlBackend::ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h) {
    if (width_ <= 0 || height_ <= 0) return false;
    w = width_;
    h = height_;
    rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Alignment 1 packs the rows without gaps, to fit the size computed above. GL delivers them
    // from the bottom up, and that order is kept.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // The screen shows no alpha; blended layers may have left some in the buffer.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    // GL holds an error until it is read, so one left by an earlier call also makes this return
    // false.
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

// Returns null with a sentence in `error` when there is no current context or init fails. In the
// second case the half-built backend is destroyed on the way out, so its destructor has to cope
// with names that are still 0.
std::unique_ptr<RenderBackend> MakeGlBackend(int width, int height, std::string& error) {
    if (GlWindow::CurrentContextId() == 0) {
        error = "no GL context is current";
        return nullptr;
    }
    auto b = std::make_unique<GlBackend>(width, height);
    if (!b->init(error)) return nullptr;
    return b;
}

}  // namespace platform
