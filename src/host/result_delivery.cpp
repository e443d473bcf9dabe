/*
 * Carries the engine's results to the Java listener and scales bitmaps through Java for the
 * engine. A result enters at BEventProcess; Deliver picks the listener method by its kind and
 * reads the payload as that kind's record. Screen content takes two calls: Java supplies a bitmap,
 * the pixels are copied in, and Java is told to draw it. Scaling enters at AndroidHostScaler or
 * AndroidScaler and runs on the main task with two temporary Java bitmaps. Exceptions thrown by
 * the Java methods are cleared after each call, so a failing host method does not block the JNI
 * calls that follow.
 */
#include "host/result_delivery.h"

#include <android/bitmap.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/task.h"
#include "host/java_bindings.h"
#include "kxengine/config.h"
#include "kxengine/export.h"

// The result records are read as the frame lays them out; a pointer in them is pointer-wide
// (offsets for the 64-bit targets).
static_assert(offsetof(KxResultEvent, nType) == 4 && offsetof(KxResultEvent, detail) == 8 &&
              offsetof(KxResultEvent, payload) == 16);
// Deliver reads this record as 32-bit words, so byte offset 8 is words[2]; the page move record
// below relies on the same.
static_assert(sizeof(KxProgressResult) == 12 && offsetof(KxProgressResult, percent) == 8);
static_assert(offsetof(_tagVELLOPENRESULT, isImage) == 8 && offsetof(_tagVELLOPENRESULT, path) == 16);
static_assert(sizeof(KxPageMoveResult) == 12 && offsetof(KxPageMoveResult, pageCount) == 8);
static_assert(offsetof(_tagVELLBITMAPBUFFER, width) == 8 &&
              offsetof(_tagVELLBITMAPBUFFER, screenState) == 16 &&
              offsetof(_tagVELLBITMAPBUFFER, refresh) == 20 &&
              offsetof(_tagVELLBITMAPBUFFER, content) == 22 && offsetof(_tagVELLBITMAPBUFFER, zero) == 24);
static_assert(offsetof(_tagVELLPRINTRESULT, name) == 8);

