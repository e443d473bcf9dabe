// A raise unwinds with _Unwind_ForcedUnwind, which runs the destructors of every frame it
// passes; the guard object of the target scope ends the unwinding by jumping back into
// the scope's setjmp from its destructor. The unwinding needs the unwind tables, which
// is why the engine is not built with -fno-exceptions.
#include "base/zem_try.h"

#include <unwind.h>

#include <cstdlib>

#include "base/engine_state.h"
#include "base/task.h"
#include "port/porting.h"

#if KX_SANITIZE
#include <sanitizer/asan_interface.h>
#endif

namespace kx {
namespace detail {
namespace {

// "KXZEMTRY" as the exception class, so that no catch clause takes it for its own.
constexpr _Unwind_Exception_Class kExceptionClass = 0x4B585A454D545259;

TryFrame* gUnwindTarget = nullptr;
TryFrame* gInitialisationCatch = nullptr;
CurrentPageSource gCurrentPageSource = nullptr;
_Unwind_Exception gUnwinding;

[[noreturn]] void AbortOutsideScope() {
    BTrace("throw outside of zem_try scope -- calling abort\n");
    std::abort();
}

// Called for every frame before its destructors run. The frames below it are gone, but
// the address sanitizer still holds their red zones, which the destructors' own calls
// would run into: they are cleared first.
void ForgetFramesBelow(_Unwind_Context* context) {
#if KX_SANITIZE
    char* here = static_cast<char*>(__builtin_frame_address(0));
    auto* frame = reinterpret_cast<char*>(_Unwind_GetCFA(context));
    if (frame > here) ASAN_UNPOISON_MEMORY_REGION(here, static_cast<size_t>(frame - here));
#else
    (void)context;
#endif
}

_Unwind_Reason_Code StopAtEndOfStack(int, _Unwind_Action actions, _Unwind_Exception_Class, _Unwind_Exception*,
                                     _Unwind_Context* context, void*) {
    if (actions & _UA_END_OF_STACK) AbortOutsideScope();
    ForgetFramesBelow(context);
    return _URC_NO_REASON;
}

EngineTask& RunningTask() {
    return GetTaskScheduler().current();
}

// Delivers `code` to `target` and unwinds every frame above it.
[[noreturn]] void Land(TryFrame& target, int code) {
    target.pending = true;
    target.code = code;
    target.task->scopes().innermost = target.outer;
    target.task->scopes().handling = target.handlingAtEntry;
    gUnwindTarget = &target;
    gUnwinding = {};
    gUnwinding.exception_class = kExceptionClass;
    _Unwind_ForcedUnwind(&gUnwinding, StopAtEndOfStack, nullptr);
    AbortOutsideScope();
}

TryFrame* OutermostScope(EngineTask& task) {
    TryFrame* frame = task.scopes().innermost;
    while (frame && frame->outer)
        frame = frame->outer;
    return frame;
}

struct LandingGuard {
    TryFrame& frame;
    ~LandingGuard() {
        if (gUnwindTarget != &frame) return;
        gUnwindTarget = nullptr;
        longjmp(frame.context, 1);
    }
};

[[gnu::noinline]] void CallGuarded(TryFrame& frame, Thunk thunk, void* closure) {
    LandingGuard guard{frame};
    thunk(closure);
}

[[noreturn]] void Raise(int errorCode) {
    EngineState& state = GetEngineState();
    state.jobState = JobState::Done;
    state.loadResult = -1;
    state.lastError = errorCode;
    SignalEngineError();
    TaskScheduler& scheduler = GetTaskScheduler();
    scheduler.finalisePending = true;
    if (!scheduler.running()) {
        scheduler.finalisePending = false;
        if (!gInitialisationCatch) AbortOutsideScope();
        Land(*gInitialisationCatch, kCatchPointCode);
    }
    if (scheduler.onMainTask()) {
        TryFrame* callCatch = scheduler.mainTask().scopes().callCatch;
        if (!callCatch) AbortOutsideScope();
        Land(*callCatch, kCatchPointCode);
    }
    TryFrame* outermost = OutermostScope(RunningTask());
    if (!outermost) AbortOutsideScope();
    Land(*outermost, kEngineExceptionCode);
}

}  // namespace

// After a landing on a job's stack, the frames that the jump left leave their red zones
// behind too.
void ForgetAbandonedFrames(const EngineTask& task) {
#if KX_SANITIZE
    const port::StackRegion& stack = task.stack();
    char* here = static_cast<char*>(__builtin_frame_address(0));
    char* base = static_cast<char*>(stack.base);
    if (base && here > base && here <= base + stack.size)
        ASAN_UNPOISON_MEMORY_REGION(base, static_cast<size_t>(here - base));
#else
    (void)task;
#endif
}

[[gnu::noinline]] bool RunGuarded(TryFrame& frame, Thunk thunk, void* closure) {
    if (setjmp(frame.context) != 0) {
        ForgetAbandonedFrames(*frame.task);
        return true;
    }
    CallGuarded(frame, thunk, closure);
    return false;
}

void EnterScope(TryFrame& frame) {
    EngineTask& task = RunningTask();
    frame.task = &task;
    frame.outer = task.scopes().innermost;
    frame.handlingAtEntry = task.scopes().handling;
    task.scopes().innermost = &frame;
}

int EndTryScope(TryFrame& frame) {
    frame.task->scopes().innermost = frame.outer;
    if (!frame.pending) return 0;
    if (!frame.outer) return frame.code;
    if (frame.code == kEngineExceptionCode) Land(*frame.outer, kEngineExceptionCode);
    frame.outer->pending = true;
    frame.outer->code = frame.code;
    return 0;
}

void BeginHandler(TryFrame& frame) {
    frame.task->scopes().handling = &frame;
}

void EndHandler(TryFrame& frame) {
    frame.task->scopes().handling = frame.handlingAtEntry;
    if (!frame.outer) return;
    if (frame.code == kEngineExceptionCode) Land(*frame.outer, kEngineExceptionCode);
    frame.outer->pending = true;
    frame.outer->code = frame.code;
}

bool RunWithCatchPoint(CatchPoint point, Thunk thunk, void* closure) {
    EngineTask& task = RunningTask();
    TryFrame frame;
    frame.task = &task;
    frame.outer = task.scopes().innermost;
    frame.handlingAtEntry = task.scopes().handling;
    TryFrame*& slot = point == CatchPoint::ApiCall ? task.scopes().callCatch : gInitialisationCatch;
    TryFrame* const saved = slot;
    slot = &frame;
    const bool landed = RunGuarded(frame, thunk, closure);
    slot = saved;
    task.scopes().innermost = frame.outer;
    return landed;
}

bool RunNonCancellable(Thunk thunk, void* closure) {
    EngineTask& task = RunningTask();
    const bool yieldAllowed = task.yieldAllowed();
    task.setYieldAllowed(false);
    const bool landed = RunWithCatchPoint(CatchPoint::ApiCall, thunk, closure);
    task.setYieldAllowed(yieldAllowed);
    return !landed;
}

}  // namespace detail

void ThrowException() {
    detail::Raise(-1);
}

void RaiseError(int code) {
    detail::Raise(code);
}

void Rethrow() {
    EngineTask& task = detail::RunningTask();
    const detail::TryFrame* handled = task.scopes().handling;
    detail::TryFrame* target = task.scopes().innermost;
    if (!handled || !target) detail::AbortOutsideScope();
    detail::Land(*target, handled->code);
}

void ThrowTaskCancel(int reason) {
    EngineTask& task = detail::RunningTask();
    const bool toOutermost = reason == static_cast<int>(CancelReason::Exception) ||
                             reason == static_cast<int>(CancelReason::Close);
    detail::TryFrame* target = toOutermost ? detail::OutermostScope(task) : task.scopes().innermost;
    if (!target) detail::AbortOutsideScope();
    detail::Land(*target, reason);
}

int SignalEngineError() {
    return detail::gCurrentPageSource ? detail::gCurrentPageSource() : 0;
}

void SetCurrentPageSource(CurrentPageSource source) {
    detail::gCurrentPageSource = source;
}

}  // namespace kx
