#pragma once
// The CPU visibility pass: a renderer is visible when some enabled camera's frustum and culling mask
// take it in; changes raise OnBecameVisible / OnBecameInvisible on the renderer's object.
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/frustum.h"

namespace platform {

class RenderWorld;
class Renderer;
class Component;

class VisibilityPass {
public:
    /// Tests the world's renderers against its cameras. With `everyRenderer` false (nothing is drawn)
    /// only renderers whose object has a component with a visibility hook are tested; the others keep
    /// the state they last had.
    void Run(RenderWorld& world, bool everyRenderer = true);

private:
    struct View {
        Frustum frustum;
        int mask;
    };
    // Kept between frames so a steady frame allocates nothing.
    std::vector<View> views_;
    std::vector<std::pair<Ref<Renderer>, bool>> changes_;
    std::vector<Ref<Component>> snapshot_;
    // Headless, the renderers on objects with a visibility hook, in the world's order; rebuilt when a
    // renderer is added or a component with such a hook joins the scene.
    std::vector<Ref<Renderer>> hooked_;
    uint64_t hookedAdds_ = ~0ull;
    uint64_t hookedVersion_ = ~0ull;
};

}  // namespace platform
