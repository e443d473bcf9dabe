// What the host bridge holds of the Java side: the VM, the listener with its method
// ids, and the two utility objects. All of it is bound once by IBeginNative and read by
// the natives and the result delivery, on the host's thread only.
#pragma once

#include <jni.h>

#include <cstdint>

namespace kx::host {

struct JavaMethod {
    const char* name;
    const char* signature;
    jmethodID id;
};

// The listener's methods, in the order they are looked up.
enum class ListenerMethod : int {
    OnInitComplete,
    OnFinalizeComplete,
    OnLoadComplete,
    OnTotalLoadComplete,
    OnLoadFail,
    OnCloseDoc,
    OnTerminate,
    OnPrintMode,
    OnPrintedCount,
    GetBitmap,
    OnDrawBitmap,
    OnPageMove,
    OnProgressStart,
    OnProgress,
    OnTimerStart,
    OnTimerStop,
};
inline constexpr int kListenerMethodCount = 16;

struct JavaBindings {
    jobject listener = nullptr;  // global references
    jclass listenerClass = nullptr;
    jfieldID nativeCanvas = nullptr;
    jobject codeConversion = nullptr;
    jclass codeConversionClass = nullptr;
    jobject imageUtil = nullptr;
    jclass imageUtilClass = nullptr;
    jmethodID bitmapRecycle = nullptr;
    jclass stringClass = nullptr;
};

JavaBindings& GetJavaBindings();
// The method id of a listener method, or null when it was not found.
jmethodID ListenerMethodId(ListenerMethod method);
// The image utility's CreateBitmap and ScaleBitmap.
jmethodID CreateBitmapMethod();
jmethodID ScaleBitmapMethod();

// The current thread's environment, or null without a VM.
JNIEnv* GetJNIEnv();
// A global reference of java/lang/String, made on first use and kept; null when the class
// cannot be found.
jclass GetStringClass(JNIEnv* env);
// Clears an exception the last call left pending; true when there was one.
bool ClearPendingException(JNIEnv* env);
// The listener is bound: its class is held.
bool ListenerBound();

// The device model, for the one setting that depends on it.
void SetDeviceSettings(JNIEnv* env);

}  // namespace kx::host
