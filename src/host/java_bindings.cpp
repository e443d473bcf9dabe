/*
 * Ties the native library to its Java side, first when the library loads and again when Java calls
 * IBeginNative. JNI_OnLoad stores the VM and registers the native methods; IBeginNative then takes
 * global references to the listener and the two utility objects and fills the method ids in the
 * three callback tables. Later calls go through gBindings and those tables, where a failed lookup
 * shows as a null id. GetJNIEnv needs the VM that JNI_OnLoad stores and returns null before that.
 */
#include "host/java_bindings.h"

#include <csignal>
#include <cstring>
#include <iterator>

#include "graphics/bitmap/host_scaler.h"
#include "host/host_natives.h"
#include "host/result_delivery.h"
#include "kxengine/config.h"
#include "kxengine/porting.h"

namespace kx::host {
namespace {

constexpr char kNativeClass[] = "com/meridel/office/kxengine/KxNative";
constexpr char kCanvasClass[] = "android/graphics/Canvas";
constexpr char kBitmapClass[] = "android/graphics/Bitmap";
constexpr char kBuildClass[] = "android/os/Build";
// The one model whose drawing needs the device-model option.
constexpr char kOptionModel[] = "LG-P970";
constexpr int kDeviceModelBytes = 1024;

JavaBindings gBindings;

}  // namespace
}  // namespace kx::host

using kx::host::JavaMethod;

extern "C" {

KX_EXPORT JavaVM* g_jvm = nullptr;
KX_EXPORT int32_t gJniVersion = JNI_VERSION_1_6;
// The signals that RegSignal installs a handler for and that the handler swallows. gIgnoreSize
// must not exceed the length of this array, as both loops run up to it.
KX_EXPORT int32_t gIgnoreList[2] = {SIGQUIT, SIGUSR1};
KX_EXPORT int32_t gIgnoreSize = 2;
KX_EXPORT int32_t gOrientation = 0;

// The position of an entry is its ListenerMethod value: GetBitmap is 9 in the enum and the tenth
// entry here. An entry added or moved on one side only would make ListenerMethodId return another
// method's id, and the call would pass arguments of the wrong types.
KX_EXPORT JavaMethod gListenerCallBacks[kx::host::kListenerMethodCount] = {
    {"OnInitComplete", "(I)V", nullptr},
    {"OnFinalizeComplete", "()V", nullptr},
    {"OnLoadComplete", "(Ljava/lang/String;)V", nullptr},
    {"OnTotalLoadComplete", "()V", nullptr},
    {"OnLoadFail", "(I)V", nullptr},
    {"OnCloseDoc", "()V", nullptr},
    {"OnTerminate", "()V", nullptr},
    {"OnPrintMode", "(Ljava/lang/String;)V", nullptr},
    {"OnPrintedCount", "(I)V", nullptr},
    {"GetBitmap", "(II)Landroid/graphics/Bitmap;", nullptr},
    {"OnDrawBitmap", "(III)V", nullptr},
    {"OnPageMove", "(III)V", nullptr},
    {"OnProgressStart", "(I)V", nullptr},
    {"OnProgress", "(II)V", nullptr},
    {"OnTimerStart", "()V", nullptr},
    {"OnTimerStop", "()V", nullptr},
};

KX_EXPORT JavaMethod gImplementCallBacks[2] = {
    {"DecodeToUnicode", "(ILjava/nio/ByteBuffer;)Ljava/lang/String;", nullptr},
    {"EncodeToAscii", "(ILjava/lang/String;[B)V", nullptr},
};

KX_EXPORT JavaMethod gNativeImgUtilCallBacks[2] = {
    {"CreateBitmap", "(II)Landroid/graphics/Bitmap;", nullptr},
    {"ScaleBitmap", "(Landroid/graphics/Bitmap;II)Landroid/graphics/Bitmap;", nullptr},
};

}  // extern "C"

