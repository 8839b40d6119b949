#pragma once
// Runs timed routines and delayed named calls at their points in the frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Component;

struct RoutineEntry {
    std::coroutine_handle<> top;     // owned
    std::coroutine_handle<> resume;  // innermost suspended frame
    Component* owner = nullptr;
    std::weak_ptr<char> ownerLife;
    std::string_view name;  // the registered name of a routine started by name (static storage), or empty
    WaitKind kind = WaitKind::Running;
    double until = 0;
    int frame = 0;
    std::function<bool()> done;
    bool dead = false;
    bool running = false;
    ~RoutineEntry();
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine r, std::string_view registeredName = {});
    void StopAll(const Component& owner);
    void Stop(const std::shared_ptr<RoutineEntry>& e);
    /// F2: routines waiting for one fixed step.
    void ResumeFixed();
    /// F4: next-frame, game-time, real-time and predicate waits that are due, then delayed calls.
    void ResumeFrame();
    /// Forgets routines that ended or lost their owner, resuming none.
    void DropEnded();
    /// Drops everything (engine shutdown).
    void Clear();

    void Invoke(Component& owner, std::string method, float seconds);
    void CancelInvoke(const Component& owner, std::string_view method = {});
    bool IsInvoking(const Component& owner, std::string_view method) const;

    static RoutineEntry* currentEntry();
    size_t count() const { return entries_.size(); }

private:
    void resume(const std::shared_ptr<RoutineEntry>& e);
    void compact();
    std::vector<std::shared_ptr<RoutineEntry>> entries_;
    struct Invocation {
        Component* owner;
        std::weak_ptr<char> ownerLife;
        std::string method;
        double due;
        int frame;
        bool dead = false;
    };
    std::vector<Invocation> invokes_;
};

}  // namespace platform
