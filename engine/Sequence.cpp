/*
 * Links nested sequences into a chain that is driven through its outermost one, the root. The
 * root's promise holds the innermost sequence to resume (`leaf`) and the one wait of the whole
 * chain, so a wait at any depth is written there. Awaiting moves `leaf` inward, and finishing
 * moves it back out.
 */
#include "engine/Sequence.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        p.root.promise().leaf = p.continuation;
        return p.continuation;
    }
    // The outermost sequence has nobody to continue, so control returns to whoever resumed the
    // chain.
    return std::noop_coroutine();
}

// Nothing is rethrown, so a sequence awaiting the failed one resumes as if it had ended normally.
void Sequence::promise_type::unhandled_exception() {
    // No error reaches the player: a failing sequence is logged and ends.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("A timed sequence failed");
    }
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    auto& child = _handle.promise();
    child.continuation = parent;
    child.root = parent.promise().root;
    child.root.promise().leaf = _handle;
    return _handle;
}

namespace {
WaitRequest& RootWait(Sequence::Handle h) {
    return h.promise().root.promise().wait;
}
}  // namespace

void Wait::await_suspend(Sequence::Handle h) const noexcept {
    auto& w = RootWait(h);
    w.kind = WaitKind::Ticks;
    w.dueTick = Time::frameCount() + ticks;
}

void NextFrame::await_suspend(Sequence::Handle h) const noexcept {
    auto& w = RootWait(h);
    w.kind = WaitKind::NextFrame;
    w.dueTick = Time::frameCount() + 1;
}

void EndOfFrame::await_suspend(Sequence::Handle h) const noexcept {
    RootWait(h).kind = WaitKind::EndOfFrame;
}

void WaitUntil::await_suspend(Sequence::Handle h) const {
    auto& w = RootWait(h);
    w.kind = WaitKind::Until;
    w.until = predicate;
}

}  // namespace engine
