#pragma once
// The CPU visibility pass: a renderer is visible when some enabled camera's frustum and culling mask
// take it in; changes raise OnBecameVisible / OnBecameInvisible on the renderer's object.
namespace platform {

class RenderWorld;

class VisibilityPass {
public:
    static void Run(RenderWorld& world);
};

}  // namespace platform
