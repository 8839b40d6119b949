#pragma once
// Timed routines as C++20 coroutines owned by a component.
//   Routine Reload() { Is_Loaded = false; co_await WaitForSeconds{2}; Is_Loaded = true; }
//   StartCoroutine(Reload());
// Starting runs the body synchronously up to its first wait.
#include <coroutine>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/block_pool.h"

namespace platform {

class Component;

struct WaitForSeconds { float seconds = 0; };           ///< scaled game time; 0 still waits a frame
struct WaitForSecondsRealtime { float seconds = 0; };   ///< unscaled, runs on while paused
struct NextFrame {};                                    ///< resumes in the next frame
struct WaitForFixedUpdate {};                           ///< resumes after the next physics step
struct WaitUntil { std::function<bool()> done; };       ///< resumes in the first frame the predicate holds

/// Anything a routine can wait on until it finishes (scene load, download).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
};

enum class WaitKind { Running, NextFrame, GameTime, RealTime, FixedStep, Until };

struct RoutineEntry;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct WaitAwaiter {
        WaitKind kind;
        double amount = 0;
        std::function<bool()> until;
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h);
        void await_resume() noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        ~ChildAwaiter();
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
        void await_resume() noexcept {}
    };

    struct promise_type {
        // A routine's frame comes from the free lists: a battle starts routines on every hit and shot.
        static void* operator new(size_t bytes) { return block_pool::Allocate(bytes); }
        static void operator delete(void* frame) { block_pool::Release(frame); }

        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter await_transform(WaitForSeconds w) { return {WaitKind::GameTime, w.seconds, {}}; }
        WaitAwaiter await_transform(WaitForSecondsRealtime w) { return {WaitKind::RealTime, w.seconds, {}}; }
        WaitAwaiter await_transform(NextFrame) { return {WaitKind::NextFrame, 0, {}}; }
        WaitAwaiter await_transform(WaitForFixedUpdate) { return {WaitKind::FixedStep, 0, {}}; }
        WaitAwaiter await_transform(WaitUntil w) { return {WaitKind::Until, 0, std::move(w.done)}; }
        WaitAwaiter await_transform(std::shared_ptr<AsyncOperation> op) {
            return {WaitKind::Until, 0, [op] { return !op || op->isDone(); }};
        }
        WaitAwaiter await_transform(AsyncOperation& op) {
            return {WaitKind::Until, 0, [&op] { return op.isDone(); }};
        }
        ChildAwaiter await_transform(Routine&& child) { return {child.release()}; }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();
    Handle release() { Handle h = h_; h_ = {}; return h; }
    explicit operator bool() const { return static_cast<bool>(h_); }

private:
    Handle h_;
};

/// What StartCoroutine returns: stops that one routine, tells whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineEntry> e) : e_(std::move(e)) {}
    bool running() const;
    void Stop();

private:
    std::weak_ptr<RoutineEntry> e_;
};

}  // namespace platform