namespace kx::host {
namespace {

constexpr int kBytesPerPixel = 2;
constexpr uint32_t kThumbnailLimit = 100;

// A local reference released when it goes out of scope.
class LocalRef {
  public:
    LocalRef(JNIEnv* env, jobject object) : env_(env), object_(object) {}
    ~LocalRef() {
        if (object_) env_->DeleteLocalRef(object_);
    }
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    jobject get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    JNIEnv* env_;
    jobject object_;
};

template <class... Args>
void CallListener(JNIEnv* env, ListenerMethod method, Args... args) {
    jmethodID id = ListenerMethodId(method);
    if (!id) return;
    // The arguments pass through a C variadic call, which does not convert them to the Java
    // signature. That is why callers cast them to jint or jobject.
    env->CallVoidMethod(GetJavaBindings().listener, id, args...);
    ClearPendingException(env);
}

void OnInitComplete(JNIEnv* env, const KxResultEvent& result) {
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    // Set before the listener hears of the completed init, so whatever it does in the callback
    // already finds thumbnails enabled.
    properties.thumbnailsEnabled = 1;
    properties.maxThumbnails = kThumbnailLimit;
    DvSetViewerProperties(&properties);
    const auto* value = static_cast<const KxValueResult*>(result.payload);
    CallListener(env, ListenerMethod::OnInitComplete, static_cast<jint>(value ? value->value : 0));
}

void OnLoadComplete(JNIEnv* env, const KxResultEvent& result) {
    const auto* open = static_cast<const _tagVELLOPENRESULT*>(result.payload);
    LocalRef path(env, open && open->path ? env->NewStringUTF(open->path) : nullptr);
    // NewStringUTF may have thrown, and the listener must not be called with an exception pending.
    // It then gets a null path.
    ClearPendingException(env);
    CallListener(env, ListenerMethod::OnLoadComplete, path.get());
}

void OnPrintMode(JNIEnv* env, const KxResultEvent& result) {
    const auto* print = static_cast<const _tagVELLPRINTRESULT*>(result.payload);
    if (!print) {
        CallListener(env, ListenerMethod::OnPrintMode, static_cast<jobject>(nullptr));
        return;
    }
    // The bits from KX_PRINT_REPORT_SHIFT up say what is reported. The cast to unsigned makes the
    // shift fill with zeros, so a negative status brings in no extra flags. When both flags are
    // set the count wins and the file name is not sent.
    const uint32_t report = static_cast<uint32_t>(print->status) >> KX_PRINT_REPORT_SHIFT;
    if (report & KX_PRINT_REPORTS_COUNT) {
        CallListener(env, ListenerMethod::OnPrintedCount,
                     static_cast<jint>(print->status & KX_PRINT_VALUE_MASK));
    } else if ((report & KX_PRINT_REPORTS_FILE) && print->name) {
        LocalRef name(env, env->NewStringUTF(print->name));
        ClearPendingException(env);
        CallListener(env, ListenerMethod::OnPrintMode, name.get());
    } else {
        CallListener(env, ListenerMethod::OnPrintMode, static_cast<jobject>(nullptr));
    }
}

// Copies rows of `width` pixels from a packed source into rows `stride` bytes apart.
void CopyRows(uint8_t* destination, uint32_t stride, const uint16_t* source, int sourceWidth, int width,
              int height) {
    // The destination steps in bytes and the source in pixels. With width 3, stride 8 and
    // sourceWidth 5, each row copies 6 bytes, to bytes 0, 8, 16 and from pixels 0, 5, 10.
    const size_t rowBytes = static_cast<size_t>(width) * kBytesPerPixel;
    for (int row = 0; row < height; ++row)
        std::memcpy(destination + static_cast<size_t>(row) * stride,
                    source + static_cast<size_t>(row) * static_cast<size_t>(sourceWidth), rowBytes);
}

// OnDrawBitmap is sent only after Java's bitmap was obtained and locked. A record without pixels
// still leads to that call, with the bitmap's content left as Java supplied it.
void OnDrawBitmap(JNIEnv* env, const KxResultEvent& result) {
    const auto* screen = static_cast<const _tagVELLBITMAPBUFFER*>(result.payload);
    jmethodID getBitmap = ListenerMethodId(ListenerMethod::GetBitmap);
    if (!screen || !getBitmap) return;
    LocalRef bitmap(
        env, env->CallObjectMethod(GetJavaBindings().listener, getBitmap, screen->width, screen->height));
    if (ClearPendingException(env) || !bitmap) return;
    AndroidBitmapInfo info{};
    if (AndroidBitmap_getInfo(env, bitmap.get(), &info) < 0) return;
    if (info.format != ANDROID_BITMAP_FORMAT_RGB_565) return;
    void* pixels = nullptr;
    // A bitmap that could not be locked was not written: it is neither unlocked nor shown.
    if (AndroidBitmap_lockPixels(env, bitmap.get(), &pixels) < 0 || !pixels) return;
    if (screen->pixels) {
        // Java may return a bitmap of another size than asked for, so only the common area is
        // copied: a 480 x 800 screen and a 480 x 600 bitmap give 480 x 600. A negative screen size
        // counts as 0.
        const int width = std::min<int64_t>(info.width, std::max(screen->width, 0));
        const int height = std::min<int64_t>(info.height, std::max(screen->height, 0));
        if (info.stride >= static_cast<uint32_t>(width) * kBytesPerPixel)
            CopyRows(static_cast<uint8_t*>(pixels), info.stride, screen->pixels, screen->width, width,
                     height);
    }
    // Unlocked before the listener is told, as Java may draw the bitmap within that call.
    AndroidBitmap_unlockPixels(env, bitmap.get());
    CallListener(env, ListenerMethod::OnDrawBitmap, static_cast<jint>(result.source),
                 static_cast<jint>(screen->refresh), static_cast<jint>(0));
}

void Deliver(JNIEnv* env, const KxResultEvent& result) {
    // Fits only the records made of 32-bit integers; those holding pointers go to functions of
    // their own. The kinds that read words are dropped when the payload is null.
    const auto* words = static_cast<const int32_t*>(result.payload);
    switch (result.nType) {
        case KX_RESULT_INIT_COMPLETE:
            return OnInitComplete(env, result);
        case KX_RESULT_FINALIZE_COMPLETE:
            return CallListener(env, ListenerMethod::OnFinalizeComplete);
        case KX_RESULT_PROGRESS_START:
            if (words) CallListener(env, ListenerMethod::OnProgressStart, static_cast<jint>(words[0]));
            return;
        case KX_RESULT_PROGRESS:
            if (words)
                CallListener(env, ListenerMethod::OnProgress, static_cast<jint>(words[0]),
                             static_cast<jint>(words[2]));
            return;
        case KX_RESULT_LOAD_COMPLETE:
            return OnLoadComplete(env, result);
        case KX_RESULT_LOAD_FAIL:
            if (words) CallListener(env, ListenerMethod::OnLoadFail, static_cast<jint>(words[0]));
            return;
        case KX_RESULT_CLOSE_DOC:
            return CallListener(env, ListenerMethod::OnCloseDoc);
        case KX_RESULT_PAGE_MOVE:
            // The record's first word goes last: {7, 3, 20} becomes OnPageMove(3, 20, 7).
            if (words)
                CallListener(env, ListenerMethod::OnPageMove, static_cast<jint>(words[1]),
                             static_cast<jint>(words[2]), static_cast<jint>(words[0]));
            return;
        case KX_RESULT_DRAW_BITMAP:
            return OnDrawBitmap(env, result);
        case KX_RESULT_TIMER_START:
            return CallListener(env, ListenerMethod::OnTimerStart);
        case KX_RESULT_TIMER_STOP:
            return CallListener(env, ListenerMethod::OnTimerStop);
        case KX_RESULT_PRINT:
            return OnPrintMode(env, result);
        case KX_RESULT_TERMINATE:
            return CallListener(env, ListenerMethod::OnTerminate);
        case KX_RESULT_TOTAL_LOAD_COMPLETE:
            return CallListener(env, ListenerMethod::OnTotalLoadComplete);
        default:
            return;  // the Java host has no method for the other kinds
    }
}

// A Java bitmap of the platform, locked for the duration of the scope.
class LockedBitmap {
  public:
    // pixels_ is set only when the bitmap is RGB 565 and the lock succeeded. It is the one mark of
    // a held lock: without it rows() gives null and the destructor unlocks nothing.
    LockedBitmap(JNIEnv* env, jobject bitmap) : env_(env), bitmap_(bitmap) {
        AndroidBitmapInfo info{};
        if (!bitmap || AndroidBitmap_getInfo(env, bitmap, &info) < 0 ||
            info.format != ANDROID_BITMAP_FORMAT_RGB_565)
            return;
        if (AndroidBitmap_lockPixels(env, bitmap, &pixels_) < 0) pixels_ = nullptr;
        info_ = info;
    }
    ~LockedBitmap() {
        if (pixels_) AndroidBitmap_unlockPixels(env_, bitmap_);
    }
    LockedBitmap(const LockedBitmap&) = delete;
    LockedBitmap& operator=(const LockedBitmap&) = delete;

