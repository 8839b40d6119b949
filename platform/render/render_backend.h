#pragma once
// What draws: the GL backend, or nothing (the null backend).
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Scene;
class RenderWorld;

/// Counts of the last frame, for the overlay and the benchmark.
struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int particles = 0;        ///< billboards drawn
    int visibleRenderers = 0; ///< after culling, summed over cameras
    int shadowDrawCalls = 0;  ///< of the draw calls, those into the sun's shadow map
    float frameMs = 0;        ///< real time of the last frame, ms
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    /// Draws every enabled camera of the scene.
    virtual void RenderScene(Scene& scene, RenderWorld& world, RenderStats& stats) = 0;
    /// Draws the 2-D list (and the overlay lines) on top.
    virtual void Present2D(RenderStats& stats) = 0;
    /// Reads the frame just drawn: rows from the bottom, RGBA8. False when nothing is drawn.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    virtual void Resize(int width, int height) = 0;
    virtual bool drawsPixels() const = 0;
    /// Waits until the GPU has finished the frame (benchmarks).
    virtual void Finish() {}
    /// Smooths stair-stepped edges in a pass over the finished picture (on by default where it draws).
    virtual void SetAntialiasing(bool) {}
};

std::unique_ptr<RenderBackend> MakeNullBackend();
/// Needs a current GL 3.3 core context; null with `error` set when it cannot work.
std::unique_ptr<RenderBackend> MakeGlBackend(int width, int height, std::string& error);

}  // namespace platform
