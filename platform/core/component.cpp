/*
 * Forwards a component's calls to its object, its scene and the engine's routine runner, adding
 * state checks on the way. Name, tag, transform and messages go straight to the owning object, so
 * the component must already be attached to one. Routine and timer calls go through the current
 * engine and do nothing, or return an empty result, when there is none.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const { return go_->transform(); }
const std::string& Component::name() const { return go_->name(); }
const std::string& Component::tag() const { return go_->tag(); }
bool Component::CompareTag(std::string_view t) const { return go_->tag() == t; }

bool Component::isActiveAndEnabled() const { return enabled_ && go_->activeInHierarchy(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Scene& s = go_->scene();
    // The flag is already stored, so a component that has not awoken keeps the choice without any
    // hook running now.
    if (!s.runsHooks() || !awoken_ || destroying_) return;
    // Enabling under an inactive object changes only the flag; disabling is passed to the scene
    // whatever the object's state.
    if (on && go_->activeInHierarchy()) s.runEnable(*this);
    else if (!on) s.runDisable(*this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Engine* e = Engine::current();
    if (!e || !routine) return {};
    if (!go_->activeInHierarchy() || destroying_) {
        Log::Warning("a routine cannot start on '" + name() + "': the object is inactive or being removed");
        return {};
    }
    return e->routines().Start(*this, std::move(routine));
}

// A routine registered without a parameter ignores the 0, and one with a number receives it.
RoutineHandle Component::StartCoroutine(std::string_view n) { return StartCoroutine(n, 0.0f); }

RoutineHandle Component::StartCoroutine(std::string_view n, float arg) {
    std::string_view registered;
    const TypeInfo::RoutineStarter* r = type_ ? type_->findRoutine(n, &registered) : nullptr;
    if (!r) {
        Log::Error("no routine '" + std::string(n) + "' on '" + (type_ ? type_->name : std::string("?")) + "'");
        return {};
    }
    Engine* e = Engine::current();
    if (!e || !go_->activeInHierarchy() || destroying_) return {};
    // The name found by the lookup goes along rather than `n`, whose text may not outlive the
    // caller's statement.
    return e->routines().Start(*this, (*r)(*this, MessageArg(arg)), registered);
}

void Component::StopAllCoroutines() {
    if (Engine* e = Engine::current()) e->routines().StopAll(*this);
}

void Component::Invoke(std::string_view method, float seconds) {
    if (Engine* e = Engine::current()) e->routines().Invoke(*this, std::string(method), seconds);
}

void Component::CancelInvoke() {
    if (Engine* e = Engine::current()) e->routines().CancelInvoke(*this);
}

void Component::CancelInvoke(std::string_view method) {
    if (Engine* e = Engine::current()) e->routines().CancelInvoke(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    Engine* e = Engine::current();
    return e && e->routines().IsInvoking(*this, method);
}

void Component::BroadcastMessage(std::string_view n, const MessageArg& arg) const { go_->BroadcastMessage(n, arg); }
void Component::SendMessage(std::string_view n, const MessageArg& arg) const { go_->SendMessage(n, arg); }

}  // namespace platform
