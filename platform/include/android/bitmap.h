/* The phone's bitmap services for native code, as the engine uses them: the size and
   format of a Java bitmap, and its pixels locked in place while native code writes
   them. This stand-in works on the platform's own Java Bitmap class. */
#ifndef KX_PLATFORM_ANDROID_BITMAP_H
#define KX_PLATFORM_ANDROID_BITMAP_H

#include <jni.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum AndroidBitmapFormat {
    ANDROID_BITMAP_FORMAT_NONE = 0,
    ANDROID_BITMAP_FORMAT_RGBA_8888 = 1,
    ANDROID_BITMAP_FORMAT_RGB_565 = 4
};

enum {
    ANDROID_BITMAP_RESULT_SUCCESS = 0,
    ANDROID_BITMAP_RESULT_BAD_PARAMETER = -1,
    ANDROID_BITMAP_RESULT_JNI_EXCEPTION = -2,
    ANDROID_BITMAP_RESULT_LOCK_FAILED = -3
};

typedef struct AndroidBitmapInfo {
    uint32_t width;
    uint32_t height;
    uint32_t stride; /* bytes from one row to the next */
    int32_t format;  /* an AndroidBitmapFormat */
    uint32_t flags;
} AndroidBitmapInfo;

int AndroidBitmap_getInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info);
/* The first pixel of a locked bitmap; fails for a bitmap that is already locked or
   recycled. */
int AndroidBitmap_lockPixels(JNIEnv* env, jobject bitmap, void** pixels);
int AndroidBitmap_unlockPixels(JNIEnv* env, jobject bitmap);

#ifdef __cplusplus
}
#endif

#endif