    // Row `row`, when the bitmap holds `width` x `height` pixels at least.
    uint8_t* rows(int width, int height) const {
        // The result is the address of the first row; callers reach the others through stride(). A
        // negative width or height becomes a huge unsigned number and is refused.
        if (!pixels_ || info_.width < static_cast<uint32_t>(width) ||
            info_.height < static_cast<uint32_t>(height) ||
            info_.stride < static_cast<uint32_t>(width) * kBytesPerPixel)
            return nullptr;
        return static_cast<uint8_t*>(pixels_);
    }
    uint32_t stride() const { return info_.stride; }

  private:
    JNIEnv* env_;
    jobject bitmap_;
    void* pixels_ = nullptr;
    AndroidBitmapInfo info_{};
};

void Recycle(JNIEnv* env, jobject bitmap) {
    if (jmethodID recycle = GetJavaBindings().bitmapRecycle) {
        env->CallVoidMethod(bitmap, recycle);
        ClearPendingException(env);
    }
}

// The destination rectangle clipped to the destination bitmap, with the source
// rectangle shrunk in proportion. Left and top edges outside the bitmap are clipped
// the same way, skipping the matching part of the source.
bool ClipScale(HostScaleRequest& r) {
    // Clips one axis in place. With position -10, extent 40, limit 25 and a source at 0 with
    // extent 20, the first step skips 10 * 20 / 40 = 5 source pixels, leaving the source at 5 with
    // extent 15 and the target at 0 with extent 30. The second step keeps 25 of those 30, so the
    // source extent becomes 15 * 25 / 30 = 12, rounded down. The products are 64-bit so that large
    // sizes do not overflow.
    auto clipAxis = [](int& position, int& extent, int limit, int& sourcePosition, int& sourceExtent) {
        if (extent <= 0) return false;
        if (position < 0) {
            const int64_t skipped = int64_t{-position} * sourceExtent / extent;
            sourcePosition += static_cast<int>(skipped);
            sourceExtent -= static_cast<int>(skipped);
            extent += position;
            position = 0;
        }
        if (extent > 0 && int64_t{position} + extent > limit) {
            const int kept = limit - position;
            sourceExtent = static_cast<int>(int64_t{sourceExtent} * kept / extent);
            extent = kept;
        }
        // A rectangle wholly outside the bitmap ends with an extent of 0 or less and is refused,
        // as is one whose source part shrinks to nothing.
        return extent > 0 && sourceExtent > 0;
    };
    // The source rectangle is not clipped to its own bitmap, only checked. One that reaches
    // outside fails the request, as CopyRows does no bounds check of its own.
    return clipAxis(r.dstX, r.dstW, r.dstWidth, r.srcX, r.srcW) &&
           clipAxis(r.dstY, r.dstH, r.dstHeight, r.srcY, r.srcH) && r.srcX >= 0 && r.srcY >= 0 &&
           int64_t{r.srcX} + r.srcW <= r.srcWidth && int64_t{r.srcY} + r.srcH <= r.srcHeight;
}

// Takes the request by value because ClipScale rewrites it. The source part is copied into one
// Java bitmap, Java scales that into a second, and the second is copied out. False means the
// destination was not written.
bool ScaleThroughJava(JNIEnv* env, HostScaleRequest r) {
    const JavaBindings& bindings = GetJavaBindings();
    if (!bindings.imageUtil || !CreateBitmapMethod() || !ScaleBitmapMethod() || !ClipScale(r)) return false;
    LocalRef source(env, env->CallObjectMethod(bindings.imageUtil, CreateBitmapMethod(), r.srcW, r.srcH));
    if (ClearPendingException(env) || !source) return false;
    {
        // The inner scope ends the lock before Java reads the bitmap in ScaleBitmap.
        LockedBitmap locked(env, source.get());
        uint8_t* rows = locked.rows(r.srcW, r.srcH);
        if (!rows) return false;
        const uint16_t* first = r.srcPixels + static_cast<size_t>(r.srcY) * static_cast<size_t>(r.srcWidth) +
                                static_cast<size_t>(r.srcX);
        CopyRows(rows, locked.stride(), first, r.srcWidth, r.srcW, r.srcH);
    }
    LocalRef scaled(
        env, env->CallObjectMethod(bindings.imageUtil, ScaleBitmapMethod(), source.get(), r.dstW, r.dstH));
    // Kept before Recycle, which calls Java again and clears exceptions itself, so the outcome of
    // the scaling call is not lost.
    const bool thrown = ClearPendingException(env);
    Recycle(env, source.get());
    if (thrown || !scaled) return false;
    bool copied = false;
    {
        LockedBitmap locked(env, scaled.get());
        if (const uint8_t* rows = locked.rows(r.dstW, r.dstH)) {
            const size_t rowBytes = static_cast<size_t>(r.dstW) * kBytesPerPixel;
            for (int row = 0; row < r.dstH; ++row)
                std::memcpy(r.dstPixels +
                                static_cast<size_t>(r.dstY + row) * static_cast<size_t>(r.dstWidth) +
                                static_cast<size_t>(r.dstX),
                            rows + static_cast<size_t>(row) * locked.stride(), rowBytes);
            copied = true;
        }
    }
    Recycle(env, scaled.get());
    return copied;
}

}  // namespace

bool AndroidHostScaler(const HostScaleRequest& request) {
    // Written by the lambda through a reference and read right after runOnMainTask, so the work
    // must be finished when that call returns. It stays false when there is no Java environment.
    bool scaled = false;
    // Java may be called only on the host's own stack.
    GetTaskScheduler().runOnMainTask([&] {
        if (JNIEnv* env = GetJNIEnv()) scaled = ScaleThroughJava(env, request);
    });
    return scaled;
}

}  // namespace kx::host

