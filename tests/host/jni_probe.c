/* Natives for the Java check: they hand the engine's result delivery crafted results
   and call its picture scaler, as the engine itself would. */
#include <jni.h>
#include <signal.h>
#include <stdint.h>
#include <string.h>

#include "kxengine/config.h"
#include "kxengine/results.h"

void BEventProcess(const KxResultEvent* result);
int AndroidScaler(uint16_t* dst, int dstWidth, int dstHeight, int dstX, int dstY, int dstRectWidth,
                  int dstRectHeight, const uint16_t* src, int srcWidth, int srcHeight, int srcX, int srcY,
                  int srcRectWidth, int srcRectHeight);
int getOrientation(void);
jobjectArray MakeStringArray(JNIEnv* env, const char* const* strings, int count);

JNIEXPORT void JNICALL Java_HostBridgeCheck_deliverWords(JNIEnv* env, jclass type, jint kind, jint a, jint b,
                                                         jint c) {
    (void)env;
    (void)type;
    int32_t words[4] = {a, b, c, 0};
    KxResultEvent result = {.source = 0, .nType = kind, .detail = 0, .payload = words};
    BEventProcess(&result);
}

JNIEXPORT void JNICALL Java_HostBridgeCheck_deliverPrint(JNIEnv* env, jclass type, jint status,
                                                         jstring name) {
    (void)type;
    const char* chars = name ? (*env)->GetStringUTFChars(env, name, NULL) : NULL;
    _tagVELLPRINTRESULT print = {.status = status, .name = chars};
    KxResultEvent result = {.source = 40, .nType = KX_RESULT_PRINT, .detail = 0, .payload = &print};
    BEventProcess(&result);
    if (chars) (*env)->ReleaseStringUTFChars(env, name, chars);
}

/* A width x height screen whose pixel (x, y) is y * 256 + x, sent from event `source`. */
JNIEXPORT void JNICALL Java_HostBridgeCheck_deliverScreen(JNIEnv* env, jclass type, jint source, jint width,
                                                          jint height, jint refresh) {
    (void)env;
    (void)type;
    static uint16_t pixels[64 * 64];
    if (width > 64 || height > 64) return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[y * width + x] = (uint16_t)(y * 256 + x);
    _tagVELLBITMAPBUFFER screen = {
        .pixels = pixels, .width = width, .height = height, .refresh = (uint16_t)refresh};
    KxResultEvent result = {
        .source = source, .nType = KX_RESULT_DRAW_BITMAP, .detail = 0, .payload = &screen};
    BEventProcess(&result);
}

/* Scales a 2 x 2 source {1, 2; 3, 4} into a 4 x 4 destination of zeros at the given
   rectangle; returns the destination, and its answer in the last element. */
JNIEXPORT jshortArray JNICALL Java_HostBridgeCheck_scale(JNIEnv* env, jclass type, jint x, jint y, jint width,
                                                         jint height) {
    (void)type;
    const uint16_t source[4] = {1, 2, 3, 4};
    uint16_t destination[17];
    memset(destination, 0, sizeof destination);
    destination[16] =
        (uint16_t)AndroidScaler(destination, 4, 4, x, y, width, height, source, 2, 2, 0, 0, 2, 2);
    jshortArray out = (*env)->NewShortArray(env, 17);
    if (out) (*env)->SetShortArrayRegion(env, out, 0, 17, (const jshort*)destination);
    return out;
}

JNIEXPORT jint JNICALL Java_HostBridgeCheck_orientation(JNIEnv* env, jclass type) {
    (void)env;
    (void)type;
    return getOrientation();
}

/* The viewer properties that the bridge sets: the device-model option, the thumbnail switch
   and the thumbnail limit. */
JNIEXPORT jintArray JNICALL Java_HostBridgeCheck_viewerProperties(JNIEnv* env, jclass type) {
    (void)type;
    KxViewerProperties properties;
    memset(&properties, 0, sizeof properties);
    DvGetViewerProperties(&properties);
    const jint values[3] = {properties.deviceModelOption, properties.thumbnailsEnabled,
                            (jint)properties.maxThumbnails};
    jintArray out = (*env)->NewIntArray(env, 3);
    if (out) (*env)->SetIntArrayRegion(env, out, 0, 3, values);
    return out;
}

/* Raises each signal the engine ignores twice: the process lives on only while the handler
   stays installed. */
JNIEXPORT void JNICALL Java_HostBridgeCheck_raiseIgnoredSignals(JNIEnv* env, jclass type) {
    (void)env;
    (void)type;
    for (int round = 0; round < 2; ++round) {
        raise(SIGUSR1);
        raise(SIGQUIT);
    }
}

/* The engine's string array of {"a", NULL, "b"}, or of three strings and no array when `missing`. */
JNIEXPORT jobjectArray JNICALL Java_HostBridgeCheck_stringArray(JNIEnv* env, jclass type, jboolean missing) {
    (void)type;
    const char* strings[] = {"a", NULL, "b"};
    return MakeStringArray(env, missing ? NULL : strings, 3);
}