namespace kx::host {
namespace {

// The result is a local reference that the caller deletes. A failed lookup leaves an exception
// pending, and JNI does not allow further lookups until it is cleared.
jclass FindClass(JNIEnv* env, const char* name) {
    jclass type = env->FindClass(name);
    if (!type) ClearPendingException(env);
    return type;
}

// Looks the methods up in order; false at the first one missing. The ones after it keep no id
// of an earlier binding, which would name another class's method.
bool LookUpMethods(JNIEnv* env, jclass type, JavaMethod* methods, int count) {
    for (int i = 0; i < count; ++i)
        methods[i].id = nullptr;
    for (int i = 0; i < count; ++i) {
        methods[i].id = env->GetMethodID(type, methods[i].name, methods[i].signature);
        if (!methods[i].id) {
            ClearPendingException(env);
            // The ids found so far stay usable: if OnTotalLoadComplete at index 3 is missing,
            // entries 0 to 2 have ids and 3 to 15 are null.
            return false;
        }
    }
    return true;
}

// Holds `object` and its class by global references, replacing what was held.
void Hold(JNIEnv* env, jobject object, jobject& held, jclass& heldClass) {
    // The arguments of a native are local references that end when it returns, so what later
    // events need must be held globally.
    held = env->NewGlobalRef(object);
    jclass type = env->GetObjectClass(object);
    heldClass = static_cast<jclass>(env->NewGlobalRef(type));
    env->DeleteLocalRef(type);
}

bool RegisterResultCallBack(JNIEnv* env, jobject listener) {
    jclass canvas = FindClass(env, kCanvasClass);
    if (!canvas) return false;
    gBindings.nativeCanvas = env->GetFieldID(canvas, "mNativeCanvas", "I");
    env->DeleteLocalRef(canvas);
    if (!gBindings.nativeCanvas) {
        ClearPendingException(env);
        return false;
    }
    // Held only once the canvas field is known, so an early return above leaves ListenerBound as
    // it was. The class is held before its methods are looked up, so the listener counts as bound
    // even when one of them is missing.
    Hold(env, listener, gBindings.listener, gBindings.listenerClass);
    return LookUpMethods(env, gBindings.listenerClass, gListenerCallBacks, kListenerMethodCount);
}

bool RegisterConversionCallBack(JNIEnv* env, jobject object) {
    if (!object) return false;
    Hold(env, object, gBindings.codeConversion, gBindings.codeConversionClass);
    return LookUpMethods(env, gBindings.codeConversionClass, gImplementCallBacks,
                         static_cast<int>(std::size(gImplementCallBacks)));
}

bool RegisterImgUtilCallBack(JNIEnv* env, jobject object) {
    if (!object) return false;
    Hold(env, object, gBindings.imageUtil, gBindings.imageUtilClass);
    if (!LookUpMethods(env, gBindings.imageUtilClass, gNativeImgUtilCallBacks,
                       static_cast<int>(std::size(gNativeImgUtilCallBacks))))
        return false;
    jclass bitmap = FindClass(env, kBitmapClass);
    if (!bitmap) return false;
    gBindings.bitmapRecycle = env->GetMethodID(bitmap, "recycle", "()V");
    env->DeleteLocalRef(bitmap);
    if (!gBindings.bitmapRecycle) ClearPendingException(env);
    return gBindings.bitmapRecycle != nullptr;
}

bool IsIgnored(int signal) {
    for (int i = 0; i < gIgnoreSize; ++i)
        if (gIgnoreList[i] == signal) return true;
    return false;
}

// Returning is enough to swallow a listed signal, whose default action would end the process. For
// another signal the default action is restored, so it applies from the next delivery on.
extern "C" void _ignore_signal(int signal) {
    if (IsIgnored(signal)) return;
    std::signal(signal, SIG_DFL);
}

void RegSignal() {
    struct sigaction action {};
    action.sa_handler = _ignore_signal;
    // Lets system calls interrupted by one of these signals resume, where the system supports it,
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < gIgnoreSize; ++i)
        sigaction(gIgnoreList[i], &action, nullptr);
}

// Java passes two arguments; `listener` is the object the native is called on. A registration that
// fails does not stop the ones after it, so a null utility object still leaves the listener bound.
void JNICALL IBeginNative(JNIEnv* env, jobject listener, jobject codeConversion, jobject imageUtil) {
    RegisterResultCallBack(env, listener);
    RegisterConversionCallBack(env, codeConversion);
    RegisterImgUtilCallBack(env, imageUtil);
    RegSignal();
    SetHostScaler(&AndroidHostScaler);
}

bool RegisterJava2NativeMethods(JNIEnv* env) {
    jclass type = FindClass(env, kNativeClass);
    if (!type) return false;
    // Slot 0 is IBeginNative and FillNativeMethods gets the 14 slots after it, so
    // kNativeMethodCount must equal the number it writes.
    JNINativeMethod methods[kNativeMethodCount + 1];
    methods[0] = {const_cast<char*>("IBeginNative"),
                  const_cast<char*>("(Lcom/meridel/office/kxengine/KxCodeConversion;"
                                    "Lcom/meridel/office/kxengine/KxImageUtil;)V"),
                  reinterpret_cast<void*>(&IBeginNative)};
    FillNativeMethods(methods + 1);
    const bool registered = env->RegisterNatives(type, methods, kNativeMethodCount + 1) >= 0;
    if (!registered) ClearPendingException(env);
    env->DeleteLocalRef(type);
    return registered;
}

// True when the native class's methods are registered; a failure leaves them unregistered
// and the library loaded.
bool RegisterNatives(JNIEnv* env) {
    return RegisterJava2NativeMethods(env);
}

// The device model as a local Java string, or null.
jstring DeviceModel(JNIEnv* env) {
    jclass build = FindClass(env, kBuildClass);
    if (!build) return nullptr;
    jfieldID model = env->GetStaticFieldID(build, "MODEL", "Ljava/lang/String;");
    jstring value = nullptr;
    if (model)
        value = static_cast<jstring>(env->GetStaticObjectField(build, model));
    else
        ClearPendingException(env);
    env->DeleteLocalRef(build);
    return value;
}

}  // namespace