extern "C" {

KX_EXPORT void BEventProcess(const KxResultEvent* result) {
    // Results that come before IBeginNative has bound the listener are dropped, not queued.
    if (!result || !kx::host::ListenerBound()) return;
    JNIEnv* env = kx::host::GetJNIEnv();
    if (!env) return;
    kx::host::Deliver(env, *result);
}

KX_EXPORT int AndroidScaler(uint16_t* dst, int dstWidth, int dstHeight, int dstX, int dstY, int dstRectWidth,
                            int dstRectHeight, const uint16_t* src, int srcWidth, int srcHeight, int srcX,
                            int srcY, int srcRectWidth, int srcRectHeight) {
    // Only the pointers are checked here; the rectangles are left to ClipScale. Returns 1 when the
    // destination was written and 0 when it was left as it was.
    if (!dst || !src) return 0;
    const kx::HostScaleRequest request{.dstPixels = dst,
                                       .dstWidth = dstWidth,
                                       .dstHeight = dstHeight,
                                       .dstX = dstX,
                                       .dstY = dstY,
                                       .dstW = dstRectWidth,
                                       .dstH = dstRectHeight,
                                       .srcPixels = src,
                                       .srcWidth = srcWidth,
                                       .srcHeight = srcHeight,
                                       .srcX = srcX,
                                       .srcY = srcY,
                                       .srcW = srcRectWidth,
                                       .srcH = srcRectHeight};
    return kx::host::AndroidHostScaler(request) ? 1 : 0;
}

}  // extern "C"
