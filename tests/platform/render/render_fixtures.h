/*
 * Builds the pieces a render test needs: a cube mesh, an object that draws it, a camera aimed at a
 * point, a hidden GL window and a way to read single pixels back. The scene helpers return raw
 * pointers to components that live on their game objects, so a test can go on changing them.
 */
#pragma once
// Small scenes and an offscreen GL context shared by the render tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/gl_window.h"
#include "platform/render/light.h"
#include "platform/render/render_module.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"

namespace render_test {

/// A box of full size `size` with flat faces, outward winding and uvs 0..1 per face.
inline std::shared_ptr<platform::Mesh> Cube(float size = 1) {
    using platform::Vector3;
    // In each row u × v equals n, which makes the corner order below wind outward; swapping u and
    // v in a row would turn that face inside out. For size 1, the first corner of the +x face is
    // (1, -1, -1) × 0.5.
    struct Face { Vector3 n, u, v; };
    const Face faces[6] = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                           {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                           {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}};
    std::vector<Vector3> v, n;
    std::vector<platform::Vector2> uv;
    std::vector<uint32_t> idx;
    float h = size / 2;
    for (const Face& f : faces) {
        // Taken before the face's four vertices are added: the second face has base 4 and indices
        // 4, 5, 6, 4, 6, 7.
        uint32_t base = static_cast<uint32_t>(v.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (auto& c : corners) {
            v.push_back((f.n + f.u * c[0] + f.v * c[1]) * h);
            n.push_back(f.n);
            uv.push_back({(c[0] + 1) / 2, (c[1] + 1) / 2});
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
    }
    return std::make_shared<platform::Mesh>("cube", v, n, uv, idx);
}

inline platform::MeshRenderer* AddMesh(platform::GameObject& go, std::shared_ptr<platform::Mesh> mesh,
                                       std::shared_ptr<platform::Material> material) {
    go.AddComponent<platform::MeshFilter>()->sharedMesh = std::move(mesh);
    auto* r = go.AddComponent<platform::MeshRenderer>();
    r->setSharedMaterial(std::move(material));
    return r;
}

inline platform::Camera* AddCamera(platform::Scene& scene, const platform::Vector3& at, const platform::Vector3& lookAt,
                                   const char* tag = "MainCamera") {
    platform::GameObject* go = scene.CreateGameObject("Camera");
    go->setTag(tag);
    // Position comes first, because LookAt turns the object from where it stands.
    go->transform().setPosition(at);
    go->transform().LookAt(lookAt);
    return go->AddComponent<platform::Camera>();
}

/// A hidden window with a GL 3.3 core context, offscreen unless the caller chose a video driver.
class GlContext {
public:
    static std::unique_ptr<platform::GlWindow> Open(int width, int height, std::string& error) {
        // The last argument 0 keeps a value that is already set. It has to happen before the
        // window opens, when SDL picks its driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        platform::GlWindow::Options o;
        o.width = width;
        o.height = height;
        o.visible = false;
        o.vsync = false;
        return platform::GlWindow::Open(o, error);
    }
};

/// RGBA of pixel (x, y) from the bottom-left of a frame read with ReadPixels.
struct Pixel {
    int r, g, b;
    // The weights add up to 1, so the result stays on the 0 to 255 scale; pure green gives about
    // 182.
    float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};
inline Pixel PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    // Rows are tightly packed, four bytes a pixel: width 100, x 3, y 2 starts at byte 812. x and y
    // must lie inside the frame.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0], p[1], p[2]};
}

}  // namespace render_test