JavaBindings& GetJavaBindings() {
    return gBindings;
}

jmethodID ListenerMethodId(ListenerMethod method) {
    return gListenerCallBacks[static_cast<int>(method)].id;
}

jmethodID CreateBitmapMethod() {
    return gNativeImgUtilCallBacks[0].id;
}

jmethodID ScaleBitmapMethod() {
    return gNativeImgUtilCallBacks[1].id;
}

JNIEnv* GetJNIEnv() {
    if (!g_jvm) return nullptr;
    void* env = nullptr;
    // Fails on a thread that is not attached to the VM. The thread is not attached here, so
    // callers get null and must check for it.
    if (g_jvm->GetEnv(&env, gJniVersion) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

jclass GetStringClass(JNIEnv* env) {
    JavaBindings& bindings = GetJavaBindings();
    if (bindings.stringClass) return bindings.stringClass;
    jclass type = FindClass(env, "java/lang/String");
    if (!type) return nullptr;
    bindings.stringClass = static_cast<jclass>(env->NewGlobalRef(type));
    env->DeleteLocalRef(type);
    return bindings.stringClass;
}

bool ClearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool ListenerBound() {
    return gBindings.listenerClass != nullptr;
}

void SetDeviceSettings(JNIEnv* env) {
    // Zeroed, so a model that cannot be read compares as an empty string and the option becomes 0.
    char model[kDeviceModelBytes] = {};
    if (jstring value = DeviceModel(env)) {
        CopyJstring2Utf8(env, model, value, sizeof model);
        env->DeleteLocalRef(value);
    }
    KxViewerProperties properties{};
    // The whole record is read first and written back, so the other properties keep their values.
    DvGetViewerProperties(&properties);
    properties.deviceModelOption = std::strcmp(model, kOptionModel) == 0 ? 1 : 0;
    DvSetViewerProperties(&properties);
}

}  // namespace kx::host

extern "C" {

KX_EXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    void* env = nullptr;
    // -1 is not a JNI version, so the VM refuses to load the library.
    if (vm->GetEnv(&env, gJniVersion) != JNI_OK) return -1;
    g_jvm = vm;
    loadUCNVlib();
    // Done while the library loads, because FindClass then uses the class loader of the class that
    // loads it, which can see the application's own classes.
    kx::host::RegisterNatives(static_cast<JNIEnv*>(env));
    return gJniVersion;
}

KX_EXPORT void JNI_OnUnload(JavaVM*, void*) {
    unloadUCNVlib();
}

// A Java array of `count` strings made from UTF-8 C strings; a null string stays a null
// element. Null for a negative count or a missing array.
KX_EXPORT jobjectArray MakeStringArray(JNIEnv* env, const char* const* strings, int count) {
    // A count of 0 needs no strings and gives an empty array.
    if (!env || count < 0 || (count > 0 && !strings)) return nullptr;
    jclass stringClass = kx::host::GetStringClass(env);
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(count, stringClass, nullptr);
    if (!array) {
        kx::host::ClearPendingException(env);
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        if (!strings[i]) continue;
        jstring element = env->NewStringUTF(strings[i]);
        if (!element) {
            kx::host::ClearPendingException(env);
            continue;
        }
        env->SetObjectArrayElement(array, i, element);
        // Released on each turn, since local references otherwise pile up until the native returns
        // and a long list could fill the table.
        env->DeleteLocalRef(element);
    }
    return array;
}

// The field ids of a host range object, in the order of the record.
typedef struct JNIRANGE {
    jfieldID nRow1, nCol1, nRow2, nCol2, nLeft, nTop, nRight, nBottom;
} JNIRANGE;

// Returns 1 when all eight ids were found and 0 at the first that was not. The ids before it have
// been written by then, so the record is complete only after a 1.
KX_EXPORT int GetRangeID(JNIEnv* env, jclass type, JNIRANGE* range) {
    if (!env || !type || !range) return 0;
    static constexpr const char* kNames[] = {"nRow1", "nCol1", "nRow2",  "nCol2",
                                             "nLeft", "nTop",  "nRight", "nBottom"};
    jfieldID* ids[] = {&range->nRow1, &range->nCol1, &range->nRow2,  &range->nCol2,
                       &range->nLeft, &range->nTop,  &range->nRight, &range->nBottom};
    // Compares the lengths only. The two lists must also stay in the same order, as ids[i]
    // receives the field called kNames[i].
    static_assert(std::size(kNames) == std::size(ids));
    for (size_t i = 0; i < std::size(ids); ++i) {
        *ids[i] = env->GetFieldID(type, kNames[i], "I");
        if (!*ids[i]) {
            kx::host::ClearPendingException(env);
            return 0;
        }
    }
    return 1;
}

KX_EXPORT jstring BNativeGetDeviceInfoEx(JNIEnv* env) {
    return kx::host::DeviceModel(env);
}

// Copies the device model as UTF-8 into buffer of *size bytes; the bytes copied.
KX_EXPORT int GetDeviceInfoEx(void*, char* buffer, const int* size) {
    JNIEnv* env = kx::host::GetJNIEnv();
    if (!env || !buffer || !size || *size <= 0) return 0;
    jstring model = kx::host::DeviceModel(env);
    if (!model) return 0;
    const int copied = kx::host::CopyJstring2Utf8(env, buffer, model, static_cast<size_t>(*size));
    env->DeleteLocalRef(model);
    return copied;
}

}  // extern "C"
