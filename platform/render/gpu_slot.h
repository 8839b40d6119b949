#pragma once
// Backend state hung on an asset (GL buffers, textures); an asset copy starts without it.
#include <memory>

namespace platform {

class GpuSlot {
public:
    GpuSlot() = default;
    GpuSlot(const GpuSlot&) {}
    GpuSlot& operator=(const GpuSlot&) { return *this; }
    GpuSlot(GpuSlot&&) = default;
    GpuSlot& operator=(GpuSlot&&) = default;

    std::shared_ptr<void> state;  ///< owned by the backend that made it
};

}  // namespace platform
