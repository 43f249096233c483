// Timed sequences: C++20 coroutines that carry animation and flow. A sequence belongs to the
// scene object that started it and ends when that object is deactivated or destroyed, or when
// its owner's StopAllSequences runs.
//
//   Sequence Blink(SpriteRenderer* r) {
//       r->enabled = false;
//       co_await Wait(0.5f);
//       r->enabled = true;
//   }
//   owner->StartSequence(Blink(renderer));
//
// Timing rule: a sequence resumes only in the sequence step of a tick (see World::Tick). Wait(s)
// lasts n = max(1, round(s * 60)) ticks: started in tick T, it resumes in tick T + n, so a 0.5 s
// wait resumes on the 30th tick after the one it started in.
//
// Write sequences as functions or member functions taking their inputs by value or pointer. A
// lambda coroutine keeps its captures in the lambda object, so never start one from a temporary
// lambda (`StartSequence([&]() -> Sequence {...}())` reads freed memory once it resumes).
// NextFrame() resumes in the next tick; EndOfFrame() resumes after this tick's physics step;
// WaitUntil(pred) resumes in the first sequence step at which pred() is true. A sequence may
// co_await another Sequence: the inner one runs at once and the outer one resumes when it ends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, Ticks, NextFrame, EndOfFrame, Until };

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    int64_t dueTick = 0;
    std::function<bool()> until;
};

class Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        Handle root;          // the outermost sequence of this chain
        Handle leaf;          // on the root: the innermost sequence, the one to resume
        Handle continuation;  // the sequence that awaits this one
        WaitRequest wait;     // on the root: what the chain waits for

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(Handle h) : _handle(h) {}
    Sequence(Sequence&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool Valid() const { return static_cast<bool>(_handle); }
    bool Done() const { return !_handle || _handle.done(); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return Done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// Waits are plain values: creating one allocates nothing, so each object may keep its common
// waits (0.1 s, 0.5 s, ...) as members and reuse them.
struct Wait {
    explicit constexpr Wait(float seconds) : ticks(TicksFor(seconds)) {}
    static constexpr int64_t TicksFor(float seconds) {
        const int64_t n = static_cast<int64_t>(seconds * 60.f + 0.5f);
        return n < 1 ? 1 : n;
    }
    int64_t ticks;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> pred) : predicate(std::move(pred)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace engine
