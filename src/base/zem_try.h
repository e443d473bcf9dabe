// The engine's exceptions. zem_try(body, handler) runs body(); when the engine exception
// or a cancel arrives inside it, every frame in between is unwound (its destructors run)
// and handler(code) runs. Engine code has no try, catch or throw: it raises with
// ThrowException and lands in a scope chosen by the running task:
//   - a job task: its outermost scope with code 1 (every inner scope is skipped);
//   - the main task: the catch point of the API call, with -1;
//   - before the scheduler runs: the initialisation catch point, with -1.
// Cancels thrown at yield points land in the outermost scope for reasons 1 and 3 and in
// the innermost one otherwise; the code is the reason.
//
// A raise never jumps through another library's frames: inside a library callback,
// record the failure, make the library return, and raise afterwards. Nothing that may
// raise is noexcept, and destructors neither allocate nor yield.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <type_traits>

namespace kx {

class EngineTask;

// The code a raised engine exception delivers to a job's scope, and at catch points.
inline constexpr int kEngineExceptionCode = 1;
inline constexpr int kCatchPointCode = -1;

namespace detail {

// One scope, on the stack of the function that opened it.
struct TryFrame {
    jmp_buf context;
    TryFrame* outer = nullptr;  // the enclosing scope of the same task; at catch points, the
                                // task's innermost scope when the catch point was set
    EngineTask* task = nullptr;
    TryFrame* handlingAtEntry = nullptr;  // the task's handled scope when this one opened
    int code = 0;
    bool pending = false;  // an exception was delivered to this frame
};

using Thunk = void (*)(void*);

template <class Callable>
void Invoke(void* callable) {
    (*static_cast<std::remove_reference_t<Callable>*>(callable))();
}

// Runs thunk(closure) under `frame`; true when an exception landed there.
bool RunGuarded(TryFrame& frame, Thunk thunk, void* closure);

void EnterScope(TryFrame& frame);
// Pops a scope whose body completed, passing an inherited exception outwards; returns
// the code of one that has nowhere further to go.
int EndTryScope(TryFrame& frame);
// Around a handler: Rethrow passes on the exception of the scope being handled. A raise
// out of the handler restores the handled scope as it lands, so no destructor is needed.
void BeginHandler(TryFrame& frame);
// After a handler: an engine exception moves on to the enclosing scope.
void EndHandler(TryFrame& frame);

enum class CatchPoint { ApiCall, Initialisation };
// Runs thunk(closure) with a catch point set; true when an exception landed there.
bool RunWithCatchPoint(CatchPoint point, Thunk thunk, void* closure);
bool RunNonCancellable(Thunk thunk, void* closure);

}  // namespace detail

// Returns 0 when the body completed, else the code the handler received (or, in the
// outermost scope, the code an inner scope's handler left pending).
template <class Body, class Handler>
int zem_try(Body&& body, Handler&& handler) {
    detail::TryFrame frame;
    detail::EnterScope(frame);
    if (!detail::RunGuarded(frame, &detail::Invoke<Body>, &body)) {
        return detail::EndTryScope(frame);
    }
    detail::BeginHandler(frame);
    handler(frame.code);
    detail::EndHandler(frame);
    return frame.code;
}

// The catch point of a host API call on the main task: -1 when the engine exception
// landed there (the main task's scopes are skipped), else 0.
template <class Body>
int CatchApiCall(Body&& body) {
    const bool landed = detail::RunWithCatchPoint(detail::CatchPoint::ApiCall, &detail::Invoke<Body>, &body);
    return landed ? kCatchPointCode : 0;
}

// The catch point of engine initialisation, used while the scheduler is not running.
template <class Body>
int CatchInitialisation(Body&& body) {
    const bool landed =
        detail::RunWithCatchPoint(detail::CatchPoint::Initialisation, &detail::Invoke<Body>, &body);
    return landed ? kCatchPointCode : 0;
}

// Runs a view query from an API function while a job may be mid-operation: the running
// task may not yield meanwhile, and a raise inside returns false instead of unwinding
// the host's stack.
template <class Body>
bool RunNonCancellable(Body&& body) {
    return detail::RunNonCancellable(&detail::Invoke<Body>, &body);
}

// Raises the engine exception: the job-state words record the failure, lastError
// becomes -1, and control lands as the header describes. Never returns.
[[noreturn]] void ThrowException();
// Stores `code` in lastError, signals it and raises, keeping the code.
[[noreturn]] void RaiseError(int code);
// From a handler: passes its exception on to the enclosing scope.
[[noreturn]] void Rethrow();
// Throws a cancel into the running task's scopes (yield points do this).
[[noreturn]] void ThrowTaskCancel(int reason);

// The hook that every error path calls after storing its code: the open document's
// current page when one with content exists, else 0.
int SignalEngineError();
using CurrentPageSource = int (*)();
// The frame installs what SignalEngineError reports; null clears it.
void SetCurrentPageSource(CurrentPageSource source);

}  // namespace kx
