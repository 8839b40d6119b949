#pragma once
// Small authored animations of UI elements: a keyframe loop of scale, alpha or rotation that plays
// while enabled and holds its last pose when disabled, and a continuous rotation tween.
#include "platform/math/curve.h"
#include "platform/ui/canvas.h"

namespace platform {

enum class UiAnimatedProperty { Scale, Alpha, Rotation };

class UiAnimation : public Component, public UiAnimated {
public:
    UiAnimatedProperty property = UiAnimatedProperty::Scale;
    Curve curve{{0, 1}, {0.5f, 1.15f}, {1, 1}};   ///< value over time: scale factor, alpha 0..1 or degrees about z
    bool loop = true;                             ///< repeat after the last key; else hold it
    bool unscaledTime = true;                     ///< plays on while the game is paused

    float time() const { return time_; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Tick(float dt, float unscaledDt) override;
    static void Describe(TypeBuilder<UiAnimation>& t);

private:
    void apply(float v);
    float time_ = 0;
    Vector3 baseScale_{1, 1, 1};
    bool baseTaken_ = false;
};

class RotationTween : public Component, public UiAnimated {
public:
    Vector3 axis{0, 0, 1};        ///< local axis
    float speed = 90;             ///< degrees per second
    bool unscaledTime = false;

    void OnEnable() override;
    void OnDisable() override;
    void Tick(float dt, float unscaledDt) override;
    static void Describe(TypeBuilder<RotationTween>& t);
};

}  // namespace platform
