#include "platform/ui/ui_animation.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/render_codecs.h"
#include "platform/ui/graphic.h"

namespace platform {

template <> struct EnumNames<UiAnimatedProperty> {
    static constexpr std::array<std::pair<std::string_view, UiAnimatedProperty>, 3> values{{
        {"Scale", UiAnimatedProperty::Scale}, {"Alpha", UiAnimatedProperty::Alpha}, {"Rotation", UiAnimatedProperty::Rotation}}};
};
template <> struct FieldCodec<UiAnimatedProperty> : NamedEnumCodec<UiAnimatedProperty> {};

namespace {
const Register<UiAnimation> animType("UiAnimation", [](TypeBuilder<UiAnimation>& t) { UiAnimation::Describe(t); });
const Register<RotationTween> tweenType("RotationTween", [](TypeBuilder<RotationTween>& t) { RotationTween::Describe(t); });
}  // namespace

void UiAnimation::Describe(TypeBuilder<UiAnimation>& t) {
    t.field("property", &UiAnimation::property);
    t.field("curve", &UiAnimation::curve);
    t.field("loop", &UiAnimation::loop);
    t.field("unscaledTime", &UiAnimation::unscaledTime);
}

void UiAnimation::Awake() {
    baseScale_ = transform().localScale();
    baseTaken_ = true;
}

void UiAnimation::OnEnable() {
    time_ = 0;  // enabling plays from the start
    UiWorld::Of(gameObject().scene()).AddAnimated(this);
}

void UiAnimation::OnDisable() { UiWorld::Of(gameObject().scene()).RemoveAnimated(this); }

void UiAnimation::Tick(float dt, float unscaledDt) {
    float step = unscaledTime ? unscaledDt : dt;
    if (!std::isfinite(step) || step < 0) step = 0;
    time_ += step;
    float end = curve.length() > 0 ? curve[curve.length() - 1].time : 0;
    float t = time_;
    if (end > 0) t = loop ? std::fmod(time_, end) : std::min(time_, end);
    if (loop && end > 0) time_ = std::fmod(time_, end);  // keeps the clock small over long runs
    apply(curve.Evaluate(t));
}

void UiAnimation::apply(float v) {
    if (!std::isfinite(v)) return;
    switch (property) {
    case UiAnimatedProperty::Scale:
        transform().setLocalScale(baseScale_ * v);
        break;
    case UiAnimatedProperty::Alpha:
        if (auto* g = GetComponent<Graphic>()) g->color.a = std::clamp(v, 0.0f, 1.0f);
        break;
    case UiAnimatedProperty::Rotation: {
        Vector3 e = transform().localEulerAngles();
        transform().setLocalEulerAngles({e.x, e.y, v});
        break;
    }
    }
}

void RotationTween::Describe(TypeBuilder<RotationTween>& t) {
    t.field("axis", &RotationTween::axis);
    t.field("speed", &RotationTween::speed);
    t.field("unscaledTime", &RotationTween::unscaledTime);
}

void RotationTween::OnEnable() { UiWorld::Of(gameObject().scene()).AddAnimated(this); }
void RotationTween::OnDisable() { UiWorld::Of(gameObject().scene()).RemoveAnimated(this); }

void RotationTween::Tick(float dt, float unscaledDt) {
    float step = unscaledTime ? unscaledDt : dt;
    float angle = speed * step;
    if (!std::isfinite(angle) || angle == 0 || axis.sqrMagnitude() < 1e-12f) return;
    transform().Rotate(axis.normalized(), angle, Space::Self);
}

}  // namespace platform
