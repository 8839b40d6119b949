#include "platform/render/render_backend.h"

namespace platform {

namespace {
// Draws nothing; the module still runs visibility, particles and the 2-D list's bookkeeping.
class NullBackend : public RenderBackend {
public:
    void RenderScene(Scene&, RenderWorld&, RenderStats&) override {}
    void Present2D(RenderStats&) override {}
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    void Resize(int, int) override {}
    bool drawsPixels() const override { return false; }
};
}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace platform
