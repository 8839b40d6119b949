/*
 * Drives coroutines through one global pointer to the entry being resumed.
 * RoutineScheduler::resume sets that pointer, and while the body runs, the awaiters record in the
 * entry what it waits for and which frame to continue. The frame and fixed-step passes then poll
 * the entries and resume those that are due. A routine that awaits another hands control straight
 * to the child and gets it back through the child's continuation, so the whole chain shares one
 * entry. Stopping marks an entry dead, and compact erases it later.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/time.h"

namespace platform {

namespace {
// Null outside RoutineScheduler::resume, which saves and restores it, so a routine started from
// within another does not divert the outer one's next wait.
RoutineEntry* g_current = nullptr;
}

RoutineEntry* RoutineScheduler::currentEntry() { return g_current; }

// The entry's resume handle moves to the parent before the parent runs, because the child's frame
// is destroyed as soon as the parent's co_await ends. A top routine has no continuation: the noop
// handle returns control to RoutineScheduler::resume, which then finds top.done().
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto c = h.promise().continuation;
    if (c) {
        if (g_current) g_current->resume = c;
        return c;
    }
    return std::noop_coroutine();
}

void Routine::WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
    RoutineEntry* e = g_current;
    if (!e) { Log::Error("a routine waited outside the scheduler"); return; }
    // h may be a child deep below top; the next resume goes straight to it.
    e->resume = h;
    e->kind = kind;
    e->frame = Time::frameCount();
    e->done = std::move(until);
    // The duration becomes a deadline on the chosen clock: a wait of 2 begun at time 5.0 is due at
    // 7.0.
    if (kind == WaitKind::GameTime) e->until = Time::state().time + amount;
    else if (kind == WaitKind::RealTime) e->until = Time::state().realtime + amount;
}

// The awaiter lives in the parent's frame during the co_await, so destroying a suspended parent
// also frees its child, and destroying top frees the whole chain.
Routine::ChildAwaiter::~ChildAwaiter() {
    if (child) child.destroy();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(std::coroutine_handle<> parent) {
    child.promise().continuation = parent;
    if (g_current) g_current->resume = child;
    return child;
}

// The exception ends here. The coroutine goes on to its final suspend, so a waiting parent
// continues as if the child had returned normally.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("a routine failed: ") + ex.what());
    } catch (...) {
        Log::Error("a routine failed");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

bool RoutineHandle::running() const {
    auto e = e_.lock();
    return e && !e->dead;
}

void RoutineHandle::Stop() {
    if (auto e = e_.lock()) {
        e->dead = true;
        // A frame must not be destroyed while it executes. A routine that stops itself is only
        // marked dead, and resume destroys the frame once control is back.
        if (!e->running && e->top) { e->top.destroy(); e->top = {}; }
    }
}

RoutineEntry::~RoutineEntry() {
    if (top) top.destroy();
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::Clear() {
    entries_.clear();
    invokes_.clear();
}

void RoutineScheduler::resume(const std::shared_ptr<RoutineEntry>& e) {
    if (e->dead || !e->top) return;
    RoutineEntry* prev = g_current;
    g_current = e.get();
    e->running = true;
    e->kind = WaitKind::Running;
    // Copied first, since the awaiters overwrite e->resume while the body runs.
    auto target = e->resume;
    target.resume();
    e->running = false;
    g_current = prev;
    if (e->top.done() || e->dead) {
        e->dead = true;
        if (e->top) { e->top.destroy(); e->top = {}; }
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine r, std::string_view registeredName) {
    auto e = std::allocate_shared<RoutineEntry>(block_pool::Allocator<RoutineEntry>());
    e->top = r.release();
    e->resume = e->top;
    e->owner = &owner;
    e->ownerLife = owner.life();
    e->name = registeredName;
    // Listed before the first resume, so a StopAll called by the body finds this entry.
    entries_.push_back(e);
    resume(e);
    return RoutineHandle(e);
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineEntry>& e) {
    e->dead = true;
    if (!e->running && e->top) { e->top.destroy(); e->top = {}; }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner && !e->dead) Stop(e);
}

void RoutineScheduler::compact() {
    std::erase_if(entries_, [](const std::shared_ptr<RoutineEntry>& e) { return e->dead && !e->running; });
    std::erase_if(invokes_, [](const Invocation& i) { return i.dead; });
}

namespace {
// An owner that is gone, or whose removal was requested, runs no more of its routines or calls.
bool ownerGone(const std::weak_ptr<char>& life, const Component* owner) {
    // The life check comes first because it guards the dereference of owner.
    return life.expired() || owner->isDestroying();
}
}  // namespace

void RoutineScheduler::DropEnded() {
    for (auto& e : entries_)
        if (!e->dead && e->ownerLife.expired()) Stop(e);
    compact();
}

void RoutineScheduler::ResumeFixed() {
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, since a routine that starts another may reallocate entries_.
        // Entries appended past n wait for the next pass.
        auto e = entries_[i];
        if (e->dead || e->kind != WaitKind::FixedStep) continue;
        if (ownerGone(e->ownerLife, e->owner)) { Stop(e); continue; }
        resume(e);
    }
    compact();
}

void RoutineScheduler::ResumeFrame() {
    const TimeState& t = Time::state();
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        auto e = entries_[i];
        if (e->dead) continue;
        if (ownerGone(e->ownerLife, e->owner)) { Stop(e); continue; }
        bool due = false;
        switch (e->kind) {
            case WaitKind::NextFrame: due = t.frameCount > e->frame; break;
            case WaitKind::GameTime: due = t.frameCount > e->frame && t.time >= e->until; break;
            case WaitKind::RealTime: due = t.frameCount > e->frame && t.realtime >= e->until; break;
            case WaitKind::Until: due = !e->done || e->done(); break;
            default: break;
        }
        if (due) resume(e);
    }
    size_t m = invokes_.size();
    for (size_t i = 0; i < m; ++i) {
        if (invokes_[i].dead) continue;
        if (ownerGone(invokes_[i].ownerLife, invokes_[i].owner)) { invokes_[i].dead = true; continue; }
        if (t.frameCount <= invokes_[i].frame || t.time < invokes_[i].due) continue;
        // Marked before the call, so the handler can invoke the same method again and IsInvoking
        // no longer counts this one. The method name is copied because such an Invoke may
        // reallocate invokes_.
        invokes_[i].dead = true;
        Component* owner = invokes_[i].owner;
        std::string method = invokes_[i].method;
        const TypeInfo* type = owner->typeInfo();
        const TypeInfo::Handler* h = type ? type->findMessage(method) : nullptr;
        if (h) (*h)(*owner, MessageArg());
        else Log::Error("Invoke: no method '" + method + "' on '" + owner->name() + "'");
    }
    compact();
}

void RoutineScheduler::Invoke(Component& owner, std::string method, float seconds) {
    // A negative delay counts as zero, yet the frame test still applies: a call made in frame 10
    // runs in frame 11 at the earliest.
    invokes_.push_back({&owner, owner.life(), std::move(method), Time::state().time + std::max(0.0f, seconds),
                        Time::frameCount()});
}

void RoutineScheduler::CancelInvoke(const Component& owner, std::string_view method) {
    for (auto& i : invokes_)
        if (i.owner == &owner && (method.empty() || i.method == method)) i.dead = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner, std::string_view method) const {
    for (auto& i : invokes_)
        if (!i.dead && i.owner == &owner && (method.empty() || i.method == method)) return true;
    return false;
}

}  // namespace platform
